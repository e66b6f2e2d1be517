#include "FullTextFolder.h"
#include "app/MainWindow.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "playback/ABLoop.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "ui/LessonPanel.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/fulltext/FullTextWindow.h"
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include "platform/Profile.h"
#include <QtTest>

using namespace fulltexttest;
using lessons::LayoutArray;
using platform::DialogScript;
using playback::Playback;

namespace {
// Counts how often a widget is shown.
struct ShowCounter : QObject {
    explicit ShowCounter(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) ++count;
        return false;
    }
    int count = 0;
};
} // namespace

// Playing the lesson in the full-text window: play buttons, word clicks,
// continuous play sentence by sentence to the end of the lesson and on, the
// repeat count and pause, the A-B loop on every engine, and the keys.
class TestFullTextPlay : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void playButtons_data();
    void playButtons();
    void continuousPlayIntoTheNextLesson_data();
    void continuousPlayIntoTheNextLesson();
    void lessonStepWaitsForTheColourDialog();
    void repeatCountAndPause_data();
    void repeatCountAndPause();
    void wordClicks();
    void rightDoubleClickIsTwoLookUps();
    void bareTextStopsTheSoundAndThePendingRepeat();
    void abLoop_data();
    void abLoop();
    void abEndsWithAWordClick();
    void playGoesOnAfterAnABCycle_data();
    void playGoesOnAfterAnABCycle();
    void keys();
};

void TestFullTextPlay::playButtons_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::newRow("British") << "1" << "1" << 1.0 << 1.9;
    QTest::newRow("American") << "2" << "1" << 1.1 << 2.0;
    QTest::newRow("repeat count 0 plays once") << "1" << "0" << 1.0 << 1.9;
}

void TestFullTextPlay::playButtons()
{
    QFETCH(QString, voice);
    QFETCH(QString, repeat);
    QFETCH(double, start);
    QFETCH(double, end);
    Folder folder(2);
    folder.setKey("发音方式", "语音", voice);
    folder.setFullTextKey("学习模式", "2");
    folder.setFullTextKey("朗读次数", repeat);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    const int first = Tails(f)[0] + 1;
    const LabelItem before = f->lessonLayout.playButtons[first];

    // A right press opens the speed menu and plays nothing.
    QTest::mousePress(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(before));
    QVERIFY(Forms::get<MenuHost>()->speedMenu->isVisible());
    Forms::get<MenuHost>()->speedMenu->hide();
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left);
    QTest::mouseRelease(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(before));
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
    QCOMPARE(f->currentSentenceTail, 0);

    // The left button: the button goes down 15 twips and comes back; its
    // sentence plays in the voice in use, whatever the repeat count.
    QTest::mousePress(f->textPanel, Qt::LeftButton, Qt::NoModifier, Centre(before));
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left + 15);
    QCOMPARE(f->lessonLayout.playButtons[first].top, before.top + 15);
    QTest::mouseRelease(f->textPanel, Qt::LeftButton, Qt::NoModifier, Centre(before));
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left);
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
    QCOMPARE(f->currentChineseLabel->text(), QString("我们很早就去了市场。"));
    QCOMPARE(f->CurrentStart, start);
    QCOMPARE(f->CurrentEnd, end);
    QCOMPARE(pb.segmentStart, start);
    QCOMPARE(pb.secondEngineSegmentEnd, end);
    QVERIFY(qAbs(pb.LessonPosition() - start) < 0.05);
    // Nothing else of the window changes: no underline, no A-B.
    QVERIFY(Underlined(f).isEmpty());
    QVERIFY(!f->abEnabled());

    EndOfPlay();
    QVERIFY(qAbs(pb.LessonPosition() - end) < 0.05);
    QVERIFY(f->repeatTimer->tick());
    // Heard once: the window rests on the sentence.
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
}

void TestFullTextPlay::continuousPlayIntoTheNextLesson_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("next");
    QTest::addColumn<double>("nextStart");
    // Where each sentence of the opened lesson starts in its sound.
    QTest::addColumn<QList<double>>("starts");
    QTest::newRow("book 1, running text") << 1 << 1 << 3 << 0.2 << QList<double>{0.2, 0.8, 1.6, 2.4};
    QTest::newRow("book 2, bilingual") << 2 << 2 << 2 << 0.2 << QList<double>{0.2, 1.0, 2.0};
}

