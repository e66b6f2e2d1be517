/*
 * Drives the fill-in window, Form8, the way a user would and compares what it shows, stores and
 * plays with fixed expectations. A case first builds a Folder and writes its settings and lesson
 * text, then opens the window, because the opening sentence, blanks and counters come from what is
 * stored at that moment. It then calls click handlers, sends keys and mouse events, or ticks
 * timers by hand, and reads back labels, blanks, penalties, sounds, scripted dialogs and the main
 * window's settings. Rows made by a function ending in _data feed the test of the same name.
 * Playback, the Forms registry and Form8's static position are shared with the application code,
 * while only the dialog script is reset before each run.
 */
#include "ExerciseFolder.h"
#include "support/WindowDriving.h"
#include "app/MainWindow.h"
#include "lessons/ExerciseLayout.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/exercise/Form8.h"
#include "windows/exercise/HintRow.h"
#include "windows/exercise/ScoreCurve.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QtTest>

using namespace exercisetest;
using platform::DialogScript;

namespace {

// Presses the next button until Label7 shows the wanted sentence, and presses nothing if it is
// already there. The limit of 20 presses stops the loop when the sentence can't be reached, for
// instance an unmarked one while only new words are practised. It then returns without reporting
// anything, so the caller's next comparison is what fails.
void goTo(Form8 *f, int sentence)
{
    for (int guard = 0; guard < 20 && f->Label7->text().toInt() != sentence; ++guard) f->Command1_Click();
}

QString hint(Form8 *f, int i) { return f->Hints->label(i)->text(); }

// The records of lesson 1, as the folder stores them.
QString lessonOneRecord(int sentence)
{
    // Fields are separated by #: the English text, the Chinese text, a digit field, a note that
    // may be blank, and four times. A ☆ follows a new word, so only sentences 2 (write) and 5
    // (open) have one. Many expected values below rest on that, as well as on the count of six
    // sentences, so a change here must be carried into the data rows.
    static const QStringList records{
        QStringLiteral("Good morning, Anna.#早上好，安娜。#000# #0.1#0.6#0.2#0.7"),
        QStringLiteral("I write☆ letters every day.#我每天写信。#000# #0.7#1.3#0.8#1.4"),
        QStringLiteral("Look at me.#看着我。#000# a note #1.4#1.9#1.5#2.0"),
        QStringLiteral("It's five o'clock.#五点了。#000085# #2.0#2.4#2.1#2.5"),
        QStringLiteral("Please open☆ the door.#请开门。#000090100# #2.5#3.0#2.6#3.1"),
        QStringLiteral("Thank you.#谢谢。#000# #3.1#3.6#3.2#3.7")};
    // Sentences are counted from 1 and the list from 0. QStringList::value gives an empty string
    // for a number outside 1 to 6, so a wrong sentence number ends in a failed comparison and not
    // in an assertion.
    return records.value(sentence - 1);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. It calls a slot ending in _data
// first and repeats its namesake once for each row, and it runs init before each repetition.
class TestForm8 : public QObject {
    Q_OBJECT
private slots:
    // Clearing the script for each row lets a test compare the whole list of messages: a dialog
    // from the row before would otherwise be counted too.
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void opensAtStoredSentence_data();
    void opensAtStoredSentence();
    void refusesLessonWithoutNewWords();
    void walksTheLesson_data();
    void walksTheLesson();
    void nextLesson_data();
    void nextLesson();
    void repeatsWithoutMovingOn();
    void countersKeepTheirBounds();
    void judgesTypedWords();
    void typesAPhraseBlank();
    void filledPhraseShowsOnOneLine_data();
    void filledPhraseShowsOnOneLine();
    void scoresInTestModeOnly_data();
    void scoresInTestModeOnly();
    void hintsAndTheirRow();
    void automaticHintsAndCheckImages();
    void checkImagesInTestMode();
    void typingBoxKeepsTheKeyboard_data();
    void typingBoxKeepsTheKeyboard();
    void autoFillAndHold();
    void wordClicksAndMarker();
    void newWordsSwitch();
    void chineseLine();
    void curvePointsAndLessonScore_data();
    void curvePointsAndLessonScore();
    void settingsWrittenBackOnClose_data();
    void settingsWrittenBackOnClose();
    void keysOfTheWindow();
    void altAloneSwitchesSpeed_data();
    void altAloneSwitchesSpeed();
    void menusOfTheWindow();
};

// The blanks are label indices. Words have odd indices because the text between two words takes a
// label of its own: "Good morning, Anna." has its words at 1, 3 and 5.
void TestForm8::opensAtStoredSentence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("newWordsOnly");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("blanks");
    QTest::newRow("first") << "1" << "0" << "1" << 1 << QList<int>{1, 3, 5};
    QTest::newRow("fifth") << "5" << "0" << "1" << 5 << QList<int>{1, 3, 5, 7};
    // A stored number beyond the lesson ends at its last sentence, so 99 becomes 6, while text
    // that is no number, in the next row, ends at sentence 1.
    QTest::newRow("past the end") << "99" << "0" << "1" << 6 << QList<int>{1, 3};
    QTest::newRow("not a number") << "x" << "0" << "1" << 1 << QList<int>{1, 3, 5};
    // Sentences 3 and 4 have no ☆, so the search from 3 stops at 5. In the next row nothing is
    // marked from 6 onwards, so the search starts again from the top and stops at 2.
    QTest::newRow("new words: first marked at or after it") << "3" << "1" << "1" << 5 << QList<int>{3};
    QTest::newRow("new words: none after it wraps") << "6" << "1" << "1" << 2 << QList<int>{3};
    // Test mode outweighs the new-words setting: all five words of sentence 2 are blank, where
    // practice mode would leave only label 3.
    QTest::newRow("test mode blanks every word") << "2" << "1" << "2" << 2 << QList<int>{1, 3, 5, 7, 9};
}

void TestForm8::opensAtStoredSentence()
{
    QFETCH(QString, stored);
    QFETCH(QString, newWordsOnly);
    QFETCH(QString, mode);
    QFETCH(int, shown);
    QFETCH(QList<int>, blanks);
    Folder folder;
    folder.setKey("听写练习", "句子", stored);
    folder.setKey("听写练习", "只听写关键词", newWordsOnly);
    folder.setKey("听写练习", "听写模式", mode);
    // Even with the next lesson ticked, the opening stays in its lesson.
    folder.setKey("发音方式", "自动跳转下一课", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(f->Label7->text(), QString::number(shown));
    QCOMPARE(f->Label6->text(), QString("6"));
    QCOMPARE(Blanks(f), blanks);
    QCOMPARE(f->Ex.CurrentRecord(), lessonOneRecord(shown));
    // Previous is off on the first sentence that can be reached. That is sentence 1 normally, but
    // sentence 2 when only new words are practised. The mode is part of the condition because in
    // test mode sentence 1 can be reached again, so Previous is on at sentence 2.
    QCOMPARE(f->Command2->isEnabled(), shown > 1 && !(newWordsOnly == "1" && mode == "1" && shown == 2));
    // With the jump to the next lesson ticked, the button on sentence 6 names the next lesson.
    // Without it the same button offers the first sentence, as the first row of walksTheLesson
    // expects.
    QCOMPARE(f->Command1->caption(), shown == 6 ? QString("下一课") : QString("下一句"));
    QCOMPARE(main->tipsPage, qint16(3));
    QCOMPARE(playback::Playback::instance().soundOwner, int(playback::FillInOwner));
    // The stored new-words setting is left as it was in test mode.
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), newWordsOnly);
    QCOMPARE(f->TestMode, mode != "1");
}

