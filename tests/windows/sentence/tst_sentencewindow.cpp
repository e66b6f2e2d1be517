#include "SentenceFolder.h"
#include "app/MainWindow.h"
#include "windows/chooser/LessonChooser.h"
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
#include "windows/sentence/SentenceWindow.h"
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
#include <QRegularExpression>
#include <QtTest>

using namespace sentencetest;
using platform::DialogScript;

namespace {
const QColor kRed(255, 0, 0);      // 关键词颜色=255 (red in the low byte)
const QColor kGrey(240, 240, 240);

int wordIndex(SentenceWindow *f, const QString &caption)
{
    for (int i = 1; i <= f->wordLabels.ubound(); ++i)
        if (f->wordLabels[i].caption == caption) return i;
    return -1;
}

QString record(MainWindow *main, int k) { return lessons::SentenceRecordAt(main->lessonText, k); }

void goTo(SentenceWindow *f, int sentence)
{
    while (f->sentenceNumberLabel->text().toInt() < sentence) f->nextSentence();
}

// The controls of the window that a shown prompt or tip lies over: buttons,
// click labels and text boxes that are shown and enabled.
QStringList coveredControls(SentenceWindow *f)
{
    QStringList covered;
    for (QWidget *tip : {f->abPrompt, f->lastSentenceTip}) {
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

class TestSentenceWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void opensAtStoredSentence_data();
    void opensAtStoredSentence();
    void launcherTipsFlag_data();
    void launcherTipsFlag();
    void emptyLessonOpensQuietly();
    void idleWithoutRecordingDoesNotWake_data();
    void idleWithoutRecordingDoesNotWake();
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
    void counterStaysInTheLessonUnderTheSoundMessage();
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
    void recordingWithoutInputIsToldOnce();
    void keysAndMenus();
    void spellingBoxStateAtLoad_data();
    void spellingBoxStateAtLoad();
    void menusAndTipsFromTheWindow();
};

void TestSentenceWindow::opensAtStoredSentence_data()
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

void TestSentenceWindow::opensAtStoredSentence()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Folder folder;
    folder.setKey("课文浏览", "句子", stored);
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(shown));
    QCOMPARE(f->sentenceCountLabel->text(), QString("5"));
    QCOMPARE(f->lessonTitleLabel->text(), QString("Lesson 1 Excuse me! 对不起！"));
    QCOMPARE(f->previousButton->isEnabled(), shown > 1);
    QCOMPARE(f->nextButton->caption(), shown == 5 ? QString("首句") : QString("下一句"));
    QCOMPARE(f->currentRecord, record(main, shown));
    QCOMPARE(main->tipsPage, qint16(2));
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
}

void TestSentenceWindow::launcherTipsFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("shown");
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    QTest::newRow("compared as a number") << "1.0" << true;
    QTest::newRow("not a number") << "yes" << false;
}

void TestSentenceWindow::launcherTipsFlag()
{
    QFETCH(QString, flag);
    QFETCH(bool, shown);
    Folder folder;
    folder.setKey("使用要点", "要点2", flag);
    SentenceWindow *f = OpenSentence();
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

void TestSentenceWindow::emptyLessonOpensQuietly()
{
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setLesson(1, "*");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    QCOMPARE(f->sentenceCountLabel->text(), QString("0"));
    QCOMPARE(f->wordLabels.ubound(), 0);
    Key(f, Qt::Key_PageDown); // no lesson change, no loop
    QCOMPARE(Forms::find<SentenceWindow>(), f);
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 1);
    f->startNote();
    Type(f, "note");
    f->playButton->setFocus();
    QCOMPARE(Forms::find<MainWindow>()->lessonText, QString("*"));
}

void TestSentenceWindow::idleWithoutRecordingDoesNotWake_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("media player, recording missing") << "1" << false;
    QTest::newRow("second engine, recording missing") << "2" << false;
    QTest::newRow("multimedia control, recording missing") << "3" << false;
    QTest::newRow("media player, recording unreadable") << "1" << true;
    QTest::newRow("multimedia control, recording unreadable") << "3" << true;
}

void TestSentenceWindow::idleWithoutRecordingDoesNotWake()
{
    // A lesson whose recording is missing or unreadable plays nothing; the
    // window then stands idle, and an idle window is not woken by a timer
    // looking for the end of a play that never began.
    QFETCH(QString, engine);
    QFETCH(bool, damaged);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    for (const QString &recording : {QStringLiteral("\\sound\\1\\1.mp3"), QStringLiteral("\\sound\\第1册\\I-01.mp3")}) {
        QVERIFY(QFile::remove(folder.dir.file(recording)));
        if (damaged) QVERIFY(folder.dir.writeText936(recording, QStringLiteral("no sound in here")));
    }
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    QTRY_VERIFY(!f->focusTimer->isCounting());   // its one tick after the opening

    struct TimerCount : QObject {
        int fired = 0;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Timer && qobject_cast<QTimer *>(o)) ++fired;
            return false;
        }
    } count;
    qApp->installEventFilter(&count);
    QTest::qWait(300);
    QCOMPARE(count.fired, 0);
    // The learner tries the play button: still nothing sounds, and the
    // window falls idle again.
    QTest::mouseClick(f->playButton, Qt::LeftButton);
    QTest::qWait(100);
    count.fired = 0;
    QTest::qWait(300);
    qApp->removeEventFilter(&count);
    QCOMPARE(count.fired, 0);
    QCOMPARE(playback::Playback::instance().playCount(), 0);
}

void TestSentenceWindow::closedByTheWindowSystem()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    f->increaseRepeatCount();
    f->close();
    QVERIFY(!Forms::find<SentenceWindow>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::SentenceRepeatCount), QString("4"));
    QVERIFY(!playback::Playback::instance().mediaPlayerWatch()->enabled());
}

