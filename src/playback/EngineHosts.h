#pragma once
#include "platform/audio/AudioOutput.h"

#include <QString>
#include <functional>
#include <memory>

namespace playback {

// The hosts of the engines' players, in the roles the playback layer uses.
// Each host holds a lesson player and a second player (word sounds) in the
// units of its engine. A file that can't be opened leaves its player
// closed (silent), never on the sound it had before; a place past the end
// of the sound plays nothing.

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
    // The lesson sound falls silent by itself at the first whole
    // millisecond past `seconds`, where the end watch sees the position
    // past the segment's end: the segment ends on time even while the
    // window thread is held up. The player plays on (silence) until paused.
    void stopAfter(double seconds);
    bool isOpen() const;
    // The lesson sound has played to its end and stopped there.
    bool finished() const;
    // Why the lesson player's last play could not sound (no sound server,
    // or it went away while playing), with the player's words in `why`;
    // None when it sounds or ended by itself.
    platform::SoundProblem soundProblem(QString *why = nullptr) const;
    // The same for the second player's last sound.
    platform::SoundProblem secondSoundProblem(QString *why = nullptr) const;
    // Second player: auto start stays on, so setting the URL plays it.
    void playSecond(const QString &path);

    struct Players;

private:
    MediaPlayerHost();
    std::unique_ptr<Players> m_p;
};

// Second engine (备选2): positions in milliseconds, a position event while
// the lesson player plays.
class SecondEngineHost {
public:
    SecondEngineHost();
    ~SecondEngineHost();

    void setSource(const QString &path);
    void setVolume(int volume);          // both players
    void play();
    void stop();
    long positionMs() const;
    void setPositionMs(long ms);
    // The lesson sound falls silent by itself at the first whole
    // millisecond past `seconds`, where the end watch sees the position
    // past the segment's end: the segment ends on time even while the
    // window thread is held up. The player plays on (silence) until paused.
    void stopAfter(double seconds);
    bool isOpen() const;
    // The lesson sound has played to its end and stopped there.
    bool finished() const;
    // Why the lesson player's last play could not sound (no sound server,
    // or it went away while playing), with the player's words in `why`;
    // None when it sounds or ended by itself.
    platform::SoundProblem soundProblem(QString *why = nullptr) const;
    // The same for the second player's last sound.
    platform::SoundProblem secondSoundProblem(QString *why = nullptr) const;
    // Raised while the lesson player plays.
    std::function<void()> onPosition;
    // Second player.
    void playSecond(const QString &path);

    struct Players;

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
    // The lesson sound falls silent by itself at the first whole
    // millisecond past `seconds`, where the end watch sees the position
    // past the segment's end: the segment ends on time even while the
    // window thread is held up. The player plays on (silence) until paused.
    void stopAfter(double seconds);
    bool isOpen() const;
    // The lesson sound has played to its end and stopped there.
    bool finished() const;
    // Why the lesson player's last play could not sound (no sound server,
    // or it went away while playing), with the player's words in `why`;
    // None when it sounds or ended by itself.
    platform::SoundProblem soundProblem(QString *why = nullptr) const;
    // The same for the second player's last sound.
    platform::SoundProblem secondSoundProblem(QString *why = nullptr) const;
    // Second control: close, file name, open, play.
    void playSecond(const QString &path);

    struct Players;

private:
    std::unique_ptr<Players> m_p;
};

} // namespace playback