void TestForm8::refusesLessonWithoutNewWords()
{
    Folder folder;
    folder.setLesson(1, Lesson3);
    MainWindow *main = StartMain();
    QVERIFY(main);
    // Both values are taken before the attempt, since a refused opening must leave the tips page
    // and the owner of the sound as they were. Were they changed first and the lesson checked
    // afterwards, the main window would be left with the state of a window that never opened.
    const qint16 help = main->tipsPage;
    const int owner = playback::Playback::instance().soundOwner;
    main->openFillInWindow();
    QVERIFY(!Forms::find<Form8>());
    QCOMPARE(DialogScript::messages(), QStringList{exercise::NoNewWordsMessage});
    QCOMPARE(DialogScript::last().buttons, int(platform::vbOKOnly));
    QCOMPARE(main->tipsPage, help);
    QCOMPARE(playback::Playback::instance().soundOwner, owner);
}

// Each row gives a string of steps and the sentence expected after each one, joined by spaces. The
// last two columns describe the buttons after the final step only.
void TestForm8::walksTheLesson_data()
{
    QTest::addColumn<QString>("newWordsOnly");
    QTest::addColumn<QString>("steps");    // n next, p previous, t the link "这里"
    QTest::addColumn<QString>("visited");  // the sentence after each step
    QTest::addColumn<bool>("previousEnabled");
    QTest::addColumn<QString>("caption");
    QTest::newRow("every sentence") << "0" << "nnnnn" << "2 3 4 5 6" << true << "首句";
    QTest::newRow("wraps to the first") << "0" << "nnnnnn" << "2 3 4 5 6 1" << false << "下一句";
    QTest::newRow("back to the first") << "0" << "nnp" << "2 3 2" << true << "下一句";
    QTest::newRow("previous to the first") << "0" << "np" << "2 1" << false << "下一句";
    QTest::newRow("the link") << "0" << "nnnt" << "2 3 4 1" << false << "下一句";
    QTest::newRow("new words") << "1" << "n" << "5" << true << "下一句";
    // With new words only, the walk knows just sentences 2 and 5. Going on from 5 returns to 2,
    // and Previous is off there although sentence 1 exists.
    QTest::newRow("new words wrap") << "1" << "nn" << "5 2" << false << "下一句";
    QTest::newRow("new words back") << "1" << "np" << "5 2" << false << "下一句";
    QTest::newRow("new words link") << "1" << "nt" << "5 2" << false << "下一句";
}

void TestForm8::walksTheLesson()
{
    QFETCH(QString, newWordsOnly);
    QFETCH(QString, steps);
    QFETCH(QString, visited);
    QFETCH(bool, previousEnabled);
    QFETCH(QString, caption);
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", newWordsOnly);
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QStringList seen;
    for (const QChar s : steps) {
        if (s == 'n') f->Command1_Click();
        else if (s == 'p') f->Command2_Click();
        else f->ThisLabel_Click();
        seen << f->Label7->text();
        // Label7 and the lesson's current record are separate state. Comparing them after every
        // step catches a move that updates the number but leaves the old record in place, or the
        // reverse.
        QCOMPARE(f->Ex.CurrentRecord(), lessonOneRecord(f->Label7->text().toInt()));
    }
    QCOMPARE(seen.join(' '), visited);
    QCOMPARE(f->Command2->isEnabled(), previousEnabled);
    QCOMPARE(f->Command1->caption(), caption);
    QVERIFY(!f->SenTipPicture->isVisible());
}

// The column "from" is the lesson opened and "lesson" the one expected after the jump: 5 leads
// round to 1, and 1 leads to 3. The main window must take over the new lesson even when the
// fill-in window refuses it.
void TestForm8::nextLesson_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<int>("lesson");
    QTest::newRow("a lesson with new words") << 5 << true << 1;
    QTest::newRow("a lesson without") << 1 << false << 3;
}