void TestSentenceWindow::rendersBrowseMode()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "2");
    SentenceWindow *f = OpenSentence();
    QCOMPARE(Captions(f), (QStringList{"Is", " ", "this", " ", "your", " ", "handbag", "?"}));
    const int handbag = wordIndex(f, "handbag");
    for (int i = 1; i <= f->wordLabels.ubound(); ++i) {
        const LabelItem &it = f->wordLabels[i];
        QCOMPARE(sentence::IsWordLabel(it), lessons::IsWordToken(it.caption));
        QCOMPARE(it.back, QColor(Qt::white));
        QCOMPARE(it.newWord, i == handbag);
        QCOMPARE(it.fore, i == handbag ? kRed : QColor(Qt::black));
        QVERIFY(it.visible);
    }
    QCOMPARE(f->captionLabels[6]->text(), QString("Ctrl+鼠标点击可以添加生词"));
    QVERIFY(f->newWordSwatch->isVisible());
    QCOMPARE(f->swatchColor(), kRed);
    QCOMPARE(f->chineseLabel->text(), QString("这是您的手提包吗？"));
    QCOMPARE(f->captionLabels[26]->text(), QString("■■■■■■■■？"));
    QCOMPARE(f->noteBox->toPlainText(), QString("Pardon 是请再说一遍"));
    QVERIFY(!f->noteCover->isVisible());
    QVERIFY(f->chineseLabel->isVisible() && !f->chineseCover->isVisible());
    QCOMPARE(f->sentenceToSpell, QString("Is this your handbag?"));
    QCOMPARE(f->captionLabels[22]->text(), QString("Is this your handbag?"));
    QCOMPARE(f->englishEditBox->toPlainText(), QString("Is this your handbag☆?"));
    // British voice: the segment is the UK pair; the counts start at 0.
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(pb.segmentStart, 1.0);
    QCOMPARE(pb.segmentEnd, 1.625);
    QCOMPARE(pb.secondEngineSegmentStart, 1.0);
    QCOMPARE(f->sentenceStart, 1.0);
    QCOMPARE(f->currentScores, QString("000"));
    // Sentence 1 has an empty note: its placeholder shows.
    f->previousSentence();
    QVERIFY(f->noteCover->isVisible());
    QCOMPARE(f->noteBox->toPlainText(), QString());
}

void TestSentenceWindow::barAndLayoutFromTheTemplate()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    QCOMPARE(Captions(f), (QStringList{"|", "Excuse", " ", "me", "!"}));
    const LabelItem &t = f->wordLabels[0];
    const double margin = t.left + t.width;
    // The template's right edge is the frame mark's right edge.
    QCOMPARE(platform::Twips(margin), f->wordMarginMark->x() + f->wordMarginMark->width());
    const double bar = sentence::FontMeasure(t.font).width("|");
    QCOMPARE(f->wordLabels[1].left, margin - bar);
    QCOMPARE(f->wordLabels[2].left, margin - bar + f->wordLabels[1].width);
    QCOMPARE(f->wordLabels[2].top, 1110.0);
    // The counter: "第" 1 "句，共" 5 "句".
    QVERIFY(f->sentenceNumberLabel->x() > f->captionLabels[0]->x() + f->captionLabels[0]->width());
    QVERIFY(f->sentenceCountLabel->x() > f->captionLabels[19]->x() + f->captionLabels[19]->width());
}

void TestSentenceWindow::scaledForTheScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("120 dpi") << 120;
}

void TestSentenceWindow::scaledForTheScreen()
{
    QFETCH(int, dpi);
    const double factor = 96.0 / dpi;
    Folder folder;
    platform::SetScreenDpiForTests(dpi);
    SentenceWindow *f = OpenSentence();
    platform::SetScreenDpiForTests(0);
    QVERIFY(f);
    QVERIFY(qAbs(f->scaleFactor() - factor) < 1e-6);
    // Places and sizes are the 96-dpi pixels at every resolution.
    QCOMPARE(f->size(), QSize(780, 555));
    QCOMPARE(f->wordMarginMark->geometry(), QRect(28, 80, 4, 200));
    const LabelItem &t = f->wordLabels[0];
    QCOMPARE(platform::Twips(t.left + t.width), f->wordMarginMark->x() + f->wordMarginMark->width());
    QCOMPARE(f->wordLabels[2].top, 1110.0);
    // Fonts keep their 96-dpi pixel height: the settings' 18 and 10.5 points
    // show as 14.4 and 8.4 at 120 dpi.
    QVERIFY(qAbs(f->wordLabels[2].font.pointSizeF() - 18 * factor) < 1e-4);
    QVERIFY(qAbs(f->chineseLabel->font().pointSizeF() - 10.5 * factor) < 1e-4);
    QCOMPARE(f->repeatTimer->interval(), 2010);
}

void TestSentenceWindow::rendersRecallModeAndReveals()
{
    Folder folder;
    folder.setKey("课文浏览", "英文", "False");
    folder.setKey("课文浏览", "句子", "2");
    SentenceWindow *f = OpenSentence();
    QVERIFY(!f->browseMode);
    QCOMPARE(Forms::get<MenuHost>()->sentenceModeItem->text(), QString("切换至浏览模式"));
    QCOMPARE(f->checkPicture(1), QString("\\Bitmap\\unchecked.bmp"));
    QCOMPARE(f->captionLabels[6]->text(), QString("左击显示单词，右击读词/查词，双击或按F9显示整句"));
    QVERIFY(!f->newWordSwatch->isVisible());
    QVERIFY(!SentenceWindow::allWordsShown);
    const int handbag = wordIndex(f, "handbag");
    for (int i = 1; i <= f->wordLabels.ubound(); ++i) {
        const LabelItem &it = f->wordLabels[i];
        const bool word = sentence::IsWordLabel(it);
        QCOMPARE(it.back, word ? kGrey : QColor(Qt::white));
        QCOMPARE(it.fore, word ? kGrey : QColor(Qt::black));
    }
    QVERIFY(f->wordLabels[handbag].newWord); // the flag is there, not the colour

    // A left click reveals one word; a second hides it again.
    ClickWordLabel(f, handbag);
    QCOMPARE(f->wordLabels[handbag].fore, QColor(Qt::black));
    QCOMPARE(f->wordLabels[handbag].back, QColor(Qt::white));
    QVERIFY(!SentenceWindow::allWordsShown);
    ClickWordLabel(f, handbag);
    QCOMPARE(f->wordLabels[handbag].back, kGrey);

    // F9 shows every label, then hides the words only.
    Key(f, Qt::Key_F9);
    QVERIFY(sentence::NoWordHidden(f->wordLabels));
    QVERIFY(!SentenceWindow::allWordsShown);
    Key(f, Qt::Key_F9);
    QVERIFY(SentenceWindow::allWordsShown);
    QCOMPARE(f->wordLabels[1].back, kGrey);
    QCOMPARE(f->wordLabels[2].back, QColor(Qt::white)); // the blank keeps its colours

    // A double click shows the whole sentence after the 300 ms timer.
    f->wordLabelDoubleClicked(1);
    QVERIFY(f->doubleClickTimer->enabled());
    QCOMPARE(f->doubleClickTimer->interval(), 300);
    // SenShow is still True: every word gets hidden.
    f->doubleClickTimer->tick();
    QVERIFY(!f->doubleClickTimer->enabled());
    QCOMPARE(f->wordLabels[handbag].back, kGrey);
    ClickWordLabel(f, handbag);       // one word revealed: SenShow False
    f->wordLabelDoubleClicked(handbag);
    f->doubleClickTimer->tick();
    QVERIFY(sentence::NoWordHidden(f->wordLabels));

    // Back to browse mode through the menu: words readable, new word coloured.
    Forms::get<MenuHost>()->sentenceModeItem->trigger();
    QVERIFY(f->browseMode);
    QCOMPARE(f->wordLabels[handbag].fore, kRed);
    QCOMPARE(Forms::get<MenuHost>()->sentenceModeItem->text(), QString("切换至回忆模式"));
    QCOMPARE(f->checkPicture(1), QString("\\Bitmap\\checked.bmp"));
    // Browse mode: a double click starts no timer, F9 does nothing.
    f->wordLabelDoubleClicked(1);
    QVERIFY(!f->doubleClickTimer->enabled());
    Key(f, Qt::Key_F9);
    QCOMPARE(f->wordLabels[handbag].fore, kRed);
    QCOMPARE(f->wordLabels[1].back, QColor(Qt::white));
}

