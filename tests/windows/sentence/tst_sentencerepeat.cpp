/*
 * Opens the sentence window on a prepared folder of settings and lesson text, then drives it step
 * by step and checks its labels, timers and segment bounds. Settings are read as the window opens,
 * so each test writes its keys and lesson first and calls OpenSentence afterwards. Sound runs on a
 * test clock: Advance moves a play along, EndOfPlay carries it to its end, and a manual tick of
 * the repeat timer then decides between another play, a move and silence. The playback object is a
 * single shared instance, so its play count and bounds are read there rather than from the window.
 */
#include "SentenceFolder.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "windows/sentence/SentenceWindow.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace sentencetest;
using platform::DialogScript;

// The sentence window's moves at the ends of a lesson, its repeats and
// auto-play on both lesson engines that count plays by the clock, the A-B
// stretch with the repeat timer, and the spelling check's edge cases.
class TestSentenceRepeat : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row too, so a test that checks for no messages sees only
    // its own.
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void oneSentenceLesson_data();
    void oneSentenceLesson();
    void readDuringAPlayCountsOn_data();
    void readDuringAPlayCountsOn();
    void repeatZeroPlaysOnceThenMovesOn();
    void autoPlayCarriesIntoNextLesson();
    void abStretchWithoutRepeats();
    void abPointsOnEachEngine_data();
    void abPointsOnEachEngine();
    void rightSpellingAtTheLastSentenceOpensNextLesson();
    void spellingEdgeCases_data();
    void spellingEdgeCases();
};

void TestSentenceRepeat::oneSentenceLesson_data()
{
    QTest::addColumn<bool>("autoNext");
    QTest::addColumn<QString>("caption");
    QTest::newRow("wrap") << false << "首句";
    QTest::newRow("next lesson ticked") << true << "下一课";
}

void TestSentenceRepeat::oneSentenceLesson()
{
    QFETCH(bool, autoNext);
    QFETCH(QString, caption);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", autoNext ? "1" : "0");
    // One record between asterisks, its fields parted by "#": English, Chinese, scores, a blank
    // note, then four times. The first pair, 0.2 to 0.8 s, is the British reading.
    folder.setLesson(1, "*Hello.#你好。#000# #0.2#0.8#0.3#0.9*");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    QCOMPARE(f->sentenceCountLabel->text(), QString("1"));
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    // The only sentence is first and last at once, so the button has its end-of-lesson caption
    // from the start while the previous button is disabled.
    QCOMPARE(f->nextButton->caption(), caption);
    QVERIFY(!f->previousButton->isEnabled());
    if (autoNext) {
        // "这里" on the tip goes back to the first sentence instead.
        emit f->nextButton->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(f->lastSentenceTip->isVisible());
        f->backToFirstSentence();
        QCOMPARE(Forms::find<SentenceWindow>(), f);
        QVERIFY(!f->lastSentenceTip->isVisible());
    } else {
        f->nextSentence();
    }
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    // The sentence number stays 1 across the wrap, so the pass number going from 1 to 2 is what
    // shows that a move took place.
    QCOMPARE(f->passNumberLabel->text(), QString("2"));
    QCOMPARE(f->nextButton->caption(), QString("下一句"));
    QVERIFY(!f->previousButton->isEnabled());
    QCOMPARE(f->currentRecord, QString("Hello.#你好。#000# #0.2#0.8#0.3#0.9"));
}

void TestSentenceRepeat::readDuringAPlayCountsOn_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("multimedia control") << "3";
}

void TestSentenceRepeat::readDuringAPlayCountsOn()
{
    QFETCH(QString, engine);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    SentenceWindow *f = OpenSentence(); // repeat count 3: the move plays
    playback::Playback &pb = playback::Playback::instance();
    EndOfPlay();
    QVERIFY(f->repeatTimer->tick()); // the second play
    Advance(200);
    // Play two is cut off 200 ms in. The cut-off play adds nothing, so the count stays 1 and the
    // restarted play makes it 2.
    f->playSentence(); // restarted, the count not reset
    QCOMPARE(pb.completedPlays, 1);
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 2);
    QVERIFY(f->repeatTimer->tick()); // one more
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 3);
    // Three of three plays are done and auto-play is off, so this tick neither replays nor moves
    // on; it just stops the timer.
    QVERIFY(f->repeatTimer->tick());
    QVERIFY(!f->repeatTimer->enabled());
    // Longer than the 0.6 s sentence, so a stray play would have ended by now and raised the count
    // to 4.
    Advance(1500); // nothing sounds any more
    QCOMPARE(pb.completedPlays, 3);
    QVERIFY(!f->repeatTimer->enabled());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
}

