#include "SentenceFolder.h"
#include "app/MainWindow.h"
#include "windows/chooser/Form7.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/EngineHosts.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/TipsWindow.h"
#include "ui/MenuHost.h"
#include "windows/sentence/Form1.h"
#include "windows/sentence/SentenceLayout.h"
#include "ui/Widgets.h"
#include "windows/sentence/VoiceRecorder.h"
#include "platform/Profile.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QPointer>
#include <QtTest>

using namespace sentencetest;
using platform::DialogScript;

namespace {
const QColor kRed(255, 0, 0);      // 关键词颜色=255 (red in the low byte)
const QColor kGrey(240, 240, 240);

int wordIndex(Form1 *f, const QString &caption)
{
    for (int i = 1; i <= f->Label1.ubound(); ++i)
        if (f->Label1[i].caption == caption) return i;
    return -1;
}

QString record(MainWindow *main, int k) { return lessons::SentenceRecordAt(main->lessonText, k); }

void goTo(Form1 *f, int sentence)
{
    while (f->Label7->text().toInt() < sentence) f->Command1_Click();
}

// The controls of the window that a shown prompt or tip lies over: buttons,
// click labels and text boxes that are shown and enabled.
QStringList coveredControls(Form1 *f)
{
    QStringList covered;
    for (QWidget *tip : {f->Picture9, f->SenTipPicture}) {
        if (!tip->isVisibleTo(f)) continue;
        const QRect area(tip->mapTo(f, QPoint()), tip->size());
        for (QWidget *w : f->findChildren<QWidget *>()) {
            if (w == tip || tip->isAncestorOf(w) || !w->isVisibleTo(f) || !w->isEnabled()) continue;
            if (!qobject_cast<ImageButton *>(w) && !qobject_cast<ui::ClickLabel *>(w)
                && !qobject_cast<QPlainTextEdit *>(w))
                continue;
            if (QRect(w->mapTo(f, QPoint()), w->size()).intersects(area))
                covered << tip->objectName() + QStringLiteral(" over ") + w->objectName();
        }
    }
    return covered;
}
} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void opensAtStoredSentence_data();
    void opensAtStoredSentence();
    void launcherTipsFlag_data();
    void launcherTipsFlag();
    void emptyLessonOpensQuietly();
    void closedByTheWindowSystem();
    void rendersBrowseMode();
    void barAndLayoutFromTheTemplate();
    void scaledForTheScreen_data();
    void scaledForTheScreen();
    void rendersRecallModeAndReveals();
    void newWordsNotShown();
    void chineseCoverAndMask();
    void repeatCountAndPause();
    void readDuringPauseCancelsPendingRepeat();
    void autoAdvanceAndCounters();
    void wrapAtTheEnd();
    void nextLessonAtTheEnd_data();
    void nextLessonAtTheEnd();
    void nextLessonThatCannotOpen_data();
    void nextLessonThatCannotOpen();
    void autoPlayStepWaitsForTheColourDialog();
    void tipsChoiceKeptWhenTheWindowGoes_data();
    void tipsChoiceKeptWhenTheWindowGoes();
    void abSteps();
    void promptsCoverNoControl_data();
    void promptsCoverNoControl();
    void spellingBox_data();
    void spellingBox();
    void spellingRightMovesOn();
    void noteEditing();
    void noteKeptWhenTheSentenceChanges_data();
    void noteKeptWhenTheSentenceChanges();
    void separatorsTypedAreReplaced();
    void sentenceEditing();
    void editPanelKeepsLaterChanges();
    void settingsWrittenBackAndReadAgain();
    void ctrlToggleWritesStar();
    void recorderButtons();
    void keysAndMenus();
    void spellingBoxStateAtLoad_data();
    void spellingBoxStateAtLoad();
    void menusAndTipsFromTheWindow();
};

void TestForm1::opensAtStoredSentence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("first") << "1" << 1;
    QTest::newRow("middle") << "3" << 3;
    QTest::newRow("last") << "5" << 5;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-2" << 1;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("past the end") << "99" << 5;
}

void TestForm1::opensAtStoredSentence()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Folder folder;
    folder.setKey("课文浏览", "句子", stored);
    Form1 *f = OpenSentence();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(f->Label7->text(), QString::number(shown));
    QCOMPARE(f->Label6->text(), QString("5"));
    QCOMPARE(f->Label2->text(), QString("Lesson 1 Excuse me! 对不起！"));
    QCOMPARE(f->Command2->isEnabled(), shown > 1);
    QCOMPARE(f->Command1->caption(), shown == 5 ? QString("首句") : QString("下一句"));
    QCOMPARE(f->CurrentSenRecord, record(main, shown));
    QCOMPARE(main->tipsPage, qint16(2));
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
}

void TestForm1::launcherTipsFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("shown");
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    QTest::newRow("compared as a number") << "1.0" << true;
    QTest::newRow("not a number") << "yes" << false;
}

void TestForm1::launcherTipsFlag()
{
    QFETCH(QString, flag);
    QFETCH(bool, shown);
    Folder folder;
    folder.setKey("使用要点", "要点2", flag);
    Form1 *f = OpenSentence();
    QVERIFY(f);
    TipsWindow *tips = Forms::find<TipsWindow>();
    QCOMPARE(tips != nullptr, shown);
    if (!shown) return;
    // The page is known before the tips open: the sentence window's, in
    // front of it.
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->pageCode(), 2);
    QCOMPARE(tips->parentWidget(), f);
}

void TestForm1::emptyLessonOpensQuietly()
{
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setLesson(1, "*");
    Form1 *f = OpenSentence();
    QVERIFY(f);
    QCOMPARE(f->Label6->text(), QString("0"));
    QCOMPARE(f->Label1.ubound(), 0);
    Key(f, Qt::Key_PageDown); // no lesson change, no loop
    QCOMPARE(Forms::find<Form1>(), f);
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 1);
    f->Label18_Click();
    Type(f, "note");
    f->Command4->setFocus();
    QCOMPARE(Forms::find<MainWindow>()->lessonText, QString("*"));
}

void TestForm1::closedByTheWindowSystem()
{
    Folder folder;
    Form1 *f = OpenSentence();
    f->Command5_Click();
    f->close();
    QVERIFY(!Forms::find<Form1>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::SentenceRepeatCount), QString("4"));
    QVERIFY(!playback::Playback::instance().mediaPlayerWatch()->enabled());
}