void TestForm8::nextLesson()
{
    QFETCH(int, from);
    QFETCH(bool, reopened);
    QFETCH(int, lesson);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课程", "课文", QString::number(from));
    folder.setKey("听写练习", "只听写关键词", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    // A position of its own makes it possible to tell that the window opened for the next lesson
    // took over the place of the one before.
    f->move(40, 30);
    // The last sentence holding a new word: the caption compares with the
    // lesson's last sentence.
    QCOMPARE(f->Command1->caption(), from == 5 ? QString("下一课") : QString("下一句"));
    // Lesson 1 opens at sentence 2 here, and sentence 5 is its last with a new word. The next
    // press therefore leaves the lesson although sentence 6 follows. Lesson 5 opens on its last
    // sentence already and needs no walking.
    if (from == 1) goTo(f, 5);
    // From here on the registry holds either another Form8 or none. The pointer f is only compared
    // as an address below and must not be dereferenced.
    f->Command1_Click();
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentLesson, lesson);
    Form8 *again = Forms::find<Form8>();
    QCOMPARE(bool(again), reopened);
    if (reopened) {
        QVERIFY(again != f);
        QCOMPARE(again->pos(), QPoint(40, 30));
        QCOMPARE(again->Label7->text(), QString("2")); // its first sentence with a new word
        QVERIFY(!main->isVisible());
        QCOMPARE(DialogScript::messages(), QStringList());
    } else {
        QVERIFY(main->isVisible());
        QCOMPARE(DialogScript::messages(), QStringList{exercise::NoNewWordsMessage});
    }
}

// Follows one sentence through its two readings. Timer7 starts the first, and each end of play
// arms Timer1 for the pause before the next. Since ticks are given by hand, the order can be
// checked without waiting in real time.
void TestForm8::repeatsWithoutMovingOn()
{
    Folder folder;
    folder.setKey("听写练习", "朗读次数", "2");
    folder.setKey("听写练习", "间隔时间", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    // Read 1.2 s after the sentence is shown.
    QVERIFY(f->Timer7->enabled());
    QCOMPARE(f->Timer7->interval(), 1200);
    QVERIFY(f->Timer7->tick());
    QVERIFY(!f->Timer7->enabled());
    EndOfPlay();
    QVERIFY(f->Timer1->enabled());
    // The pause in seconds is turned into milliseconds with 10 added, so 1 second gives 1010.
    QCOMPARE(f->Timer1->interval(), 1010);
    f->Timer1->tick();
    EndOfPlay();
    QCOMPARE(pb.playCount(), 2);
    // Timer1 is armed after the last reading as well. It is its next tick that finds both readings
    // used up, stops the timer and plays nothing, so the count stays 2 and the sentence stays 1.
    QVERIFY(f->Timer1->enabled());
    f->Timer1->tick();
    Advance(2000);
    QCOMPARE(pb.playCount(), 2);
    QVERIFY(!f->Timer1->enabled());
    QCOMPARE(f->Label7->text(), QString("1"));

    // No plays: nothing is read by itself.
    f->Command8_Click();
    f->Command8_Click();
    // The two presses took the number of plays from 2 to 0. Starting the sentence again would
    // normally arm Timer7, and with no plays it must stay off.
    f->Command5_Click();
    QVERIFY(!f->Timer7->enabled());
}

// Starts each counter at or next to a bound and presses beyond it. Plays stay at 0 when lowered
// from 0, and the pause stays within 0 to 60 seconds.
void TestForm8::countersKeepTheirBounds()
{
    Folder folder;
    folder.setKey("听写练习", "朗读次数", "0");
    folder.setKey("听写练习", "间隔时间", "59");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    f->Command8_Click();
    QCOMPARE(f->Label12->text(), QString("0"));
    f->Command6_Click();
    QCOMPARE(f->Label12->text(), QString("1"));
    f->Command10_Click();
    // From 59 the first press reaches 60 and the second must change nothing. The 62 presses below
    // likewise go two beyond what 60 seconds need to reach 0.
    f->Command10_Click();
    QCOMPARE(f->Label13->text(), QString("60"));
    QCOMPARE(f->Timer1->interval(), 60010);
    for (int i = 0; i < 62; ++i) f->Command9_Click();
    QCOMPARE(f->Label13->text(), QString("0"));
    // Even a pause of 0 seconds leaves an interval of 10 ms, from the same sum as before: 0 * 1000
    // + 10.
    QCOMPARE(f->Timer1->interval(), 10);
}

// Takes one blank through a wrong attempt, a matching text that is not yet judged, and the
// judgement itself, then on to the next sentence. Letters alone never judge here: a space or a
// full stop does.
void TestForm8::judgesTypedWords()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(f->Label7->text(), QString("2"));
    const int write = LabelOf(f, "write");
    QCOMPARE(f->Ex.CurrentBlank(), write);
    QVERIFY(f->Picture5->x() > 0);

    folder.sounds.clear();
    Type(f, "wrxte ");
    QCOMPARE(f->Text1->text(), QString("wrxte"));
    // The text stays after a wrong word, with everything from the first wrong letter selected, so
    // typing on replaces just that part. In "wrxte" the letters "wr" are right, which gives a
    // letter count of 2 and the selection "xte".
    QCOMPARE(f->Text1->selectedText(), QString("xte"));
    QVERIFY(f->Picture11->isVisible());
    QCOMPARE(f->Ex.LetterCount(), 2);
    QCOMPARE(folder.sounds, QStringList({"type.wav", "type.wav", "type.wav", "type.wav", "type.wav", "type.wav",
                                         "wordwrong.wav"}));

    // The typed text spells the word: the match mark, no judgement yet.
    f->Text1->clear();
    // The capital W still matches "write", so the comparison ignores case.
    Type(f, "Write");
    QVERIFY(f->Picture10->isVisible());
    QVERIFY(!f->Picture11->isVisible());
    QCOMPARE(Blanks(f), QList<int>{write});
    folder.sounds.clear();
    Type(f, ".");
    QVERIFY(Blanks(f).isEmpty());
    QCOMPARE(folder.sounds, QStringList({"type.wav", "wright.wav", "wright.wav"}));
    // A solved word takes the colour of the template label and loses its underline, and with these
    // it can no longer be told from a word that was never blank.
    QCOMPARE(f->Label1[write].fore, f->Label1.templ().fore);
    QVERIFY(!f->Line1[write].visible);
    QVERIFY(f->Text1->isReadOnly());
    QVERIFY(f->Text1->text().isEmpty());
    QVERIFY(f->DonePrompt->isVisible());
    QCOMPARE(f->Hints->status()->text(), QString("(拼写完成)"));
    QVERIFY(!f->Command15->isEnabled());
    // With no blank left the marker is parked at a negative x, out of view, and is not hidden. Its
    // position is therefore what tells whether a blank is current.
    QVERIFY(f->Picture5->x() < 0);
    QVERIFY(!f->Picture10->isVisible());

    // A space goes on to the next sentence with a new word.
    Type(f, " ");
    QCOMPARE(f->Label7->text(), QString("5"));
    QVERIFY(!f->Text1->isReadOnly());
}

