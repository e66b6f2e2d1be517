#include "PlaybackFolder.h"
#include "support/WindowDriving.h"
#include "platform/VbTimer.h"
#include "playback/ABLoop.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include <QtTest>

using namespace playbacktest;
using playback::ABLoop;
using playback::Playback;

// The full-text window's A-B loop on the manual sound clock, with the
// window's repeat timer (woken at the end of each play) and its loop timer.
namespace {

const playback::Segment Sentence{1.5, 2.5}; // the British times of Record()

struct Rig {
    explicit Rig(Folder &f, const QString &count = QStringLiteral("1")) : folder(f)
    {
        Playback &pb = Playback::instance();
        pb.RegisterRepeatTimer(playback::FullTextOwner, &repeatTimer);
        pb.soundOwner = playback::FullTextOwner;
        repeat.load(count, QStringLiteral("1"));
        repeat.applyInterval();
        repeatTimer.onTimer = [this] { finished = !repeat.replayOrFinished(); };
        loopTimer.setInterval(50);
        loopTimer.onTimer = [this] { loop.tick(); };
        pb.SetSentenceBounds(Record());
        pb.PlaySegment();
    }
    void advance(int ms) { folder.advance(ms); }
    void endOfPlay() { testsupport::EndOfPlay(folder.clock); }

    Folder &folder;
    VbTimer repeatTimer{nullptr, QStringLiteral("Timer6")};
    VbTimer loopTimer{nullptr, QStringLiteral("Timer1")};
    playback::RepeatControl repeat{&repeatTimer};
    ABLoop loop{&repeat, &loopTimer};
    bool finished = false;
};

bool near(double value, double expected, double within = 0.05)
{
    return qAbs(value - expected) < within;
}

QString at()
{
    return QString::number(Playback::instance().LessonPosition());
}

} // namespace

class TestABLoop : public QObject {
    Q_OBJECT
private slots:
    void loopWrapsAtB_data();
    void loopWrapsAtB();
    void endPointInThePause_data();
    void endPointInThePause();
    void resetOnAnotherSentence_data();
    void resetOnAnotherSentence();
    void soundStoppedByHandEndsThePasses();
};

void TestABLoop::loopWrapsAtB_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("betweenPasses"); // the last press comes after a pass ended
    for (const char *e : {"1", "2", "3"}) {
        QTest::newRow(QByteArray("engine ") + e + ", during a pass") << QString(e) << false;
        QTest::newRow(QByteArray("engine ") + e + ", between passes") << QString(e) << true;
    }
}

void TestABLoop::loopWrapsAtB()
{
    QFETCH(QString, engine);
    QFETCH(bool, betweenPasses);
    Folder folder;
    if (engine == "2") folder.installSecondEngine();
    folder.start(engine);
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine() == playback::Engine::Second, engine == "2");
    Rig rig(folder);
    QCOMPARE(rig.repeatTimer.interval(), 1010);

    rig.advance(200);
    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::StartSet);
    const double a = rig.loop.start();
    QVERIFY2(near(a, 1.7), qPrintable(QString::number(a)));
    // From the start point on the repeat timer keeps quiet.
    QCOMPARE(rig.repeatTimer.interval(), 0);
    QVERIFY(pb.segmentSounding());

    rig.advance(300);
    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::Looping);
    const double b = rig.loop.end();
    QVERIFY2(near(b, 2.0), qPrintable(QString::number(b)));
    QCOMPARE(pb.segment().start, a);
    QCOMPARE(pb.segment().end, b);
    QVERIFY(rig.loopTimer.enabled());
    QVERIFY2(near(pb.LessonPosition(), a), qPrintable(at()));

    // Each pass ends at B and the loop timer starts it again from A; the
    // repeat timer neither replays nor moves on meanwhile.
    for (int pass = 0; pass < 3; ++pass) {
        rig.endOfPlay();
        QVERIFY2(pb.LessonPosition() < b + 0.15, qPrintable(at()));
        QVERIFY(!rig.repeatTimer.tick());
        QVERIFY(rig.loopTimer.tick());
        QVERIFY2(near(pb.LessonPosition(), a), qPrintable(at()));
        // A tick in the middle of a pass leaves it playing on.
        rig.advance(100);
        const double mid = pb.LessonPosition();
        QVERIFY(rig.loopTimer.tick());
        QVERIFY2(pb.LessonPosition() >= mid, qPrintable(at()));
    }

    // The third press: the sentence's segment and play count come back, and
    // the sound goes on from B to the sentence's end.
    if (betweenPasses) rig.endOfPlay();
    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::Off);
    if (betweenPasses) QVERIFY2(near(pb.LessonPosition(), b), qPrintable(at()));
    QVERIFY(!rig.loopTimer.enabled());
    QCOMPARE(rig.repeatTimer.interval(), 1010);
    QCOMPARE(pb.segmentStart, 1.5);
    QCOMPARE(pb.segmentEnd, 2.5);
    QCOMPARE(pb.secondEngineSegmentStart, 1.5);
    QCOMPARE(pb.secondEngineSegmentEnd, 2.5);
    QCOMPARE(pb.playCount(), 0);
    rig.advance(300);
    QVERIFY2(pb.LessonPosition() > b, qPrintable(at()));
    rig.endOfPlay();
    QCOMPARE(pb.playCount(), 1);
    QVERIFY2(pb.LessonPosition() < 2.65, qPrintable(at()));
    // The sentence has been heard once: its pause comes, then play moves on.
    QVERIFY(rig.repeatTimer.enabled());
    QVERIFY(rig.repeatTimer.tick());
    QVERIFY(rig.finished);
}

