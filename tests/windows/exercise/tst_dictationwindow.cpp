/*
 * Tests the dictation window, in which each word or listed phrase is a blank and a finished
 * sentence gets a score that is written into the lesson text. Each test makes its own Folder, sets
 * keys, opens the window and then compares labels, penalties, sounds and the record held by the
 * main window. The Folder has to be declared before the window is opened and outlives it. Changing
 * lesson and clearing the scores replace the window, so those tests look it up again with
 * Forms::find and use the old pointer for comparison only.
 */
#include "ExerciseFolder.h"
#include "support/WindowDriving.h"
#include "app/MainWindow.h"
#include "lessons/ExerciseScore.h"
#include "lessons/LessonText.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "windows/exercise/DictationWindow.h"
#include "windows/exercise/HintRow.h"
#include "windows/exercise/ScoreCurve.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QtTest>

using namespace exercisetest;
using platform::DialogScript;

namespace {

// Hints are numbered like the function keys that give them: 3 for F3, the word's length, up to 8
// for F8, the word itself.
QString hint(DictationWindow *f, int i) { return f->hintRow->label(i)->text(); }
// Reads the main window's lesson text at the moment of the call, so a record rewritten by the
// exercise window is seen at once. Sentences count from 1.
QString record(int k) { return lessons::SentenceRecordAt(Forms::find<MainWindow>()->lessonText, k); }
QString scoresOf(int k) { return lessons::CutRecord(record(k)).scores; }

// Walks forward only, from 1 to 5 in four steps, and relies on the wrap at the end to reach an
// earlier sentence. The guard ends the walk after 20 steps, so a window that is stuck fails the
// caller's next comparison instead of hanging the test.
void goTo(DictationWindow *f, int sentence)
{
    for (int guard = 0; guard < 20 && f->sentenceNumberLabel->text().toInt() != sentence; ++guard) f->nextSentence();
}

} // namespace

class TestDictationWindow : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test and again before every data row. Scripted dialogs keep a
    // message box from waiting for a person, and clearing them drops the messages of the row
    // before.
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void opensAtStoredSentence_data();
    void opensAtStoredSentence();
    void walksEverySentence();
    void oneSentenceLesson();
    void nextLesson();
    void typedTextChoosesItsBlank();
    void scoresAndWritesTheRecordBack();
    void hintsLeadWithTheirBlanks();
    void curvePanel();
    void curveShowsTheLatestScores();
    void lessonScoreAndClearing();
    void settingsWrittenBackOnClose();
    void chineseLineFromTheMenu();
    void checkImagesAndWordLookUp();
    void typingBoxKeepsTheKeyboard_data();
    void typingBoxKeepsTheKeyboard();
    void lessonWithoutSentences_data();
    void lessonWithoutSentences();
};

// A stored position is brought into the range 1 to 6: "99" opens sentence 6, while "0" and text
// that is no number open sentence 1.
void TestDictationWindow::opensAtStoredSentence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("first") << "1" << 1;
    QTest::newRow("third") << "3" << 3;
    QTest::newRow("last") << "6" << 6;
    QTest::newRow("past the end") << "99" << 6;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("zero") << "0" << 1;
}

void TestDictationWindow::opensAtStoredSentence()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Folder folder;
    folder.setKey("听写测试", "句子", stored);
    // The new-words setting of the fill-in window is not this window's.
    folder.setKey("听写练习", "只听写关键词", "1");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(shown));
    QCOMPARE(f->attempt.CurrentRecord(), record(shown));
    QCOMPARE(f->previousButton->isEnabled(), shown > 1);
    // The Folder does not tick the jump to the next lesson, so the button on sentence 6 offers the
    // first sentence. The nextLesson test covers the other caption.
    QCOMPARE(f->nextButton->caption(), shown == 6 ? QString("首句") : QString("下一句"));
    QCOMPARE(main->tipsPage, qint16(5));
    QCOMPARE(playback::Playback::instance().soundOwner, int(playback::DictationOwner));
    // Every word is a blank.
    int words = 0;
    // Tokens stay single words even where a phrase is merged into one label. "Look at me." counts
    // three word tokens but has two blanks, hence the 1 taken off for sentence 3.
    for (int k = 1; k <= f->attempt.tokenCount(); ++k) words += f->attempt.token(k).word ? 1 : 0;
    QCOMPARE(Blanks(f).size(), words - (shown == 3 ? 1 : 0)); // "Look at" is one blank
    // The lesson title without its Chinese part, the score after it.
    QCOMPARE(f->titleLabel->text(), QString("Lesson 1 Good Morning"));
    QVERIFY(f->scoreCaption->x() > f->titleLabel->x() + f->titleLabel->width());
}

