/*
 * Makes a private scratch folder, fills it through directory descriptors and clears it away again.
 * make() has to succeed first: the descriptor it opens is the starting `at` for subfolder(),
 * write() and link(), and subfolder() hands out further ones. System call failures go through
 * FailedWithErrno, which puts errno into words and returns false so that callers can return it
 * directly. remove() closes what was opened, empties the folder and deletes it.
 */
#include "platform/OwnFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// lstat looks at the name itself, so a link to a good folder is refused. With `runtime`, mode 0700
// passes and 0750 fails (0750 & 077 is 050). Otherwise a root-owned /tmp of mode 1777 passes by
// its sticky bit, while 0775 without that bit fails.
bool usable(const std::string &dir, bool runtime)
{
    struct stat st {};
    if (dir.empty() || dir.front() != '/' || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (runtime) return st.st_uid == ::getuid() && !(st.st_mode & 077);
    if (st.st_uid != ::getuid() && st.st_uid != 0) return false;
    return !(st.st_mode & 022) || (st.st_mode & S_ISVTX);
}

// Removes everything in the folder `fd`, the folders in it too; links are
// removed, never followed.
void empty(int fd)
{
    // closedir() also closes the descriptor given to fdopendir(), so the stream gets a copy and
    // the caller's `fd` stays open.
    const int copy = ::dup(fd);
    DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return;
    }
    while (const dirent *e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Emptied before the unlinkat below, since AT_REMOVEDIR takes only an empty folder.
            const int inner = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                empty(inner);
                ::close(inner);
            }
            ::unlinkat(fd, e->d_name, AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, e->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

bool FailedWithErrno(QString *why, const std::string &what)
{
    // Saved first, because building the strings may change errno.
    const int error = errno;
    *why = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(what.c_str()), QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

bool WriteWhole(int fd, const QByteArray &text)
{
    // write() may take only part: of 10 bytes with 4 taken, the next turn asks for the 6 from
    // offset 4. Empty text succeeds without a call.
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool OwnFolder::make(QString *why)
{
    std::string parent;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && usable(runtime, true)) {
        parent = runtime;
    } else {
        const char *temp = std::getenv("TMPDIR");
        // An unset, empty or relative TMPDIR gives way to /tmp; an absolute one that fails the
        // check ends in an error instead.
        parent = temp && temp[0] == '/' ? temp : "/tmp";
        if (!usable(parent, false)) {
            *why = QStringLiteral("neither XDG_RUNTIME_DIR nor %1 is a folder that only this user can add to")
                       .arg(QString::fromLocal8Bit(parent.c_str()));
            return false;
        }
    }
    // mkdtemp writes the real name over the six X's, so the string must be writable and holds the
    // final path afterwards.
    std::string name = parent + "/" + m_prefix + "XXXXXX";
    if (!::mkdtemp(name.data())) return FailedWithErrno(why, name);
    // Set only once the folder exists, so remove() never deletes one that was not made here, yet
    // still clears up when a later check fails.
    m_path = name;
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return FailedWithErrno(why, m_path);
    if (st.st_uid != ::getuid() || (st.st_mode & 077)) {
        *why = QStringLiteral("%1 is not this user's alone").arg(QString::fromLocal8Bit(m_path.c_str()));
        return false;
    }
    return true;
}

int OwnFolder::subfolder(int at, const char *name, QString *why)
{
    // mkdirat fails on a name already taken, so an existing folder is never adopted.
    const int fd = ::mkdirat(at, name, 0700) == 0 ? ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (fd < 0) {
        FailedWithErrno(why, name);
        return -1;
    }
    // The object keeps ownership: callers must not close the descriptor, and it is invalid after
    // remove().
    m_subfolders.push_back(fd);
    return fd;
}

bool OwnFolder::write(int at, const std::string &name, const QByteArray &text, QString *why)
{
    // O_EXCL makes an existing name an error rather than overwriting it.
    const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return FailedWithErrno(why, name);
    if (!WriteWhole(fd, text)) {
        // close() may overwrite errno, which has to report the failed write.
        const int error = errno;
        ::close(fd);
        errno = error;
        return FailedWithErrno(why, name);
    }
    // Some write errors surface only at close, so its failure counts too.
    return ::close(fd) == 0 || FailedWithErrno(why, name);
}

bool OwnFolder::link(int at, const std::string &target, const std::string &name, QString *why)
{
    return ::symlinkat(target.c_str(), at, name.c_str()) == 0 || FailedWithErrno(why, name);
}

void OwnFolder::remove()
{
    // Each member is reset as it is used, so the destructor finds nothing to do after an explicit
    // remove().
    for (const int fd : std::exchange(m_subfolders, {})) ::close(fd);
    if (m_fd >= 0) {
        empty(m_fd);
        ::close(std::exchange(m_fd, -1));
    }
    if (!m_path.empty()) ::rmdir(std::exchange(m_path, std::string()).c_str());
}

bool OwnFolder::holdsOwnEntry(const std::string &path)
{
    const size_t slash = path.rfind('/');
    // "/run/a/b" splits into "/run/a" and "b"; a relative path, "/b" and "/run/a/" are refused.
    if (path.empty() || path.front() != '/' || slash == 0 || slash == std::string::npos || slash + 1 == path.size())
        return false;
    struct stat folder {}, entry {};
    return ::lstat(path.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
        && folder.st_uid == ::getuid() && !(folder.st_mode & 077)
        && ::lstat(path.c_str(), &entry) == 0 && entry.st_uid == ::getuid();
}

} // namespace platform
