#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "dictionary/Dictionary.h"

namespace dictionary {

// The comparison a word look-up uses, chosen by the word's first character:
// "a".."z" exact, "A".."Z" case-insensitive; anything else (or an empty
// word) runs no look-up at all.
std::optional<MatchMode> LookupMode(const QString &word);

// The variables a window keeps for its word look-up. A hit overwrites all
// results; a miss sets only EntryPos to 0; a look-up that does not run
// changes nothing.
struct WordLookupState {
    QString LookupWord;    // in
    int EntryPos = 0;      // out: "$" of the entry found, 0 = not found
    int EntryEnd = 0;
    QString EntryText;
    int PhoneticOpen = 0;
    int PhoneticClose = 0;

    QString headword() const { return EntryHeadword(EntryText, PhoneticOpen); }
    QString phonetic() const { return EntryPhonetic(EntryText, PhoneticOpen, PhoneticClose); }
    QString meaning() const { return EntryMeaning(EntryText, PhoneticClose); }
};

enum class LookupOutcome { NotRun, NotFound, Found };

// The base-form candidates of `word`, in the order they are tried after the
// word itself fails: the rule of its ending ("s", "ed", "er", "est", "ly",
// "ing"), with the "s" rule's conditions applied; empty when no rule applies.
QStringList BaseFormCandidates(const QString &word);

// Looks state.LookupWord up: unchanged first, then its base-form candidates,
// each under the mode of its first character; cuts the entry on a hit.
LookupOutcome FindBaseWord(const Dictionary &dict, WordLookupState &state);

// The look-up state of the fill-in and dictation windows.
struct ExerciseLookupState : WordLookupState {
    QString FoundHeadword;     // the headword of the last hit; empty after a miss
    bool WordLookedUp = false; // fill-in window: hints search only while false
};

// Looks up the current blank's caption: LookupWord = caption, FindBaseWord,
// and on a hit LookupWord = FoundHeadword = the headword. A miss (or a
// caption that runs no look-up) leaves EntryPos 0 and FoundHeadword empty, so
// no earlier word's sound or meaning is offered for this blank.
// WordLookedUp becomes true either way.
LookupOutcome LookUpCurrentWord(const Dictionary &dict, ExerciseLookupState &state,
                                const QString &caption);

// The capital test of the phrase search: the whole text, compared by code
// units, lies between "A" and "Z" (passes for "A".."Y" + anything and "Z").
bool PassesCapitalTest(const QString &text);

struct PhraseSearchResult {
    int PhraseEntryPos = 0;
    int PhraseEntryEnd = 0;
    QString PhraseEntryText;
    QString PhraseHeadword; // empty when no key hit
    QString PhraseMeaning;
    bool found = false;     // a key hit: the caller shows "[词组]"
};

// Phrase search from a word label. `h` is the headword the word look-up found
// (or the word itself); `captions` holds w0 (the word's own caption) and the
// captions of the labels that follow it, as many as exist (only the first
// five are read). BasePhraseKey h+w1+w2 needs w1, w2; WrittenPhraseKey
// w0+..+w4 needs w1..w4 and, when found, wins.
PhraseSearchResult FindPhrase(const Dictionary &dict, const QString &h,
                              const QStringList &captions);

// The two keys' candidates (without "$" and "["); empty optional when the
// labels they need do not exist.
std::optional<QString> BasePhraseCandidate(const QString &h, const QStringList &captions);
std::optional<QString> WrittenPhraseCandidate(const QStringList &captions);

} // namespace dictionary
