#include "AppFolder.h"
#include "TestSupport.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/UserStore.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/FileFaults.h"
#include "support/OpenWatch.h"
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>
#include <optional>
#include <sys/stat.h>

using appfolder::Options;
using appfolder::Session;
using platform::DialogScript;

namespace {

// Takes the path in the program's own form, with backslashes, and lets the folder turn it into a
// real one. The result is the readable text even when the file is stored as rich text: an index
// file whose bytes start with "{\rtf" compares equal to plain "2".
QString text(TempProgramFolder &folder, const QString &stored)
{
    return appfolder::Text(folder.file(stored));
}

// Counts through all levels below the folder, so the same call serves one book folder or the whole
// "book" tree. A folder that does not exist gives 0 rather than an error, so a wrong path shows up
// as a wrong count.
int countFiles(const QString &dir, const QString &pattern)
{
    int n = 0;
    QDirIterator it(dir, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Loads the window if it is not loaded yet, so an automatic sign-in may already run in the first
// line. The name goes in before the password because typing or choosing a name empties the
// password box. The name is set as a whole, without key events; tests about typing must send keys
// themselves.
void signIn(const QString &name, const QString &password)
{
    SignInWindow *f = Forms::get<SignInWindow>();
    f->userNameBox->setEditText(name);
    f->passwordBox->setText(password);
    QTest::mouseClick(f->signInButton, Qt::LeftButton);
}

} // namespace

// Qt Test finds its tests through the private slots, so a function not declared here does not run.
// A slot ending in _data fills the table of rows for the slot of the same name, which then runs
// once per row. There is no shared init or cleanup, so a test builds whatever it needs as locals
// and leaves nothing for the next one.
class TstSignIn : public QObject {
    Q_OBJECT
private slots:
    void nameList_data();
    void nameList();
    void storedPassword_data();
    void storedPassword();
    void loadSelectsLastUser_data();
    void loadSelectsLastUser();
    void automaticSignIn();
    void automaticSignInWithPasswordWaits();
    void knownUsers_data();
    void knownUsers();
    void newUserGetsTemplates();
    void newUserNeverReplacesOldFiles();
    void listedUserFolderIsCompleted_data();
    void listedUserFolderIsCompleted();
    void completionListsEachFolderOnce_data();
    void completionListsEachFolderOnce();
    void newUserWhoseFolderCannotBeFilled_data();
    void newUserWhoseFolderCannotBeFilled();
    void newUserOnEmptyOrDamagedTable();
    void typedNameIsTakenAsTyped_data();
    void typedNameIsTakenAsTyped();
    void refusedNames_data();
    void refusedNames();
    void typingOrChoosingEmptiesPassword();
    void quitWritesNothing();
    void helpPanel();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void unreadableTableWritesNothing_data();
    void unreadableTableWritesNothing();
    void saveLeftoversRemovedAtSignIn();
};

// The rows fix how the table is cut into names: the first character is skipped, each following "$"
// closes a record, and the name is what stands before the record's first "@".
void TstSignIn::nameList_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two users") << "$默认用户@$Li@$" << QStringList{"默认用户", "Li"};
    QTest::newRow("passwords") << "$a@x$b@y@z$" << QStringList{"a", "b"};
    // A record counts only once its closing "$" is there, so "c@" at the end is dropped while a
    // and b stay.
    QTest::newRow("trailing text") << "$a@$b@$c@" << QStringList{"a", "b"};
    QTest::newRow("record without @") << "$a@$broken$b@$" << QStringList{"a", "b"};
    // An empty name is still a record with an "@", so it is listed and keeps its place before "a".
    QTest::newRow("empty name") << "$@$a@$" << QStringList{"", "a"};
    QTest::newRow("empty table") << "" << QStringList{};
    QTest::newRow("only a mark") << "$" << QStringList{};
    QTest::newRow("no closing mark") << "$a@" << QStringList{};
    // The first character is skipped whatever it is, so "x" does not become part of the first
    // name.
    QTest::newRow("first character not a mark") << "xa@$b@$" << QStringList{"a", "b"};
}

void TstSignIn::nameList()
{
    QFETCH(QString, table);
    QFETCH(QStringList, names);
    QCOMPARE(users::UserNames(table), names);
}

// Covers finding a record by exact name and reading what follows it. The expected position is the
// record's number from 0, with -1 standing for a name that must not be found.
void TstSignIn::storedPassword_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");   // -1: not found
    QTest::addColumn<QString>("password");
    QTest::newRow("first") << "$默认用户@$Li@pw$" << "默认用户" << 0 << "";
    QTest::newRow("second") << "$默认用户@$Li@pw$" << "Li" << 1 << "pw";
    // The name ends at the first "@" of its record and the password runs to the closing "$", so
    // later "@" characters belong to the password: "b@x@y" gives "x@y".
    QTest::newRow("password with @") << "$a@$b@x@y$" << "b" << 1 << "x@y";
    QTest::newRow("case matters") << "$Li@$" << "li" << -1 << "";
    // A match must fill the whole name, from "$" to "@". Without both ends, "L" or "i" would find
    // Li's record and sign in as the wrong user.
    QTest::newRow("prefix is another name") << "$Li@$" << "L" << -1 << "";
    QTest::newRow("suffix is another name") << "$Li@$" << "i" << -1 << "";
    // The lookup is more lenient than the name list: the last record is found without a closing
    // "$", and its password then runs to the end of the text. UserNames would list only "a" here.
    QTest::newRow("damaged end") << "$a@$b@secret" << "b" << 1 << "secret";
}

void TstSignIn::storedPassword()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(int, position);
    QFETCH(QString, password);
    const int pos = users::FindUser(table, name);
    // A result above 0 means found. Comparing the two conditions first makes a wrongly found or
    // wrongly missed name fail here, before the position and password are read from a place that
    // does not exist.
    QCOMPARE(pos > 0, position >= 0);
    if (pos > 0) {
        QCOMPARE(users::UserPosition(table, pos), position);
        QCOMPARE(users::StoredPassword(table, pos), password);
    }
}

