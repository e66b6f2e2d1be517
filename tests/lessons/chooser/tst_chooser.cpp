/*
 * Drives the lesson chooser through its widgets and checks what it leaves in the main window, the
 * settings, the playback and the files. Every test builds its own Folder, starts the program in
 * it, acts, and then reads the results; dialogs are not shown to anyone but collected by
 * DialogScript, whose messages are counted. The rule behind many checks is that choosing a course
 * changes CurrentBook at once, while the lesson and its text change only when a lesson is really
 * opened, so cancelling has to put the book back. Two guards near the end imitate a full disk and
 * capture standard error for the failure tests.
 */
#include "ChooserFolder.h"
#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "windows/chooser/LessonChooser.h"
#include "lessons/ReviewRecord.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "support/WatchedPipe.h"
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryFile>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace choosertest;
using platform::DialogScript;
using playback::Playback;

// Qt Test calls the private slots in this order; a slot with a partner ending in _data runs once
// for each row the partner adds.
class TstChooser : public QObject {
    Q_OBJECT
private slots:
    void loadSelectsCurrentLesson_data();
    void loadSelectsCurrentLesson();
    void loadRecordsReviewOnce();
    void selectOpensLesson();
    void courseThenCancelRestoresBook();
    void courseThenSelect();
    void courseWithoutTitles();
    void missingLessonFileKeepsOpenLesson();
    void missingRecordingIsReported_data();
    void missingRecordingIsReported();
    void doubleClickOpensInTimerTick();
    void allTwelveCoursesOnScreen();
    void courseEntryPressDoesNotDragWindow();
    void exitRecordsReview();
    void reviewRecordFailureIsReported_data();
    void reviewRecordFailureIsReported();
    void coursePictureOfAPipeIsRefused_data();
    void coursePictureOfAPipeIsRefused();
};

// Reads the rows from the list widget itself, so it checks what is shown; an empty list gives an
// empty result.
static QStringList Titles(LessonChooser *f)
{
    QStringList t;
    for (int i = 0; i < f->lessonList->count(); ++i) t << f->lessonList->item(i)->text();
    return t;
}

// Press and release go to the centre of the widget and are handled before this returns, so a
// caller can check the outcome on the next line.
static void Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void TstChooser::loadSelectsCurrentLesson_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("lesson");
    // The row expected to be selected, counted from 0, with -1 for none; `count` is the number of
    // titles listed.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // Book 1 lists lessons 1, 3 and 5, so lesson 3 is row 1 and lesson 5 is row 2. Book 2 lists 1,
    // 2, 3, which puts lesson 2 in row 1.
    QTest::newRow("book 1 lesson 3") << 1 << 3 << 1 << Title(1, 3) << 3;
    QTest::newRow("book 1 lesson 5") << 1 << 5 << 2 << Title(1, 5) << 3;
    QTest::newRow("book 2 lesson 2") << 2 << 2 << 1 << Title(2, 2) << 3;
    // A position the list can't take leaves the first title selected.
    QTest::newRow("book 2 lesson 9") << 2 << 9 << 0 << Title(2, 1) << 3;
    // A book without a title list: nothing selected, and the open lesson
    // keeps its stored title (it is written back to the settings at exit).
    QTest::newRow("book 7, no title list") << 7 << 2 << -1 << QString("Stored title") << 0;
}

void TstChooser::loadSelectsCurrentLesson()
{
    QFETCH(int, book);
    QFETCH(int, lesson);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(int, count);
    Folder folder;
    // Replaces the book 1, lesson 3 that the Folder constructor stored; it has to come before
    // OpenChooser, which signs in.
    folder.setKey("课程", "书本", QString::number(book));
    folder.setKey("课程", "课文", QString::number(lesson));
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    QCOMPARE(Titles(f).size(), count);
    QCOMPARE(f->ListIndex(), index);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->lessonTitleLabel->text(), title);
    // The chooser takes the main window's place on the screen: the one is hidden while the other
    // shows.
    QVERIFY(!main->isVisible());
    QVERIFY(f->isVisible());
}