void TestFullTextPlay::continuousPlayIntoTheNextLesson()
{
    QFETCH(int, book);
    QFETCH(int, mode);
    QFETCH(int, next);
    QFETCH(double, nextStart);
    QFETCH(QList<double>, starts);
    Folder folder(book);
    folder.setFullTextKey("学习模式", QString::number(mode));
    folder.setFullTextKey("自动播放", "True");
    folder.setFullTextKey("朗读次数", "2");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    const QList<int> tails = Tails(f);

    // Every sentence twice, in order, each underlined while it plays.
    QList<double> heard;
    for (int s = 0; s < tails.size(); ++s) {
        QCOMPARE(f->currentSentenceTail, tails[s]);
        QVERIFY(!Underlined(f).isEmpty());
        for (int play = 1; play <= 2; ++play) {
            heard << pb.segmentStart;
            QVERIFY(qAbs(pb.LessonPosition() - pb.segmentStart) < 0.05);
            EndOfPlay();
            QCOMPARE(pb.completedPlays, play);
            QVERIFY(f->repeatTimer->enabled());
            QVERIFY(f->repeatTimer->tick());
            if (s == tails.size() - 1 && play == 2) break;
        }
    }
    QCOMPARE(tails.size(), starts.size());
    QCOMPARE(heard.size(), tails.size() * 2);
    for (int s = 0; s < tails.size(); ++s) {
        QCOMPARE(heard[2 * s], starts[s]);
        QCOMPARE(heard[2 * s + 1], heard[2 * s]);
    }

    // After the last sentence, the next lesson in the same window, its
    // first sentence playing.
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->CurrentLesson, next);
    QCOMPARE(g->currentSentenceTail, Tails(g)[0]);
    QCOMPARE(pb.segmentStart, nextStart);
    QVERIFY(pb.mediaPlayerWatch()->enabled());
    QCOMPARE(pb.soundOwner, 3);
    QVERIFY(!main->isVisible());
}

void TestFullTextPlay::repeatCountAndPause_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("interval");
    QTest::newRow("count 0, right") << "Label9" << "0" << int(Qt::RightButton) << "0" << 10;
    QTest::newRow("count 0, left") << "Label9" << "0" << int(Qt::LeftButton) << "1" << 10;
    QTest::newRow("count 99, left") << "Label9" << "99" << int(Qt::LeftButton) << "100" << 10;
    QTest::newRow("count 3, middle") << "Label9" << "3" << int(Qt::MiddleButton) << "3" << 10;
    QTest::newRow("pause 60, left") << "Label13" << "60" << int(Qt::LeftButton) << "60" << 60010;
    QTest::newRow("pause 0, right") << "Label13" << "0" << int(Qt::RightButton) << "0" << 10;
    QTest::newRow("pause 5, middle") << "Label13" << "5" << int(Qt::MiddleButton) << "5" << 5010;
    QTest::newRow("pause 5, left") << "Label13" << "5" << int(Qt::LeftButton) << "6" << 6010;
}