void TestDictationWindow::walksEverySentence()
{
    Folder folder;
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QStringList seen;
    // Six steps from sentence 1 visit 2 to 6 and wrap to 1. The record is compared at each stop,
    // because the number label alone could be right while the attempt still held another sentence.
    for (int i = 0; i < 6; ++i) {
        f->nextSentence();
        seen << f->sentenceNumberLabel->text();
        QCOMPARE(f->attempt.CurrentRecord(), record(f->sentenceNumberLabel->text().toInt()));
    }
    QCOMPARE(seen.join(' '), QString("2 3 4 5 6 1"));
    QVERIFY(!f->previousButton->isEnabled());
    goTo(f, 3);
    f->previousSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    f->previousSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QVERIFY(!f->previousButton->isEnabled());
    // PageUp does nothing on the first sentence.
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    goTo(f, 6);
    QCOMPARE(f->nextButton->caption(), QString("首句"));
    f->backToFirstSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(f->nextButton->caption(), QString("下一句"));
}

// In a lesson of one sentence the first is also the last: the button offers the first sentence,
// and going on comes back to the same one.
void TestDictationWindow::oneSentenceLesson()
{
    Folder folder;
    folder.setKey("课程", "课文", "5");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(f->sentenceCountLabel->text(), QString("1"));
    QVERIFY(!f->previousButton->isEnabled());
    QCOMPARE(f->nextButton->caption(), QString("首句"));
    // Filling "A" first shows that the step really starts the sentence afresh: all three blanks,
    // "A", "new" and "day", must be back afterwards.
    Type(f, "a ");
    f->nextSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(Blanks(f).size(), 3);
}

void TestDictationWindow::nextLesson()
{
    Folder folder;
    // With this key ticked the last sentence leads to the next lesson instead of wrapping. The
    // title list holds lessons 1, 3 and 5, so lesson 1 is followed by 3.
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("听写测试", "句子", "6");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QCOMPARE(f->nextButton->caption(), QString("下一课"));
    // Over the next button the tip offers the way back.
    QTest::mouseMove(f->nextButton, QPoint(10, 10));
    QVERIFY(f->lastSentenceTip->isVisible());
    // Moved away from where it opened, so that the position check on the new window can tell a
    // position carried over from a default one.
    f->move(30, 20);
    folder.sounds.clear();
    f->nextSentence();
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentLesson, 3);
    // The lesson change closed the first window and opened another. From here on `f` is good for
    // comparing addresses only.
    DictationWindow *again = Forms::find<DictationWindow>();
    QVERIFY(again && again != f);
    QCOMPARE(again->pos(), QPoint(30, 20));
    QCOMPARE(again->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(again->attempt.CurrentRecord(), QString("Hello, Tom.#你好，汤姆。#000# #0.1#0.6#0.1#0.6"));
    QCOMPARE(main->tipsPage, qint16(5));
    QCOMPARE(playback::Playback::instance().soundOwner, int(playback::DictationOwner));
    // The lesson left was saved.
    QCOMPARE(folder.lessonFile(1), Lesson1);
}

