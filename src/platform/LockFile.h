#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// An exclusive lock on a file in a folder, held while this object lives. The
// kernel lets go of it when the process ends, however it ends, so a file left
// by a program that was killed never keeps the next one out; the file itself
// goes when the holder lets go in order.
//
// The file can be opened, and so locked, only by those who can write in the
// folder (its mode gives read and write to whoever the folder's mode lets
// write: the owner, the group, others): a user who may only read the folder
// can't hold it, and whoever can write there could change the folder's
// files anyway. It is never opened through a link.
class LockFile {
public:
    enum class State {
        Held,          // ours now
        HeldElsewhere, // another process holds it
        Unavailable,   // the folder can't hold it (read-only, not a plain file at its name …)
    };

    LockFile(const QString &folder, const QString &name);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Tries once, without waiting. Unavailable: the reason is in `why`.
    State take(QString *why);

    // Held: what the file says from now on, for those who find it held.
    bool say(const QByteArray &text);
    // HeldElsewhere: what the holder's file says (at most 4 KiB).
    QByteArray said() const;

private:
    QByteArray m_folder;
    QByteArray m_name;
    int m_dir = -1;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace platform
