/*
 * Puts a FIFO at the path and polls it every 2 ms from a thread whose write-only open lets a
 * blocked reader through; the destructor raises the stop flag and joins that thread.
 */
#include "support/WatchedPipe.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

WatchedPipe::WatchedPipe(const QString &path) : m_path(path)
{
    if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
    else QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_made) m_watcher = std::thread([this] { watch(); });
}

WatchedPipe::~WatchedPipe()
{
    m_stop = true;
    if (m_watcher.joinable()) m_watcher.join();
}

bool WatchedPipe::standing() const
{
    // lstat doesn't follow links, so a link to a pipe fails the check.
    struct stat st;
    return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void WatchedPipe::watch()
{
    const QByteArray path = QFile::encodeName(m_path);
    while (!m_stop) {
        // Opening the writing end without waiting succeeds only while a
        // reader has the pipe open, or is waiting in its open.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // A regular file put in the pipe's place opens without a reader, so only a FIFO counts
            // as opened.
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) m_opened = true;
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testsupport