void TestSentenceWindow::newWordsNotShown()
{
    Folder folder;
    folder.setKey("课文浏览", "注释", "0");
    folder.setKey("课文浏览", "句子", "2");
    SentenceWindow *f = OpenSentence();
    const int handbag = wordIndex(f, "handbag");
    QCOMPARE(f->wordLabels[handbag].fore, QColor(Qt::black));
    QVERIFY(f->wordLabels[handbag].newWord);
    QVERIFY(!f->newWordSwatch->isVisible());
    // Turned on: the stored colour comes back.
    QTest::mouseClick(static_cast<QWidget *>(f->checkImages[3]), Qt::RightButton); // any button toggles
    QVERIFY(f->newWordsColored);
    QCOMPARE(f->wordLabels[handbag].fore, kRed);
    QVERIFY(f->newWordSwatch->isVisible());
    // A new colour from the dialog recolours at once and is stored.
    DialogScript::pushColor(QColor(0, 128, 0));
    f->chooseNewWordColor();
    QCOMPARE(f->wordLabels[handbag].fore, QColor(0, 128, 0));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceNewWordColor), QString::number(128 * 256));
    // A cancelled dialog keeps it.
    DialogScript::pushColor(QColor(0, 0, 255), false);
    f->chooseNewWordColor();
    QCOMPARE(f->wordLabels[handbag].fore, QColor(0, 128, 0));
}

void TestSentenceWindow::chineseCoverAndMask()
{
    Folder folder;
    folder.setKey("课文浏览", "中文", "False");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f->chineseCover->isVisible());
    QVERIFY(!f->chineseLabel->isVisible() && !f->noteBox->isVisible());
    QCOMPARE(f->captionLabels[26]->text(), QString("■■■！"));
    // A click on the mask reveals the Chinese and the note of this sentence.
    QTest::mouseClick(f->captionLabels[26], Qt::LeftButton);
    QVERIFY(!f->chineseCover->isVisible());
    QVERIFY(f->chineseLabel->isVisible() && f->noteBox->isVisible());
    QVERIFY(f->noteCover->isVisible()); // empty note: its placeholder
    // A click on the Chinese line covers it again.
    QTest::mouseClick(f->chineseLabel, Qt::LeftButton);
    QVERIFY(f->chineseCover->isVisible());
    // F10 switches twice.
    Key(f, Qt::Key_F10);
    QVERIFY(f->chineseLabel->isVisible() && !f->chineseCover->isVisible());
    Key(f, Qt::Key_F10);
    QVERIFY(!f->chineseLabel->isVisible() && f->chineseCover->isVisible());
    // Revealed, then the next sentence: covered again, and one F10 shows it.
    Key(f, Qt::Key_F10);
    f->nextSentence();
    QVERIFY(f->chineseCover->isVisible());
    QVERIFY(!f->chineseLabel->isVisible());
    Key(f, Qt::Key_F10);
    QVERIFY(f->chineseLabel->isVisible() && !f->chineseCover->isVisible());
    f->nextSentence();
    // With the option on, the Chinese line click and F10 do nothing.
    f->toggleChineseShown();
    QVERIFY(f->chineseShown && f->chineseLabel->isVisible());
    QTest::mouseClick(f->chineseLabel, Qt::LeftButton);
    Key(f, Qt::Key_F10);
    QVERIFY(f->chineseLabel->isVisible() && !f->chineseCover->isVisible());
}

void TestSentenceWindow::repeatCountAndPause()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(f->repeatTimer->interval(), 2010);
    QVERIFY(!f->repeatTimer->enabled());
    QVERIFY(SentenceWindow::readingSentence); // the move played the sentence
    // Three plays in all: two replays, then nothing (auto-play off).
    for (int play = 1; play <= 3; ++play) {
        EndOfPlay();
        QCOMPARE(pb.completedPlays, play);
        QVERIFY(f->repeatTimer->enabled());
        QVERIFY(f->repeatTimer->tick());
        QVERIFY(!f->repeatTimer->enabled());
    }
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    // Pause buttons: 60 at most, 0 at least; the interval follows.
    f->repeatControl->setInterval(59);
    f->increaseInterval();
    f->increaseInterval();
    QCOMPARE(f->intervalLabel->text(), QString("60"));
    QCOMPARE(f->repeatTimer->interval(), 60010);
    f->repeatControl->setInterval(1);
    f->decreaseInterval();
    f->decreaseInterval();
    QCOMPARE(f->intervalLabel->text(), QString("0"));
    QCOMPARE(f->repeatTimer->interval(), 10);
    f->repeatControl->setCount(1);
    f->decreaseRepeatCount();
    f->decreaseRepeatCount();
    QCOMPARE(f->repeatCountLabel->text(), QString("0"));
    f->increaseRepeatCount();
    QCOMPARE(f->repeatCountLabel->text(), QString("1"));
}

void TestSentenceWindow::readDuringPauseCancelsPendingRepeat()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    EndOfPlay(); // first play over, the repeat waits in the pause
    QVERIFY(f->repeatTimer->enabled());
    f->playSentence();
    QVERIFY(!f->repeatTimer->enabled()); // the pending repeat is gone
    QCOMPARE(pb.completedPlays, 1);        // the count goes on
    QVERIFY(SentenceWindow::readingSentence);
}

void TestSentenceWindow::autoAdvanceAndCounters()
{
    Folder folder;
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "朗读次数", "2");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f->autoPlay);
    QCOMPARE(f->checkPicture(4), QString("\\Bitmap\\checked.bmp"));
    EndOfPlay();
    f->repeatTimer->tick();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1")); // replayed
    EndOfPlay();
    f->repeatTimer->tick();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2")); // moved on, and plays
    QCOMPARE(playback::Playback::instance().completedPlays, 0);
    QVERIFY(SentenceWindow::readingSentence);
    // Repeat count 0: moves render without playing.
    SentenceWindow::readingSentence = false;
    f->repeatControl->setCount(0);
    f->nextSentence();
    QVERIFY(!SentenceWindow::readingSentence);
    // Auto-play off: no move after the count.
    f->toggleAutoPlay();
    QVERIFY(!f->autoPlay);
    f->playSentence();
    EndOfPlay();
    f->repeatTimer->tick();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("3"));
}