// "Look at" is treated as one blank. Its tokens merge into label 1 while "me" keeps index 5, so
// the indices of the words after a phrase don't shift.
void TestForm8::typesAPhraseBlank()
{
    Folder folder;
    folder.setKey("听写练习", "句子", "3");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Captions(f).first(), QString("Look at"));
    QCOMPARE(Blanks(f), QList<int>({1, 5}));
    // The merged tokens keep their places but take no room.
    QCOMPARE(f->Label1[2].width, 1.0);
    QCOMPARE(f->Line1[1].width, f->Label1[1].width);
    // The first space belongs to the phrase and must not judge "look" by itself. Only the space
    // after "at" does, which is why no penalty for a wrong word may appear.
    Type(f, "look at ");
    QCOMPARE(Blanks(f), QList<int>{5});
    QVERIFY(f->Text1->text().isEmpty());
    QCOMPARE(f->Ex.WrongPenalty(), 0.0);
    // The words are counted before merging.
    QCOMPARE(f->Ex.WordValue(), 100.0 / 3);
}

void TestForm8::filledPhraseShowsOnOneLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("phrase");
    // Four phrases filled in three ways make twelve rows. The ways take different paths to the
    // same label: typing, the F2 key, and holding the fill button.
    for (const char *phrase : {"look at", "sit down", "hurry up", "thank you"}) {
        for (const char *how : {"typed", "F2", "held"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(phrase, how))) << how << phrase;
    }
}

void TestForm8::filledPhraseShowsOnOneLine()
{
    QFETCH(QString, how);
    QFETCH(QString, phrase);
    Folder folder;
    // The phrase list sets each entry between $ signs and in small letters. The sentence starts
    // with a capital, so the phrase has to be found regardless of case while the caption keeps the
    // capital. The list must be written before the window opens, like the lesson itself.
    folder.dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$look at$sit down$hurry up$thank you$"));
    QString sentence = phrase;
    sentence[0] = sentence[0].toUpper();
    folder.setLesson(1, QStringLiteral("*%1, Tom☆.#汤姆。#000# #0.1#0.6#0.2#0.7*").arg(sentence));
    folder.setKey("听写练习", "句子", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Captions(f).first(), sentence);
    if (how == "typed") {
        Type(f, phrase + " ");
    } else if (how == "F2") {
        Key(f, Qt::Key_F2);
    } else {
        // A hold needs two ticks of the slow timer before the fast one runs, and the first fast
        // tick fills the phrase. With a tick less, the blank would still be open at the check
        // below.
        QTest::mousePress(f->Command15, Qt::LeftButton);
        f->Timer2->tick();
        f->Timer2->tick();
        f->Timer3->tick();
        QTest::mouseRelease(f->Command15, Qt::LeftButton);
    }
    QVERIFY(!Blanks(f).contains(1));
    // The whole caption on its one line: ink reaches the last quarter of the
    // label's box (a caption wrapped after its first word leaves it blank).
    const QRect box = LabelCanvas::itemRect(f->Label1[1]);
    const QImage drawn = f->WordCanvas->grab(box).toImage();
    bool inkAtEnd = false;
    // Scans from three quarters of the width to the right edge and stops at the first pixel darker
    // than mid grey. For a box 80 pixels wide these are columns 60 to 79.
    for (int x = drawn.width() * 3 / 4; x < drawn.width() && !inkAtEnd; ++x)
        for (int y = 0; y < drawn.height() && !inkAtEnd; ++y) inkAtEnd = qGray(drawn.pixel(x, y)) < 128;
    QVERIFY2(inkAtEnd, qPrintable(QStringLiteral("%1: %2 px box for %3 twips").arg(sentence).arg(box.width()).arg(f->Label1[1].width)));
}

void TestForm8::scoresInTestModeOnly_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("score");
    QTest::newRow("test") << "2" << "100";
    QTest::newRow("practice") << "1" << "0";
}

// Fills every blank without help in both modes. Only test mode may give a score, its sound and a
// point on the curve; practice leaves the label at 0 and the curve empty.
void TestForm8::scoresInTestModeOnly()
{
    QFETCH(QString, mode);
    QFETCH(QString, score);
    Folder folder;
    folder.setKey("听写练习", "听写模式", mode);
    folder.setKey("听写练习", "句子", "6");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    // The lesson text of the main window is kept for comparison, because the scores of a sentence
    // are part of its record and a new score must not find its way there from this window.
    const QString kewen = Forms::find<MainWindow>()->lessonText;
    folder.sounds.clear();
    TypeEveryBlank(f);
    QVERIFY(!f->Ex.blankLeft());
    QCOMPARE(f->Label9->text(), score);
    QCOMPARE(folder.sounds.contains("Sen100.wav"), mode == "2");
    QCOMPARE(f->Picture3->Picture1->points().size(), mode == "2" ? 1 : 0);
    // The window keeps its score to itself.
    QCOMPARE(Forms::find<MainWindow>()->lessonText, kewen);
    // It lies outside the window.
    QVERIFY(f->Picture3->x() >= f->width());
}

