/*
 * Starts the main window on prepared program folders and checks what it shows, stores and does
 * with keys and clicks. A test builds its folder, changes keys or removes files, opens a Session,
 * and then signs in through StartMain; the order matters because the start reads those files.
 * Signals sent during the start are caught by connecting to the Hub beforehand. Requests to open a
 * folder or page, and messages to the learner, are read back from DialogScript.
 */
#include "AppFolder.h"
#include "TestSupport.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "app/Hub.h"
#include "lessons/Courses.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "app/OptionsPanel.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using appfolder::Options;
using appfolder::Session;
using platform::DialogScript;

namespace {
// The same user that Build creates and StartMain signs in by default, so SetKey changes the
// settings that the start will read.
const QString kUser = QStringLiteral("默认用户");
}

// Qt Test runs the private slots as tests; one ending in _data supplies the rows for the slot of
// the same name, which then runs once for each row with a new folder and session.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheStoredLesson();
    void courseTitle_data();
    void courseTitle();
    void autoSignInBox_data();
    void autoSignInBox();
    void maximiseTicks_data();
    void maximiseTicks();
    void miniWindowFonts_data();
    void miniWindowFonts();
    void missingFilesLeaveEmptyTexts();
    void emptyOrOddNumbers_data();
    void emptyOrOddNumbers();
    void engineStartRunsLast();
    void maintenanceKeys();
    void keysReachTheFocusedControl_data();
    void keysReachTheFocusedControl();
    void layout();
};

void TstMainWindow::startsOnTheStoredLesson()
{
    // Locals go in reverse order, so the session unloads its windows while the temporary folder
    // still exists.
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    // The sign-in window is hidden but stays loaded, which is why it can still be found here.
    QVERIFY(!Forms::find<SignInWindow>()->isVisible());
    QCOMPARE(main->CurrentBook, 2);
    QCOMPARE(main->CurrentLesson, 15);
    QCOMPARE(main->lessonText, appfolder::LessonText(2, 15));
    QCOMPARE(main->bookNumberLabel->text(), QStringLiteral("2"));
    QCOMPARE(main->courseTitleLabel->text(), QStringLiteral("其他"));
    // This title isn't in the lesson text, which reads "Lesson 15 of book 2."; it has a source of
    // its own and stays even when the lesson file is missing.
    QCOMPARE(main->lessonTitleLabel->text(), QStringLiteral("Lesson 15 A day at the market"));
    QCOMPARE(main->translationDisplayMode, 2);
    QCOMPARE(main->phraseList, QStringLiteral("$good morning$thank you$"));
    // A result above 0 means the entry was found, here in the two-word dictionary that Build
    // writes.
    QVERIFY(main->dictionary.FindEntry(QStringLiteral("morning"), dictionary::MatchMode::Exact) > 0);
    QCOMPARE(main->settings.value(Setting::SentenceChineseFontName), QStringLiteral("新宋体"));
    QCOMPARE(main->iniPath(), folder.file(QStringLiteral("\\user\\默认用户\\set.ini")));
    QVERIFY(DialogScript::messages().isEmpty());
}

// Books 5, 7 and 12 have a course title of their own, while 1, 13 and an empty value fall back to
// "其他". The plain literals become QStrings as the row is filled.
void TstMainWindow::courseTitle_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("title");
    QTest::newRow("book 7: the third further course") << "7" << lessons::CourseTitle(7);
    QTest::newRow("book 5") << "5" << lessons::CourseTitle(5);
    QTest::newRow("book 12") << "12" << lessons::CourseTitle(12);
    QTest::newRow("book 13") << "13" << "其他";
    QTest::newRow("book 1") << "1" << "其他";
    QTest::newRow("no book") << "" << "其他";
}

void TstMainWindow::courseTitle()
{
    QFETCH(QString, book);
    QFETCH(QString, title);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, kUser, QStringLiteral("课程"), QStringLiteral("书本"), book);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QCOMPARE(main->courseTitleLabel->text(), title);
    // The expected title comes from the same lookup the program may use, so the comparison alone
    // would pass if that lookup gave the fallback or nothing. One row is therefore checked for a
    // real title.
    if (book == QLatin1String("7")) QVERIFY(title != QStringLiteral("其他") && !title.isEmpty());
}

// Of these values "0" alone leaves the box unticked. An empty flag and "yes" tick it and are
// stored as "1" by the end of the start.
void TstMainWindow::autoSignInBox_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("flagAfter");
    QTest::newRow("0 leaves it unticked") << "0" << false << "0";
    QTest::newRow("empty ticks it") << "" << true << "1";
    QTest::newRow("other text ticks it") << "yes" << true << "1";
    QTest::newRow("1") << "1" << true << "1";
}

