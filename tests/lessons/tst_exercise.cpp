/*
 * Drives sentence exercises without any window and checks how they cut a record into blanks, judge
 * typed words, charge hints and write the score back to the lesson. A test builds an Exercise from
 * a "#"-separated record and a set of rules, then feeds it words, keys, hints or clicks. These
 * change the state the checks read: the current blank, the letters shown and the penalties.
 * Penalties are counted in words, one word being 100 divided by the word count. In the scored
 * modes their sum is taken from 100 when the last blank is typed or filled in.
 */
#include "dictionary/Dictionary.h"
#include "lessons/Exercise.h"
#include <QtTest>

using namespace lessons;

namespace {

// Entries stand between "$" signs as word, phonetics in brackets and meaning. "write down" begins
// with "write", so hints for "write" have a phrase to show; "We" and "zork" have no entry.
const QString LoadedDictionary = QStringLiteral(
    "$I[ai]pron. 我$write[rait]v. 写$write down[rait daun]写下$look at[luk æt]看$");

// The fields are English, Chinese, score history, note and two pairs of start and end times. The
// history starts as "000" and a scored run appends three digits, so 83 gives "000083".
QString record(const QString &english, const QString &scores = QStringLiteral("000"))
{
    return english + QStringLiteral("#中文。#") + scores + QStringLiteral("# #0#1#0#1");
}

// An unknown name falls through to the fill-in test, so a misspelt name in a data row does not
// fail by itself.
ExerciseRules rulesNamed(const QString &name)
{
    if (name == "dictation") return DictationRules();
    if (name == "fill-in practice") return FillInRules(false, false);
    if (name == "fill-in new words") return FillInRules(true, true);
    return FillInRules(true, false); // "fill-in test"
}

int hintCode(const QString &step)
{
    return step.startsWith('F') ? step.mid(1).toInt() : 0;
}

// Runs steps on the exercise: "type" types the current word, "wrong"
// submits a wrong one, "F2" fills the word in, "F3".."F10" ask for a hint.
// Returns the last judgement.
CheckResult run(Exercise &ex, const QStringList &steps, const dictionary::Dictionary &dict)
{
    CheckResult last;
    for (const QString &step : steps) {
        // The caption is the right answer, for a merged phrase too, as its first token holds the
        // whole phrase. "F2" has to be taken before the last branch, which would treat it as a
        // hint code. Hints leave the last judgement as it was.
        if (step == "type") last = ex.checkWord(ex.token(ex.CurrentBlank()).caption);
        else if (step == "wrong") last = ex.checkWord(QStringLiteral("qqq"));
        else if (step == "F2") last = ex.autoFill();
        else ex.showHint(hintCode(step), dict);
    }
    return last;
}

// Each right word clears one blank, so the loop ends after the last. With no blank left at the
// start the result is a default CheckResult.
CheckResult typeTheRest(Exercise &ex)
{
    CheckResult last;
    while (ex.blankLeft()) last = ex.checkWord(ex.token(ex.CurrentBlank()).caption);
    return last;
}

QList<int> blanksOf(const Exercise &ex)
{
    QList<int> b;
    // Tokens are numbered from 1 and separators count too, so in "We write" the blanks are 1 and
    // 3.
    for (int k = 1; k <= ex.tokenCount(); ++k)
        if (ex.token(k).blank) b.append(k);
    return b;
}

} // namespace

class TestExercise : public QObject {
    Q_OBJECT
private slots:
    void buildsBlanks_data();
    void buildsBlanks();
    void readsTheRecord();
    void chineseMask();
    void classifiesKeys_data();
    void classifiesKeys();
    void judgesWords_data();
    void judgesWords();
    void typedTextChoosesItsBlank_data();
    void typedTextChoosesItsBlank();
    void rightWordGoesBackToAnEarlierBlank();
    void phraseIsTypedWithItsBlank();
    void hints_data();
    void hints();
    void letterHintCycles();
    void scoresCompletedSentences_data();
    void scoresCompletedSentences();
    void noHintOrFillOnceTheSentenceIsDone();
    void holdingAutoFillFillsEveryBlankThenChargesNothing();
    void autoHintsShowTheChosenHints();
    void fullMatchOfAWordWithoutEntryPlaysNothing();
    void clickRevealsAndHidesWords();
    void clickAfterCompletionReopensTheSentence();
    void writeBackChangesOnlyItsRecord();
    void writeBackKeepsTheMarksAndAnEmptyRecord();
};

