#pragma once
#include "platform/audio/AudioPlayer.h"

#include <QObject>
#include <QString>

namespace platform {

// The media-player control of the default lesson engine "默认", used in
// pairs (the lesson player, and a second one for word sounds). Positions
// in seconds.
//
//   lesson.setAutoStart(false); lesson.setUrl(path);   // opens, does not play
//   lesson.setRate(0.5);
//   lesson.pause(); lesson.setCurrentPosition(2.0); lesson.play();
//   lesson.currentPosition();                          // seconds being heard
//   word.setUrl(path);                                 // auto start on: plays at once
class MediaPlayerControl : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayerControl(QObject *parent = nullptr);
    ~MediaPlayerControl() override;

    // Opens the file (closing the one before) and plays it from the start
    // when auto start is on. A file that can't be opened leaves the control
    // with nothing open, so it stays silent rather than playing the old
    // file; "" just closes.
    void setUrl(const QString &path);
    QString url() const { return m_url; }
    // On by default.
    void setAutoStart(bool on) { m_autoStart = on; }
    bool autoStart() const { return m_autoStart; }
    // 0 .. 100 (100 by default).
    void setVolume(int volume);
    int volume() const { return m_volume; }
    // 1.0 normal, 0.5 slow with the pitch kept.
    void setRate(double rate);
    double rate() const { return m_player.rate(); }

    // Plays from the current position; at the end of the file, from the start.
    void play();
    // Halts; the position stays.
    void pause();
    // Seconds. Setting it seeks at once (also while playing); a position
    // past the end or before the start is ignored.
    double currentPosition() const { return m_player.position(); }
    void setCurrentPosition(double seconds);

    bool isOpen() const { return m_player.isOpen(); }
    bool isPlaying() const { return m_player.isPlaying(); }
    // Result of the last step: None when it worked.
    AudioError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    AudioPlayer &player() { return m_player; }

signals:
    // Playing reached the end of the file.
    void finished();

private:
    void result(bool ok);

    AudioPlayer m_player;
    QString m_url;
    bool m_autoStart = true;
    int m_volume = 100;
    AudioError m_error = AudioError::None;
    QString m_errorString;
};

} // namespace platform
