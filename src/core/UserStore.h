#pragma once
#include <QString>
#include <QStringList>

// The user store under "\user\": the user table ("$" then name "@" password
// "$" per user), the last-user index and the automatic sign-in flag, and the
// folders of the users. Plain functions, so the rules are tested without a
// window.
namespace users {

// Stored paths of the three files.
inline QString UserInfoFile() { return QStringLiteral("\\user\\UserInfo.sim"); }
inline QString UserIndexFile() { return QStringLiteral("\\user\\UserIndex.sim"); }
inline QString UserAutoFile() { return QStringLiteral("\\user\\userauto.sim"); }

// Stored path of a user's folder: "\user\" name "\".
QString UserFolder(const QString &name);
// Real path of a file inside a user's folder ("set.ini", "book\1\3.knt").
QString UserFile(const QString &name, const QString &relative);

// The names of the table in order: the text before the first "@" of every
// complete record (one closed by "$"); records without "@" give no entry.
QStringList UserNames(const QString &table);

// 1-based position of the "$" of the record of `name`, 0 when the table
// holds none. The match is exact and covers the whole name.
int FindUser(const QString &table, const QString &name);

// Stored password of the record found at `pos`: the text after the first "@"
// after pos up to the next "$" (or the end of a damaged table).
QString StoredPassword(const QString &table, int pos);

// 0-based list position of the record at `pos`: the number of "$" among
// positions 1..pos, less one.
int UserPosition(const QString &table, int pos);

// The table with a new record appended; a table that is empty, or whose end
// is damaged, first gets the "$" that lets the walk read the record back.
QString AppendUser(const QString &table, const QString &name, const QString &password);

// Why a name cannot become a user (it names a folder below "\user\" and is
// stored in the table); empty when it can.
QString NameProblem(const QString &name);
// Why a password cannot be stored in the table; empty when it can.
QString PasswordProblem(const QString &password);

// Lesson numbers of the templates copied from "\book\<book>\" for books 1-4.
QList<int> TemplateLessons(int book);

// What filling a user's folder came to.
struct FolderFill {
    QString folder;  // real path of the user's folder
    int lacking = 0; // templates the program folder has that the user's folder still lacks
    bool whole() const { return lacking == 0; }
};

// Both copy into a user's folder every template that the program folder
// has and the user's folder lacks (the lessons of books 1 to 4, "\set.ini"
// and "\review.sim"), each folder listed once and names matched without
// regard to case. A file that is already there is never replaced.
//
// A new user, before the name is written to the table: the folder of
// exactly that name, made when missing (another user's folder may differ
// only in letter case).
FolderFill CreateUserFolder(const QString &name);
// A listed user, at every sign-in, so that a folder left short by a run
// that ended midway is completed: the folder every reader of the user's
// files finds (letter case aside), made when there is none.
FolderFill CompleteUserFolder(const QString &name);
// Benchmark hook: while off, CompleteUserFolder leaves the folder as it is,
// so that the sign-in is timed without that step beside the sign-in with it.
void SetFolderCompletionForBenchmarks(bool on);

// Why the folder of the new user `name` could not be filled (the folder
// named, and what stands in the way), for the learner; empty when it is
// whole.
QString FillProblem(const QString &name, const FolderFill &fill);

// Removes what saves interrupted in earlier runs left beside the files the
// program saves: in the program folder (the dictionary), "\user\" (the user
// table, index and flag), the user's folder and each of its book folders.
void RemoveSaveLeftovers(const QString &name);

} // namespace users