void TestSentenceWindow::wrapAtTheEnd()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    goTo(f, 5);
    QCOMPARE(f->nextButton->caption(), QString("首句"));
    QCOMPARE(f->passNumberLabel->text(), QString("1"));
    f->nextSentence();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(f->passNumberLabel->text(), QString("2"));
    QVERIFY(!f->previousButton->isEnabled());
    QCOMPARE(f->nextButton->caption(), QString("下一句"));
    QCOMPARE(f->currentRecord, record(Forms::find<MainWindow>(), 1));
    // PageUp at sentence 1 does nothing; PageDown moves on.
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    Key(f, Qt::Key_PageDown);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QVERIFY(!f->previousButton->isEnabled());
}

void TestSentenceWindow::nextLessonAtTheEnd_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("next button") << false;
    QTest::newRow("Ctrl+PageDown") << true;
}

void TestSentenceWindow::nextLessonAtTheEnd()
{
    QFETCH(bool, byKey);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(playback::Playback::instance().autoNextLesson());
    goTo(f, 5);
    QCOMPARE(f->nextButton->caption(), QString("下一课"));
    // The tip at the last sentence, and its link back to sentence 1.
    emit f->nextButton->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(f->lastSentenceTip->isVisible());
    // A new word marked here must reach the saved lesson.
    const int much = wordIndex(f, "much");
    ClickWordLabel(f, much, Qt::LeftButton, Qt::ControlModifier);
    const QPoint where = f->pos();
    if (byKey) Key(f, Qt::Key_PageDown, Qt::ControlModifier);
    else f->nextSentence();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g);
    QVERIFY(g != f);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(g->sentenceCountLabel->text(), QString("2"));
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(g->currentRecord, record(main, 1));
    QCOMPARE(g->currentRecord, QString("Good morning.#早上好。#000# #0.4#1.2#0.5#1.3"));
    QCOMPARE(g->lessonTitleLabel->text(), QString("Lesson 3 Sorry, sir. 对不起，先生。"));
    QCOMPARE(g->pos(), where);
    QVERIFY(!main->isVisible());
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
    QVERIFY(folder.lessonFile(1).contains("very☆ much☆."));
}

void TestSentenceWindow::nextLessonThatCannotOpen_data()
{
    QTest::addColumn<bool>("titleList");
    QTest::newRow("no title list") << false;
    QTest::newRow("next lesson file missing") << true;
}

void TestSentenceWindow::nextLessonThatCannotOpen()
{
    QFETCH(bool, titleList);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    if (!titleList) QFile::remove(folder.dir.file("\\Title\\1.knt"));
    else QFile::remove(folder.dir.file("\\user\\默认用户\\book\\1\\3.knt"));
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    goTo(f, 5);
    f->nextSentence();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g);
    QVERIFY(!Forms::find<LessonChooser>());
    QVERIFY(!main->isVisible());
    QCOMPARE(main->CurrentLesson, 1);
    QCOMPARE(main->CurrentBook, 1);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(g->sentenceCountLabel->text(), QString("5"));
    QCOMPARE(playback::Playback::instance().soundOwner, 1);
}

void TestSentenceWindow::counterStaysInTheLessonUnderTheSoundMessage()
{
    // The sound server goes: the next play can't sound and the learner is
    // told so in a box. Walking on under it past the last sentence, the
    // counter stays within the lesson; the next lesson opens once the box is
    // closed.
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课文浏览", "句子", "1");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QStringList counters;
    auto counter = [&] { counters << f->sentenceNumberLabel->text() + "/" + f->sentenceCountLabel->text(); };
    DialogScript::whileNextDialogOpen([&] {
        for (int press = 0; press < 7; ++press) {
            Key(f, Qt::Key_PageDown);
            counter();
        }
        Key(f, Qt::Key_PageUp);
        counter();
        QCOMPARE(main->CurrentLesson, 1);
    });
    folder.clock.setOutputAvailable(false);
    folder.clock.failPlaying(platform::SoundProblem::ServerGone);
    Advance(10);
    QCoreApplication::processEvents();
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY2(DialogScript::messages().first().startsWith("无法播放声音："), qPrintable(DialogScript::messages().first()));
    QCOMPARE(counters, QStringList({"2/5", "3/5", "4/5", "5/5", "5/5", "5/5", "5/5", "4/5"}));
    QTRY_COMPARE(main->CurrentLesson, 3);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g && g != f);
    QCOMPARE(g->sentenceNumberLabel->text() + "/" + g->sentenceCountLabel->text(), QString("1/2"));
}

void TestSentenceWindow::promptsCoverNoControl_data()
{
    QTest::addColumn<int>("abClicks");   // -1: the A-B prompt is not called up
    QTest::addColumn<bool>("lastSentenceTip");
    QTest::newRow("A-B: choose the start") << 0 << false;
    QTest::newRow("A-B: choose the end") << 1 << false;
    QTest::newRow("A-B: repeat A-B, with its cancel link") << 2 << false;
    QTest::newRow("last sentence: back to the first") << -1 << true;
    QTest::newRow("A-B prompt, then the last-sentence tip") << 2 << true;
}

void TestSentenceWindow::promptsCoverNoControl()
{
    // Wherever a prompt or tip is shown, every control the learner may need
    // next stays uncovered, the spelling box included; and the button's own
    // tooltip does not pop up over the tip.
    QFETCH(int, abClicks);
    QFETCH(bool, lastSentenceTip);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f->spellingPanel->isVisible());
    if (lastSentenceTip) goTo(f, 5);
    if (abClicks >= 0) {
        f->playSentence();
        for (int n = 0; n < abClicks; ++n) {
            Advance(100);
            f->abButtonClicked();
        }
        f->abButtonHovered();
        QVERIFY(f->abPrompt->isVisible());
        QCOMPARE(f->abCancelLink->isVisibleTo(f->abPrompt), abClicks == 2);
        QCOMPARE(coveredControls(f), QStringList());
    }
    if (!lastSentenceTip) return;

    QCOMPARE(f->nextButton->caption(), QString("下一课"));
    emit f->nextButton->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(f->lastSentenceTip->isVisible());
    QCOMPARE(coveredControls(f), QStringList());
    // Its link stands in the gap of its text, between "点" and "返回首句".
    const QString tip = f->lastSentenceTipLabel->text();
    const QFontMetrics fm(f->lastSentenceTipLabel->font());
    const QRect link = f->firstSentenceLink->geometry();
    QVERIFY(tip.startsWith("当前为最后一句，点 ") && tip.endsWith(" 返回首句"));
    QVERIFY(link.left() >= f->lastSentenceTipLabel->x() + fm.horizontalAdvance(tip.left(tip.indexOf("点") + 1)));
    QVERIFY(link.right() < f->lastSentenceTipLabel->x() + fm.horizontalAdvance(tip.left(tip.indexOf("返"))));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), f->nextButton->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(f->nextButton, &help);
    QVERIFY(QToolTip::text().isEmpty());
    // Elsewhere the button shows its tooltip as before.
    f->previousSentence();
    QVERIFY(!f->lastSentenceTip->isVisible());
    QCoreApplication::sendEvent(f->nextButton, &help);
    QCOMPARE(QToolTip::text(), QString("下一句(PageDown)"));
    QToolTip::hideText();
}

