/*
 * Exercises the cursor that steps through the records of a lesson text, with asterisks standing
 * before, between and after them. A walk begins with before(n) and then next(), so the first step
 * lands on record n itself. The n comes from ClampedPosition, which turns stored text into a
 * usable position. Each cursor is built on the address of a QString, so every test keeps that
 * string as a named local for as long as the cursor is used.
 */
#include "lessons/RecordCursor.h"
#include <QtTest>

using lessons::RecordCursor;

// The walk every practice window makes over its lesson text.
class TestRecordCursor : public QObject {
    Q_OBJECT
private slots:
    void clampedPosition_data();
    void clampedPosition();
    void walksAndWraps();
    void emptyLesson();
    void starredWalk();
    void replaceKeepsTheCursorOnTheRecord();
};

void TestRecordCursor::clampedPosition_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::newRow("first") << "1" << 5 << 1;
    QTest::newRow("in range") << "3" << 5 << 3;
    QTest::newRow("last") << "5" << 5 << 5;
    QTest::newRow("empty") << "" << 5 << 1;
    QTest::newRow("zero") << "0" << 5 << 1;
    QTest::newRow("negative") << "-4" << 5 << 1;
    QTest::newRow("not a number") << "x" << 5 << 1;
    QTest::newRow("past the end") << "9" << 5 << 5;
    // Exponent form counts as a number: it is read as 1000000000 and then cut to the count, 5.
    QTest::newRow("huge") << "1E9" << 5 << 5;
    QTest::newRow("blanks around") << " 2 " << 5 << 2;
    // Only a hand-edited set.ini holds a fraction: the nearest sentence, a
    // half going up.
    QTest::newRow("below a half") << "2.4" << 5 << 2;
    QTest::newRow("a half") << "2.5" << 5 << 3;
    QTest::newRow("above a half") << "2.6" << 5 << 3;
    // The lower bound wins over a count of 0, so the result is 1 and never 0.
    QTest::newRow("no sentences") << "4" << 0 << 1;
}

void TestRecordCursor::clampedPosition()
{
    QFETCH(QString, stored);
    QFETCH(int, count);
    QFETCH(int, position);
    QCOMPARE(RecordCursor::ClampedPosition(stored, count), position);
}

void TestRecordCursor::walksAndWraps()
{
    const QString text = "*a#1*b#2*c#3*";
    RecordCursor c(&text);
    QCOMPARE(c.count(), 3);
    // Stands ahead of record 2, so the next() below reports Moved and number 2, not 3.
    c.before(2);
    QCOMPARE(c.next(), RecordCursor::Step::Moved);
    QCOMPARE(c.number(), 2);
    QCOMPARE(c.record(), QString("b#2"));
    QCOMPARE(c.next(), RecordCursor::Step::Moved);
    QCOMPARE(c.record(), QString("c#3"));
    QCOMPARE(c.next(), RecordCursor::Step::PastLast);
    // Nothing past the last sentence: the cursor stays on it, however often
    // it is moved on (a walk that goes on while the lesson change waits).
    QCOMPARE(c.number(), 3);
    QCOMPARE(c.record(), QString("c#3"));
    QCOMPARE(c.next(), RecordCursor::Step::PastLast);
    QCOMPARE(c.number(), 3);
    c.previous();
    QCOMPARE(c.record(), QString("b#2"));
    QCOMPARE(c.number(), 2);
    c.first();
    QCOMPARE(c.record(), QString("a#1"));
    QCOMPARE(c.number(), 1);
    c.next();
    c.previous();
    QCOMPARE(c.record(), QString("a#1"));
    QCOMPARE(c.number(), 1);
    // The two ends differ: stepping back from record 1 leaves the cursor on no record, while
    // next() at the end stays on the last.
    c.previous();
    QVERIFY(!c.onRecord());
}

void TestRecordCursor::emptyLesson()
{
    // A null string, a lone separator and a text without separators all count as lessons with no
    // record.
    for (const QString text : {QString(), QString("*"), QString("no marks")}) {
        RecordCursor c(&text);
        c.before(RecordCursor::ClampedPosition("3", c.count()));
        QCOMPARE(c.next(), RecordCursor::Step::Empty);
        QCOMPARE(c.number(), 0);
        QVERIFY(!c.onRecord());
        QVERIFY(c.record().isEmpty());
    }
}

void TestRecordCursor::starredWalk()
{
    // New words only in sentences 2 and 5 of 6.
    const QString text = "*s1#*s2 new☆#*s3#*s4#*s5 word☆#*s6#*";
    RecordCursor c(&text);
    QVERIFY(c.firstStarred());
    QCOMPARE(c.number(), 2);
    // Looks only at records before the current one: from 2 there is just s1, from 5 there is the
    // starred s2.
    QVERIFY(!c.starredBefore());
    QVERIFY(c.nextStarred());
    QCOMPARE(c.number(), 5);
    QCOMPARE(c.record(), QString("s5 word☆#"));
    QVERIFY(c.starredBefore());
    QVERIFY(!c.nextStarred()); // the window wraps or changes lesson
    // The failed search left the cursor on 5, which is why previousStarred() can still find 2.
    QCOMPARE(c.number(), 5);
    QVERIFY(c.previousStarred());
    QCOMPARE(c.number(), 2);
    QVERIFY(!c.previousStarred());
    const QString none = "*a#*b#*";
    RecordCursor d(&none);
    QVERIFY(!d.firstStarred());
}

void TestRecordCursor::replaceKeepsTheCursorOnTheRecord()
{
    QString text = "*a#1*b#2*c#3*";
    RecordCursor c(&text);
    c.before(2);
    c.next();
    // The new record has 12 characters instead of 3, so "c#3" moves 9 places to the right. The
    // cursor has to allow for that, or the next() below would not land on it.
    c.replace(text, "longer b#2 x");
    QCOMPARE(text, QString("*a#1*longer b#2 x*c#3*"));
    QCOMPARE(c.record(), QString("longer b#2 x"));
    QCOMPARE(c.next(), RecordCursor::Step::Moved);
    QCOMPARE(c.record(), QString("c#3"));
}

QTEST_MAIN(TestRecordCursor)
#include "tst_recordcursor.moc"