void TestExercise::buildsBlanks_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("phrases");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("blanks");
    QTest::addColumn<int>("wordCount");

    // The apostrophe is a token of its own, so "It" and "s" are two words worth 50 points each.
    QTest::newRow("apostrophe splits a word") << "fill-in test" << "It's" << ""
        << QStringList{"It", "'", "s"} << QList<int>{1, 3} << 2;
    QTest::newRow("dictation of every word") << "dictation" << "I'm here." << ""
        << QStringList{"I", "'", "m", " ", "here", "."} << QList<int>{1, 3, 5} << 3;
    QTest::newRow("new words only: the marked word")
        << "fill-in new words" << "This is my name☆ and age." << ""
        << QStringList{"This", " ", "is", " ", "my", " ", "name", " ", "and", " ", "age", "."}
        << QList<int>{7} << 6;
    QTest::newRow("new words only without a mark") << "fill-in new words" << "This is it." << ""
        << QStringList{"This", " ", "is", " ", "it", "."} << QList<int>{} << 3;
    QTest::newRow("a marked word in dictation") << "dictation" << "My name☆ is" << ""
        << QStringList{"My", " ", "name", " ", "is"} << QList<int>{1, 3, 5} << 3;
    // The phrase goes into its first token and the later tokens stay, "at" being no blank any
    // more, so "me" keeps number 5. Fill-in still counts Look, at and me as three words of 33.3
    // points.
    QTest::newRow("fill-in phrase, words counted before merging")
        << "fill-in test" << "Look at me" << "$take off$look at$"
        << QStringList{"Look at", " ", "at", " ", "me"} << QList<int>{1, 5} << 3;
    // Dictation counts after merging: "Sit down" and "please" make two words of 50 points.
    QTest::newRow("dictation phrase counts one word")
        << "dictation" << "Sit down, please." << "$sit down$"
        << QStringList{"Sit down", " ", "down", ", ", "please", "."} << QList<int>{1, 5} << 2;
    // The mark is on "at", but the merged token takes its state from "Look", which has none, so
    // there is no blank.
    QTest::newRow("phrase keeps the state of its first word")
        << "fill-in new words" << "Look at☆ me" << "$look at$"
        << QStringList{"Look at", " ", "at", " ", "me"} << QList<int>{} << 3;
    // "at" is used up by "look at", so "at home" cannot match there and "home" stays a blank of
    // its own.
    QTest::newRow("no phrase starts inside a merged one")
        << "dictation" << "look at home" << "$look at$at home$"
        << QStringList{"look at", " ", "at", " ", "home"} << QList<int>{1, 5} << 2;
    QTest::newRow("punctuation only") << "dictation" << "..." << ""
        << QStringList{"..."} << QList<int>{} << 0;
    // The mark leaves an empty token 1 that is no word, which puts "Hi" at number 2.
    QTest::newRow("a leading mark is no word") << "dictation" << "☆Hi" << ""
        << QStringList{"", "Hi"} << QList<int>{2} << 1;
}

void TestExercise::buildsBlanks()
{
    QFETCH(QString, rules);
    QFETCH(QString, english);
    QFETCH(QString, phrases);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, blanks);
    QFETCH(int, wordCount);

    Exercise ex;
    ex.build(record(english), rulesNamed(rules), phrases);
    QCOMPARE(ex.captions(), captions);
    QCOMPARE(blanksOf(ex), blanks);
    QCOMPARE(ex.WordCount(), wordCount);
    QCOMPARE(ex.WordValue(), wordCount ? 100.0 / wordCount : 0.0);
    // Without blanks the current blank equals labelCount(), so blankLeft, not this number, tells
    // whether there is something to type.
    QCOMPARE(ex.CurrentBlank(), blanks.isEmpty() ? ex.labelCount() : blanks.first());
    QCOMPARE(ex.blankLeft(), !blanks.isEmpty());
}

void TestExercise::readsTheRecord()
{
    Exercise ex;
    ex.build("|I write☆.#我写。#000085#  a note #1.50#3.2#1.7#", DictationRules(), "");
    QCOMPARE(ex.SenEnglish(), QString("|I write☆."));
    QCOMPARE(ex.SenChinese(), QString("我写。"));
    QCOMPARE(ex.SenScores(), QString("000085"));
    QCOMPARE(ex.SenNote(), QString("a note"));
    // The first two times form segment(true) and the last two segment(false); here nothing follows
    // the seventh "#".
    QCOMPARE(ex.segment(true).start, 1.5);
    QCOMPARE(ex.segment(true).end, 3.2);
    QCOMPARE(ex.segment(false).start, 1.7);
    QCOMPARE(ex.segment(false).end, 0.0); // an empty time reads 0
    // The tokens are "|", "I", a space, "write" and ".", so the marked word is number 4.
    QVERIFY(ex.token(4).newWord);
    QVERIFY(!ex.token(1).word); // the bar mark stays a token of its own

    // A record without its seven "#" still builds, its missing fields empty.
    ex.build("Hello", DictationRules(), "");
    QCOMPARE(ex.captions(), QStringList{"Hello"});
    QCOMPARE(ex.SenChinese(), QString());
}

void TestExercise::chineseMask()
{
    // Each letter becomes one square, Latin letters as well, while punctuation stays: 你好 gives two
    // squares and Tom three.
    QCOMPARE(ChineseMask("你好，Tom！"), QString("■■，■■■！"));
    QCOMPARE(ChineseMask("是吗？对。"), QString("■■？■。"));
    QCOMPARE(ChineseMask(""), QString());
}