void TestDictationWindow::typedTextChoosesItsBlank()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "2");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    const int i = LabelOf(f, "I"), letters = LabelOf(f, "letters"), day = LabelOf(f, "day");
    QCOMPARE(f->attempt.CurrentBlank(), i);
    Type(f, "l");
    QCOMPARE(f->attempt.CurrentBlank(), letters);
    const LabelItem &l = f->wordLabels[letters];
    // Label positions are in twips and widget positions in pixels. The marker starts 35 twips left
    // of the middle of the word.
    QCOMPARE(f->wordMarker->x(), platform::Twips(l.left + l.width / 2 - 35));
    QVERIFY(f->hintRow->prompt()->isVisible());
    // Spelled in full: the word's information, free of charge, and its sound.
    folder.sounds.clear();
    Type(f, "etters");
    QVERIFY(f->matchMark->isVisible());
    QCOMPARE(hint(f, 4), QString(" n. 信"));
    QCOMPARE(hint(f, 5), QString("  ˈletə"));
    QCOMPARE(hint(f, 8), QString(" letters"));
    QCOMPARE(folder.sounds.filter(".wav").filter("letter"), QStringList{"letter.wav"});
    QVERIFY(!f->hintRow->prompt()->isVisible());
    QCOMPARE(f->attempt.HintPenalty(4), 0.0);
    Type(f, " ");
    QVERIFY(!Blanks(f).contains(letters));
    // The next blank is the first one left.
    QCOMPARE(f->attempt.CurrentBlank(), i);
    // A word the dictionary lacks: nothing plays, never the word before's sound.
    folder.sounds.clear();
    Type(f, "day");
    QCOMPARE(f->attempt.CurrentBlank(), day);
    QCOMPARE(hint(f, 4), QString());
    QCOMPARE(hint(f, 8), QString(" day"));
    QCOMPARE(folder.sounds.filter("letter"), QStringList());
    // Filled in by the button: no information is shown.
    f->typingBox->clear();
    Key(f, Qt::Key_F2);
    QCOMPARE(hint(f, 8), QString());
    // A word filled in by F2 costs its full value. Sentence 2 has five words, so that is 100 / 5 =
    // 20 points.
    QCOMPARE(f->attempt.HintPenalty(2), f->attempt.WordValue());
}

void TestDictationWindow::scoresAndWritesTheRecordBack()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "3");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    // "Look at" is one blank and one word: two words, 50 points each.
    QCOMPARE(f->attempt.WordValue(), 50.0);
    folder.sounds.clear();
    // A wrong word for "me", which the typed "m" picks; then "me" filled in.
    Type(f, "mx ");
    // The space after "mx" judges it against "me" and finds it wrong. That costs half a word's
    // value, the 25 points in the sum below.
    QCOMPARE(folder.sounds.last(), QString("wordwrong.wav"));
    Key(f, Qt::Key_F2);
    // The phrase is typed with its blank.
    Type(f, "look at ");
    QVERIFY(!f->attempt.blankLeft());
    QVERIFY(folder.sounds.contains("sendone.wav"));
    // 100 - 50 (filled) - 25 (one wrong word).
    QCOMPARE(f->sentenceScoreLabel->text(), QString("25"));
    // The new score is added as a group of three digits, so 25 turns "000" into "000025".
    // Rewriting also normalises the other fields: the blank after the note goes and "2.0" becomes
    // "2".
    QCOMPARE(record(3), QString("Look at me.#看着我。#000025# a note#1.4#1.9#1.5#2"));
    // The other records stay as they were, and the walk goes on from the
    // rewritten record.
    QCOMPARE(record(4), QString("It's five o'clock.#五点了。#000085# #2.0#2.4#2.1#2.5"));
    // Leaving the sentence and coming back loads it from the lesson text again, which proves that
    // the rewritten record can still be cut into its fields. The leading 000 is no score, so the
    // curve has one point.
    f->nextSentence();
    QCOMPARE(f->attempt.CurrentRecord(), record(4));
    f->previousSentence();
    QCOMPARE(f->attempt.CurrentRecord(), record(3));
    QCOMPARE(f->curvePanel->plot->points().size(), 1);
    // The latest scores 25, 85 and 100 over six sentences.
    QCOMPARE(f->lessonScoreLabel->text(), QString("35"));
    Q_UNUSED(main);
}

// This window puts the blank before a hint's text, as in " 5", while the fill-in window puts it
// after. The hints are numbered by key, and F6 is tried by itself because it plays a sound and
// writes no text.
void TestDictationWindow::hintsLeadWithTheirBlanks()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "2");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    // "I" is filled first so that "write" becomes the current blank; the dictionary has an entry
    // for it and the folder a sound file.
    Type(f, "I ");
    QCOMPARE(f->wordLabels[f->attempt.CurrentBlank()].caption, QString("write"));
    const Qt::Key keys[] = {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F8};
    for (Qt::Key k : keys) Key(f, k);
    QCOMPARE(hint(f, 3), QString(" 5"));
    QCOMPARE(hint(f, 4), QString(" v. 写"));
    QCOMPARE(hint(f, 5), QString("  rait"));
    QCOMPARE(hint(f, 7), QString("  w"));
    QCOMPARE(hint(f, 8), QString(" write"));
    // F6 twice: the sound twice, charged twice.
    folder.sounds.clear();
    Key(f, Qt::Key_F6);
    Key(f, Qt::Key_F6);
    QCOMPARE(folder.sounds, QStringList({"write.wav", "write.wav"}));
    // Each playing costs a fifth of the word's value: with five words at 20 points, twice is 2 *
    // 20 / 5 = 8.
    QCOMPARE(f->attempt.HintPenalty(6), 2 * f->attempt.WordValue() / 5);
    // F1, F2, F11 and F12 give no hint; F10 shows the Chinese line only.
    const double spent = f->attempt.HintPenalty(3) + f->attempt.HintPenalty(4);
    Key(f, Qt::Key_F10);
    QCOMPARE(f->attempt.HintPenalty(3) + f->attempt.HintPenalty(4), spent);
}