void TestFullTextPlay::repeatCountAndPause()
{
    QFETCH(QString, label);
    QFETCH(QString, stored);
    QFETCH(int, button);
    QFETCH(QString, shown);
    QFETCH(int, interval);
    Folder folder(2);
    folder.setFullTextKey(label == "Label9" ? "朗读次数" : "间隔时间", stored);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    f->showPlaySettings();
    QVERIFY(f->playSettingsPanel->isVisible());
    QLabel *number = label == "Label9" ? static_cast<QLabel *>(f->repeatCountLabel) : static_cast<QLabel *>(f->intervalLabel);
    f->repeatTimer->setInterval(1); // the press sets it again from the pause
    QTest::mouseClick(number, Qt::MouseButton(button));
    QCOMPARE(number->text(), shown);
    if (label == "Label13" || button != int(Qt::MiddleButton)) {
        if (label == "Label9") f->repeatTimer->setInterval(10);
        QCOMPARE(f->repeatTimer->interval(), interval);
    }

    // One tip, on the row of the number under the pointer and beside it,
    // within the panel; the numbers have no tooltip of their own. Over the
    // bare panel it goes.
    for (QLabel *hovered : {static_cast<QLabel *>(f->repeatCountLabel), static_cast<QLabel *>(f->intervalLabel)}) {
        QTest::mouseMove(hovered, QPoint(3, 3));
        QVERIFY(f->mouseButtonsTip->isVisible());
        QVERIFY(hovered->toolTip().isEmpty());
        const QRect tip = f->mouseButtonsTip->geometry();
        QVERIFY(!tip.intersects(f->repeatCountLabel->geometry()));
        QVERIFY(!tip.intersects(f->intervalLabel->geometry()));
        QVERIFY(tip.top() < hovered->geometry().bottom() && tip.bottom() > hovered->geometry().top());
        QVERIFY(tip.left() > hovered->geometry().right());
        QVERIFY(f->playSettingsPanel->rect().contains(tip));
        QTest::mouseMove(f->playSettingsPanel, QPoint(8, f->playSettingsPanel->height() - 8));
        QVERIFY(!f->mouseButtonsTip->isVisible());
    }
    // The panel's close button.
    QTest::mouseClick(f->playSettingsOkButton, Qt::LeftButton);
    QVERIFY(!f->playSettingsPanel->isVisible());
}

void TestFullTextPlay::wordClicks()
{
    Folder folder(2);
    folder.dir.writeText936("\\dkl.ocb", "$busy[ˈbɪzi]adj. 忙碌的$market[ˈmɑːkɪt]n. 市场$");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    // A left click on any label of a sentence, a blank too, chooses it:
    // underlined, its Chinese shown, played.
    Click(f, LayoutArray::Words, WordIndex(f, "market") + 1);
    QCOMPARE(Underlined(f), (QStringList{"We", " ", "went", " ", "to", " ", "the", " ", "market", " ", "early", "."}));
    QCOMPARE(f->currentChineseLabel->text(), QString("我们很早就去了市场。"));
    QCOMPARE(f->currentChineseLabel->toolTip(), QString("我们很早就去了市场。"));
    QVERIFY(pb.mediaPlayerWatch()->enabled());
    QCOMPARE(pb.segmentStart, 1.0);
    QVERIFY(f->abEnabled());

    // A right click on a word looks it up; on anything else, or with the
    // middle button, nothing opens.
    lookup::WordPopup *popup = f->wordPopup;
    Click(f, LayoutArray::Words, WordIndex(f, "busy"), Qt::RightButton);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->headwordLabel->text(), QString("busy"));
    QCOMPARE(popup->meaning(), QString("adj. 忙碌的"));
    // A press on a word hides it.
    QTest::mousePress(f->textPanel, Qt::MiddleButton, Qt::NoModifier, Centre(f->lessonLayout.words[WordIndex(f, "day")]));
    QVERIFY(!popup->isVisible());
    QTest::mouseRelease(f->textPanel, Qt::MiddleButton, Qt::NoModifier, Centre(f->lessonLayout.words[WordIndex(f, "day")]));
    QVERIFY(!popup->isVisible());
    Click(f, LayoutArray::Words, WordIndex(f, "busy") + 1, Qt::RightButton);
    QVERIFY(!popup->isVisible());
    // Ctrl held, then another key up: the click chooses its sentence again.
    HoldCtrl(f);
    Key(f, Qt::Key_A);
    QVERIFY(!f->CtrlHeld);
    Click(f, LayoutArray::Words, WordIndex(f, "busy"));
    QVERIFY(f->lessonLayout.words[WordIndex(f, "busy")].newWord);
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);

    // With repeat count 0 a click chooses the sentence and plays nothing.
    f->playSettingsPanel->show();
    QTest::mouseClick(f->repeatCountLabel, Qt::RightButton);
    pb.StopPlayback();
    Click(f, LayoutArray::Words, WordIndex(f, "Everyone"));
    QCOMPARE(f->currentSentenceTail, Tails(f)[2]);
    QCOMPARE(pb.segmentStart, 2.0);
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
    QVERIFY(!f->abEnabled());

    // A double click on a word: the sound its first click started stops,
    // the note box opens on that sentence, and its release plays nothing.
    QTest::mouseClick(f->repeatCountLabel, Qt::LeftButton);
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "went"));
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteSentenceTail, Tails(f)[1]);
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
}