void TestABLoop::endPointInThePause_data()
{
    QTest::addColumn<bool>("startWhileSounding");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("replays"); // after the pause: the sentence again, or move on
    QTest::newRow("start while it sounds, one play") << true << "1" << false;
    QTest::newRow("start while it sounds, two plays") << true << "2" << true;
    QTest::newRow("both in the pause, one play") << false << "1" << false;
    QTest::newRow("both in the pause, two plays") << false << "2" << true;
}

void TestABLoop::endPointInThePause()
{
    // The sentence ends by itself while A-B is being set: it counts as
    // heard, and the third press starts its pause, after which it repeats
    // or play goes on, as after any play.
    QFETCH(bool, startWhileSounding);
    QFETCH(QString, count);
    QFETCH(bool, replays);
    Folder folder;
    folder.start("1");
    Playback &pb = Playback::instance();
    Rig rig(folder, count);

    if (startWhileSounding) {
        rig.advance(200);
        rig.loop.press(Sentence);
    }
    rig.endOfPlay();
    QCOMPARE(pb.playCount(), 1);
    QVERIFY(rig.repeatTimer.enabled());
    if (!startWhileSounding) rig.loop.press(Sentence);
    // The pause is under way but held: nothing repeats.
    QVERIFY(!rig.repeatTimer.tick());
    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::Looping);
    // Both points where the stopped sound stands: an empty stretch, silent.
    QCOMPARE(pb.segmentSounding(), startWhileSounding);

    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::Off);
    QVERIFY(!pb.segmentSounding());
    QCOMPARE(pb.playCount(), 1);
    QCOMPARE(pb.segment().start, 1.5);
    QCOMPARE(pb.segment().end, 2.5);
    QVERIFY(rig.repeatTimer.enabled());
    QCOMPARE(rig.repeatTimer.interval(), 1010);
    QVERIFY(rig.repeatTimer.tick());
    QCOMPARE(rig.finished, !replays);
    if (replays) {
        QVERIFY(pb.segmentSounding());
        QVERIFY2(near(pb.LessonPosition(), 1.5), qPrintable(at()));
    }
}

void TestABLoop::resetOnAnotherSentence_data()
{
    QTest::addColumn<int>("presses"); // before another sentence is chosen
    QTest::newRow("start point set") << 1;
    QTest::newRow("looping") << 2;
}

void TestABLoop::resetOnAnotherSentence()
{
    QFETCH(int, presses);
    Folder folder;
    folder.start("1");
    Playback &pb = Playback::instance();
    Rig rig(folder);
    rig.advance(200);
    rig.loop.press(Sentence);
    if (presses == 2) {
        rig.advance(300);
        rig.loop.press(Sentence);
    }

    rig.loop.reset();
    QCOMPARE(rig.loop.state(), ABLoop::State::Off);
    QVERIFY(!rig.loopTimer.enabled());
    QCOMPARE(rig.repeatTimer.interval(), 1010);
    // A pass still sounding ends as a play of its own; the loop does not
    // start it again, and the pause between repeats follows it.
    rig.endOfPlay();
    const double stopped = pb.LessonPosition();
    rig.loopTimer.setEnabled(true);
    QVERIFY(rig.loopTimer.tick());
    QCOMPARE(pb.LessonPosition(), stopped);
    rig.loopTimer.setEnabled(false);
    QVERIFY(rig.repeatTimer.enabled());
    QCOMPARE(rig.repeatTimer.interval(), 1010);

    // The next sentence plays on its own segment, and the next press
    // starts a loop afresh.
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    rig.advance(100);
    QCOMPARE(rig.loop.press(Sentence), ABLoop::State::StartSet);
    QVERIFY2(near(rig.loop.start(), 1.6), qPrintable(QString::number(rig.loop.start())));
}

void TestABLoop::soundStoppedByHandEndsThePasses()
{
    Folder folder;
    folder.start("1");
    Playback &pb = Playback::instance();
    Rig rig(folder);
    rig.advance(200);
    rig.loop.press(Sentence);
    rig.advance(300);
    rig.loop.press(Sentence);
    rig.endOfPlay();
    // A pass has ended and waits for the loop timer; the learner stops
    // the sound.
    pb.StopPlayback();
    rig.repeat.cancelPendingRepeat();
    rig.loop.cancelPendingPass();
    const double stopped = pb.LessonPosition();
    QVERIFY(rig.loopTimer.tick());
    QVERIFY(!pb.segmentSounding());
    QCOMPARE(pb.LessonPosition(), stopped);
    QCOMPARE(rig.loop.state(), ABLoop::State::Looping);
}

QTEST_MAIN(TestABLoop)
#include "tst_abloop.moc"
