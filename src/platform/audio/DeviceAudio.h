#pragma once
#include "platform/audio/AudioOutput.h"

#include <QAudioFormat>
#include <QTimer>
#include <vector>

class QAudioSink;
class QAudioSource;
class QIODevice;

namespace platform {

// The sound device's output: a QAudioSink on the default output device, fed
// from a 10 ms timer on the GUI thread. The heard position is the sink's
// processed time, which the PulseAudio backend takes from the server's read
// position less the sink's latency; nothing counts as heard before the
// server has started reading the stream.
class DeviceAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    explicit DeviceAudioOutput(QObject *parent = nullptr);
    ~DeviceAudioOutput() override;

    bool start(int sampleRate, int channels, Render render) override;
    void stop() override;
    bool isActive() const override { return m_io != nullptr; }
    qint64 heardFrames() const override;

    // The device buffer asked for at every start: what is queued ahead of
    // the listener.
    static constexpr int BufferMs = 100;
    // The buffer the server granted for the running stream, in frames; 0
    // when not active.
    qint64 bufferFrames() const;

    // Stops every sink and source still running. Runs when the application
    // is about to quit and when it is destroyed: Qt 6.4's PulseAudio
    // backend aborts when a stream is still open at the end.
    static void stopAll();

private:
    void feed();
    void releaseSink();

    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    Render m_render;
    QTimer m_timer;
    std::vector<qint16> m_buffer;
    qint64 m_written = 0;       // frames handed to the sink, silence after the end included
    qint64 m_end = -1;          // frames of real sound, once the render has ended
    qint64 m_tickedMs = 0;
    mutable bool m_serverReading = false;
    bool m_drained = false;
    int m_stream = 0;           // counts starts and stops, to notice one made by a signal's receiver
};

// The default input device, over QAudioSource, read on the GUI thread.
class DeviceAudioInput : public AudioInput {
    Q_OBJECT
public:
    explicit DeviceAudioInput(QObject *parent = nullptr);
    ~DeviceAudioInput() override;

    bool start(int sampleRate, int channels, Capture capture) override;
    void stop() override;
    bool isActive() const override { return m_io != nullptr; }

private:
    friend class DeviceAudioOutput;  // stopAll()
    void readAvailable();
    void releaseSource();

    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    Capture m_capture;
};

// Ends the process with `code` once the application object is gone: the
// output flushed, the libraries' clean-up at exit skipped. Qt 6.4's
// PulseAudio engine tears its server connection down at exit while its own
// thread still runs that connection, and now and then aborts the program
// after everything of ours has been written.
[[noreturn]] void EndProcess(int code);

} // namespace platform
