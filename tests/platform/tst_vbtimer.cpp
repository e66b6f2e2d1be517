/*
 * Runs VbTimer through its two ways of firing: by itself, while the event loop turns in qWait or
 * the QTRY macros, and at once through tick(), which returns whether the handler ran. The tests
 * set an interval and the enabled flag, then count handler runs or read remainingTime(). The waits
 * use real time, so the limits leave a margin for a slow machine.
 */
#include "platform/VbTimer.h"

#include <QPointer>
#include <QtTest>

class TestVbTimer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot named without _data and runs that slot once per row.
    void neverFiresWithoutIntervalOrEnabled_data();
    void neverFiresWithoutIntervalOrEnabled();
    void firesUntilDisabled();
    void oneShotDisablesItselfInHandler();
    void enablingAndNewIntervalRestartCountdown();
    void tickRunsHandlerAndSignalAndRestarts();
    void handlerNeverRunsInsideItself();
    void handlerMayDeleteTimer();
};

void TestVbTimer::neverFiresWithoutIntervalOrEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::newRow("enabled, interval 0") << true << 0;
    QTest::newRow("enabled, negative interval") << true << -5;
    QTest::newRow("disabled, interval 10") << false << 10;
}

void TestVbTimer::neverFiresWithoutIntervalOrEnabled()
{
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    VbTimer t;
    int fired = 0;
    t.onTimer = [&] { ++fired; };
    t.setInterval(interval);
    t.setEnabled(enabled);
    QVERIFY(!t.tick());
    QTest::qWait(60);
    QCOMPARE(fired, 0);
    QVERIFY(!t.isCounting());
}

void TestVbTimer::firesUntilDisabled()
{
    VbTimer t;
    int fired = 0;
    t.onTimer = [&] { ++fired; };
    t.setInterval(5);
    t.setEnabled(true);
    QTRY_VERIFY(fired >= 3);
    t.setEnabled(false);
    // Read after disabling, since more than three runs may have happened by then. The 40 ms that
    // follow are eight intervals of 5 ms, enough for a stray run to show.
    const int atStop = fired;
    QTest::qWait(40);
    QCOMPARE(fired, atStop);
}

void TestVbTimer::oneShotDisablesItselfInHandler()
{
    VbTimer t;
    int fired = 0;
    t.onTimer = [&] { ++fired; t.setEnabled(false); };
    t.setInterval(5);
    t.setEnabled(true);
    QTRY_COMPARE(fired, 1);
    QTest::qWait(40);
    QCOMPARE(fired, 1);
    QVERIFY(!t.enabled());
}

void TestVbTimer::enablingAndNewIntervalRestartCountdown()
{
    VbTimer t;
    t.setInterval(1000);
    t.setEnabled(true);
    QTest::qWait(150);
    // After 150 ms of a 1000 ms countdown about 850 remain. A restart would put the value back
    // near 1000, so 900 tells the two apart.
    QVERIFY(t.remainingTime() <= 900);

    // Enabling an enabled timer, or giving it the interval it has, changes nothing.
    t.setEnabled(true);
    t.setInterval(1000);
    QVERIFY(t.remainingTime() <= 900);

    // A new interval starts a new countdown.
    t.setInterval(2000);
    QVERIFY(t.remainingTime() > 1900);

    // Off and on again: the countdown starts again.
    QTest::qWait(150);
    QVERIFY(t.remainingTime() <= 1900);
    t.setEnabled(false);
    QCOMPARE(t.remainingTime(), -1);
    t.setEnabled(true);
    QVERIFY(t.remainingTime() > 1900);
}

void TestVbTimer::tickRunsHandlerAndSignalAndRestarts()
{
    VbTimer t(nullptr, "Timer6");
    QCOMPARE(t.objectName(), QString("Timer6"));
    int handled = 0;
    t.onTimer = [&] { ++handled; };
    QSignalSpy spy(&t, &VbTimer::timeout);
    t.setInterval(1000);
    t.setEnabled(true);
    QTest::qWait(150);
    QVERIFY(t.tick());
    QCOMPARE(handled, 1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(t.remainingTime() > 900); // the next countdown starts at the tick
}

void TestVbTimer::handlerNeverRunsInsideItself()
{
    VbTimer t;
    int depth = 0, maxDepth = 0, runs = 0;
    // Starts true, so the check at the end fails unless the nested tick really returned false.
    bool innerTick = true;
    t.onTimer = [&] {
        ++runs;
        maxDepth = qMax(maxDepth, ++depth);
        innerTick = t.tick();         // as if the interval passed again
        QTest::qWait(30);             // a message box runs the event loop
        --depth;
    };
    t.setInterval(5);
    t.setEnabled(true);
    QVERIFY(t.tick());
    QCOMPARE(maxDepth, 1);
    QVERIFY(!innerTick);
    t.setEnabled(false);
}

void TestVbTimer::handlerMayDeleteTimer()
{
    auto *t = new VbTimer;
    QPointer<VbTimer> guard(t);
    // The handler destroys the timer that holds it while tick() is still running, so tick() can
    // use no member once the handler returns, yet it still has to return true.
    t->onTimer = [t] { delete t; };
    t->setInterval(10);
    t->setEnabled(true);
    QVERIFY(t->tick());
    QVERIFY(guard.isNull());
}

QTEST_GUILESS_MAIN(TestVbTimer)
#include "tst_vbtimer.moc"