void TstChooser::loadRecordsReviewOnce()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    // The file started as a lone "^", so after one opening it has to be exactly that mark and one
    // record.
    const QString review = platform::LoadTextFile(folder.userFile("review.sim"));
    // The lesson being left, under the title it had before the chooser.
    QCOMPARE(review, QStringLiteral("^") + lessons::MakeReviewRecord("1", "Stored title", QDate::currentDate()));
    // Cancelling and opening again leaves the same lesson a second time, but its label now holds
    // the list's title instead of "Stored title". That makes it a different record, and the count
    // goes from 1 to 2.
    f->Cancel();
    QVERIFY(OpenChooser());
    QCOMPARE(platform::LoadTextFile(folder.userFile("review.sim")).count(QStringLiteral("^第1册 ")), 2);
    // The second record is the title the list gave the open lesson.
    QVERIFY(platform::LoadTextFile(folder.userFile("review.sim")).contains("第1册 " + Title(1, 3) + "# "));
    // On the third opening neither title nor lesson has changed since the second record, so
    // nothing is added and the count stays 2.
    Forms::find<LessonChooser>()->Cancel();
    QVERIFY(OpenChooser());
    QCOMPARE(platform::LoadTextFile(folder.userFile("review.sim")).count(QStringLiteral("^第1册 ")), 2);
}

void TstChooser::selectOpensLesson()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    // Row 2 of book 1 is lesson 5, not lesson 3: the checks below would catch a row number used as
    // a lesson number.
    f->lessonList->setCurrentRow(2);
    Click(f->okButton);
    QVERIFY(!Forms::isLoaded<LessonChooser>());
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(main->CurrentLesson, 5);
    QCOMPARE(main->lessonTitleLabel->text(), Title(1, 5));
    QCOMPARE(main->bookNumberLabel->text(), QStringLiteral("1"));
    QCOMPARE(main->lessonText, Lesson(1, 5));
    QVERIFY(main->isVisible());
    // All five positions were stored as "7". A newly opened lesson starts from its first item, so
    // each has to be "1" now.
    for (const Setting position : {Setting::SentencePosition, Setting::DictationPosition, Setting::MiniBarPosition,
                                   Setting::TestPosition, Setting::NewWordPosition})
        QCOMPARE(main->settings.value(position), QStringLiteral("1"));
    Playback &pb = Playback::instance();
    // Voice "1" is stored, which reads from the folder named by the book number alone.
    QVERIFY(pb.LessonSoundFile().endsWith("/sound/1/5.mp3"));
    QVERIFY(pb.lessonSoundReady());
    QVERIFY(platform::DialogScript::messages().isEmpty());
}

void TstChooser::courseThenCancelRestoresBook()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString text = main->lessonText;
    // The entries count from 0, so [1] is book 2. The book changes with this click, before any
    // lesson is opened.
    Click(f->coursePictures[1]);
    QCOMPARE(main->CurrentBook, 2);
    QCOMPARE(Titles(f), (QStringList{Title(2, 1), Title(2, 2), Title(2, 3)}));
    QCOMPARE(f->ListIndex(), 0);
    Click(f->cancelButton);
    QVERIFY(!Forms::isLoaded<LessonChooser>());
    // Book, lesson and text have to agree again after the cancel; a book left at 2 would pair
    // lesson 3 of book 1 with the wrong course.
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->lessonText, text);
    // Still the stored "7": looking through another course must not reset the place reached in the
    // open lesson.
    QCOMPARE(main->settings.value(Setting::SentencePosition), QStringLiteral("7"));
    QVERIFY(main->isVisible());
}