void TstMainWindow::autoSignInBox()
{
    QFETCH(QString, flag);
    QFETCH(bool, ticked);
    QFETCH(QString, flagAfter);
    TempProgramFolder folder;
    Options o;
    o.flag = flag;
    appfolder::Build(folder, o);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    QCOMPARE(main->optionsPanel->autoSignInBox->isChecked(), ticked);
    QCOMPARE(Forms::find<SignInWindow>()->autoSignInFlag, flagAfter);
    // The learner's change reaches the flag.
    main->optionsPanel->autoSignInBox->setChecked(!ticked);
    // The box was just set to the opposite of its starting state: a row that began ticked now
    // expects "0", one that began unticked expects "1".
    QCOMPARE(Forms::find<SignInWindow>()->autoSignInFlag, ticked ? QStringLiteral("0") : QStringLiteral("1"));
}

void TstMainWindow::maximiseTicks_data()
{
    QTest::addColumn<QString>("value");
    // The -1 rows expect no signal at all, which differs from a signal carrying false.
    QTest::addColumn<int>("ticks"); // -1 unchanged, 0 unticked, 1 ticked
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("true") << "true" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("number") << "1" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("other text") << "maybe" << -1;
}

void TstMainWindow::maximiseTicks()
{
    QFETCH(QString, value);
    QFETCH(int, ticks);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, kUser, QStringLiteral("全文模式"), QStringLiteral("窗口最大化"), value);
    Session session;
    QList<bool> seen;
    // Connected before StartMain because the value is announced during the start; a later
    // connection would miss it.
    QObject::connect(&app::Hub::instance(), &app::Hub::maximiseTicksRead, [&](bool on) { seen << on; });
    QVERIFY(appfolder::StartMain());
    if (ticks < 0) QVERIFY(seen.isEmpty());
    else QCOMPARE(seen, QList<bool>{ticks == 1});
}

// The size is taken from the number at the front of the text, so "14pt" gives 14. Text without
// one, empty or "big", gives 0 rather than an error.
void TstMainWindow::miniWindowFonts_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("preset");
    QTest::newRow("14") << "14" << 14.0;
    QTest::newRow("14 followed by letters") << "14pt" << 14.0;
    QTest::newRow("fraction") << "10.5" << 10.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "big" << 0.0;
}

void TstMainWindow::miniWindowFonts()
{
    QFETCH(QString, size);
    QFETCH(double, preset);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, kUser, QStringLiteral("小窗口"), QStringLiteral("英文字体"), size);
    Session session;
    QList<MainWindow::MiniFonts> seen;
    QObject::connect(&app::Hub::instance(), &app::Hub::miniFontsRead, [&](const MainWindow::MiniFonts &f) { seen << f; });
    QVERIFY(appfolder::StartMain());
    // Unlike the maximise setting, the fonts are announced even when the stored size is empty.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].fontSize, preset);
    // The test changes the English size alone, so the Chinese size and both font names must still
    // be those of the template settings.
    QCOMPARE(seen[0].chineseSize, 10.5);
    QCOMPARE(seen[0].fontName, QStringLiteral("Arial"));
    QCOMPARE(seen[0].chineseName, QStringLiteral("新宋体"));
}

void TstMainWindow::missingFilesLeaveEmptyTexts()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    // The files go after Build and before the sign-in, so the start meets a folder that lacks
    // them. Missing phrases, dictionary and lesson must leave empty texts, with the window still
    // opening and no message shown.
    QFile::remove(folder.file(QStringLiteral("\\ab.scc")));
    QFile::remove(folder.file(QStringLiteral("\\dkl.ocb")));
    QFile::remove(folder.file(QStringLiteral("\\user\\默认用户\\book\\2\\15.knt")));
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main && main->isVisible());
    QVERIFY(main->phraseList.isEmpty());
    QVERIFY(main->dictionary.text().isEmpty() || main->dictionary.indexedEntryCount() == 0);
    QVERIFY(main->lessonText.isEmpty());
    QCOMPARE(main->lessonTitleLabel->text(), QStringLiteral("Lesson 15 A day at the market"));
    QVERIFY(DialogScript::messages().isEmpty());
}

// Text that is no number counts as 0, blanks around a number are ignored, and a half goes to the
// even neighbour, so "2.5" is book 2 and not 3.
void TstMainWindow::emptyOrOddNumbers_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("currentBook");
    QTest::addColumn<int>("currentLesson");
    QTest::newRow("empty") << "" << "" << 0 << 0;
    QTest::newRow("not numbers") << "two" << "x" << 0 << 0;
    QTest::newRow("blanks around") << " 3 " << "7" << 3 << 7;
    QTest::newRow("fraction rounds half to even") << "2.5" << "15" << 2 << 15;
}

