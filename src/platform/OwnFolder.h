#pragma once
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace platform {

// A folder made fresh for this run of the program (mkdtemp: a name nobody
// can foresee, mode 0700) where nobody else can create, replace or add
// anything: in the runtime folder when it is ours and closed to everyone
// else, else in the temporary folder when nobody else can take a name in it
// from us (owned by us or root, and sticky when others may write in it).
// Everything in it is made relative to its descriptor, never through a link.
// It goes, with everything in it, with the object.
class OwnFolder {
public:
    // `prefix` starts the folder's name ("judou-sound-").
    explicit OwnFolder(std::string prefix) : m_prefix(std::move(prefix)) {}
    ~OwnFolder() { remove(); }
    OwnFolder(const OwnFolder &) = delete;
    OwnFolder &operator=(const OwnFolder &) = delete;

    // False, with the reason in `why`, when no such folder can be made.
    bool make(QString *why);

    const std::string &path() const { return m_path; }
    int fd() const { return m_fd; }

    // A folder inside folder `at`; -1 when it can't be made.
    int subfolder(int at, const char *name, QString *why);
    bool write(int at, const std::string &name, const QByteArray &text, QString *why);
    bool link(int at, const std::string &target, const std::string &name, QString *why);

    // Takes the folder and everything in it away.
    void remove();

    // Whether `path` names an entry directly inside a folder that only this
    // user can enter, as such a folder is: an answer there is our own.
    static bool holdsOwnEntry(const std::string &path);

private:
    std::string m_prefix;
    std::string m_path;
    int m_fd = -1;
    std::vector<int> m_subfolders;
};

// Says why in `why`, from errno, naming `what`; false.
bool FailedWithErrno(QString *why, const std::string &what);

// Writes all of `text` at the descriptor's position; false (errno set) when
// it can't.
bool WriteWhole(int fd, const QByteArray &text);

} // namespace platform
