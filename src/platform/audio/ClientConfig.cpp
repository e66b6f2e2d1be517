// The client configuration that keeps this program's sound connections off
// shared memory. libpulse has no switch for it on a connection, only the
// client configuration file, which it reads afresh at every new connection
// and which the environment names (PULSE_CLIENTCONFIG). So the program writes
// a file of its own that reads exactly what libpulse would have read, and
// turns shared memory off around it.
#include "platform/Desktop.h"
#include "platform/OwnFolder.h"
#include "platform/audio/SoundDevices.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Path = std::string;

// ---- The file libpulse 16 reads ---------------------------------------------
//
// One file (pa_open_config_file): the one PULSE_CLIENTCONFIG names, even
// empty, and none when that can't be opened; else PULSE_CONFIG_PATH's
// client.conf; else ~/.pulse/client.conf, then ~/.config/pulse/client.conf
// (XDG_CONFIG_HOME plays no part); else the system's. A local file that
// fails for another reason than its absence, or a home that is not an
// absolute path, means no file at all. The parts in "<file>.d" are read
// after it, each on its own, in alphasort order.

// errno of opening `path` as libpulse does (without waiting on a pipe), 0 when it opens.
int openError(const Path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

std::optional<Path> homeFolder()
{
    Path home;
    if (const char *e = std::getenv("HOME")) {
        home = e;
    } else if (const char *e = std::getenv("USERPROFILE")) {
        home = e;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd *found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
            return std::nullopt;
        home = found->pw_dir;
    }
    if (home.empty() || home.front() != '/') return std::nullopt;
    return home;
}

// Empty: libpulse reads no file.
Path fileLibpulseReads()
{
    if (const char *named = std::getenv("PULSE_CLIENTCONFIG")) return openError(named) == 0 ? Path(named) : Path();
    std::vector<Path> local;
    if (const char *dir = std::getenv("PULSE_CONFIG_PATH")) {
        local = {Path(dir) + "/client.conf"};
    } else if (const std::optional<Path> home = homeFolder()) {
        local = {*home + "/.pulse/client.conf", *home + "/.config/pulse/client.conf"};
    } else {
        return Path();
    }
    int error = 0;
    for (const Path &file : local)
        if ((error = openError(file)) == 0) return file;
    if (error != ENOENT) return Path();
    const Path system = "/etc/pulse/client.conf";
    return openError(system) == 0 ? system : Path();
}

std::vector<Path> partsOf(const Path &file)
{
    dirent **entries = nullptr;
    const int n = ::scandir((file + ".d").c_str(), &entries, [](const dirent *e) {
        const size_t length = std::strlen(e->d_name);
        return int(length >= 5 && std::strcmp(e->d_name + length - 5, ".conf") == 0);
    }, alphasort);
    std::vector<Path> names;
    for (int i = 0; i < n; ++i) {
        names.emplace_back(entries[i]->d_name);
        std::free(entries[i]);
    }
    std::free(entries);
    return names;
}

// ---- Our configuration ---------------------------------------------------------
//
// <folder>/client.conf       shared memory off, then ".include" of the file
//                            libpulse would read
// <folder>/client.conf.d/    one part for each of that file's parts, each an
//                            ".include" of it, numbered in their order, and a
//                            last part that turns shared memory off again
//
// The parts of our ".d" are read after our file, each on its own, so a line
// that fails in one of the learner's files stops only that file, as it would
// without us, and nothing in them turns shared memory back on. An included
// file's own ".d" is not read, which is why the parts are named one by one.
//
// Each ".include" reaches the learner's file through a link of ours to its
// folder ("learner/client.conf"): the line can then carry any folder (libpulse
// cuts a line at '#' or ';' and strips blanks off the path), and the
// learner's own relative ".include"s still start from the learner's folder.
// A file whose own name the line can't carry is reached through a link to the
// file itself in a folder of ours that holds nothing else; relative
// ".include"s inside it find nothing there.

bool carriedByLine(const Path &name)
{
    return name.find_first_of("#;\n") == Path::npos && (name.empty() || !std::strchr(" \t\r\n", name.back()));
}

std::optional<Path> absolute(const Path &path)
{
    if (!path.empty() && path.front() == '/') return path;
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) return std::nullopt;
        cwd.resize(cwd.size() * 2);
    }
    return Path(cwd.data()) + "/" + path;
}