void TestSentenceWindow::abSteps()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    // Nothing sounds: both points are refused, the third click replays.
    SentenceWindow::readingSentence = false;
    f->abButtonClicked();
    QCOMPARE(DialogScript::last().text, QString("请在朗读状态下选择开始点"));
    QCOMPARE(DialogScript::last().title, QString("提示"));
    f->abButtonClicked();
    QCOMPARE(DialogScript::last().text, QString("请在朗读状态下选择结束点"));
    const int shown = DialogScript::messages().size();
    f->abButtonClicked();
    QCOMPARE(DialogScript::messages().size(), shown);
    QCOMPARE(f->abStep(), 3);
    QCOMPARE(pb.segmentStart, 0.2);
    // The read button: idle again, the whole sentence.
    f->playSentence();
    QCOMPARE(f->abStep(), 0);
    QVERIFY(SentenceWindow::readingSentence);
    f->abButtonHovered();
    QVERIFY(f->abPrompt->isVisible());
    QCOMPARE(f->captionLabels[29]->text(), QString("请点击选择开始点"));
    Advance(200); // 0.2 s into the sentence (0.2 .. 0.8)
    f->abButtonClicked();
    QCOMPARE(f->captionLabels[29]->text(), QString("请点击选择结束点"));
    const double a = pb.segmentStart;
    QVERIFY2(qAbs(a - 0.4) < 0.03, qPrintable(QString::number(a)));
    Advance(200);
    f->abButtonClicked();
    QCOMPARE(f->captionLabels[29]->text(), QString("请点击进行A-B复读"));
    const double b = pb.segmentEnd;
    QVERIFY2(qAbs(b - 0.6) < 0.03, qPrintable(QString::number(b)));
    QVERIFY(!pb.mediaPlayerWatch()->enabled()); // stopped, the play not counted
    QCOMPARE(pb.completedPlays, 0);
    QVERIFY(SentenceWindow::readingSentence);
    QVERIFY(f->abCancelLink->isVisibleTo(f->abPrompt));
    QVERIFY(f->abPrompt->width() >= f->abCancelLink->x() + f->abCancelLink->width());
    // Each further click plays A to B; the repeats follow the count.
    f->abButtonClicked();
    QVERIFY(qAbs(pb.LessonPosition() - a) < 0.03);
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    QVERIFY(pb.LessonPosition() < b + 0.05); // ended at B
    f->repeatTimer->tick();
    QVERIFY(qAbs(pb.LessonPosition() - a) < 0.03); // replayed from A
    QCOMPARE(pb.segmentEnd, b);
    // Cancel: the whole sentence again, from its start.
    f->cancelAB();
    QCOMPARE(f->abStep(), 0);
    QCOMPARE(pb.segmentStart, f->sentenceStart);
    QCOMPARE(pb.segmentEnd, f->sentenceEnd);
    QVERIFY(!f->abCancelLink->isVisibleTo(f->abPrompt));
    // A move discards the points.
    f->abButtonClicked();
    f->nextSentence();
    QCOMPARE(f->abStep(), 0);
    QVERIFY(!f->abPrompt->isVisible());
    // The pressed look moves the icon by one pixel and back.
    const QPoint icon = f->abIconLabel->pos();
    f->abButtonPressed();
    QCOMPARE(f->abIconLabel->pos(), icon + QPoint(1, 1));
    f->abButtonClicked();
    QCOMPARE(f->abIconLabel->pos(), icon);
}

void TestSentenceWindow::spellingBox_data()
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

void TestSentenceWindow::spellingBox()
{
    QFETCH(int, sentence);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    Folder folder;
    SentenceWindow *f = OpenSentence();
    goTo(f, sentence);
    QVERIFY(f->spellingPanel->isVisible());
    QVERIFY(f->spellingHint->isVisible());
    f->spellingBox->setFocus();
    QCOMPARE(QApplication::focusWidget(), f->spellingBox);
    Type(f, typed);
    QVERIFY(!f->spellingHint->isVisible());
    Key(f, Qt::Key_Return);
    QCOMPARE(f->spellingBox->toPlainText(), typed); // Enter is swallowed
    QCOMPARE(f->spellingBox->textCursor().selectionStart(), selStart);
    QCOMPARE(f->spellingBox->textCursor().selectionEnd() - selStart, selLength);
    QCOMPARE(f->spellingVerdict->isVisible(), right);
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(sentence));
    // F1: start again.
    Key(f, Qt::Key_F1);
    QCOMPARE(f->spellingBox->toPlainText(), QString());
    QVERIFY(!f->spellingVerdict->isVisible());
    QVERIFY(f->spellingHint->isVisible());
}

void TestSentenceWindow::spellingRightMovesOn()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    f->spellingBox->setFocus();
    Type(f, "excuse me");
    Key(f, Qt::Key_Enter);
    QVERIFY(f->spellingVerdict->isVisible());
    QCOMPARE(f->captionLabels[31]->text(), QString("句子拼写正确，请继续按回车键进入下一句，或按F1键重做当前句子"));
    Type(f, "x"); // other keys go into the box without a check
    QCOMPARE(f->spellingBox->toPlainText(), QString("excuse mex"));
    Key(f, Qt::Key_Return);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    QCOMPARE(f->spellingBox->toPlainText(), QString());
    QVERIFY(!f->spellingVerdict->isVisible());
    // The close button hides the panel, the stored state stays open.
    f->closeSpellingPanel();
    QVERIFY(!f->spellingPanel->isVisible());
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), QString("关闭拼写框"));
    // The menu item closes and opens it, storing the state.
    Forms::get<MenuHost>()->sentenceSpellingBoxItem->trigger(); // "关闭拼写框": closes
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceSpellingBox), QString("0"));
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), QString("打开拼写框"));
    Forms::get<MenuHost>()->sentenceSpellingBoxItem->trigger();
    QVERIFY(f->spellingPanel->isVisible());
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceSpellingBox), QString("1"));
}

