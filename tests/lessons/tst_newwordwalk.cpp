/*
 * Drives a walk over the new words of a lesson: resuming from a stored number, stepping both ways,
 * joining a phrase and reading what stands at the current word. Words are numbered from 1 through
 * the whole lesson, not per sentence, and marks that follow no word take no number. Most tests
 * share one constant lesson, but each builds its own walk, so no position carries over. The walk
 * has to be put on a word, by resuming, going to the first or standing on a number, before it is
 * read.
 */
#include "lessons/NewWordWalk.h"
#include <QtTest>

using lessons::NewWordWalk;

namespace {
// Eight marks in four sentences, several in one sentence, the fourth and
// fifth a phrase, the sixth after a digit (it marks no word): seven new words.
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
    void repeatedMarksAreOneWord_data();
    void repeatedMarksAreOneWord();
};

void TestNewWordWalk::resumesWithinTheLesson_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("word");
    // The words are new 1, Mr 2, teacher 3, looked 4, after 5, clock 6 and now 7. Stored text that
    // gives no number of at least 1 falls back to 1.
    QTest::newRow("first") << "1" << 1 << "new";
    QTest::newRow("third, in the sentence of the second") << "3" << 3 << "teacher";
    QTest::newRow("last") << "7" << 7 << "now";
    QTest::newRow("empty") << "" << 1 << "new";
    QTest::newRow("zero") << "0" << 1 << "new";
    QTest::newRow("blank before") << " 3" << 3 << "teacher";
    QTest::newRow("leading zero") << "01" << 1 << "new";
    QTest::newRow("negative") << "-4" << 1 << "new";
    QTest::newRow("not a number") << "third" << 1 << "new";
    // Numbers above the count are cut down to the last word, so a place stored for a longer lesson
    // still opens: 12 becomes 7.
    QTest::newRow("past the count") << "12" << 7 << "now";
    // A valid number, but far beyond the range of int; it must still end at 7 and not wrap round
    // to some other word.
    QTest::newRow("huge") << "1e300" << 7 << "now";
}

void TestNewWordWalk::resumesWithinTheLesson()
{
    QFETCH(QString, stored);
    QFETCH(int, number);
    QFETCH(QString, word);
    NewWordWalk w(&kLesson);
    QCOMPARE(w.count(), 7);
    QVERIFY(w.resume(stored));
    QCOMPARE(w.number(), number);
    QCOMPARE(w.word(), word);
    QCOMPARE(w.hasPrevious(), number > 1);
    QCOMPARE(w.isLast(), number == 7);
}

void TestNewWordWalk::stepsAndEnds()
{
    NewWordWalk w(&kLesson);
    QVERIFY(w.first());
    QStringList words{w.word()};
    while (w.next() == NewWordWalk::Step::Moved) words << w.word();
    QCOMPARE(words, QStringList({"new", "Mr", "teacher", "looked", "after", "clock", "now"}));
    // Past the last the walk stays on it.
    QCOMPARE(w.number(), 7);
    // PastLast is reported without moving, so the previous() that follows goes from 7 to 6 and
    // does not return to 7 first.
    QCOMPARE(w.next(), NewWordWalk::Step::PastLast);
    QCOMPARE(w.number(), 7);
    QVERIFY(w.previous());
    QCOMPARE(w.word(), QString("clock"));
    QCOMPARE(w.number(), 6);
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
    // The tail is the next new word with the one character before it. A blank there and the same
    // text right after the mark make "looked after" a phrase.
    QCOMPARE(w.nextTail(), QString(" after"));
    QVERIFY(w.joinNext());
    // Joining moves the walk on to the second word, so the next step goes to 6 and "after" is not
    // shown again by itself.
    QCOMPARE(w.number(), 5);
    QCOMPARE(w.next(), NewWordWalk::Step::Moved);
    QCOMPARE(w.number(), 6);
    // Going back lands on the second word of the phrase.
    QVERIFY(w.previous());
    QCOMPARE(w.number(), 5);
    QCOMPARE(w.word(), QString("after"));
    // The last word has nothing to join; the call fails and the number stays at 7.
    QVERIFY(w.standOn(7));
    QVERIFY(!w.joinNext());
    QCOMPARE(w.number(), 7);
}