void TestExercise::classifiesKeys_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("before"); // words typed first
    QTest::addColumn<QString>("typed");      // text before the caret
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("click");

    const int drop = int(KeyAction::Drop), submit = int(KeyAction::Submit),
              next = int(KeyAction::NextSentence), type = int(KeyAction::Type);
    QTest::newRow("enter") << "fill-in test" << "We write." << QStringList{} << "we" << "\r" << drop << false;
    QTest::newRow("letter") << "fill-in test" << "We write." << QStringList{} << "w" << "e" << type << true;
    QTest::newRow("apostrophe") << "fill-in test" << "We write." << QStringList{} << "w" << "'" << type << true;
    for (const char *k : {" ", "!", ",", "-", ".", ":", ";", "?", "\""})
        QTest::addRow("submit %s", k) << "dictation" << "We write." << QStringList{} << "we" << k << submit << true;
    QTest::newRow("space in an empty box") << "fill-in test" << "We write." << QStringList{} << "" << " " << submit << true;
    // Both words are typed, so a space moves on, while a letter is still classed as Type and Enter
    // is still dropped.
    QTest::newRow("done: space goes on") << "dictation" << "We write." << QStringList{"We", "write"} << "" << " " << next << false;
    QTest::newRow("done: a letter is left to the locked box") << "dictation" << "We write." << QStringList{"We", "write"} << "" << "a" << type << false;
    QTest::newRow("done: enter") << "dictation" << "We write." << QStringList{"We", "write"} << "" << "\r" << drop << false;
    // A separator is typed when the box text with it still begins a phrase. "look " begins "look
    // at", but "lo ", "look" with two spaces and "LOOK AT " do not, so those submit.
    QTest::newRow("phrase: space after its first word") << "fill-in test" << "Look at me" << QStringList{} << "look" << " " << type << true;
    QTest::newRow("phrase: space after the whole phrase") << "fill-in test" << "Look at me" << QStringList{} << "LOOK AT" << " " << submit << true;
    QTest::newRow("phrase: space inside its first word") << "fill-in test" << "Look at me" << QStringList{} << "lo" << " " << submit << true;
    QTest::newRow("phrase: second space") << "fill-in test" << "Look at me" << QStringList{} << "look " << " " << submit << true;
    // The current blank is "Me". Fill-in compares with that alone and submits; dictation looks at
    // the other open blanks too, so "look " may still grow into "look at".
    QTest::newRow("fill-in: only the current blank") << "fill-in test" << "Me, look at it" << QStringList{} << "look" << " " << submit << true;
    QTest::newRow("dictation: any remaining blank") << "dictation" << "Me, look at it" << QStringList{} << "look" << " " << type << true;
    // While the single "Look" is open the space submits it. In the next row it has been typed
    // already, so only the phrase is left and the space belongs to it.
    QTest::newRow("dictation: a word that is a blank of its own") << "dictation" << "Look, look at me" << QStringList{} << "look" << " " << submit << true;
    QTest::newRow("dictation: that word typed") << "dictation" << "Look, look at me" << QStringList{"look"} << "look" << " " << type << true;
    QTest::newRow("hyphen of a phrase") << "dictation" << "a well-known man" << QStringList{} << "well" << "-" << type << true;
}

void TestExercise::classifiesKeys()
{
    QFETCH(QString, rules);
    QFETCH(QString, english);
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(int, action);
    QFETCH(bool, click);

    Exercise ex;
    ex.build(record(english), rulesNamed(rules), "$look at$well-known$");
    // Each word must be accepted, or the key would be classified in another state than the row
    // names.
    for (const QString &w : before) QVERIFY(ex.checkWord(w).right);
    const KeyOutcome o = ex.classifyKey(key.at(0), typed);
    QCOMPARE(int(o.action), action);
    QCOMPARE(o.clickSound, click);
}

void TestExercise::judgesWords_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<double>("wrongPenalty"); // in words

    QTest::newRow("capital letter") << "Write" << true << "" << 0 << 0 << 0 << 0.0;
    QTest::newRow("pasted with a full stop") << "write." << true << "" << 0 << 0 << 0 << 0.0;
    // The letters are those right from the start; the selection begins behind them and covers the
    // rest. "wrxte" gives start 2 and length 5 - 2 = 3, "wr" has nothing left to select.
    QTest::newRow("a right beginning") << "wr" << false << "wr" << 2 << 2 << 0 << 0.5;
    QTest::newRow("wrong third letter") << "wrxte" << false << "wrxte" << 2 << 2 << 3 << 0.5;
    QTest::newRow("one letter too many") << "writes" << false << "writes" << 5 << 5 << 1 << 0.5;
    QTest::newRow("marks are removed from the box") << "wr,ong!" << false << "wrong" << 2 << 2 << 3 << 0.5;
    QTest::newRow("empty box") << "" << false << "" << 0 << 0 << 0 << 0.5;
    // Unlike the full stop above, the blank stays in the box: "write " has six characters, five of
    // them right, so the sixth is selected.
    QTest::newRow("a blank is not removed") << "write " << false << "write " << 5 << 5 << 1 << 0.5;
}

