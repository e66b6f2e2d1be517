#pragma once
#include "platform/audio/AudioOutput.h"

#include <QObject>
#include <QString>
#include <memory>

// The recorder device of the sentence window: it is opened on the program
// folder's "\Recorder.wav" and keeps the learner's take in memory; nothing
// is ever written to that file. Each recording starts on a freshly opened
// device, so the previous take is dropped.
namespace sentence {

class VoiceRecorder : public QObject {
    Q_OBJECT
public:
    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;

    // "close", file name, "open": the device on the file (read, never written).
    void open(const QString &path);
    void close();
    // Closes and reopens the device on its file, then "record" from the
    // default input. The input opens after it has returned (running()):
    // false only when it is known at once that nothing can be recorded.
    // Either way a take that can't be recorded reports failed().
    bool record();
    // "stop": ends a recording or a playback.
    void stop();
    // "play" from position 0: the last take.
    bool play();

    bool isOpen() const { return m_open; }
    // A take was started and not yet stopped (whatever the device made of it).
    bool isRecording() const;
    // The take's input is open: what the learner says now is recorded.
    bool isRunning() const;
    QString fileName() const { return m_file; }

signals:
    // The take's input has opened: it records from here.
    void running();
    // A take could not be recorded, or its input went away in it: it has
    // ended with what it holds. `why` is the device's own word.
    void failed(platform::SoundProblem problem, const QString &why);

private:
    void reportFailure();

    struct Device;
    std::unique_ptr<Device> m_dev;
    QString m_file;
    bool m_open = false;
};

} // namespace sentence