class Writer {
public:
    explicit Writer(OwnFolder &folder) : m_folder(folder) {}

    bool write(const Path &learnerFile, QString *why)
    {
        QByteArray main = "# Written by judou: its connections to the sound server keep off shared memory;\n"
                          "# the rest is the client configuration libpulse would read.\n"
                          "enable-shm = no\n";
        const int top = m_folder.fd();
        const int parts = m_folder.subfolder(top, "client.conf.d", why);
        if (parts < 0) return false;
        std::vector<Path> names;
        if (!learnerFile.empty()) {
            const std::optional<Path> file = absolute(learnerFile);
            if (!file) return FailedWithErrno(why, learnerFile);
            const size_t slash = file->rfind('/');
            const Path folder = slash == 0 ? Path("/") : file->substr(0, slash);
            const std::optional<Path> line = reach(top, "", folder, file->substr(slash + 1), *file, why);
            if (!line) return false;
            main += ".include " + QByteArray::fromStdString(*line) + "\n";
            names = partsOf(*file);
            for (size_t i = 0; i < names.size(); ++i) {
                const std::optional<Path> part = reach(parts, "../", *file + ".d", names[i], *file + ".d/" + names[i], why);
                if (!part || !m_folder.write(parts, partName(i, names.size()), ".include " + QByteArray::fromStdString(*part) + "\n", why))
                    return false;
            }
        }
        return m_folder.write(parts, partName(names.size(), names.size()), "enable-shm = no\n", why)
            && m_folder.write(top, "client.conf", main, why);
    }

private:
    // The ".include" path, from a file in folder `at`, of the file `name` in
    // `folder` (whose whole path is `file`); `up` leads from `at` to our top.
    std::optional<Path> reach(int at, const Path &up, const Path &folder, const Path &name, const Path &file, QString *why)
    {
        if (carriedByLine(name)) {
            if (!m_linked.count(at)) {
                if (!m_folder.link(at, folder, "learner", why)) return std::nullopt;
                m_linked.insert(at);
            }
            return "learner/" + name;
        }
        if (m_odd < 0 && (m_odd = m_folder.subfolder(m_folder.fd(), "odd", why)) < 0) return std::nullopt;
        const Path link = std::to_string(m_oddCount++);
        if (!m_folder.link(m_odd, file, link, why)) return std::nullopt;
        return up + "odd/" + link;
    }

    // Numbers of one width, so that every collation keeps their order.
    static Path partName(size_t i, size_t count)
    {
        const Path last = std::to_string(count);
        Path number = std::to_string(i);
        return Path(std::max<size_t>(4, last.size()) - number.size(), '0') + number + ".conf";
    }

    OwnFolder &m_folder;
    std::set<int> m_linked;
    int m_odd = -1;
    int m_oddCount = 0;
};

OwnFolder *g_own = nullptr;

} // namespace

void sounddevices::KeepConnectionsOffSharedMemory()
{
    static bool done = false;
    if (std::exchange(done, true)) return;
    auto *own = new OwnFolder("judou-sound-");
    QString why;
    if (!own->make(&why) || !Writer(*own).write(fileLibpulseReads(), &why)) {
        delete own;
        qWarning("the sound connections keep shared memory: %s", qPrintable(why));
        return;
    }
    g_own = own;
    SetOwnEnvironmentVariable("PULSE_CLIENTCONFIG", QByteArray::fromStdString(own->path() + "/client.conf"));
    WatchApplicationEnd();
}

void sounddevices::RemoveClientConfig()
{
    delete std::exchange(g_own, nullptr);
}

} // namespace platform
