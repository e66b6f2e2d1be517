#include "app/ProgramFolderLock.h"
#include "platform/Forms.h"
#include "platform/LockFile.h"
#include "platform/OwnFolder.h"
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace app {

ProgramFolderLock::ProgramFolderLock(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
}

ProgramFolderLock::~ProgramFolderLock()
{
    // The lock goes last: a start while the windows were still writing back
    // was refused, and one from now on finds the folder free.
    delete std::exchange(m_server, nullptr);
    m_wayFolder.reset();
    m_lock.reset();
}

bool ProgramFolderLock::claim()
{
    if (m_lock) return true;
    auto lock = std::make_unique<platform::LockFile>(m_folder, ProgramFolderLockName);
    QString why;
    switch (lock->take(&why)) {
    case platform::LockFile::State::Held:
        m_lock = std::move(lock);
        listenForLaterStarts();
        return true;
    case platform::LockFile::State::HeldElsewhere: {
        // The way the lock file gives is taken only when it lies in a folder
        // of this user's alone: anything else is another user's program, or
        // nothing of ours.
        const QByteArray way = lock->said().split('\n').value(0);
        if (platform::OwnFolder::holdsOwnEntry(way.toStdString())) {
            QLocalSocket running;
            running.connectToServer(QFile::decodeName(way));
            if (running.waitForConnected(2000)) {
                running.write("front\n");
                running.waitForBytesWritten(2000);
                running.disconnectFromServer();
            }
        }
        return false;
    }
    case platform::LockFile::State::Unavailable:
        break;
    }
    // Nothing to compare with: the program runs.
    qWarning("judou: a second program on this folder would not be noticed: %s", qPrintable(why));
    return true;
}

void ProgramFolderLock::listenForLaterStarts()
{
    auto folder = std::make_unique<platform::OwnFolder>("judou-front-");
    // The folder is this user's alone: nobody else reaches the server,
    // whatever the umask made of the socket's mode.
    auto server = std::make_unique<QLocalServer>();
    QByteArray way;
    QString why;
    if (folder->make(&why)) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(folder->path() + "/front"));
        if (server->listen(path)) way = QFile::encodeName(path) + '\n';
    }
    // The lock file names this way, or none (a later start is still told):
    // never one left by a program that was killed.
    if (!m_lock->say(way) || way.isEmpty()) return;
    m_server = server.release();
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *c = m_server->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            emit frontRequested();
        }
    });
    m_wayFolder = std::move(folder);
}

void BringProgramToFront()
{
    const QList<VbForm *> forms = Forms::loaded();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        VbForm *w = *it;
        // An owned window (the tips) comes along with its owner.
        if (!w->isWindow() || w->parentWidget() || !w->isVisible()) continue;
        if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
        return;
    }
}

} // namespace app
