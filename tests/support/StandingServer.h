#pragma once
#include "support/PrivateSoundServer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Stops a test's own server now and lets it go on after `ms`, or sooner
// when asked (at the latest when destroyed): a call that waits for the
// server then returns late instead of hanging the test.
class StandingServer {
public:
    StandingServer(const PrivateSoundServer &server, int ms);
    ~StandingServer() { goOn(); }
    StandingServer(const StandingServer &) = delete;
    StandingServer &operator=(const StandingServer &) = delete;
    void goOn();

private:
    const PrivateSoundServer &m_server;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_goOn = false;
    std::thread m_thread;
};

} // namespace testsupport
