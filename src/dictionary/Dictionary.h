#pragma once
#include <QHash>
#include <QString>
#include <QStringView>

namespace dictionary {

// How a candidate's key "$" + candidate + "[" is compared with the text.
enum class MatchMode {
    Exact,           // every character equal
    CaseInsensitive, // letters match regardless of case; "$" and "[" only themselves
};

// What CutEntry gives for an entry found at EntryPos (all positions 1-based).
struct EntryCut {
    int EntryEnd = 0;      // the "$" closing the entry (length + 1 when no "$" follows)
    QString EntryText;     // headword "[" phonetic "]" meaning, without the "$" marks
    int PhoneticOpen = 0;  // first "[" in EntryText, 0 when none
    int PhoneticClose = 0; // first "]" after PhoneticOpen in EntryText, 0 when none
};

// Fields of an entry text by its bracket positions. Entries outside the
// format never fail: no "[" makes the whole text the headword, a missing or
// misplaced "]" gives an empty phonetic, no "]" an empty meaning.
QString EntryHeadword(const QString &entryText, int phoneticOpen);
QString EntryPhonetic(const QString &entryText, int phoneticOpen, int phoneticClose);
QString EntryMeaning(const QString &entryText, int phoneticClose);

// The dictionary text `dict` ("$" entry "$" entry ... "$") together with an
// index of its headwords. The text only changes through setText() and
// replaceAll(), and each of them rebuilds the index, so an indexed search
// always answers exactly like a first-match scan of the current text.
class Dictionary {
public:
    enum Search {
        Indexed,   // hash look-up of the headword (the program's choice)
        PlainScan, // linear scan from the first character (reference, benchmarks)
    };

    Dictionary() = default;
    explicit Dictionary(const QString &text, Search search = Indexed);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // Replaces every occurrence of `search` by `replacement`, left to right,
    // occurrences never overlapping; returns how many were replaced.
    int replaceAll(const QString &search, const QString &replacement);

    // Reads "\dkl.ocb" (RTF or code-page-936 plain text) from `path`; a
    // missing or unreadable file leaves a text without entries.
    void loadFile(const QString &path);

    Search search() const { return m_search; }
    void setSearch(Search search);

    // Position (1-based) of the first "$" + candidate + "[" in the text under
    // `mode`, 0 when it does not occur.
    int FindEntry(const QString &candidate, MatchMode mode) const;
    // The entry starting at `entryPos` (> 0); a zero-filled cut for 0 or a
    // position past the text.
    EntryCut CutEntry(int entryPos) const;

    // Number of entries the index holds (headwords followed by "[").
    int indexedEntryCount() const { return m_entryCount; }

private:
    void rebuildIndex();
    int scanFind(const QString &candidate, MatchMode mode) const;

    QString m_text;
    QHash<QStringView, int> m_exact; // headword (a view into m_text) -> its first "$" (1-based)
    QHash<QString, int> m_fold;      // case-folded headword -> its first "$" (1-based)
    int m_entryCount = 0;
    Search m_search = Indexed;
};

// Where the dictionary lives: program folder + "\dkl.ocb".
QString DictionaryFilePath();

// Plain first-match scan of any text: the rule FindEntry must agree with.
int ScanFindEntry(const QString &text, const QString &candidate, MatchMode mode);

// Case folding unit for unit (code point for code point, length kept), the
// same folding the case-insensitive scan applies.
QString FoldCase(const QString &s);

} // namespace dictionary