// The list has two rows, so only "0" and "1" name one. An index that is out of range, empty or not
// a number must leave nothing selected instead of falling back to some user.
void TstSignIn::loadSelectsLastUser_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("1 selects Li") << "1" << 1;
    QTest::newRow("0 selects the default user") << "0" << 0;
    QTest::newRow("beyond the list") << "5" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("not a number") << "x" << -1;
    QTest::newRow("negative") << "-1" << -1;
}

void TstSignIn::loadSelectsLastUser()
{
    QFETCH(QString, index);
    QFETCH(int, selected);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    o.index = index;
    appfolder::Build(folder, o);
    Session session;

    // Loading the window is the whole action under test; nothing is clicked. Selecting the last
    // user must not sign in or show a message.
    SignInWindow *f = Forms::get<SignInWindow>();
    QCOMPARE(f->userNameBox->count(), 2);
    QCOMPARE(f->userNameBox->itemText(1), QStringLiteral("Li"));
    QCOMPARE(f->userNameBox->currentIndex(), selected);
    if (selected == 1) QCOMPARE(f->userName(), QStringLiteral("Li"));
    if (selected < 0) QCOMPARE(f->userName(), QString());
    QVERIFY(f->passwordBox->text().isEmpty());
    QVERIFY(!Forms::isLoaded<MainWindow>());
    QVERIFY(DialogScript::messages().isEmpty());
}

// With the flag file at "1", loading the window signs the last user in without a click, as long as
// that user's stored password is empty.
void TstSignIn::automaticSignIn()
{
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    o.index = QStringLiteral("1");
    o.flag = QStringLiteral("1");
    appfolder::Build(folder, o);
    // The user's folder must be complete enough to open lesson 7 of book 3, because the main
    // window is loaded in the same step as the sign-in.
    appfolder::AddUser(folder, QStringLiteral("Li"), 3, 7);
    Session session;
    // Li's own settings name book 3, lesson 7.
    folder.writeText936(QStringLiteral("\\user\\Li\\set.ini"),
                        appfolder::TemplateSetIni().replace(QStringLiteral("书本=2"), QStringLiteral("书本=3"))
                            .replace(QStringLiteral("课文=15"), QStringLiteral("课文=7")));

    SignInWindow *f = Forms::get<SignInWindow>();
    // By the time the window is returned the sign-in is over: the main window is shown, the
    // sign-in window is hidden, and both have worked with Li's files.
    QVERIFY(f->signedIn());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!f->isVisible());
    QCOMPARE(SignInWindow::CurrentUser(), QStringLiteral("Li"));
    QCOMPARE(main->CurrentBook, 3);
    QCOMPARE(main->lessonText, appfolder::LessonText(3, 7));
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserIndex.sim")), QStringLiteral("1"));
    QVERIFY(DialogScript::messages().isEmpty());
}

// The automatic attempt uses the empty password box, which does not match the stored "secret". It
// must end in the same message as a wrong password typed by hand and leave the window usable for a
// second try.
void TstSignIn::automaticSignInWithPasswordWaits()
{
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@secret$");
    o.index = QStringLiteral("1");
    o.flag = QStringLiteral("1");
    appfolder::Build(folder, o);
    Session session;

    // The message is already recorded when this returns, because the attempt runs during loading.
    SignInWindow *f = Forms::get<SignInWindow>();
    QVERIFY(!f->signedIn());
    QVERIFY(!Forms::isLoaded<MainWindow>());
    QCOMPARE(DialogScript::messages(), QStringList{QStringLiteral("密码错误，请输入正确的密码！")});
    QCOMPARE(DialogScript::last().title, QStringLiteral("错误提示"));
    QCOMPARE(DialogScript::last().buttons, int(platform::vbOKOnly | platform::vbInformation));

    // The learner types the password and goes on.
    signIn(QStringLiteral("Li"), QStringLiteral("secret"));
    QVERIFY(f->signedIn());
    QVERIFY(Forms::isLoaded<MainWindow>());
}

void TstSignIn::knownUsers_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("indexAfter");
    // For the default user the typed password is thrown away before the comparison. The stored one
    // is empty, so "anything" still signs in, and the index moves from 1 to 0.
    QTest::newRow("default user, typed password discarded")
        << "$默认用户@$Li@pw$" << "1" << "默认用户" << "anything" << true << "0";
    QTest::newRow("right password") << "$默认用户@$Li@pw$" << "0" << "Li" << "pw" << true << "1";
    // "PW" against "pw" shows that passwords are compared with letter case. The refused sign-in
    // leaves Li's position 1 out of the index file, which still reads "0".
    QTest::newRow("wrong password keeps the index")
        << "$默认用户@$Li@pw$" << "0" << "Li" << "PW" << false << "0";
    QTest::newRow("empty password expected") << "$默认用户@$Li@$" << "0" << "Li" << "x" << false << "0";
    // The other side of discarding the typed password: even the right "pw" is emptied before the
    // comparison, so a default user with a stored password is refused.
    QTest::newRow("default user with a stored password")
        << "$默认用户@pw$" << "0" << "默认用户" << "pw" << false << "0";
    // The index counts records, not listed names: a is 0, junk is 1 and Li is 2, although the name
    // list leaves junk out.
    QTest::newRow("position counts records without @")
        << "$a@$junk$Li@$" << "0" << "Li" << "" << true << "2";
}

