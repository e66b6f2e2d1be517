#pragma once
#include "platform/audio/AudioOutput.h"

namespace platform {

class SourceReader;

// The default input device, over a QAudioSource read in the input's own
// thread; what it captured is handed to the window thread in the fragments
// the server delivered.
class DeviceAudioInput : public AudioInput {
    Q_OBJECT
public:
    explicit DeviceAudioInput(QObject *parent = nullptr);
    ~DeviceAudioInput() override;

    bool start(int sampleRate, int channels, Capture capture) override;
    void stop() override;
    bool isActive() const override { return m_active; }

    // Stops every input still capturing; once the program is ending, also
    // lets go of their sources and ends the input thread.
    static void stopAll();
    static void endAll();

private:
    friend class SourceReader;       // deliver(), onReaderFailed()
    void deliver();
    void onReaderFailed(int take);

    SourceReader *m_reader = nullptr;   // lives in the input thread
    bool m_active = false;
    int m_take = 0;
    int m_channels = 1;
    Capture m_capture;
};

} // namespace platform
