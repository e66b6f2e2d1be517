#pragma once
// Faults of the file system that a test brings about without mount rights,
// and that hold for root as well.
#include <csignal>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// While it lives, no file of this process grows past `bytes`: a write fails
// as it does on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit full = m_old;
        full.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// While it lives, the calling thread is held to the permission bits of
// files and folders, as a learner's program is: root, which writes into a
// read-only folder, does so without the capability that lets it.
class PermissionsHeld {
public:
    PermissionsHeld()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_ok = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~PermissionsHeld()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsHeld(const PermissionsHeld &) = delete;
    PermissionsHeld &operator=(const PermissionsHeld &) = delete;
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

} // namespace testsupport
