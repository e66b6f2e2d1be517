/*
 * Checks dictionary look-up in two ways: against tables of expected positions and headwords, and
 * by comparing an indexed search with a plain scan of the same text. The text is a run of
 * "$headword[phonetic]meaning" entries, where the "$" that closes one entry opens the next.
 * Positions count from 1, so that 0 can mean a miss. Control runs from single-entry matching up
 * through base forms, the current-word look-up and phrases, then to malformed text, a very large
 * file and edits. The last test replays whole sentences through both searches. Tests share only
 * the constant sample dictionary and the small helpers; each builds its own Dictionary and state
 * objects.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include "dictionary/DictSearch.h"
#include "lessons/LessonText.h"
#include "GeneratedDictionary.h"
#include "TestSupport.h"

using namespace dictionary;

// Test tables carry their cells in QVariant, so addColumn and QFETCH need MatchMode known as a
// metatype. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(dictionary::MatchMode)

namespace {

// A small dictionary with the entries the look-up rules are about. Order
// matters where a headword repeats.
const QString kDict = QStringLiteral(
    "$look[lʊk]v. 看；n. 外表"
    "$box[bɒks]n. 盒子；vt. 装箱"
    "$study[ˈstʌdi]v. 学习"
    "$stop[stɒp]v. 停止"
    "$tall[tɔːl]adj. 高的"
    "$Tall[TALL]专名"
    "$nice[naɪs]adj. 好的"
    "$happy[ˈhæpi]adj. 快乐的"
    "$quick[kwɪk]adj. 快的"
    "$go[ɡəʊ]v. 去"
    "$make[meɪk]v. 做"
    "$run[rʌn]v. 跑"
    "$big[bɪɡ]adj. 大的"
    "$ca[kɑː]n. 钙"
    "$apple[ˈæpl]n. 苹果"
    "$ok[ˌəʊˈkeɪ]int. 好"
    "$Monday[ˈmʌndeɪ]n. 星期一"
    "$news[njuːz]n. 新闻"
    "$new[njuː]adj. 新的"
    "$horse[hɔːs]n. 马"
    "$hors[hɔː]（虚构）"
    "$thing[θɪŋ]n. 东西"
    "$look[second]第二个 look"
    "$bracket[ˈbrækɪt]n. 括号 [口] 例：a [b] c"
    "$look at[]看；注视"
    "$look at the[]看那"
    "$look at it[]看它"
    "$give up[]放弃"
    "$z is a[]字母 z"
    "$");

// Every test runs on both searches: the index must answer like the scan.
const Dictionary::Search kSearches[] = {Dictionary::Indexed, Dictionary::PlainScan};

// Position of the first entry with exactly this spelling, counted from 1 as the look-up results
// are. Upper and lower case differ here, so pass the spelling the dictionary uses: "Monday", not
// "monday".
int keyPos(const QString &text, const QString &headword)
{
    // The "[" in the key stops "look" from matching "$look at[". A hit at index 0 gives 1, and a
    // failed indexOf gives -1 + 1 = 0, the same value a look-up reports for a miss.
    return int(text.indexOf(QLatin1Char('$') + headword + QLatin1Char('['))) + 1;
}

// Joins the fields of a look-up into one string, so that a single QCOMPARE covers them together
// and a failure prints both states. A field left out here would go unchecked in the index and scan
// comparison.
QString stateText(const WordLookupState &s)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(s.LookupWord)
        .arg(s.EntryPos)
        .arg(s.EntryEnd)
        .arg(s.EntryText)
        .arg(s.PhoneticOpen)
        .arg(s.PhoneticClose);
}

// The phrase counterpart of stateText. The found flag is part of the string, so an empty result
// and a hit with empty texts still differ.
QString phraseText(const PhraseSearchResult &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(r.PhraseEntryPos)
        .arg(r.PhraseEntryEnd)
        .arg(r.PhraseEntryText, r.PhraseHeadword, r.PhraseMeaning)
        .arg(r.found);
}

// The first headword, in either mode, on which the index and the plain scan
// of the dictionary's current text disagree; empty when they agree on all.
QString disagreement(const Dictionary &dict)
{
    // The text is read back from the dictionary rather than passed in, so after an edit the scan
    // sees what the index is supposed to describe.
    const QString &text = dict.text();
    for (const QString &piece : text.split(QLatin1Char('$'))) {
        // A headword ends at the first "[". A piece without one, such as the empty pieces before
        // the first "$" and after the last, has no headword to probe.
        const qsizetype open = piece.indexOf(QLatin1Char('['));
        if (open < 0)
            continue;
        const QString head = piece.left(open);
        // The probes are the headword itself, its upper-case form, which tells the two modes
        // apart, and the headword with an "x" added, which is normally a miss. For "look" that
        // means "look", "LOOK" and "lookx", each in both modes.
        for (const QString &w : {head, head.toUpper(), head + QLatin1Char('x')})
            for (const MatchMode mode : {MatchMode::Exact, MatchMode::CaseInsensitive})
                if (dict.FindEntry(w, mode) != ScanFindEntry(text, w, mode))
                    return w;
    }
    return QString();
}

// The demo course's sources under data/: its dictionary ("headword |
// meaning | ipa=..." lines) in the stored format, and the English lines of
// its lessons. Empty when the sources are absent.
struct DemoCourse {
    // Entries run together as "$head[ipa]meaning" with one closing "$", the form the Dictionary
    // constructor takes.
    QString dictionary;
    // One element per lesson line that is left after the header, comment and "= " lines are
    // dropped, with the speaker's name removed.
    QStringList sentences;
};

// Reads the dictionary first, then the lessons. A missing dictionary file returns at once with
// both members empty, and the caller takes empty sentences as the sign to leave the demo row out.
DemoCourse loadDemoCourse()
{
    DemoCourse demo;
    QFile dictFile(QStringLiteral(JUDOU_SOURCE_DIR "/data/dictionary.txt"));
    if (!dictFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return demo;
    struct Entry {
        QString head, ipa, meaning;
    };
    QList<Entry> entries;
    for (const QString &raw : QString::fromUtf8(dictFile.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QStringLiteral(" | "));
        // value() yields an empty string for a field that is not there, so a line with a headword
        // alone becomes an entry with an empty meaning instead of an index failure.
        Entry e{parts.value(0).trimmed(), QString(), parts.value(1).trimmed()};
        // Fields from the third on may come in any order; those without the "ipa=" prefix are
        // passed over. mid(4) drops the prefix, so "look | v. 看 | ipa=lʊk" ends up as
        // "$look[lʊk]v. 看".
        for (const QString &extra : parts.mid(2))
            if (extra.startsWith(QLatin1String("ipa=")))
                e.ipa = extra.mid(4);
        entries << e;
    }
    // Sorted without regard to case, then by exact spelling to break ties, so equal-but-for-case
    // headwords have a fixed order: "Tall" comes before "tall". The order matters because a
    // case-blind search takes the first match in the text.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = a.head.compare(b.head, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.head < b.head;
    });
    for (const Entry &e : entries)
        demo.dictionary += QLatin1Char('$') + e.head + QLatin1Char('[') + e.ipa + QLatin1Char(']') + e.meaning;
    // Each entry wrote just its opening "$", which also closes the one before it; the last entry
    // still needs its own.
    demo.dictionary += QLatin1Char('$');

    // Lesson lines with these keys at the start describe the lesson and are not sentences. Left
    // in, their words would be looked up and could fail the demand that the demo dictionary holds
    // every word shown.
    static const QRegularExpression header(QStringLiteral("^(title|title-zh|voices|picture@\\w+):"));
    // Matches a leading "[...]" up to its first "]" and the blanks after it, so brackets later in
    // the line stay.
    static const QRegularExpression speaker(QStringLiteral("^\\[[^\\]]*\\]\\s*"));
    QDirIterator it(QStringLiteral(JUDOU_SOURCE_DIR "/data/lessons"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            QString line = raw.trimmed();
            // The tests run on the trimmed line and before the speaker is removed, so indentation
            // does not hide a marker.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("= "))
                || header.match(line).hasMatch())
                continue;
            line.remove(speaker);
            demo.sentences << lessons::PlainEnglish(line); // as the windows show it
        }
    }
    return demo;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named after another with "_data"
// added fills the table for it, and the test slot then runs once per row, so the two names must be
// kept in step.
class TestDictSearch : public QObject {
    Q_OBJECT
private slots:
    void findEntry_data();
    void findEntry();
    void cutEntryAndFields_data();
    void cutEntryAndFields();
    void baseFormCandidates_data();
    void baseFormCandidates();
    void findBaseWord_data();
    void findBaseWord();
    void findBaseWordLeavesState();
    void lookUpCurrentWord_data();
    void lookUpCurrentWord();
    void lookUpCurrentWordMissClearsSoundName();
    void capitalTest_data();
    void capitalTest();
    void findPhrase_data();
    void findPhrase();
    void badInput_data();
    void badInput();
    void hugeFile();
    void indexFollowsEdits();
    void indexAgreesWithScan_data();
    void indexAgreesWithScan();
};

// Expected values are positions counted from 1, with 0 for a miss. The rows fix what counts as a
// match: "$", the candidate, then "[" directly after it, wherever in the text that sequence
// stands.
void TestDictSearch::findEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<MatchMode>("mode");
    QTest::addColumn<int>("expected");

    const auto exact = MatchMode::Exact;
    const auto ci = MatchMode::CaseInsensitive;
    // "$look[a]1" takes nine characters, so the "$" of "Look" is at index 9 and the position is
    // 10.
    const QString two = QStringLiteral("$look[a]1$Look[b]2$look[c]3$");
    QTest::newRow("first entry at 1") << kDict << "look" << exact << 1;
    QTest::newRow("first of two equal headwords") << two << "look" << exact << 1;
    QTest::newRow("exact skips other case") << two << "Look" << exact << 10;
    QTest::newRow("case-blind takes the first in text") << two << "LOOK" << ci << 1;
    QTest::newRow("case-blind finds lower-case headword") << kDict << "MONDAY" << ci << keyPos(kDict, "Monday");
    QTest::newRow("lower-case misses capitalised headword") << kDict << "monday" << exact << 0;
    QTest::newRow("no longer headword by its start") << kDict << "loo" << exact << 0;
    // The sample dictionary does hold "[b]" within the meaning of "bracket", but no "$" stands
    // before that "b".
    QTest::newRow("not inside a meaning") << kDict << "b" << exact << 0;
    QTest::newRow("phrase") << kDict << "look at" << exact << keyPos(kDict, "look at");
    QTest::newRow("blank before [ never found") << QStringLiteral("$look [x]y$") << "look" << exact << 0;
    QTest::newRow("headword holding [ found by its first part")
        << QStringLiteral("$rock[n]roll[rɒk]n. 摇滚$") << "rock" << exact << 1;
    // The key "$rock[" begins at the second "$", index 2, hence 3. The leading "x" forms a piece
    // without "[" and can't be found by itself.
    QTest::newRow("headword holding $ found by its last part")
        << QStringLiteral("$x$rock[rɒk]n$") << "rock" << exact << 3;
    // The key is compared as plain text, so brackets within the candidate are ordinary characters:
    // "$rock[n]roll[" occurs at index 0. An index keyed on the part before the first "[" has to
    // give the same answer.
    QTest::newRow("candidate with [ matches into a phonetic")
        << QStringLiteral("$rock[n]roll[rɒk]n. 摇滚$") << "rock[n]roll" << exact << 1;
    // "$a$b[" occurs in the text as it stands, so the match starts at the "$" of "a", although no
    // entry has that headword once the text is split at "$".
    QTest::newRow("candidate with $ spans an entry without [")
        << QStringLiteral("$a$b[x]y$") << "a$b" << exact << 1;
    QTest::newRow("empty candidate, no empty headword") << kDict << "" << exact << 0;
    // An empty candidate makes the key "$[", which first occurs at index 5, so the result is 6.
    QTest::newRow("empty candidate, empty headword") << QStringLiteral("$a[]x$[]y$") << "" << exact << 6;
    QTest::newRow("case-blind beyond ASCII") << QStringLiteral("$café[x]y$") << "CAFÉ" << ci << 1;
    QTest::newRow("empty text") << QString() << "look" << ci << 0;
}

// Checks the free scan function against the table first, then a Dictionary of either kind. If the
// first comparison fails, the fault lies in the scan or the row and not in the index.
void TestDictSearch::findEntry()
{
    QFETCH(QString, text);
    QFETCH(QString, candidate);
    QFETCH(MatchMode, mode);
    QFETCH(int, expected);
    QCOMPARE(ScanFindEntry(text, candidate, mode), expected);
    for (const auto search : kSearches)
        QCOMPARE(Dictionary(text, search).FindEntry(candidate, mode), expected);
}

// entryEnd is the position, counted from 1, of the "$" that closes the entry. The word column
// holds exact headwords, so these rows exercise the cutting and not the base forms.
void TestDictSearch::cutEntryAndFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("entryEnd");
    QTest::addColumn<QString>("headword");
    QTest::addColumn<QString>("phonetic");
    QTest::addColumn<QString>("meaning");

    QTest::newRow("plain entry") << kDict << "study" << keyPos(kDict, "stop") << "study"
                                 << "ˈstʌdi" << "v. 学习";
    QTest::newRow("meaning holding [ and ]") << kDict << "bracket" << keyPos(kDict, "look at")
                                             << "bracket" << "ˈbrækɪt" << "n. 括号 [口] 例：a [b] c";
    QTest::newRow("empty phonetic") << kDict << "give up" << keyPos(kDict, "z is a") << "give up"
                                    << "" << "放弃";
    QTest::newRow("meaning over lines") << QStringLiteral("$go[ɡəʊ]v. 去\r\n例：go home$")
                                        << "go" << 24 << "go" << "ɡəʊ" << "v. 去\r\n例：go home";
    // "$go[ɡəʊ]" takes eight characters, so the closing "$" is the ninth. With nothing between "]"
    // and "$" the meaning is empty, but the entry still counts as found.
    QTest::newRow("empty meaning") << QStringLiteral("$go[ɡəʊ]$") << "go" << 9 << "go" << "ɡəʊ" << "";
    // The text is 17 characters long and the end is given as 18, where a closing "$" would have
    // stood. The meaning therefore keeps its last character.
    QTest::newRow("last entry without closing $") << QStringLiteral("$a[]x$go[ɡəʊ]v. 去")
                                                  << "go" << 18 << "go" << "ɡəʊ" << "v. 去";
    // Without a "]" there is no telling phonetic from meaning, so both come back empty while the
    // headword and the entry's end are still set.
    QTest::newRow("entry without ]") << QStringLiteral("$go[ɡəʊ v. 去$") << "go" << 13 << "go"
                                     << "" << "";
    // The phonetic closes at the first "]" after the "[". Searching from the start of the entry
    // would stop at the "]" inside the headword.
    QTest::newRow("] in the headword") << QStringLiteral("$a]b$go]x[ɡəʊ]v$") << "go]x" << 16
                                       << "go]x" << "ɡəʊ" << "v";
}

void TestDictSearch::cutEntryAndFields()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, entryEnd);
    QFETCH(QString, headword);
    QFETCH(QString, phonetic);
    QFETCH(QString, meaning);
    for (const auto search : kSearches) {
        const Dictionary dict(text, search);
        WordLookupState s;
        s.LookupWord = word;
        QCOMPARE(FindBaseWord(dict, s), LookupOutcome::Found);
        // EntryPos counts from 1 and points at "$"; used as an index from 0 it points at the first
        // letter of the headword. For "$go[ɡəʊ]$", EntryPos 1 and EntryEnd 9 give mid(1, 7), which
        // is "go[ɡəʊ]" without either "$".
        QCOMPARE(s.EntryEnd, entryEnd);
        // "$" + EntryText + "$" is the entry as the text holds it
        QCOMPARE(s.EntryText, text.mid(s.EntryPos, s.EntryEnd - s.EntryPos - 1));
        QCOMPARE(s.headword(), headword);
        QCOMPARE(s.phonetic(), phonetic);
        QCOMPARE(s.meaning(), meaning);
    }
}

// The lists are in the order of trying, and the first candidate with an entry wins, so swapping
// two is a change of behaviour. Row names use W for the word: "W less 2" is the word without its
// last two letters. Candidates need not be real words.
void TestDictSearch::baseFormCandidates_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("candidates");

    QTest::newRow("s") << "looks" << QStringList{"look"};
    QTest::newRow("s, W less 1 not ending in e") << "cats" << QStringList{"cat"};
    // Two steps for "es": drop one letter, then two. The second is taken only when what is left
    // after the "s" ends in "e", which is why "cats" gives "cat" and not "ca".
    QTest::newRow("es") << "boxes" << QStringList{"boxe", "box"};
    QTest::newRow("ies") << "studies" << QStringList{"studie", "studi", "study"};
    // In order: W less 1, W less 2, W less 3 plus "y", W less 3. The third serves "studied", which
    // gives "study"; the fourth serves a doubled consonant, as "stopped" gives "stop".
    QTest::newRow("ed") << "looked" << QStringList{"looke", "look", "looy", "loo"};
    QTest::newRow("er") << "taller" << QStringList{"tall", "talle", "taly"};
    QTest::newRow("est") << "tallest" << QStringList{"tall", "talle", "taly"};
    QTest::newRow("ly") << "happily" << QStringList{"happi"};
    // In order: W less 3, the same plus "e", then W less 4 for a doubled consonant: "runn",
    // "runne", "run".
    QTest::newRow("ing") << "running" << QStringList{"runn", "runne", "run"};
    QTest::newRow("ings: only W less 1") << "things" << QStringList{"thing"};
    QTest::newRow("capital first, lower ending") << "Looks" << QStringList{"Look"};
    // Endings are compared in lower case, so a word in capitals has no candidates. "Looks" has
    // one, because its ending is in lower case.
    QTest::newRow("capital ending") << "LOOKS" << QStringList{};
    QTest::newRow("no ending") << "look" << QStringList{};
    // Short words stop where letters run out: "ed" has no W less 3. The empty string is a
    // candidate like the others and matches an entry with an empty headword.
    QTest::newRow("ed alone") << "ed" << QStringList{"e", ""};
    QTest::newRow("er alone") << "er" << QStringList{"", "e"};
    QTest::newRow("est alone") << "est" << QStringList{"", "e"};
    QTest::newRow("ing alone") << "ing" << QStringList{"", "e"};
    QTest::newRow("ly alone") << "ly" << QStringList{""};
    QTest::newRow("s alone") << "s" << QStringList{""};
    QTest::newRow("ies alone") << "ies" << QStringList{"ie", "i", "y"};
}

// Checks the list itself, then that FindBaseWord follows it. Rows need a non-empty word, since its
// first letter is read without a check.
void TestDictSearch::baseFormCandidates()
{
    QFETCH(QString, word);
    QFETCH(QStringList, candidates);
    QCOMPARE(BaseFormCandidates(word), candidates);

    // The search tries them in this order, whatever the order of the
    // entries: with candidates k.. in the dictionary (last first), k is found.
    // A capitalised word finds them written in lower case.
    const bool capital = word.at(0).isUpper();
    // For "boxes", k = 0 builds "$box[]1$boxe[]0$" and must find meaning 0 although "box" stands
    // first in the text; k = 1 builds "$box[]1$" and must find 1. The meaning carries the
    // candidate's number, which shows which one was hit.
    for (int k = 0; k < candidates.size(); ++k) {
        QString text;
        for (int j = int(candidates.size()) - 1; j >= k; --j)
            text += QLatin1Char('$') + (capital ? candidates.at(j).toLower() : candidates.at(j))
                    + QStringLiteral("[]") + QString::number(j);
        text += QLatin1Char('$');
        for (const auto search : kSearches) {
            WordLookupState s;
            s.LookupWord = word;
            QCOMPARE(FindBaseWord(Dictionary(text, search), s), LookupOutcome::Found);
            QCOMPARE(s.meaning(), QString::number(k));
        }
    }
}

// Expected headwords are spelled as the sample dictionary spells them, because the test turns them
// into positions with keyPos. Several entries there exist just to be missed or passed over, so
// removing one can make a row pass for the wrong reason.
void TestDictSearch::findBaseWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("headword"); // empty: not found

    QTest::newRow("exact") << "look" << "look";
    QTest::newRow("case-blind") << "Look" << "look";
    // A capital first letter makes the search case-blind, and it then takes the first match in the
    // text: "tall" stands before "Tall".
    QTest::newRow("case-blind, first of two spellings") << "TALL" << "tall";
    QTest::newRow("capitalised headword by capital word") << "MONDAY" << "Monday";
    // A word in lower case is searched exactly, so it doesn't reach "Monday", while "MONDAY" does.
    QTest::newRow("lower-case misses capitalised headword") << "monday" << "";
    QTest::newRow("looks") << "looks" << "look";
    QTest::newRow("looked") << "looked" << "look";
    QTest::newRow("boxes") << "boxes" << "box";
    QTest::newRow("studies") << "studies" << "study";
    QTest::newRow("studied") << "studied" << "study";
    QTest::newRow("stopped") << "stopped" << "stop";
    QTest::newRow("taller") << "taller" << "tall";
    QTest::newRow("nicer") << "nicer" << "nice";
    QTest::newRow("happier") << "happier" << "happy";
    QTest::newRow("tallest") << "tallest" << "tall";
    QTest::newRow("nicest") << "nicest" << "nice";
    QTest::newRow("quickly") << "quickly" << "quick";
    QTest::newRow("going") << "going" << "go";
    QTest::newRow("making") << "making" << "make";
    QTest::newRow("running") << "running" << "run";
    // "bigger" gives "bigg", "bigge" and "bigy". The entry "big" is there to show that the doubled
    // consonant is not undone for "er", as it is for "ed" and "ing".
    QTest::newRow("bigger: W less 3 never tried") << "bigger" << "";
    QTest::newRow("happily: ly only W less 2") << "happily" << "";
    // "cats" gives just "cat", which has no entry. The entry "ca" would be hit if W less 2 were
    // tried.
    QTest::newRow("cats: W less 2 not tried") << "cats" << "";
    // The unchanged word is tried before its base forms, so "news" wins although "new" is an entry
    // too.
    QTest::newRow("found unchanged, not reduced") << "news" << "news";
    // Both "horse" and "hors" are entries; W less 1 comes first.
    QTest::newRow("es: W less 1 wins") << "horses" << "horse";
    QTest::newRow("capital word reduced case-blind") << "Apples" << "apple";
    QTest::newRow("capital word through ed") << "Studied" << "study";
    QTest::newRow("all capitals only unchanged") << "LOOKS" << "";
    QTest::newRow("all capitals unchanged") << "OK" << "ok";
    QTest::newRow("ings") << "things" << "thing";
    QTest::newRow("ed alone") << "ed" << "";
    QTest::newRow("er alone") << "er" << "";
    QTest::newRow("est alone") << "est" << "";
    QTest::newRow("ing alone") << "ing" << "";
    QTest::newRow("s alone") << "s" << "";
    QTest::newRow("unknown") << "xyzzy" << "";
}

// On a miss the position must be 0; on a hit both position and headword are compared, since a
// repeated headword such as "look" could otherwise match at the wrong entry.
void TestDictSearch::findBaseWord()
{
    QFETCH(QString, word);
    QFETCH(QString, headword);
    for (const auto search : kSearches) {
        const Dictionary dict(kDict, search);
        WordLookupState s;
        s.LookupWord = word;
        const LookupOutcome outcome = FindBaseWord(dict, s);
        QCOMPARE(s.LookupWord, word); // never changed by the search
        if (headword.isEmpty()) {
            QCOMPARE(outcome, LookupOutcome::NotFound);
            QCOMPARE(s.EntryPos, 0);
            continue;
        }
        QCOMPARE(outcome, LookupOutcome::Found);
        QCOMPARE(s.EntryPos, keyPos(kDict, headword));
        QCOMPARE(s.headword(), headword);
    }
}

// Fixes what stays in the state after a search that did not run and after one that failed. The two
// differ, so callers have to tell NotRun from NotFound.
void TestDictSearch::findBaseWordLeavesState()
{
    for (const auto search : kSearches) {
        const Dictionary dict(kDict, search);
        WordLookupState s;
        s.LookupWord = QStringLiteral("studied");
        QCOMPARE(FindBaseWord(dict, s), LookupOutcome::Found);
        const QString hit = stateText(s);

        // no search for these: every result stays, EntryPos included
        for (const QString w : {QString(), QStringLiteral("1st"), QStringLiteral("'look"),
                                QStringLiteral("看"), QStringLiteral(" look")}) {
            s.LookupWord = w;
            QCOMPARE(FindBaseWord(dict, s), LookupOutcome::NotRun);
            // LookupWord is part of stateText, so it is put back before comparing; what remains to
            // differ is whatever the search itself wrote.
            s.LookupWord = QStringLiteral("studied");
            QCOMPARE(stateText(s), hit);
        }

        // a miss clears EntryPos only
        s.LookupWord = QStringLiteral("xyzzy");
        QCOMPARE(FindBaseWord(dict, s), LookupOutcome::NotFound);
        QCOMPARE(s.EntryPos, 0);
        // The fields still describe "study" after the miss. Code that reads them has to check the
        // outcome or EntryPos first.
        QCOMPARE(s.headword(), QStringLiteral("study"));
        QCOMPARE(s.meaning(), QStringLiteral("v. 学习"));
    }
}

// lookupWord is what the state should hold afterwards: the headword on a hit, in the dictionary's
// spelling, and the caption itself on a miss. So "Apples" becomes "apple", while "xyzzy" stays.
void TestDictSearch::lookUpCurrentWord_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("lookupWord");
    QTest::addColumn<QString>("foundHeadword");

    QTest::newRow("headword") << "look" << "look" << "look";
    QTest::newRow("studied through W less 3 + y") << "studied" << "study" << "study";
    QTest::newRow("Apples case-blind through s") << "Apples" << "apple" << "apple";
    QTest::newRow("OK in capitals") << "OK" << "ok" << "ok";
    QTest::newRow("er alone") << "er" << "er" << "";
    QTest::newRow("not in the dictionary") << "xyzzy" << "xyzzy" << "";
    QTest::newRow("merged phrase blank") << "give up" << "give up" << "give up";
}

void TestDictSearch::lookUpCurrentWord()
{
    QFETCH(QString, caption);
    QFETCH(QString, lookupWord);
    QFETCH(QString, foundHeadword);
    for (const auto search : kSearches) {
        const Dictionary dict(kDict, search);
        ExerciseLookupState s;
        LookUpCurrentWord(dict, s, caption);
        QCOMPARE(s.LookupWord, lookupWord);
        QCOMPARE(s.FoundHeadword, foundHeadword);
        // EntryPos and FoundHeadword have to agree: a position above 0 exactly when a headword was
        // found.
        QCOMPARE(s.EntryPos > 0, !foundHeadword.isEmpty());
        QVERIFY(s.WordLookedUp);
    }
}

// One state object is used for several look-ups in a row, because the risk is a leftover from an
// earlier word. Tests with a fresh state per word can't show that.
void TestDictSearch::lookUpCurrentWordMissClearsSoundName()
{
    const Dictionary dict(kDict);
    ExerciseLookupState s;
    QCOMPARE(LookUpCurrentWord(dict, s, QStringLiteral("studied")), LookupOutcome::Found);
    QCOMPARE(s.FoundHeadword, QStringLiteral("study"));

    // The next blank is no headword: nothing of "study" may be offered for it.
    s.WordLookedUp = false;
    QCOMPARE(LookUpCurrentWord(dict, s, QStringLiteral("xyzzy")), LookupOutcome::NotFound);
    QCOMPARE(s.EntryPos, 0);
    QCOMPARE(s.LookupWord, QStringLiteral("xyzzy"));
    QVERIFY(s.FoundHeadword.isEmpty());
    // The flag was cleared by hand above, so this shows that a miss sets it again and not just a
    // hit.
    QVERIFY(s.WordLookedUp);

    // A caption that runs no search does not keep the last hit either.
    QCOMPARE(LookUpCurrentWord(dict, s, QStringLiteral("studied")), LookupOutcome::Found);
    QCOMPARE(LookUpCurrentWord(dict, s, QStringLiteral("1st")), LookupOutcome::NotRun);
    // FindBaseWord leaves EntryPos at the last hit when it does not run, as
    // findBaseWordLeavesState shows, so LookUpCurrentWord has to clear it itself.
    QCOMPARE(s.EntryPos, 0);
    QVERIFY(s.FoundHeadword.isEmpty());
}

// The rows fit a comparison of the whole string with the range "A" to "Z", not a test of the first
// letter: "Young" sorts before "Z" and passes, "Z" is the upper bound and passes, "Zoo" sorts
// after it and fails. The phrase search rows for "Zoo" and "Z" depend on this.
void TestDictSearch::capitalTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("A") << "A" << true;
    QTest::newRow("Apple") << "Apple" << true;
    QTest::newRow("Young") << "Young" << true;
    QTest::newRow("Z alone") << "Z" << true;
    QTest::newRow("Zoo") << "Zoo" << false;
    QTest::newRow("lower") << "look" << false;
    QTest::newRow("digit") << "1st" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("non-ASCII") << "Éclair" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDictSearch::capitalTest()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(PassesCapitalTest(text), passes);
}

// Two keys are in play: the written key, built from three words as they stand in the text, and the
// base key, built from the headword h and the second word. The written key is tried first.
// Captions alternate words and separators, and a separator other than a single blank ends what can
// be joined.
void TestDictSearch::findPhrase_data()
{
    QTest::addColumn<QString>("extra");       // entries added to the dictionary
    QTest::addColumn<QString>("h");           // headword of the word look-up
    QTest::addColumn<QStringList>("captions"); // w0 and the labels after it
    QTest::addColumn<QString>("headword");    // empty: no hit
    QTest::addColumn<QString>("meaning");

    const QStringList lookedAtTheMap{"looked", " ", "at", " ", "the", " ", "map"};
    // The written key "looked at the" has no entry, so the base key "look at" is used. The entry
    // "look at the" is not reached, because the headword is joined with one further word only.
    QTest::newRow("base key: look at") << "" << "look" << lookedAtTheMap << "look at" << "看；注视";
    // The extra text has no leading "$": the closing "$" of the sample dictionary opens it.
    QTest::newRow("written key wins") << "looked at the[]看了那$" << "look" << lookedAtTheMap
                                      << "looked at the" << "看了那";
    QTest::newRow("Look at the: written key case-blind")
        << "" << "look" << QStringList{"Look", " ", "at", " ", "the", " ", "map"} << "look at the"
        << "看那";
    // "At" passes the capital test, which makes the base key case-blind, so "look At" finds "look
    // at". In the next row "aT" does not pass, and the key must match exactly.
    QTest::newRow("base key case-blind by w2") << "" << "look" << QStringList{"look", " ", "At"}
                                               << "look at" << "看；注视";
    QTest::newRow("base key exact") << "" << "look" << QStringList{"look", " ", "aT"} << "" << "";
    // "Zoo" fails the capital test, so "Zoo is a" is searched exactly and misses "zoo is a". "Z"
    // alone passes it and finds its entry in lower case.
    QTest::newRow("Zoo: exact") << "zoo is a[]动物园$" << "Zoo"
                                << QStringList{"Zoo", " ", "is", " ", "a"} << "" << "";
    QTest::newRow("Z alone: case-blind") << "" << "Z" << QStringList{"Z", " ", "is", " ", "a"}
                                         << "z is a" << "字母 z";
    QTest::newRow("comma breaks the key") << "" << "look" << QStringList{"look", ", ", "at", " ", "it"}
                                          << "" << "";
    QTest::newRow("look at it.") << "" << "look" << QStringList{"look", " ", "at", " ", "it", "."}
                                 << "look at it" << "看它";
    // The full stop after "at" leaves no third word, so there is no written key; the base key
    // needs two words and still works.
    QTest::newRow("only the base key can be built") << "" << "look"
                                                    << QStringList{"look", " ", "at", "."} << "look at"
                                                    << "看；注视";
    QTest::newRow("last word") << "" << "look" << QStringList{"look"} << "" << "";
    QTest::newRow("followed by a full stop") << "" << "look" << QStringList{"look", "."} << "" << "";
    QTest::newRow("word not found: caption as h") << "lookd at[]x$" << "lookd"
                                                  << QStringList{"lookd", " ", "at"} << "lookd at" << "x";
}

void TestDictSearch::findPhrase()
{
    QFETCH(QString, extra);
    QFETCH(QString, h);
    QFETCH(QStringList, captions);
    QFETCH(QString, headword);
    QFETCH(QString, meaning);
    const QString text = kDict + extra;
    for (const auto search : kSearches) {
        const PhraseSearchResult r = FindPhrase(Dictionary(text, search), h, captions);
        QCOMPARE(r.found, !headword.isEmpty());
        QCOMPARE(r.PhraseHeadword, headword);
        QCOMPARE(r.PhraseMeaning, meaning);
        // An unfound phrase has no entry to cut. For a hit, the text between the two "$" is
        // compared, with the same shift between positions from 1 and indexes from 0 as in
        // cutEntryAndFields.
        if (r.found)
            QCOMPARE(r.PhraseEntryText,
                     text.mid(keyPos(text, headword), r.PhraseEntryEnd - keyPos(text, headword) - 1));
    }
}

// Malformed texts and the result each should give. The aim is a defined answer: 0 for no entry, or
// the position of an entry whose missing parts come back empty.
void TestDictSearch::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("entryPos");
    QTest::addColumn<QString>("meaning");

    QTest::newRow("no $") << "look[lʊk]v. 看" << "look" << 0 << "";
    QTest::newRow("only $") << "$$$$" << "looks" << 0 << "";
    QTest::newRow("entry without [ or ]") << "$look v. 看$box[bɒks]n. 盒子$" << "look" << 0 << "";
    // "$look v. 看" is ten characters long and has no "[", so it can't be found; "box" begins at 11
    // and must still be reached past it.
    QTest::newRow("entry without [, next found") << "$look v. 看$box[bɒks]n. 盒子$" << "boxes" << 11
                                                 << "n. 盒子";
    QTest::newRow("entry without ]") << "$look[lʊk v. 看$" << "looked" << 1 << "";
    QTest::newRow("meaning with [") << "$look[lʊk]v. [口] 看$" << "Look" << 1 << "v. [口] 看";
    QTest::newRow("last entry unclosed") << "$box[b]n$look[lʊk]v. 看" << "looking" << 9 << "v. 看";
    QTest::newRow("unclosed [ at the very end") << "$box[b]n$look[" << "look" << 9 << "";
    QTest::newRow("empty") << "" << "s" << 0 << "";
    // "s" without its ending is the empty string, and "$[" is an entry with an empty headword, so
    // the look-up succeeds at 1.
    QTest::newRow("empty headword found by s") << "$[" << "s" << 1 << "";
    QTest::newRow("text is one $") << "$" << "look" << 0 << "";
}

void TestDictSearch::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, entryPos);
    QFETCH(QString, meaning);
    for (const auto search : kSearches) {
        const Dictionary dict(text, search);
        WordLookupState s;
        s.LookupWord = word;
        FindBaseWord(dict, s);
        QCOMPARE(s.EntryPos, entryPos);
        QCOMPARE(s.meaning(), meaning);
        // An unclosed last entry ends one past the final character, the highest value allowed; a
        // larger one would make later cuts run past the text.
        QVERIFY(s.EntryEnd <= text.size() + 1);
        const PhraseSearchResult r =
            FindPhrase(dict, word, QStringList{word, QStringLiteral(" "), QStringLiteral("at"),
                                               QStringLiteral(" "), QStringLiteral("it")});
        QVERIFY(!r.found);
        // A start position beyond the text must give an EntryEnd of 0 instead of reading outside
        // the string.
        QVERIFY(!dict.CutEntry(int(text.size()) + 5).EntryEnd);
    }
}

void TestDictSearch::hugeFile()
{
    // A dictionary file of some 50 MB (code page 936) with a few hundred
    // thousand entries; the wanted ones sit at the very end, the last one
    // without its closing "$".
    TempProgramFolder folder;
    // One generated block is repeated until the size is reached, which is far cheaper than
    // generating the whole text. Headwords therefore repeat in every copy, and a look-up must
    // return the one in the first.
    const gendict::Generated g = gendict::generate(20000, 7);
    qsizetype pieceBytes = 0;
    // In code page 936 an ASCII character takes one byte and the Chinese characters used here take
    // two, so this gives the size of a block in the file, not in memory.
    for (const QChar ch : g.text)
        pieceBytes += ch.unicode() < 0x80 ? 1 : 2;
    QString text;
    // The loop below appends as many blocks as it takes to reach 50,000,000 bytes, rounded up; the
    // division plus one covers that, and 64 covers the closing entries. The string then does not
    // have to be moved while it grows.
    text.reserve((50'000'000 / pieceBytes + 1) * g.text.size() + 64);
    for (qsizetype bytes = 0; bytes < 50'000'000; bytes += pieceBytes)
        text += g.text;
    text += QStringLiteral("$zzlook[zz]最后$zzbox[zz]无尾");
    QVERIFY(folder.writeText936(QStringLiteral("\\dkl.ocb"), text));
    QVERIFY(QFileInfo(folder.file(QStringLiteral("\\dkl.ocb"))).size() >= 50'000'000);

    Dictionary indexed;
    indexed.loadFile(DictionaryFilePath());
    // The text must survive the trip through the code page and back unchanged. Both searches below
    // work on the loaded copy, so their positions compare directly.
    QVERIFY(indexed.text() == text);
    const Dictionary scan(indexed.text(), Dictionary::PlainScan);
    // Two words whose entries lie at the very end, one that is missing, and one from the generated
    // block, so both early and late positions are compared.
    for (const QString w : {QStringLiteral("zzlooked"), QStringLiteral("Zzboxes"),
                            QStringLiteral("nothere"), g.words.last()}) {
        WordLookupState a, b;
        a.LookupWord = b.LookupWord = w;
        FindBaseWord(indexed, a);
        FindBaseWord(scan, b);
        QCOMPARE(stateText(a), stateText(b));
    }
    // Agreement would also hold if both searches missed, so the index is now checked against known
    // meanings.
    WordLookupState s;
    // "Zzboxes" reaches "zzbox" case-blind although it sorts after "Z" as "Zoo" does, so the word
    // look-up does not share the limit that capitalTest shows.
    s.LookupWord = QStringLiteral("Zzboxes");
    QCOMPARE(FindBaseWord(indexed, s), LookupOutcome::Found);
    QCOMPARE(s.meaning(), QStringLiteral("无尾"));
    s.LookupWord = QStringLiteral("zzlooking");
    QCOMPARE(FindBaseWord(indexed, s), LookupOutcome::Found);
    QCOMPARE(s.meaning(), QStringLiteral("最后"));
}

// Runs a chain of edits on one Dictionary, each step building on the text the last one left. After
// the edits that change headwords or shift entries, disagreement() compares the index with a scan
// of the current text, which catches stale positions in entries the step does not name.
void TestDictSearch::indexFollowsEdits()
{
    Dictionary dict(kDict);
    const QString oldEntry = QStringLiteral("$look[lʊk]v. 看；n. 外表$");
    const QString newEntry = QStringLiteral("$look[lʊk]v. 看，瞧；n. 外表，样子$");
    const int studyBefore = dict.FindEntry(QStringLiteral("study"), MatchMode::Exact);

    // the meaning editor's save: a longer meaning shifts every later entry
    QCOMPARE(dict.replaceAll(oldEntry, newEntry), 1);
    WordLookupState s;
    s.LookupWord = QStringLiteral("looked");
    QCOMPARE(FindBaseWord(dict, s), LookupOutcome::Found);
    QCOMPARE(s.meaning(), QStringLiteral("v. 看，瞧；n. 外表，样子"));
    // The new meaning is five characters longer, so "study", which comes later in the text, must
    // move by exactly five.
    QCOMPARE(dict.FindEntry(QStringLiteral("study"), MatchMode::Exact),
             studyBefore + int(newEntry.size() - oldEntry.size()));
    QCOMPARE(disagreement(dict), QString());

    // an edit whose text runs into the headword changes which entry is found
    QCOMPARE(dict.replaceAll(QStringLiteral("$look[lʊk]"), QStringLiteral("$glance[lʊk]")), 1);
    // With the first "look" renamed, the later entry of the same spelling takes over. An index
    // that keeps just the first position per headword has to find it again.
    QCOMPARE(dict.FindEntry(QStringLiteral("look"), MatchMode::Exact), keyPos(dict.text(), "look"));
    s.LookupWord = QStringLiteral("look");
    FindBaseWord(dict, s);
    QCOMPARE(s.meaning(), QStringLiteral("第二个 look"));
    QCOMPARE(dict.FindEntry(QStringLiteral("Glance"), MatchMode::CaseInsensitive), 1);
    QCOMPARE(disagreement(dict), QString());

    // a new headword ahead of an old one of the same spelling takes its place
    QCOMPARE(dict.replaceAll(QStringLiteral("$glance[lʊk]"), QStringLiteral("$Study[x]$glance[lʊk]")), 1);
    // "Study" now stands first, so the case-blind search stops there, while the exact search still
    // goes to the old "study" further on.
    QCOMPARE(dict.FindEntry(QStringLiteral("STUDY"), MatchMode::CaseInsensitive), 1);
    QCOMPARE(dict.FindEntry(QStringLiteral("study"), MatchMode::Exact), keyPos(dict.text(), "study"));
    QCOMPARE(disagreement(dict), QString());

    // two equal entries sharing their "$": one is replaced, and counted once
    dict.setText(QStringLiteral("$a[]x$a[]x$b[]y$"));
    // A match uses up its closing "$", and the search goes on after it. The second "$a[]x$" has
    // lost its opening "$" to the first, so one replacement is made and counted.
    QCOMPARE(dict.replaceAll(QStringLiteral("$a[]x$"), QStringLiteral("$a[]z$")), 1);
    QCOMPARE(dict.text(), QStringLiteral("$a[]z$a[]x$b[]y$"));
    // Replacing a text by itself still counts its occurrences, here the four "$".
    QCOMPARE(dict.replaceAll(QStringLiteral("$"), QStringLiteral("$")), 4);
    QCOMPARE(disagreement(dict), QString());

    // no occurrence: nothing changes
    const QString before = dict.text();
    QCOMPARE(dict.replaceAll(QStringLiteral("$nothere[]<没找到!>$"), QStringLiteral("$x[]y$")), 0);
    QCOMPARE(dict.text(), before);

    // a whole new text
    dict.setText(QStringLiteral("$new[]x$"));
    // The old headwords must be gone as well as the new one present; positions kept from the
    // previous text would point outside this short one.
    QCOMPARE(dict.FindEntry(QStringLiteral("look"), MatchMode::Exact), 0);
    QCOMPARE(dict.FindEntry(QStringLiteral("new"), MatchMode::Exact), 1);
    dict.setText(QString());
    QCOMPARE(dict.FindEntry(QStringLiteral("new"), MatchMode::Exact), 0);
}

// Words and sentences to compare the index with the scan on: the tables
// above, a generated word list with its inflections, and the demo lessons'
// words when the demo course sources are present.
void TestDictSearch::indexAgreesWithScan_data()
{
    // The third column is true where a missing word is an error in the data. Elsewhere misses are
    // expected, and the two searches merely have to agree on them.
    QTest::addColumn<QString>("dictText");
    QTest::addColumn<QStringList>("sentences"); // each cut into tokens
    QTest::addColumn<bool>("everyWordFound");

    QStringList tableWords{"look", "Look", "TALL", "MONDAY", "monday", "looks", "looked", "boxes",
                           "studies", "studied", "stopped", "taller", "nicer", "happier",
                           "tallest", "nicest", "quickly", "going", "making", "running",
                           "bigger", "happily", "cats", "news", "horses", "Apples", "Studied",
                           "LOOKS", "OK", "things", "ed", "er", "est", "ing", "s", "xyzzy",
                           "He looked at the map", "Look at the map", "Zoo is a zoo",
                           "Z is a letter", "look, at it", "look at it."};
    QTest::newRow("tables") << kDict << tableWords << false;

    // The plain scan reads the whole text for every miss, so the list is
    // kept to a few thousand words.
    const gendict::Generated g = gendict::generate(1500, 99);
    QStringList sentences;
    gendict::Rng rng(5);
    // Every fourth of the 1500 headwords gives 375 sentences. formsOf yields 15 to 20 forms for a
    // word, which keeps the total within reach of the plain scan.
    for (int i = 0; i < g.words.size(); i += 4) {
        const QStringList forms = gendict::formsOf(g.words.at(i));
        // Joining the forms into a sentence lets the phrase search run over neighbouring words as
        // well as single look-ups.
        QString sentence = forms.join(QLatin1Char(' '));
        // words of entries nearby, to build phrase keys that hit
        sentence += QLatin1Char(' ') + g.words.value(i + 1) + QStringLiteral(" ")
                    + g.words.value(rng.below(int(g.words.size())));
        sentences << sentence;
    }
    // Case rules beyond ASCII: Unicode folds "ſ" to "s" and U+212A to "k", while "ß" becomes "SS"
    // when upper-cased. An index that folds its keys by another rule than the scan would disagree
    // on these words.
    sentences << QStringLiteral("CAFÉ café ſtop \u212Aing Straße STRASSE");
    QTest::newRow("generated word list") << g.text + QStringLiteral("$café[]x$king[]y$straße[]z$")
                                         << sentences << false;

    const DemoCourse demo = loadDemoCourse();
    // Without the course sources the row is left out and the test goes on with the other two.
    if (!demo.sentences.isEmpty())
        QTest::newRow("demo lessons") << demo.dictionary << demo.sentences << true;
}

// Takes each sentence token by token, as a user going through the lesson would, and compares the
// current-word look-up, the plain entry search in both modes and the phrase search. The first
// difference ends the row.
void TestDictSearch::indexAgreesWithScan()
{
    QFETCH(QString, dictText);
    QFETCH(QStringList, sentences);
    QFETCH(bool, everyWordFound);
    const Dictionary indexed(dictText);
    const Dictionary scan(dictText, Dictionary::PlainScan);
    int hits = 0;
    for (const QString &sentence : sentences) {
        const QStringList labels = lessons::WordTokens(sentence);
        // The tokens include blanks and punctuation as well as words. They are looked up too,
        // since both searches must treat them alike; only the demand for an entry is limited to
        // word tokens.
        for (int i = 0; i < labels.size(); ++i) {
            const QString &w = labels.at(i);
            ExerciseLookupState a, b;
            LookUpCurrentWord(indexed, a, w);
            LookUpCurrentWord(scan, b, w);
            QCOMPARE(stateText(a), stateText(b));
            hits += a.EntryPos > 0;
            // the demo course has an entry for every word its lessons show
            if (everyWordFound && lessons::IsWordToken(w))
                QVERIFY2(a.EntryPos > 0, qPrintable(w + QStringLiteral(" in: ") + sentence));
            for (const MatchMode mode : {MatchMode::Exact, MatchMode::CaseInsensitive})
                QCOMPARE(indexed.FindEntry(w, mode), scan.FindEntry(w, mode));
            // Five labels are three words and the two separators between them, enough for the
            // longest phrase key. a.LookupWord is passed on as the look-up left it: the headword
            // on a hit, the caption on a miss.
            const QStringList from = labels.mid(i, 5);
            QCOMPARE(phraseText(FindPhrase(indexed, a.LookupWord, from)),
                     phraseText(FindPhrase(scan, b.LookupWord, from)));
        }
        // whole blank-separated words too, letters beyond ASCII included
        for (const QString &w : sentence.split(QLatin1Char(' ')))
            for (const MatchMode mode : {MatchMode::Exact, MatchMode::CaseInsensitive})
                QCOMPARE(indexed.FindEntry(w, mode), scan.FindEntry(w, mode));
    }
    // Two searches that miss everything would agree too, so at least one hit is required in each
    // row.
    QVERIFY2(hits > 0, "the comparison found nothing at all");
}

// The tests need no window, so a main without a GUI application is enough. The class is declared
// in a source file, so its moc output has to be included here, or the Q_OBJECT members would be
// undefined at link time.
QTEST_GUILESS_MAIN(TestDictSearch)
#include "tst_dictsearch.moc"
