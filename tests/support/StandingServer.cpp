/*
 * Pauses the server at once and has a thread resume it, after waiting on a condition variable
 * until goOn() sets the flag or the time runs out.
 */
#include "support/StandingServer.h"

#include <chrono>

namespace testsupport {

StandingServer::StandingServer(const PrivateSoundServer &server, int ms) : m_server(server)
{
    m_server.pause();
    m_thread = std::thread([this, ms] {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_goOn; });
        m_server.resume();
    });
}

void StandingServer::goOn()
{
    {
        std::lock_guard lock(m_mutex);
        m_goOn = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

} // namespace testsupport