void TstSignIn::knownUsers()
{
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, signedIn);
    QFETCH(QString, indexAfter);
    TempProgramFolder folder;
    Options o;
    o.table = table;
    o.index = index;
    appfolder::Build(folder, o);
    // Li's folder is made for all rows, also where the table has no Li; the rows differ only in
    // the table, the index and what is typed.
    appfolder::AddUser(folder, QStringLiteral("Li"));
    Session session;

    SignInWindow *f = Forms::get<SignInWindow>();
    signIn(name, password);
    QCOMPARE(f->signedIn(), signedIn);
    QCOMPARE(Forms::isLoaded<MainWindow>(), signedIn);
    if (!signedIn) {
        QCOMPARE(DialogScript::messages(), QStringList{QStringLiteral("密码错误，请输入正确的密码！")});
        QCOMPARE(DialogScript::last().title, QStringLiteral("错误提示"));
        // After a refusal the box shows what was compared: empty for the default user, whose
        // typing was discarded, and the typed text for anyone else, so that it can be corrected.
        QCOMPARE(f->passwordBox->text(), name == QStringLiteral("默认用户") ? QString() : password);
    }
    // The index file is written again in every case, as a rich-text file.
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserIndex.sim")), indexAfter);
    QVERIFY(folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")).startsWith("{\\rtf"));
    // The table is not touched.
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")), table);
}

// Follows a new user from the first click to the next start: the record in the table, the index,
// the copied templates, the open lesson, and the list after a reload.
void TstSignIn::newUserGetsTemplates()
{
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    o.templates = true;
    appfolder::Build(folder, o);
    Session session;

    SignInWindow *f = Forms::get<SignInWindow>();
    signIn(QStringLiteral("王芳"), QStringLiteral("abc"));
    QVERIFY(f->signedIn());
    // The table already ends in "$", so only "王芳@abc$" is added behind it. The two records before
    // it are 0 and 1, which makes the new index 2.
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")), QStringLiteral("$默认用户@$Li@$王芳@abc$"));
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserIndex.sim")), QStringLiteral("2"));
    QCOMPARE(f->userNameBox->count(), 2); // listed at the next start
    QCOMPARE(f->userName(), QStringLiteral("王芳"));

    const QString home = folder.file(QStringLiteral("\\user\\王芳"));
    // The counts fix how many lessons each book has as templates, 276 in all. In book 1 the
    // numbers go up in twos, so 72 files end at 143 and there is no lesson 2.
    QCOMPARE(countFiles(home + QStringLiteral("/book/1"), QStringLiteral("*.knt")), 72);
    QCOMPARE(countFiles(home + QStringLiteral("/book/2"), QStringLiteral("*.knt")), 96);
    QCOMPARE(countFiles(home + QStringLiteral("/book/3"), QStringLiteral("*.knt")), 60);
    QCOMPARE(countFiles(home + QStringLiteral("/book/4"), QStringLiteral("*.knt")), 48);
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/book/1/143.knt")));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/book/1/2.knt")));
    // Compared as bytes, because the copy must keep the encoding and line ends of the template,
    // not just its readable text.
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\王芳\\set.ini")), folder.readBytes(QStringLiteral("\\set.ini")));
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\王芳\\review.sim")), folder.readBytes(QStringLiteral("\\review.sim")));

    // The main window opened on the new user's copy of the template lesson.
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->lessonText, appfolder::LessonText(2, 15));

    // At the next start the new user is listed and selected.
    session.unloadAll();
    // Unloading first is what makes this a new start: the window is built again and reads the
    // table and the index from disk, so the third row appears and index 2 selects it.
    SignInWindow *again = Forms::get<SignInWindow>();
    QCOMPARE(again->userNameBox->count(), 3);
    QCOMPARE(again->userNameBox->currentText(), QStringLiteral("王芳"));
}

// A name can be new to the table while its folder already exists. Filling that folder must add
// only the missing files, so the old lesson 15 stays and is also the one the main window opens.
void TstSignIn::newUserNeverReplacesOldFiles()
{
    TempProgramFolder folder;
    Options o;
    o.templates = true;
    appfolder::Build(folder, o);
    // A folder left over from a user no longer in the table.
    folder.writeText936(QStringLiteral("\\user\\Old\\book\\2\\15.knt"), QStringLiteral("*my notes#笔记*"));
    folder.writeText936(QStringLiteral("\\user\\Old\\set.ini"), QStringLiteral("[课程]\r\n书本=2\r\n课文=15\r\n"));
    Session session;

    signIn(QStringLiteral("Old"), QString());
    QVERIFY(Forms::find<SignInWindow>()->signedIn());
    QCOMPARE(text(folder, QStringLiteral("\\user\\Old\\book\\2\\15.knt")), QStringLiteral("*my notes#笔记*"));
    QCOMPARE(appfolder::Ini(folder.file(QStringLiteral("\\user\\Old\\set.ini")), QStringLiteral("课程"),
                            QStringLiteral("课文")),
             QStringLiteral("15"));
    // The rest came in.
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("\\user\\Old\\book\\2\\14.knt"))));
    // Lesson 14 and the review file were not in the old folder, so they show that finding some
    // files there does not stop the copying.
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("\\user\\Old\\review.sim"))));
    QCOMPARE(Forms::find<MainWindow>()->lessonText, QStringLiteral("*my notes#笔记*"));
}

// The folder name is varied apart from the listed name "Li" to show which folder is completed when
// the two differ in letter case, or when there is none.
void TstSignIn::listedUserFolderIsCompleted_data()
{
    QTest::addColumn<QString>("folderName"); // "": none
    QTest::addColumn<bool>("automatic");
    QTest::newRow("lessons missing") << "Li" << false;
    QTest::newRow("lessons missing, automatic sign-in") << "Li" << true;
    QTest::newRow("folder named in other letter case") << "li" << false;
    QTest::newRow("no folder at all") << "" << false;
}

