#pragma once
#include <QString>
#include <QtGlobal>

namespace playback {

// Plays one short media file at a time by sending command strings to the
// multimedia command interface (platform::MciSendString), hiding their
// syntax behind open, play, pause, stop, seek and status members. The
// fill-in window keeps one for its effect sounds: mmOpen(path), mmPlay().
// Results of the commands are not examined: a command that fails leaves
// the status members at "" or 0.
class Mmedia {
public:
    Mmedia();
    // Closes the device that is open.
    ~Mmedia();
    Mmedia(const Mmedia &) = delete;
    Mmedia &operator=(const Mmedia &) = delete;

    // Opens a file, closing the one before. A missing file opens nothing
    // and leaves filename() = "文件" & path & " 不存在！". The device is
    // chosen by the last three letters: WAV wave audio, AVI video (in the
    // window hWnd when it is 1 or more), MID sequencer; other endings send
    // nothing but keep the path as alias and file name.
    void mmOpen(const QString &sTheFile, const qint32 &hWnd = 0);
    void mmClose();
    // Pauses, or resumes when paused.
    void mmPause();
    // Plays from the position; at the end, from the start.
    void mmPlay();
    // Stops and goes back to the start.
    void mmStop();
    // Moves to a position in the device's time format (milliseconds).
    void mmSeek(float nPosition);

    // The path of the last open, the not-found message, or "" after a close.
    QString filename() const { return m_filename; }
    // Opens the file (mmOpen with no window).
    void setFilename(const QString &sTheFile) { mmOpen(sTheFile, 0); }
    // When set, mmPlay and mmRestart return only when playing has ended.
    bool Wait() const { return m_wait; }
    void setWait(bool bWaitValue) { m_wait = bWaitValue; }
    float Length() const;
    float Position() const;
    void setPosition(float nPosition) { mmSeek(nPosition); }
    // The device mode ("playing", "paused", "stopped"), "" when closed.
    QString Status() const;
    // Back to the start, then play.
    void mmRestart();

private:
    QString query(const QString &item) const;

    QString m_alias;
    QString m_filename;
    bool m_wait = false;
};

} // namespace playback