void TestDictationWindow::curvePanel()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "5");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QVERIFY(!f->curvePanel->isVisible());
    QCOMPARE(f->sentenceScoreLabel->text(), QString("100"));
    // Sentence 5 stores "000090100", which gives two points, 90 and 100, and the latest of them is
    // the sentence score shown.
    const QVector<lessons::CurvePoint> points = f->curvePanel->plot->points();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points[0].label, QString("90"));
    // The first point lies at 619 - 98 = 521 twips. A line joins a point to the one before it and
    // runs between points set 37 twips inside them, so the first point has none.
    QCOMPARE(points[0].left, -98 + 619.0);
    QVERIFY(!points[0].joined);
    QVERIFY(points[1].joined);
    QCOMPARE(points[1].lineX1, points[0].left + 37);
    QCOMPARE(points[1].lineY2, points[1].top + 37);
    // F11 toggles it, "本句得分" shows it, its buttons close it.
    Key(f, Qt::Key_F11);
    QVERIFY(f->curvePanel->isVisible());
    Key(f, Qt::Key_F11);
    QVERIFY(!f->curvePanel->isVisible());
    QTest::mouseClick(f->scoreCaption, Qt::LeftButton);
    QVERIFY(f->curvePanel->isVisible());
    QTest::mouseClick(f->curvePanel->closeButton, Qt::LeftButton);
    QVERIFY(!f->curvePanel->isVisible());
    Forms::get<MenuHost>()->progressCurveItem->trigger();
    QVERIFY(f->curvePanel->isVisible());
    QTest::mouseClick(f->curvePanel->cornerCloseButton, Qt::LeftButton);
    QVERIFY(!f->curvePanel->isVisible());
    // With its box ticked it opens by itself after a scored sentence; a
    // new sentence hides it.
    f->curvePanel->autoShowCheckBox->setChecked(true);
    TypeEveryBlank(f);
    QVERIFY(f->curvePanel->isVisible());
    // The two stored scores and the one just earned.
    QCOMPARE(f->curvePanel->plot->points().size(), 3);
    f->redoSentence();
    QVERIFY(!f->curvePanel->isVisible());
}

void TestDictationWindow::curveShowsTheLatestScores()
{
    Folder folder;
    // Ten scores from 10 to 100 follow the leading 000. With room for nine, the curve drops the
    // oldest, so its labels run from 20 to 100.
    QString history = "000";
    for (int s = 10; s <= 100; s += 10) history += lessons::ScoreGroup(s);
    QString lesson = Lesson1;
    // Only sentence 4 has exactly this score field, so the other five records keep their text.
    lesson.replace("#000085#", "#" + history + "#");
    folder.setLesson(1, lesson);
    folder.setKey("听写测试", "句子", "4");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    const QVector<lessons::CurvePoint> points = f->curvePanel->plot->points();
    // Nine fit the plot: the first one is left out.
    QCOMPARE(points.size(), 9);
    QCOMPARE(points.first().label, QString("20"));
    QCOMPARE(points.last().label, QString("100"));
    QVERIFY(points.last().left + 75 <= platform::ToTwips(f->curvePanel->plot->width()));
}