void TstChooser::courseThenSelect()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    Click(f->courseCaptions[1]);   // the caption chooses the course as well
    // Row 1 of book 2 is lesson 2. SelectLesson is called directly here for its result, which is
    // true when the lesson was opened.
    f->setListIndex(1);
    QVERIFY(f->SelectLesson());
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentBook, 2);
    QCOMPARE(main->CurrentLesson, 2);
    QCOMPARE(main->bookNumberLabel->text(), QStringLiteral("2"));
    QCOMPARE(main->courseTitleLabel->text(), QStringLiteral("其他"));
    QCOMPARE(main->lessonText, Lesson(2, 2));
}

void TstChooser::courseWithoutTitles()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    // Entry 6 is book 7, for which the folder has no title list.
    Click(f->coursePictures[6]);
    QCOMPARE(Forms::find<MainWindow>()->CurrentBook, 7);
    QCOMPARE(f->ListCount(), 0);
    QCOMPARE(f->ListIndex(), -1);
    // With nothing selected, the OK button does nothing: the chooser stays, the lesson stays 3,
    // and no message appears.
    Click(f->okButton);
    QVERIFY(Forms::isLoaded<LessonChooser>());
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 3);
    QVERIFY(platform::DialogScript::messages().isEmpty());
    // Closing by the title bar button has to restore the book just as the cancel button does, from
    // 7 back to 1.
    Click(f->titleButtons[0]);
    QVERIFY(!Forms::isLoaded<LessonChooser>());
    QCOMPARE(Forms::find<MainWindow>()->CurrentBook, 1);
}

void TstChooser::missingLessonFileKeepsOpenLesson()
{
    Folder folder;
    // Only the lesson's text is removed. The title list still names lesson 5, so the learner can
    // select it and the failure comes on opening.
    QVERIFY(QFile::remove(folder.userFile("book/1/5.knt")));
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString text = main->lessonText;
    const QString title = main->lessonTitleLabel->text();
    f->setListIndex(2);
    Click(f->okButton);
    // One message naming the file, and then nothing may have moved: the program runs on, the
    // chooser stays open, and book, lesson, title, text and position are those read before the
    // attempt. A half-finished change would show in one of the checks below.
    QCOMPARE(platform::DialogScript::messages().size(), 1);
    QVERIFY(platform::DialogScript::last().text.contains("5.knt"));
    QCOMPARE(folder.ended, 0);
    QVERIFY(Forms::isLoaded<LessonChooser>());
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->lessonTitleLabel->text(), title);
    QCOMPARE(main->bookNumberLabel->text(), QStringLiteral("1"));
    QCOMPARE(main->lessonText, text);
    QCOMPARE(main->settings.value(Setting::SentencePosition), QStringLiteral("7"));
    // Another lesson can still be chosen.
    f->setListIndex(0);
    QVERIFY(f->SelectLesson());
    QCOMPARE(main->CurrentLesson, 1);
}

void TstChooser::missingRecordingIsReported_data()
{
    // The stored voice decides both folder and file name: "1" gives sound/2/2.mp3 and "2" gives
    // sound/第2册/II-02.mp3 for the same lesson. Row 2 is lesson 3, which has no recording in either
    // voice.
    QTest::addColumn<QString>("voice");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("message");
    QTest::newRow("British, recorded") << "1" << 1 << "/sound/2/2.mp3" << false;
    QTest::newRow("British, missing") << "1" << 2 << "/sound/2/3.mp3" << true;
    QTest::newRow("American, recorded") << "2" << 1 << "/sound/第2册/II-02.mp3" << false;
    QTest::newRow("American, missing") << "2" << 2 << "/sound/第2册/II-03.mp3" << true;
}

void TstChooser::missingRecordingIsReported()
{
    QFETCH(QString, voice);
    QFETCH(int, index);
    QFETCH(QString, sound);
    QFETCH(bool, message);
    Folder folder;
    folder.setKey("发音方式", "语音", voice);
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    f->ChooseCourse(1);
    f->setListIndex(index);
    // A missing recording does not stop the lesson from opening: the result is true in all four
    // rows, and only the number of messages differs.
    QVERIFY(f->SelectLesson());
    QCOMPARE(platform::DialogScript::messages().size(), message ? 1 : 0);
    if (message) QCOMPARE(platform::DialogScript::last().title, QStringLiteral("提示"));
    // The path is set even when no such file exists, so it is compared in the rows with a missing
    // recording too.
    QVERIFY2(Playback::instance().LessonSoundFile().endsWith(sound), qPrintable(Playback::instance().LessonSoundFile()));
    // Book 2 lists its lessons without gaps, so row 2 is lesson 3.
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, index + 1);
}

