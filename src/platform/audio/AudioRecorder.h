#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

#include <QObject>
#include <memory>
#include <vector>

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

    // Starts a new take; the previous one is dropped. False, with error()
    // NoDevice and errorString(), when there is no input device.
    bool record();
    // Ends the take; nothing when not recording.
    void stop();
    bool isRecording() const { return m_recording; }

    // The last take (the one being recorded so far, while recording).
    AudioClip take() const;
    qint64 recordedFrames() const { return qint64(m_samples.size()); }
    qint64 recordedMs() const { return recordedFrames() * 1000 / SampleRate; }

    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

signals:
    void recordingChanged(bool recording);

private:
    void refreshInput();
    void setInput(std::unique_ptr<AudioInput> input);

    std::unique_ptr<AudioInput> m_input;
    bool m_inputFromMakers = false;
    int m_makersGeneration = 0;
    bool m_recording = false;
    std::vector<qint16> m_samples;
    AudioError m_error = AudioError::None;
    QString m_errorString;
};

} // namespace platform