void TestDictationWindow::lessonScoreAndClearing()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "4");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    // The latest scores are 85 and 100, and sentences without a score count as 0: 185 / 6 is 30.8,
    // shown as 30, so the fraction is dropped.
    QCOMPARE(f->lessonScoreLabel->text(), QString("30"));
    QTest::mouseClick(f->curvePanel->lessonScoreButton, Qt::LeftButton);
    QCOMPARE(DialogScript::last().text, QString("本课成绩为：30分"));
    QCOMPARE(DialogScript::last().title, QString("本课成绩"));
    QCOMPARE(DialogScript::last().buttons, int(platform::vbInformation));
    Forms::get<MenuHost>()->dictationScoresItem->trigger();
    QCOMPARE(DialogScript::messages().size(), 2);

    // "清除本课成绩": every history "000", the window loaded again where it was.
    Forms::get<MenuHost>()->clearScoresItem->trigger();
    DictationWindow *again = Forms::find<DictationWindow>();
    QVERIFY(again && again != f);
    for (int k = 1; k <= 6; ++k) QCOMPARE(scoresOf(k), QString("000"));
    QCOMPARE(again->sentenceNumberLabel->text(), QString("4"));
    QCOMPARE(again->lessonScoreLabel->text(), QString("0"));
    QCOMPARE(again->sentenceScoreLabel->text(), QString("0"));
    QVERIFY(again->curvePanel->plot->points().isEmpty());
    // The other fields stay.
    QCOMPARE(lessons::CutRecord(record(3)).note, QString(" a note "));
}

void TestDictationWindow::settingsWrittenBackOnClose()
{
    Folder folder;
    // Set before the opening to show that an ordinary close leaves the kept position alone.
    DictationWindow::keptLeft = 4321;
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    // One step must end at 3 plays and two steps at a pause of 5, so the window starts from 2 and
    // 3. The Folder sets neither key for this window.
    f->increaseRepeatCount();
    f->increaseInterval();
    f->increaseInterval();
    f->curvePanel->autoShowCheckBox->setChecked(true);
    Forms::get<MenuHost>()->dictationChineseItem->trigger();
    goTo(f, 5);
    QTest::mouseClick(f->titleButtons[0], Qt::LeftButton);
    QVERIFY(!Forms::find<DictationWindow>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::TestRepeatCount), QString("3"));
    QCOMPARE(main->settings.value(Setting::TestRepeatInterval), QString("5"));
    QCOMPARE(main->settings.value(Setting::TestChineseShown), QString("0"));
    QCOMPARE(main->settings.value(Setting::TestPosition), QString("5"));
    QCOMPARE(main->settings.value(Setting::TestScoreCurve), QString("1"));
    QCOMPARE(DictationWindow::keptLeft, 4321.0);
    // Opened again: where it was, with what it wrote.
    main->openDictationWindow();
    DictationWindow *again = Forms::find<DictationWindow>();
    QVERIFY(again);
    QCOMPARE(again->sentenceNumberLabel->text(), QString("5"));
    QVERIFY(again->chineseMask->isVisible());
    QVERIFY(again->curvePanel->autoShowCheckBox->isChecked());
    // The menu item names what it would do next, so with the line hidden it offers to show it.
    QCOMPARE(Forms::get<MenuHost>()->dictationChineseItem->text(), QString("显示中文"));
}

void TestDictationWindow::chineseLineFromTheMenu()
{
    Folder folder;
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QAction *item = Forms::get<MenuHost>()->dictationChineseItem;
    QVERIFY(f->chineseLabel->isVisible());
    QCOMPARE(item->text(), QString("隐藏中文"));
    item->trigger();
    QVERIFY(!f->chineseLabel->isVisible());
    QVERIFY(f->chineseMask->isVisible());
    QCOMPARE(item->text(), QString("显示中文"));
    // Each Chinese character becomes one square and the punctuation stays, so the learner sees the
    // length and shape of the line.
    QCOMPARE(f->chineseMask->text(), QString("■■■，■■。"));
    // F10 and the mask show the line for this sentence only.
    Key(f, Qt::Key_F10);
    QVERIFY(f->chineseLabel->isVisible());
    // Showing the line by key or mask holds for one sentence: after the step it is hidden again.
    // The menu text does not change, since the setting was not touched.
    f->nextSentence();
    QVERIFY(!f->chineseLabel->isVisible());
    QTest::mouseClick(f->chineseMask, Qt::LeftButton);
    QVERIFY(f->chineseLabel->isVisible());
    QCOMPARE(item->text(), QString("显示中文"));
}

