#pragma once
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

// Test hook: overrides ProgramFolder() (empty string clears it).
void SetProgramFolderForTests(const QString &folder);

} // namespace platform