void TestForm1::rendersBrowseMode()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "2");
    Form1 *f = OpenSentence();
    QCOMPARE(Captions(f), (QStringList{"Is", " ", "this", " ", "your", " ", "handbag", "?"}));
    const int handbag = wordIndex(f, "handbag");
    for (int i = 1; i <= f->Label1.ubound(); ++i) {
        const LabelItem &it = f->Label1[i];
        QCOMPARE(sentence::IsWordLabel(it), lessons::IsWordToken(it.caption));
        QCOMPARE(it.back, QColor(Qt::white));
        QCOMPARE(it.newWord, i == handbag);
        QCOMPARE(it.fore, i == handbag ? kRed : QColor(Qt::black));
        QVERIFY(it.visible);
    }
    QCOMPARE(f->Label10[6]->text(), QString("Ctrl+鼠标点击可以添加生词"));
    QVERIFY(f->Label3->isVisible());
    QCOMPARE(f->swatchColor(), kRed);
    QCOMPARE(f->Label4->text(), QString("这是您的手提包吗？"));
    QCOMPARE(f->Label10[26]->text(), QString("■■■■■■■■？"));
    QCOMPARE(f->Text2->toPlainText(), QString("Pardon 是请再说一遍"));
    QVERIFY(!f->Picture3->isVisible());
    QVERIFY(f->Label4->isVisible() && !f->Picture7->isVisible());
    QCOMPARE(f->SenEnglishTextLabel, QString("Is this your handbag?"));
    QCOMPARE(f->Label10[22]->text(), QString("Is this your handbag?"));
    QCOMPARE(f->Text3->toPlainText(), QString("Is this your handbag☆?"));
    // British voice: the segment is the UK pair; the counts start at 0.
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(pb.segmentStart, 1.0);
    QCOMPARE(pb.segmentEnd, 1.625);
    QCOMPARE(pb.secondEngineSegmentStart, 1.0);
    QCOMPARE(f->SavedSenStart, 1.0);
    QCOMPARE(f->CurrentScores, QString("000"));
    // Sentence 1 has an empty note: its placeholder shows.
    f->Command2_Click();
    QVERIFY(f->Picture3->isVisible());
    QCOMPARE(f->Text2->toPlainText(), QString());
}

void TestForm1::barAndLayoutFromTheTemplate()
{
    Folder folder;
    Form1 *f = OpenSentence();
    QCOMPARE(Captions(f), (QStringList{"|", "Excuse", " ", "me", "!"}));
    const LabelItem &t = f->Label1[0];
    const double margin = t.left + t.width;
    // The template's right edge is the frame mark's right edge.
    QCOMPARE(platform::Twips(margin), f->Picture4->x() + f->Picture4->width());
    const double bar = sentence::FontMeasure(t.font).width("|");
    QCOMPARE(f->Label1[1].left, margin - bar);
    QCOMPARE(f->Label1[2].left, margin - bar + f->Label1[1].width);
    QCOMPARE(f->Label1[2].top, 1110.0);
    // The counter: "第" 1 "句，共" 5 "句".
    QVERIFY(f->Label7->x() > f->Label10[0]->x() + f->Label10[0]->width());
    QVERIFY(f->Label6->x() > f->Label10[19]->x() + f->Label10[19]->width());
}

void TestForm1::scaledForTheScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("120 dpi") << 120;
}

void TestForm1::scaledForTheScreen()
{
    QFETCH(int, dpi);
    const double factor = 96.0 / dpi;
    Folder folder;
    platform::SetScreenDpiForTests(dpi);
    Form1 *f = OpenSentence();
    platform::SetScreenDpiForTests(0);
    QVERIFY(f);
    QVERIFY(qAbs(f->scaleFactor() - factor) < 1e-6);
    // Places and sizes are the 96-dpi pixels at every resolution.
    QCOMPARE(f->size(), QSize(780, 555));
    QCOMPARE(f->Picture4->geometry(), QRect(28, 80, 4, 200));
    const LabelItem &t = f->Label1[0];
    QCOMPARE(platform::Twips(t.left + t.width), f->Picture4->x() + f->Picture4->width());
    QCOMPARE(f->Label1[2].top, 1110.0);
    // Fonts keep their 96-dpi pixel height: the settings' 18 and 10.5 points
    // show as 14.4 and 8.4 at 120 dpi.
    QVERIFY(qAbs(f->Label1[2].font.pointSizeF() - 18 * factor) < 1e-4);
    QVERIFY(qAbs(f->Label4->font().pointSizeF() - 10.5 * factor) < 1e-4);
    QCOMPARE(f->Timer1->interval(), 2010);
}

void TestForm1::rendersRecallModeAndReveals()
{
    Folder folder;
    folder.setKey("课文浏览", "英文", "False");
    folder.setKey("课文浏览", "句子", "2");
    Form1 *f = OpenSentence();
    QVERIFY(!f->Option1);
    QCOMPARE(Forms::get<MenuHost>()->sentenceModeItem->text(), QString("切换至浏览模式"));
    QCOMPARE(f->checkPicture(1), QString("\\Bitmap\\unchecked.bmp"));
    QCOMPARE(f->Label10[6]->text(), QString("左击显示单词，右击读词/查词，双击或按F9显示整句"));
    QVERIFY(!f->Label3->isVisible());
    QVERIFY(!Form1::SenShow);
    const int handbag = wordIndex(f, "handbag");
    for (int i = 1; i <= f->Label1.ubound(); ++i) {
        const LabelItem &it = f->Label1[i];
        const bool word = sentence::IsWordLabel(it);
        QCOMPARE(it.back, word ? kGrey : QColor(Qt::white));
        QCOMPARE(it.fore, word ? kGrey : QColor(Qt::black));
    }
    QVERIFY(f->Label1[handbag].newWord); // the flag is there, not the colour

    // A left click reveals one word; a second hides it again.
    ClickLabel(f, handbag);
    QCOMPARE(f->Label1[handbag].fore, QColor(Qt::black));
    QCOMPARE(f->Label1[handbag].back, QColor(Qt::white));
    QVERIFY(!Form1::SenShow);
    ClickLabel(f, handbag);
    QCOMPARE(f->Label1[handbag].back, kGrey);

    // F9 shows every label, then hides the words only.
    Key(f, Qt::Key_F9);
    QVERIFY(sentence::NoWordHidden(f->Label1));
    QVERIFY(!Form1::SenShow);
    Key(f, Qt::Key_F9);
    QVERIFY(Form1::SenShow);
    QCOMPARE(f->Label1[1].back, kGrey);
    QCOMPARE(f->Label1[2].back, QColor(Qt::white)); // the blank keeps its colours

    // A double click shows the whole sentence after the 300 ms timer.
    f->Label1_DblClick(1);
    QVERIFY(f->Timer3->enabled());
    QCOMPARE(f->Timer3->interval(), 300);
    // SenShow is still True: every word gets hidden.
    f->Timer3->tick();
    QVERIFY(!f->Timer3->enabled());
    QCOMPARE(f->Label1[handbag].back, kGrey);
    ClickLabel(f, handbag);       // one word revealed: SenShow False
    f->Label1_DblClick(handbag);
    f->Timer3->tick();
    QVERIFY(sentence::NoWordHidden(f->Label1));

    // Back to browse mode through the menu: words readable, new word coloured.
    Forms::get<MenuHost>()->sentenceModeItem->trigger();
    QVERIFY(f->Option1);
    QCOMPARE(f->Label1[handbag].fore, kRed);
    QCOMPARE(Forms::get<MenuHost>()->sentenceModeItem->text(), QString("切换至回忆模式"));
    QCOMPARE(f->checkPicture(1), QString("\\Bitmap\\checked.bmp"));
    // Browse mode: a double click starts no timer, F9 does nothing.
    f->Label1_DblClick(1);
    QVERIFY(!f->Timer3->enabled());
    Key(f, Qt::Key_F9);
    QCOMPARE(f->Label1[handbag].fore, kRed);
    QCOMPARE(f->Label1[1].back, QColor(Qt::white));
}

