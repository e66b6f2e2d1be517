#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per program folder: two programs on one folder would
// each write back what they hold at their end, removing the other's notes,
// marks and settings. The first program holds a lock named after the folder
// (outside it, in the temporary folder, so nothing is written into the
// learner's folder) and listens there; a later start finds the lock, asks
// the running program to come to the front, and ends without writing.
namespace app {

class ProgramFolderLock : public QObject {
    Q_OBJECT
public:
    explicit ProgramFolderLock(const QString &folder, QObject *parent = nullptr);
    ~ProgramFolderLock() override;

    // True when this program is now the one running on the folder; false
    // when another one runs there (it has been asked to come forward).
    bool claim();

signals:
    // A later start on the folder asked this program to come forward.
    void frontRequested();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// The window the learner works in (the last opened of those shown), brought
// to the front, out of the task bar when it was minimised.
void BringProgramToFront();

// What a second start on the folder tells the learner.
inline const QString AlreadyRunningMessage = QStringLiteral("句读已经在运行，这个文件夹上不能再打开一个。");

} // namespace app
