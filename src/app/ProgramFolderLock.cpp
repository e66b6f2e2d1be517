#include "app/ProgramFolderLock.h"
#include "platform/Forms.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace app {

ProgramFolderLock::ProgramFolderLock(const QString &folder, QObject *parent) : QObject(parent)
{
    // The same folder reached by another spelling of its path is the same
    // folder.
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_name = QStringLiteral("judou-") + QString::fromLatin1(hash);
}

ProgramFolderLock::~ProgramFolderLock() = default;

bool ProgramFolderLock::claim()
{
    if (m_lock && m_lock->isLocked()) return true;
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_name + QStringLiteral(".lock")));
    // Held as long as the program runs; a lock left by a program that no
    // longer runs is taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            QLocalSocket running;
            running.connectToServer(m_name);
            if (running.waitForConnected(2000)) {
                running.write("front\n");
                running.waitForBytesWritten(2000);
                running.disconnectFromServer();
            }
            return false;
        }
        // The temporary folder can't hold the lock: nothing to compare with,
        // the program runs.
        return true;
    }
    // A server name left by a program that ended without removing it.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *c = m_server->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            emit frontRequested();
        }
    });
    m_server->listen(m_name);
    return true;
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
