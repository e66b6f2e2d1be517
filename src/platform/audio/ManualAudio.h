#pragma once
#include "platform/audio/AudioOutput.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

namespace platform {

struct ManualAudioState;

// An output for tests: nothing sounds, and time passes only when the test
// says so. advance(100) makes the listener hear the next 100 ms of the
// stream, in 10 ms steps, each emitting ticked() as the device's timer does.
class ManualAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    explicit ManualAudioOutput(QObject *parent = nullptr);
    ManualAudioOutput(std::shared_ptr<ManualAudioState> state, QObject *parent = nullptr);
    ~ManualAudioOutput() override;

    bool start(int sampleRate, int channels, Render render) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    qint64 heardFrames() const override { return m_active ? m_heard : 0; }

    void advance(qint64 ms);
    // The sound heard since the stream started (interleaved samples; the
    // silence after the end is not included).
    const std::vector<qint16> &heard() const { return m_heardSamples; }
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Streams started so far.
    int starts() const { return m_starts; }
    // A test can take the device away: the next start fails.
    void setAvailable(bool on);
    // The device goes away while this stream plays: it stops and reports
    // failed() with `problem`.
    void fail(SoundProblem problem);

private:
    void step(qint64 ms);

    std::shared_ptr<ManualAudioState> m_state;
    Render m_render;
    bool m_active = false;
    bool m_ended = false;
    bool m_drained = false;
    int m_rate = 0;
    int m_channels = 0;
    int m_starts = 0;
    int m_stream = 0;
    qint64 m_clockMs = 0;
    qint64 m_heard = 0;
    qint64 m_end = -1;
    std::vector<qint16> m_heardSamples;
};

// An input for tests: while active, each step of the manual clock captures
// that many milliseconds of a constant level.
class ManualAudioInput : public AudioInput {
    Q_OBJECT
public:
    explicit ManualAudioInput(QObject *parent = nullptr);
    ManualAudioInput(std::shared_ptr<ManualAudioState> state, QObject *parent = nullptr);
    ~ManualAudioInput() override;

    bool start(int sampleRate, int channels, Capture capture) override;
    void stop() override;
    bool isActive() const override { return m_active; }

    void advance(qint64 ms);
    void setAvailable(bool on);

private:
    std::shared_ptr<ManualAudioState> m_state;
    Capture m_capture;
    bool m_active = false;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_clockMs = 0;
    qint64 m_captured = 0;
};

// While one exists, every new player and recorder (and those made earlier,
// from their next start) uses manual outputs and inputs on this clock. A
// test makes one, drives the program, and calls advance() where the sound
// would take time:
//     ManualAudioClock clock;
//     player.seekSeconds(2.0); player.play();
//     clock.advance(1500);      // the listener has heard 2.0 .. 3.5 s
class ManualAudioClock {
public:
    ManualAudioClock();
    ~ManualAudioClock();
    ManualAudioClock(const ManualAudioClock &) = delete;
    ManualAudioClock &operator=(const ManualAudioClock &) = delete;

    // Advances every output and input made on this clock by `ms`.
    void advance(qint64 ms);
    // No device: starts of outputs (and AudioOutputAvailable()) or of
    // inputs fail from now on.
    void setOutputAvailable(bool on);
    void setInputAvailable(bool on);
    // The sample value every manual input captures (default 1000).
    void setInputLevel(qint16 level);
    // Every output playing now loses its device (ManualAudioOutput::fail).
    void failPlaying(SoundProblem problem);

    // The outputs and inputs made on this clock that still exist, oldest first.
    QList<ManualAudioOutput *> outputs() const;
    QList<ManualAudioInput *> inputs() const;

private:
    std::shared_ptr<ManualAudioState> m_state;
    AudioDeviceMakers m_previous;
};

} // namespace platform