void TestExercise::judgesWords()
{
    QFETCH(QString, box);
    QFETCH(bool, right);
    QFETCH(QString, boxAfter);
    QFETCH(int, letters);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(double, wrongPenalty);

    for (const ExerciseRules &rules : {FillInRules(true, false), DictationRules()}) {
        Exercise ex;
        ex.build(record("write it"), rules, "");
        const CheckResult r = ex.checkWord(box);
        QVERIFY(r.checked);
        QCOMPARE(r.right, right);
        QCOMPARE(r.boxText, boxAfter);
        QCOMPARE(ex.LetterCount(), letters);
        QCOMPARE(r.selStart, selStart);
        QCOMPARE(r.selLength, selLength);
        // "write it" has two words of 50 points, so a wrong word costs 25.
        QCOMPARE(ex.WrongPenalty(), wrongPenalty * ex.WordValue());
        // A right word moves on to "it", token 3. That blank is still open, so the sentence is not
        // completed.
        QCOMPARE(ex.CurrentBlank(), right ? 3 : 1);
        QCOMPARE(ex.token(1).blank, !right);
        QVERIFY(!r.completed);
    }
}

void TestExercise::typedTextChoosesItsBlank_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("blank");
    QTest::addColumn<bool>("full");

    // Remaining blanks: 1 "I", 3 "them", 5 "the", 7 "to".
    QTest::newRow("a prefix picks the first that begins with it") << "th" << 3 << false;
    // "the" also begins "them" at 3, which comes first, but the exact match at 5 is taken.
    QTest::newRow("an exact word wins over a prefix") << "the" << 5 << true;
    QTest::newRow("letter case is ignored") << "THEM" << 3 << true;
    QTest::newRow("a later word") << "t" << 3 << false;
    QTest::newRow("no match keeps the current blank") << "x" << 1 << false;
    QTest::newRow("an empty box picks the first blank") << "" << 1 << false;
}

void TestExercise::typedTextChoosesItsBlank()
{
    QFETCH(QString, typed);
    QFETCH(int, blank);
    QFETCH(bool, full);

    Exercise ex;
    ex.build(record("I them the to"), DictationRules(), "");
    // Going to the last blank and back shows that an empty text really returns to the first one.
    // It also starts each row at blank 1, which the row without a match relies on.
    ex.chooseBlank("to");
    QCOMPARE(ex.CurrentBlank(), 7);
    ex.chooseBlank("");
    QCOMPARE(ex.CurrentBlank(), 1);
    ex.chooseBlank(typed);
    QCOMPARE(ex.CurrentBlank(), blank);
    QCOMPARE(ex.fullMatch(typed), full);
}

void TestExercise::rightWordGoesBackToAnEarlierBlank()
{
    Exercise ex;
    ex.build(record("We want to go."), DictationRules(), "");
    ex.showHint(HintLetters, dictionary::Dictionary());
    // The one letter shown is of "We". The count belongs to the current blank and must not pass to
    // the next one chosen.
    QCOMPARE(ex.LetterCount(), 1);
    QVERIFY(ex.chooseBlank("t"));
    QCOMPARE(ex.CurrentBlank(), 5); // "to"
    QCOMPARE(ex.LetterCount(), 0);  // the letters shown were of "I"
    QVERIFY(ex.checkWord("to").right);
    QCOMPARE(ex.CurrentBlank(), 1); // the search starts again at the first word
}

void TestExercise::phraseIsTypedWithItsBlank()
{
    for (const ExerciseRules &rules : {FillInRules(true, false), DictationRules()}) {
        Exercise ex;
        ex.build(record("Look at me"), rules, "$look at$");
        QString box;
        // Only keys classed as Type reach the box; the submitting space is left out. The first
        // space makes "look " and is typed, the second submits "look at", and the last submits
        // "me".
        for (const QChar c : QString("look at me ")) {
            const KeyOutcome o = ex.classifyKey(c, box);
            if (o.action == KeyAction::Type) {
                box += c;
                continue;
            }
            QCOMPARE(int(o.action), int(KeyAction::Submit));
            const CheckResult r = ex.checkWord(box);
            QVERIFY2(r.right, qPrintable(box));
            box = r.boxText;
        }
        QVERIFY(!ex.blankLeft());
        // Had the space after "look" submitted the word, it would have been judged wrong and
        // charged half a word.
        QCOMPARE(ex.WrongPenalty(), 0.0);
    }
}

