/*
 * Counts opens by draining a non-blocking inotify descriptor. The constructor maps watch numbers
 * to paths, and collect() adds what is queued to counters that grow from call to call. One path
 * that cannot be watched closes the descriptor, which makes ok() false and collect() do nothing.
 */
#include "support/OpenWatch.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

OpenWatch::OpenWatch(const QStringList &paths)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const QString &path : paths) {
        // Closes are watched too: identical events in a row come as one.
        const int wd = m_fd < 0 ? -1 : inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
        if (wd < 0) {
            if (m_fd >= 0) close(m_fd);
            m_fd = -1;
            return;
        }
        m_paths.insert(wd, path);
    }
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0) close(m_fd);
}

void OpenWatch::collect()
{
    if (m_fd < 0) return;
    alignas(inotify_event) char events[16384];
    ssize_t n;
    // On an empty queue read() fails at once instead of waiting, which ends the loop.
    while ((n = read(m_fd, events, sizeof events)) > 0) {
        for (char *p = events; p < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            // Events vary in length: a fixed header, then `len` bytes of padded name.
            p += sizeof(inotify_event) + event->len;
            if (!(event->mask & IN_OPEN)) continue;
            const QString path = m_paths.value(event->wd);
            // Without a name the watched path itself was opened; with one, an entry of a watched
            // folder.
            if (event->len == 0) ++m_opens[path];
            else if (!(event->mask & IN_ISDIR)) m_files[path] << QFile::decodeName(event->name);
        }
    }
}

} // namespace testsupport