void TstSignIn::listedUserFolderIsCompleted()
{
    // A run ended while a new user's folder was being filled (or the folder
    // was lost since): the next sign-in of the listed user copies in every
    // template that is missing and never touches what the learner has. The
    // folder filled is the one the program then works in.
    QFETCH(QString, folderName);
    QFETCH(bool, automatic);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    o.index = QStringLiteral("1");
    o.flag = automatic ? QStringLiteral("1") : QStringLiteral("0");
    o.templates = true;
    appfolder::Build(folder, o);
    // A template the program folder lacks is passed over.
    QVERIFY(QFile::remove(folder.file(QStringLiteral("\\book\\4\\48.knt"))));
    // Everything below is checked under this one path: the existing folder as it is spelled on
    // disk, or "Li" when the sign-in has to create it.
    const QString base = QStringLiteral("\\user\\") + (folderName.isEmpty() ? QStringLiteral("Li") : folderName)
                         + QLatin1Char('\\');
    // The learner's own files, kept as exact bytes. Each differs from its template, and they mix
    // plain and rich-text storage, so an overwrite or a conversion would show in the comparison
    // further down.
    QMap<QString, QByteArray> own;
    if (!folderName.isEmpty()) {
        own[QStringLiteral("book\\2\\15.knt")] = platform::Encode936(QStringLiteral("*my notes#笔记*"));
        own[QStringLiteral("book\\1\\143.knt")] = platform::PlainTextToRtf(QStringLiteral("*saved#已保存*"));
        own[QStringLiteral("set.ini")] =
            platform::Encode936(appfolder::TemplateSetIni() + QStringLiteral("\r\n; mine\r\n"));
        own[QStringLiteral("review.sim")] = platform::PlainTextToRtf(QStringLiteral("^第2册 Tea# 1 2 3 4 5 6 ^"));
        for (auto it = own.cbegin(); it != own.cend(); ++it) QVERIFY(folder.writeBytes(base + it.key(), it.value()));
    }
    Session session;
    // The automatic row must not click: its sign-in happens when the next line loads the window.
    if (!automatic) signIn(QStringLiteral("Li"), QString());

    QVERIFY(Forms::get<SignInWindow>()->signedIn());
    QVERIFY(DialogScript::messages().isEmpty());
    // The whole list of user folders is compared so that a second folder "Li" beside an existing
    // "li" fails the test. Copying into one and working in the other would hide the learner's
    // notes.
    QCOMPARE(QDir(folder.file(QStringLiteral("\\user"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{folderName.isEmpty() ? QStringLiteral("Li") : folderName, QStringLiteral("默认用户")}));
    const QString home = folder.file(base);
    QCOMPARE(countFiles(home + QStringLiteral("/book/1"), QStringLiteral("*.knt")), 72);
    QCOMPARE(countFiles(home + QStringLiteral("/book/2"), QStringLiteral("*.knt")), 96);
    QCOMPARE(countFiles(home + QStringLiteral("/book/3"), QStringLiteral("*.knt")), 60);
    // One less than the 48 of a full book 4, because lesson 48 was removed from the program
    // folder. The missing template neither stops the sign-in nor causes a message.
    QCOMPARE(countFiles(home + QStringLiteral("/book/4"), QStringLiteral("*.knt")), 47);
    for (auto it = own.cbegin(); it != own.cend(); ++it) QCOMPARE(folder.readBytes(base + it.key()), it.value());
    // What came in is the template, whole.
    for (const QString &copy : {QStringLiteral("book\\1\\141.knt"), QStringLiteral("book\\3\\60.knt"),
                                QStringLiteral("book\\4\\47.knt"), QStringLiteral("set.ini"), QStringLiteral("review.sim")}) {
        // Files the learner had are left out here, since they were compared with their own bytes
        // above. For the rest, equal bytes show that the copy is not cut short.
        if (!own.contains(copy)) QCOMPARE(folder.readBytes(base + copy), folder.readBytes(QLatin1Char('\\') + copy));
    }
    QCOMPARE(Forms::find<MainWindow>()->lessonText,
             folderName.isEmpty() ? appfolder::LessonText(2, 15) : QStringLiteral("*my notes#笔记*"));
}

// The rows differ in how many lessons are missing, while the limits on folder listings stay the
// same for all. Each list is in sorted order because it is compared directly with the sorted list
// of opened files.
void TstSignIn::completionListsEachFolderOnce_data()
{
    QTest::addColumn<QStringList>("lacking"); // lessons the user's folder lacks
    QTest::newRow("folder complete") << QStringList{};
    QTest::newRow("two lessons lacking") << QStringList{"book/1/3.knt", "book/2/4.knt"};
    QTest::newRow("everything lacking")
        << QStringList{"book/1/1.knt", "book/1/3.knt", "book/2/1.knt", "book/2/4.knt", "book/4/48.knt"};
}

void TstSignIn::completionListsEachFolderOnce()
{
    // The program folder holds a few of the lessons a course may have, as
    // the demo does: completing the user's folder at the sign-in lists each
    // folder once and opens only the templates the user's folder lacks,
    // whatever lesson numbers the books may have.
    QFETCH(QStringList, lacking);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    appfolder::Build(folder, o);
    // Lesson numbers with gaps, and no lesson in book 3. Probing every possible number would try
    // names that are not here; listing a folder finds just these.
    const QStringList lessons = {"book/1/1.knt", "book/1/3.knt", "book/2/1.knt", "book/2/4.knt", "book/4/48.knt"};
    const QString home = folder.path() + QStringLiteral("/user/Li");
    for (const QString &lesson : lessons) {
        // The middle part of the path is the book: "book/2/4.knt" gives 2. Further down, mid(5)
        // cuts off "book/" and leaves "2/4.knt" to be joined to the user's book folder.
        const QString text = appfolder::LessonText(lesson.section('/', 1, 1).toInt(), 1);
        QVERIFY(folder.writeText936(QLatin1Char('\\') + lesson, text));
        if (!lacking.contains(lesson))
            QVERIFY(folder.writeText936(QStringLiteral("\\user\\Li\\book\\") + lesson.mid(5), text));
    }
    // The folder has to exist before the two files are copied in, because in the row where
    // everything is lacking no lesson has created it.
    QVERIFY(QDir().mkpath(home));
    for (const QString &file : {QStringLiteral("set.ini"), QStringLiteral("review.sim")})
        QVERIFY(QFile::copy(folder.file(QLatin1Char('\\') + file), home + QLatin1Char('/') + file));
    // Li's settings name a lesson every row has.
    appfolder::SetKey(folder, QStringLiteral("Li"), QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    appfolder::SetKey(folder, QStringLiteral("Li"), QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));

    // The two groups have different limits, so they are kept apart: the program's book folders may
    // be listed once, the user's folders twice.
    QStringList program = {folder.path() + QStringLiteral("/book")};
    QStringList user = {home, home + QStringLiteral("/book")};
    for (int book = 1; book <= 4; ++book) {
        if (QFileInfo::exists(folder.path() + QStringLiteral("/book/%1").arg(book)))
            program << folder.path() + QStringLiteral("/book/%1").arg(book);
        // Made in advance, so that all the user's book folders exist when the watch is set on
        // them. A program book folder is watched only if it is there.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/book/%1").arg(book)));
        user << home + QStringLiteral("/book/%1").arg(book);
    }
    Session session;
    // The watch starts after all the setup and before the window is loaded, so the setup's own
    // file access is not counted but the whole sign-in is.
    testsupport::OpenWatch watch(program + user);
    if (!watch.ok()) QSKIP("no inotify here");
    signIn(QStringLiteral("Li"), QString());
    // Gathers the events before the checks at the end read the same lesson files themselves.
    watch.collect();
    QVERIFY(Forms::find<SignInWindow>()->signedIn());

    // (The clean-up of what interrupted saves left lists the user's
    // folders as well.)
    for (const QString &path : program) QVERIFY2(watch.opens(path) <= 1, qPrintable(path));
    for (const QString &path : user) QVERIFY2(watch.opens(path) <= 2, qPrintable(path));
    // Turns the opened files back into paths such as "book/1/3.knt" so that they can be compared
    // with the row. An extra entry means that a template was read although the user already had
    // the lesson.
    QStringList opened;
    for (const QString &path : program) {
        for (const QString &name : watch.filesOpened(path))
            opened << QDir(folder.path()).relativeFilePath(path + QLatin1Char('/') + name);
    }
    opened.sort();
    QCOMPARE(opened, lacking);
    for (const QString &lesson : lessons)
        QCOMPARE(readFileBytes(home + QStringLiteral("/book/") + lesson.mid(5)), folder.readBytes(QLatin1Char('\\') + lesson));
    QVERIFY(DialogScript::messages().isEmpty());
}

// Each row blocks the folder in another way, and the second column is the part of the message that
// must tell the learner which way it was.
void TstSignIn::newUserWhoseFolderCannotBeFilled_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("why"); // said in the message
    QTest::newRow("name taken by a file") << "file" << "同名的文件";
    QTest::newRow("name taken by a link that leads nowhere") << "link" << "失效的链接";
    QTest::newRow("read-only folder left over") << "read-only" << "只读";
    QTest::newRow("disk full during the copies") << "full" << "磁盘已满";
}

void TstSignIn::newUserWhoseFolderCannotBeFilled()
{
    // A new user is listed only with every template the program folder
    // has: otherwise the learner is told why, naming the folder, and nothing
    // is listed. Once the cause is gone, "登录" again makes the user.
    QFETCH(QString, cause);
    QFETCH(QString, why);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$");
    o.templates = true;
    appfolder::Build(folder, o);
    // The lessons of book 4 come last, and are larger than the room left.
    for (int n : users::TemplateLessons(4))
        QVERIFY(folder.writeText936(QStringLiteral("\\book\\4\\%1.knt").arg(n),
                                    appfolder::LessonText(4, n) + QString(4000, QLatin1Char(' '))));
    const QString home = folder.path() + QStringLiteral("/user/王芳");
    // Full owner rights, used to undo the read-only row. The guard below is declared after the
    // temporary folder and so runs before that folder is destroyed, also when a failed check
    // leaves the test early. It refers to this value and to the path, so both must stay declared
    // above it.
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // However the test ends, its folder can be removed.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(home, writable); });
    if (cause == QLatin1String("file")) {
        QVERIFY(writeFileBytes(home, "not a folder"));
    } else if (cause == QLatin1String("link")) {
        QVERIFY(QFile::link(folder.path() + QStringLiteral("/gone"), home));
    } else if (cause == QLatin1String("read-only")) {
        // The file goes in before the write permission is taken away. Reading and entering stay
        // allowed, so the folder can be listed and only the creation of new files fails.
        QVERIFY(QDir().mkpath(home));
        QVERIFY(writeFileBytes(home + QStringLiteral("/set.ini"), folder.readBytes(QStringLiteral("\\set.ini"))));
        QVERIFY(QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Kept as raw bytes, since a rewrite with the same readable text would also be a change after
    // a failed sign-in.
    const QByteArray table = folder.readBytes(QStringLiteral("\\user\\UserInfo.sim"));
    const QByteArray index = folder.readBytes(QStringLiteral("\\user\\UserIndex.sim"));
    Session session;
    SignInWindow *f = Forms::get<SignInWindow>();
    {
        // The block limits how long the conditions last. Both helpers must live through the click,
        // and both must be gone before the second attempt, which has to succeed.
        testsupport::PermissionsHeld held;
        if (cause == QLatin1String("read-only") && !held.ok() && ::geteuid() == 0)
            QSKIP("root here cannot be held to a folder's permissions");
        // Optional, so that the limit is set up in one row only and still lasts to the end of the
        // block. Each lesson of book 4 has more than 4000 characters, which does not fit in 2048.
        std::optional<testsupport::FullDisk> full;
        if (cause == QLatin1String("full")) {
            full.emplace(2048);
            QVERIFY(full->ok());
        }
        signIn(QStringLiteral("王芳"), QString());
    }
    QVERIFY(!f->signedIn());
    QVERIFY(!Forms::isLoaded<MainWindow>());
    // Exactly one message, although many templates could not be copied: the sign-in gives one
    // report for the folder and not one per file.
    QCOMPARE(DialogScript::messages().size(), 1);
    const QString message = DialogScript::messages().first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(home)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("王芳")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    QCOMPARE(DialogScript::last().title, QStringLiteral("提示"));
    // The record and the index are written only once the folder is filled. If they came first, a
    // failed attempt would leave a listed user without lessons.
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\UserInfo.sim")), table);
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")), index);

    // The learner clears the way and presses "登录" again.
    if (cause == QLatin1String("file") || cause == QLatin1String("link")) QVERIFY(QFile::remove(home));
    if (cause == QLatin1String("read-only")) QVERIFY(QFile::setPermissions(home, writable));
    // Nothing is typed again: the name is still in the box, so the learner can simply retry.
    QTest::mouseClick(f->signInButton, Qt::LeftButton);
    QVERIFY(f->signedIn());
    // Still the one message from the first attempt, as the record of dialogs is not cleared in
    // between.
    QCOMPARE(DialogScript::messages().size(), 1);
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")), QStringLiteral("$默认用户@$王芳@$"));
    QCOMPARE(countFiles(home + QStringLiteral("/book"), QStringLiteral("*.knt")), 276);
    // An existing file is never replaced when a folder is completed, so a lesson cut short by the
    // full disk would survive the retry. Equal bytes show that none was left behind.
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\王芳\\book\\4\\48.knt")),
             folder.readBytes(QStringLiteral("\\book\\4\\48.knt")));
    QVERIFY(QFileInfo(home + QStringLiteral("/review.sim")).isFile());
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\王芳\\set.ini")), folder.readBytes(QStringLiteral("\\set.ini")));
    QVERIFY(Forms::find<MainWindow>()->isVisible());
}

void TstSignIn::newUserOnEmptyOrDamagedTable()
{
    {
        // No table at all: the new table starts with its "$".
        TempProgramFolder folder;
        Options o;
        appfolder::Build(folder, o);
        QFile::remove(folder.file(QStringLiteral("\\user\\UserInfo.sim")));
        Session session;
        SignInWindow *f = Forms::get<SignInWindow>();
        QCOMPARE(f->userNameBox->count(), 0);
        signIn(QStringLiteral("Li"), QString());
        QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")), QStringLiteral("$Li@$"));
        QCOMPARE(text(folder, QStringLiteral("\\user\\UserIndex.sim")), QStringLiteral("0"));
        QCOMPARE(users::UserNames(text(folder, QStringLiteral("\\user\\UserInfo.sim"))), QStringList{"Li"});
    }
    {
        // A table without the default user creates it like any new name,
        // with the password typed.
        TempProgramFolder folder;
        // In contrast to a default user who is listed, this one is being created, so the typed
        // "pw" is stored and not discarded.
        Options o;
        o.table = QStringLiteral("$Li@$");
        o.defaultUser = false;
        appfolder::Build(folder, o);
        Session session;
        signIn(QStringLiteral("默认用户"), QStringLiteral("pw"));
        QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")), QStringLiteral("$Li@$默认用户@pw$"));
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("\\user\\默认用户\\set.ini"))));
    }
    {
        // Text after the last record does not swallow the new one.
        TempProgramFolder folder;
        Options o;
        // Adding "Li@$" straight behind this text would give the record "junkLi@" and so a user
        // called junkLi.
        o.table = QStringLiteral("$默认用户@$junk");
        appfolder::Build(folder, o);
        Session session;
        signIn(QStringLiteral("Li"), QString());
        const QString table = text(folder, QStringLiteral("\\user\\UserInfo.sim"));
        QCOMPARE(users::UserNames(table), (QStringList{"默认用户", "Li"}));
        // Positions count records without "@" as well, so the value 1 shows that no record made of
        // the junk stands before Li.
        QCOMPARE(text(folder, QStringLiteral("\\user\\UserIndex.sim")), QStringLiteral("1"));
    }
}