void TestSentenceWindow::noteEditing()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->lessonText;
    // Clicking into the note and leaving it stores the record as it stands.
    f->startNote();
    QVERIFY(!f->noteCover->isVisible());
    QCOMPARE(QApplication::focusWidget(), f->noteBox);
    f->playButton->setFocus();
    QCOMPARE(main->lessonText, before);
    // A note typed is stored with one blank before it.
    f->startNote();
    Type(f, "say it politely");
    f->playButton->setFocus();
    QCOMPARE(record(main, 1), QString("|Excuse me!#对不起！#000# say it politely#0.2#0.8#0.3#0.9"));
    // The cursor's end moved with the longer record: the "*" after it,
    // counted from 1.
    QCOMPARE(f->sentenceCursor.end(), 55);
    QCOMPARE(main->lessonText.at(55 - 1), QLatin1Char('*'));
    // The other records are untouched, and the note reads back trimmed.
    QCOMPARE(record(main, 2), QString("Is this your handbag☆?#这是您的手提包吗？#000# Pardon 是请再说一遍#1.0#1.625#1.1#1.75"));
    f->nextSentence();
    f->previousSentence();
    QCOMPARE(f->noteBox->toPlainText(), QString("say it politely"));
    // Saved with the lesson when the lesson is saved.
    QVERIFY(main->SaveLesson());
    QVERIFY(folder.lessonFile(1).contains("# say it politely#"));
}

void TestSentenceWindow::noteKeptWhenTheSentenceChanges_data()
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

void TestSentenceWindow::noteKeptWhenTheSentenceChanges()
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
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const QString shownBefore = record(main, shown);
    if (covered) f->captionLabelClicked(26);
    f->noteBox->setFocus();
    f->noteBox->selectAll();
    Type(f, "keep me");
    // The sentence changes while the note box still has the focus.
    if (move == "PageDown") Key(f, Qt::Key_PageDown);
    else if (move == "PageUp") Key(f, Qt::Key_PageUp);
    else { EndOfPlay(); f->repeatTimer->tick(); }
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(shown));
    QCOMPARE(lessons::CutRecord(record(main, start)).noteShown(), QString("keep me"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(f->currentRecord, record(main, shown));
    QCOMPARE(lessons::CutRecord(record(main, shown)).noteShown(), lessons::CutRecord(shownBefore).noteShown());
    QCOMPARE(f->chineseCover->isVisible(), covered);
    // Leaving the box afterwards stores the note now shown, in its own record.
    const QString shownRecord = record(main, shown);
    f->playButton->setFocus();
    QCOMPARE(lessons::CutRecord(record(main, shown)).noteShown(), lessons::CutRecord(shownRecord).noteShown());
    QCOMPARE(lessons::CutRecord(record(main, start)).noteShown(), QString("keep me"));
}

void TestSentenceWindow::separatorsTypedAreReplaced()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const bool newWords = lessons::HasNewWords(main->lessonText);
    f->startNote();
    Type(f, "see #3 * | ");
    // "☆" as an input method commits it.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("☆"), Qt::NoModifier);
    Type(f, "x");
    f->playButton->setFocus();
    // The note rule of every window: no separator, no bar, no new-word mark.
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(record(main, 1), QString("|Excuse me!#对不起！#000# see ＃3 ＊ ｜ x#0.2#0.8#0.3#0.9"));
    QCOMPARE(f->noteBox->toPlainText(), QString("see ＃3 ＊ ｜ x"));
    QCOMPARE(lessons::HasNewWords(main->lessonText), newWords);
    QCOMPARE(DialogScript::last().text, lessons::ReplacedMarksMessage());
    // In the edit panel too.
    f->englishEditBox->setPlainText("A*B#C");
    f->chineseEditBox->setPlainText("甲#乙");
    f->saveEditedSentence();
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    const lessons::SentenceFields fields = lessons::CutRecord(record(main, 1));
    QCOMPARE(fields.english, QString("A＊B＃C"));
    QCOMPARE(fields.chinese, QString("甲＃乙"));
    QCOMPARE(fields.times()[3], 0.9);
}

void TestSentenceWindow::sentenceEditing()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "3");
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    Forms::get<MenuHost>()->editSentenceItem->trigger();
    QVERIFY(f->editPanel->isVisible());
    QCOMPARE(f->englishEditBox->toPlainText(), QString("Pardon?"));
    QCOMPARE(f->chineseEditBox->toPlainText(), QString("什么？"));
    // Cancel keeps the record and what was typed until the next rendering.
    f->englishEditBox->setPlainText("Pardon me☆?");
    f->cancelEdit();
    QVERIFY(!f->editPanel->isVisible());
    QCOMPARE(record(main, 3), QString("Pardon?#什么？#000# #1.8#2.4#1.9#2.5"));
    Forms::get<MenuHost>()->editSentenceItem->trigger();
    QCOMPARE(f->englishEditBox->toPlainText(), QString("Pardon me☆?"));
    f->chineseEditBox->setPlainText("请再说一遍？");
    f->noteEditBox->setPlainText("polite");
    f->saveEditedSentence();
    QVERIFY(!f->editPanel->isVisible());
    QCOMPARE(record(main, 3), QString("Pardon me☆?#请再说一遍？#000# polite#1.8#2.4#1.9#2.5"));
    QCOMPARE(Captions(f), (QStringList{"Pardon", " ", "me", "?"}));
    QCOMPARE(f->wordLabels[3].fore, kRed);
    QCOMPARE(f->chineseLabel->text(), QString("请再说一遍？"));
    QCOMPARE(f->noteBox->toPlainText(), QString("polite"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    QCOMPARE(record(main, 4), QString("It's 5 o'clock.#五点钟了。#085090# #2.6#3.2#2.7#3.3"));
}

void TestSentenceWindow::editPanelKeepsLaterChanges()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "3");
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    MenuHost *menus = Forms::get<MenuHost>();
    // A cancelled edit of the Chinese stays in its box.
    menus->editSentenceItem->trigger();
    f->chineseEditBox->setPlainText("请再说一遍？");
    f->cancelEdit();
    // A note typed and a word marked new after the last rendering...
    f->startNote();
    Type(f, "polite");
    f->playButton->setFocus();
    ClickWordLabel(f, wordIndex(f, "Pardon"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(record(main, 3), QString("Pardon☆?#什么？#000# polite#1.8#2.4#1.9#2.5"));
    // ...are what the panel shows and saves.
    menus->editSentenceItem->trigger();
    QCOMPARE(f->englishEditBox->toPlainText(), QString("Pardon☆?"));
    QCOMPARE(f->chineseEditBox->toPlainText(), QString("请再说一遍？"));
    QCOMPARE(f->noteEditBox->toPlainText(), QString("polite"));
    f->saveEditedSentence();
    QCOMPARE(record(main, 3), QString("Pardon☆?#请再说一遍？#000# polite#1.8#2.4#1.9#2.5"));
    QVERIFY(f->wordLabels[1].newWord);
}

void TestSentenceWindow::settingsWrittenBackAndReadAgain()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    goTo(f, 4);
    f->increaseRepeatCount();
    f->decreaseInterval();
    f->toggleBrowseMode();   // recall mode
    f->toggleChineseShown();   // Chinese covered
    f->toggleNewWordsColored();   // new words not shown
    f->toggleAutoPlay();   // auto-play on
    f->move(200, 150);
    f->exitSentenceWindow();
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::SentenceRepeatCount), QString("4"));
    QCOMPARE(main->settings.value(Setting::SentenceRepeatInterval), QString("1"));
    QCOMPARE(main->settings.value(Setting::SentenceEnglishShown), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceChineseShown), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordsMarked), QString("False"));
    QCOMPARE(main->settings.value(Setting::SentenceAutoPlay), QString("True"));
    QCOMPARE(main->settings.value(Setting::SentencePosition), QString("4"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordColor), QString("255")); // not written by the close
    QCOMPARE(SentenceWindow::keptLeft, 3000.0);
    QCOMPARE(SentenceWindow::keptTop, 2250.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SentenceWindow *g = OpenSentence();
    QVERIFY(g != nullptr);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("4"));
    QCOMPARE(g->repeatCountLabel->text(), QString("4"));
    QCOMPARE(g->intervalLabel->text(), QString("1"));
    QCOMPARE(g->repeatTimer->interval(), 1010);
    QVERIFY(!g->browseMode && !g->chineseShown && !g->newWordsColored && g->autoPlayChecked);
    QVERIFY(g->chineseCover->isVisible());
    // The close button leaves the stored position alone.
    g->move(10, 10);
    QTest::mouseClick(g->titleButtons[0], Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(Forms::find<SentenceWindow>() == g); // Ctrl held: nothing
    QTest::mouseClick(g->titleButtons[0], Qt::LeftButton);
    QVERIFY(!Forms::find<SentenceWindow>());
    QCOMPARE(SentenceWindow::keptLeft, 3000.0);
    QVERIFY(main->isVisible());

    // Written to set.ini at the end of the program.
    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("课文浏览", "英文", ini), QString("False"));
    QCOMPARE(platform::GetProfileString("课文浏览", "句子", ini), QString("4"));
}

