#include "platform/LockFile.h"
#include "platform/OwnFolder.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Read and write for whoever may write in the folder, and nobody else.
void shareLikeFolder(int fd, const struct stat &file, const struct stat &folder)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    if (folder.st_mode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
    if (folder.st_mode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
    // Without a set-group-ID folder the file takes the maker's own group,
    // which need not be the one the folder is shared with.
    if ((mode & S_IWGRP) && file.st_gid != folder.st_gid && ::fchown(fd, uid_t(-1), folder.st_gid) != 0)
        mode &= ~(S_IRGRP | S_IWGRP);
    if ((file.st_mode & 07777) != mode) ::fchmod(fd, mode);
}

} // namespace

LockFile::LockFile(const QString &folder, const QString &name)
    : m_folder(QFile::encodeName(folder)), m_name(QFile::encodeName(name))
{
}

LockFile::~LockFile()
{
    if (m_held) {
        struct stat held {}, named {};
        if (::fstat(m_fd, &held) == 0 && ::fstatat(m_dir, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(held, named))
            ::unlinkat(m_dir, m_name.constData(), 0);
    }
    if (m_fd >= 0) ::close(m_fd);
    if (m_dir >= 0) ::close(m_dir);
}

LockFile::State LockFile::take(QString *why)
{
    if (m_held) return State::Held;
    const QString where = QFile::decodeName(m_folder + '/' + m_name);
    const auto unavailable = [&](const QString &reason) {
        *why = where + QStringLiteral(": ") + reason;
        return State::Unavailable;
    };
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (m_dir < 0) m_dir = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder {};
    if (m_dir < 0 || ::fstat(m_dir, &folder) != 0) return unavailable(errnoText());

    const char *name = m_name.constData();
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::openat(m_dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool created = fd >= 0;
        if (!created && errno == EEXIST) {
            fd = ::openat(m_dir, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            // Open to us for reading only: still enough to hold it.
            if (fd < 0 && errno == EACCES) fd = ::openat(m_dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            // Its holder let go and took it away since.
            if (fd < 0 && errno == ENOENT) continue;
            // Made a moment ago by another user sharing the folder, and not
            // yet opened to the others.
            if (fd < 0 && errno == EACCES && attempt < 19) {
                QThread::msleep(10);
                continue;
            }
        }
        if (fd < 0) return unavailable(errnoText());
        struct stat file {};
        if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
            ::close(fd);
            return unavailable(QStringLiteral("not a plain file"));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                m_fd = fd;
                return State::HeldElsewhere;
            }
            const QString reason = errnoText();
            ::close(fd);
            return unavailable(reason);
        }
        // A holder that let go took the file away after we opened it: a lock
        // on it would be a lock nobody else finds.
        struct stat named {};
        if (::fstatat(m_dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, file)) {
            ::close(fd);
            continue;
        }
        if (created || file.st_uid == ::getuid()) shareLikeFolder(fd, file, folder);
        m_fd = fd;
        m_held = true;
        return State::Held;
    }
    return unavailable(QStringLiteral("it keeps being replaced"));
}

bool LockFile::say(const QByteArray &text)
{
    return m_held && ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0 && WriteWhole(m_fd, text);
}

QByteArray LockFile::said() const
{
    if (m_fd < 0 || m_held) return QByteArray();
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::pread(m_fd, text.data(), size_t(text.size()), 0);
    text.truncate(n > 0 ? qsizetype(n) : 0);
    return text;
}

} // namespace platform
