/*
 * Runs RepeatControl against a real VbTimer and checks how the texts it loads, its steppers and
 * its hold turn into numbers and timer intervals. Each test builds its own timer, hands the
 * control a pointer to it, and reads back texts, values and timer.interval(). A pause of s seconds
 * shows on the timer as s * 1000 + 10 ms, and an interval of 0 means repeats are held.
 */
#include "platform/VbTimer.h"
#include "playback/RepeatControl.h"
#include <QtTest>

using playback::RepeatControl;

// The repeat count and pause every practice window shows and stores.
class TestRepeatControl : public QObject {
    Q_OBJECT
private slots:
    void storedTextsStayUntilChanged_data();
    void storedTextsStayUntilChanged();
    void storedIntervalSetsTheTimer_data();
    void storedIntervalSetsTheTimer();
    void steppersKeepTheirBounds_data();
    void steppersKeepTheirBounds();
    void heldRepeatsStayQuiet();
};

void TestRepeatControl::storedTextsStayUntilChanged_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<double>("value");
    QTest::newRow("number") << "3" << 3.0;
    // The number at the front counts and the rest is ignored, yet the text "2x" itself is kept
    // until a step replaces it.
    QTest::newRow("letters after the number") << "2x" << 2.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestRepeatControl::storedTextsStayUntilChanged()
{
    QFETCH(QString, count);
    QFETCH(double, value);
    VbTimer timer(nullptr, "Timer1");
    RepeatControl r(&timer);
    r.load(count, "2");
    QCOMPARE(r.count(), value);
    QCOMPARE(r.countText(), count);
    r.applyInterval();
    QCOMPARE(timer.interval(), 2010);
    // A step works from the value and writes a plain number: "2x" reads 2 and becomes "3", an
    // empty text reads 0 and becomes "1".
    r.increaseCount();
    QCOMPARE(r.countText(), QString::number(int(value) + 1));
}

void TestRepeatControl::storedIntervalSetsTheTimer_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("ms");
    QTest::newRow("2") << "2" << 2010;
    QTest::newRow("1.5") << "1.5" << 1510;
    // Unreadable text is a pause of 0 s, which still gives 10 ms.
    QTest::newRow("empty") << "" << 10;
    QTest::newRow("not a number") << "abc" << 10;
    QTest::newRow("leading number") << "3 s" << 3010;
}

void TestRepeatControl::storedIntervalSetsTheTimer()
{
    QFETCH(QString, seconds);
    QFETCH(int, ms);
    VbTimer timer(nullptr, "Timer6");
    RepeatControl r(&timer);
    r.load("1", seconds);
    r.applyInterval();
    QCOMPARE(timer.interval(), ms);
}

void TestRepeatControl::steppersKeepTheirBounds_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QString>("countDown");
    QTest::addColumn<QString>("intervalUp");
    QTest::addColumn<QString>("intervalDown");
    QTest::newRow("middle") << 3.0 << 5.0 << "2" << "6" << "4";
    QTest::newRow("count 1 goes to 0") << 1.0 << 5.0 << "0" << "6" << "4";
    QTest::newRow("count 0 stays") << 0.0 << 5.0 << "0" << "6" << "4";
    // The pause stays within 0 to 60, so a step up from 60 changes nothing.
    QTest::newRow("interval at 60 stays") << 3.0 << 60.0 << "2" << "60" << "59";
    QTest::newRow("interval at 0 stays") << 3.0 << 0.0 << "2" << "1" << "0";
}

void TestRepeatControl::steppersKeepTheirBounds()
{
    QFETCH(double, count);
    QFETCH(double, interval);
    QFETCH(QString, countDown);
    QFETCH(QString, intervalUp);
    QFETCH(QString, intervalDown);
    VbTimer timer(nullptr, "Timer1");
    RepeatControl r(&timer);
    r.setCount(count);
    r.decreaseCount();
    QCOMPARE(r.countText(), countDown);
    r.setInterval(interval);
    r.increaseInterval();
    QCOMPARE(r.intervalText(), intervalUp);
    QCOMPARE(timer.interval(), int(r.interval()) * 1000 + 10);
    // Set again so that the step down starts from the row's value, not from the result of the step
    // up.
    r.setInterval(interval);
    r.decreaseInterval();
    QCOMPARE(r.intervalText(), intervalDown);
}

void TestRepeatControl::heldRepeatsStayQuiet()
{
    // While held (an A-B loop is set) the pause may still be changed on its
    // counter, but the repeat timer must not fire until the hold ends.
    VbTimer timer(nullptr, "Timer6");
    RepeatControl r(&timer);
    r.load("2", "1");
    r.applyInterval();
    r.holdRepeats(true);
    QCOMPARE(timer.interval(), 0);
    r.increaseInterval();
    QCOMPARE(r.intervalText(), QString("2"));
    QCOMPARE(timer.interval(), 0);
    r.startPause();
    QVERIFY(r.repeatPending());
    // The pause is pending, but with the interval at 0 a tick does nothing.
    QVERIFY(!timer.tick());
    r.holdRepeats(false);
    // The pause stepped to 2 s during the hold takes effect, not the 1 s that was loaded.
    QCOMPARE(timer.interval(), 2010);
    r.cancelPendingRepeat();
    QVERIFY(!r.repeatPending());
}

QTEST_MAIN(TestRepeatControl)
#include "tst_repeatcontrol.moc"