// Asks for each hint by its key and checks its text, its cost and its place in the row. The
// indices 3 to 9 used for labels and penalties follow the keys F3 to F9.
void TestForm8::hintsAndTheirRow()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    const double value = f->Ex.WordValue();
    QVERIFY(f->Hints->prompt()->isVisible());
    folder.sounds.clear();
    const Qt::Key keys[] = {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F7, Qt::Key_F8};
    for (Qt::Key k : keys) Key(f, k);
    QCOMPARE(hint(f, 3), QString("5 "));
    QCOMPARE(hint(f, 4), QString("v. 写 "));
    QCOMPARE(hint(f, 5), QString("rait  "));
    QCOMPARE(hint(f, 7), QString("wr  "));
    QCOMPARE(hint(f, 8), QString("write "));
    QCOMPARE(folder.sounds, QStringList{"write.wav"});
    QVERIFY(!f->Hints->prompt()->isVisible());
    // Costs are shares of a word's value and add up with each request. For a word worth 20 points
    // the length costs 2, the two presses of F7 cost 4 each, and the whole sentence, further down,
    // costs 60.
    QCOMPARE(f->Ex.HintPenalty(3), value / 10);
    QCOMPARE(f->Ex.HintPenalty(7), 2 * value / 5);
    // The first row is packed from the left.
    auto right = [f](int i) { return f->Hints->label(i)->x() + f->Hints->label(i)->width(); };
    // A label starts where the one to its left ends, or one pixel before that. Label 7 follows
    // label 5 directly because hint 6 is a sound and puts no text in the row.
    QCOMPARE(f->Hints->label(4)->x(), right(3) - 1);
    QCOMPARE(f->Hints->label(5)->x(), right(4));
    QCOMPARE(f->Hints->label(7)->x(), right(5) - 1);
    QCOMPARE(f->Hints->label(8)->x(), right(7) - 1);

    Key(f, Qt::Key_F9);
    QVERIFY(f->Hints->sentencePanel()->isVisible());
    QCOMPARE(hint(f, 9), QString("I write letters every day."));
    QCOMPARE(f->Ex.HintPenalty(9), 3 * value);

    // A double click on a caption gives its hint twice: its first click
    // and the double click.
    QTest::mouseClick(f->Label14[7], Qt::LeftButton);
    QTest::mouseDClick(f->Label14[7], Qt::LeftButton);
    // F7 had given "wr" already, and the two hints from the mouse add "i" and "t". The letters
    // given so far are kept for the word whichever way they are asked for.
    QCOMPARE(hint(f, 7), QString("writ  "));

    // A right word clears the row for the next word.
    Type(f, "write ");
    QCOMPARE(hint(f, 3), QString());
    QVERIFY(!f->Hints->sentencePanel()->isVisible());
    // No blank left: a hint gives and costs nothing.
    const double spent = f->Ex.HintPenalty(3);
    Key(f, Qt::Key_F3);
    QCOMPARE(hint(f, 3), QString());
    QCOMPARE(f->Ex.HintPenalty(3), spent);
}

// In practice mode a ticked hint shows by itself for each new word. The length is ticked in the
// settings before opening, and the sound is ticked by mouse while the window is open.
void TestForm8::automaticHintsAndCheckImages()
{
    Folder folder;
    folder.setKey("听写练习", "词长", "True");
    folder.setKey("听写练习", "只听写关键词", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(hint(f, 3), QString("5 "));
    QVERIFY(!f->Hints->prompt()->isVisible());
    QCOMPARE(f->Image2[3]->property("picture").toString(), QString("\\Bitmap\\checked.bmp"));

    // A check image turns its hint on, shows it and stores the flag.
    QTest::mouseClick(f->Image2[6], Qt::LeftButton);
    QVERIFY(f->Option5[6]);
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintSound), QString("True"));
    QCOMPARE(folder.sounds.last(), QString("write.wav"));
    QTest::mouseClick(f->Image2[3], Qt::LeftButton);
    QVERIFY(!f->Option5[3]);
    QCOMPARE(hint(f, 3), QString());
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintLength), QString("False"));
    // The next word's sound waits a moment.
    f->Command1_Click();
    QCOMPARE(f->Label7->text(), QString("5"));
    QVERIFY(f->SoundTimer->enabled());
    QCOMPARE(f->SoundTimer->interval(), 350);
    // Checked before the tick: the sound of "open" must not have been played at the moment the
    // sentence changed. Only SoundTimer's tick, 350 ms later in normal use, plays it.
    QVERIFY(folder.sounds.last() != QString("open.wav"));
    f->SoundTimer->tick();
    QVERIFY(!f->SoundTimer->enabled());
    QCOMPARE(folder.sounds.last(), QString("open.wav"));
}