void TestFullTextPlay::rightDoubleClickIsTwoLookUps()
{
    Folder folder(2);
    folder.dir.writeText936("\\dkl.ocb", "$busy[ˈbɪzi]adj. 忙碌的$market[ˈmɑːkɪt]n. 市场$");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    QVERIFY(f->abButton->isEnabled());
    // Each press on a word hides the popup and each look-up shows it.
    ShowCounter shown(f->wordPopup);
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "busy"), Qt::RightButton);
    QCOMPARE(shown.count, 2);
    QVERIFY(f->wordPopup->isVisible());
    QCOMPARE(f->wordPopup->lastLookupWord(), QString("busy"));
    // No note box, and the sentence's sound and A-B go on.
    QVERIFY(!f->noteBox->isVisible());
    QVERIFY(f->abButton->isEnabled());
}

void TestFullTextPlay::bareTextStopsTheSoundAndThePendingRepeat()
{
    Folder folder(2);
    folder.setFullTextKey("朗读次数", "3");
    folder.setFullTextKey("间隔时间", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    EndOfPlay();
    QVERIFY(f->repeatTimer->enabled()); // the pause before the second play
    // A click where no label is: the sound and the repeat waiting in the
    // pause stop, the underline goes; the sentence stays the current one.
    QTest::mouseClick(f->textPanel, Qt::LeftButton, Qt::NoModifier,
                      QPoint(f->textPanel->width() - 5, platform::Twips(f->lessonLayout.words[1].top) + 3));
    QVERIFY(!f->repeatTimer->enabled());
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
    QVERIFY(Underlined(f).isEmpty());
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
    QVERIFY(f->keyReceiver->hasFocus());
    // The same below a short text, on the viewport.
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    QTest::mouseClick(f->viewport, Qt::LeftButton, Qt::NoModifier, QPoint(20, f->viewport->height() - 3));
    QVERIFY(!pb.mediaPlayerWatch()->enabled());
}

void TestFullTextPlay::abLoop_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("betweenPasses"); // the last press comes after a pass ended
    for (const char *e : {"1", "2", "3"}) {
        QTest::newRow(QByteArray("engine ") + e + ", during a pass") << QString(e) << false;
        QTest::newRow(QByteArray("engine ") + e + ", between passes") << QString(e) << true;
    }
}

void TestFullTextPlay::abLoop()
{
    QFETCH(QString, engine);
    QFETCH(bool, betweenPasses);
    Folder folder(2);
    folder.setKey("发音方式", "播放器", engine);
    if (engine == "2") folder.dir.writeText936(Playback::SecondEngineComponent(), "[engine]\r\n");
    folder.setFullTextKey("间隔时间", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine() == playback::Engine::Second, engine == "2");

    // Before any sentence sounds the key does nothing.
    Key(f, Qt::Key_F11);
    QVERIFY(f->abStateLabel->text().isEmpty());

    Click(f, LayoutArray::Words, WordIndex(f, "market")); // 1.0 .. 1.9
    Advance(200);
    Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-"));
    QCOMPARE(f->repeatTimer->interval(), 0);
    const double a = f->abLoop->start();
    QVERIFY2(a > 1.1 && a < 1.3, qPrintable(QString::number(a)));
    Advance(300);
    Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-B"));
    const double b = f->abLoop->end();
    QVERIFY2(b > a + 0.2 && b < 1.7, qPrintable(QString::number(b)));
    QVERIFY(f->abLoopTimer->enabled());
    QVERIFY2(qAbs(pb.LessonPosition() - a) < 0.05, qPrintable(QString::number(pb.LessonPosition())));

    // Each pass ends at B and the loop starts it again from A; no repeat
    // and no move on meanwhile.
    for (int pass = 0; pass < 3; ++pass) {
        EndOfPlay();
        QVERIFY(pb.LessonPosition() < b + 0.1);
        QVERIFY(!f->repeatTimer->tick());
        f->abLoopTimer->tick();
        QVERIFY2(qAbs(pb.LessonPosition() - a) < 0.05, qPrintable(QString::number(pb.LessonPosition())));
    }
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);

    // The third press: the sound goes on from B to the sentence's end, the
    // pause is back, the sentence counts as heard once.
    if (betweenPasses) EndOfPlay();
    else Advance(100);
    Key(f, Qt::Key_F11);
    if (betweenPasses) QVERIFY2(qAbs(pb.LessonPosition() - b) < 0.05, qPrintable(QString::number(pb.LessonPosition())));
    QVERIFY(f->abStateLabel->text().isEmpty());
    QVERIFY(!f->abLoopTimer->enabled());
    QCOMPARE(f->repeatTimer->interval(), 1010);
    QCOMPARE(pb.segmentStart, 1.0);
    QCOMPARE(pb.secondEngineSegmentEnd, 1.9);
    Advance(300);
    QVERIFY2(pb.LessonPosition() > b, qPrintable(QString::number(pb.LessonPosition())));
    EndOfPlay();
    QCOMPARE(pb.playCount(), 1);
    QVERIFY(f->repeatTimer->enabled());
}