void TstSignIn::typedNameIsTakenAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("beginning of a known name") << "L";
    QTest::newRow("known name in other letter case") << "li";
}

// An editable QComboBox completes typed text from its list by default, ignoring letter case. Here
// that would turn "L" or "li" into "Li" and sign in as somebody else, so the test sends real keys
// instead of setting the text.
void TstSignIn::typedNameIsTakenAsTyped()
{
    // Names are matched exactly: what the learner types is never completed
    // to a listed name, so it becomes a new user.
    QFETCH(QString, typed);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@pw$");
    appfolder::Build(folder, o);
    appfolder::AddUser(folder, QStringLiteral("Li"));
    Session session;

    SignInWindow *f = Forms::get<SignInWindow>();
    // The window is shown and made active so that the name box can hold the keyboard focus while
    // the keys arrive, as it does for a learner.
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->userNameBox->setFocus();
    // Empties the box of the name selected at loading, so that its final text comes from the keys
    // alone.
    f->userNameBox->setEditText(QString());
    QTest::keyClicks(f->userNameBox, typed);
    QCOMPARE(f->userNameBox->currentText(), typed);
    QTest::mouseClick(f->signInButton, Qt::LeftButton);
    // Li has a password and none was entered, so taking the name for Li would have raised the
    // wrong-password message. Silence is part of the proof that a new user was made.
    QVERIFY(DialogScript::messages().isEmpty());
    QVERIFY(f->signedIn());
    QCOMPARE(f->userName(), typed);
    QCOMPARE(text(folder, QStringLiteral("\\user\\UserInfo.sim")),
             QStringLiteral("$默认用户@$Li@pw$") + typed + QStringLiteral("@$"));
    // The new user has a folder of its own, under exactly the typed name,
    // and works in it; Li's files are not the new user's.
    const QString own = folder.path() + QStringLiteral("/user/") + typed;
    QVERIFY(QFileInfo(own + QStringLiteral("/set.ini")).isFile());
    QCOMPARE(Forms::find<MainWindow>()->iniPath(), own + QStringLiteral("/set.ini"));
    QCOMPARE(Forms::find<MainWindow>()->LessonFile(), own + QStringLiteral("/book/2/15.knt"));
}