void TestForm1::newWordsNotShown()
{
    Folder folder;
    folder.setKey("课文浏览", "注释", "0");
    folder.setKey("课文浏览", "句子", "2");
    Form1 *f = OpenSentence();
    const int handbag = wordIndex(f, "handbag");
    QCOMPARE(f->Label1[handbag].fore, QColor(Qt::black));
    QVERIFY(f->Label1[handbag].newWord);
    QVERIFY(!f->Label3->isVisible());
    // Turned on: the stored colour comes back.
    QTest::mouseClick(static_cast<QWidget *>(f->Image[3]), Qt::RightButton); // any button toggles
    QVERIFY(f->Option3);
    QCOMPARE(f->Label1[handbag].fore, kRed);
    QVERIFY(f->Label3->isVisible());
    // A new colour from the dialog recolours at once and is stored.
    DialogScript::pushColor(QColor(0, 128, 0));
    f->Label3_Click();
    QCOMPARE(f->Label1[handbag].fore, QColor(0, 128, 0));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceNewWordColor), QString::number(128 * 256));
    // A cancelled dialog keeps it.
    DialogScript::pushColor(QColor(0, 0, 255), false);
    f->Label3_Click();
    QCOMPARE(f->Label1[handbag].fore, QColor(0, 128, 0));
}

void TestForm1::chineseCoverAndMask()
{
    Folder folder;
    folder.setKey("课文浏览", "中文", "False");
    Form1 *f = OpenSentence();
    QVERIFY(f->Picture7->isVisible());
    QVERIFY(!f->Label4->isVisible() && !f->Text2->isVisible());
    QCOMPARE(f->Label10[26]->text(), QString("■■■！"));
    // A click on the mask reveals the Chinese and the note of this sentence.
    QTest::mouseClick(f->Label10[26], Qt::LeftButton);
    QVERIFY(!f->Picture7->isVisible());
    QVERIFY(f->Label4->isVisible() && f->Text2->isVisible());
    QVERIFY(f->Picture3->isVisible()); // empty note: its placeholder
    // A click on the Chinese line covers it again.
    QTest::mouseClick(f->Label4, Qt::LeftButton);
    QVERIFY(f->Picture7->isVisible());
    // F10 switches twice.
    Key(f, Qt::Key_F10);
    QVERIFY(f->Label4->isVisible() && !f->Picture7->isVisible());
    Key(f, Qt::Key_F10);
    QVERIFY(!f->Label4->isVisible() && f->Picture7->isVisible());
    // Revealed, then the next sentence: covered again, and one F10 shows it.
    Key(f, Qt::Key_F10);
    f->Command1_Click();
    QVERIFY(f->Picture7->isVisible());
    QVERIFY(!f->Label4->isVisible());
    Key(f, Qt::Key_F10);
    QVERIFY(f->Label4->isVisible() && !f->Picture7->isVisible());
    f->Command1_Click();
    // With the option on, the Chinese line click and F10 do nothing.
    f->Image2_MouseUp();
    QVERIFY(f->Option2 && f->Label4->isVisible());
    QTest::mouseClick(f->Label4, Qt::LeftButton);
    Key(f, Qt::Key_F10);
    QVERIFY(f->Label4->isVisible() && !f->Picture7->isVisible());
}

void TestForm1::repeatCountAndPause()
{
    Folder folder;
    Form1 *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(f->Timer1->interval(), 2010);
    QVERIFY(!f->Timer1->enabled());
    QVERIFY(Form1::CurrentReadSen); // the move played the sentence
    // Three plays in all: two replays, then nothing (auto-play off).
    for (int play = 1; play <= 3; ++play) {
        EndOfPlay();
        QCOMPARE(pb.completedPlays, play);
        QVERIFY(f->Timer1->enabled());
        QVERIFY(f->Timer1->tick());
        QVERIFY(!f->Timer1->enabled());
    }
    QCOMPARE(f->Label7->text(), QString("1"));
    // Pause buttons: 60 at most, 0 at least; the interval follows.
    f->Repeat->setInterval(59);
    f->Command10_Click();
    f->Command10_Click();
    QCOMPARE(f->Label13->text(), QString("60"));
    QCOMPARE(f->Timer1->interval(), 60010);
    f->Repeat->setInterval(1);
    f->Command9_Click();
    f->Command9_Click();
    QCOMPARE(f->Label13->text(), QString("0"));
    QCOMPARE(f->Timer1->interval(), 10);
    f->Repeat->setCount(1);
    f->Command8_Click();
    f->Command8_Click();
    QCOMPARE(f->Label12->text(), QString("0"));
    f->Command5_Click();
    QCOMPARE(f->Label12->text(), QString("1"));
}

void TestForm1::readDuringPauseCancelsPendingRepeat()
{
    Folder folder;
    Form1 *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    EndOfPlay(); // first play over, the repeat waits in the pause
    QVERIFY(f->Timer1->enabled());
    f->Command4_Click();
    QVERIFY(!f->Timer1->enabled()); // the pending repeat is gone
    QCOMPARE(pb.completedPlays, 1);        // the count goes on
    QVERIFY(Form1::CurrentReadSen);
}

