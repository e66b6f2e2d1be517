#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace platform {

// Plays one decoded clip on an AudioOutput. Positions are sample-exact: a
// seek to 3.25 s starts the sound at frame 3.25 × sample rate, and the
// position is the frame the listener is hearing now (the device's latency
// accounted for), always in the clip's own time, also at another rate. At
// another rate a stretch of the clip sounds for its time over the rate, to
// its last frame, and the position reaches its end as that frame is heard.
// Seeks take effect at once: position() returns the new place right after
// seek(), whether playing or not. The player is used from the GUI thread;
// the device output renders its sound in a thread of its own, from a job
// that each start makes and that holds all it reads (the clip, the place,
// the rate), so a change to what is rendered starts a new job and the old
// one may finish its last piece unhurried.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    enum State { Stopped, Playing, Paused };
    Q_ENUM(State)

    // With the output of CreateAudioOutput() (the device, or a test's
    // manual clock); it is taken again from the current makers when they
    // have changed since, before the next play.
    explicit AudioPlayer(QObject *parent = nullptr);
    // With an output of the caller's choice.
    explicit AudioPlayer(std::unique_ptr<AudioOutput> output, QObject *parent = nullptr);
    ~AudioPlayer() override;

    // Decodes a file and makes it the clip, stopped at the start. On
    // failure (missing, empty, not sound) returns false with error() and
    // errorString(), and the clip that was open stays open and usable. A
    // cut-off MP3 opens with the sound it holds (clip().truncated()); a
    // seek into the lost part fails, saying the file is cut short.
    bool open(const QString &path);
    void setClip(const AudioClip &clip);
    void close();
    bool isOpen() const { return !m_clip.isNull(); }
    const AudioClip &clip() const { return m_clip; }
    QString fileName() const { return m_clip.fileName(); }

    // Plays from the position. At the end of the clip nothing plays (the
    // state stays Stopped) and true is returned. False when nothing is
    // open or the output can't start (no device).
    bool play();
    // Halts; the position stays where the listener was.
    void pause();
    // Halts and goes back to the start.
    void stop();
    // Moves to a frame (0 .. length, the end included). A position before
    // the start or past the end fails with OutOfRange and changes nothing.
    // While playing, the sound goes on from the new place.
    bool seek(qint64 frame);
    bool seekSeconds(double seconds);   // rounded to the nearest frame
    bool seekMs(qint64 ms);

    qint64 positionFrames() const;
    double position() const;            // seconds
    qint64 positionMs() const;          // whole milliseconds, rounded down
    qint64 lengthFrames() const { return m_clip.frames(); }
    double duration() const { return m_clip.duration(); }
    qint64 lengthMs() const;

    // 1.0 normal, 0.5 half speed with the pitch kept (any rate from 0.25
    // to 4 is taken). A change while playing goes on from the position.
    void setRate(double rate);
    double rate() const { return m_rate; }
    // 0 .. 1 (1: the clip as decoded).
    void setVolume(double volume);
    double volume() const { return m_volume; }

    // Where the sound falls silent by itself, exact to the frame even when
    // the GUI thread is held up: past it the output plays silence and the
    // position stays there, the player Playing until it is paused or
    // stopped (as the lesson engines' end watch does). -1, the default:
    // the end of the clip. Kept across seeks and plays; a new clip clears it.
    void setStopFrame(qint64 frame);
    qint64 stopFrame() const { return m_stopFrame; }

    State state() const { return m_state; }
    bool isPlaying() const { return m_state == Playing; }
    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // Why the last play could not sound (NoDevice, DeviceFailed); None
    // otherwise.
    SoundProblem soundProblem() const { return m_problem; }
    AudioOutput *output() const { return m_output.get(); }

signals:
    void stateChanged(platform::AudioPlayer::State state);
    // While playing: the output's clock moved on by `ms` of heard sound.
    void ticked(qint64 ms);
    // The end of the clip has been heard; the player is Stopped at the end.
    void finished();

private:
    void setOutput(std::unique_ptr<AudioOutput> output);
    void refreshOutput();
    bool startOutput(qint64 from);
    void haltOutput();
    void onTicked(qint64 ms);
    void onDrained();
    void onFailed();
    void setState(State s);
    void setError(AudioError e, const QString &text = QString(), SoundProblem problem = SoundProblem::None);

    std::unique_ptr<AudioOutput> m_output;
    bool m_outputFromMakers = false;
    int m_makersGeneration = 0;
    AudioClip m_clip;
    State m_state = Stopped;
    qint64 m_pos = 0;           // position while not playing
    qint64 m_startFrame = 0;    // frame at which the running stream started
    qint64 m_lastPosition = 0;  // position at the last tick
    double m_rate = 1.0;
    double m_volume = 1.0;
    qint64 m_stopFrame = -1;
    AudioError m_error = AudioError::None;
    QString m_errorString;
    SoundProblem m_problem = SoundProblem::None;

    // What a running render reads of the player while it plays: the
    // volume and the stop frame may change without a new start.
    struct Controls {
        std::atomic<double> volume{1.0};
        std::atomic<qint64> stopFrame{-1};
    };
    std::shared_ptr<Controls> m_controls = std::make_shared<Controls>();
    class RenderJob;
};

} // namespace platform
