#pragma once
#include "platform/audio/AudioOutput.h"

#include <QTimer>
#include <memory>

namespace platform {

class SourceReader;
struct InputLink;

// The default input device, over a libpulse record stream of the input's
// own loop; what it captured is handed to the window thread in the
// fragments the server delivered. Nothing of it waits for the server, in
// the window thread or in the loop: start() hands the take to the loop,
// which connects and asks for the stream, and returns; the take runs once
// the stream is open (opened()). stop() hands the end over and returns:
// the take's last fragments, which the server may deliver late, still join
// it for as long as an open may take at the most, until the next start. A
// take that can't be opened ends with failed(); so does one whose server
// goes away, and the next take connects afresh.
class DeviceAudioInput : public AudioInput {
    Q_OBJECT
public:
    explicit DeviceAudioInput(QObject *parent = nullptr);
    ~DeviceAudioInput() override;

    bool start(int sampleRate, int channels, Capture capture) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    bool isOpen() const override { return m_active && !m_opening; }

    // How long a take may take to open before it fails ("the sound server
    // does not answer"), as a play does.
    static constexpr int OpenMs = 3000;

    // Stops every input still capturing; once the program is ending, also
    // lets go of their streams and ends the input's loop.
    static void stopAll();
    static void endAll();

private:
    friend class SourceReader;   // reports on a take through the link
    friend struct InputLink;
    void deliver();
    void onOpened(int take);
    void onEnded(int take);
    void onFailed(int take, SoundProblem problem, const QString &why);

    std::shared_ptr<InputLink> m_link;
    SourceReader *m_reader = nullptr;   // lives in the input's loop
    QTimer m_openWatch;
    bool m_active = false;       // from start() to stop() or a failure
    bool m_opening = false;      // the take's open has not answered yet
    bool m_delivering = false;   // the take's fragments still go to m_capture
    int m_take = 0;
    int m_channels = 1;
    Capture m_capture;
};

} // namespace platform
