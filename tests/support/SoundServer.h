#pragma once
#include <QString>

// The sound server of the tests that play on the real device: test.sh starts
// a PulseAudio server with a null sink and a null source
// (scripts/sound-server.sh). A test program run on its own starts one with
// that script for its run; its tests skip only when none can be started.
namespace testsupport {

class SoundServer {
public:
    // Starts the test server when no server answers, before anything talks
    // to the sound system.
    SoundServer();
    // Stops every sound output and the server this program started.
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Why the tests have no sound device of the kind `what` ("output",
    // "input"): for QSKIP.
    QString noDevice(const char *what) const;

private:
    bool m_own = false;
    QString m_noServer; // why no server could be started
};

} // namespace testsupport