void TestExercise::hints_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("extraSlot");
    QTest::addColumn<QString>("extraText");
    QTest::addColumn<double>("cost"); // in words
    QTest::addColumn<bool>("sound");

    // Fill-in puts the padding blanks behind its texts, dictation in front. As "write" begins a
    // phrase in the dictionary, fill-in also shows that phrase or its meaning, dictation only a
    // mark.
    const QString f = "fill-in practice", d = "dictation";
    QTest::newRow("length") << f << 3 << int(SlotLength) << "5 " << 0 << "" << 0.1 << false;
    QTest::newRow("meaning") << f << 4 << int(SlotMeaning) << "v. 写 " << int(SlotPhraseMeaning) << "写下" << 0.2 << false;
    QTest::newRow("phonetic") << f << 5 << int(SlotPhonetic) << "rait  " << 0 << "" << 0.2 << false;
    QTest::newRow("sound") << f << 6 << 0 << "" << 0 << "" << 0.2 << true;
    QTest::newRow("one letter") << f << 7 << int(SlotLetters) << "w  " << 0 << "" << 0.2 << false;
    QTest::newRow("word") << f << 8 << int(SlotWord) << "write " << int(SlotPhrase) << "write down" << 0.5 << false;
    QTest::newRow("sentence") << f << 9 << int(SlotSentence) << "I write down words." << 0 << "" << 3.0 << false;
    QTest::newRow("chinese line is free") << f << 10 << 0 << "" << 0 << "" << 0.0 << false;
    QTest::newRow("redo key is no hint") << f << 1 << 0 << "" << 0 << "" << 0.0 << false;
    QTest::newRow("dictation length") << d << 3 << int(SlotLength) << " 5" << 0 << "" << 0.1 << false;
    QTest::newRow("dictation meaning") << d << 4 << int(SlotMeaning) << " v. 写" << int(SlotPhraseMark) << "[词组]" << 0.2 << false;
    QTest::newRow("dictation phonetic") << d << 5 << int(SlotPhonetic) << "  rait" << 0 << "" << 0.2 << false;
    QTest::newRow("dictation letter") << d << 7 << int(SlotLetters) << "  w" << 0 << "" << 0.2 << false;
    QTest::newRow("dictation word") << d << 8 << int(SlotWord) << " write" << int(SlotPhraseMark) << "[词组]" << 0.5 << false;
    QTest::newRow("dictation sentence") << d << 9 << int(SlotSentence) << "I write down words." << 0 << "" << 3.0 << false;
}

void TestExercise::hints()
{
    QFETCH(QString, rules);
    QFETCH(int, code);
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(int, extraSlot);
    QFETCH(QString, extraText);
    QFETCH(double, cost);
    QFETCH(bool, sound);

    const dictionary::Dictionary dict(LoadedDictionary);
    Exercise ex;
    // The four words I, write, down and words are worth 25 points each, so the length hint costs
    // 2.5, the word 12.5 and the whole sentence 75. The phrase list is empty, so "write" is a
    // blank by itself.
    ex.build(record("|I write☆ down words."), rulesNamed(rules), "");
    QVERIFY(ex.checkWord("I").right); // "write" is the current word

    const HintOutcome o = ex.showHint(code, dict);
    const double charged = cost * ex.WordValue();
    QCOMPARE(o.charged, cost > 0);
    QCOMPARE(o.cost, charged);
    // Codes 2 to 9 have a penalty to look up; the free codes 1 and 10 are left out.
    if (code >= 2 && code <= 9) QCOMPARE(ex.HintPenalty(code), charged);
    if (slot) QCOMPARE(o.text[slot].value_or("<none>"), text);
    if (extraSlot) QCOMPARE(o.text[extraSlot].value_or("<none>"), extraText);
    QCOMPARE(o.showSentencePanel, code == HintSentence);
    QCOMPARE(!o.soundPath.isEmpty(), sound);
    if (sound) QVERIFY(o.soundPath.endsWith("/w/write.wav"));
    // Slots that the hint does not own must stay unset. The phrase slots are passed over, since
    // the meaning and word hints may fill them as well.
    for (int s = 3; s <= 12; ++s)
        if (s != slot && s != extraSlot && s != SlotPhraseMark && s != SlotPhraseMeaning && s != SlotPhrase)
            QVERIFY2(!o.text[s], qPrintable(QString("slot %1 written").arg(s)));

    // Every use is charged again.
    ex.showHint(code, dict);
    if (code >= 2 && code <= 9) QCOMPARE(ex.HintPenalty(code), 2 * charged);
}

void TestExercise::letterHintCycles()
{
    const dictionary::Dictionary dict;
    Exercise ex;
    ex.build(record("write it"), FillInRules(true, false), "");
    QStringList shown;
    for (int i = 0; i < 6; ++i) shown << *ex.showHint(HintLetters, dict).text[SlotLetters];
    QCOMPARE(shown, (QStringList{"w  ", "wr  ", "wri  ", "writ  ", "write  ", "w  "}));
    // A letter costs one word divided by the word's length, a fifth for "write". Starting again at
    // "w" is charged like the others: 6 x 50 / 5 = 60 points.
    QCOMPARE(ex.HintPenalty(HintLetters), 6 * ex.WordValue() / 5);

    // A wrong word with two right letters: the next letter hint shows three.
    ex.checkWord("wrx");
    QCOMPARE(*ex.showHint(HintLetters, dict).text[SlotLetters], QString("wri  "));
    // The next word starts at one letter again.
    ex.checkWord("write");
    QCOMPARE(*ex.showHint(HintLetters, dict).text[SlotLetters], QString("i  "));
}

