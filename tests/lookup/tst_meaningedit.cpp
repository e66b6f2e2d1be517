/*
 * Checks how an edited meaning gets back into the dictionary: the conversion between editor text
 * and stored text, the replacement of an entry found by its prefix and old meaning, and the
 * writing of the file. Entries stand between "$" marks, and neighbours share one mark. The save
 * tests build a Dictionary from a literal text, call SaveMeaning with a path in a temporary
 * folder, then check the outcome and what the dictionary holds. Two of them also run FindBaseWord,
 * so that look-ups are seen to agree with the text after a save and after a failed write.
 */
#include "TestSupport.h"
#include "dictionary/DictSearch.h"
#include "dictionary/Dictionary.h"
#include "lookup/MeaningEdit.h"
#include "platform/TextFile.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using lookup::SaveOutcome;

class TestMeaningEdit : public QObject {
    Q_OBJECT
private slots:
    void editorText_data();
    void editorText();
    void replacesEveryEntryAndWritesTheFile_data();
    void replacesEveryEntryAndWritesTheFile();
    void indexFollowsTheNewText();
    void entryMissingChangesNothing();
    void failedWriteRestoresTheText();
};

void TestMeaningEdit::editorText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dollar");
    QTest::newRow("plain") << "n. 盒子" << "n. 盒子" << false;
    QTest::newRow("dollar") << "$5 a box$" << "＄5 a box＄" << true;
    QTest::newRow("lines") << "a\nb\r\nc\rd" << "a\r\nb\r\nc\r\nd" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestMeaningEdit::editorText()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, dollar);
    // Starts as the opposite of the expected value, so the comparison below fails unless
    // MeaningFromEditor sets the flag in both cases, true and false.
    bool replaced = !dollar;
    QCOMPARE(lookup::MeaningFromEditor(typed, &replaced), stored);
    QCOMPARE(replaced, dollar);
    // A stored meaning opened and left alone must come back identical, or merely closing the
    // editor would alter the entry.
    QCOMPARE(lookup::MeaningFromEditor(lookup::MeaningForEditor(stored)), stored);
}

void TestMeaningEdit::replacesEveryEntryAndWritesTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("oldMeaning");
    QTest::addColumn<QString>("newMeaning");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one entry")
        << "$a[x]one$box[b]n. 盒$c[y]two$" << "box[b]" << "n. 盒" << "n. 箱" << "$a[x]one$box[b]n. 箱$c[y]two$";
    QTest::newRow("unchanged")
        << "$box[b]n. 盒$" << "box[b]" << "n. 盒" << "n. 盒" << "$box[b]n. 盒$";
    QTest::newRow("emptied")
        << "$box[b]n. 盒$" << "box[b]" << "n. 盒" << "" << "$box[b]$";
    // Here "$a[x]1$" stands between the copies, so each has an opening and a closing mark of its
    // own and both are replaced.
    QTest::newRow("apart copies all change")
        << "$box[b]m$a[x]1$box[b]m$" << "box[b]" << "m" << "k" << "$box[b]k$a[x]1$box[b]k$";
    // The "$" between two copies closes the first and can't open the second.
    QTest::newRow("adjacent copies: first and third")
        << "$box[b]m$box[b]m$box[b]m$" << "box[b]" << "m" << "k" << "$box[b]k$box[b]m$box[b]k$";
    // The prefix is matched with its case: "Box[b]" is another entry and keeps its meaning.
    QTest::newRow("case as the dictionary spells it")
        << "$Box[b]m$box[b]m$" << "box[b]" << "m" << "k" << "$Box[b]m$box[b]k$";
    QTest::newRow("phrase entry with an empty phonetic")
        << "$give up[]放弃$" << "give up[]" << "放弃" << "停止" << "$give up[]停止$";
    QTest::newRow("several lines")
        << "$box[b]m$" << "box[b]" << "m" << "a\r\nb" << "$box[b]a\r\nb$";
}