void TestSentenceWindow::ctrlToggleWritesStar()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "2");
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    const int thisWord = wordIndex(f, "this"), handbag = wordIndex(f, "handbag");
    ClickWordLabel(f, thisWord, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(f->wordLabels[thisWord].newWord);
    QCOMPARE(f->wordLabels[thisWord].fore, kRed);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
    ClickWordLabel(f, handbag, Qt::RightButton, Qt::ControlModifier); // any button
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag?"));
    QCOMPARE(f->wordLabels[handbag].fore, QColor(Qt::black));
    // Not a word: nothing.
    ClickWordLabel(f, wordIndex(f, "?"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag?"));
    // With new words not shown the toggle still works, on that word only.
    f->toggleNewWordsColored();
    ClickWordLabel(f, handbag, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
    QCOMPARE(lessons::SentenceCount(main->lessonText), 5);
    // Without Ctrl, a click that would look the word up changes nothing.
    int lookups = 0;
    QObject::connect(f, &SentenceWindow::wordLookup, [&](int index, Qt::MouseButton) { lookups += index == thisWord; });
    ClickWordLabel(f, thisWord);
    QCOMPARE(lookups, 1);
    QCOMPARE(lessons::CutRecord(record(main, 2)).english, QString("Is this☆ your handbag☆?"));
}

void TestSentenceWindow::recorderButtons()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    Forms::get<MenuHost>()->recordCompareItem->trigger();
    QVERIFY(f->recorderPanel->isVisible());
    QCOMPARE(f->captionLabels[22]->text(), QString("Excuse me!"));
    auto states = [f] {
        return QString("%1%2%3%4").arg(f->recorderButtons[0]->isEnabled()).arg(f->recorderButtons[1]->isEnabled())
            .arg(f->recorderButtons[2]->isEnabled()).arg(f->recorderButtons[3]->isEnabled());
    };
    QCOMPARE(states(), QString("1001"));
    QTest::mouseClick(f->recorderButtons[0], Qt::LeftButton);
    QCOMPARE(states(), QString("0101"));
    // The sentence changes while recording: the take can still be stopped.
    f->nextSentence();
    QCOMPARE(f->captionLabels[22]->text(), QString("Is this your handbag?"));
    QCOMPARE(states(), QString("0101"));
    QTest::mouseClick(f->recorderButtons[1], Qt::LeftButton);
    QCOMPARE(states(), QString("1011"));
    QVERIFY(!f->voiceRecorder->isRecording());
    f->nextSentence();
    QCOMPARE(states(), QString("1001"));
    // "原音" plays the lesson's reading; closing the panel keeps the recorder.
    SentenceWindow::readingSentence = false;
    QTest::mouseClick(f->recorderButtons[3], Qt::LeftButton);
    QVERIFY(SentenceWindow::readingSentence);
    QTest::mouseClick(f->recorderCloseButton, Qt::LeftButton);
    QVERIFY(!f->recorderPanel->isVisible());
}

void TestSentenceWindow::recordingWithoutInputIsToldOnce()
{
    // No input to record from: the take ends at once, the buttons are as
    // before it, and the learner is told why once in the sitting.
    Folder folder;
    folder.clock.setInputAvailable(false);
    SentenceWindow *f = OpenSentence();
    Forms::get<MenuHost>()->recordCompareItem->trigger();
    auto states = [f] {
        return QString("%1%2%3").arg(f->recorderButtons[0]->isEnabled()).arg(f->recorderButtons[1]->isEnabled())
            .arg(f->recorderButtons[2]->isEnabled());
    };
    for (int take = 1; take <= 2; ++take) {
        QTest::mouseClick(f->recorderButtons[0], Qt::LeftButton);
        QCOMPARE(states(), QString("100"));
        QVERIFY(!f->voiceRecorder->isRecording());
        QCoreApplication::processEvents();
        const QStringList messages = DialogScript::messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString("无法录音：无法打开声音输入。")), qPrintable(messages.first()));
        // In the learner's language to its last line; the device's own
        // English words went to standard error.
        QVERIFY2(messages.first().contains(QString("\n\n详细信息：无法打开声音输入设备。")), qPrintable(messages.first()));
        QVERIFY2(!messages.first().contains(QRegularExpression("[A-Za-z]")), qPrintable(messages.first()));
    }
    // An input again: the next take records.
    folder.clock.setInputAvailable(true);
    QTest::mouseClick(f->recorderButtons[0], Qt::LeftButton);
    QCOMPARE(states(), QString("010"));
    QVERIFY(f->voiceRecorder->isRecording());
    QTest::mouseClick(f->recorderButtons[1], Qt::LeftButton);
    QCOMPARE(states(), QString("101"));
}