void TestDictationWindow::checkImagesAndWordLookUp()
{
    Folder folder;
    folder.setKey("听写测试", "句子", "2");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    // In this window a check image gives no hint and costs nothing; it just tells the learner to
    // use the keys.
    QTest::mouseClick(f->hintCheckImages[5], Qt::LeftButton);
    QCOMPARE(DialogScript::messages(), QStringList{"听写测试模式下请按相应按键进行提示"});
    QCOMPARE(f->attempt.HintPenalty(5), 0.0);
    // A word of an unfinished sentence is not looked up.
    const int write = LabelOf(f, "write");
    PressLabel(f, write);
    QVERIFY(!f->wordPopup->isVisible());
    // Looking up a word would give a blank away, so the same press that did nothing before opens
    // the popup once no blank is left.
    TypeEveryBlank(f);
    PressLabel(f, write);
    QVERIFY(f->wordPopup->isVisible());
    QCOMPARE(f->wordPopup->lastLookupWord(), QString("write"));
    // A press on the window's body hides it.
    QTest::mouseClick(f->wordCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(700, 250));
    QVERIFY(!f->wordPopup->isVisible());
}

void TestDictationWindow::typingBoxKeepsTheKeyboard_data()
{
    QTest::addColumn<QString>("target");
    for (const char *t : {"hint caption", "check image", "score caption", "Chinese mask", "plays +", "plays -",
                          "pause +", "pause -", "word label", "body", "drag"})
        QTest::newRow(t) << t;
}

void TestDictationWindow::typingBoxKeepsTheKeyboard()
{
    QFETCH(QString, target);
    Folder folder;
    // The mask takes the Chinese line's place only while the line is hidden, and ClickTarget needs
    // it on view.
    folder.setKey("听写测试", "显示中文", "0");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QCOMPARE(f->attempt.CurrentBlank(), LabelOf(f, "Good"));
    // The Type of ExerciseFolder puts the focus into the box itself and would hide a lost focus,
    // which is what this test looks for. Hence the one from testsupport.
    testsupport::Type(f, "go");
    const QMap<QString, QWidget *> widgets = {
        {"hint caption", f->hintCaptions[4]}, {"check image", f->hintCheckImages[3]}, {"score caption", f->scoreCaption},
        {"Chinese mask", f->chineseMask},       {"plays +", f->repeatCountUpButton},      {"plays -", f->repeatCountDownButton},
        {"pause +", f->intervalUpButton},       {"pause -", f->intervalDownButton}};
    QVERIFY2(ClickTarget(f, widgets, target, "Anna"), "the control is not on view");
    testsupport::Type(f, "od");
    // The letters typed before and after the click must join into one word: a click that took the
    // focus, cleared the box or chose another blank would break "good".
    QCOMPARE(f->typingBox->text(), QString("good"));
    // The keys of the box still judge the word.
    testsupport::Type(f, " ");
    QVERIFY(!Blanks(f).contains(LabelOf(f, "Good")));
}

// A record counts only when an asterisk stands on both sides of it. None of these four texts has
// such a pair around a sentence, so each opens as a lesson of 0 sentences.
void TestDictationWindow::lessonWithoutSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("one mark") << "*";
    QTest::newRow("no mark") << "Hello.#你好。#085# #0#1#0#1";
    QTest::newRow("record not closed") << "*Hello.#你好。#085# #0#1#0#1";
}

void TestDictationWindow::lessonWithoutSentences()
{
    QFETCH(QString, text);
    Folder folder;
    folder.setLesson(1, text);
    // The stored position must not win over an empty lesson: the number shown is 0, not 3.
    folder.setKey("听写测试", "句子", "3");
    DictationWindow *f = OpenDictation();
    QVERIFY(f);
    QCOMPARE(f->sentenceCountLabel->text(), QString("0"));
    QCOMPARE(f->sentenceNumberLabel->text(), QString("0"));
    QCOMPARE(f->wordLabels.ubound(), 0);
    QVERIFY(!f->previousButton->isEnabled());
    // Nothing to walk to, type or clear; every step ends.
    f->nextSentence();
    f->backToFirstSentence();
    Type(f, "hello ");
    Key(f, Qt::Key_F2);
    Key(f, Qt::Key_F3);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("0"));
    Forms::get<MenuHost>()->clearScoresItem->trigger();
    // Clearing the scores of a lesson without sentences must leave its text exactly as it was,
    // even where the text has a score field.
    QCOMPARE(Forms::find<MainWindow>()->lessonText, text);
}

// The class with Q_OBJECT is defined in this .cpp, so its generated code has to be included here,
// after the class.
QTEST_MAIN(TestDictationWindow)
#include "tst_dictationwindow.moc"
