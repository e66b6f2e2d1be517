#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace playback {

// The hosts of the engines' players, in the roles the playback layer uses.
// Each host holds a lesson player and a second player (word sounds) of one
// engine control of the sound core, in that control's own units.

// Media player (默认): positions in seconds, a rate, auto start.
class MediaPlayerHost {
public:
    // Loads the host: its sound output is opened. Nothing when the output
    // can't be opened (the media player "cannot start").
    static std::unique_ptr<MediaPlayerHost> load();
    ~MediaPlayerHost();

    // Lesson player.
    void setAutoStart(bool on);
    void setVolume(int volume);          // both players
    void setUrl(const QString &path);    // opens; plays when auto start is on
    void setRate(double rate);
    void pause();
    void play();
    double currentPosition() const;      // seconds
    void setCurrentPosition(double seconds);
    bool isOpen() const;
    // Second player: auto start stays on, so setting the URL plays it.
    void playSecond(const QString &path);

    struct Players;
    Players *players() const { return m_p.get(); }

private:
    MediaPlayerHost();
    std::unique_ptr<Players> m_p;
};

// Second engine (备选2): positions in milliseconds, a position event while
// the lesson player plays.
class RealAudioHost {
public:
    RealAudioHost();
    ~RealAudioHost();

    void setSource(const QString &path);
    void setVolume(int volume);          // both players
    void play();
    void stop();
    long positionMs() const;
    void setPositionMs(long ms);
    bool isOpen() const;
    // Raised while the lesson player plays.
    std::function<void()> onPosition;
    // Second player.
    void playSecond(const QString &path);

    struct Players;
    Players *players() const { return m_p.get(); }

private:
    std::unique_ptr<Players> m_p;
};

// Multimedia control (备选1): command strings, milliseconds.
class MciHost {
public:
    MciHost();
    ~MciHost();

    // Lesson control.
    void command(const QString &cmd);     // "open", "play", "stop", "close"
    void setFileName(const QString &path);
    void setFrom(long ms);
    long positionMs() const;
    bool isOpen() const;
    // Second control: close, file name, open, play.
    void playSecond(const QString &path);

    struct Players;
    Players *players() const { return m_p.get(); }

private:
    std::unique_ptr<Players> m_p;
};

} // namespace playback