// In test mode the key gives a hint and charges for it, but the check image only brings up a
// message. The two images stand for a hint already shown and one not yet asked for, and neither
// click may alter text, penalty, flag or setting.
void TestForm8::checkImagesInTestMode()
{
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    Key(f, Qt::Key_F3);
    const QString length = hint(f, 3);
    QVERIFY(!length.isEmpty());
    const double spent = f->Ex.HintPenalty(3);
    // The same word as the dictation window's; the box stays as it was,
    // its hint shown and its setting kept.
    for (const auto &[i, setting] : {std::pair{3, Setting::DictationHintLength}, std::pair{6, Setting::DictationHintSound}}) {
        QTest::mouseClick(f->Image2[i], Qt::LeftButton);
        QCOMPARE(DialogScript::last().text, QString("听写测试模式下请按相应按键进行提示"));
        QCOMPARE(DialogScript::last().title, QString("提示"));
        QCOMPARE(DialogScript::last().buttons, int(platform::vbInformation));
        QVERIFY(!f->Option5[i]);
        QCOMPARE(f->Image2[i]->property("picture").toString(), QString("\\Bitmap\\unchecked.bmp"));
        QCOMPARE(Forms::find<MainWindow>()->settings.value(setting), QString("False"));
    }
    QCOMPARE(DialogScript::messages().size(), 2);
    QCOMPARE(hint(f, 3), length);
    QCOMPARE(hint(f, 6), QString());
    QCOMPARE(f->Ex.HintPenalty(3), spent);
    QCOMPARE(f->Ex.HintPenalty(6), 0.0);
    // The message must not leave the keyboard elsewhere: typing goes on in the box without another
    // click.
    QCOMPARE(QApplication::focusWidget(), f->Text1);
}

void TestForm8::typingBoxKeepsTheKeyboard_data()
{
    QTest::addColumn<QString>("target");
    for (const char *t : {"hint caption", "check image", "Chinese mask", "plays +", "plays -", "pause +", "pause -",
                          "word label", "counter", "title", "body", "drag", "minimise"})
        QTest::newRow(t) << t;
}

// Types half a word, clicks the target and types the rest. "write" is complete only if the click
// neither took the keyboard away nor cleared or selected the "wr" already there.
void TestForm8::typingBoxKeepsTheKeyboard()
{
    QFETCH(QString, target);
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    folder.setKey("听写练习", "显示中文", "0");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Blanks(f), QList<int>{LabelOf(f, "write")});
    testsupport::Type(f, "wr");
    // Holds just the targets that are widgets of their own. The word label, the body and the drag
    // are missing from it, so ClickTarget has to handle those by name.
    const QMap<QString, QWidget *> widgets = {
        {"hint caption", f->Label14[4]}, {"check image", f->Image2[3]}, {"Chinese mask", f->Mask},
        {"plays +", f->Command6},        {"plays -", f->Command8},      {"pause +", f->Command10},
        {"pause -", f->Command9},        {"counter", f->Label7},        {"title", f->TitleLabel},
        {"minimise", f->titleButtons[4]}};
    QVERIFY2(ClickTarget(f, widgets, target, "letters"), "the control is not on view");
    // A minimised window gets no typing, so it is restored and made active first. What is checked
    // is that the keyboard then returns to the box.
    if (target == "minimise") {
        f->showNormal();
        testsupport::Activate(f);
    }
    testsupport::Type(f, "ite");
    QCOMPARE(f->Text1->text(), QString("write"));
    // The keys of the box still judge the word.
    testsupport::Type(f, " ");
    QVERIFY(!Blanks(f).contains(LabelOf(f, "write")));
}

void TestForm8::autoFillAndHold()
{
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    const double value = f->Ex.WordValue();
    Key(f, Qt::Key_F2);
    // F2 fills the current blank, label 1, and charges the full value of a word under index 2.
    QCOMPARE(Blanks(f), QList<int>({3, 5}));
    QCOMPARE(f->Ex.HintPenalty(2), value);

    // Held down: from the second slow tick on, one word per fast tick.
    QTest::mousePress(f->Command15, Qt::LeftButton);
    QVERIFY(f->Timer2->enabled());
    // The first slow tick must not start the fast timer, so a short press of the button doesn't
    // run on through the sentence.
    f->Timer2->tick();
    QVERIFY(!f->Timer3->enabled());
    f->Timer2->tick();
    QVERIFY(f->Timer3->enabled());
    f->Timer3->tick();
    f->Timer3->tick();
    QVERIFY(Blanks(f).isEmpty());
    QCOMPARE(f->Ex.HintPenalty(2), 3 * value);
    // The last blank ends the hold: nothing more is filled or charged, and
    // the next sentence is not filled by a hold of the last one.
    QVERIFY(!f->Timer2->enabled());
    QVERIFY(!f->Timer3->enabled());
    // tick() returns false for a timer that is off, which shows that no further word could be
    // filled even with the button still down.
    QVERIFY(!f->Timer3->tick());
    QCOMPARE(f->Ex.HintPenalty(2), 3 * value);
    Key(f, Qt::Key_F2);
    QCOMPARE(f->Ex.HintPenalty(2), 3 * value);
    // All three words were filled by the window and charged, yet the label is expected to show 10
    // and not 0.
    QCOMPARE(f->Label9->text(), QString("10"));
    QTest::mouseRelease(f->Command15, Qt::LeftButton);
    QVERIFY(!f->Timer2->enabled());
    QVERIFY(!f->Timer3->enabled());
    // The count of slow ticks must be back at 0, or the next hold would start the fast timer one
    // or two ticks early.
    QCOMPARE(f->Hold.HoldTicks, 0);

    // In test mode no hint shows by itself: a check image stays unchecked
    // and its setting is not written.
    QTest::mouseClick(f->Image2[4], Qt::LeftButton);
    QVERIFY(!f->Option5[4]);
    QCOMPARE(f->Image2[4]->property("picture").toString(), QString("\\Bitmap\\unchecked.bmp"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintMeaning), QString("False"));
}