void TestSentenceRepeat::repeatZeroPlaysOnceThenMovesOn()
{
    Folder folder;
    folder.setKey("课文浏览", "朗读次数", "0");
    folder.setKey("课文浏览", "自动播放", "1");
    SentenceWindow *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    QVERIFY(!SentenceWindow::readingSentence); // the move did not play
    // With a count of 0 a move shows the sentence silently, so the play has to be asked for.
    f->playSentence();
    EndOfPlay();
    QVERIFY(!SentenceWindow::readingSentence);
    QVERIFY(f->repeatTimer->tick());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2")); // moved on, and stops there
    QVERIFY(!SentenceWindow::readingSentence);
    QVERIFY(!f->repeatTimer->enabled());
    Advance(1500);
    // The move left the count at 0. Had sentence 2 been played, its 0.625 s would have ended
    // within the 1.5 s and been counted.
    QCOMPARE(pb.completedPlays, 0);
    QVERIFY(!f->repeatTimer->enabled());
}

void TestSentenceRepeat::autoPlayCarriesIntoNextLesson()
{
    Folder folder;
    folder.setKey("课文浏览", "朗读次数", "1");
    folder.setKey("课文浏览", "自动播放", "1");
    folder.setKey("课文浏览", "句子", "5");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    SentenceWindow *f = OpenSentence();
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(f->nextButton->caption(), QString("下一课"));
    EndOfPlay();
    QVERIFY(f->repeatTimer->tick()); // past the last sentence: the next lesson
    // Carries out the pending deferred deletion of the old window before the lookup. From here f
    // may be dangling, so it is compared as an address and not dereferenced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g && g != f);
    // The lesson that follows 1 in this folder is 3, so the step is not a plain increment.
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QVERIFY(SentenceWindow::readingSentence); // the new lesson's first sentence plays
    // The new window's repeat timer takes the end of that play.
    EndOfPlay();
    QVERIFY(g->repeatTimer->enabled());
    QVERIFY(g->repeatTimer->tick());
    QCOMPARE(g->sentenceNumberLabel->text(), QString("2"));
    QCOMPARE(g->currentRecord, QString("How are you today?#你今天好吗？#000# #1.5#2.9#1.6#3.1"));
}

void TestSentenceRepeat::abStretchWithoutRepeats()
{
    Folder folder;
    folder.setKey("课文浏览", "朗读次数", "0");
    folder.setKey("课文浏览", "自动播放", "1");
    SentenceWindow *f = OpenSentence();
    playback::Playback &pb = playback::Playback::instance();
    f->playSentence();
    Advance(200);
    f->abButtonClicked(); // A
    Advance(200);
    f->abButtonClicked(); // B: stopped, not counted
    QCOMPARE(pb.completedPlays, 0);
    // A point chosen while nothing sounds brings up a message, so an empty list shows both clicks
    // fell within the reading.
    QVERIFY(DialogScript::messages().isEmpty());
    f->abButtonClicked(); // the stretch once
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    // A repeat count of 0 gives the stretch one play; auto-play then moves on, which drops both
    // points and loads the bounds of sentence 2.
    QVERIFY(f->repeatTimer->tick());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("2"));
    QCOMPARE(f->abStep(), 0);
    QCOMPARE(pb.segmentStart, f->sentenceStart);
    QCOMPARE(pb.segmentEnd, f->sentenceEnd);
}

void TestSentenceRepeat::abPointsOnEachEngine_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("second engine") << "2";
    QTest::newRow("multimedia control") << "3";
}