// The characters of the table format would break its records, and the path characters and dot
// names would lead out of the user's own folder. The expected texts come from the same check
// functions the tests link against, so a change of wording needs no change here.
void TstSignIn::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString nameMessage = users::NameProblem(QString());
    const QString passwordMessage = users::PasswordProblem(QStringLiteral("$"));
    QTest::newRow("empty") << "" << "" << nameMessage;
    QTest::newRow("at sign") << "a@b" << "" << nameMessage;
    QTest::newRow("dollar") << "a$b" << "" << nameMessage;
    QTest::newRow("slash") << "a/b" << "" << nameMessage;
    QTest::newRow("backslash") << "a\\b" << "" << nameMessage;
    QTest::newRow("parent folder") << ".." << "" << nameMessage;
    QTest::newRow("this folder") << "." << "" << nameMessage;
    QTest::newRow("hidden") << ".li" << "" << nameMessage;
    QTest::newRow("only blanks") << "   " << "" << nameMessage;
    QTest::newRow("tab and full-width blank") << "\t\u3000" << "" << nameMessage;
    QTest::newRow("password with dollar") << "Li" << "a$b" << passwordMessage;
    // The character takes three bytes in UTF-8, and common file systems allow 255 bytes for a
    // name: 85 of them make 255 and fit, 86 do not.
    const QString longName(86, QChar(0x674E)); // 258 bytes as a file name
    QTest::newRow("too long for a folder name") << longName << "" << users::NameProblem(longName);
    QTest::newRow("a store file's name") << "UserAuto.sim" << "" << users::NameProblem("UserAuto.sim");
}

