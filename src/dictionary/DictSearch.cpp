/*
 * Finds dictionary entries for a word, trying shortened forms when the word itself has none, and
 * for phrases joined from neighbouring captions. A word look-up picks its match mode from the
 * first character, asks the Dictionary for a 1-based entry position, and cuts that entry into the
 * caller's state. The phrase search takes the headword such a look-up found, so it runs after it.
 * Nothing is kept here between calls; results live in the caller's state or in the returned
 * structure.
 */
#include "dictionary/DictSearch.h"

namespace dictionary {

std::optional<MatchMode> LookupMode(const QString &word)
{
    if (word.isEmpty())
        return std::nullopt;
    const char16_t c = word.at(0).unicode();
    if (c >= 'a' && c <= 'z')
        return MatchMode::Exact;
    if (c >= 'A' && c <= 'Z')
        return MatchMode::CaseInsensitive;
    return std::nullopt;
}

// The endings are matched in lower case only, so "STUDIES" gives no candidates. The "s" rule goes
// on only while the shortened form ends in "e" and then "i": "boxes" gives "boxe", "box";
// "studies" gives "studie", "studi", "study". The other rules list their forms without such tests,
// so non-words like "runne" for "running" appear and simply find no entry.
QStringList BaseFormCandidates(const QString &w)
{
    const int n = int(w.size());
    // W less k (+ suffix); a candidate needing more characters than W has
    // ends the rule.
    auto less = [&](int k, const char *suffix = "") -> std::optional<QString> {
        if (k > n)
            return std::nullopt;
        return w.left(n - k) + QLatin1String(suffix);
    };
    QStringList out;
    auto addAll = [&](std::initializer_list<std::optional<QString>> cands) {
        for (const auto &c : cands) {
            if (!c)
                return;
            out << *c;
        }
    };

    if (w.endsWith(QLatin1String("s"))) {
        const auto c1 = less(1);
        if (!c1)
            return out;
        out << *c1;
        if (!c1->endsWith(QLatin1Char('e')))
            return out;
        const auto c2 = less(2);
        if (!c2)
            return out;
        out << *c2;
        if (!c2->endsWith(QLatin1Char('i')))
            return out;
        if (const auto c3 = less(3, "y"))
            out << *c3;
    } else if (w.endsWith(QLatin1String("ed"))) {
        addAll({less(1), less(2), less(3, "y"), less(3)});
    } else if (w.endsWith(QLatin1String("er"))) {
        addAll({less(2), less(2, "e"), less(3, "y")});
    } else if (w.endsWith(QLatin1String("est"))) {
        addAll({less(3), less(3, "e"), less(4, "y")});
    } else if (w.endsWith(QLatin1String("ly"))) {
        addAll({less(2)});
    } else if (w.endsWith(QLatin1String("ing"))) {
        addAll({less(3), less(3, "e"), less(4)});
    }
    return out;
}

LookupOutcome FindBaseWord(const Dictionary &dict, WordLookupState &state)
{
    const QString &w = state.LookupWord;
    const auto mode = LookupMode(w);
    if (!mode)
        return LookupOutcome::NotRun;

    int pos = dict.FindEntry(w, *mode);
    if (pos == 0) {
        // The candidates are tried under the mode of the original word, and the first hit wins, so
        // their order decides which entry is shown.
        for (const QString &candidate : BaseFormCandidates(w)) {
            pos = dict.FindEntry(candidate, *mode);
            if (pos > 0)
                break;
        }
    }
    // Stored before the miss returns, so EntryPos is 0 then, while the other fields still describe
    // an earlier hit.
    state.EntryPos = pos;
    if (pos == 0)
        return LookupOutcome::NotFound;

    const EntryCut cut = dict.CutEntry(pos);
    state.EntryEnd = cut.EntryEnd;
    state.EntryText = cut.EntryText;
    state.PhoneticOpen = cut.PhoneticOpen;
    state.PhoneticClose = cut.PhoneticClose;
    return LookupOutcome::Found;
}

LookupOutcome LookUpCurrentWord(const Dictionary &dict, ExerciseLookupState &state,
                                const QString &caption)
{
    state.LookupWord = caption;
    const LookupOutcome outcome = FindBaseWord(dict, state);
    if (outcome == LookupOutcome::Found) {
        // headword() reads the entry just cut, so the caption "studies" found under "study" leaves
        // "study" in LookupWord.
        state.LookupWord = state.headword();
        state.FoundHeadword = state.LookupWord;
    } else {
        // Results of an earlier blank must not stand for this one.
        state.EntryPos = 0;
        state.FoundHeadword.clear();
    }
    state.WordLookedUp = true;
    return outcome;
}

bool PassesCapitalTest(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.at(0).unicode();
    if (c >= 'A' && c <= 'Y')
        return true;
    // "Z" is the upper bound itself, and a longer text starting with it sorts after it: "Zoo"
    // fails where "Yes" passes.
    return c == 'Z' && text.size() == 1;
}

std::optional<QString> BasePhraseCandidate(const QString &h, const QStringList &captions)
{
    if (captions.size() < 3)
        return std::nullopt;
    // The parts are joined with nothing between them, so a space in the phrase has to come from a
    // caption. The headword stands in for the first caption.
    return h + captions.at(1) + captions.at(2);
}

std::optional<QString> WrittenPhraseCandidate(const QStringList &captions)
{
    if (captions.size() < 5)
        return std::nullopt;
    return captions.at(0) + captions.at(1) + captions.at(2) + captions.at(3) + captions.at(4);
}

// Needs a position above 0, since it sets found without testing the cut. It fills the whole
// result, so a second hit leaves nothing of the first.
static void cutPhrase(const Dictionary &dict, int pos, PhraseSearchResult &r)
{
    const EntryCut cut = dict.CutEntry(pos);
    r.PhraseEntryPos = pos;
    r.PhraseEntryEnd = cut.EntryEnd;
    r.PhraseEntryText = cut.EntryText;
    r.PhraseHeadword = EntryHeadword(cut.EntryText, cut.PhoneticOpen);
    r.PhraseMeaning = EntryMeaning(cut.EntryText, cut.PhoneticClose);
    r.found = true;
}

PhraseSearchResult FindPhrase(const Dictionary &dict, const QString &h,
                              const QStringList &captions)
{
    PhraseSearchResult r;
    if (const auto base = BasePhraseCandidate(h, captions)) {
        // Reading the third caption is within range here, because a base candidate exists only
        // when there are at least three.
        const MatchMode mode = PassesCapitalTest(h) || PassesCapitalTest(captions.at(2))
                                   ? MatchMode::CaseInsensitive
                                   : MatchMode::Exact;
        if (const int pos = dict.FindEntry(*base, mode))
            cutPhrase(dict, pos, r);
    }
    if (const auto written = WrittenPhraseCandidate(captions)) {
        const MatchMode mode = PassesCapitalTest(captions.at(0)) || PassesCapitalTest(captions.at(2))
                                       || PassesCapitalTest(captions.at(4))
                                   ? MatchMode::CaseInsensitive
                                   : MatchMode::Exact;
        // The written key's position replaces the base key's; the base
        // phrase's fields stand unless this key hits too.
        r.PhraseEntryPos = dict.FindEntry(*written, mode);
        if (r.PhraseEntryPos > 0)
            cutPhrase(dict, r.PhraseEntryPos, r);
    }
    // After a base hit and a written miss, found is true and the base texts remain although
    // PhraseEntryPos is 0, so found is what tells a hit.
    return r;
}

} // namespace dictionary