void TestForm1::autoAdvanceAndCounters()
{
    Folder folder;
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "朗读次数", "2");
    Form1 *f = OpenSentence();
    QVERIFY(f->AutoPlayFlag);
    QCOMPARE(f->checkPicture(4), QString("\\Bitmap\\checked.bmp"));
    EndOfPlay();
    f->Timer1->tick();
    QCOMPARE(f->Label7->text(), QString("1")); // replayed
    EndOfPlay();
    f->Timer1->tick();
    QCOMPARE(f->Label7->text(), QString("2")); // moved on, and plays
    QCOMPARE(playback::Playback::instance().completedPlays, 0);
    QVERIFY(Form1::CurrentReadSen);
    // Repeat count 0: moves render without playing.
    Form1::CurrentReadSen = false;
    f->Repeat->setCount(0);
    f->Command1_Click();
    QVERIFY(!Form1::CurrentReadSen);
    // Auto-play off: no move after the count.
    f->Image4_MouseUp();
    QVERIFY(!f->AutoPlayFlag);
    f->Command4_Click();
    EndOfPlay();
    f->Timer1->tick();
    QCOMPARE(f->Label7->text(), QString("3"));
}

void TestForm1::wrapAtTheEnd()
{
    Folder folder;
    Form1 *f = OpenSentence();
    goTo(f, 5);
    QCOMPARE(f->Command1->caption(), QString("首句"));
    QCOMPARE(f->Label11->text(), QString("1"));
    f->Command1_Click();
    QCOMPARE(f->Label7->text(), QString("1"));
    QCOMPARE(f->Label11->text(), QString("2"));
    QVERIFY(!f->Command2->isEnabled());
    QCOMPARE(f->Command1->caption(), QString("下一句"));
    QCOMPARE(f->CurrentSenRecord, record(Forms::find<MainWindow>(), 1));
    // PageUp at sentence 1 does nothing; PageDown moves on.
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->Label7->text(), QString("1"));
    Key(f, Qt::Key_PageDown);
    QCOMPARE(f->Label7->text(), QString("2"));
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->Label7->text(), QString("1"));
    QVERIFY(!f->Command2->isEnabled());
}

void TestForm1::nextLessonAtTheEnd_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("next button") << false;
    QTest::newRow("Ctrl+PageDown") << true;
}

void TestForm1::nextLessonAtTheEnd()
{
    QFETCH(bool, byKey);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(playback::Playback::instance().autoNextLesson());
    goTo(f, 5);
    QCOMPARE(f->Command1->caption(), QString("下一课"));
    // The tip at the last sentence, and its link back to sentence 1.
    emit f->Command1->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(f->SenTipPicture->isVisible());
    // A new word marked here must reach the saved lesson.
    const int much = wordIndex(f, "much");
    ClickLabel(f, much, Qt::LeftButton, Qt::ControlModifier);
    const QPoint where = f->pos();
    if (byKey) Key(f, Qt::Key_PageDown, Qt::ControlModifier);
    else f->Command1_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form1 *g = Forms::find<Form1>();
    QVERIFY(g);
    QVERIFY(g != f);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(g->Label6->text(), QString("2"));
    QCOMPARE(g->Label7->text(), QString("1"));
    QCOMPARE(g->CurrentSenRecord, record(main, 1));
    QCOMPARE(g->CurrentSenRecord, QString("Good morning.#早上好。#000# #0.4#1.2#0.5#1.3"));
    QCOMPARE(g->Label2->text(), QString("Lesson 3 Sorry, sir. 对不起，先生。"));
    QCOMPARE(g->pos(), where);
    QVERIFY(!main->isVisible());
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
    QVERIFY(folder.lessonFile(1).contains("very☆ much☆."));
}

void TestForm1::nextLessonThatCannotOpen_data()
{
    QTest::addColumn<bool>("titleList");
    QTest::newRow("no title list") << false;
    QTest::newRow("next lesson file missing") << true;
}

void TestForm1::nextLessonThatCannotOpen()
{
    QFETCH(bool, titleList);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    if (!titleList) QFile::remove(folder.dir.file("\\Title\\1.knt"));
    else QFile::remove(folder.dir.file("\\user\\默认用户\\book\\1\\3.knt"));
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    goTo(f, 5);
    f->Command1_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form1 *g = Forms::find<Form1>();
    QVERIFY(g);
    QVERIFY(!Forms::find<Form7>());
    QVERIFY(!main->isVisible());
    QCOMPARE(main->CurrentLesson, 1);
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(g->Label7->text(), QString("1"));
    QCOMPARE(g->Label6->text(), QString("5"));
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
}

void TestForm1::promptsCoverNoControl_data()
{
    QTest::addColumn<int>("abClicks");   // -1: the A-B prompt is not called up
    QTest::addColumn<bool>("lastSentenceTip");
    QTest::newRow("A-B: choose the start") << 0 << false;
    QTest::newRow("A-B: choose the end") << 1 << false;
    QTest::newRow("A-B: repeat A-B, with its cancel link") << 2 << false;
    QTest::newRow("last sentence: back to the first") << -1 << true;
    QTest::newRow("A-B prompt, then the last-sentence tip") << 2 << true;
}

void TestForm1::promptsCoverNoControl()
{
    // Wherever a prompt or tip is shown, every control the learner may need
    // next stays uncovered, the spelling box included; and the button's own
    // tooltip does not pop up over the tip.
    QFETCH(int, abClicks);
    QFETCH(bool, lastSentenceTip);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    Form1 *f = OpenSentence();
    QVERIFY(f->Picture2->isVisible());
    if (lastSentenceTip) goTo(f, 5);
    if (abClicks >= 0) {
        f->Command4_Click();
        for (int n = 0; n < abClicks; ++n) {
            Advance(100);
            f->Image5_Click();
        }
        f->Image5_MouseMove();
        QVERIFY(f->Picture9->isVisible());
        QCOMPARE(f->Label19->isVisibleTo(f->Picture9), abClicks == 2);
        QCOMPARE(coveredControls(f), QStringList());
    }
    if (!lastSentenceTip) return;

    QCOMPARE(f->Command1->caption(), QString("下一课"));
    emit f->Command1->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(f->SenTipPicture->isVisible());
    QCOMPARE(coveredControls(f), QStringList());
    // Its link stands in the gap of its text, between "点" and "返回首句".
    const QString tip = f->SenTipLabel->text();
    const QFontMetrics fm(f->SenTipLabel->font());
    const QRect link = f->ThisLabel->geometry();
    QVERIFY(tip.startsWith("当前为最后一句，点 ") && tip.endsWith(" 返回首句"));
    QVERIFY(link.left() >= f->SenTipLabel->x() + fm.horizontalAdvance(tip.left(tip.indexOf("点") + 1)));
    QVERIFY(link.right() < f->SenTipLabel->x() + fm.horizontalAdvance(tip.left(tip.indexOf("返"))));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), f->Command1->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(f->Command1, &help);
    QVERIFY(QToolTip::text().isEmpty());
    // Elsewhere the button shows its tooltip as before.
    f->Command2_Click();
    QVERIFY(!f->SenTipPicture->isVisible());
    QCoreApplication::sendEvent(f->Command1, &help);
    QCOMPARE(QToolTip::text(), QString("下一句(PageDown)"));
    QToolTip::hideText();
}

