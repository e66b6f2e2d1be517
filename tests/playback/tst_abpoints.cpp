#include "PlaybackFolder.h"
#include "support/WindowDriving.h"
#include "playback/ABPoints.h"
#include "playback/Playback.h"
#include <QtTest>

using namespace playbacktest;
using playback::ABPoints;
using playback::Playback;

// The sentence window's A-B button on the manual sound clock: the presses,
// the stretch they set on the engine in use, and the way back to the whole
// sentence.
class TestABPoints : public QObject {
    Q_OBJECT
private slots:
    void pointsNeedASoundingSentence();
    void pointsSetTheStretch_data();
    void pointsSetTheStretch();
    void clearKeepsTheStretchUntilReset();
};

static bool near(double value, double expected, double within = 0.05)
{
    return qAbs(value - expected) < within;
}

void TestABPoints::pointsNeedASoundingSentence()
{
    Folder folder;
    folder.start("1");
    Playback &pb = Playback::instance();
    pb.SetSentenceBounds(Record());
    ABPoints ab;
    QCOMPARE(ab.press(false), ABPoints::Outcome::StartNeedsReading);
    QCOMPARE(ab.step(), 1);
    QCOMPARE(ab.press(false), ABPoints::Outcome::EndNeedsReading);
    // Refused points leave the sentence's segment as it was.
    QCOMPARE(pb.segment().start, 1.5);
    QCOMPARE(pb.segment().end, 2.5);
    ab.clear();
    QCOMPARE(ab.step(), 0);
}

void TestABPoints::pointsSetTheStretch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("second engine") << "2";
    QTest::newRow("multimedia control") << "3";
}

void TestABPoints::pointsSetTheStretch()
{
    QFETCH(QString, engine);
    Folder folder;
    if (engine == "2") folder.installSecondEngine();
    folder.start(engine);
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine() == playback::Engine::Second, engine == "2");
    const playback::Segment sentence{1.5, 2.5};
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    ABPoints ab;

    folder.advance(200);
    QCOMPARE(ab.press(true), ABPoints::Outcome::StartMarked);
    const double a = pb.segment().start;
    QVERIFY2(near(a, 1.7), qPrintable(QString::number(a)));
    QCOMPARE(pb.segment().end, 2.5);
    QVERIFY(pb.segmentSounding()); // the start point does not stop the sound

    folder.advance(300);
    QCOMPARE(ab.press(true), ABPoints::Outcome::EndMarked);
    const double b = pb.segment().end;
    QVERIFY2(near(b, 2.0), qPrintable(QString::number(b)));
    QCOMPARE(pb.segment().start, a);
    // The end point stops the sound; the broken-off play is not counted.
    QVERIFY(!pb.segmentSounding());
    QCOMPARE(pb.playCount(), 0);

    // Every further press plays A to B, and each play ends at B.
    for (int play = 1; play <= 2; ++play) {
        QCOMPARE(ab.press(true), ABPoints::Outcome::Played);
        QCOMPARE(ab.step(), 2 + play);
        QVERIFY2(near(pb.LessonPosition(), a), qPrintable(QString::number(pb.LessonPosition())));
        testsupport::EndOfPlay(folder.clock);
        QCOMPARE(pb.playCount(), play);
        QVERIFY2(pb.LessonPosition() < b + 0.15, qPrintable(QString::number(pb.LessonPosition())));
    }

    // Reset: the whole sentence again, on every engine, and the next press
    // marks a start point afresh.
    ab.reset(sentence);
    QCOMPARE(ab.step(), 0);
    QCOMPARE(pb.segmentStart, 1.5);
    QCOMPARE(pb.segmentEnd, 2.5);
    QCOMPARE(pb.secondEngineSegmentStart, 1.5);
    QCOMPARE(pb.secondEngineSegmentEnd, 2.5);
    pb.PlaySegment();
    folder.advance(100);
    QCOMPARE(ab.press(true), ABPoints::Outcome::StartMarked);
}

void TestABPoints::clearKeepsTheStretchUntilReset()
{
    // A new sentence clears the presses and sets its own segment; clearing
    // alone must not touch the segment the window has set.
    Folder folder;
    folder.start("1");
    Playback &pb = Playback::instance();
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    ABPoints ab;
    folder.advance(200);
    ab.press(true);
    folder.advance(200);
    ab.press(true);
    const playback::Segment stretch = pb.segment();
    ab.clear();
    QCOMPARE(ab.step(), 0);
    QCOMPARE(pb.segment().start, stretch.start);
    QCOMPARE(pb.segment().end, stretch.end);
    // With the presses forgotten, a press while nothing sounds asks for a
    // start point again rather than playing.
    QCOMPARE(ab.press(false), ABPoints::Outcome::StartNeedsReading);
    QVERIFY(!pb.segmentSounding());
}

QTEST_MAIN(TestABPoints)
#include "tst_abpoints.moc"
