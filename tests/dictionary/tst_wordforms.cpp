/*
 * Checks how word forms are named, where word sound files are found and copied, and how the
 * dictionary file is read. The table tests pair a `_data` function with a test of the same name,
 * which QtTest runs once for each row. Tests that touch files first make a `TempProgramFolder`, so
 * that paths resolve below a folder of their own and no state passes from one test to the next.
 * The later tests join the parts: copying relies on the keyed names, and the dictionary tests go
 * from file to text to search result.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "TestSupport.h"
#include "dictionary/DictSearch.h"
#include "dictionary/WordFormNote.h"
#include "dictionary/WordSounds.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

using namespace dictionary;

// QtTest finds the tests through the private slots and runs them in the order declared. A slot
// ending in `_data` is not a test itself: it fills the table for the slot without that ending, so
// the two names must stay paired.
class TestWordForms : public QObject {
    Q_OBJECT
private slots:
    void wordFormNote_data();
    void wordFormNote();
    void keyedName_data();
    void keyedName();
    void keyedNameProperties();
    void plainSoundPath_data();
    void plainSoundPath();
    void keyedSoundPath_data();
    void keyedSoundPath();
    void copyWordSounds();
    void exerciseSoundAfterMiss();
    void loadDictionaryFile();
};

// The ending of the caption picks the form, and for an s ending the meaning picks between noun and
// verb. "boxes" with "n." alone is a plural, but with "n." and "vt." both labels appear. The row
// for "runs" shows that the verb label stands alone when there is no n.
void TestWordForms::wordFormNote_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("note");

    QTest::newRow("plural") << "boxes" << "n. 盒子" << "（复数：boxes）";
    QTest::newRow("plural, meaning also holds v")
        << "boxes" << "n. 盒子；vt. 装箱" << "（复数/第三人称单数：boxes）";
    QTest::newRow("third person") << "runs" << "v. 跑" << "（第三人称单数：runs）";
    QTest::newRow("third person, meaning also holds n")
        << "looks" << "v. 看；n. 外表" << "（第三人称单数/复数：looks）";
    // With no meaning to decide by, an s ending falls back to the plural instead of giving an
    // empty note.
    QTest::newRow("empty meaning: plural") << "cats" << "" << "（复数：cats）";
    QTest::newRow("past") << "looked" << "v. 看" << "（过去式/过去分词：looked）";
    QTest::newRow("any d") << "heard" << "v. 听" << "（过去式/过去分词：heard）";
    QTest::newRow("present participle") << "going" << "v. 去" << "（现在分词：going）";
    QTest::newRow("comparative") << "taller" << "adj. 高的" << "（比较级：taller）";
    QTest::newRow("superlative") << "tallest" << "adj. 高的" << "（最高级：tallest）";
    // A caption that matches no rule still gets the pair of brackets, so callers can't test for an
    // empty string to see that there was no form.
    QTest::newRow("ly: no rule") << "quickly" << "adj. 快的" << "（）";
    QTest::newRow("capitals kept") << "Looked" << "v. 看" << "（过去式/过去分词：Looked）";
    // The endings are matched in lower case only. A capital elsewhere, as in "Looked", does no
    // harm and is kept in the note.
    QTest::newRow("capital ending: no rule") << "LOOKED" << "v. 看" << "（）";
    // An ending also counts in front of a blank inside the phrase: "looked" decides here, though
    // the caption ends in "at". The meaning holds no v, so the past form does not depend on one.
    QTest::newRow("blank inside: d") << "looked at" << "看" << "（过去式/过去分词：looked at）";
    // Both "goes" and "looking" match a rule. The note names the participle alone, so a later
    // match replaces an earlier one and is not joined to it.
    QTest::newRow("blank inside: later rule wins") << "goes looking at" << "v. 看"
                                                   << "（现在分词：goes looking at）";
}

void TestWordForms::wordFormNote()
{
    QFETCH(QString, caption);
    QFETCH(QString, meaning);
    QFETCH(QString, note);
    QCOMPARE(GetWordFormNote(caption, meaning), note);
}

void TestWordForms::keyedName_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shift");

    // Each character is moved by an amount that depends on its place: l+0, o+2, o+5, k+3 gives
    // "lqtn". The two o's therefore come out different.
    QTest::newRow("look") << "look" << WordSoundKey << "lqtn" << 4;
    QTest::newRow("no case folding") << "Look" << WordSoundKey << "Lqtn" << 4;
    // Seven letters run through the whole cycle of moves, +0, +2, +5, +3, +4, -2, and begin it
    // again, so the last s is unchanged like the first.
    QTest::newRow("all six classes") << "studies" << WordSoundKey << "svzgmcs" << 4;
    QTest::newRow("| left in place") << "az" << WordSoundKey << "a|" << 4;
    QTest::newRow("same digits, other order") << "look" << 30258 << "lqtn" << 4;
    // Key 0 gives other moves, -4, +6, +1, +7, and leaves 0 as the shift, so the result does
    // depend on the key.
    QTest::newRow("key 0") << "look" << 0 << "hupr" << 0;
    // The shift is stored even when there is no character to move.
    QTest::newRow("empty word") << "" << WordSoundKey << "" << 4;
}

void TestWordForms::keyedName()
{
    QFETCH(QString, word);
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(int, shift);
    // The key is passed by reference and overwritten with the shift, so the call needs a variable
    // of its own, checked afterwards.
    int k = key;
    QCOMPARE(MakeWordFileName(word, k), name);
    QCOMPARE(k, shift);
}

void TestWordForms::keyedNameProperties()
{
    // the callers' "|" to "@"
    QCOMPARE(KeyedWordFileName(QStringLiteral("az")), QStringLiteral("a@"));
    // Eight equal letters show the cycle of six: places seven and eight repeat the moves of places
    // one and two. The "|" made at places two and eight becomes "@", while the unprintable
    // character at place three stays.
    QCOMPARE(KeyedWordFileName(QStringLiteral("zzzzzzzz")), QString::fromUtf16(u"z@\u007f}~xz@"));
    // one character per character; a shared start gives a shared start
    QCOMPARE(KeyedWordFileName(QStringLiteral("looking")).left(4), KeyedWordFileName(QStringLiteral("look")));
    // a code that is no character adds nothing
    int key = WordSoundKey;
    // The first place has move 0, so 0xFFFF stays as it is, and b at the second place still gets
    // its +2 and becomes d.
    QCOMPARE(MakeWordFileName(QString(QChar(0xFFFF)) + QStringLiteral("b"), key),
             QString(QChar(0xFFFF)) + QStringLiteral("d"));
    // The call before left the shift in `key`, so it must be set again or the next name would be
    // made with another key.
    key = WordSoundKey;
    // At the second place 0xFFFF+2 is beyond 16 bits. The character is dropped, and the name is
    // one shorter than the word.
    QCOMPARE(MakeWordFileName(QStringLiteral("a") + QChar(0xFFFF), key), QStringLiteral("a"));
}

// The folder is the first character of the word with its case kept, so "look" and "Look" lie in
// different folders. Words that could name a folder or lead out of the sound folder must give no
// path.
void TestWordForms::plainSoundPath_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("relative"); // empty: no path at all

    QTest::newRow("look") << "look" << "words/l/look.wav";
    QTest::newRow("Look") << "Look" << "words/L/Look.wav";
    QTest::newRow("phrase keeps its blank") << "give up" << "words/g/give up.wav";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dot folder") << "." << "";
    QTest::newRow("dot dot") << ".." << "";
    QTest::newRow("climbing out") << "../../etc/passwd" << "";
    QTest::newRow("slash") << "and/or" << "";
    QTest::newRow("backslash") << "a\\..\\..\\x" << "";
    // Built from parts because a plain C string would end at the NUL and the row would test just
    // "a".
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "";
}

void TestWordForms::plainSoundPath()
{
    QFETCH(QString, word);
    QFETCH(QString, relative);
    // Must exist before the path is asked for, since the expected path starts at this folder.
    TempProgramFolder folder;
    const QString path = GetWordSoundPath(word);
    if (relative.isEmpty())
        QVERIFY2(path.isEmpty(), qPrintable(path));
    else
        QCOMPARE(QDir::cleanPath(path), QDir::cleanPath(folder.path() + QLatin1Char('/') + relative));
}

// The folder comes from the plain word and the file name from the keyed one. "AZ" is refused
// because Z+2 is a backslash, which would act as a separator in the path.
void TestWordForms::keyedSoundPath_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("relative");

    QTest::newRow("look") << "look" << "words/l/lqtn.mp3";
    QTest::newRow("| becomes @") << "azure" << "words/a/a@zui.mp3";
    QTest::newRow("a name holding a backslash") << "AZ" << "";
    // The keyed name would be ".04{", without any slash, so a check of the finished name alone
    // would let this word through.
    QTest::newRow("climbing out") << "../x" << "";
    QTest::newRow("empty") << "" << "";
}

void TestWordForms::keyedSoundPath()
{
    QFETCH(QString, word);
    QFETCH(QString, relative);
    TempProgramFolder folder;
    const QString path = KeyedWordSoundPath(QStringLiteral("\\words\\"), word, QStringLiteral(".mp3"));
    if (relative.isEmpty())
        QVERIFY2(path.isEmpty(), qPrintable(path));
    else
        QCOMPARE(QDir::cleanPath(path), QDir::cleanPath(folder.path() + QLatin1Char('/') + relative));
}

// Sounds go from `wordsd` to `words` under the same keyed names. A copy is made when the source
// exists, the letter's folder is already there and the target is not.
void TestWordForms::copyWordSounds()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\l\\lqtn.wav"), "look sound"));
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\a\\a@.wav"), "az sound"));
    // The source for "box" is there but `words\b` is not, so this tells a missing target folder
    // apart from a missing source.
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\b\\bq}.wav"), "no folder for it"));
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\s\\svzgmcs.wav"), "studies sound"));
    QVERIFY(folder.writeBytes(QStringLiteral("\\words\\s\\svzgmcs.wav"), "kept"));
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("\\words\\l"))));
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("\\words\\a"))));
    // files a non-word token would name, in and around the sound folders
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\.0.wav"), "dots")); // "..", folder "."
    // The blank token gets both a source and a target folder, so nothing but the check of the
    // token itself can keep it from being copied.
    QVERIFY(folder.writeBytes(QStringLiteral("\\wordsd\\ \\ .wav"), "blank"));
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("\\words\\ "))));

    const QStringList sentence{"look", " ", "az", ", ", "box", " ", "studies", " ", ". ", "..",
                               "../../x", "a/b", "."};
    const QStringList written = CopyWordSounds(sentence);
    // "look" and "az" are written. "studies" has its file already, "box" has no folder, and the
    // other tokens are not words.
    QCOMPARE(written.size(), 2);
    QCOMPARE(folder.readBytes(QStringLiteral("\\words\\l\\lqtn.wav")), QByteArray("look sound"));
    QCOMPARE(folder.readBytes(QStringLiteral("\\words\\a\\a@.wav")), QByteArray("az sound"));
    QCOMPARE(folder.readBytes(QStringLiteral("\\words\\s\\svzgmcs.wav")), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("\\words\\b"))));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("\\words\\ \\ .wav"))));
    // Hidden entries are listed too, since a file copied for ".." would be called ".0.wav" and a
    // plain listing would pass over it.
    QCOMPARE(QDir(folder.file(QStringLiteral("\\words"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({" ", "a", "l", "s"}));

    // a second run finds everything in place
    QVERIFY(CopyWordSounds(sentence).isEmpty());
    QVERIFY(CopyWordSounds({}).isEmpty());
}

void TestWordForms::exerciseSoundAfterMiss()
{
    // After a miss the pronunciation hint has no earlier word to name.
    const Dictionary dict(QStringLiteral("$study[stadi]v. 学习$"));
    ExerciseLookupState s;
    // A hit comes first so that `FoundHeadword` holds "study". Without it the check after the miss
    // would pass even if the miss cleared nothing.
    LookUpCurrentWord(dict, s, QStringLiteral("studied"));
    QVERIFY(GetWordSoundPath(s.FoundHeadword).endsWith(QStringLiteral("/s/study.wav")));
    LookUpCurrentWord(dict, s, QStringLiteral("xyzzy"));
    QVERIFY(GetWordSoundPath(s.FoundHeadword).isEmpty());
}

void TestWordForms::loadDictionaryFile()
{
    TempProgramFolder folder;
    // Starts with an entry, so that an empty text after loading proves the old entries were
    // dropped.
    Dictionary dict(QStringLiteral("$old[]x$"));

    // missing file: no entries
    dict.loadFile(DictionaryFilePath());
    QVERIFY(dict.text().isEmpty());

    // empty file: no entries either, and a search finds nothing
    WordLookupState s;
    QVERIFY(folder.writeBytes(QStringLiteral("\\dkl.ocb"), QByteArray()));
    // The text is filled again because the load before emptied it, and the next check would
    // otherwise prove nothing.
    dict.setText(QStringLiteral("$old[]x$"));
    dict.loadFile(DictionaryFilePath());
    QVERIFY(dict.text().isEmpty());
    s.LookupWord = QStringLiteral("olds");
    QCOMPARE(FindBaseWord(dict, s), LookupOutcome::NotFound);

    // an RTF document cut off inside an entry: the entries before the cut
    QVERIFY(folder.writeBytes(QStringLiteral("\\dkl.ocb"),
                              "{\\rtf1\\ansi\\ansicpg936 $box[boks]n.$look[lu"));
    dict.loadFile(DictionaryFilePath());
    s.LookupWord = QStringLiteral("boxes");
    QCOMPARE(FindBaseWord(dict, s), LookupOutcome::Found);
    QCOMPARE(s.meaning(), QStringLiteral("n."));
    s.LookupWord = QStringLiteral("looked");
    FindBaseWord(dict, s); // found or not, outside the format: it only must not fail
    // Position 0 means that no entry was found. If the cut entry is found after all, its headword
    // must at least be whole.
    QVERIFY(s.EntryPos == 0 || s.headword() == QStringLiteral("look"));

    // plain code-page-936 text
    QVERIFY(folder.copyFixture(QStringLiteral("dictionary/dkl.ocb"), QStringLiteral("\\dkl.ocb")));
    dict.loadFile(DictionaryFilePath());
    s.LookupWord = QStringLiteral("Studies");
    QCOMPARE(FindBaseWord(dict, s), LookupOutcome::Found);
    QCOMPARE(s.headword(), QStringLiteral("study"));
    // A meaning may run over a line break. It ends at the next "$", not at the end of the line.
    QCOMPARE(s.meaning(), QStringLiteral("v. 学习\r\n例：study hard"));

    // after an edit the file is an RTF document with the same plain text
    QCOMPARE(dict.replaceAll(QStringLiteral("$box[boks]n. 盒子$"), QStringLiteral("$box[boks]n. 箱子$")), 1);
    QVERIFY(platform::SaveTextFile(DictionaryFilePath(), dict.text()));
    // A new object, so that the comparison sees what was read from the file and not the text still
    // held in `dict`.
    Dictionary reread;
    reread.loadFile(DictionaryFilePath());
    QCOMPARE(reread.text(), dict.text());
    s.LookupWord = QStringLiteral("boxes");
    QCOMPARE(FindBaseWord(reread, s), LookupOutcome::Found);
    QCOMPARE(s.meaning(), QStringLiteral("n. 箱子"));
}

// Runs with a core application and no windows. The moc file is included after it because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWordForms)
#include "tst_wordforms.moc"
