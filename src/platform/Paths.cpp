/*
 * Finds the program's folder and turns stored names into real paths on a file system where letter
 * case matters. AppPath() hands ProgramFolder() to ResolvePath(), which walks the stored path
 * component by component and asks a new FolderListing whenever the exact name is missing. A
 * FolderListing reads its folder on the first question and answers from memory afterwards, so one
 * that is kept does not notice later changes on disk.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString &testFolder()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString path)
{
    // The length test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (or in a plain tool) ask the system.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // The link's target is the running executable; without that entry the current folder stands
    // in.
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QDir::currentPath();
}

} // namespace

void SetProgramFolderForTests(const QString &folder)
{
    testFolder() = folder.isEmpty() ? QString() : withoutTrailingSeparator(QDir::cleanPath(folder));
}

QString ProgramFolder()
{
    if (!testFolder().isEmpty())
        return testFolder();
    const QString home = qEnvironmentVariable("JUDOU_HOME");
    // A relative JUDOU_HOME is taken from the current folder; an empty one counts as unset.
    if (!home.isEmpty())
        return withoutTrailingSeparator(QDir::cleanPath(QDir(home).absolutePath()));
    return withoutTrailingSeparator(executableFolder());
}

// With base "/opt/app" and "picture/A.bmp" on disk, "\Picture\a.bmp" gives
// "/opt/app/picture/A.bmp". The leading separator does not make the stored path absolute.
QString ResolvePath(const QString &base, const QString &stored)
{
    QString rel = stored;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Noted before the split, which drops empty parts and with them the trailing separator.
    const bool folderWanted = rel.endsWith(QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString path = withoutTrailingSeparator(base);
    // Once a component is missing, nothing below it can exist either, so the
    // rest is kept as written.
    bool matching = true;
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        QString name = part;
        if (matching && !QFileInfo::exists(path + QLatin1Char('/') + part)) {
            // ".." is no name to match by case, and listings leave it out.
            const QString found = part == QLatin1String("..") ? QString() : FolderListing(path).find(part).fileName();
            if (found.isEmpty())
                matching = false;
            else
                name = found;
        }
        // A base of "/" already ends in the separator; another would give "//name".
        if (path != QLatin1String("/"))
            path += QLatin1Char('/');
        path += name;
    }
    if (folderWanted && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString AppPath(const QString &stored)
{
    return ResolvePath(ProgramFolder(), stored);
}

QFileInfo FolderListing::find(const QString &name) const
{
    list();
    const auto exact = m_exact.constFind(name);
    if (exact != m_exact.constEnd())
        return *exact;
    // Without a match this is a default QFileInfo, whose empty fileName() is what callers test.
    return m_folded.value(name.toCaseFolded());
}

bool FolderListing::holds(const QString &name) const
{
    list();
    // Every listed entry has its folded name here, so this covers exact matches as well.
    return m_folded.contains(name.toCaseFolded());
}

QString FolderListing::path(const QString &name) const
{
    const QFileInfo entry = find(name);
    return m_folder + QLatin1Char('/') + (entry.fileName().isEmpty() ? name : entry.fileName());
}

void FolderListing::list() const
{
    if (m_listed)
        return;
    // Set before reading, so a missing or empty folder is not listed again either.
    m_listed = true;
    // In name order, so that among several case variants the choice is stable.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        m_exact.insert(entry.fileName(), entry);
        const QString folded = entry.fileName().toCaseFolded();
        // The first variant keeps the folded place: with "A.txt" and "a.txt" both present, each is
        // found exactly, and "a.TXT" gets whichever was listed first.
        if (!m_folded.contains(folded))
            m_folded.insert(folded, entry);
    }
}

} // namespace platform