void TstSignIn::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // An expected message that is empty would mean the check function accepts the name, and the
    // row would then prove nothing.
    QVERIFY(!message.isEmpty());
    TempProgramFolder folder;
    appfolder::Build(folder);
    const QByteArray table = folder.readBytes(QStringLiteral("\\user\\UserInfo.sim"));
    const QByteArray index = folder.readBytes(QStringLiteral("\\user\\UserIndex.sim"));
    Session session;

    SignInWindow *f = Forms::get<SignInWindow>();
    signIn(name, password);
    QVERIFY(!f->signedIn());
    QVERIFY(!Forms::isLoaded<MainWindow>());
    QCOMPARE(DialogScript::messages(), QStringList{message});
    QCOMPARE(DialogScript::last().title, QStringLiteral("提示"));
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\UserInfo.sim")), table);
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")), index);
    // The default user's folder is still the only one, so the name was refused before any folder
    // was created for it.
    QCOMPARE(QDir(folder.file(QStringLiteral("\\user"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("默认用户")});
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("\\user\\set.ini"))));
}

// A password belongs to the name it was typed for, so any change of the name must drop it. The box
// is filled again before each of the three ways to change the name, since the one before has
// emptied it.
void TstSignIn::typingOrChoosingEmptiesPassword()
{
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    appfolder::Build(folder, o);
    Session session;
    SignInWindow *f = Forms::get<SignInWindow>();

    f->passwordBox->setText(QStringLiteral("secret"));
    QTest::keyClick(f->userNameBox->lineEdit(), Qt::Key_A);
    QVERIFY(f->passwordBox->text().isEmpty());

    f->passwordBox->setText(QStringLiteral("secret"));
    QTest::keyClick(f->userNameBox, Qt::Key_Down);
    QVERIFY(f->passwordBox->text().isEmpty());

    f->passwordBox->setText(QStringLiteral("secret"));
    // Emitting the signal stands for a click on a row of the opened list, without having to open
    // the list in the test.
    emit f->userNameBox->activated(1);
    QVERIFY(f->passwordBox->text().isEmpty());
    QCOMPARE(f->passwordBox->echoMode(), QLineEdit::Password);
}

// A name is typed but not used, so a quit that stored the current selection or made a folder for
// the name would be noticed.
void TstSignIn::quitWritesNothing()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    const QByteArray index = folder.readBytes(QStringLiteral("\\user\\UserIndex.sim"));
    Session session;
    SignInWindow *f = Forms::get<SignInWindow>();
    f->userNameBox->setEditText(QStringLiteral("Someone"));
    QTest::mouseClick(f->quitButton, Qt::LeftButton);
    // The session counts requests to end the program, and the test goes on after them. That is why
    // the window can still be closed below and the count then reaches 2.
    QCOMPARE(session.ended(), 1);
    QCOMPARE(folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")), index);
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("\\user\\Someone"))));

    // Closing the window before signing in ends the program as well.
    f->close();
    QCOMPARE(session.ended(), 2);
}

void TstSignIn::helpPanel()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    SignInWindow *f = Forms::get<SignInWindow>();
    // isVisible is true only when the parents are shown too, so the window has to be on screen
    // before the panel can be tested for it.
    f->show();
    QVERIFY(f->helpPanel->isHidden());
    QTest::mouseClick(f->helpButton, Qt::LeftButton);
    QVERIFY(f->helpPanel->isVisible());
    // A press without a release is enough: the icon closes the panel as soon as the button goes
    // down.
    QTest::mousePress(f->helpCloseIcon, Qt::LeftButton);
    QVERIFY(f->helpPanel->isHidden());
}

void TstSignIn::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("index, new user") << "UserIndex.sim" << "Li";
    QTest::newRow("index, known user") << "UserIndex.sim" << "默认用户";
}

// A failed index file is treated more mildly than a folder that cannot be filled: the user is
// signed in all the same, because only the selection at the next start is lost.
void TstSignIn::unwritableFileIsReported()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    TempProgramFolder folder;
    Options o;
    o.templates = false;
    appfolder::Build(folder, o);
    // A folder where the file should go: it cannot be replaced.
    const QString stored = QStringLiteral("\\user\\") + file;
    QFile::remove(folder.file(stored));
    // The real path now belongs to a folder, so writing the file fails for every account,
    // including one that is not held to file permissions.
    QDir().mkpath(folder.file(stored));
    Session session;
    signIn(name, QString());
    // The sign-in stands and the user works in this run; the learner is told
    // which file failed.
    QVERIFY(Forms::find<SignInWindow>()->signedIn());
    QVERIFY(Forms::isLoaded<MainWindow>());
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(file));
    QCOMPARE(DialogScript::last().title, QStringLiteral("提示"));
}

