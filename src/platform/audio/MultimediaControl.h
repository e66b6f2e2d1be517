#pragma once
#include "platform/audio/MciDevice.h"

#include <QObject>
#include <QString>

namespace platform {

// The multimedia control: a device driven by command words, positions in
// milliseconds. The lesson engine "备选1" and its word-sound player use it
// on sound files; the sentence window's recorder uses it with the device
// type "WaveAudio".
//
//   control.setFileName(path); control.setCommand("open");
//   control.setFrom(2000); control.setCommand("play");   // plays from 2.000 s
//   control.position();                                  // ms being heard
//
// Commands (any case): "open" (the file name on the device type; an open
// device is closed first), "play" (from the From position when one was set
// since the last play, else from where it stands), "stop" (halts playing or
// recording, the position stays), "close", and on the wave-audio device
// "record" (a new take from the default input, replacing the old one; the
// input opens after the command has returned, and one that can't reports
// recordingFailed()).
// A command that fails changes nothing and sets error()/errorMessage(); an
// unknown one fails with BadCommand.
class MultimediaControl : public QObject {
    Q_OBJECT
public:
    explicit MultimediaControl(QObject *parent = nullptr);
    ~MultimediaControl() override;

    void setCommand(const QString &command);
    QString command() const { return m_command; }
    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }
    // "" (by the file) or "WaveAudio" (the recording device).
    void setDeviceType(const QString &type) { m_deviceType = type; }
    QString deviceType() const { return m_deviceType; }
    // Start position of the next "play", in milliseconds; used once.
    void setFrom(qint64 ms) { m_from = ms; m_fromSet = true; }
    qint64 from() const { return m_from; }

    qint64 position() const { return m_device.positionMs(); }  // ms
    qint64 length() const { return m_device.lengthMs(); }      // ms
    QString mode() const { return m_device.mode(); }
    bool isOpen() const { return m_device.isOpen(); }
    // A "record" is running and its input has opened (recordingOpened()).
    bool isRecordingOpen() const { return m_device.isRecordingOpen(); }

    // Result of the last command: None when it worked.
    AudioError error() const { return m_device.error(); }
    QString errorMessage() const { return m_device.errorString(); }
    // Why the last recording failed; None otherwise.
    SoundProblem soundProblem() const { return m_device.soundProblem(); }

    MciDevice &device() { return m_device; }

signals:
    // Playing reached the end of the sound.
    void finished();
    // A "record" could not be opened, or its input went away; it comes
    // after the command has returned (error(), errorMessage() and
    // soundProblem() say why).
    void recordingFailed();
    // A "record"'s input opened: it records from here.
    void recordingOpened();

private:
    MciDevice m_device;
    QString m_command;
    QString m_fileName;
    QString m_deviceType;
    qint64 m_from = 0;
    bool m_fromSet = false;
};

} // namespace platform
