#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"

#include <QObject>
#include <memory>

namespace platform {

class AudioRecorder;

// One open multimedia device, in milliseconds: a sound file to play, or the
// wave-audio device that also records. It stands behind the multimedia
// control and the command strings. Every step returns whether it worked;
// on failure error()/errorString() say why and nothing has changed.
class MciDevice : public QObject {
    Q_OBJECT
public:
    explicit MciDevice(QObject *parent = nullptr);
    ~MciDevice() override;

    // Opens `file`. A device type of "WaveAudio" (any case) makes it the
    // recording device as well; it needs no file: a missing or empty one
    // opens it with an empty recording. Any other type plays the file
    // (any MP3 or WAV). An open device is closed first.
    bool open(const QString &file, const QString &deviceType = QString());
    void close();
    bool isOpen() const { return m_open; }
    bool isWaveAudio() const { return m_waveAudio; }
    QString file() const { return m_file; }

    // Plays from `fromMs` (when 0 or more) or from the position. At the end
    // nothing plays. Refused while recording.
    bool play(qint64 fromMs = -1);
    // Halts playing or recording; the position stays (after a recording:
    // its end, the take being what the device now holds).
    bool stop();
    bool pause();
    bool isPaused() const;
    // Moves to `ms` and halts (0 .. length).
    bool seek(qint64 ms);
    // Wave-audio device only: records a new take from the default input,
    // dropping what the device held.
    bool record();
    bool isRecording() const;
    // Recording, and its input has opened (recordingOpened() came).
    bool isRecordingOpen() const;

    // A command the device does not know: fails with BadCommand.
    bool refuse(const QString &text) { return fail(AudioError::BadCommand, text); }

    qint64 positionMs() const;
    qint64 lengthMs() const;
    // "not open", "stopped", "playing", "paused" or "recording".
    QString mode() const;

    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // Why the last recording failed (with recordingFailed()); None otherwise.
    SoundProblem soundProblem() const { return m_problem; }

    AudioPlayer &player() { return m_player; }
    // The recorder, once something was recorded (else null).
    AudioRecorder *recorder() const { return m_recorder.get(); }

signals:
    // Playing reached the end of the sound.
    void finished();
    // A recording could not be opened, or its input went away: the device
    // holds what was recorded, and error(), errorString() and
    // soundProblem() say why. A recording is opened after record() has
    // returned, so this comes later, also after a stop.
    void recordingFailed();
    // A recording's input opened (within record() for an input that opens
    // at once): it records from here.
    void recordingOpened();

private:
    bool fail(AudioError e, const QString &text);
    bool ok();
    // The device holds the take as recorded so far, the position at its
    // end when it was there.
    void holdTake();

    AudioPlayer m_player;
    std::unique_ptr<AudioRecorder> m_recorder;
    QString m_file;
    bool m_open = false;
    bool m_waveAudio = false;
    bool m_paused = false;   // halted by pause (a stop or seek halts as "stopped")
    bool m_holdsTake = false;  // the sound is the recorder's last take, since record() on this open
    AudioError m_error = AudioError::None;
    QString m_errorString;
    SoundProblem m_problem = SoundProblem::None;
};

} // namespace platform
