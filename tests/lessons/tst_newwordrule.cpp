/*
 * Feeds the same sentences to several independent readers of "☆" and requires the same list of new
 * words from each. A sentence is set between two plain records, so that the lesson-wide readers
 * must also find the right record, while the exercise and the labels get the record or its English
 * alone. A second set of lessons puts marks in other places, where only the lesson-wide readers
 * apply.
 */
#include "lessons/Exercise.h"
#include "lessons/LessonText.h"
#include "lessons/NewWordWalk.h"
#include "lessons/RecordCursor.h"
#include "lessons/WordLabels.h"
#include <QtTest>

using namespace lessons;

// What a new word is ("☆" right after a letter) is one rule: the launchers'
// test, the new-word walk, the sentence walk of the new words, the exercise's
// blanks and the word labels all find the same new words in a sentence.
class TestNewWordRule : public QObject {
    Q_OBJECT
private slots:
    void everyReaderFindsTheSameWords_data();
    void everyReaderFindsTheSameWords();
    void marksOutsideTheEnglish_data();
    void marksOutsideTheEnglish();
};

void TestNewWordRule::everyReaderFindsTheSameWords_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << "a new☆ book☆." << QStringList{"new", "book"};
    QTest::newRow("at the end") << "Look at me☆" << QStringList{"me"};
    // The second "☆" follows a "☆" and not a letter, so it adds no second word.
    QTest::newRow("doubled mark") << "book☆☆, please" << QStringList{"book"};
    QTest::newRow("after an apostrophe") << "I'm☆ here." << QStringList{"m"};
    QTest::newRow("after punctuation") << "Is it yours?☆" << QStringList{};
    QTest::newRow("after a comma and a blank") << "word, ☆" << QStringList{};
    QTest::newRow("after a blank") << "a ☆book" << QStringList{};
    QTest::newRow("after a digit") << "A 5☆ book." << QStringList{};
    QTest::newRow("opening the sentence") << "☆Hello." << QStringList{};
    QTest::newRow("after punctuation, then after a word") << "Hi!☆ Good☆ day." << QStringList{"Good"};
    QTest::newRow("no mark") << "Thank you." << QStringList{};
}

void TestNewWordRule::everyReaderFindsTheSameWords()
{
    QFETCH(QString, english);
    QFETCH(QStringList, words);
    const QString record = english + "#中文。#000# #1#2#1#2";
    const QString lesson = "*Plain.#平。#000# #0#1#0#1*" + record + "*Plain.#平。#000# #2#3#2#3*";

    QCOMPARE(HasNewWords(lesson), !words.isEmpty());

    NewWordWalk walk(&lesson);
    QCOMPARE(walk.count(), words.size());
    QStringList walked;
    // first() is false when there are no new words, so word() is read only while the walk stands
    // on one.
    for (bool on = walk.first(); on; on = walk.next() == NewWordWalk::Step::Moved) walked << walk.word();
    QCOMPARE(walked, words);

    RecordCursor cursor(&lesson);
    QCOMPARE(cursor.firstStarred(), !words.isEmpty());
    // Record 2 is the only one that can hold marks, so the cursor must stop there and find no
    // other on either side.
    if (!words.isEmpty()) {
        QCOMPARE(cursor.number(), 2);
        QVERIFY(!cursor.nextStarred());
        QVERIFY(!cursor.starredBefore());
    }
    // Takes the cursor beyond record 2, so that the backward search has the marked sentence behind
    // it.
    cursor.before(3);
    cursor.next();
    QCOMPARE(cursor.starredBefore(), !words.isEmpty());
    QCOMPARE(cursor.previousStarred(), !words.isEmpty());

    Exercise exercise;
    // With these rules the blanks are exactly the new words: "a new☆ book☆." blanks "new" and
    // "book" and leaves "a" in place.
    exercise.build(record, FillInRules(false, true), QString());
    QStringList blanks, marked;
    for (int k = 1; k <= exercise.tokenCount(); ++k) {
        if (exercise.token(k).blank) blanks << exercise.token(k).caption;
        if (exercise.token(k).newWord) marked << exercise.token(k).caption;
    }
    QCOMPARE(blanks, words);
    QCOMPARE(marked, words);

    // Here the flag sits on the token after the word, so the word is the token before it. The loop
    // starts at 1 because token 0 has none before it; the exercise's tokens above count from 1
    // instead.
    const QVector<LabelToken> tokens = LabelTokens(english);
    QStringList flagged;
    for (int t = 1; t < tokens.size(); ++t)
        if (tokens[t].marksPrevious) flagged << tokens[t - 1].caption;
    QCOMPARE(flagged, words);
}

void TestNewWordRule::marksOutsideTheEnglish_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("count");
    // Only ASCII letters count as letters here. A Unicode letter test would accept "平" and make
    // this 1.
    QTest::newRow("after a Chinese character") << "*Plain.#平☆。#000# #0#1#0#1*" << 0;
    QTest::newRow("opening a record") << "*☆Plain.#平。#000# #0#1#0#1*" << 0;
    QTest::newRow("before the first record") << "☆*Plain.#平。#000# #0#1#0#1*" << 0;
    // The field does not matter, only the character before the mark: "V" makes "TV" a new word
    // even in the Chinese line.
    QTest::newRow("after a letter in the Chinese line") << "*Plain.#平 TV☆。#000# #0#1#0#1*" << 1;
}

// The lesson as a whole: the launchers, the new-word walk and the sentence
// walk read every field by the same rule.
void TestNewWordRule::marksOutsideTheEnglish()
{
    QFETCH(QString, lesson);
    QFETCH(int, count);
    QCOMPARE(HasNewWords(lesson), count > 0);
    QCOMPARE(NewWordWalk(&lesson).count(), count);
    RecordCursor cursor(&lesson);
    QCOMPARE(cursor.firstStarred(), count > 0);
}

QTEST_MAIN(TestNewWordRule)
#include "tst_newwordrule.moc"
