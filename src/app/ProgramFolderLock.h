#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace platform {
class LockFile;
class OwnFolder;
}

// One running program per program folder: two programs on one folder would
// each write back what they hold at their end, removing the other's notes,
// marks and settings. The first program holds a lock file in the folder
// itself (whoever may write there, and only they, can hold it or take it
// away) and listens in a folder of its own that only its user can enter,
// whose address the lock file gives. A later start finds the lock held, asks
// the running program to come to the front where it may (it is the same
// user's), and ends without writing. Nothing another user can make outside
// the program folder stops a start or reaches the program.
namespace app {

class ProgramFolderLock : public QObject {
    Q_OBJECT
public:
    explicit ProgramFolderLock(const QString &folder, QObject *parent = nullptr);
    ~ProgramFolderLock() override;

    // True when this program is now the one running on the folder, or when
    // the folder can't hold a lock (said once on standard error); false
    // when another one runs there (it has been asked to come forward).
    bool claim();

signals:
    // A later start on the folder asked this program to come forward.
    void frontRequested();

private:
    void listenForLaterStarts();

    QString m_folder;
    std::unique_ptr<platform::LockFile> m_lock;
    std::unique_ptr<platform::OwnFolder> m_wayFolder;
    QLocalServer *m_server = nullptr;
};

// The window the learner works in (the last opened of those shown), brought
// to the front, out of the task bar when it was minimised.
void BringProgramToFront();

// What a second start on the folder tells the learner.
inline const QString AlreadyRunningMessage = QStringLiteral("句读已经在运行，这个文件夹上不能再打开一个。");

// The lock file's name in the program folder.
inline const QString ProgramFolderLockName = QStringLiteral(".judou.lock");

} // namespace app