void TstChooser::doubleClickOpensInTimerTick()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    QListWidget *list = f->lessonList;
    // visualItemRect gives viewport coordinates, so the mouse events below go to the viewport and
    // not to the list.
    const QRect r = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // The double click only starts the timer. The chooser has to be loaded still at this point and
    // closes in the tick.
    QVERIFY(f->doubleClickTimer->enabled());
    QCOMPARE(f->doubleClickTimer->interval(), 100);
    QVERIFY(Forms::isLoaded<LessonChooser>());
    // Runs the tick by hand, so the test neither waits for the interval nor depends on the event
    // loop.
    QVERIFY(f->doubleClickTimer->tick());
    QVERIFY(!Forms::isLoaded<LessonChooser>());
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 1);
}

void TstChooser::allTwelveCoursesOnScreen()
{
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    const QRect window = f->rect();
    // Every entry lies in the window, beside the list and clear of the
    // other entries (a caption touches only its own picture).
    for (int i = 0; i < 12; ++i) {
        // Picture and caption together form one entry, and this is the rectangle around both.
        const QRect entry = f->coursePictures[i]->geometry() | f->courseCaptions[i]->geometry();
        QVERIFY2(window.contains(entry), qPrintable(QString::number(i)));
        QVERIFY(f->coursePictures[i]->isVisible() && f->courseCaptions[i]->isVisible());
        QVERIFY(!entry.intersects(f->listFrame->geometry()));
        // Comparing with earlier entries alone meets each pair once, 66 pairs for 12 entries. The
        // whole of entry i is held against the picture and the caption of j separately.
        for (int j = 0; j < i; ++j) {
            QVERIFY(!f->coursePictures[j]->geometry().intersects(entry));
            QVERIFY2(!f->courseCaptions[j]->geometry().intersects(entry), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
    }
    QCOMPARE(f->courseCaptions[0]->text(), QStringLiteral("第一册"));
    QCOMPARE(f->courseCaptions[3]->text(), QStringLiteral("第四册"));
    // The current course (book 1) shows the current-course picture.
    auto colour = [&](int i) { return f->coursePictures[i]->pixmap().toImage().pixelColor(24, 24); };
    // The folder's pictures are (220, 30, 30) for the current course and (240, 240, 240) for the
    // others. The wide limits leave room for the small changes JPEG makes to colours.
    QVERIFY(colour(0).red() > 150 && colour(0).green() < 100);
    QVERIFY(colour(4).green() > 200);
    // The mark has to move: entry 9 turns red and entry 0, red until now, goes back to grey.
    Click(f->coursePictures[9]);
    QVERIFY(colour(9).red() > 150 && colour(9).green() < 100);
    QVERIFY(colour(0).green() > 200);
}

void TstChooser::courseEntryPressDoesNotDragWindow()
{
    // A press on the window body moves the window (the desktop then takes
    // the mouse until the button is up); a press on a course entry must
    // not, or its click never arrives.
    Folder folder;
    LessonChooser *f = OpenChooser();
    QVERIFY(f);
    // One picture and one caption, since either could hand its press on to the window. The casts
    // give the list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(f->coursePictures[1]), static_cast<QWidget *>(f->courseCaptions[2])}) {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        // Checked before the release, while a drag begun by the press would still be on.
        QVERIFY(!platform::IsDragging());
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }
    // The last press and release were on the caption of entry 2, so that click arrived and chose
    // book 3.
    QCOMPARE(Forms::find<MainWindow>()->CurrentBook, 3);
    // The counter-check: a press on the bare window does start a drag, so the false results above
    // mean something.
    QTest::mousePress(f, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    QVERIFY(platform::IsDragging());
    QTest::mouseRelease(f, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
}

void TstChooser::exitRecordsReview()
{
    Folder folder;
    MainWindow *main = StartMain();
    QVERIFY(main);
    // A title found nowhere in the folder's files, so the record can only have taken it from the
    // label.
    main->lessonTitleLabel->setText("Closing title");
    main->exitProgram();
    QVERIFY(platform::LoadTextFile(folder.userFile("review.sim")).contains("^第1册 Closing title# "));
}

namespace {

// While it lives, no file of this process grows past `bytes`: what a full
// disk does to a save, even for a user whom no permission stops.
class FullDisk {
public:
    // The limit holds for the whole process, so an object of this class should live only around
    // the save under test.
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error instead, so this has to come before the limit is lowered.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = m_old;
        // Only the soft limit is lowered. The hard one stays, since a process without privileges
        // could not raise it again in the destructor.
        full.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // Put back after the limit, so that no write can meet the low limit with the default
        // handler in place.
        std::signal(SIGXFSZ, m_handler);
    }
private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

// What the program writes on standard error while it lives.
class StandardError {
public:
    // Redirects the descriptor itself, so text written past the stdio buffer is caught as well.
    StandardError()
    {
        // Without a file to write to, standard error stays as it is and m_saved stays -1, which
        // makes restore() do nothing.
        if (!m_file.open()) return;
        // Text buffered earlier belongs to the old destination and has to leave before the switch.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardError() { restore(); }
    // Ends the capture: what is written after this call goes to the real standard error again.
    QString text()
    {
        restore();
        // The redirected descriptor shares its position with m_file, so after the writes that
        // position is at the end.
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }
private:
    void restore()
    {
        // text() and the destructor both come here; the second call finds -1 and leaves the
        // descriptors alone.
        if (m_saved < 0) return;
        // Pushes what is still buffered into the temporary file; after the switch it would be
        // missing from text().
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

void TstChooser::reviewRecordFailureIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("trigger");
    // Two kinds by three triggers give six rows, and the full disk adds a seventh, with the button
    // only, since that is the one branch below that sets the limit.
    for (const char *kind : {"pipe", "folder"})
        for (const char *trigger : {"选课", "close button", "termination signal"})
            QTest::addRow("%s, %s", kind, trigger) << kind << trigger;
    QTest::newRow("full disk, 选课") << "full disk" << "选课";
}

void TstChooser::reviewRecordFailureIsReported()
{
    // The lesson studied can't enter the review record (a pipe or a folder
    // in the record's place, a full disk): the learner is told which file,
    // as for every other file the program saves, or it is said on standard
    // error when the program is ended by the system. Nothing waits on the
    // pipe, what stands there is left as it is, and the rest goes on: the
    // chooser opens, or the program ends with the lesson saved.
    QFETCH(QString, kind);
    QFETCH(QString, trigger);
    Folder folder;
    MainWindow *main = StartMain();
    QVERIFY(main);
    const QString review = folder.userFile("review.sim");
    // Declared out here because the pipe has to stand until the last checks, after the program may
    // have ended.
    std::unique_ptr<testsupport::WatchedPipe> pipe;
    // The record is replaced only now, after the sign-in, so the start itself still finds an
    // ordinary file.
    if (kind == "pipe") {
        pipe = std::make_unique<testsupport::WatchedPipe>(review);
        QVERIFY(pipe->made());
    } else if (kind == "folder") {
        // A folder can't be made where a file of that name stands.
        QVERIFY(QFile::remove(review));
        QVERIFY(QDir().mkpath(review));
    }
    const bool ending = trigger != "选课";
    // The learner's work of this run, which the end saves.
    if (ending) main->lessonText.replace("#000#", "#085#");
    QString said;
    if (trigger == "选课") {
        // The limit ends with this block, before the checks that read the files back.
        std::unique_ptr<FullDisk> full;
        if (kind == "full disk") full = std::make_unique<FullDisk>(64);
        Click(main->chooseLessonButton);
        said = DialogScript::messages().join("\n");
        QCOMPARE(DialogScript::messages().size(), 1);
        QCOMPARE(DialogScript::last().title, QString("提示"));
        // The failed record must not keep the chooser from opening.
        QVERIFY(Forms::find<LessonChooser>());
    } else if (trigger == "close button") {
        Click(main->titleButtons[0]);
        said = DialogScript::messages().join("\n");
        QCOMPARE(DialogScript::messages().size(), 1);
    } else {
        // Capture begins before the signal is sent, so the whole of the shutdown's output is in
        // it.
        StandardError standardError;
        app::ExitOnTerminationSignals();
        ::kill(::getpid(), SIGTERM);
        // The signal's work is finished from the event loop, which this macro keeps running until
        // the session has counted one end or the time is up.
        QTRY_COMPARE(folder.ended, 1);
        // All tests share one process, so the unattended state is cleared here and not carried
        // over to the next ones.
        platform::SetUnattended(false);
        said = standardError.text();
        QVERIFY(DialogScript::messages().isEmpty());
    }
    QVERIFY2(said.contains("无法保存文件") && said.contains(QDir::toNativeSeparators(review)), qPrintable(said));
    if (ending) {
        QCOMPARE(folder.ended, 1);
        // The folder wrote "#000#" into this file, so "#085#" proves that the lesson was saved in
        // spite of the failed record.
        QVERIFY(platform::LoadTextFile(folder.userFile("book\\1\\3.knt")).contains("#085#"));
    }
    if (pipe) {
        QVERIFY2(!pipe->opened(), "the review record's pipe was opened: the program would wait on it for good");
        QVERIFY(pipe->standing());
    } else if (kind == "folder") {
        QVERIFY(QFileInfo(review).isDir());
    } else {
        // The failed save must leave the earlier content whole: still the single "^", neither
        // emptied nor cut off at the limit.
        QCOMPARE(platform::LoadTextFile(review), QString("^"));
    }
}

void TstChooser::coursePictureOfAPipeIsRefused_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("book.jpg") << "book.jpg";
    QTest::newRow("curbook.jpg") << "curbook.jpg";
}

void TstChooser::coursePictureOfAPipeIsRefused()
{
    // A course picture that is a pipe is refused as every other picture is:
    // "选课" opens the chooser, nothing waits on the pipe, the other picture
    // still shows, and the chooser closes as usual.
    QFETCH(QString, picture);
    Folder folder;
    // Made before the start, in the place of the picture the Folder constructor saved there.
    testsupport::WatchedPipe pipe(folder.dir.file("\\Bitmap\\" + picture));
    QVERIFY(pipe.made());
    MainWindow *main = StartMain();
    QVERIFY(main);
    Click(main->chooseLessonButton);
    LessonChooser *f = Forms::find<LessonChooser>();
    QVERIFY(f);
    QVERIFY2(!pipe.opened(), "the course picture's pipe was opened: the program would wait on it for good");
    QVERIFY(pipe.standing());
    QVERIFY(f->isVisible());
    // The entry checked is one that uses the picture still readable: with book.jpg a pipe, entry 0
    // has to be red; with curbook.jpg a pipe, entry 1 has to be grey.
    const int shown = picture == "book.jpg" ? 0 : 1; // the current course (book 1), or another
    const QColor colour = f->coursePictures[shown]->pixmap().toImage().pixelColor(24, 24);
    if (shown == 0) QVERIFY(colour.red() > 150 && colour.green() < 100);
    else QVERIFY(colour.green() > 200);
    Click(f->titleButtons[0]);
    QVERIFY(!Forms::isLoaded<LessonChooser>());
    QVERIFY(main->isVisible());
    // Unlike a failed save, a refused picture is passed over without a message.
    QVERIFY(DialogScript::messages().isEmpty());
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstChooser)
#include "tst_chooser.moc"