void TestForm1::abSteps()
{
    Folder folder;
    Form1 *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    // Nothing sounds: both points are refused, the third click replays.
    Form1::CurrentReadSen = false;
    f->Image5_Click();
    QCOMPARE(DialogScript::last().text, QString("请在朗读状态下选择开始点"));
    QCOMPARE(DialogScript::last().title, QString("提示"));
    f->Image5_Click();
    QCOMPARE(DialogScript::last().text, QString("请在朗读状态下选择结束点"));
    const int shown = DialogScript::messages().size();
    f->Image5_Click();
    QCOMPARE(DialogScript::messages().size(), shown);
    QCOMPARE(f->abStep(), 3);
    QCOMPARE(pb.segmentStart, 0.2);
    // The read button: idle again, the whole sentence.
    f->Command4_Click();
    QCOMPARE(f->abStep(), 0);
    QVERIFY(Form1::CurrentReadSen);
    f->Image5_MouseMove();
    QVERIFY(f->Picture9->isVisible());
    QCOMPARE(f->Label10[29]->text(), QString("请点击选择开始点"));
    Advance(200); // 0.2 s into the sentence (0.2 .. 0.8)
    f->Image5_Click();
    QCOMPARE(f->Label10[29]->text(), QString("请点击选择结束点"));
    const double a = pb.segmentStart;
    QVERIFY2(qAbs(a - 0.4) < 0.03, qPrintable(QString::number(a)));
    Advance(200);
    f->Image5_Click();
    QCOMPARE(f->Label10[29]->text(), QString("请点击进行A-B复读"));
    const double b = pb.segmentEnd;
    QVERIFY2(qAbs(b - 0.6) < 0.03, qPrintable(QString::number(b)));
    QVERIFY(!pb.mediaPlayerWatch()->enabled()); // stopped, the play not counted
    QCOMPARE(pb.completedPlays, 0);
    QVERIFY(Form1::CurrentReadSen);
    QVERIFY(f->Label19->isVisibleTo(f->Picture9));
    QVERIFY(f->Picture9->width() >= f->Label19->x() + f->Label19->width());
    // Each further click plays A to B; the repeats follow the count.
    f->Image5_Click();
    QVERIFY(qAbs(pb.LessonPosition() - a) < 0.03);
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    QVERIFY(pb.LessonPosition() < b + 0.05); // ended at B
    f->Timer1->tick();
    QVERIFY(qAbs(pb.LessonPosition() - a) < 0.03); // replayed from A
    QCOMPARE(pb.segmentEnd, b);
    // Cancel: the whole sentence again, from its start.
    f->Label19_Click();
    QCOMPARE(f->abStep(), 0);
    QCOMPARE(pb.segmentStart, f->SavedSenStart);
    QCOMPARE(pb.segmentEnd, f->SavedSenEnd);
    QVERIFY(!f->Label19->isVisibleTo(f->Picture9));
    // A move discards the points.
    f->Image5_Click();
    f->Command1_Click();
    QCOMPARE(f->abStep(), 0);
    QVERIFY(!f->Picture9->isVisible());
    // The pressed look moves the icon by one pixel and back.
    const QPoint icon = f->Image8->pos();
    f->Image5_MouseDown();
    QCOMPARE(f->Image8->pos(), icon + QPoint(1, 1));
    f->Image5_Click();
    QCOMPARE(f->Image8->pos(), icon);
}

void TestForm1::spellingBox_data()
{
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("right, punctuation skipped") << 4 << "its 5 oclock" << true << 12 << 0;
    QTest::newRow("first wrong letter selected") << 4 << "It is" << false << 3 << 1;
    QTest::newRow("case-blind, marks never count") << 2 << "IS THIS YOUR HANDBAG" << true << 20 << 0;
    QTest::newRow("too short") << 3 << "Par" << false << 3 << 0;
    QTest::newRow("one letter more") << 3 << "Pardons" << false << 6 << 1;
}

void TestForm1::spellingBox()
{
    QFETCH(int, sentence);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    Folder folder;
    Form1 *f = OpenSentence();
    goTo(f, sentence);
    QVERIFY(f->Picture2->isVisible());
    QVERIFY(f->Picture11->isVisible());
    f->Text1->setFocus();
    QCOMPARE(QApplication::focusWidget(), f->Text1);
    Type(f, typed);
    QVERIFY(!f->Picture11->isVisible());
    Key(f, Qt::Key_Return);
    QCOMPARE(f->Text1->toPlainText(), typed); // Enter is swallowed
    QCOMPARE(f->Text1->textCursor().selectionStart(), selStart);
    QCOMPARE(f->Text1->textCursor().selectionEnd() - selStart, selLength);
    QCOMPARE(f->Picture10->isVisible(), right);
    QCOMPARE(f->Label7->text(), QString::number(sentence));
    // F1: start again.
    Key(f, Qt::Key_F1);
    QCOMPARE(f->Text1->toPlainText(), QString());
    QVERIFY(!f->Picture10->isVisible());
    QVERIFY(f->Picture11->isVisible());
}

void TestForm1::spellingRightMovesOn()
{
    Folder folder;
    Form1 *f = OpenSentence();
    f->Text1->setFocus();
    Type(f, "excuse me");
    Key(f, Qt::Key_Enter);
    QVERIFY(f->Picture10->isVisible());
    QCOMPARE(f->Label10[31]->text(), QString("句子拼写正确，请继续按回车键进入下一句，或按F1键重做当前句子"));
    Type(f, "x"); // other keys go into the box without a check
    QCOMPARE(f->Text1->toPlainText(), QString("excuse mex"));
    Key(f, Qt::Key_Return);
    QCOMPARE(f->Label7->text(), QString("2"));
    QCOMPARE(f->Text1->toPlainText(), QString());
    QVERIFY(!f->Picture10->isVisible());
    // The close button hides the panel, the stored state stays open.
    f->Command16_Click();
    QVERIFY(!f->Picture2->isVisible());
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), QString("关闭拼写框"));
    // The menu item closes and opens it, storing the state.
    Forms::get<MenuHost>()->sentenceSpellingBoxItem->trigger(); // "关闭拼写框": closes
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceSpellingBox), QString("0"));
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), QString("打开拼写框"));
    Forms::get<MenuHost>()->sentenceSpellingBoxItem->trigger();
    QVERIFY(f->Picture2->isVisible());
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceSpellingBox), QString("1"));
}

