#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Why sound could not be played, in the terms the learner is told.
enum class SoundProblem {
    None,
    NoServer,       // no sound server answers the connection
    ServerSilent,   // the server took the connection but does not answer
    ServerGone,     // the server went away while playing
    NoOutput,       // the server refused the stream (no sink or source, a format it can't take)
};

// Where a player's sound goes: the sound device (DeviceAudioOutput), or in
// tests a ManualAudioOutput whose clock the test advances. The output pulls
// 16-bit frames from the player as it needs them and knows how much of them
// the listener has heard.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    // Fills `dst` with up to `frames` frames and returns how many it gave;
    // fewer than asked means the sound ends there. The device output calls
    // it in a thread of its own, also for a while after stop() has
    // returned, so it must hold everything it reads.
    using Render = std::function<qint64(qint16 *dst, qint64 frames)>;

    explicit AudioOutput(QObject *parent = nullptr) : QObject(parent) {}

    // Starts a new stream of frames from `render`. False, with
    // errorString() and problem(), when it is known at once that nothing
    // can be played; a stream that fails later reports failed().
    virtual bool start(int sampleRate, int channels, Render render) = 0;
    // Silences the stream; sound still buffered is dropped.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Frames of the current stream the listener has heard so far (what the
    // device has played, its latency accounted for): it may lag the sound,
    // never lead it, and never goes back. 0 when not active.
    virtual qint64 heardFrames() const = 0;
    // Frames of the current stream heard by now as the clock runs on
    // between the device's reports: it moves at every look while the sound
    // plays, where heardFrames() may stand until the next report, and may
    // lead the sound a little when the device has just stood (what a
    // pause there keeps may skip that much). Never below heardFrames(),
    // never goes back. 0 when not active.
    virtual qint64 heardByClockFrames() const { return heardFrames(); }

    QString errorString() const { return m_error; }
    SoundProblem problem() const { return m_problem; }

signals:
    // The clock of the stream moved on by `ms` of heard sound (about every
    // 10 ms on the device, at every step of the manual clock).
    void ticked(qint64 ms);
    // Everything rendered has been heard after the render reported its end.
    void drained();
    // The stream could not be played or the device went away while it
    // ran (errorString() and problem() say why); it is stopped.
    void failed();

protected:
    QString m_error;
    SoundProblem m_problem = SoundProblem::None;
};

// Where a recorder's sound comes from: the default input device, or in
// tests a ManualAudioInput fed by the manual clock.
class AudioInput : public QObject {
    Q_OBJECT
public:
    // Receives the frames captured since the last call.
    using Capture = std::function<void(const qint16 *frames, qint64 count)>;

    explicit AudioInput(QObject *parent = nullptr) : QObject(parent) {}

    // Starts capturing mono or stereo 16-bit frames. False, with
    // errorString() and problem(), when it is known at once that nothing
    // can be recorded; a take that can't be opened reports failed() later.
    // The take runs from the input's opening (opened(), isOpen()), which
    // may come after start() has returned.
    virtual bool start(int sampleRate, int channels, Capture capture) = 0;
    // Stops capturing and delivers what is still buffered. The device may
    // hand the take's last fragments over after it has returned: they go
    // to the same capture, until the next start.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The take is capturing: started, and its input open. An input that
    // opens within start() is open as soon as it is active.
    virtual bool isOpen() const { return isActive(); }

    QString errorString() const { return m_error; }
    SoundProblem problem() const { return m_problem; }

signals:
    // The take's input opened after start() had returned: the take runs
    // from here.
    void opened();
    // The take could not be opened (also when it was stopped before its
    // open answered), or the device went away while capturing
    // (errorString() and problem() say why); it is stopped.
    void failed();

protected:
    QString m_error;
    SoundProblem m_problem = SoundProblem::None;
};

// The output/input for a new player or recorder: the sound device, unless
// a test has installed its own maker (ManualAudioClock does).
std::unique_ptr<AudioOutput> CreateAudioOutput();
std::unique_ptr<AudioInput> CreateAudioInput();
// Whether a sound output device can be used now (the manual clock's answer
// while one is installed).
bool AudioOutputAvailable();

struct AudioDeviceMakers {
    std::function<std::unique_ptr<AudioOutput>()> output;
    std::function<std::unique_ptr<AudioInput>()> input;
    std::function<bool()> outputAvailable;
};
// Installs makers (empty ones restore the device) and returns the previous
// ones. Each change is a new generation: players made earlier take a new
// output from the current makers before they next start playing.
AudioDeviceMakers SetAudioDeviceMakers(AudioDeviceMakers makers);
int AudioDeviceMakersGeneration();

} // namespace platform
