// Dictionary searches: the index answers every look-up as the plain scan of
// the same text does. Input: the dictionary text, \0, words to look up.
#include "Fuzz.h"
#include "dictionary/DictSearch.h"
#include "dictionary/Dictionary.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>

using namespace dictionary;

namespace {

// Serves both as the comparison and as the failure message: two look-ups count as equal when these
// fields print alike.
QString describe(const WordLookupState &s)
{
    return QStringLiteral("%1 %2 %3 %4 %5 [%6]")
        .arg(s.LookupWord).arg(s.EntryPos).arg(s.EntryEnd).arg(s.PhoneticOpen).arg(s.PhoneticClose)
        .arg(s.EntryText);
}

// Both dictionaries must hold the same text. The indexed one is held against the scanning one and,
// for single entries, against ScanFindEntry too.
void compare(const Dictionary &indexed, const Dictionary &scan, const QStringList &words)
{
    for (const QString &w : words) {
        for (MatchMode mode : {MatchMode::Exact, MatchMode::CaseInsensitive}) {
            const int a = indexed.FindEntry(w, mode);
            FUZZ_CHECK(a == scan.FindEntry(w, mode), w);
            FUZZ_CHECK(a == ScanFindEntry(scan.text(), w, mode), w);
            // Misses are cut as well, so CutEntry has to take whatever FindEntry returns for them.
            const EntryCut cut = indexed.CutEntry(a);
            FUZZ_CHECK(cut.EntryText.size() <= indexed.text().size(), w);
        }
        WordLookupState a, b;
        a.LookupWord = b.LookupWord = w;
        const LookupOutcome oa = FindBaseWord(indexed, a);
        const LookupOutcome ob = FindBaseWord(scan, b);
        FUZZ_CHECK(oa == ob && describe(a) == describe(b), describe(a) + QStringLiteral("\n---\n") + describe(b));
        // The phrase search from this word over the words after it.
        const QStringList after = words.mid(words.indexOf(w), 5);
        // The list begins with the word itself, at its first place in words, so a repeated word is
        // searched the same way again. Where the look-up left no headword, the word stands in.
        const PhraseSearchResult pa = FindPhrase(indexed, a.headword().isEmpty() ? w : a.headword(), after);
        const PhraseSearchResult pb = FindPhrase(scan, b.headword().isEmpty() ? w : b.headword(), after);
        FUZZ_CHECK(pa.found == pb.found && pa.PhraseEntryPos == pb.PhraseEntryPos
                       && pa.PhraseEntryText == pb.PhraseEntryText && pa.PhraseMeaning == pb.PhraseMeaning,
                   after.join(QLatin1Char(' ')));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a zero byte the whole input is dictionary text, and the words come from its
    // headwords alone.
    const QList<QByteArray> parts = fuzz::parts(fuzz::bytes(data, size), 2);
    const QString text = platform::Decode936(parts[0]);
    static const QRegularExpression blanks(QStringLiteral("[\\s]+"));
    QStringList words = platform::Decode936(parts[1]).split(blanks, Qt::SkipEmptyParts).mid(0, 24);
    // Headwords of the text itself, which hit.
    for (const QString &entry : text.split(QLatin1Char('$')).mid(0, 24)) {
        const qsizetype open = entry.indexOf(QLatin1Char('['));
        // An entry "go[" gives go, GO and gos: as it stands, in other case and with an ending.
        // With 24 words given and 24 entries, at most 96 are looked up, which bounds the slow
        // scans.
        if (open > 0)
            words << entry.left(open) << entry.left(open).toUpper() << entry.left(open) + QStringLiteral("s");
    }

    Dictionary indexed(text, Dictionary::Indexed);
    const Dictionary scan(text, Dictionary::PlainScan);
    compare(indexed, scan, words);

    // An edit of the text rebuilds the index.
    if (words.size() >= 2) {
        Dictionary edited = indexed;
        // Neither word is empty, so the search text isn't either. The scan below is built from the
        // edited text, so an index still describing the old one would show.
        edited.replaceAll(words[0], words[1]);
        compare(edited, Dictionary(edited.text(), Dictionary::PlainScan), words);
    }
    return 0;
}
