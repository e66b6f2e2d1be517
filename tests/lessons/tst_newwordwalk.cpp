#include "lessons/NewWordWalk.h"
#include <QtTest>

using lessons::NewWordWalk;

namespace {
// Eight marks in four sentences, several in one sentence, the fourth and
// fifth a phrase, the sixth after a digit.
const QString kLesson = QStringLiteral(
    "*A new☆ book.#一本新书。#000# #0.1#0.9#0.1#0.9"
    "*Mr☆. Smith is a teacher☆.#史密斯先生是老师。#000# #1.0#1.9#1.0#1.9"
    "*He looked☆ after☆ the dog.#他照看了狗。#000# #2.0#2.9#2.0#2.9"
    "*It is 5☆ o'clock☆ now☆!#现在五点钟。#000# #3.0#3.9#3.0#3.9*");
} // namespace

// The walk of the new-word window over the marks of a lesson.
class TestNewWordWalk : public QObject {
    Q_OBJECT
private slots:
    void resumesWithinTheLesson_data();
    void resumesWithinTheLesson();
    void stepsAndEnds();
    void phraseIsOneStep();
    void whatStandsAtAMark_data();
    void whatStandsAtAMark();
    void lessonWithoutMarks();
};

void TestNewWordWalk::resumesWithinTheLesson_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("word");
    QTest::newRow("first") << "1" << 1 << "new";
    QTest::newRow("third, in the sentence of the second") << "3" << 3 << "teacher";
    QTest::newRow("last") << "8" << 8 << "now";
    QTest::newRow("empty") << "" << 1 << "new";
    QTest::newRow("zero") << "0" << 1 << "new";
    QTest::newRow("blank before") << " 3" << 3 << "teacher";
    QTest::newRow("leading zero") << "01" << 1 << "new";
    QTest::newRow("negative") << "-4" << 1 << "new";
    QTest::newRow("not a number") << "third" << 1 << "new";
    QTest::newRow("past the count") << "12" << 8 << "now";
    QTest::newRow("huge") << "1e300" << 8 << "now";
}

void TestNewWordWalk::resumesWithinTheLesson()
{
    QFETCH(QString, stored);
    QFETCH(int, number);
    QFETCH(QString, word);
    NewWordWalk w(&kLesson);
    QCOMPARE(w.count(), 8);
    QVERIFY(w.resume(stored));
    QCOMPARE(w.number(), number);
    QCOMPARE(w.word(), word);
    QCOMPARE(w.hasPrevious(), number > 1);
    QCOMPARE(w.isLast(), number == 8);
}

void TestNewWordWalk::stepsAndEnds()
{
    NewWordWalk w(&kLesson);
    QVERIFY(w.first());
    QStringList words{w.word()};
    while (w.next() == NewWordWalk::Step::Moved) words << w.word();
    QCOMPARE(words, QStringList({"new", "Mr", "teacher", "looked", "after", "", "clock", "now"}));
    // Past the last the walk stays on it.
    QCOMPARE(w.number(), 8);
    QCOMPARE(w.next(), NewWordWalk::Step::PastLast);
    QCOMPARE(w.number(), 8);
    QVERIFY(w.previous());
    QCOMPARE(w.word(), QString("clock"));
    QCOMPARE(w.number(), 7);
    QVERIFY(w.first());
    QVERIFY(!w.previous());
    QCOMPARE(w.number(), 1);
    QVERIFY(!w.hasPrevious());
}

void TestNewWordWalk::phraseIsOneStep()
{
    NewWordWalk w(&kLesson);
    QVERIFY(w.standOn(4));
    QCOMPARE(w.word(), QString("looked"));
    QCOMPARE(w.nextTail(), QString(" after"));
    QVERIFY(w.joinNext());
    QCOMPARE(w.number(), 5);
    QCOMPARE(w.next(), NewWordWalk::Step::Moved);
    QCOMPARE(w.number(), 6);
    // Going back lands on the second word of the phrase.
    QVERIFY(w.previous());
    QCOMPARE(w.number(), 5);
    QCOMPARE(w.word(), QString("after"));
    QVERIFY(w.standOn(8));
    QVERIFY(!w.joinNext());
    QCOMPARE(w.number(), 8);
}

void TestNewWordWalk::whatStandsAtAMark_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("english");
    QTest::newRow("tail in the next sentence")
        << 1 << "new" << "*Mr" << "A new☆ book.";
    QTest::newRow("word before a full stop") << 2 << "Mr" << " teacher" << "Mr☆. Smith is a teacher☆.";
    QTest::newRow("phrase") << 4 << "looked" << " after" << "He looked☆ after☆ the dog.";
    QTest::newRow("mark after a digit") << 6 << "" << "'clock" << "It is 5☆ o'clock☆ now☆!";
    QTest::newRow("last mark") << 8 << "now" << "" << "It is 5☆ o'clock☆ now☆!";
}

void TestNewWordWalk::whatStandsAtAMark()
{
    QFETCH(int, number);
    QFETCH(QString, word);
    QFETCH(QString, tail);
    QFETCH(QString, english);
    NewWordWalk w(&kLesson);
    QVERIFY(w.standOn(number));
    QCOMPARE(w.word(), word);
    QCOMPARE(w.nextTail(), tail);
    QVERIFY(w.record().startsWith(english + "#"));
    QCOMPARE(w.record().count('#'), 7);
}

void TestNewWordWalk::lessonWithoutMarks()
{
    for (const QString text : {QString(), QString("*"), QString("*A book.#书。#000# #0#1#0#1*")}) {
        NewWordWalk w(&text);
        QCOMPARE(w.count(), 0);
        QVERIFY(!w.resume("3"));
        QVERIFY(!w.onMark());
        QCOMPARE(w.next(), NewWordWalk::Step::Empty);
        QVERIFY(!w.first());
        QVERIFY(w.word().isEmpty());
        QVERIFY(w.record().isEmpty());
        QVERIFY(w.nextTail().isEmpty());
        QCOMPARE(w.number(), 0);
    }
}

QTEST_MAIN(TestNewWordWalk)
#include "tst_newwordwalk.moc"
