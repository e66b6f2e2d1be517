#pragma once
#include "platform/audio/AudioPlayer.h"

#include <QObject>
#include <QString>

namespace platform {

// The control of the second lesson engine "备选2", used in pairs like the
// media player. Positions in milliseconds; while it plays it raises
// positionChanged() about every 100 ms of sound, which is where the
// lesson engine looks for the end of a segment.
//
//   lesson.setSource(path); lesson.setVolume(100);
//   lesson.play(); lesson.setPosition(2000);   // plays from 2.000 s
//   lesson.position();                          // ms being heard
class SecondEngineControl : public QObject {
    Q_OBJECT
public:
    explicit SecondEngineControl(QObject *parent = nullptr);
    ~SecondEngineControl() override;

    // Opens the file (closing the one before), stopped at the start. A file
    // that can't be opened leaves nothing open (silence); "" just closes.
    void setSource(const QString &path);
    QString source() const { return m_source; }
    // 0 .. 100 (100 by default).
    void setVolume(int volume);
    int volume() const { return m_volume; }

    // Plays from the position; at the end of the file, from the start.
    void play();
    // Halts and goes back to the start.
    void stop();
    qint64 position() const { return m_player.positionMs(); }   // ms
    // Seeks at once, also while playing; outside 0 .. length it is ignored.
    void setPosition(qint64 ms);
    qint64 length() const { return m_player.lengthMs(); }       // ms

    bool isOpen() const { return m_player.isOpen(); }
    bool isPlaying() const { return m_player.isPlaying(); }
    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    AudioPlayer &player() { return m_player; }

    static constexpr qint64 PositionEventMs = 100;

signals:
    // The position event: raised while playing, about every 100 ms.
    void positionChanged(qint64 positionMs, qint64 lengthMs);
    // Playing reached the end of the file.
    void finished();

private:
    void result(bool ok);

    AudioPlayer m_player;
    QString m_source;
    int m_volume = 100;
    qint64 m_sinceEvent = 0;
    AudioError m_error = AudioError::None;
    QString m_errorString;
};

} // namespace platform
