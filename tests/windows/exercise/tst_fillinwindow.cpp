/*
 * Tests the fill-in window, which blanks every word or just the new ones, in a practice or a test
 * mode. The settings decide most of this when the window opens, so each test writes its keys into
 * a Folder first, opens the window and then drives it by keys, clicks and its own methods. Timers
 * are ticked by hand and sound runs on the manual clock, so repeated reading and a held button are
 * tested without waiting. Scores stay inside this window, and its settings go back to the main
 * window.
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
#include "windows/exercise/FillInWindow.h"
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

// Steps forward until the number fits, at most 20 times. With only new words asked for, the walk
// stops at sentences 2 and 5 of lesson 1, so another target would not be found.
void goTo(FillInWindow *f, int sentence)
{
    for (int guard = 0; guard < 20 && f->sentenceNumberLabel->text().toInt() != sentence; ++guard) f->nextSentence();
}

QString hint(FillInWindow *f, int i) { return f->hintRow->label(i)->text(); }

// The records of lesson 1, as the folder stores them.
QString lessonOneRecord(int sentence)
{
    // Written out apart from Lesson1, so that a record is compared with fixed text and not with
    // the result of the code that cuts it. A number outside 1 to 6 gives an empty string, which
    // fails the comparison.
    static const QStringList records{
        QStringLiteral("Good morning, Anna.#早上好，安娜。#000# #0.1#0.6#0.2#0.7"),
        QStringLiteral("I write☆ letters every day.#我每天写信。#000# #0.7#1.3#0.8#1.4"),
        QStringLiteral("Look at me.#看着我。#000# a note #1.4#1.9#1.5#2.0"),
        QStringLiteral("It's five o'clock.#五点了。#000085# #2.0#2.4#2.1#2.5"),
        QStringLiteral("Please open☆ the door.#请开门。#000090100# #2.5#3.0#2.6#3.1"),
        QStringLiteral("Thank you.#谢谢。#000# #3.1#3.6#3.2#3.7")};
    return records.value(sentence - 1);
}

} // namespace

class TestFillInWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well, so a count of messages in a test starts from none.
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

void TestFillInWindow::opensAtStoredSentence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("newWordsOnly");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("blanks");
    QTest::newRow("first") << "1" << "0" << "1" << 1 << QList<int>{1, 3, 5};
    QTest::newRow("fifth") << "5" << "0" << "1" << 5 << QList<int>{1, 3, 5, 7};
    QTest::newRow("past the end") << "99" << "0" << "1" << 6 << QList<int>{1, 3};
    QTest::newRow("not a number") << "x" << "0" << "1" << 1 << QList<int>{1, 3, 5};
    QTest::newRow("new words: first marked at or after it") << "3" << "1" << "1" << 5 << QList<int>{3};
    QTest::newRow("new words: none after it wraps") << "6" << "1" << "1" << 2 << QList<int>{3};
    // Test mode overrides the new-words setting: sentence 2 opens with all five words blank
    // although the setting is "1".
    QTest::newRow("test mode blanks every word") << "2" << "1" << "2" << 2 << QList<int>{1, 3, 5, 7, 9};
}

void TestFillInWindow::opensAtStoredSentence()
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
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(shown));
    QCOMPARE(f->sentenceCountLabel->text(), QString("6"));
    QCOMPARE(Blanks(f), blanks);
    QCOMPARE(f->attempt.CurrentRecord(), lessonOneRecord(shown));
    // With new words only, sentence 2 is the first one to visit, so there is nothing before it. In
    // test mode the same sentence does have a previous one.
    QCOMPARE(f->previousButton->isEnabled(), shown > 1 && !(newWordsOnly == "1" && mode == "1" && shown == 2));
    QCOMPARE(f->nextButton->caption(), shown == 6 ? QString("下一课") : QString("下一句"));
    QCOMPARE(main->tipsPage, qint16(3));
    QCOMPARE(playback::Playback::instance().soundOwner, int(playback::FillInOwner));
    // The stored new-words setting is left as it was in test mode.
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), newWordsOnly);
    QCOMPARE(f->testMode, mode != "1");
}

// The window needs a new word somewhere in the lesson even when every word is to be blanked, which
// is the Folder's setting here. A refused opening must leave no trace: the tips page and the
// sound's owner are as before.
void TestFillInWindow::refusesLessonWithoutNewWords()
{
    Folder folder;
    folder.setLesson(1, Lesson3);
    // The main window is started by itself because its state has to be noted before the launcher
    // runs.
    MainWindow *main = StartMain();
    QVERIFY(main);
    const qint16 help = main->tipsPage;
    const int owner = playback::Playback::instance().soundOwner;
    main->openFillInWindow();
    QVERIFY(!Forms::find<FillInWindow>());
    QCOMPARE(DialogScript::messages(), QStringList{exercise::NoNewWordsMessage});
    QCOMPARE(DialogScript::last().buttons, int(platform::vbOKOnly));
    QCOMPARE(main->tipsPage, help);
    QCOMPARE(playback::Playback::instance().soundOwner, owner);
}

// With new words only, the walk knows sentences 2 and 5: "nn" from sentence 2 gives 5 and then
// wraps to 2. At 5 the caption is still "下一句", since it is compared with the lesson's last
// sentence, 6.
void TestFillInWindow::walksTheLesson_data()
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
    QTest::newRow("new words wrap") << "1" << "nn" << "5 2" << false << "下一句";
    QTest::newRow("new words back") << "1" << "np" << "5 2" << false << "下一句";
    QTest::newRow("new words link") << "1" << "nt" << "5 2" << false << "下一句";
}

void TestFillInWindow::walksTheLesson()
{
    QFETCH(QString, newWordsOnly);
    QFETCH(QString, steps);
    QFETCH(QString, visited);
    QFETCH(bool, previousEnabled);
    QFETCH(QString, caption);
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", newWordsOnly);
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QStringList seen;
    for (const QChar s : steps) {
        if (s == 'n') f->nextSentence();
        else if (s == 'p') f->previousSentence();
        else f->backToFirstSentence();
        seen << f->sentenceNumberLabel->text();
        // Checked after every step, so that a number label that moves without its sentence is
        // caught at the step where it happens.
        QCOMPARE(f->attempt.CurrentRecord(), lessonOneRecord(f->sentenceNumberLabel->text().toInt()));
    }
    QCOMPARE(seen.join(' '), visited);
    QCOMPARE(f->previousButton->isEnabled(), previousEnabled);
    QCOMPARE(f->nextButton->caption(), caption);
    QVERIFY(!f->lastSentenceTip->isVisible());
}

// Lesson 5 is the last of the title list and is followed by the first, lesson 1, which has new
// words. Lesson 1 is followed by 3, which has none.
void TestFillInWindow::nextLesson_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<int>("lesson");
    QTest::newRow("a lesson with new words") << 5 << true << 1;
    QTest::newRow("a lesson without") << 1 << false << 3;
}

void TestFillInWindow::nextLesson()
{
    QFETCH(int, from);
    QFETCH(bool, reopened);
    QFETCH(int, lesson);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课程", "课文", QString::number(from));
    folder.setKey("听写练习", "只听写关键词", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    f->move(40, 30);
    // The last sentence holding a new word: the caption compares with the
    // lesson's last sentence.
    QCOMPARE(f->nextButton->caption(), from == 5 ? QString("下一课") : QString("下一句"));
    // Lesson 1 opens at sentence 2. Its sentence 5 is the last with a new word, so the next step
    // leaves the lesson although sentence 6 is still to come.
    if (from == 1) goTo(f, 5);
    f->nextSentence();
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentLesson, lesson);
    FillInWindow *again = Forms::find<FillInWindow>();
    // In the refused case the lesson has changed all the same. The old window is closed, no new
    // one opens, and the main window comes back with the message.
    QCOMPARE(bool(again), reopened);
    if (reopened) {
        QVERIFY(again != f);
        QCOMPARE(again->pos(), QPoint(40, 30));
        QCOMPARE(again->sentenceNumberLabel->text(), QString("2")); // its first sentence with a new word
        QVERIFY(!main->isVisible());
        QCOMPARE(DialogScript::messages(), QStringList());
    } else {
        QVERIFY(main->isVisible());
        QCOMPARE(DialogScript::messages(), QStringList{exercise::NoNewWordsMessage});
    }
}

void TestFillInWindow::repeatsWithoutMovingOn()
{
    Folder folder;
    folder.setKey("听写练习", "朗读次数", "2");
    folder.setKey("听写练习", "间隔时间", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    // Read 1.2 s after the sentence is shown.
    QVERIFY(f->readTimer->enabled());
    QCOMPARE(f->readTimer->interval(), 1200);
    // Each tick is given by hand. The read timer fires once for the first play and switches itself
    // off, and from then on the repeat timer starts the further plays.
    QVERIFY(f->readTimer->tick());
    QVERIFY(!f->readTimer->enabled());
    EndOfPlay();
    QVERIFY(f->repeatTimer->enabled());
    // The pause setting is 1 second, and the timer waits 10 ms more: 1 * 1000 + 10.
    QCOMPARE(f->repeatTimer->interval(), 1010);
    f->repeatTimer->tick();
    EndOfPlay();
    QCOMPARE(pb.playCount(), 2);
    QVERIFY(f->repeatTimer->enabled());
    // The timer still runs after the second play. Its next tick finds both plays done and just
    // switches it off, and the 2000 ms that follow show that no third play begins.
    f->repeatTimer->tick();
    Advance(2000);
    QCOMPARE(pb.playCount(), 2);
    QVERIFY(!f->repeatTimer->enabled());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));

    // No plays: nothing is read by itself.
    f->decreaseRepeatCount();
    // The count is now 0, so showing the sentence again must not start the read timer.
    f->decreaseRepeatCount();
    f->redoSentence();
    QVERIFY(!f->readTimer->enabled());
}

// Plays stop at 0, and the pause stays within 0 and 60 seconds.
void TestFillInWindow::countersKeepTheirBounds()
{
    Folder folder;
    folder.setKey("听写练习", "朗读次数", "0");
    folder.setKey("听写练习", "间隔时间", "59");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    f->decreaseRepeatCount();
    QCOMPARE(f->repeatCountLabel->text(), QString("0"));
    f->increaseRepeatCount();
    QCOMPARE(f->repeatCountLabel->text(), QString("1"));
    f->increaseInterval();
    // The first step reaches 60 and this one must change nothing. The timer follows the label: 60
    // * 1000 + 10 = 60010 ms.
    f->increaseInterval();
    QCOMPARE(f->intervalLabel->text(), QString("60"));
    QCOMPARE(f->repeatTimer->interval(), 60010);
    // Two steps more than the 60 needed, so the lower bound is met as well. Even with a pause of 0
    // the timer keeps an interval of 10 ms.
    for (int i = 0; i < 62; ++i) f->decreaseInterval();
    QCOMPARE(f->intervalLabel->text(), QString("0"));
    QCOMPARE(f->repeatTimer->interval(), 10);
}

void TestFillInWindow::judgesTypedWords()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    const int write = LabelOf(f, "write");
    QCOMPARE(f->attempt.CurrentBlank(), write);
    QVERIFY(f->wordMarker->x() > 0);

    folder.sounds.clear();
    Type(f, "wrxte ");
    QCOMPARE(f->typingBox->text(), QString("wrxte"));
    // "wrxte" agrees with "write" for two letters. What follows is selected, so the learner's next
    // key replaces it, and the letter count stands at 2.
    QCOMPARE(f->typingBox->selectedText(), QString("xte"));
    QVERIFY(f->errorMark->isVisible());
    QCOMPARE(f->attempt.LetterCount(), 2);
    // Six keys sound, the space included, and then the judgement.
    QCOMPARE(folder.sounds, QStringList({"type.wav", "type.wav", "type.wav", "type.wav", "type.wav", "type.wav",
                                         "wordwrong.wav"}));

    // The typed text spells the word: the match mark, no judgement yet.
    f->typingBox->clear();
    // Upper and lower case count as the same, so "Write" matches "write".
    Type(f, "Write");
    QVERIFY(f->matchMark->isVisible());
    QVERIFY(!f->errorMark->isVisible());
    QCOMPARE(Blanks(f), QList<int>{write});
    folder.sounds.clear();
    // A full stop judges the word just as a space does. As this was the sentence's one blank, the
    // right word also ends the sentence.
    Type(f, ".");
    QVERIFY(Blanks(f).isEmpty());
    QCOMPARE(folder.sounds, QStringList({"type.wav", "wright.wav", "wright.wav"}));
    QCOMPARE(f->wordLabels[write].fore, f->wordLabels.templ().fore);
    QVERIFY(!f->wordUnderlines[write].visible);
    // With no blank left the box takes no more text and the fill button is off, and the marker is
    // parked left of the window.
    QVERIFY(f->typingBox->isReadOnly());
    QVERIFY(f->typingBox->text().isEmpty());
    QVERIFY(f->donePrompt->isVisible());
    QCOMPARE(f->hintRow->status()->text(), QString("(拼写完成)"));
    QVERIFY(!f->fillButton->isEnabled());
    QVERIFY(f->wordMarker->x() < 0);
    QVERIFY(!f->matchMark->isVisible());

    // A space goes on to the next sentence with a new word.
    Type(f, " ");
    // The same key that judged a word now walks on, so a space has two meanings that depend on
    // whether a blank is left. With new words only, 2 is followed by 5.
    QCOMPARE(f->sentenceNumberLabel->text(), QString("5"));
    QVERIFY(!f->typingBox->isReadOnly());
}

// "Look at" is on the phrase list, so its three tokens share label 1. Labels 2 and 3 shrink but
// keep their numbers, which is why "me" is still 5.
void TestFillInWindow::typesAPhraseBlank()
{
    Folder folder;
    folder.setKey("听写练习", "句子", "3");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Captions(f).first(), QString("Look at"));
    QCOMPARE(Blanks(f), QList<int>({1, 5}));
    // The merged tokens keep their places but take no room.
    QCOMPARE(f->wordLabels[2].width, 1.0);
    QCOMPARE(f->wordUnderlines[1].width, f->wordLabels[1].width);
    Type(f, "look at ");
    QCOMPARE(Blanks(f), QList<int>{5});
    QVERIFY(f->typingBox->text().isEmpty());
    QCOMPARE(f->attempt.WrongPenalty(), 0.0);
    // The words are counted before merging.
    QCOMPARE(f->attempt.WordValue(), 100.0 / 3);
}

// Four phrases, each filled in three ways, make twelve rows. The ways take different paths in the
// window and have to end in the same picture.
void TestFillInWindow::filledPhraseShowsOnOneLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("phrase");
    for (const char *phrase : {"look at", "sit down", "hurry up", "thank you"}) {
        for (const char *how : {"typed", "F2", "held"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(phrase, how))) << how << phrase;
    }
}

void TestFillInWindow::filledPhraseShowsOnOneLine()
{
    QFETCH(QString, how);
    QFETCH(QString, phrase);
    Folder folder;
    // Written over the Folder's own phrase list before the program starts, so that all four
    // phrases are merged.
    folder.dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$look at$sit down$hurry up$thank you$"));
    QString sentence = phrase;
    sentence[0] = sentence[0].toUpper();
    // "Tom☆" does two jobs: without a new word the window would refuse the lesson, and as a second
    // blank it keeps the sentence from being finished when the phrase is filled.
    folder.setLesson(1, QStringLiteral("*%1, Tom☆.#汤姆。#000# #0.1#0.6#0.2#0.7*").arg(sentence));
    folder.setKey("听写练习", "句子", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Captions(f).first(), sentence);
    if (how == "typed") {
        Type(f, phrase + " ");
    } else if (how == "F2") {
        Key(f, Qt::Key_F2);
    } else {
        QTest::mousePress(f->fillButton, Qt::LeftButton);
        // Two slow ticks start the fast timer, and one fast tick fills one blank, here the phrase.
        f->holdTimer->tick();
        f->holdTimer->tick();
        f->autoFillTimer->tick();
        QTest::mouseRelease(f->fillButton, Qt::LeftButton);
    }
    QVERIFY(!Blanks(f).contains(1));
    // The whole caption on its one line: ink reaches the last quarter of the
    // label's box (a caption wrapped after its first word leaves it blank).
    const QRect box = LabelCanvas::itemRect(f->wordLabels[1]);
    const QImage drawn = f->wordCanvas->grab(box).toImage();
    bool inkAtEnd = false;
    // In a box 80 pixels wide this looks at columns 60 to 79. A grey value under 128 counts as
    // ink, and both loops end at the first such pixel.
    for (int x = drawn.width() * 3 / 4; x < drawn.width() && !inkAtEnd; ++x)
        for (int y = 0; y < drawn.height() && !inkAtEnd; ++y) inkAtEnd = qGray(drawn.pixel(x, y)) < 128;
    QVERIFY2(inkAtEnd, qPrintable(QStringLiteral("%1: %2 px box for %3 twips").arg(sentence).arg(box.width()).arg(f->wordLabels[1].width)));
}

// Sentence 6 has no stored score. Typed without a mistake it earns 100 in test mode, while
// practice leaves the score at 0 and adds no point to the curve.
void TestFillInWindow::scoresInTestModeOnly_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("score");
    QTest::newRow("test") << "2" << "100";
    QTest::newRow("practice") << "1" << "0";
}

void TestFillInWindow::scoresInTestModeOnly()
{
    QFETCH(QString, mode);
    QFETCH(QString, score);
    Folder folder;
    folder.setKey("听写练习", "听写模式", mode);
    folder.setKey("听写练习", "句子", "6");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const QString lessonText = Forms::find<MainWindow>()->lessonText;
    folder.sounds.clear();
    TypeEveryBlank(f);
    QVERIFY(!f->attempt.blankLeft());
    QCOMPARE(f->sentenceScoreLabel->text(), score);
    QCOMPARE(folder.sounds.contains("Sen100.wav"), mode == "2");
    // One point for the score just earned; it stays in this window and is not written into the
    // lesson text as the dictation window does.
    QCOMPARE(f->curvePanel->plot->points().size(), mode == "2" ? 1 : 0);
    // The window keeps its score to itself.
    QCOMPARE(Forms::find<MainWindow>()->lessonText, lessonText);
    // It lies outside the window.
    QVERIFY(f->curvePanel->x() >= f->width());
}

// Hints in practice mode: each key writes one label of the row and adds to its own penalty, and
// the labels are laid one after another without gaps.
void TestFillInWindow::hintsAndTheirRow()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const double value = f->attempt.WordValue();
    QVERIFY(f->hintRow->prompt()->isVisible());
    folder.sounds.clear();
    const Qt::Key keys[] = {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F7, Qt::Key_F8};
    // F7 is pressed twice because each press gives one more letter, so its label ends as "wr". The
    // rest are single presses.
    for (Qt::Key k : keys) Key(f, k);
    QCOMPARE(hint(f, 3), QString("5 "));
    QCOMPARE(hint(f, 4), QString("v. 写 "));
    QCOMPARE(hint(f, 5), QString("rait  "));
    QCOMPARE(hint(f, 7), QString("wr  "));
    QCOMPARE(hint(f, 8), QString("write "));
    QCOMPARE(folder.sounds, QStringList{"write.wav"});
    QVERIFY(!f->hintRow->prompt()->isVisible());
    // The length costs a tenth of the word's value and a letter a fifth, so two letters cost 2 *
    // value / 5.
    QCOMPARE(f->attempt.HintPenalty(3), value / 10);
    QCOMPARE(f->attempt.HintPenalty(7), 2 * value / 5);
    // The first row is packed from the left.
    auto right = [f](int i) { return f->hintRow->label(i)->x() + f->hintRow->label(i)->width(); };
    // A label starts where the one before it ends, in some places one pixel earlier, so a hint
    // that appears late pushes those after it along.
    QCOMPARE(f->hintRow->label(4)->x(), right(3) - 1);
    QCOMPARE(f->hintRow->label(5)->x(), right(4));
    QCOMPARE(f->hintRow->label(7)->x(), right(5) - 1);
    QCOMPARE(f->hintRow->label(8)->x(), right(7) - 1);

    Key(f, Qt::Key_F9);
    QVERIFY(f->hintRow->sentencePanel()->isVisible());
    QCOMPARE(hint(f, 9), QString("I write letters every day."));
    // The whole sentence is the dearest hint, three times the value of a word.
    QCOMPARE(f->attempt.HintPenalty(9), 3 * value);

    // A double click on a caption gives its hint twice: its first click
    // and the double click.
    QTest::mouseClick(f->hintCaptions[7], Qt::LeftButton);
    // Two letters were shown already, so two more make "writ".
    QTest::mouseDClick(f->hintCaptions[7], Qt::LeftButton);
    QCOMPARE(hint(f, 7), QString("writ  "));

    // A right word clears the row for the next word.
    Type(f, "write ");
    QCOMPARE(hint(f, 3), QString());
    QVERIFY(!f->hintRow->sentencePanel()->isVisible());
    // No blank left: a hint gives and costs nothing.
    const double spent = f->attempt.HintPenalty(3);
    Key(f, Qt::Key_F3);
    QCOMPARE(hint(f, 3), QString());
    QCOMPARE(f->attempt.HintPenalty(3), spent);
}

void TestFillInWindow::automaticHintsAndCheckImages()
{
    Folder folder;
    // The stored flag gives the length of the word without a key, in practice mode. The test after
    // this one sets the same flag in test mode.
    folder.setKey("听写练习", "词长", "True");
    folder.setKey("听写练习", "只听写关键词", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(hint(f, 3), QString("5 "));
    QVERIFY(!f->hintRow->prompt()->isVisible());
    QCOMPARE(f->hintCheckImages[3]->property("picture").toString(), QString("\\Bitmap\\checked.bmp"));

    // A check image turns its hint on, shows it and stores the flag.
    QTest::mouseClick(f->hintCheckImages[6], Qt::LeftButton);
    QVERIFY(f->automaticHints[6]);
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintSound), QString("True"));
    QCOMPARE(folder.sounds.last(), QString("write.wav"));
    // Switching a hint off works at once: its text leaves the row and the flag is stored as
    // "False".
    QTest::mouseClick(f->hintCheckImages[3], Qt::LeftButton);
    QVERIFY(!f->automaticHints[3]);
    QCOMPARE(hint(f, 3), QString());
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintLength), QString("False"));
    // The next word's sound waits a moment.
    f->nextSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("5"));
    // The spy must not have seen "open.wav" before the tick: the sound of a word that comes up
    // with a new sentence is left to this timer, 350 ms later.
    QVERIFY(f->wordSoundTimer->enabled());
    QCOMPARE(f->wordSoundTimer->interval(), 350);
    QVERIFY(folder.sounds.last() != QString("open.wav"));
    f->wordSoundTimer->tick();
    QVERIFY(!f->wordSoundTimer->enabled());
    QCOMPARE(folder.sounds.last(), QString("open.wav"));
}

// In test mode hints come from keys and are charged. The length flag is stored as "True" to show
// that a click neither obeys nor changes it.
void TestFillInWindow::checkImagesInTestMode()
{
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    folder.setKey("听写练习", "词长", "True");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QVERIFY(f->testMode);
    QCOMPARE(f->attempt.CurrentBlank(), LabelOf(f, "Good"));
    // F7 twice gives the letters "Go", with the capital as in the sentence.
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F7, Qt::Key_F7, Qt::Key_F9}) Key(f, k);
    QCOMPARE(hint(f, 3), QString("4 "));
    QCOMPARE(hint(f, 7), QString("Go  "));
    QVERIFY(f->hintRow->sentencePanel()->isVisible());
    const double spent3 = f->attempt.HintPenalty(3);
    const double spent7 = f->attempt.HintPenalty(7);
    const double spent9 = f->attempt.HintPenalty(9);
    // Kept to see the row close up: when the length in front of the letters goes, the letters must
    // move left.
    const int lettersLeft = f->hintRow->label(7)->x();
    MainWindow *main = Forms::find<MainWindow>();
    const QString lettersSetting = main->settings.value(Setting::DictationHintLetter);

    // Each image gives the dictation window's message, stays unchecked and
    // leaves its setting as stored; the hint it names leaves the row, which
    // closes up, and what was charged stays charged.
    const auto clickImage = [f](int i) {
        QTest::mouseClick(f->hintCheckImages[i], Qt::LeftButton);
        QCOMPARE(DialogScript::last().text, QString("听写测试模式下请按相应按键进行提示"));
        QCOMPARE(DialogScript::last().title, QString("提示"));
        QCOMPARE(DialogScript::last().buttons, int(platform::vbInformation));
        QVERIFY(!f->automaticHints[i]);
        QCOMPARE(f->hintCheckImages[i]->property("picture").toString(), QString("\\Bitmap\\unchecked.bmp"));
        QCOMPARE(QApplication::focusWidget(), f->typingBox);
    };
    clickImage(3);
    QCOMPARE(hint(f, 3), QString());
    QVERIFY(f->hintRow->label(7)->x() < lettersLeft);
    QCOMPARE(main->settings.value(Setting::DictationHintLength), QString("True"));
    clickImage(7);
    QCOMPARE(hint(f, 7), QString());
    QCOMPARE(main->settings.value(Setting::DictationHintLetter), lettersSetting);
    // The letter count starts again: one letter, not three.
    Key(f, Qt::Key_F7);
    QCOMPARE(hint(f, 7), QString("G  "));
    clickImage(9);
    QVERIFY(!f->hintRow->sentencePanel()->isVisible());
    QCOMPARE(hint(f, 9), QString());
    QCOMPARE(DialogScript::messages().size(), 3);
    QCOMPARE(f->attempt.HintPenalty(3), spent3);
    // A letter costs a quarter of the word's value in test mode, against a fifth in practice. The
    // two letters taken off the row stay charged and the new one is added.
    QCOMPARE(f->attempt.HintPenalty(7), spent7 + f->attempt.WordValue() / 4);
    QCOMPARE(f->attempt.HintPenalty(9), spent9);
}

// The captions, the counter, the title, the bare panel and even minimising are tried in the middle
// of a word; none may cost the learner the letters already typed.
void TestFillInWindow::typingBoxKeepsTheKeyboard_data()
{
    QTest::addColumn<QString>("target");
    for (const char *t : {"hint caption", "check image", "Chinese mask", "plays +", "plays -", "pause +", "pause -",
                          "word label", "counter", "title", "body", "drag", "minimise"})
        QTest::newRow(t) << t;
}

void TestFillInWindow::typingBoxKeepsTheKeyboard()
{
    QFETCH(QString, target);
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    // Hides the Chinese line so that its mask can be clicked.
    folder.setKey("听写练习", "显示中文", "0");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QCOMPARE(Blanks(f), QList<int>{LabelOf(f, "write")});
    testsupport::Type(f, "wr");
    const QMap<QString, QWidget *> widgets = {
        {"hint caption", f->hintCaptions[4]}, {"check image", f->hintCheckImages[3]}, {"Chinese mask", f->chineseMask},
        {"plays +", f->repeatCountUpButton},        {"plays -", f->repeatCountDownButton},      {"pause +", f->intervalUpButton},
        {"pause -", f->intervalDownButton},        {"counter", f->sentenceNumberLabel},        {"title", f->titleLabel},
        {"minimise", f->titleButtons[4]}};
    QVERIFY2(ClickTarget(f, widgets, target, "letters"), "the control is not on view");
    // A minimised window takes no keys, so it is restored and activated before the word goes on.
    // The box must have the focus again without a click.
    if (target == "minimise") {
        f->showNormal();
        testsupport::Activate(f);
    }
    testsupport::Type(f, "ite");
    QCOMPARE(f->typingBox->text(), QString("write"));
    // The keys of the box still judge the word.
    testsupport::Type(f, " ");
    QVERIFY(!Blanks(f).contains(LabelOf(f, "write")));
}

void TestFillInWindow::autoFillAndHold()
{
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const double value = f->attempt.WordValue();
    Key(f, Qt::Key_F2);
    QCOMPARE(Blanks(f), QList<int>({3, 5}));
    // F2 fills the current word and charges all of its value.
    QCOMPARE(f->attempt.HintPenalty(2), value);

    // Held down: from the second slow tick on, one word per fast tick.
    QTest::mousePress(f->fillButton, Qt::LeftButton);
    QVERIFY(f->holdTimer->enabled());
    // The first slow tick does nothing yet, so a short press on the button does not begin to fill.
    // The second starts the fast timer.
    f->holdTimer->tick();
    QVERIFY(!f->autoFillTimer->enabled());
    f->holdTimer->tick();
    QVERIFY(f->autoFillTimer->enabled());
    f->autoFillTimer->tick();
    f->autoFillTimer->tick();
    QVERIFY(Blanks(f).isEmpty());
    QCOMPARE(f->attempt.HintPenalty(2), 3 * value);
    // The last blank ends the hold: nothing more is filled or charged, and
    // the next sentence is not filled by a hold of the last one.
    QVERIFY(!f->holdTimer->enabled());
    QVERIFY(!f->autoFillTimer->enabled());
    // A stopped timer refuses the tick. Without the stop at the last blank, a button still held
    // would go on filling in the next sentence.
    QVERIFY(!f->autoFillTimer->tick());
    QCOMPARE(f->attempt.HintPenalty(2), 3 * value);
    Key(f, Qt::Key_F2);
    QCOMPARE(f->attempt.HintPenalty(2), 3 * value);
    // Three words at 100 / 3 points each are charged 100 in all, yet the score shown is 10 and not
    // 0.
    QCOMPARE(f->sentenceScoreLabel->text(), QString("10"));
    QTest::mouseRelease(f->fillButton, Qt::LeftButton);
    QVERIFY(!f->holdTimer->enabled());
    QVERIFY(!f->autoFillTimer->enabled());
    // The count of slow ticks has to start from 0 again, or the next press would fill at its first
    // tick.
    QCOMPARE(f->fillHold.HoldTicks, 0);

    // In test mode no hint shows by itself: a check image stays unchecked
    // and its setting is not written.
    QTest::mouseClick(f->hintCheckImages[4], Qt::LeftButton);
    QVERIFY(!f->automaticHints[4]);
    QCOMPARE(f->hintCheckImages[4]->property("picture").toString(), QString("\\Bitmap\\unchecked.bmp"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::DictationHintMeaning), QString("False"));
}

// What a click on a word does depends on the word: a shown one becomes a blank at no cost, and a
// blank is revealed at full price.
void TestFillInWindow::wordClicksAndMarker()
{
    Folder folder;
    folder.setKey("听写练习", "只听写关键词", "1");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const int write = LabelOf(f, "write"), letters = LabelOf(f, "letters"), i = LabelOf(f, "I");
    const LabelItem &w = f->wordLabels[write];
    // The marker sits 35 twips left of the word's middle and 247 above its lower edge, converted
    // to pixels.
    QCOMPARE(f->wordMarker->pos(), QPoint(platform::Twips(w.left + w.width / 2 - 35),
                                        platform::Twips(w.top + w.height - 247)));
    // A later word turns into a blank, free of charge; the current word stays.
    PressLabel(f, letters);
    QCOMPARE(Blanks(f), QList<int>({write, letters}));
    QCOMPARE(f->attempt.CurrentBlank(), write);
    QCOMPARE(f->attempt.HintPenalty(2), 0.0);
    // An earlier word becomes the current one.
    PressLabel(f, i);
    // A blank made before the current one takes over, while "letters", which comes after it, did
    // not. The leftmost of the two is current.
    QCOMPARE(f->attempt.CurrentBlank(), i);
    // A blank is revealed, charged as a filled word.
    PressLabel(f, i);
    PressLabel(f, write);
    QCOMPARE(Blanks(f), QList<int>{letters});
    // Two blanks were revealed, "I" and "write", so two full values are charged. Turning them into
    // blanks had cost nothing.
    QCOMPARE(f->attempt.HintPenalty(2), 2 * f->attempt.WordValue());
    const LabelItem &l = f->wordLabels[letters];
    QCOMPARE(f->wordMarker->x(), platform::Twips(l.left + l.width / 2 - 35));
    // The right button does nothing.
    PressLabel(f, letters, Qt::RightButton);
    QCOMPARE(Blanks(f), QList<int>{letters});
}

// F11 and the two buttons change one setting, which is stored at once. The switch may also move
// the window to another sentence.
void TestFillInWindow::newWordsSwitch()
{
    Folder folder;
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    // Sentence 1 has no new word: nothing to fill, on to the next that has.
    Key(f, Qt::Key_F11);
    QCOMPARE(f->newWordsOnly, 1);
    QVERIFY(f->newWordsOnlyButton->isChecked());
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), QString("1"));
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    QCOMPARE(Blanks(f), QList<int>{3});
    QVERIFY(!f->previousButton->isEnabled());
    Key(f, Qt::Key_F11);
    QCOMPARE(f->newWordsOnly, 0);
    QVERIFY(f->wholeSentenceButton->isChecked());
    QCOMPARE(main->settings.value(Setting::DictationNewWordsOnly), QString("0"));
    QCOMPARE(Blanks(f).size(), 5);
    // Sentence 2 stays on view when every word is asked for again, and now sentence 1 can be
    // visited before it.
    QVERIFY(f->previousButton->isEnabled());
    // The panel's switch does the same; pressing the one selected starts
    // the sentence afresh.
    Type(f, "I ");
    QCOMPARE(Blanks(f).size(), 4);
    QTest::mouseClick(f->wholeSentenceButton, Qt::LeftButton);
    QCOMPARE(Blanks(f).size(), 5);
    QTest::mouseClick(f->newWordsOnlyButton, Qt::LeftButton);
    QCOMPARE(f->newWordsOnly, 1);
    QCOMPARE(Blanks(f), QList<int>{3});
}

void TestFillInWindow::chineseLine()
{
    Folder folder;
    folder.setKey("听写练习", "显示中文", "0");
    // Eighty characters make the line wider than its limit. The lesson has one new word, so that
    // the window opens.
    folder.setLesson(1, QStringLiteral("*I write☆ it.#") + QString(80, QChar(0x5199)) + QStringLiteral("。#000# #0#1#0#1*"));
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    QVERIFY(!f->chineseLabel->isVisible());
    QVERIFY(f->chineseMask->isVisible());
    QCOMPARE(f->chineseMask->text(), QString(80, QChar(0x25A0)) + QStringLiteral("。"));
    // Wider than the wrap width: wrapped, and the hint row under it.
    QVERIFY(f->chineseLabel->wordWrap());
    // The label is held at the limit of 6800 twips plus 2 pixels and grows downwards instead. The
    // hint row is placed from its height, so it must be laid out after the text.
    QCOMPARE(f->chineseLabel->width(), platform::Twips(6800) + 2);
    QCOMPARE(f->hintRow->y(), f->chineseLabel->y() + f->chineseLabel->height() + platform::Twips(120));
    // F10 shows it for this sentence; the setting stays.
    Key(f, Qt::Key_F10);
    QVERIFY(f->chineseLabel->isVisible());
    // The line is on view while the setting is still 0; showing the sentence again goes back to
    // the setting.
    QCOMPARE(f->chineseShown, 0);
    f->redoSentence();
    QVERIFY(!f->chineseLabel->isVisible());
    // A click on the mask does the same; the box in the panel changes the setting.
    QTest::mouseClick(f->chineseMask, Qt::LeftButton);
    QVERIFY(f->chineseLabel->isVisible());
    f->chineseShownBox->click();
    QCOMPARE(f->chineseShown, 1);
    f->redoSentence();
    QVERIFY(f->chineseLabel->isVisible());
}

void TestFillInWindow::curvePointsAndLessonScore_data()
{
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("latest");
    QTest::newRow("no score") << 1 << QStringList() << "0";
    QTest::newRow("one score") << 4 << QStringList{"85"} << "85";
    QTest::newRow("two scores") << 5 << QStringList{"90", "100"} << "100";
}

// Compares the curve and both scores with what the record stores. A sentence with just the leading
// 000 has no point and shows 0.
void TestFillInWindow::curvePointsAndLessonScore()
{
    QFETCH(int, sentence);
    QFETCH(QStringList, labels);
    QFETCH(QString, latest);
    Folder folder;
    folder.setKey("听写练习", "句子", QString::number(sentence));
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const QVector<lessons::CurvePoint> points = f->curvePanel->plot->points();
    QStringList shown;
    for (const auto &p : points) shown << p.label;
    QCOMPARE(shown, labels);
    QCOMPARE(f->sentenceScoreLabel->text(), latest);
    const double H = platform::ToTwips(f->curvePanel->plot->height());
    for (int i = 0; i < points.size(); ++i) {
        // With a step of 619 twips the points lie at 439 and 1058.
        QCOMPARE(points[i].left, -180 + 619.0 * (i + 1));
        // The height runs downwards: a score of 0 lies at H - 305 and one of 100 at (H - 305) - (H
        // - 805) = 500, whatever the plot's height.
        QCOMPARE(points[i].top, (H - 305) - labels[i].toDouble() * (H - 805) / 100);
        QCOMPARE(points[i].joined, i > 0);
    }
    // The latest scores 85 and 100 over six sentences.
    QCOMPARE(f->lessonScoreLabel->text(), QString("30"));
}

void TestFillInWindow::settingsWrittenBackOnClose_data()
{
    QTest::addColumn<bool>("exitWord");
    QTest::newRow("close button") << false;
    QTest::newRow("next lesson's close") << true;
}

// Both ways of closing write the settings back. Just the close for a lesson change also keeps the
// window's position, so that the next window can open there.
void TestFillInWindow::settingsWrittenBackOnClose()
{
    QFETCH(bool, exitWord);
    Folder folder;
    folder.setKey("听写练习", "听写模式", "2");
    // Values that the window could not arrive at by itself, so an untouched one is recognised
    // after the close.
    FillInWindow::keptLeft = 1234;
    FillInWindow::keptTop = 567;
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    f->increaseRepeatCount();
    f->increaseInterval();
    // The line was shown, so this click switches it off and "0" is expected below.
    f->chineseShownBox->click();
    goTo(f, 4);
    f->move(60, 45);
    if (exitWord) f->closeForLessonChange();
    else QTest::mouseClick(f->titleButtons[0], Qt::LeftButton);
    QVERIFY(!Forms::find<FillInWindow>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::DictationRepeatCount), QString("3"));
    QCOMPARE(main->settings.value(Setting::DictationRepeatInterval), QString("2"));
    QCOMPARE(main->settings.value(Setting::DictationChineseShown), QString("0"));
    QCOMPARE(main->settings.value(Setting::DictationMode), QString("2"));
    QCOMPARE(main->settings.value(Setting::DictationPosition), QString("4"));
    // Kept in twips, at 15 to the pixel: 60 * 15 = 900 and 45 * 15 = 675.
    QCOMPARE(FillInWindow::keptLeft, exitWord ? 900.0 : 1234.0);
    QCOMPARE(FillInWindow::keptTop, exitWord ? 675.0 : 567.0);
}

void TestFillInWindow::keysOfTheWindow()
{
    Folder folder;
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    const QString caption = f->windowTitle();
    Key(f, Qt::Key_PageDown);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    // Return goes on like PageDown although the sentence still has blanks.
    Key(f, Qt::Key_Return);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("3"));
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    // F1 starts the sentence again.
    Type(f, "I ");
    Key(f, Qt::Key_F1);
    QCOMPARE(Blanks(f).size(), 5);
    // F12 reads it.
    Key(f, Qt::Key_F12);
    // Reading by key does not count as one of the automatic plays, so the count stays 0.
    QCOMPARE(playback::Playback::instance().playCount(), 0);
    EndOfPlay();
    // Alt: slow and back on the media player.
    Key(f, Qt::Key_Alt);
    QVERIFY(playback::Playback::instance().slow());
    QVERIFY(Forms::get<MenuHost>()->slowSpeedItem->isChecked());
    Key(f, Qt::Key_Alt);
    QVERIFY(!playback::Playback::instance().slow());
    // Esc minimises; the caption stays.
    Key(f, Qt::Key_Escape);
    // Esc puts the window away without closing it, so the pointer and the sentence stay good.
    QVERIFY(f->isMinimized());
    QCOMPARE(f->windowTitle(), caption);
}

// The rows come from testsupport: `with` names what is done while Alt is down, and `slow` is the
// speed expected after it.
void TestFillInWindow::altAloneSwitchesSpeed_data()
{
    testsupport::AddAltGestureRows();
}

void TestFillInWindow::altAloneSwitchesSpeed()
{
    QFETCH(QString, with);
    QFETCH(bool, slow);
    Folder folder;
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    testsupport::AltGesture(f, with);
    // The engine and the menu's tick must agree, as both show the same state.
    QCOMPARE(playback::Playback::instance().slow(), slow);
    QCOMPARE(Forms::get<MenuHost>()->slowSpeedItem->isChecked(), slow);
    QVERIFY(DialogScript::messages().isEmpty());
}

void TestFillInWindow::menusOfTheWindow()
{
    Folder folder;
    // Another engine than the default one, for which the slow speed is refused with a message.
    folder.setKey("发音方式", "播放器", "3");
    FillInWindow *f = OpenFillIn();
    QVERIFY(f);
    MenuHost *menus = Forms::get<MenuHost>();
    menus->fillInModeItem->trigger();
    QVERIFY(f->settingsPanel->isVisible());
    QTest::mouseClick(f->settingsOkButton, Qt::LeftButton);
    QVERIFY(!f->settingsPanel->isVisible());
    // Alt with another engine: the message, the speed stays.
    Key(f, Qt::Key_Alt);
    QCOMPARE(DialogScript::messages().last(), QString("该功能仅在使用默认发音引擎时有效。"));
    QVERIFY(!playback::Playback::instance().slow());
    // The items act on no window once it is closed.
    f->closeForLessonChange();
    menus->fillInModeItem->trigger();
    QVERIFY(!Forms::find<FillInWindow>());
}

QTEST_MAIN(TestFillInWindow)
#include "tst_fillinwindow.moc"