namespace {

// Every entry below `dir` with its kind and, for a small regular file, its
// bytes: equal before and after when nothing was written there.
QStringList snapshot(const QString &dir)
{
    QStringList entries;
    // The System filter makes the iterator return pipes as well, which it would otherwise leave
    // out, and Hidden brings in names with a leading dot. Without them, a leftover temporary file
    // or a replaced pipe could go unnoticed.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        QString entry = fi.filePath() + (fi.isDir() ? QStringLiteral(" dir") : QStringLiteral(" ")
                                         + QString::number(fi.size()));
        // Only regular files below 1 MiB are read. Opening a pipe with no writer would block the
        // test, and the 300 MiB file is told apart well enough by its size.
        if (fi.isFile() && fi.size() < (1 << 20))
            entry += QLatin1Char(' ') + QString::fromLatin1(readFileBytes(fi.filePath()).toHex());
        entries << entry;
    }
    // The iterator gives no fixed order, so two lists of the same folder are comparable only after
    // sorting.
    entries.sort();
    return entries;
}

} // namespace

void TstSignIn::unreadableTableWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("flag");
    QTest::newRow("folder") << "folder" << "0";
    // Reading a pipe that nobody writes to would wait for ever, so this row also shows that the
    // table is not simply opened and read.
    QTest::newRow("pipe") << "pipe" << "0";
    QTest::newRow("larger than any table") << "huge" << "0";
    QTest::newRow("folder, automatic sign-in") << "folder" << "1";
}

void TstSignIn::unreadableTableWritesNothing()
{
    // A user table that is there but can't be read is never replaced by a
    // table of one user: the learner is told which file it is, nobody signs
    // in, and nothing below "\user\" changes.
    QFETCH(QString, kind);
    QFETCH(QString, flag);
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    o.flag = flag;
    appfolder::Build(folder, o);
    appfolder::AddUser(folder, QStringLiteral("Li"));
    const QString table = folder.file(QStringLiteral("\\user\\UserInfo.sim"));
    QVERIFY(QFile::remove(table));
    // Each kind stands at the table's own path, so the file exists in some form. A table that is
    // missing altogether is a different case, in which a new one is started.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(table));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(table).constData(), 0600), 0);
    } else {
        QFile huge(table);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(300) * 1024 * 1024)); // sparse: takes no room
    }
    // Taken after the table has been swapped and before the window is loaded, so that it covers
    // the automatic attempt as well as the two clicks.
    const QStringList before = snapshot(folder.file(QStringLiteral("\\user")));
    Session session;

    SignInWindow *f = Forms::get<SignInWindow>();
    // One name that would be new and one that the table listed before it was swapped: neither
    // creating a user nor checking a known one may go on without the table.
    signIn(QStringLiteral("Wang"), QString());
    signIn(QStringLiteral("默认用户"), QString());
    QVERIFY(!f->signedIn());
    QVERIFY(!Forms::isLoaded<MainWindow>());
    // Each click gives one message. With the flag at "1" the automatic attempt during loading
    // gives one more before them, hence 3.
    QCOMPARE(DialogScript::messages().size(), flag == QLatin1String("1") ? 3 : 2);
    for (const QString &message : DialogScript::messages())
        QVERIFY2(message.contains(QDir::toNativeSeparators(table)), qPrintable(message));
    QCOMPARE(snapshot(folder.file(QStringLiteral("\\user"))), before);
}

void TstSignIn::saveLeftoversRemovedAtSignIn()
{
    // What saves cut short in an earlier run left beside the files goes at
    // the sign-in: in the program folder, "\user\", the user's folder and
    // its book folders. Other users' folders and files not of ours stay.
    TempProgramFolder folder;
    Options o;
    o.table = QStringLiteral("$默认用户@$Li@$");
    appfolder::Build(folder, o);
    appfolder::AddUser(folder, QStringLiteral("Li"));
    const QString ended = QStringLiteral(".judou-save.2147483647.aB3xYz"); // no process has this id
    // One leftover for each place that is cleaned. The pattern is a dot, the name of the file
    // being saved, and the ending with a process id, so "set.ini" gives
    // ".set.ini.judou-save.2147483647.aB3xYz".
    const QStringList ours = {
        QStringLiteral("\\.dkl.ocb") + ended,
        QStringLiteral("\\user\\.UserInfo.sim") + ended,
        QStringLiteral("\\user\\默认用户\\.set.ini") + ended,
        QStringLiteral("\\user\\默认用户\\book\\2\\.15.knt") + ended,
    };
    // Near misses that must survive: the full pattern but in the folder of a user who is not
    // signing in, a name that ends in the same letters but lacks the dot and the marker, and an
    // ordinary backup copy.
    const QStringList kept = {
        QStringLiteral("\\user\\Li\\.set.ini") + ended,
        QStringLiteral("\\user\\默认用户\\set.ini.aB3xYz"),
        QStringLiteral("\\user\\默认用户\\book\\2\\15.knt.bak"),
    };
    for (const QString &stored : ours + kept)
        QVERIFY(folder.writeBytes(stored, "partial"));
    Session session;
    // Signs in as the default user, which makes Li the other user whose folder is left alone.
    signIn(QStringLiteral("默认用户"), QString());
    QVERIFY(Forms::find<SignInWindow>()->signedIn());
    for (const QString &stored : ours)
        QVERIFY2(!QFileInfo::exists(folder.file(stored)), qPrintable(stored));
    for (const QString &stored : kept)
        QVERIFY2(QFileInfo::exists(folder.file(stored)), qPrintable(stored));
}

// Creates the application object that the widgets need and runs the slots. The class is defined in
// this source file, so its generated moc code has to be included here, after the class, for
// Q_OBJECT to link.
QTEST_MAIN(TstSignIn)
#include "tst_signin.moc"