void TestForm1::noteEditing()
{
    Folder folder;
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->lessonText;
    // Clicking into the note and leaving it stores the record as it stands.
    f->Label18_Click();
    QVERIFY(!f->Picture3->isVisible());
    QCOMPARE(QApplication::focusWidget(), f->Text2);
    f->Command4->setFocus();
    QCOMPARE(main->lessonText, before);
    // A note typed is stored with one blank before it.
    f->Label18_Click();
    Type(f, "say it politely");
    f->Command4->setFocus();
    QCOMPARE(record(main, 1), QString("|Excuse me!#对不起！#000# say it politely#0.2#0.8#0.3#0.9"));
    // The cursor's end moved with the longer record: the "*" after it,
    // counted from 1.
    QCOMPARE(f->Cursor.end(), 55);
    QCOMPARE(main->lessonText.at(55 - 1), QLatin1Char('*'));
    // The other records are untouched, and the note reads back trimmed.
    QCOMPARE(record(main, 2), QString("Is this your handbag☆?#这是您的手提包吗？#000# Pardon 是请再说一遍#1.0#1.625#1.1#1.75"));
    f->Command1_Click();
    f->Command2_Click();
    QCOMPARE(f->Text2->toPlainText(), QString("say it politely"));
    // Saved with the lesson when the lesson is saved.
    QVERIFY(main->SaveLesson());
    QVERIFY(folder.lessonFile(1).contains("# say it politely#"));
}

void TestForm1::noteKeptWhenTheSentenceChanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("covered"); // Chinese off, revealed for the note
    QTest::newRow("PageDown") << 1 << "PageDown" << 2 << false;
    QTest::newRow("PageUp") << 2 << "PageUp" << 1 << false;
    QTest::newRow("auto-play after the repeats") << 1 << "timer" << 2 << false;
    QTest::newRow("PageDown, Chinese covered again") << 1 << "PageDown" << 2 << true;
}

void TestForm1::noteKeptWhenTheSentenceChanges()
{
    QFETCH(int, start);
    QFETCH(QString, move);
    QFETCH(int, shown);
    QFETCH(bool, covered);
    Folder folder;
    folder.setKey("课文浏览", "句子", QString::number(start));
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "朗读次数", "1");
    if (covered) folder.setKey("课文浏览", "中文", "False");
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const QString shownBefore = record(main, shown);
    if (covered) f->Label10_Click(26);
    f->Text2->setFocus();
    f->Text2->selectAll();
    Type(f, "keep me");
    // The sentence changes while the note box still has the focus.
    if (move == "PageDown") Key(f, Qt::Key_PageDown);
    else if (move == "PageUp") Key(f, Qt::Key_PageUp);
    else { EndOfPlay(); f->Timer1->tick(); }
    QCOMPARE(f->Label7->text(), QString::number(shown));
    QCOMPARE(lessons::CutRecord(record(main, start)).noteShown(), QString("keep me"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(f->CurrentSenRecord, record(main, shown));
    QCOMPARE(lessons::CutRecord(record(main, shown)).noteShown(), lessons::CutRecord(shownBefore).noteShown());
    QCOMPARE(f->Picture7->isVisible(), covered);
    // Leaving the box afterwards stores the note now shown, in its own record.
    const QString shownRecord = record(main, shown);
    f->Command4->setFocus();
    QCOMPARE(lessons::CutRecord(record(main, shown)).noteShown(), lessons::CutRecord(shownRecord).noteShown());
    QCOMPARE(lessons::CutRecord(record(main, start)).noteShown(), QString("keep me"));
}

void TestForm1::separatorsTypedAreReplaced()
{
    Folder folder;
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const bool newWords = lessons::HasNewWords(main->lessonText);
    f->Label18_Click();
    Type(f, "see #3 * | ");
    // "☆" as an input method commits it.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("☆"), Qt::NoModifier);
    Type(f, "x");
    f->Command4->setFocus();
    // The note rule of every window: no separator, no bar, no new-word mark.
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(record(main, 1), QString("|Excuse me!#对不起！#000# see ＃3 ＊ ｜ x#0.2#0.8#0.3#0.9"));
    QCOMPARE(f->Text2->toPlainText(), QString("see ＃3 ＊ ｜ x"));
    QCOMPARE(lessons::HasNewWords(main->lessonText), newWords);
    QCOMPARE(DialogScript::last().text, lessons::ReplacedMarksMessage());
    // In the edit panel too.
    f->Text3->setPlainText("A*B#C");
    f->Text4->setPlainText("甲#乙");
    f->Command14_Click();
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    const lessons::SentenceFields fields = lessons::CutRecord(record(main, 1));
    QCOMPARE(fields.english, QString("A＊B＃C"));
    QCOMPARE(fields.chinese, QString("甲＃乙"));
    QCOMPARE(fields.times()[3], 0.9);
}

void TestForm1::sentenceEditing()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "3");
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    Forms::get<MenuHost>()->editSentenceItem->trigger();
    QVERIFY(f->Picture8->isVisible());
    QCOMPARE(f->Text3->toPlainText(), QString("Pardon?"));
    QCOMPARE(f->Text4->toPlainText(), QString("什么？"));
    // Cancel keeps the record and what was typed until the next rendering.
    f->Text3->setPlainText("Pardon me☆?");
    f->Command15_Click();
    QVERIFY(!f->Picture8->isVisible());
    QCOMPARE(record(main, 3), QString("Pardon?#什么？#000# #1.8#2.4#1.9#2.5"));
    Forms::get<MenuHost>()->editSentenceItem->trigger();
    QCOMPARE(f->Text3->toPlainText(), QString("Pardon me☆?"));
    f->Text4->setPlainText("请再说一遍？");
    f->Text5->setPlainText("polite");
    f->Command14_Click();
    QVERIFY(!f->Picture8->isVisible());
    QCOMPARE(record(main, 3), QString("Pardon me☆?#请再说一遍？#000# polite#1.8#2.4#1.9#2.5"));
    QCOMPARE(Captions(f), (QStringList{"Pardon", " ", "me", "?"}));
    QCOMPARE(f->Label1[3].fore, kRed);
    QCOMPARE(f->Label4->text(), QString("请再说一遍？"));
    QCOMPARE(f->Text2->toPlainText(), QString("polite"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(record(main, 4), QString("It's 5 o'clock.#五点钟了。#085090# #2.6#3.2#2.7#3.3"));
}

void TestForm1::editPanelKeepsLaterChanges()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "3");
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    MenuHost *menus = Forms::get<MenuHost>();
    // A cancelled edit of the Chinese stays in its box.
    menus->editSentenceItem->trigger();
    f->Text4->setPlainText("请再说一遍？");
    f->Command15_Click();
    // A note typed and a word marked new after the last rendering...
    f->Label18_Click();
    Type(f, "polite");
    f->Command4->setFocus();
    ClickLabel(f, wordIndex(f, "Pardon"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(record(main, 3), QString("Pardon☆?#什么？#000# polite#1.8#2.4#1.9#2.5"));
    // ...are what the panel shows and saves.
    menus->editSentenceItem->trigger();
    QCOMPARE(f->Text3->toPlainText(), QString("Pardon☆?"));
    QCOMPARE(f->Text4->toPlainText(), QString("请再说一遍？"));
    QCOMPARE(f->Text5->toPlainText(), QString("polite"));
    f->Command14_Click();
    QCOMPARE(record(main, 3), QString("Pardon☆?#请再说一遍？#000# polite#1.8#2.4#1.9#2.5"));
    QVERIFY(f->Label1[1].newWord);
}

void TestForm1::settingsWrittenBackAndReadAgain()
{
    Folder folder;
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    goTo(f, 4);
    f->Command5_Click();
    f->Command9_Click();
    f->Image1_MouseUp();   // recall mode
    f->Image2_MouseUp();   // Chinese covered
    f->Image3_MouseUp();   // new words not shown
    f->Image4_MouseUp();   // auto-play on
    f->move(200, 150);
    f->ExitSen();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::SentenceRepeatCount), QString("4"));
    QCOMPARE(main->settings.value(Setting::SentenceRepeatInterval), QString("1"));
    QCOMPARE(main->settings.value(Setting::SentenceEnglishShown), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceChineseShown), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordsMarked), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceAutoPlay), QString("True"));
    QCOMPARE(main->settings.value(Setting::SentencePosition), QString("4"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordColor), QString("255")); // not written by the close
    QCOMPARE(Form1::SenLastLeft, 3000.0);
    QCOMPARE(Form1::SenLastTop, 2250.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Form1 *g = OpenSentence();
    QVERIFY(g != nullptr);
    QCOMPARE(g->Label7->text(), QString("4"));
    QCOMPARE(g->Label12->text(), QString("4"));
    QCOMPARE(g->Label13->text(), QString("1"));
    QCOMPARE(g->Timer1->interval(), 1010);
    QVERIFY(!g->Option1 && !g->Option2 && !g->Option3 && g->Option4);
    QVERIFY(g->Picture7->isVisible());
    // The close button leaves the stored position alone.
    g->move(10, 10);
    QTest::mouseClick(g->titleButtons[0], Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(Forms::find<Form1>() == g); // Ctrl held: nothing
    QTest::mouseClick(g->titleButtons[0], Qt::LeftButton);
    QVERIFY(!Forms::find<Form1>());
    QCOMPARE(Form1::SenLastLeft, 3000.0);
    QVERIFY(main->isVisible());

    // Written to set.ini at the end of the program.
    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("课文浏览", "英文", ini), QString("False"));
    QCOMPARE(platform::GetProfileString("课文浏览", "句子", ini), QString("4"));
}