void TestNewWordWalk::whatStandsAtAMark_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("english");
    // The next new word opens the following sentence, so the character before it is the record
    // mark and the tail is "*Mr".
    QTest::newRow("tail in the next sentence")
        << 1 << "new" << "*Mr" << "A new☆ book.";
    QTest::newRow("word before a full stop") << 2 << "Mr" << " teacher" << "Mr☆. Smith is a teacher☆.";
    QTest::newRow("phrase") << 4 << "looked" << " after" << "He looked☆ after☆ the dog.";
    // "5☆" takes no number, so "clock" is 6. The apostrophe cuts it off from the "o".
    QTest::newRow("after a mark that follows a digit") << 6 << "clock" << " now" << "It is 5☆ o'clock☆ now☆!";
    QTest::newRow("last mark") << 7 << "now" << "" << "It is 5☆ o'clock☆ now☆!";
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
    // The record comes without its leading "*". The seven separators show that it is one whole
    // record and has not run on into the next.
    QVERIFY(w.record().startsWith(english + "#"));
    QCOMPARE(w.record().count('#'), 7);
}

void TestNewWordWalk::lessonWithoutMarks()
{
    // Marks that follow no word (a digit, the start of a sentence) mark none.
    for (const QString text : {QString(), QString("*"), QString("*A book.#书。#000# #0#1#0#1*"),
                               QString("*A 5☆ book.#书。#000# #0#1#0#1*☆Hello☺☆.#你好。#000# #0#1#0#1*")}) {
        // The walk is given the address of the loop's own copy, which lives for one pass, so each
        // text needs a new walk.
        NewWordWalk w(&text);
        QCOMPARE(w.count(), 0);
        QVERIFY(!w.resume("3"));
        QVERIFY(!w.onMark());
        // Empty is kept apart from PastLast: there is no word to stay on, and number() is 0, which
        // no word has.
        QCOMPARE(w.next(), NewWordWalk::Step::Empty);
        QVERIFY(!w.first());
        QVERIFY(w.word().isEmpty());
        QVERIFY(w.record().isEmpty());
        QVERIFY(w.nextTail().isEmpty());
        QCOMPARE(w.number(), 0);
    }
}

void TestNewWordWalk::repeatedMarksAreOneWord_data()
{
    QTest::addColumn<QString>("lesson");
    const QString single = QStringLiteral("*A new☆ book.#一本新书。#000# #0.1#0.9#0.1#0.9"
                                          "*He looked☆ after☆ the dog.#他照看了狗。#000# #2.0#2.9#2.0#2.9"
                                          "*Thank you very much☆.#非常感谢。#000# #3.0#3.9#3.0#3.9*");
    // Doubling gives eight marks and the mixed lesson has seven, yet each must count four words,
    // as the single marks do.
    QString doubled = single;
    doubled.replace(QStringLiteral("☆"), QStringLiteral("☆☆"));
    QString mixed = single;
    mixed.replace(QStringLiteral("looked☆"), QStringLiteral("looked☆☆"));
    mixed.replace(QStringLiteral("much☆"), QStringLiteral("much☆☆☆"));
    QTest::newRow("one mark each") << single;
    QTest::newRow("every mark doubled") << doubled;
    QTest::newRow("doubled and tripled, the last word tripled") << mixed;
}

// "☆☆" after a word (a hand-edited or older lesson) makes it a new word
// once: counted once, one step forward and back, never an empty word.
void TestNewWordWalk::repeatedMarksAreOneWord()
{
    QFETCH(QString, lesson);
    NewWordWalk w(&lesson);
    QCOMPARE(w.count(), 4);
    QVERIFY(w.first());
    QStringList forward{w.word()};
    QList<int> numbers{w.number()};
    // Words and numbers are gathered together, so a repeated mark that took a number or gave an
    // empty word would show up in one of the lists.
    while (w.next() == NewWordWalk::Step::Moved) {
        forward << w.word();
        numbers << w.number();
    }
    QCOMPARE(forward, QStringList({"new", "looked", "after", "much"}));
    QCOMPARE(numbers, QList<int>({1, 2, 3, 4}));
    QVERIFY(w.isLast());
    QCOMPARE(w.next(), NewWordWalk::Step::PastLast);
    QCOMPARE(w.word(), QString("much"));
    // previous() moves before the word is read, so "much", where the walk stands, is not in this
    // list.
    QStringList back;
    while (w.previous()) back << w.word();
    QCOMPARE(back, QStringList({"after", "looked", "new"}));
    QVERIFY(!w.hasPrevious());
    // The phrase is still found across the doubled mark.
    QVERIFY(w.resume("2"));
    QCOMPARE(w.nextTail(), QString(" after"));
    QVERIFY(w.joinNext());
    QCOMPARE(w.number(), 3);
    // Stored numbers count words, not marks. In the doubled lesson the fourth mark belongs to
    // "looked", but number 4 is "much".
    QVERIFY(w.resume("4"));
    QCOMPARE(w.word(), QString("much"));
}

QTEST_MAIN(TestNewWordWalk)
#include "tst_newwordwalk.moc"
