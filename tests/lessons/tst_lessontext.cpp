/*
 * Pins down the text format of a lesson: records stand between "*" marks, "#" cuts each into eight
 * fields, and "☆" follows a new word. Sample texts go through the finding, cutting, building and
 * replacing functions, and some results are read back in, so that writing and reading are held to
 * the same rules. Mark positions are 1-based, with 0 for no mark. The tests share no state, so
 * their order does not matter.
 */
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include <QtTest>

using namespace lessons;

// Qt Test calls the private slots itself. A slot with a partner ending in _data runs once for each
// row the partner adds, and a failed check leaves only the current row.
class TestLessonText : public QObject {
    Q_OBJECT
private slots:
    void sentenceCount_data();
    void sentenceCount();
    void findsRecordsByTheirMarks();
    void cutsEightFields_data();
    void cutsEightFields();
    void numberText_data();
    void numberText();
    void buildRecordWritesNoteAndTimes();
    void buildRecordNeverSplits();
    void safeNoteText_data();
    void safeNoteText();
    void replaceRecordTouchesOnlyItsOwnPosition();
    void replaceRecordRefusesABadSpan();
    void wordTokens_data();
    void wordTokens();
    void plainEnglish();
    void englishFromLabels();
};

void TestLessonText::sentenceCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // A record needs a mark on both sides, so the count is the marks less one, but not below 0:
    // "*A*B*" has three marks and two records, and the empty text gives 0, not -1.
    QTest::newRow("empty text") << "" << 0;
    QTest::newRow("one mark") << "*" << 0;
    QTest::newRow("one empty record") << "**" << 1;
    QTest::newRow("two records") << "*A#甲#000# #1#2#3#4*B#乙#000# #5#6#7#8*" << 2;
    QTest::newRow("text after the last mark") << "*A*B*\r\n" << 2;
    QTest::newRow("no closing mark") << "*A*B" << 1;
}

void TestLessonText::sentenceCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(SentenceCount(text), count);
}

void TestLessonText::findsRecordsByTheirMarks()
{
    const QString t = "*A#甲#000# #1#2#3#4*B#乙#000# #5#6#7#8*";
    QCOMPARE(SentenceRecordAt(t, 2), QString("B#乙#000# #5#6#7#8"));
    QCOMPARE(SentenceRecordAt(t, 1), QString("A#甲#000# #1#2#3#4"));
    QCOMPARE(SentenceRecordAt(t, 3), QString());
    QCOMPARE(SentenceRecordAt(t, 0), QString());
    // Span positions are 1-based and name the marks themselves, hence the -1 for at(). The marks
    // stand at 1, 19 and 37, so record 2 has start 19 and end 37.
    const RecordSpan s = FindSentence(t, 2);
    QCOMPARE(t.at(s.start - 1), QChar('*'));
    QCOMPARE(t.at(s.end - 1), QChar('*'));
    QCOMPARE(s.end, int(t.size()));
    QCOMPARE(NextRecordMark(t, s.end), 0);          // nothing after the last mark
    QCOMPARE(PrevRecordMark(t, s.start), 1);        // back to the first record
    QCOMPARE(PrevRecordMark(t, 1), 0);
    QCOMPARE(SentenceRecordAt("**", 1), QString()); // one empty record
    // An empty string alone cannot tell an empty record from a missing one; valid() can.
    QVERIFY(FindSentence("**", 1).valid());
}

void TestLessonText::cutsEightFields_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("usEnd");
    QTest::addColumn<bool>("complete");
    QTest::newRow("plain") << "Hello.#你好。#000# a note #1.5#2.5#1.7#2.9"
                           << "Hello." << "a note" << 2.9 << true;
    // Only the first seven "#" cut. The eighth field is "4.2#" here, and its time still reads as
    // 4.2.
    QTest::newRow("extra # stays in the last field") << "A#甲#000# #1#2#3#4.2#"
                                                     << "A" << "" << 4.2 << true;
    QTest::newRow("empty times read 0") << "A#甲#000# ####" << "A" << "" << 0.0 << true;
    QTest::newRow("too few fields") << "Hello#你好" << "Hello" << "" << 0.0 << false;
    QTest::newRow("marks stay in the English") << "|I'm new☆.#我#000# #0#1#0#1"
                                               << "|I'm new☆." << "" << 1.0 << true;
}

