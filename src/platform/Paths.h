#pragma once
#include <QFileInfo>
#include <QHash>
#include <QString>

namespace platform {

// The folder the program takes everything from: $JUDOU_HOME when set,
// otherwise the folder of the executable. No trailing separator.
QString ProgramFolder();

// Turns a stored path ("\user\set.ini", backslashes, relative to the program
// folder) into a real path under ProgramFolder(). Each component is matched
// without regard to case when the exact name is missing, since stored names
// mix cases ("\Picture\" and "\picture\"). Components that don't exist yet
// are kept as written, so the result can name a file about to be created.
QString AppPath(const QString &stored);

// Same, relative to any base folder (used by tests and by AppPath).
QString ResolvePath(const QString &base, const QString &stored);

// The entries of one folder, listed once when first asked for, found by name
// as ResolvePath finds each component of a stored path: the exact name, else
// the first in name order that differs from it only in letter case.
class FolderListing {
public:
    explicit FolderListing(const QString &folder) : m_folder(folder) {}

    // The entry of that name; one without a name when there is none.
    QFileInfo find(const QString &name) const;
    // Whether anything stands under that name, in any letter case.
    bool holds(const QString &name) const;
    // The path of that entry, or of a new one of the name as written.
    QString path(const QString &name) const;

private:
    void list() const;

    QString m_folder;
    mutable bool m_listed = false;
    mutable QHash<QString, QFileInfo> m_exact;
    mutable QHash<QString, QFileInfo> m_folded;
};

// Test hook: overrides ProgramFolder() (empty string clears it).
void SetProgramFolderForTests(const QString &folder);

} // namespace platform
