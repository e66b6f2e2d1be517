#pragma once
#include "platform/audio/AudioOutput.h"

#include <QTimer>
#include <memory>

namespace platform {

class PulseStream;
class SourceReader;

// The sound device's output: a PulseAudio playback stream on the default
// sink, one stream per start, run by libpulse's threaded main loop (one
// connection and one thread for every output of the program); the render
// given to start() runs in that thread whenever the server asks for sound.
// The stream's queue in the server is ours: BufferMs, kept full, not cut
// down as it is for a stream that lets the server adjust its latency (Qt's
// sink was left about half of it), so that neither a window thread held up
// by a layout nor a sound thread waiting its turn for a core on a busy
// machine is heard. The window thread only starts and stops the stream, and a
// 10 ms timer there reports the clock (ticked, drained). The heard
// position is the stream's time: the server's read position less the
// sink's latency, interpolated between the server's reports; nothing
// counts as heard before the server has started reading the stream.
class DeviceAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    explicit DeviceAudioOutput(QObject *parent = nullptr);
    ~DeviceAudioOutput() override;

    bool start(int sampleRate, int channels, Render render) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    qint64 heardFrames() const override;

    // The queue asked for at every start: what the server holds ahead of
    // the listener. Enough to ride out the sound thread waiting its turn
    // for a core on a busy machine; a stop drops it at once, and a segment
    // ends by its player's stop frame, so nothing is heard late for it.
    static constexpr int BufferMs = 400;
    // How much of the queue may be played before the server asks for
    // more; also the sink's own buffer asked for the stream.
    static constexpr int RequestMs = 20;
    // The queue the server granted for the running stream, in frames; 0
    // when not active.
    qint64 bufferFrames() const;

    // Stops every output and input still running. Runs when the
    // application is about to quit and when it is destroyed: Qt 6.4's
    // PulseAudio backend, which the inputs use, aborts when a stream is
    // still open at the end.
    static void stopAll();

private:
    friend class PulseStream;  // onStreamFailed()
    void tick();
    void onStreamFailed(int stream);

    std::unique_ptr<PulseStream> m_play;   // the running stream; touched under the loop's lock
    QTimer m_timer;
    bool m_active = false;
    int m_sampleRate = 0;
    qint64 m_tickedMs = 0;
    bool m_drained = false;
    int m_stream = 0;           // counts starts and stops, to notice one made by a signal's receiver
};

// The default input device, over a QAudioSource read in the sound thread;
// what it captured is handed to the window thread in the fragments the
// server delivered.
class DeviceAudioInput : public AudioInput {
    Q_OBJECT
public:
    explicit DeviceAudioInput(QObject *parent = nullptr);
    ~DeviceAudioInput() override;

    bool start(int sampleRate, int channels, Capture capture) override;
    void stop() override;
    bool isActive() const override { return m_active; }

private:
    friend class DeviceAudioOutput;  // stopAll()
    friend class SourceReader;       // deliver(), onReaderFailed()
    void deliver();
    void onReaderFailed(int take);

    SourceReader *m_reader = nullptr;   // lives in the sound thread
    bool m_active = false;
    int m_take = 0;
    int m_channels = 1;
    Capture m_capture;
};

// Ends the process with `code` once the application object is gone: the
// output flushed, the libraries' clean-up at exit skipped. Qt 6.4's
// PulseAudio engine tears its server connection down at exit while its own
// thread still runs that connection, and now and then aborts the program
// after everything of ours has been written.
[[noreturn]] void EndProcess(int code);

} // namespace platform