void TestLessonText::cutsEightFields()
{
    QFETCH(QString, record);
    QFETCH(QString, english);
    QFETCH(QString, note);
    QFETCH(double, usEnd);
    QFETCH(bool, complete);
    const SentenceFields f = CutRecord(record);
    QCOMPARE(f.english, english);
    QCOMPARE(f.noteShown(), note);
    QCOMPARE(f.times()[3], usEnd);
    QCOMPARE(f.complete, complete);
}

void TestLessonText::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("trailing zero") << 12.50 << "12.5";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("below one") << 0.5 << "0.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("three decimals") << 123.456 << "123.456";
    // The sum is stored as slightly more than 0.3. Fifteen digits round the excess away; seventeen
    // would show 0.30000000000000004.
    QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("small") << 0.00001 << "0.00001";
    QTest::newRow("negative") << -1.25 << "-1.25";
}

void TestLessonText::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value), text);
}

void TestLessonText::buildRecordWritesNoteAndTimes()
{
    // The note is a lone blank and the second time is empty. BuildRecord puts the blank before the
    // note itself, so callers pass the note without it, and an empty time comes back as 0.
    const SentenceFields f = CutRecord("Hi#嗨#090100# #12.50##1.7#2.9");
    QCOMPARE(BuildRecord(f.english, f.chinese, f.scores, "hello", f.times()),
             QString("Hi#嗨#090100# hello#12.5#0#1.7#2.9"));
    QCOMPARE(BuildRecord(f.english, f.chinese, f.scores, "", f.times()),
             QString("Hi#嗨#090100# #12.5#0#1.7#2.9"));
    // Written and read back, the note does not gather blanks.
    const QString once = BuildRecord("A", "甲", "000", f.noteShown(), f.times());
    const SentenceFields g = CutRecord(once);
    QCOMPARE(BuildRecord(g.english, g.chinese, g.scores, g.noteShown(), g.times()), once);
}

void TestLessonText::buildRecordNeverSplits()
{
    bool changed = false;
    const QString r = BuildRecord("Tom#1 *star*", "第#一", "000", "see * and #", {1, 2, 3, 4}, &changed);
    QVERIFY(changed);
    // Eight fields need exactly seven "#". The three typed "#" and three typed "*" became
    // full-width characters, so they can neither shift a field nor end the record early.
    QCOMPARE(r.count('#'), 7);
    QCOMPARE(r.count('*'), 0);
    const SentenceFields f = CutRecord(r);
    QCOMPARE(f.english, QString("Tom＃1 ＊star＊"));
    QCOMPARE(f.chinese, QString("第＃一"));
    QCOMPARE(f.noteShown(), QString("see ＊ and ＃"));
    QCOMPARE(f.times()[3], 4.0);
    // The flag is still true from the first call, so this also shows that a build with nothing to
    // replace sets it to false.
    BuildRecord("A", "B", "000", "c", {0, 0, 0, 0}, &changed);
    QVERIFY(!changed);
}

void TestLessonText::safeNoteText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("changed");
    QTest::newRow("plain") << "a note, 注释" << "a note, 注释" << false;
    QTest::newRow("separators") << "#1 * 2" << "＃1 ＊ 2" << true;
    QTest::newRow("bar") << "a | b" << "a ｜ b" << true;
    // "☆" is removed, not replaced, so a note made only of marks ends up empty and still counts as
    // changed.
    QTest::newRow("new-word mark dropped") << "word☆ here" << "word here" << true;
    QTest::newRow("only marks") << "☆☆" << "" << true;
}

void TestLessonText::safeNoteText()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, changed);
    // Starts as the opposite of the expected value, so a call that left the flag alone would fail.
    bool c = !changed;
    QCOMPARE(SafeNoteText(typed, &c), kept);
    QCOMPARE(c, changed);
    // Nothing a note keeps can split or mark the lesson: the sentence
    // window's records follow the same rule.
    const QString lessonText = u'*' + BuildRecord("A", "甲", "000", typed, {1, 2, 3, 4}, &c) + u'*';
    QCOMPARE(c, changed);
    // CutRecord takes a record without its marks, so mid() drops the outer two. The raw note keeps
    // the blank BuildRecord adds: "☆☆" ends as " ".
    QCOMPARE(CutRecord(lessonText.mid(1, lessonText.size() - 2)).note, u' ' + kept);
    QCOMPARE(SentenceCount(lessonText), 1);
    QVERIFY(!HasNewWords(lessonText));
    QVERIFY(!lessonText.contains(BarMark));
}