void TestFullTextPlay::playGoesOnAfterAnABCycle_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("plays");
    QTest::addColumn<bool>("firstWhileSounding");
    QTest::addColumn<bool>("thirdBetweenPasses");
    QTest::newRow("first while it sounds, third while a pass sounds") << "1" << 1 << true << false;
    QTest::newRow("first while it sounds, third between passes") << "1" << 1 << true << true;
    QTest::newRow("first while it sounds, two plays") << "1" << 2 << true << false;
    QTest::newRow("first while it sounds, second engine") << "2" << 1 << true << false;
    QTest::newRow("all three in the pause") << "1" << 1 << false << false;
    QTest::newRow("all three in the pause, two plays") << "1" << 2 << false << false;
}

void TestFullTextPlay::playGoesOnAfterAnABCycle()
{
    QFETCH(QString, engine);
    QFETCH(int, plays);
    QFETCH(bool, firstWhileSounding);
    QFETCH(bool, thirdBetweenPasses);
    Folder folder(2);
    folder.setKey("发音方式", "播放器", engine);
    if (engine == "2") folder.dir.writeText936(Playback::SecondEngineComponent(), "[engine]\r\n");
    folder.setFullTextKey("自动播放", "True");
    folder.setFullTextKey("朗读次数", QString::number(plays));
    folder.setFullTextKey("间隔时间", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    const QList<int> tails = Tails(f);
    QVERIFY(tails.size() >= 3);
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    QCOMPARE(f->currentSentenceTail, tails[1]);

    // Around the sentence's end: its own play ends, the pause begins.
    if (firstWhileSounding) {
        Advance(200);
        Key(f, Qt::Key_F11);
    }
    EndOfPlay();
    if (!firstWhileSounding) Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-"));
    Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-B"));
    if (thirdBetweenPasses) EndOfPlay();
    Key(f, Qt::Key_F11);
    QVERIFY(f->abStateLabel->text().isEmpty());

    // The sentence has been heard once: after its pause it plays the rest
    // of its count, then the next sentence comes, as without A-B.
    for (int play = 2; play <= plays; ++play) {
        QVERIFY(f->repeatTimer->enabled());
        QCOMPARE(f->repeatTimer->interval(), 1010);
        QVERIFY(f->repeatTimer->tick());
        QCOMPARE(f->currentSentenceTail, tails[1]);
        EndOfPlay();
    }
    QVERIFY(f->repeatTimer->enabled());
    QCOMPARE(f->repeatTimer->interval(), 1010);
    QVERIFY(f->repeatTimer->tick());
    QCOMPARE(f->currentSentenceTail, tails[2]);
    QCOMPARE(pb.segment().start, f->CurrentStart);
    EndOfPlay();
    QCOMPARE(pb.playCount(), 1);
    QVERIFY(f->repeatTimer->enabled());
}

void TestFullTextPlay::abEndsWithAWordClick()
{
    Folder folder(2);
    folder.setFullTextKey("间隔时间", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    Advance(200);
    Key(f, Qt::Key_F11);
    Advance(200);
    Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-B"));
    // F12 empties the indicator; the loop goes on.
    Key(f, Qt::Key_F12);
    QVERIFY(f->abStateLabel->text().isEmpty());
    QVERIFY(f->abLoopTimer->enabled());
    // A word click ends the loop and brings the pause back: the new
    // sentence is repeated after it again.
    Click(f, LayoutArray::Words, WordIndex(f, "busy"));
    QVERIFY(!f->abLoopTimer->enabled());
    QCOMPARE(f->repeatTimer->interval(), 2010);
    QCOMPARE(f->abLoop->state(), playback::ABLoop::State::Off);
    EndOfPlay();
    QVERIFY(f->repeatTimer->enabled());
    QCOMPARE(f->repeatTimer->interval(), 2010);
    // The next F11 starts a loop afresh.
    Key(f, Qt::Key_F11);
    QCOMPARE(f->abStateLabel->text(), QString("A-"));
    // So does the first after the window opens again, whatever the last
    // opening left.
    f->switchDisplayMode(2);
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(g->abLoop->state(), playback::ABLoop::State::Off);
    QCOMPARE(g->repeatTimer->interval(), 2010);
    Click(g, LayoutArray::Words, WordIndex(g, "busy"));
    Key(g, Qt::Key_F11);
    QCOMPARE(g->abStateLabel->text(), QString("A-"));
}

void TestFullTextPlay::keys()
{
    Folder folder(2);
    folder.setBookLesson(1, "*Zero start.#零。#000# #0#0.5#0#0.5*Later.#后来。#000# #1.0#1.5#1.0#1.5*");
    folder.setFullTextKey("朗读次数", "0");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    // F12 gives the A-B key back only for a sentence with a positive start.
    Key(f, Qt::Key_F12);
    QVERIFY(!f->abEnabled());
    Click(f, LayoutArray::Words, WordIndex(f, "Zero"));
    Key(f, Qt::Key_F12);
    QVERIFY(!f->abEnabled());
    Click(f, LayoutArray::Words, WordIndex(f, "Later"));
    QVERIFY(!f->abEnabled());
    f->abStateLabel->setText("A-B");
    Key(f, Qt::Key_F12);
    QVERIFY(f->abEnabled());
    QVERIFY(f->abStateLabel->text().isEmpty());
    // Esc: the caption empties and the window is minimised.
    Key(f, Qt::Key_Escape);
    QVERIFY(f->windowTitle().isEmpty());
    QVERIFY(f->isMinimized());
}

// Continuous play reaches the end of the lesson while the new-word colour
// dialog is open: the window is not closed under the dialog; the next
// lesson follows once it has closed, with the colour chosen.
void TestFullTextPlay::lessonStepWaitsForTheColourDialog()
{
    Folder folder(1);
    folder.setFullTextKey("学习模式", "1");
    folder.setFullTextKey("自动播放", "True");
    folder.setFullTextKey("朗读次数", "1");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QList<int> tails = Tails(f);
    for (int s = 0; s < tails.size() - 1; ++s) {
        EndOfPlay();
        QVERIFY(f->repeatTimer->tick());
    }
    QCOMPARE(f->currentSentenceTail, tails.last());
    f->showPlaySettings(); // the settings panel with the colour swatch
    QVERIFY(f->newWordColourSwatch->isVisible());
    EndOfPlay();
    QPointer<FullTextWindow> window(f);
    bool stayedUnderDialog = false;
    DialogScript::whileNextDialogOpen([&] {
        f->repeatTimer->tick();
        stayedUnderDialog = window && Current() == f && main->CurrentLesson == 1;
    });
    DialogScript::pushColor(QColor(0, 128, 0));
    QTest::mouseClick(f->newWordColourSwatch, Qt::LeftButton);
    QCOMPARE(DialogScript::last().kind, QString("color"));
    QVERIFY(stayedUnderDialog);
    QTRY_COMPARE(main->CurrentLesson, 3);
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(g->currentSentenceTail, Tails(g)[0]);

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("全文模式", "生词颜色", ini), QString("32768"));
}

QTEST_MAIN(TestFullTextPlay)
#include "tst_fulltextplay.moc"