void TstMainWindow::emptyOrOddNumbers()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(int, currentBook);
    QFETCH(int, currentLesson);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, kUser, QStringLiteral("课程"), QStringLiteral("书本"), book);
    appfolder::SetKey(folder, kUser, QStringLiteral("课程"), QStringLiteral("课文"), lesson);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    QCOMPARE(main->CurrentBook, currentBook);
    QCOMPARE(main->CurrentLesson, currentLesson);
    QCOMPARE(main->bookNumberLabel->text(), QString::number(currentBook));
    // Build wrote one lesson file, book 2 lesson 15. The "2.5" row therefore still finds its text,
    // while book 3 lesson 7 and the zero rows end with none.
    QCOMPARE(main->lessonText.isEmpty(), !(currentBook == 2 && currentLesson == 15));
}

void TstMainWindow::engineStartRunsLast()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    int calls = 0;
    QString engineSeen, titleSeen;
    QObject::connect(&app::Hub::instance(), &app::Hub::engineStartDue, [&] {
        // The signal comes while StartMain is still running, so its return value isn't there yet
        // and the window is looked up instead.
        MainWindow &f = *Forms::find<MainWindow>();
        ++calls;
        // Copies are taken inside the handler to keep the state of that moment; read after the
        // start, the title would already be filled in.
        engineSeen = f.settings.value(Setting::SoundEngine);
        titleSeen = f.courseTitleLabel->text();
    });
    MainWindow *main = appfolder::StartMain();
    QCOMPARE(calls, 1);
    QCOMPARE(engineSeen, QStringLiteral("1"));    // the settings are in
    QVERIFY(titleSeen.isEmpty());                  // the course title comes after
    QCOMPARE(main->courseTitleLabel->text(), QStringLiteral("其他"));
}

void TstMainWindow::maintenanceKeys()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    // A book other than the template's 2 shows that the sound folder opened by Insert follows the
    // current book.
    appfolder::SetKey(folder, kUser, QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("3"));
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);

    QTest::keyClick(main, Qt::Key_Insert);
    QCOMPARE(DialogScript::last().kind, QStringLiteral("shell"));
    // Both sides are cleaned because the stored path and the opened one may differ in separators
    // or doubled slashes while naming the same folder.
    QCOMPARE(QDir::cleanPath(DialogScript::last().text), QDir::cleanPath(folder.file(QStringLiteral("\\sound\\3"))));

    // The window sees the key before the control that has the focus.
    QTest::keyClick(main->fullTextButton, Qt::Key_Home);
    QCOMPARE(DialogScript::last().kind, QStringLiteral("shell"));
    QCOMPARE(QDir::cleanPath(DialogScript::last().text), QDir::cleanPath(folder.path()));

    // The box with the program folder's path waits outside the window's area until Space brings it
    // in.
    const QRect outside = main->programFolderBox->geometry();
    QVERIFY(!main->rect().contains(outside.topLeft()));
    QTest::keyClick(main, Qt::Key_Space);
    // Left, top and width are fixed measures in twips; the height is taken from the box itself,
    // since the move must leave it unchanged.
    const QRect in(platform::Twips(2800), platform::Twips(7600), platform::Twips(8305), outside.height());
    QCOMPARE(main->programFolderBox->geometry(), in);
    QVERIFY(main->rect().contains(in));
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(main->programFolderBox->text())), QDir::cleanPath(folder.path()));
    QTest::keyClick(main, Qt::Key_Space);
    // A second Space leaves the box in place: the key shows it and doesn't toggle it.
    QCOMPARE(main->programFolderBox->geometry(), in);
    // The two calls are those of Insert and Home; neither press of Space opened anything.
    QCOMPARE(DialogScript::calls().size(), 2);

    // "更多" opens the home page that comes with the program.
    QTest::mouseClick(main->moreButton, Qt::LeftButton);
    QCOMPARE(DialogScript::last().kind, QStringLiteral("shell"));
    QCOMPARE(QDir::cleanPath(DialogScript::last().text), QDir::cleanPath(folder.file(QStringLiteral("\\home.htm"))));
    QVERIFY(DialogScript::messages().isEmpty());
    // A desktop that cannot open it: the learner is told which page.
    DialogScript::setShellOpenResult(false);
    QTest::mouseClick(main->moreButton, Qt::LeftButton);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::last().text.contains(QDir::toNativeSeparators(folder.file(QStringLiteral("\\home.htm")))));
}