void TestSentenceRepeat::abPointsOnEachEngine()
{
    QFETCH(QString, engine);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    if (engine == "2")
        folder.dir.writeText936(playback::Playback::SecondEngineComponent(), QStringLiteral("[engine]\r\n"));
    SentenceWindow *f = OpenSentence(); // sentence 1: 0.2 .. 0.8 s in the British voice
    playback::Playback &pb = playback::Playback::instance();
    const bool second = engine == "2";
    QCOMPARE(pb.engine() == playback::Engine::Second, second);
    Advance(200);
    f->abButtonClicked();
    Advance(200);
    f->abButtonClicked();
    QCOMPARE(f->captionLabels[29]->text(), QString("请点击进行A-B复读"));
    // The points go into the bounds that engine plays by.
    const double a = second ? pb.secondEngineSegmentStart : pb.segmentStart, b = second ? pb.secondEngineSegmentEnd : pb.segmentEnd;
    // A should be near 0.2 + 0.2 = 0.4 s and B near 0.6 s. The limits exclude the sentence's own
    // 0.2 and 0.8, so bounds left unchanged would fail.
    QVERIFY2(a > 0.3 && a < 0.5, qPrintable(QString::number(a)));
    QVERIFY2(b > a && b < 0.75, qPrintable(QString::number(b)));
    // The other engine's start must still be the sentence's 0.2, which shows the point was written
    // to one pair only.
    QCOMPARE(second ? pb.segmentStart : pb.secondEngineSegmentStart, 0.2);
    // Replays run from A and end at B.
    f->abButtonClicked();
    QVERIFY2(qAbs(pb.LessonPosition() - a) < 0.05, qPrintable(QString::number(pb.LessonPosition())));
    EndOfPlay();
    // With B near 0.6 the limit is about 0.75, still short of 0.8, so playing on to the end of the
    // sentence would fail.
    QVERIFY(pb.LessonPosition() < b + 0.15);
    // The read button plays the whole sentence again, on every engine.
    f->playSentence();
    QCOMPARE(f->abStep(), 0);
    // Both pairs are restored whichever engine is in use, so no A-B point stays behind in the idle
    // one.
    QCOMPARE(pb.segmentStart, 0.2);
    QCOMPARE(pb.secondEngineSegmentStart, 0.2);
    QCOMPARE(pb.segmentEnd, 0.8);
    QCOMPARE(pb.secondEngineSegmentEnd, 0.8);
    QVERIFY2(qAbs(pb.LessonPosition() - 0.2) < 0.05, qPrintable(QString::number(pb.LessonPosition())));
}

void TestSentenceRepeat::rightSpellingAtTheLastSentenceOpensNextLesson()
{
    Folder folder;
    folder.setKey("课文浏览", "句子", "5");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    SentenceWindow *f = OpenSentence();
    f->spellingBox->setFocus();
    Type(f, "thank you very much");
    // The first Return checks the text, which passes in lower case and without the full stop; the
    // second one moves on.
    Key(f, Qt::Key_Return);
    QVERIFY(f->spellingVerdict->isVisible());
    Key(f, Qt::Key_Return); // Next past the last sentence, from inside the box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SentenceWindow *g = Forms::find<SentenceWindow>();
    QVERIFY(g);
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 3);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(g->spellingBox->toPlainText(), QString());
    QVERIFY(!g->spellingVerdict->isVisible());
    // Keys reach the new window.
    Key(g, Qt::Key_PageDown);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("2"));
}

void TestSentenceRepeat::spellingEdgeCases_data()
{
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // For a wrong answer the selection marks the first wrong letter, or is empty where letters are
    // missing. For a right one the cursor stands at the end with nothing selected.
    QTest::newRow("empty box, sentence with letters") << 1 << "" << false << 0 << 0;
    QTest::newRow("empty box, sentence without letters") << 2 << "" << true << 0 << 0;
    QTest::newRow("digits typed for a sentence without letters") << 2 << "3:30" << true << 4 << 0;
    // The full-width letter is skipped, so the "e" at index 1 is compared with "H" and gets
    // selected: start 1, length 1.
    QTest::newRow("full-width letters are not letters") << 1 << "Ｈello world" << false << 1 << 1;
    // Five letters, a blank, two Chinese characters, a blank and five letters make 14, the
    // cursor's place at the end.
    QTest::newRow("Chinese typed is skipped") << 1 << "hello 你好 world" << true << 14 << 0;
    QTest::newRow("a letter typed for a sentence without letters") << 2 << "3 a" << false << 2 << 1;
}

void TestSentenceRepeat::spellingEdgeCases()
{
    QFETCH(int, sentence);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    Folder folder;
    folder.setKey("课文浏览", "句子", QString::number(sentence));
    folder.setLesson(1, "*Hello, world!#你好，世界！#000# #0.2#0.8#0.3#0.9*3:30 - 4:45#三点半到四点三刻#000# #1.0#1.6#1.1#1.7*");
    SentenceWindow *f = OpenSentence();
    QVERIFY(f);
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(sentence));
    f->spellingBox->setFocus();
    // The whole text arrives in one key event, which lets full-width and Chinese characters in
    // without a key of their own. An empty row sends nothing, leaving the box untouched.
    if (!typed.isEmpty()) Key(f, Qt::Key_unknown, Qt::NoModifier, typed);
    Key(f, Qt::Key_Return);
    // Return triggers the check and must not add a line break to the text.
    QCOMPARE(f->spellingBox->toPlainText(), typed);
    QCOMPARE(f->spellingBox->textCursor().selectionStart(), selStart);
    QCOMPARE(f->spellingBox->textCursor().selectionEnd() - selStart, selLength);
    QCOMPARE(f->spellingVerdict->isVisible(), right);
}

// The tests need widgets, so this main creates a QApplication. The moc include has to follow
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestSentenceRepeat)
#include "tst_sentencerepeat.moc"