void TestForm1::ctrlToggleWritesStar()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "2");
    Form1 *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const int thisWord = wordIndex(f, "this"), handbag = wordIndex(f, "handbag");
    ClickLabel(f, thisWord, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(f->Label1[thisWord].newWord);
    QCOMPARE(f->Label1[thisWord].fore, kRed);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
    ClickLabel(f, handbag, Qt::RightButton, Qt::ControlModifier); // any button
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag?"));
    QCOMPARE(f->Label1[handbag].fore, QColor(Qt::black));
    // Not a word: nothing.
    ClickLabel(f, wordIndex(f, "?"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag?"));
    // With new words not shown the toggle still works, on that word only.
    f->Image3_MouseUp();
    ClickLabel(f, handbag, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    // Without Ctrl, a click that would look the word up changes nothing.
    int lookups = 0;
    QObject::connect(f, &Form1::wordLookup, [&](int index, Qt::MouseButton) { lookups += index == thisWord; });
    ClickLabel(f, thisWord);
    QCOMPARE(lookups, 1);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
}

void TestForm1::recorderButtons()
{
    Folder folder;
    Form1 *f = OpenSentence();
    Forms::get<MenuHost>()->recordCompareItem->trigger();
    QVERIFY(f->Picture5->isVisible());
    QCOMPARE(f->Label10[22]->text(), QString("Excuse me!"));
    auto states = [f] {
        return QString("%1%2%3%4").arg(f->Command18[0]->isEnabled()).arg(f->Command18[1]->isEnabled())
            .arg(f->Command18[2]->isEnabled()).arg(f->Command18[3]->isEnabled());
    };
    QCOMPARE(states(), QString("1001"));
    f->Command18_Click(0);
    QCOMPARE(states(), QString("0101"));
    // The sentence changes while recording: the take can still be stopped.
    f->Command1_Click();
    QCOMPARE(f->Label10[22]->text(), QString("Is this your handbag?"));
    QCOMPARE(states(), QString("0101"));
    f->Command18_Click(1);
    QCOMPARE(states(), QString("1011"));
    QVERIFY(!f->MMControl1->isRecording());
    f->Command1_Click();
    QCOMPARE(states(), QString("1001"));
    // "原音" plays the lesson's reading; closing the panel keeps the recorder.
    Form1::CurrentReadSen = false;
    f->Command18_Click(3);
    QVERIFY(Form1::CurrentReadSen);
    f->Command11_Click();
    QVERIFY(!f->Picture5->isVisible());
}

void TestForm1::keysAndMenus()
{
    Folder folder;
    Form1 *f = OpenSentence();
    // F12 plays, in any control.
    Form1::CurrentReadSen = false;
    Key(f, Qt::Key_F12);
    QVERIFY(Form1::CurrentReadSen);
    // Keys typed into the note box still reach it.
    f->Label18_Click();
    Type(f, "ab");
    QCOMPARE(f->Text2->toPlainText(), QString("ab"));
    // Esc: an empty caption and a minimised window; the main window stays hidden.
    Key(f, Qt::Key_Escape);
    QCOMPARE(f->windowTitle(), QString());
    QVERIFY(f->isMinimized());
    QVERIFY(!Forms::find<MainWindow>()->isVisible());
    // The font items reload the window at the same sentence with the font.
    f->showNormal();
    f->Command1_Click();
    DialogScript::pushFont(QFont("DejaVu Serif", 20));
    Forms::get<MenuHost>()->sentenceEnglishFontItem->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form1 *g = Forms::find<Form1>();
    QVERIFY(g && g != f);
    QCOMPARE(g->Label7->text(), QString("2"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceEnglishFontSize), QString("20"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceEnglishFontName), QString("DejaVu Serif"));
    QCOMPARE(g->Label1[1].font.pointSizeF(), 20.0);
    Forms::get<MenuHost>()->sentenceResetFontItem->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g = Forms::find<Form1>();
    QCOMPARE(g->Label1[1].font.family(), QString("Arial"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceChineseFontName), QString("新宋体"));
    QCOMPARE(g->Label7->text(), QString("2"));
}

void TestForm1::spellingBoxStateAtLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("open");
    QTest::newRow("closed") << "0" << false;
    QTest::newRow("open") << "1" << true;
    QTest::newRow("empty opens") << "" << true;
}

void TestForm1::spellingBoxStateAtLoad()
{
    QFETCH(QString, stored);
    QFETCH(bool, open);
    Folder folder;
    folder.setKey("课文浏览", "拼写框", stored);
    folder.setKey("课文浏览", "朗读次数", "0");
    Form1 *f = OpenSentence();
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), open ? QString("关闭拼写框") : QString("打开拼写框"));
    QCOMPARE(f->Picture2->isVisible(), open);
    QCOMPARE(Forms::find<MainWindow>()->sentenceSpellingBoxFlag, stored);
    QCOMPARE(f->Timer2->enabled(), open);
    if (!open) return;
    // A second after the load the focus moves into the box.
    QCOMPARE(f->Timer2->interval(), 1000);
    f->Command4->setFocus();
    f->Timer2->tick();
    QVERIFY(!f->Timer2->enabled());
    QCOMPARE(QApplication::focusWidget(), f->Text1);
}

