#pragma once
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace testsupport {

// A PulseAudio server of a test's own, made by scripts/sound-server.sh in
// a runtime folder of its own; the test program and the programs it starts
// (parec, pactl) talk only to it. The test stops it (SIGSTOP), lets it go
// on, kills it and starts it again.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts a new server (ending one this object started before) and
    // points this program at it. False, with why(), when none starts.
    bool start();
    // Ends the server.
    void stop();

    void pause() const;
    void resume() const;
    // Kills the server and waits until it is gone.
    void kill();
    pid_t pid() const { return m_pid; }
    // Makes the monitor of the server's default sink its default source, so
    // that a take records what plays (the null source hands a new stream
    // sound it made before the stream was there; a monitor does not). Its
    // default source is the null one again after each start().
    bool recordFromSinkMonitor() const;
    QString why() const { return m_why; }
    // What the stops so far left running of their servers (the script's
    // word for each); empty when every one ended whole.
    QStringList leftBehind() const { return m_leftBehind; }

private:
    QString m_dir;
    pid_t m_pid = 0;
    QString m_why;
    QStringList m_leftBehind;
};

} // namespace testsupport