void TestLessonText::replaceRecordTouchesOnlyItsOwnPosition()
{
    // The second and third records are the same text: only the third changes.
    QString t = "*A#甲#000# #1#2#3#4*B#乙#000# #5#6#7#8*B#乙#000# #5#6#7#8*";
    const RecordSpan s = FindSentence(t, 3);
    // The result is the new position of the closing mark: the record grows from 17 to 23
    // characters, so the mark moves from 55 to 61.
    const int end = ReplaceRecord(t, s.start, s.end, "Bee#乙#000# note#5#6#7#8");
    QCOMPARE(t, QString("*A#甲#000# #1#2#3#4*B#乙#000# #5#6#7#8*Bee#乙#000# note#5#6#7#8*"));
    QCOMPARE(end, int(t.size()));
    QCOMPARE(SentenceCount(t), 3);
    // A shorter record moves the closing mark back.
    const RecordSpan f = FindSentence(t, 1);
    // A span holds only for the text it was found in, so f was looked up after the first
    // replacement. Its end goes from 19 to 3.
    const int end1 = ReplaceRecord(t, f.start, f.end, "x");
    QCOMPARE(end1, 3);
    QCOMPARE(t.left(4), QString("*x*B"));
}

void TestLessonText::replaceRecordRefusesABadSpan()
{
    QString t = "*A*B*";
    // The marks stand at 1, 3 and 5. A refused call returns the end it was given and leaves the
    // text alone.
    QCOMPARE(ReplaceRecord(t, 2, 3, "z"), 3); // position 2 is not a mark
    QCOMPARE(ReplaceRecord(t, 3, 0, "z"), 0); // no closing mark
    QCOMPARE(ReplaceRecord(t, 3, 99, "z"), 99);
    QCOMPARE(t, QString("*A*B*"));
}

void TestLessonText::wordTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    // A token is a run of ASCII letters or a run of anything else, which is why "10:30 " stays
    // whole while "é" is cut off from "caf".
    QTest::newRow("sentence") << "Excuse me!" << QStringList{"Excuse", " ", "me", "!"};
    QTest::newRow("apostrophe") << "don't" << QStringList{"don", "'", "t"};
    QTest::newRow("time") << "10:30 a.m." << QStringList{"10:30 ", "a", ".", "m", "."};
    QTest::newRow("non-ASCII letter") << "café" << QStringList{"caf", "é"};
    QTest::newRow("bar") << "|Hello" << QStringList{"|", "Hello"};
    QTest::newRow("new-word mark") << "book☆, please" << QStringList{"book", "☆, ", "please"};
    QTest::newRow("full-width letters") << "ＡB" << QStringList{"Ａ", "B"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestLessonText::wordTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    const QStringList got = WordTokens(text);
    // A mismatch leaves the row here. No expected token is empty, so at(0) in the loop has a
    // character to read.
    QCOMPARE(got, tokens);
    QCOMPARE(got.join(QString()), text);
    for (const QString &tok : got)
        QCOMPARE(IsWordToken(tok), tok.at(0).isLetter() && tok.at(0).unicode() < 128);
}

void TestLessonText::plainEnglish()
{
    QCOMPARE(PlainEnglish("|I'm a new☆ student☆."), QString("I'm a new student."));
    QCOMPARE(PlainEnglish("word, ☆|"), QString("word, "));
    QVERIFY(HasNewWords("*a☆#b*"));
    QVERIFY(!HasNewWords("*a#b*"));
}

void TestLessonText::englishFromLabels()
{
    LabelArray labels;
    const QStringList captions{"|", "a", " ", "new", " ", "book", ".", "5"};
    // Labels count from 1 and captions from 0, so "new", captions[3], goes to label 4.
    for (int i = 0; i < captions.size(); ++i) labels.load(i + 1).caption = captions[i];
    labels[4].newWord = true;   // "new"
    labels[6].newWord = true;   // "book"
    labels[8].newWord = true;   // "5" is no word: never marked
    QCOMPARE(EnglishFromLabels(labels, 1, labels.ubound()), QString("|a new☆ book☆.5"));
    // The gap is skipped and the other labels keep their numbers, so the marks stay on "new" and
    // "book" and ubound() still takes in label 8.
    labels.unload(3);
    QCOMPARE(EnglishFromLabels(labels, 1, labels.ubound()), QString("|anew☆ book☆.5"));
}

QTEST_APPLESS_MAIN(TestLessonText)
#include "tst_lessontext.moc"