void TestExercise::scoresCompletedSentences_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("score"); // -1: not scored
    QTest::addColumn<QString>("history");

    const QString d = "dictation";
    QTest::newRow("no hint, no wrong word") << d << "We write it." << QStringList{} << 100 << "000100";
    // Half of a 33.3-point word is lost: 100 - 16.7 = 83.3, stored as 83.
    QTest::newRow("one wrong word of three") << d << "I see you." << QStringList{"wrong"} << 83 << "000083";
    QStringList sixWords;
    for (int i = 0; i < 6; ++i) sixWords << "F8" << "type";
    QTest::newRow("the word hint on each of six words") << d << "one two three four five six"
                                                        << sixWords << 50 << "000050";
    // Five halves of a 100-point word make 250, yet the score stops at 10. The next two rows reach
    // the same floor with 300 and 100 points.
    QTest::newRow("five wrong words on one") << d << "Hello."
        << QStringList{"wrong", "wrong", "wrong", "wrong", "wrong"} << 10 << "000010";
    QTest::newRow("the whole sentence on one word") << d << "Hello." << QStringList{"F9"} << 10 << "000010";
    QTest::newRow("every word filled in") << d << "We write it." << QStringList{"F2", "F2", "F2"} << 10 << "000010";
    // A letter of "name" costs a quarter of a 25-point word, so four letters cost the whole word:
    // 100 - 25 = 75.
    QTest::newRow("four letters of name") << d << "my name is Tom"
        << QStringList{"type", "F7", "F7", "F7", "F7"} << 75 << "000075";
    QTest::newRow("word length twice") << d << "We write" << QStringList{"F3", "F3"} << 90 << "000090";
    // "We" has no dictionary entry, but each of the three hints still costs a fifth of 50 points:
    // 100 - 30 = 70.
    QTest::newRow("meaning, phonetic and sound") << d << "We write" << QStringList{"F4", "F5", "F6"} << 70 << "000070";
    QTest::newRow("chinese line is free") << d << "We write" << QStringList{"F10"} << 100 << "000100";
    QTest::newRow("fill-in test mode") << "fill-in test" << "I see you." << QStringList{"wrong"} << 83 << "000083";
    // This mode and the next complete the sentence without a score, so the history keeps its
    // "000".
    QTest::newRow("fill-in practice mode") << "fill-in practice" << "I see you." << QStringList{"wrong"} << -1 << "000";
    QTest::newRow("fill-in new words only") << "fill-in new words" << "I see☆ you." << QStringList{} << -1 << "000";
}

void TestExercise::scoresCompletedSentences()
{
    QFETCH(QString, rules);
    QFETCH(QString, english);
    QFETCH(QStringList, steps);
    QFETCH(int, score);
    QFETCH(QString, history);

    const dictionary::Dictionary dict(LoadedDictionary);
    Exercise ex;
    ex.build(record(english), rulesNamed(rules), "");
    CheckResult last = run(ex, steps, dict);
    // The steps may have finished the sentence already; typeTheRest would then replace the
    // judgement with an empty one.
    if (ex.blankLeft()) last = typeTheRest(ex);
    QVERIFY(last.completed);
    QVERIFY(ex.Locked());
    QCOMPARE(last.score.value_or(-1), score);
    QCOMPARE(ex.SenScores(), history);
}

void TestExercise::noHintOrFillOnceTheSentenceIsDone()
{
    const dictionary::Dictionary dict(LoadedDictionary);
    Exercise ex;
    ex.build(record("I write."), DictationRules(), "");
    typeTheRest(ex);
    // After completion these codes are refused without a charge, so the penalties stay at zero and
    // no second score is added.
    for (int code = 3; code <= 10; ++code) QVERIFY(!ex.showHint(code, dict).charged);
    QVERIFY(!ex.autoFill().checked);
    QCOMPARE(ex.hintPenalties(), HintPenalties{});
    QCOMPARE(ex.SenScores(), QString("000100")); // scored once only
}

void TestExercise::holdingAutoFillFillsEveryBlankThenChargesNothing()
{
    Exercise ex;
    ex.build(record("We write it."), FillInRules(true, false), "");
    // Filling starts with the second slow tick, so a shorter press does not run through the
    // sentence. Of the ten fast ticks that follow, three meet a blank; the other seven return
    // unchecked and cost nothing.
    AutoFillHold hold;
    QVERIFY(!hold.tick()); // the first slow tick only counts
    QVERIFY(hold.tick());  // from the second the fast timer fills
    QList<int> filled;
    std::optional<int> score;
    for (int fastTick = 0; fastTick < 10; ++fastTick) {
        const CheckResult r = ex.autoFill();
        if (!r.checked) continue;
        QVERIFY(r.right);
        filled << r.blank;
        if (r.completed) score = r.score;
    }
    hold.release();
    QCOMPARE(hold.HoldTicks, 0);
    QCOMPARE(filled, (QList<int>{1, 3, 5}));
    // Three fills at a full word each make 100 points, which takes the score to its floor of 10.
    QCOMPARE(ex.HintPenalty(HintAutoFill), 3 * ex.WordValue());
    QCOMPARE(score.value_or(-1), 10);
}

