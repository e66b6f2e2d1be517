#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

#include <QObject>
#include <memory>

namespace platform {

// Records from the default input into memory (22050 Hz, mono, 16-bit). A
// take is played back through an AudioPlayer (setClip(take())).
class AudioRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int SampleRate = 22050;
    // A take stops growing here (about 26 MB), so a recording left running
    // can't exhaust memory; the recorder keeps what it has.
    static constexpr qint64 MaxFrames = qint64(SampleRate) * 600;

    explicit AudioRecorder(QObject *parent = nullptr);
    explicit AudioRecorder(std::unique_ptr<AudioInput> input, QObject *parent = nullptr);
    ~AudioRecorder() override;

    // Starts a new take; the previous one is dropped. The device opens
    // after it has returned: the take runs from then (opened()), and one
    // that can't be opened ends with failed(). False at once, with error()
    // NoDevice and errorString(), only when it is known at once that
    // nothing can be recorded.
    bool record();
    // Ends the take; nothing when not recording. Fragments the device
    // hands over after it (a busy machine delivers the last ones late)
    // still join the take, until the next record(): takeGrew() says so.
    void stop();
    bool isRecording() const { return m_recording; }
    // Recording, and the device open: what is said now is in the take.
    bool isOpen() const { return m_recording && m_input->isOpen(); }

    // The last take (the one being recorded so far, while recording). It
    // shares the recorder's samples: it costs no copy, however long the
    // take, and keeps its length while the take grows.
    AudioClip take() const { return m_take.clip(); }
    qint64 recordedFrames() const { return m_take.frames(); }
    qint64 recordedMs() const { return recordedFrames() * 1000 / SampleRate; }

    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    // Why the last take could not be recorded; None otherwise.
    SoundProblem soundProblem() const { return m_problem; }

signals:
    void recordingChanged(bool recording);
    // The take's device is open: the take runs from here (within record()
    // when the device opens at once).
    void opened();
    // The take could not be opened (NoDevice), or the device went away in
    // it (DeviceFailed): error(), errorString() and soundProblem() say
    // why. A take still recording ends first (recordingChanged(false)).
    void failed();
    // The stopped take received fragments the device delivered late.
    void takeGrew();

private:
    static RecordedSamples newTake() { return {SampleRate, 1, MaxFrames, QStringLiteral("recording")}; }
    void refreshInput();
    void setInput(std::unique_ptr<AudioInput> input);

    std::unique_ptr<AudioInput> m_input;
    bool m_inputFromMakers = false;
    int m_makersGeneration = 0;
    bool m_recording = false;
    RecordedSamples m_take = newTake();
    AudioError m_error = AudioError::None;
    QString m_errorString;
    SoundProblem m_problem = SoundProblem::None;
};

} // namespace platform