// Command20 opens the options panel when pressed, so the panel's visibility shows whether the
// button acted. Insert and Home mean nothing to a check box or button, hence false in those rows.
void TstMainWindow::keysReachTheFocusedControl_data()
{
    QTest::addColumn<QString>("focus"); // "" the window itself
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("controlActs");
    QTest::newRow("Space, the window") << "" << int(Qt::Key_Space) << false;
    QTest::newRow("Space, a check box") << "Check1" << int(Qt::Key_Space) << true;
    QTest::newRow("Space, a button") << "Command20" << int(Qt::Key_Space) << true;
    QTest::newRow("Insert, a check box") << "Check1" << int(Qt::Key_Insert) << false;
    QTest::newRow("Home, a button") << "Command20" << int(Qt::Key_Home) << false;
}

void TstMainWindow::keysReachTheFocusedControl()
{
    // The window acts on its keys first, as always; a key the focused
    // control uses reaches it as well, and an unused one is not acted on
    // twice on its way up to the window.
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, controlActs);
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    main->show();
    main->activateWindow();
    // Focus is given only within an active window, so without this wait the focus check below
    // could fail.
    QVERIFY(QTest::qWaitForWindowActive(main));
    main->showOptionsPanel(); // the options panel, with its check boxes
    QVERIFY(main->optionsPanel->isVisible());
    // Hidden again so that a visible panel at the end can be put down to the button alone.
    main->optionsPanel->hide();
    QWidget *control = main;
    if (focus == QLatin1String("Check1")) {
        // A widget inside a hidden panel can't take the focus, so the check box rows need the
        // panel open.
        main->optionsPanel->show();
        control = main->optionsPanel->autoSignInBox;
    } else if (!focus.isEmpty()) {
        control = main->findChild<QWidget *>(focus);
    }
    QVERIFY(control);
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    // Taken before the key is sent, since the box's action is judged by a change and not by a
    // fixed state.
    const bool checked = main->optionsPanel->autoSignInBox->isChecked();

    QTest::keyClick(control, Qt::Key(key));
    // The window's own step.
    if (key == Qt::Key_Space) {
        // Space must bring the path box into view whichever control has the focus, and must open
        // nothing.
        QVERIFY(main->rect().contains(main->programFolderBox->geometry()));
        QVERIFY(DialogScript::calls().isEmpty());
    } else {
        QVERIFY(!main->rect().contains(main->programFolderBox->geometry()));
        // Exactly one call: a second would mean that the key, unused by the control, was handled
        // again on reaching the window.
        QCOMPARE(DialogScript::calls().size(), 1);
        QCOMPARE(DialogScript::last().kind, QStringLiteral("shell"));
    }
    // The control's own.
    const bool acted = focus == QLatin1String("Check1") ? main->optionsPanel->autoSignInBox->isChecked() != checked
                                                        : main->optionsPanel->isVisible();
    QCOMPARE(acted, controlActs);
}

void TstMainWindow::layout()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(main->size(), QSize(780, 555));
    // Tops are in twips and converted at the comparison; the left edge 17 and the size 91 by 29
    // are pixels shared by the whole column.
    struct Row { ImageButton *b; const char *caption; int top; };
    const Row rows[] = {{main->chooseLessonButton, "选课", 705},  {main->sentenceButton, "句子", 1353},
                        {main->newWordsButton, "生词", 2001}, {main->fullTextButton, "全文", 2649},
                        {main->translationButton, "互译", 3300}, {main->fillInButton, "填空", 4275},
                        {main->dictationButton, "听写", 4920}, {main->miniBarButton, "迷你", 5565},
                        {main->optionsButton, "选项", 6225}, {main->moreButton, "更多", 6870}};
    for (const Row &r : rows) {
        QCOMPARE(r.b->caption(), QString::fromUtf8(r.caption));
        QCOMPARE(r.b->geometry(), QRect(17, platform::Twips(r.top), 91, 29));
        // isVisible() is true only if the parents are shown too, so this also covers the window
        // itself.
        QVERIFY(r.b->isVisible());
    }
    // Title bar: close at the right end, minimise left of it.
    QVERIFY(main->titleButtons[0]->isVisible() && main->titleButtons[1]->isVisible());
    QVERIFY(main->titleButtons[0]->x() > main->titleButtons[1]->x());
    // QRect::right() is the last column inside the rectangle, so in a window 780 wide it may be
    // 779 at most.
    QVERIFY(main->titleButtons[0]->geometry().right() < 780);
    QVERIFY(main->optionsPanel->isHidden());
    QTest::mouseClick(main->optionsButton, Qt::LeftButton);
    QVERIFY(main->optionsPanel->isVisible());
}

// Supplies main() with the application object. The moc output is included below because a Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