void TestExercise::autoHintsShowTheChosenHints()
{
    const dictionary::Dictionary dict(LoadedDictionary);
    // The flags are indexed by hint code, and the braces start them all as false, so only the
    // three set below ask for a hint.
    AutoHintFlags flags{};
    flags[HintLength] = flags[HintSound] = flags[HintLetters] = true;

    Exercise ex;
    ex.build(record("write it"), FillInRules(false, false), "");
    const HintOutcome o = ex.autoHints(flags, dict);
    QCOMPARE(o.text[SlotLength].value_or(""), QString("5 "));
    QCOMPARE(o.text[SlotLetters].value_or(""), QString("w  "));
    QVERIFY(!o.text[SlotMeaning]);
    QVERIFY(o.soundDelayed);
    QVERIFY(o.soundPath.endsWith("/w/write.wav"));
    // Automatic hints are charged like requested ones: 0.1 for the length, 0.2 for the sound and a
    // fifth for one letter of "write". That is half of a 50-point word, 25 points.
    QCOMPARE(o.cost, ex.WordValue() * (0.1 + 0.2 + 0.2));
    QVERIFY(ex.WordLookedUp());
    // A following letter hint shows two letters.
    QCOMPARE(*ex.showHint(HintLetters, dict).text[SlotLetters], QString("wr  "));

    // Nothing once no blank is left.
    typeTheRest(ex);
    QVERIFY(!ex.autoHints(flags, dict).charged);
}

void TestExercise::fullMatchOfAWordWithoutEntryPlaysNothing()
{
    const dictionary::Dictionary dict(LoadedDictionary);
    Exercise ex;
    ex.build(record("I write zork"), DictationRules(), "");
    // Dictation may take an open blank out of order, so "write" is chosen while "I" is still open.
    // The information shown for a full match is free.
    ex.chooseBlank("write");
    QVERIFY(ex.fullMatch("WRITE"));
    HintOutcome o = ex.fullMatchInfo(dict);
    QVERIFY(o.soundPath.endsWith("/w/write.wav"));
    QCOMPARE(o.text[SlotMeaning].value_or(""), QString(" v. 写"));
    QCOMPARE(o.text[SlotPhonetic].value_or(""), QString("  rait"));
    QCOMPARE(o.text[SlotWord].value_or(""), QString(" write"));
    QVERIFY(!o.charged);
    QVERIFY(ex.checkWord("write").right);

    ex.chooseBlank("zork");
    QVERIFY(ex.fullMatch("zork"));
    o = ex.fullMatchInfo(dict);
    QVERIFY(o.soundPath.isEmpty()); // not the sound of "write"
    QCOMPARE(o.text[SlotMeaning].value_or("<none>"), QString());
    QCOMPARE(o.text[SlotPhonetic].value_or("<none>"), QString());
    QCOMPARE(o.text[SlotWord].value_or(""), QString(" zork"));
    // The sound hint of such a word plays nothing either, and still costs.
    const HintOutcome h = ex.showHint(HintSound, dict);
    QVERIFY(h.soundPath.isEmpty());
    QVERIFY(h.charged);
    // The list starts with hint code 2, so the sound, code 6, is the fifth entry.
    QCOMPARE(ex.hintPenalties(), (HintPenalties{0, 0, 0, 0, ex.WordValue() / 5, 0, 0, 0}));
}

void TestExercise::clickRevealsAndHidesWords()
{
    Exercise ex;
    ex.build(record("We write it here."), FillInRules(true, false), "");
    QVERIFY(ex.checkWord("we").right);
    QVERIFY(ex.checkWord("write").right);
    QCOMPARE(ex.CurrentBlank(), 5);
    // Shows one letter of "it", so that the reset to 0 after the click below can be seen.
    ex.showHint(HintLetters, dictionary::Dictionary());

    // A shown word before the current one becomes the current blank, free.
    ClickResult c = ex.clickWord(3);
    // Clicking a shown word hides it again and asks the caller to run the automatic hints for it.
    QVERIFY(c.changed && !c.revealed && c.runAutoHints);
    QCOMPARE(ex.CurrentBlank(), 3);
    QCOMPARE(ex.LetterCount(), 0);
    QCOMPARE(ex.HintPenalty(HintAutoFill), 0.0);

    // A separator changes nothing but still finds the current blank again.
    c = ex.clickWord(2);
    QVERIFY(!c.changed);
    QCOMPARE(ex.CurrentBlank(), 3);

    // A later blank is revealed and charged as an auto-fill; the current word stays.
    c = ex.clickWord(7);
    QVERIFY(c.changed && c.revealed && !c.runAutoHints);
    QCOMPARE(ex.CurrentBlank(), 3);
    QCOMPARE(ex.HintPenalty(HintAutoFill), ex.WordValue());

    // Revealing the last blanks by clicks ends nothing: no lock, no score;
    // a space then goes on to the next sentence.
    ex.clickWord(3);
    // Blank 7 is already shown, so the clicks on 3 and 5 reveal the last two. The sentence is
    // completed through checkWord or autoFill, not through clicks.
    c = ex.clickWord(5);
    QVERIFY(!ex.blankLeft());
    QVERIFY(!ex.Locked());
    QCOMPARE(ex.SenScores(), QString("000"));
    QCOMPARE(int(ex.classifyKey(' ', "").action), int(KeyAction::NextSentence));
}

