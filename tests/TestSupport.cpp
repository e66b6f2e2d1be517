/*
 * Gives a test a disposable program folder and plain byte access to files. The constructor points
 * the platform's program folder at the temporary directory, and the destructor withdraws that
 * setting. Stored paths go through file() before a read, write or copy touches the disk, so they
 * land inside the directory.
 */
#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString fixturePath(const QString &name)
{
    return QStringLiteral(JUDOU_FIXTURES) + QLatin1Char('/') + name;
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

TempProgramFolder::TempProgramFolder()
{
    platform::SetProgramFolderForTests(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    // A destructor's body runs before its members are destroyed, so the setting changes while the
    // directory still exists.
    platform::SetProgramFolderForTests(QString());
}

QString TempProgramFolder::file(const QString &stored) const
{
    QString rel = stored;
    // Separators are turned first, so the loop below also strips a leading backslash: "\ab.scc"
    // becomes "ab.scc".
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
    return m_dir.path() + QLatin1Char('/') + rel;
}

static bool copyTree(const QString &from, const QString &to)
{
    QFileInfo fi(from);
    if (fi.isFile()) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy refuses to overwrite, so an earlier file has to go first.
        QFile::remove(to);
        return QFile::copy(from, to);
    }
    if (!fi.isDir()) return false;
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    bool ok = true;
    while (it.hasNext()) {
        it.next();
        // The recursive call stands before "&& ok", so one failed entry doesn't stop the rest from
        // being copied.
        ok = copyTree(it.filePath(), to + QLatin1Char('/') + it.fileName()) && ok;
    }
    return ok;
}

bool TempProgramFolder::copyFixture(const QString &fixture, const QString &stored)
{
    return copyTree(fixturePath(fixture), file(stored));
}

bool TempProgramFolder::writeBytes(const QString &stored, const QByteArray &bytes)
{
    const QString p = file(stored);
    QDir().mkpath(QFileInfo(p).absolutePath());
    return writeFileBytes(p, bytes);
}

bool TempProgramFolder::writeText936(const QString &stored, const QString &text)
{
    return writeBytes(stored, platform::Encode936(text));
}

QByteArray TempProgramFolder::readBytes(const QString &stored) const
{
    return readFileBytes(file(stored));
}