void TestSentenceWindow::keysAndMenus()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    // F12 plays, in any control.
    SentenceWindow::readingSentence = false;
    Key(f, Qt::Key_F12);
    QVERIFY(SentenceWindow::readingSentence);
    // Keys typed into the note box still reach it.
    f->startNote();
    Type(f, "ab");
    QCOMPARE(f->noteBox->toPlainText(), QString("ab"));
    // Esc: an empty caption and a minimised window; the main window stays hidden.
    Key(f, Qt::Key_Escape);
    QCOMPARE(f->windowTitle(), QString());
    QVERIFY(f->isMinimized());
    QVERIFY(!Forms::find<MainWindow>()->isVisible());
    // The font items reload the window at the same sentence with the font.
    f->showNormal();
    f->nextSentence();
    DialogScript::pushFont(QFont("DejaVu Serif", 20));
    Forms::get<MenuHost>()->sentenceEnglishFontItem->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g && g != f);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("2"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceEnglishFontSize), QString("20"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceEnglishFontName), QString("DejaVu Serif"));
    QCOMPARE(g->wordLabels[1].font.pointSizeF(), 20.0);
    Forms::get<MenuHost>()->sentenceResetFontItem->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g = Forms::find<SentenceWindow>();
    QCOMPARE(g->wordLabels[1].font.family(), QString("Arial"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SentenceChineseFontName), QString("新宋体"));
    QCOMPARE(g->sentenceNumberLabel->text(), QString("2"));
}

void TestSentenceWindow::spellingBoxStateAtLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("open");
    QTest::newRow("closed") << "0" << false;
    QTest::newRow("open") << "1" << true;
    QTest::newRow("empty opens") << "" << true;
}

void TestSentenceWindow::spellingBoxStateAtLoad()
{
    QFETCH(QString, stored);
    QFETCH(bool, open);
    Folder folder;
    folder.setKey("课文浏览", "拼写框", stored);
    folder.setKey("课文浏览", "朗读次数", "0");
    SentenceWindow *f = OpenSentence();
    QCOMPARE(Forms::get<MenuHost>()->sentenceSpellingBoxItem->text(), open ? QString("关闭拼写框") : QString("打开拼写框"));
    QCOMPARE(f->spellingPanel->isVisible(), open);
    QCOMPARE(Forms::find<MainWindow>()->sentenceSpellingBoxFlag, stored);
    QCOMPARE(f->focusTimer->enabled(), open);
    if (!open) return;
    // A second after the load the focus moves into the box.
    QCOMPARE(f->focusTimer->interval(), 1000);
    f->playButton->setFocus();
    f->focusTimer->tick();
    QVERIFY(!f->focusTimer->enabled());
    QCOMPARE(QApplication::focusWidget(), f->spellingBox);
}

void TestSentenceWindow::menusAndTipsFromTheWindow()
{
    Folder folder;
    SentenceWindow *f = OpenSentence();
    MenuHost *menus = Forms::get<MenuHost>();
    // The speed menu: the right button pressed on the read button, not the left.
    QTest::mouseClick(f->playButton, Qt::LeftButton);
    QVERIFY(!menus->speedMenu->isVisible());
    QTest::mousePress(f->playButton, Qt::RightButton);
    QTRY_VERIFY(menus->speedMenu->isVisible());
    QCOMPARE(menus->speedMenu->title(), QString("右键菜单"));
    menus->speedMenu->hide();
    QTest::mouseRelease(f->playButton, Qt::RightButton);
    // The settings menu: the settings image and the hidden button.
    QTest::mouseClick(f->settingsIcon, Qt::LeftButton);
    QTRY_VERIFY(menus->sentenceSettingsMenu->isVisible());
    menus->sentenceSettingsMenu->hide();
    QTest::mouseClick(f->settingsMenuButton, Qt::LeftButton);
    QTRY_VERIFY(menus->sentenceSettingsMenu->isVisible());
    menus->sentenceSettingsMenu->hide();
    // The tips, from the tips button and from the menu: their page is the
    // sentence window's, shown in front of it.
    for (const std::function<void()> &open : std::initializer_list<std::function<void()>>{
             [&] { QTest::mouseClick(f->tipsButton, Qt::LeftButton); },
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
    QCOMPARE(Forms::find<SentenceWindow>(), f);
    QVERIFY(!Forms::find<MainWindow>()->isVisible());
}

// Automatic play reaches the end of the lesson while the learner has the
// key-word colour dialog open: the window is not closed under the dialog;
// the next lesson follows once it has closed, with the colour chosen.
void TestSentenceWindow::autoPlayStepWaitsForTheColourDialog()
{
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "朗读次数", "1");
    folder.setKey("课文浏览", "句子", "5");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f && f->autoPlay);
    MainWindow *main = Forms::find<MainWindow>();
    QPointer<SentenceWindow> window(f);
    EndOfPlay();
    bool stayedUnderDialog = false;
    DialogScript::whileNextDialogOpen([&] {
        f->repeatTimer->tick();
        stayedUnderDialog = window && Forms::find<SentenceWindow>() == f && main->CurrentLesson == 1;
    });
    DialogScript::pushColor(QColor(0, 128, 0));
    QTest::mouseClick(f->newWordSwatch, Qt::LeftButton);
    QCOMPARE(DialogScript::last().kind, QString("color"));
    QVERIFY(stayedUnderDialog);
    QTRY_COMPARE(main->CurrentLesson, 3);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g && g != f);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(main->settings.value(Setting::SentenceNewWordColor), QString("32768"));

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("课文浏览", "关键词颜色", ini), QString("32768"));
}

void TestSentenceWindow::tipsChoiceKeptWhenTheWindowGoes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "close";
    QTest::newRow("font item") << "font";
    QTest::newRow("next lesson") << "next";
}

// The tips shown in front of the window go with it; the learner's
// "启动时显示" choice is kept however the window goes.
void TestSentenceWindow::tipsChoiceKeptWhenTheWindowGoes()
{
    QFETCH(QString, way);
    Folder folder;
    folder.setKey("使用要点", "要点2", "1");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("课文浏览", "句子", "5");
    SentenceWindow *f = OpenSentence();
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
        QTest::mouseClick(f->nextButton, Qt::LeftButton);
        QCOMPARE(main->CurrentLesson, 3);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Forms::find<TipsWindow>());
    QCOMPARE(main->settings.value(Setting::TipsAtStartPage2), QString("0"));

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("使用要点", "要点2", ini), QString("0"));
}

QTEST_MAIN(TestSentenceWindow)
#include "tst_sentencewindow.moc"