void TestForm1::menusAndTipsFromTheWindow()
{
    Folder folder;
    Form1 *f = OpenSentence();
    MenuHost *menus = Forms::get<MenuHost>();
    // The speed menu: the right button pressed on the read button, not the left.
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    QVERIFY(!menus->speedMenu->isVisible());
    QTest::mousePress(f->Command4, Qt::RightButton);
    QTRY_VERIFY(menus->speedMenu->isVisible());
    QCOMPARE(menus->speedMenu->title(), QString("右键菜单"));
    menus->speedMenu->hide();
    QTest::mouseRelease(f->Command4, Qt::RightButton);
    // The settings menu: the settings image and the hidden button.
    QTest::mouseClick(f->Image10, Qt::LeftButton);
    QTRY_VERIFY(menus->sentenceSettingsMenu->isVisible());
    menus->sentenceSettingsMenu->hide();
    QTest::mouseClick(f->Command13, Qt::LeftButton);
    QTRY_VERIFY(menus->sentenceSettingsMenu->isVisible());
    menus->sentenceSettingsMenu->hide();
    // The tips, from the tips button and from the menu: their page is the
    // sentence window's, shown in front of it.
    for (const std::function<void()> &open : std::initializer_list<std::function<void()>>{
             [&] { QTest::mouseClick(f->Command12, Qt::LeftButton); },
             [&] { menus->sentenceTipsItem->trigger(); }}) {
        QVERIFY(!Forms::find<TipsWindow>());
        open();
        TipsWindow *tips = Forms::find<TipsWindow>();
        QVERIFY(tips && tips->isVisible());
        QCOMPARE(tips->pageCode(), 2);
        QCOMPARE(tips->parentWidget(), f);
        tips->closeTipsWindow();
    }
    // The minimise button keeps the window loaded and the main window hidden.
    QTest::mouseClick(f->titleButtons[4], Qt::LeftButton);
    QVERIFY(f->isMinimized());
    QCOMPARE(Forms::find<Form1>(), f);
    QVERIFY(!Forms::find<MainWindow>()->isVisible());
}

// Automatic play reaches the end of the lesson while the learner has the
// key-word colour dialog open: the window is not closed under the dialog;
// the next lesson follows once it has closed, with the colour chosen.
void TestForm1::autoPlayStepWaitsForTheColourDialog()
{
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "朗读次数", "1");
    folder.setKey("课文浏览", "句子", "5");
    Form1 *f = OpenSentence();
    QVERIFY(f && f->AutoPlayFlag);
    MainWindow *main = Forms::find<MainWindow>();
    QPointer<Form1> window(f);
    EndOfPlay();
    bool stayedUnderDialog = false;
    DialogScript::whileNextDialogOpen([&] {
        f->Timer1->tick();
        stayedUnderDialog = window && Forms::find<Form1>() == f && main->CurrentLesson == 1;
    });
    DialogScript::pushColor(QColor(0, 128, 0));
    QTest::mouseClick(f->Label3, Qt::LeftButton);
    QCOMPARE(DialogScript::last().kind, QString("color"));
    QVERIFY(stayedUnderDialog);
    QTRY_COMPARE(main->CurrentLesson, 3);
    Form1 *g = Forms::find<Form1>();
    QVERIFY(g && g != f);
    QCOMPARE(g->Label7->text(), QString("1"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordColor), QString("32768"));

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("课文浏览", "关键词颜色", ini), QString("32768"));
}

void TestForm1::tipsChoiceKeptWhenTheWindowGoes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "close";
    QTest::newRow("font item") << "font";
    QTest::newRow("next lesson") << "next";
}

// The tips shown in front of the window go with it; the learner's
// "启动时显示" choice is kept however the window goes.
void TestForm1::tipsChoiceKeptWhenTheWindowGoes()
{
    QFETCH(QString, way);
    Folder folder;
    folder.setKey("使用要点", "要点2", "1");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课文浏览", "句子", "5");
    Form1 *f = OpenSentence();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    TipsWindow *tips = Forms::find<TipsWindow>();
    QVERIFY(tips && tips->isVisible() && tips->showAtStartFlag == 1);
    QTest::mouseClick(tips->showAtStartLabel, Qt::LeftButton);
    QCOMPARE(tips->showAtStartFlag, 0);
    if (way == "close") {
        QTest::mouseClick(f->titleButtons[0], Qt::LeftButton);
    } else if (way == "font") {
        QFont big(QStringLiteral("Times New Roman"));
        big.setPointSizeF(24);
        DialogScript::pushFont(big);
        Forms::get<MenuHost>()->sentenceEnglishFontItem->trigger();
    } else {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(main->CurrentLesson, 3);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Forms::find<TipsWindow>());
    QCOMPARE(main->settings.value(Setting::TipsAtStartPage2), QString("0"));

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("使用要点", "要点2", ini), QString("0"));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
