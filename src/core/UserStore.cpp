#include "core/UserStore.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include <QDir>
#include <QFileInfo>

namespace users {

QString UserFolder(const QString &name)
{
    return QStringLiteral("\\user\\") + name + QLatin1Char('\\');
}

QString UserFile(const QString &name, const QString &relative)
{
    return platform::AppPath(UserFolder(name) + relative);
}

QStringList UserNames(const QString &table)
{
    QStringList names;
    const int len = table.size();
    if (len == 0) return names;
    int q = 1; // the first character stands for the leading "$"
    for (;;) {
        const int p = q;
        q = vb::InStr(p + 1, table, QStringLiteral("$"));
        if (q == 0) break;
        const QString record = vb::Mid(table, p + 1, q - p - 1);
        const int at = record.indexOf(QLatin1Char('@'));
        if (at >= 0) names << record.left(at);
        if (q >= len) break;
    }
    return names;
}

int FindUser(const QString &table, const QString &name)
{
    return vb::InStr(1, table, QLatin1Char('$') + name + QLatin1Char('@'));
}

QString StoredPassword(const QString &table, int pos)
{
    if (pos <= 0) return QString();
    const int at = vb::InStr(pos + 1, table, QStringLiteral("@"));
    if (at == 0) return QString();
    int dollar = vb::InStr(pos + 1, table, QStringLiteral("$"));
    // A record cut off before its "$" runs to the end of the table.
    if (dollar == 0 || dollar < at) dollar = table.size() + 1;
    return vb::Mid(table, at + 1, dollar - at - 1);
}

int UserPosition(const QString &table, int pos)
{
    return int(table.left(pos).count(QLatin1Char('$'))) - 1;
}

QString AppendUser(const QString &table, const QString &name, const QString &password)
{
    QString t = table;
    if (!t.endsWith(QLatin1Char('$'))) t += QLatin1Char('$');
    return t + name + QLatin1Char('@') + password + QLatin1Char('$');
}

QString NameProblem(const QString &name)
{
    static const QString kMessage = QStringLiteral(
        "用户名不能为空，不能以“.”开头，也不能包含“@”、“$”、“/”、“\\”这些字符。");
    // A name of blanks alone would be a folder of blanks and a blank entry.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.'))) return kMessage;
    for (QChar c : {QChar('@'), QChar('$'), QChar('/'), QChar('\\')})
        if (name.contains(c)) return kMessage;
    // The name becomes a folder beside the store's own files: it must fit a
    // file name and must not take the place of one of those files.
    if (name.toUtf8().size() > 255) return QStringLiteral("用户名太长，请换一个短一些的用户名。");
    for (const QString &file : {UserInfoFile(), UserIndexFile(), UserAutoFile()})
        if (name.compare(file.section(QLatin1Char('\\'), -1), Qt::CaseInsensitive) == 0)
            return QStringLiteral("“%1”是程序自己的文件名，请换一个用户名。").arg(name);
    return QString();
}

QString PasswordProblem(const QString &password)
{
    if (password.contains(QLatin1Char('$'))) return QStringLiteral("密码不能包含“$”字符。");
    return QString();
}

QList<int> TemplateLessons(int book)
{
    QList<int> n;
    switch (book) {
    case 1: for (int i = 1; i <= 143; i += 2) n << i; break;
    case 2: for (int i = 1; i <= 96; ++i) n << i; break;
    case 3: for (int i = 1; i <= 60; ++i) n << i; break;
    case 4: for (int i = 1; i <= 48; ++i) n << i; break;
    default: break;
    }
    return n;
}

namespace {

using platform::FolderListing;

// Copies into the user's folder `target` each file of `names` that the
// program's folder `source` holds and `target` lacks. Whatever stands under
// such a name in `target` counts as there: a copy never replaces it.
void copyMissing(const FolderListing &source, const FolderListing &target, const QStringList &names,
                 FolderFill *fill)
{
    for (const QString &name : names) {
        const QFileInfo from = source.find(name);
        if (!from.isFile() || target.holds(name)) continue;
        if (!platform::CopyToNewFile(from.filePath(), target.path(name))) ++fill->lacking;
    }
}

bool g_completion = true; // see SetFolderCompletionForBenchmarks

FolderFill fillFolder(const QString &folder)
{
    FolderFill fill;
    fill.folder = folder;
    QDir().mkpath(folder);
    // Every folder is found as every later reader finds it, letter case aside.
    const FolderListing program(platform::ProgramFolder());
    const FolderListing user(folder);
    copyMissing(program, user, {QStringLiteral("set.ini"), QStringLiteral("review.sim")}, &fill);
    const FolderListing programBooks(program.path(QStringLiteral("book")));
    const QString books = user.path(QStringLiteral("book"));
    QDir().mkpath(books);
    const FolderListing userBooks(books);
    for (int book = 1; book <= 4; ++book) {
        const QString number = QString::number(book);
        QStringList lessons;
        for (int n : TemplateLessons(book)) lessons << QString::number(n) + QStringLiteral(".knt");
        const QString target = userBooks.path(number);
        QDir().mkpath(target);
        copyMissing(FolderListing(programBooks.path(number)), FolderListing(target), lessons, &fill);
    }
    return fill;
}

} // namespace

FolderFill CreateUserFolder(const QString &name)
{
    return fillFolder(platform::AppPath(QStringLiteral("\\user")) + QLatin1Char('/') + name);
}

FolderFill CompleteUserFolder(const QString &name)
{
    const QString folder = platform::AppPath(UserFolder(name));
    if (!g_completion) return {folder, 0};
    return fillFolder(folder);
}

void SetFolderCompletionForBenchmarks(bool on)
{
    g_completion = on;
}

QString FillProblem(const QString &name, const FolderFill &fill)
{
    if (fill.whole()) return QString();
    const QFileInfo folder(fill.folder);
    // The owner's bit as well: root may write where the folder says no.
    const bool readOnly = !folder.isWritable() || !folder.permission(QFile::WriteOwner);
    QString why;
    if (!folder.isDir())
        why = QStringLiteral("这个位置已经有一个同名的文件（或一个失效的链接），不能在这里建立文件夹。");
    else if (readOnly)
        why = QStringLiteral("这个文件夹是只读的，课文和设置文件不能复制进去。");
    else
        why = QStringLiteral("有 %1 个课文和设置文件没能复制进去，可能是磁盘已满。").arg(fill.lacking);
    return QStringLiteral("无法建立用户“%1”的文件夹：\n%2\n\n%3\n\n用户“%1”没有建立。"
                          "解决这个问题后再按“登录”即可。")
        .arg(name, QDir::toNativeSeparators(fill.folder), why);
}

void RemoveSaveLeftovers(const QString &name)
{
    platform::RemoveSaveLeftovers(platform::ProgramFolder());
    platform::RemoveSaveLeftovers(platform::AppPath(QStringLiteral("\\user")));
    if (!NameProblem(name).isEmpty()) return;
    const QString folder = platform::AppPath(UserFolder(name));
    platform::RemoveSaveLeftovers(folder);
    const QString books = platform::ResolvePath(folder, QStringLiteral("book"));
    for (const QString &book : QDir(books).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        platform::RemoveSaveLeftovers(books + QLatin1Char('/') + book);
}

} // namespace users