void TestMeaningEdit::replacesEveryEntryAndWritesTheFile()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(QString, oldMeaning);
    QFETCH(QString, newMeaning);
    QFETCH(QString, expected);
    TempProgramFolder dir;
    const QString path = dir.file("\\dkl.ocb");
    dir.writeText936("\\dkl.ocb", text); // plain text before
    dictionary::Dictionary dict(text);

    QCOMPARE(lookup::SaveMeaning(dict, path, prefix, oldMeaning, newMeaning), SaveOutcome::Saved);
    QCOMPARE(dict.text(), expected);
    // The file began as plain text, so the RTF header proves that it was written, even in the row
    // where the meaning doesn't change.
    QVERIFY(dir.readBytes("\\dkl.ocb").startsWith("{\\rtf"));
    QCOMPARE(platform::LoadTextFile(path), expected);
    dictionary::Dictionary reread;
    reread.loadFile(path);
    QCOMPARE(reread.text(), dict.text());
}

void TestMeaningEdit::indexFollowsTheNewText()
{
    TempProgramFolder dir;
    dictionary::Dictionary dict(QStringLiteral("$look[l]v. 看$box[b]n. 盒$"));
    QCOMPARE(lookup::SaveMeaning(dict, dir.file("\\dkl.ocb"), "box[b]", "n. 盒", "n. 箱子"), SaveOutcome::Saved);
    dictionary::WordLookupState s;
    // The new meaning is one character longer than the old, so the closing "$" has moved. A
    // look-up still working from positions in the old text would cut the meaning short.
    s.LookupWord = "boxes";
    QCOMPARE(dictionary::FindBaseWord(dict, s), dictionary::LookupOutcome::Found);
    QCOMPARE(s.meaning(), QString("n. 箱子"));
    s.LookupWord = "look";
    QCOMPARE(dictionary::FindBaseWord(dict, s), dictionary::LookupOutcome::Found);
    QCOMPARE(s.meaning(), QString("v. 看"));
}

void TestMeaningEdit::entryMissingChangesNothing()
{
    TempProgramFolder dir;
    const QString text = QStringLiteral("$box[b]n. 盒$last[l]no closing mark");
    dir.writeText936("\\dkl.ocb", text);
    const QByteArray file = dir.readBytes("\\dkl.ocb");
    dictionary::Dictionary dict(text);
    // Changed elsewhere, and an entry that no "$" closes.
    QCOMPARE(lookup::SaveMeaning(dict, dir.file("\\dkl.ocb"), "box[b]", "n. 旧", "x"), SaveOutcome::EntryMissing);
    QCOMPARE(lookup::SaveMeaning(dict, dir.file("\\dkl.ocb"), "last[l]", "no closing mark", "x"),
             SaveOutcome::EntryMissing);
    QCOMPARE(dict.text(), text);
    // Bytes are compared, not text: a rewrite as RTF could hold the same text and pass a text
    // comparison.
    QCOMPARE(dir.readBytes("\\dkl.ocb"), file);
}

void TestMeaningEdit::failedWriteRestoresTheText()
{
    TempProgramFolder dir;
    const QString text = QStringLiteral("$box[b]n. 盒$");
    const QString path = dir.file("\\dkl.ocb");
    // A folder with something in it takes the file's path, so no file can be put there and the
    // write has to fail.
    QVERIFY(QDir().mkpath(path + "/inside"));
    dictionary::Dictionary dict(text);
    QCOMPARE(lookup::SaveMeaning(dict, path, "box[b]", "n. 盒", "n. 箱"), SaveOutcome::WriteFailed);
    QCOMPARE(dict.text(), text);
    // The text was changed before the write failed, so the index must go back with it; the look-up
    // has to give the old meaning again.
    dictionary::WordLookupState s;
    s.LookupWord = "box";
    QCOMPARE(dictionary::FindBaseWord(dict, s), dictionary::LookupOutcome::Found);
    QCOMPARE(s.meaning(), QString("n. 盒"));
    QVERIFY(QFileInfo(path + "/inside").isDir());
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestMeaningEdit)
#include "tst_meaningedit.moc"
