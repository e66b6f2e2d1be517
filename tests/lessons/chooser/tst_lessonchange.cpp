/*
 * Checks that moving to another lesson closes the practice window, saves the lesson left, loads
 * the new one and then reopens the window. Each test sets up a lesson folder, starts the main
 * window and calls practice::ChangeLesson with two lambdas in place of the window's close and
 * reopen steps. The lambdas change the main window's lesson text or note what they receive, and
 * the checks compare that with the main window's state and the files on disk.
 */
#include "ChooserFolder.h"
#include "app/MainWindow.h"
#include "windows/chooser/LessonChooser.h"
#include "windows/practicebase/LessonNavigation.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace choosertest;
using practice::LessonStep;
using platform::DialogScript;

// addColumn and QFETCH pass the step through QVariant, which needs the enum declared as a metatype
// before its first use.
Q_DECLARE_METATYPE(practice::LessonStep)

// The steps every practice window's next- and previous-lesson procedure
// shares, driven with stand-in close and reopen steps on book 1 (lessons 1,
// 3 and 5).
class TstLessonChange : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row, so messages left by one row
    // cannot be counted in the next.
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void movesOneTitle_data();
    void movesOneTitle();
    void noTitleListKeepsTheLesson();
    void unsavedLessonStaysOpen();
};

void TstLessonChange::movesOneTitle_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<LessonStep>("step");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("next") << 1 << LessonStep::Next << 3 << QString();
    QTest::newRow("next after the last title: the first") << 5 << LessonStep::Next << 1 << QString();
    QTest::newRow("previous") << 5 << LessonStep::Previous << 3 << QString();
    QTest::newRow("previous at the first title: the first again") << 1 << LessonStep::Previous << 1
                                                                  << QString("当前已经是第1课");
}

void TstLessonChange::movesOneTitle()
{
    QFETCH(int, from);
    QFETCH(LessonStep, step);
    QFETCH(int, to);
    QFETCH(QString, message);
    Folder folder;
    folder.setKey("课程", "课文", QString::number(from));
    MainWindow *main = StartMain();
    QVERIFY(main);
    QCOMPARE(main->CurrentLesson, from);
    QStringList order;
    bool reopenedOn = false;
    const bool opened = practice::ChangeLesson(
        step,
        [&] {
            order << "close";
            // What the window writes back as it closes reaches the saved lesson.
            main->lessonText.replace("#000#", "#085#");
        },
        [&](bool ok) {
            order << "reopen";
            reopenedOn = ok;
            // A failed check here returns from the lambda only; ChangeLesson and the test go on,
            // though the failure is recorded.
            QCOMPARE(main->CurrentLesson, to);
            QVERIFY(!Forms::find<LessonChooser>()); // the chooser is gone again
        });
    QVERIFY(opened);
    QVERIFY(reopenedOn);
    QCOMPARE(order, (QStringList{"close", "reopen"}));
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(main->CurrentLesson, to);
    QCOMPARE(main->settings.value(Setting::SentencePosition), QString("1"));
    // The lesson left was saved with the window's changes; the lesson opened
    // is its file's text (the same lesson again at the first title).
    QVERIFY(platform::LoadTextFile(folder.userFile(QString("book\\1\\%1.knt").arg(from))).contains("#085#"));
    // At the first title from and to are both 1, so the reloaded text holds the "#085#" just
    // saved. Comparing with the file covers this case; the fixture's own text is compared only
    // when the lesson changed.
    QCOMPARE(main->lessonText, platform::LoadTextFile(folder.userFile(QString("book\\1\\%1.knt").arg(to))));
    if (from != to) QCOMPARE(main->lessonText, Lesson(1, to));
    if (message.isEmpty()) {
        QVERIFY(DialogScript::messages().isEmpty());
    } else {
        QCOMPARE(DialogScript::messages(), QStringList{message});
        QCOMPARE(DialogScript::last().title, QString("提示"));
    }
}

void TstLessonChange::noTitleListKeepsTheLesson()
{
    Folder folder;
    QVERIFY(QFile::remove(folder.dir.file("\\Title\\1.knt")));
    MainWindow *main = StartMain();
    QVERIFY(main);
    int reopened = 0;
    // Starts as true so that the check below passes only if the reopen step really ran with false.
    bool reopenedOn = true;
    const bool opened = practice::ChangeLesson(
        LessonStep::Next, [] {},
        [&](bool ok) {
            ++reopened;
            reopenedOn = ok;
        });
    QVERIFY(!opened);
    QCOMPARE(reopened, 1);
    QVERIFY(!reopenedOn);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->lessonText, Lesson(1, 3));
    QVERIFY(!Forms::find<LessonChooser>());
}

void TstLessonChange::unsavedLessonStaysOpen()
{
    Folder folder;
    MainWindow *main = StartMain();
    QVERIFY(main);
    // The lesson file's place is taken by a folder: the save fails.
    const QString file = folder.userFile("book\\1\\3.knt");
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
    bool reopenedOn = true;
    QString changed;
    // The close step has changed the text by the time the save fails, so the change must live on
    // in lessonText and the move must stop at lesson 3.
    const bool opened = practice::ChangeLesson(
        LessonStep::Next,
        [&] {
            main->lessonText.replace("#000#", "#085#");
            changed = main->lessonText;
        },
        [&](bool ok) { reopenedOn = ok; });
    QVERIFY(!opened);
    QVERIFY(!reopenedOn);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains("3.knt"));
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->lessonText, changed);
    QVERIFY(!Forms::find<LessonChooser>());

    // Once the file can be written again, the next move saves the changes.
    QVERIFY(QDir().rmdir(file));
    // The close step does nothing this time, so the "#085#" found in the file can only come from
    // the text kept in memory after the failed save.
    QVERIFY(practice::ChangeLesson(LessonStep::Next, [] {}, [](bool) {}));
    QCOMPARE(platform::LoadTextFile(file), changed);
    QCOMPARE(main->CurrentLesson, 5);
}

QTEST_MAIN(TstLessonChange)
#include "tst_lessonchange.moc"