void TestExercise::clickAfterCompletionReopensTheSentence()
{
    Exercise ex;
    ex.build(record("We write."), FillInRules(true, false), "");
    typeTheRest(ex);
    QVERIFY(ex.Locked());
    QCOMPARE(ex.SenScores(), QString("000100"));

    // The click turns "write" back into a blank and lifts the lock. Typing it completes the
    // sentence a second time, and the new 100 is appended behind the first.
    const ClickResult c = ex.clickWord(3);
    QVERIFY(c.changed && c.runAutoHints);
    QVERIFY(!ex.Locked());
    QCOMPARE(ex.CurrentBlank(), 3);
    const CheckResult r = ex.checkWord("write");
    QVERIFY(r.completed);
    QCOMPARE(r.score.value_or(-1), 100);
    QCOMPARE(ex.SenScores(), QString("000100100"));
}

void TestExercise::writeBackChangesOnlyItsRecord()
{
    // Saving writes 1.50 as 1.5 and 3.20 as 3.2, which removes two characters, while the score
    // adds three, so the record grows by one.
    const QString rec = "|We write☆ it down now.#我们现在把它写下来。#000# a note#1.50#3.20#1.5#3.25";
    const QString first = "*A b.#甲#000# #0#1#0#1*";
    // Two equal copies follow each other, so the save must go by position; a search for the text
    // would change the first copy.
    QString lessonText = first + rec + "*" + rec + "*";
    // Positions count from 1 and name the "*" on either side of the record, which makes the end
    // equal to the length of the text.
    const int start = first.size() + rec.size() + 1; // the "*" before the second copy
    const int end = lessonText.size();

    Exercise ex;
    ex.buildAt(lessonText, start, end, DictationRules(), "");
    QCOMPARE(ex.CurrentRecord(), rec);
    run(ex, {"wrong", "wrong"}, dictionary::Dictionary());
    // Five words are worth 20 points each and two wrong ones cost 2 x 10, which leaves 80.
    QCOMPARE(typeTheRest(ex).score.value_or(-1), 80);

    const QString saved = ex.SaveSenRecord(lessonText);
    const QString expected = "|We write☆ it down now.#我们现在把它写下来。#000080# a note#1.5#3.2#1.5#3.25";
    QCOMPARE(saved, expected);
    QCOMPARE(lessonText, first + rec + "*" + expected + "*");
    QCOMPARE(ex.CurrentRecord(), expected);
    // The start stays, but the end must follow the longer record, or a later save would replace
    // the wrong stretch of text.
    QCOMPARE(ex.SentenceStart(), start);
    QCOMPARE(ex.SentenceEnd(), int(lessonText.size()));

    // Redo builds the saved record, its new score included.
    ex.build(ex.CurrentRecord(), DictationRules(), "");
    QCOMPARE(ex.SenScores(), QString("000080"));
}

void TestExercise::writeBackKeepsTheMarksAndAnEmptyRecord()
{
    QString lessonText = "*|We write☆.#我们写。#000# #0#1#0#1*";
    Exercise ex;
    ex.buildAt(lessonText, 1, int(lessonText.size()), DictationRules(), "");
    // The hint shows the sentence without "|" and "☆", which the saved record must still have. It
    // costs 3 x 50 points, so the score stops at 10.
    QCOMPARE(*ex.showHint(HintSentence, dictionary::Dictionary()).text[SlotSentence], QString("We write."));
    typeTheRest(ex);
    ex.SaveSenRecord(lessonText);
    QCOMPARE(lessonText, QString("*|We write☆.#我们写。#000010# #0#1#0#1*"));

    // Two adjacent "*" hold no record to replace.
    QString empty = "*A.#甲#000# #0#1#0#1**";
    const QString before = empty;
    Exercise blank;
    // Start and end are the two "*" that close the text, with nothing between them. Saving must
    // leave them alone and not insert a record of empty fields.
    blank.buildAt(empty, int(empty.size()) - 1, int(empty.size()), DictationRules(), "");
    QVERIFY(!blank.blankLeft());
    blank.SaveSenRecord(empty);
    QCOMPARE(empty, before);
    QCOMPARE(blank.SentenceEnd(), int(empty.size()));
}

// This main creates no application object, so a test added here cannot use windows or an event
// loop; the hold timer above is driven by calling tick directly.
QTEST_APPLESS_MAIN(TestExercise)
#include "tst_exercise.moc"