void TestForm8::wordClicksAndMarker()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    const int write = LabelOf(f, "write"), letters = LabelOf(f, "letters"), i = LabelOf(f, "I");
    const LabelItem &w = f->Label1[write];
    // The marker sits under the middle of the word. The sum is done in twips and converted once at
    // the end: with left 300 and width 600 the x is 300 + 300 - 35 = 565 twips. Converting the
    // parts one by one could round to another pixel.
    QCOMPARE(f->Picture5->pos(), QPoint(platform::Twips(w.left + w.width / 2 - 35),
                                        platform::Twips(w.top + w.height - 247)));
    // A later word turns into a blank, free of charge; the current word stays.
    PressLabel(f, letters);
    QCOMPARE(Blanks(f), QList<int>({write, letters}));
    QCOMPARE(f->Ex.CurrentBlank(), write);
    QCOMPARE(f->Ex.HintPenalty(2), 0.0);
    // An earlier word becomes the current one.
    PressLabel(f, i);
    QCOMPARE(f->Ex.CurrentBlank(), i);
    // A blank is revealed, charged as a filled word.
    PressLabel(f, i);
    PressLabel(f, write);
    QCOMPARE(Blanks(f), QList<int>{letters});
    // Two reveals, "I" and "write", are charged. Turning "letters" and "I" into blanks added
    // nothing.
    QCOMPARE(f->Ex.HintPenalty(2), 2 * f->Ex.WordValue());
    const LabelItem &l = f->Label1[letters];
    QCOMPARE(f->Picture5->x(), platform::Twips(l.left + l.width / 2 - 35));
    // The right button does nothing.
    PressLabel(f, letters, Qt::RightButton);
    QCOMPARE(Blanks(f), QList<int>{letters});
}

void TestForm8::newWordsSwitch()
{
    Folder folder;
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    // Sentence 1 has no new word: nothing to fill, on to the next that has.
    Key(f, Qt::Key_F11);
    QCOMPARE(f->NewWordsOnly, 1);
    QVERIFY(f->Option1->isChecked());
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), QString("1"));
    QCOMPARE(f->Label7->text(), QString("2"));
    QCOMPARE(Blanks(f), QList<int>{3});
    QVERIFY(!f->Command2->isEnabled());
    Key(f, Qt::Key_F11);
    QCOMPARE(f->NewWordsOnly, 0);
    QVERIFY(f->Option2->isChecked());
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), QString("0"));
    QCOMPARE(Blanks(f).size(), 5);
    QVERIFY(f->Command2->isEnabled());
    // The panel's switch does the same; pressing the one selected starts
    // the sentence afresh.
    Type(f, "I ");
    QCOMPARE(Blanks(f).size(), 4);
    // This option is already selected, so a handler that reacted only to a change would miss the
    // click. The blank filled by typing "I " has to come back.
    QTest::mouseClick(f->Option2, Qt::LeftButton);
    QCOMPARE(Blanks(f).size(), 5);
    QTest::mouseClick(f->Option1, Qt::LeftButton);
    QCOMPARE(f->NewWordsOnly, 1);
    QCOMPARE(Blanks(f), QList<int>{3});
}

void TestForm8::chineseLine()
{
    Folder folder;
    folder.setKey("听写练习", "显示中文", "0");
    // The 80 characters make the Chinese line wider than the wrap width, which brings out both the
    // wrapping and the shifted hint row.
    folder.setLesson(1, QStringLiteral("*I write☆ it.#") + QString(80, QChar(0x5199)) + QStringLiteral("。#000# #0#1#0#1*"));
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    QVERIFY(!f->Label4->isVisible());
    QVERIFY(f->Mask->isVisible());
    // Each Chinese character becomes a black square while the closing punctuation stays, so the
    // mask shows the length of the line but not its words.
    QCOMPARE(f->Mask->text(), QString(80, QChar(0x25A0)) + QStringLiteral("。"));
    // Wider than the wrap width: wrapped, and the hint row under it.
    QVERIFY(f->Label4->wordWrap());
    QCOMPARE(f->Label4->width(), platform::Twips(6800) + 2);
    // The row is placed from the height of Label4 even though that label is hidden behind the mask
    // at this point. The label must therefore be measured whether or not it is shown.
    QCOMPARE(f->Hints->y(), f->Label4->y() + f->Label4->height() + platform::Twips(120));
    // F10 shows it for this sentence; the setting stays.
    Key(f, Qt::Key_F10);
    QVERIFY(f->Label4->isVisible());
    QCOMPARE(f->Check3, 0);
    // Starting the sentence again goes back to the stored choice, so the line shown by F10
    // disappears. After the box in the panel is clicked, the same call keeps it visible.
    f->Command5_Click();
    QVERIFY(!f->Label4->isVisible());
    // A click on the mask does the same; the box in the panel changes the setting.
    QTest::mouseClick(f->Mask, Qt::LeftButton);
    QVERIFY(f->Label4->isVisible());
    f->Check3Box->click();
    QCOMPARE(f->Check3, 1);
    f->Command5_Click();
    QVERIFY(f->Label4->isVisible());
}

// The rows follow the digit field of the records: 000 gives no point, 000085 gives 85, and
// 000090100 gives 90 and 100. Each score takes three digits after the leading 000, and the last
// one is the latest.
void TestForm8::curvePointsAndLessonScore_data()
{
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("latest");
    QTest::newRow("no score") << 1 << QStringList() << "0";
    QTest::newRow("one score") << 4 << QStringList{"85"} << "85";
    QTest::newRow("two scores") << 5 << QStringList{"90", "100"} << "100";
}

void TestForm8::curvePointsAndLessonScore()
{
    QFETCH(int, sentence);
    QFETCH(QStringList, labels);
    QFETCH(QString, latest);
    Folder folder;
    folder.setKey("听写练习", "句子", QString::number(sentence));
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    const QVector<lessons::CurvePoint> points = f->Picture3->Picture1->points();
    QStringList shown;
    for (const auto &p : points) shown << p.label;
    QCOMPARE(shown, labels);
    QCOMPARE(f->Label9->text(), latest);
    const double H = platform::ToTwips(f->Picture3->Picture1->height());
    for (int i = 0; i < points.size(); ++i) {
        // Points are 619 twips apart, the first at 439 and the second at 1058.
        QCOMPARE(points[i].left, -180 + 619.0 * (i + 1));
        // The top falls as the score rises: 0 lies at H - 305 and 100 at 500, whatever the height.
        // With H at 2805 a score of 85 gives 2500 - 85 * 2000 / 100 = 800.
        QCOMPARE(points[i].top, (H - 305) - labels[i].toDouble() * (H - 805) / 100);
        QCOMPARE(points[i].joined, i > 0);
    }
    // The latest scores 85 and 100 over six sentences.
    QCOMPARE(f->Label18->text(), QString("30"));
}

void TestForm8::settingsWrittenBackOnClose_data()
{
    QTest::addColumn<bool>("exitWord");
    QTest::newRow("close button") << false;
    QTest::newRow("next lesson's close") << true;
}

// Changes counters, the Chinese switch and the sentence, then closes in one of two ways. Both must
// write the settings back and show the main window; they differ only in whether the window's
// position is remembered.
void TestForm8::settingsWrittenBackOnClose()
{
    QFETCH(bool, exitWord);
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    // These are static and outlive the window. Unusual starting values make it clear whether
    // closing wrote to them, and whatever is left here is still there for the tests that follow.
    Form8::WordLastLeft = 1234;
    Form8::WordLastTop = 567;
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    f->Command6_Click();
    f->Command10_Click();
    f->Check3Box->click();
    goTo(f, 4);
    f->move(60, 45);
    if (exitWord) f->ExitWord();
    else QTest::mouseClick(f->titleButtons[0], Qt::LeftButton);
    QVERIFY(!Forms::find<Form8>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    // One press each raised the plays from 2 to 3 and the pause from 1 to 2 seconds.
    QCOMPARE(main->settings.value(Setting::DictationRepeatCount), QString("3"));
    QCOMPARE(main->settings.value(Setting::DictationRepeatInterval), QString("2"));
    QCOMPARE(main->settings.value(Setting::DictationChineseShown), QString("0"));
    QCOMPARE(main->settings.value(Setting::DictationMode), QString("2"));
    QCOMPARE(main->settings.value(Setting::DictationPosition), QString("4"));
    // The position is kept in twips at 15 to the pixel: 60 becomes 900 and 45 becomes 675. The
    // close button leaves the earlier values alone.
    QCOMPARE(Form8::WordLastLeft, exitWord ? 900.0 : 1234.0);
    QCOMPARE(Form8::WordLastTop, exitWord ? 675.0 : 567.0);
}

// Sends the keys one after another to the same window, so each step starts from the sentence and
// speed the last one left.
void TestForm8::keysOfTheWindow()
{
    Folder folder;
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    const QString caption = f->windowTitle();
    Key(f, Qt::Key_PageDown);
    QCOMPARE(f->Label7->text(), QString("2"));
    Key(f, Qt::Key_Return);
    QCOMPARE(f->Label7->text(), QString("3"));
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->Label7->text(), QString("2"));
    // F1 starts the sentence again.
    Type(f, "I ");
    Key(f, Qt::Key_F1);
    QCOMPARE(Blanks(f).size(), 5);
    // F12 reads it.
    Key(f, Qt::Key_F12);
    QCOMPARE(playback::Playback::instance().playCount(), 0);
    EndOfPlay();
    // Alt: slow and back on the media player.
    Key(f, Qt::Key_Alt);
    QVERIFY(playback::Playback::instance().slow());
    QVERIFY(Forms::get<MenuHost>()->slowSpeedItem->isChecked());
    // The same key switches back, so slow speed is a toggle and doesn't depend on Alt being held
    // down.
    Key(f, Qt::Key_Alt);
    QVERIFY(!playback::Playback::instance().slow());
    // Esc minimises; the caption stays.
    Key(f, Qt::Key_Escape);
    QVERIFY(f->isMinimized());
    QCOMPARE(f->windowTitle(), caption);
}

// Only Alt pressed and released with nothing in between may change the speed. The other rows use
// Alt as part of a shortcut or a click, or leave the window while it is down.
void TestForm8::altAloneSwitchesSpeed_data()
{
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("slow");
    QTest::newRow("Alt alone") << "" << true;
    QTest::newRow("Alt+Tab") << "Tab" << false;
    QTest::newRow("Alt+F4") << "F4" << false;
    QTest::newRow("Alt with a click") << "click" << false;
    QTest::newRow("Alt, the window left") << "leave" << false;
}

void TestForm8::altAloneSwitchesSpeed()
{
    QFETCH(QString, with);
    QFETCH(bool, slow);
    Folder folder;
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    testsupport::AltGesture(f, with);
    QCOMPARE(playback::Playback::instance().slow(), slow);
    // The menu's check mark and the player's speed are separate state and must agree after each
    // gesture, also when nothing was switched.
    QCOMPARE(Forms::get<MenuHost>()->slowSpeedItem->isChecked(), slow);
    QVERIFY(DialogScript::messages().isEmpty());
}

void TestForm8::menusOfTheWindow()
{
    Folder folder;
    folder.setKey("发音方式", "播放器", "3");
    Form8 *f = OpenFillIn();
    QVERIFY(f);
    // The menu host outlives Form8. The pointer is still used after the window is closed at the
    // end of this test, whereas f is not.
    MenuHost *menus = Forms::get<MenuHost>();
    menus->fillInModeItem->trigger();
    QVERIFY(f->Picture7->isVisible());
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    QVERIFY(!f->Picture7->isVisible());
    // Alt with another engine: the message, the speed stays.
    Key(f, Qt::Key_Alt);
    QCOMPARE(DialogScript::messages().last(), QString("该功能仅在使用默认发音引擎时有效。"));
    QVERIFY(!playback::Playback::instance().slow());
    // The items act on no window once it is closed.
    f->ExitWord();
    menus->fillInModeItem->trigger();
    // Triggering the item must neither reach the closed window nor open a new one.
    QVERIFY(!Forms::find<Form8>());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in the
// same translation unit.
QTEST_MAIN(TestForm8)
#include "tst_form8.moc"
