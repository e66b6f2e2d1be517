/*
 * Runs the word exercise on one sentence: build() cuts a record into tokens and blanks, typed
 * words are judged against the current blank, and hints add to the penalties. Filling the last
 * blank through checkWord() can turn those penalties into a score, which SaveSenRecord() writes
 * back to the lesson text. Token numbers are 1-based while m_tokens is 0-based. The current blank,
 * the count of letters shown and the cached look-up belong together, so code that changes the
 * blanks must bring all three up to date.
 */
#include "lessons/Exercise.h"
#include "dictionary/WordSounds.h"
#include "lessons/ExerciseScore.h"
#include "lessons/LessonText.h"
#include <algorithm>

namespace lessons {

namespace {

// Keys that submit the typed word; the double quote only while the box is
// not locked.
bool isSubmitKey(QChar key, bool locked)
{
    switch (key.unicode()) {
    case u' ': case u'!': case u',': case u'-': case u'.': case u':': case u';': case u'?':
        return true;
    case u'"':
        return !locked;
    default:
        return false;
    }
}

bool endsInLetter(const QString &caption)
{
    return !caption.isEmpty() && lessons::IsAsciiLetter(caption.back());
}

} // namespace

// Blanks, hyphens and double quotes stay, although they too can submit a word, because a phrase
// may contain them.
QString WithoutSubmitMarks(QString s)
{
    for (const QChar c : {u',', u'.', u'!', u'?', u';', u':'}) s.remove(c);
    return s;
}

ExerciseRules FillInRules(bool testMode, bool newWordsOnly)
{
    ExerciseRules r;
    r.testMode = testMode;
    r.newWordsOnly = newWordsOnly;
    return r;
}

// The extra flags act elsewhere: phraseIsOneWord in mergePhrases(), typedTextChoosesBlank in
// continuesBlank(), and hintTextLeads in pad().
ExerciseRules DictationRules()
{
    ExerciseRules r;
    r.testMode = true;
    r.newWordsOnly = false;
    r.phraseIsOneWord = true;
    r.typedTextChoosesBlank = true;
    r.hintTextLeads = true;
    return r;
}

// In a sentence of ten words a word is worth 10 points: its length then costs 1, its meaning 2,
// the word itself 5 and the whole sentence 30. Each letter of a five-letter word costs 2, so
// showing all five costs the word's full value.
double HintCost(int code, double wordValue, int wordLength)
{
    switch (code) {
    case HintAutoFill: return wordValue;
    case HintLength: return wordValue / 10;
    case HintMeaning:
    case HintPhonetic:
    case HintSound: return wordValue / 5;
    case HintLetters: return wordLength > 0 ? wordValue / wordLength : 0;
    case HintWord: return wordValue / 2;
    case HintSentence: return 3 * wordValue;
    default: return 0;
    }
}

// ---- building ---------------------------------------------------------------

void Exercise::buildAt(const QString &lessonText, int sentenceStart, int sentenceEnd,
                       const ExerciseRules &rules, const QString &phraseList)
{
    // SaveSenRecord() later replaces the text between these two positions, so they must refer to
    // the same lesson text that is passed to it.
    m_start = sentenceStart;
    m_end = sentenceEnd;
    build(lessons::TextBetween(lessonText, sentenceStart, sentenceEnd), rules, phraseList);
}

void Exercise::build(const QString &record, const ExerciseRules &rules, const QString &phraseList)
{
    m_rules = rules;
    m_record = record;
    const lessons::SentenceFields f = lessons::CutRecord(record);
    m_english = f.english;
    m_chinese = f.chinese;
    m_scores = f.scores;
    m_note = f.noteShown();
    m_times = f.times();

    m_tokens.clear();
    m_wordCount = 0;
    int at = 1; // where the token starts in the English (1-based)
    for (const QString &t : lessons::WordTokens(m_english)) {
        ExerciseToken tok;
        tok.caption = t;
        tok.word = endsInLetter(t);
        if (tok.word) {
            ++m_wordCount;
            tok.blank = !rules.newWordsOnly;
        }
        if (t.startsWith(lessons::NewWordMark)) tok.caption.remove(lessons::NewWordMark);
        // The mark follows its word, so it is the token appended last, not tok, that becomes a
        // new-word blank. This is how blanks arise when newWordsOnly is set.
        if (lessons::IsNewWordMarkAt(m_english, at)) {
            m_tokens.last().blank = true;
            m_tokens.last().newWord = true;
        }
        // The position advances by the uncut token t, since tok.caption may have lost its mark and
        // would put later positions out of step with m_english.
        at += int(t.size());
        m_tokens.append(tok);
    }
    mergePhrases(phraseList);

    // Must follow mergePhrases(), which may lower the word count: ten words are worth 10 points
    // each, but one phrase counted as a single word leaves nine at about 11.1.
    m_wordValue = m_wordCount > 0 ? 100.0 / m_wordCount : 0;
    m_currentBlank = firstBlank();
    m_hintPenalty.fill(0);
    m_wrongPenalty = 0;
    m_locked = false;
    // The cached look-up is known only by its blank's number, so without this a new sentence could
    // reuse the entry of the previous one.
    clearHints();
}

// Joins three neighbouring tokens, such as "look", " " and "up", when the list contains "$look
// up$" in any case. The "$" on both sides stops a match inside a longer phrase such as "$look
// upon$". Absorbed tokens stay in the list, so the numbering of the tokens does not change.
void Exercise::mergePhrases(const QString &phraseList)
{
    if (phraseList.isEmpty()) return;
    const int n = tokenCount();
    for (int i = 0; i + 2 < n; ++i) {
        // A triple that starts inside a phrase already merged is left alone:
        // its tokens belong to that phrase.
        if (m_tokens[i].absorbed) continue;
        const QString joined = m_tokens[i].caption + m_tokens[i + 1].caption + m_tokens[i + 2].caption;
        const QString key = QLatin1Char('$') + joined + QLatin1Char('$');
        if (!phraseList.contains(key, Qt::CaseInsensitive)) continue;
        // The phrase keeps the blank state of its first word.
        m_tokens[i].caption = joined;
        m_tokens[i].word = endsInLetter(joined);
        m_tokens[i + 1].absorbed = true;
        m_tokens[i + 1].blank = false;
        m_tokens[i + 2].absorbed = true;
        m_tokens[i + 2].blank = false;
        if (m_rules.phraseIsOneWord) --m_wordCount;
    }
}

Segment Exercise::segment(bool british) const
{
    return british ? Segment{m_times[0], m_times[1]} : Segment{m_times[2], m_times[3]};
}

// Out-of-range numbers get a shared static token, so the returned reference is valid for any k.
const ExerciseToken &Exercise::token(int k) const
{
    static const ExerciseToken none;
    return k >= 1 && k <= tokenCount() ? m_tokens[k - 1] : none;
}

QStringList Exercise::captions() const
{
    QStringList c;
    for (const ExerciseToken &t : m_tokens) c.append(t.caption);
    return c;
}

double Exercise::HintPenalty(int code) const
{
    // Penalties are stored by code - 2, so codes 2 to 9 use slots 0 to 7.
    return code >= 2 && code <= 9 ? m_hintPenalty[code - 2] : 0;
}

// Without a blank the result is labelCount() rather than a token to fill, so callers test
// blankLeft() before they index m_tokens with it.
int Exercise::firstBlank() const
{
    for (int k = 1; k <= tokenCount(); ++k)
        if (m_tokens[k - 1].blank) return k;
    return labelCount();
}

QString Exercise::blankCaption() const
{
    return blankLeft() ? m_tokens[m_currentBlank - 1].caption : QString();
}

// ---- typing -----------------------------------------------------------------

bool Exercise::continuesBlank(const QString &typed, QChar key) const
{
    // A phrase holds a blank (or a hyphen) between its words: a submit key
    // that continues the blank being typed is one of its letters.
    const QString text = typed + key;
    auto continues = [&](const ExerciseToken &t) {
        // The text must be shorter than the caption: with the blank "look up", a space after
        // "look" gives 5 of 7 characters and is typed rather than submitted.
        return t.blank && text.size() < t.caption.size()
            && t.caption.startsWith(text, Qt::CaseInsensitive);
    };
    if (!m_rules.typedTextChoosesBlank) return blankLeft() && continues(m_tokens[m_currentBlank - 1]);
    // Where the typed text picks its blank, a word it already spells is
    // submitted, even when a phrase begins with that word.
    const bool spellsABlank = std::any_of(m_tokens.begin(), m_tokens.end(), [&](const ExerciseToken &t) {
        return t.blank && t.caption.compare(typed, Qt::CaseInsensitive) == 0;
    });
    return !spellsABlank && std::any_of(m_tokens.begin(), m_tokens.end(), continues);
}

KeyOutcome Exercise::classifyKey(QChar key, const QString &textBeforeCaret) const
{
    // Enter is tested first, so it is dropped even when the sentence is finished. After that point
    // a space asks for the next sentence and other keys are simply typed.
    if (key == QChar(13)) return {KeyAction::Drop, false};
    if (!blankLeft()) return {key == u' ' ? KeyAction::NextSentence : KeyAction::Type, false};
    if (isSubmitKey(key, m_locked) && !continuesBlank(textBeforeCaret, key))
        return {KeyAction::Submit, true};
    return {KeyAction::Type, true};
}

// The first pass takes the first blank that begins with the typed text, and the second lets an
// exact match win: with blanks "there" and "the" in that order, typing "the" chooses the second.
// An empty text begins every caption and so chooses the first blank. The result is true only when
// the current blank moves.
bool Exercise::chooseBlank(const QString &typed)
{
    int choice = 0;
    for (int k = 1; k <= tokenCount() && !choice; ++k) {
        const ExerciseToken &t = m_tokens[k - 1];
        if (t.blank && t.caption.startsWith(typed, Qt::CaseInsensitive)) choice = k;
    }
    for (int k = 1; k <= tokenCount(); ++k) {
        const ExerciseToken &t = m_tokens[k - 1];
        if (t.blank && t.caption.compare(typed, Qt::CaseInsensitive) == 0) {
            choice = k;
            break;
        }
    }
    if (!choice || choice == m_currentBlank) return false;
    m_currentBlank = choice;
    // The letters shown belonged to the word left behind.
    m_letterCount = 0;
    return true;
}

bool Exercise::fullMatch(const QString &typed) const
{
    return blankLeft() && blankCaption().compare(typed, Qt::CaseInsensitive) == 0;
}

// Judges the box text against the current blank, ignoring case. A right answer closes the blank
// and moves to the first one left; a wrong one keeps it, costs half a word's value and returns a
// selection covering the part to retype. With no blank left nothing is checked or charged.
CheckResult Exercise::checkWord(const QString &boxText)
{
    CheckResult r;
    if (!blankLeft()) return r;
    r.checked = true;
    r.blank = m_currentBlank;
    r.typed = WithoutSubmitMarks(boxText);
    // The word is cleaned the same way, so a phrase written with a mark that
    // cannot be typed is still judged right when it is filled in.
    const QString word = WithoutSubmitMarks(blankCaption());
    const QString &typed = r.typed;
    // i: the first typed letter that differs from the word (a letter past the
    // word's end always does), length + 1 when none does.
    int i = 1;
    while (i <= typed.size() && i <= word.size()
           && typed.at(i - 1).toLower() == word.at(i - 1).toLower())
        ++i;

    if (typed.size() == word.size() && i == typed.size() + 1) {
        r.right = true;
        // The blank must be closed before firstBlank() runs, or the same word could be found
        // again.
        m_tokens[m_currentBlank - 1].blank = false;
        m_currentBlank = firstBlank();
        clearHints();
        if (!blankLeft()) {
            r.completed = true;
            m_locked = true;
            if (m_rules.scoresSentences()) {
                const int score = SentenceScore(m_hintPenalty, m_wrongPenalty);
                r.score = score;
                // The score group goes into m_scores only; the lesson text changes when
                // SaveSenRecord() is called.
                m_scores += ScoreGroup(score);
            }
        }
        return r;
    }

    // For "there" typed as "thare", i stops at 3: two letters count as shown, and the selection
    // starts at 2 with length 3, covering "are". The next letter hint then shows "the". For "the"
    // alone, i is 4 and the selection is empty, leaving the position after the last letter.
    m_letterCount = i - 1;
    r.boxText = r.typed;
    r.selStart = i - 1;
    r.selLength = int(typed.size()) - i + 1;
    m_wrongPenalty += m_wordValue / 2;
    return r;
}

CheckResult Exercise::autoFill()
{
    // Nothing to fill, nothing to pay: holding the button after the last
    // blank costs no points.
    if (!blankLeft()) return {};
    // Charged before checkWord(), because filling the last blank computes the sentence score there
    // and a later charge would be missed.
    m_hintPenalty[HintAutoFill - 2] += m_wordValue;
    clearHints();
    return checkWord(blankCaption().toLower());
}

// ---- hints ------------------------------------------------------------------

void Exercise::clearHints()
{
    m_letterCount = 0;
    m_lookedUpBlank = 0;
}

const dictionary::ExerciseLookupState &Exercise::lookUp(const dictionary::Dictionary &ciku)
{
    // One dictionary search serves all hints for the same blank. Zero in m_lookedUpBlank means
    // nothing is cached, so code that changes the word behind a number must reset it, as
    // clearHints() and clickWord() do.
    if (m_lookedUpBlank != m_currentBlank) {
        dictionary::LookUpCurrentWord(ciku, m_lookup, blankCaption());
        m_lookedUpBlank = m_currentBlank;
    }
    return m_lookup;
}

// Searches from the dictionary's headword when the word was found, otherwise from the caption
// itself. The list handed over starts with the current blank and holds at most five captions,
// fewer near the end of the sentence.
dictionary::PhraseSearchResult Exercise::findPhrase(const dictionary::Dictionary &ciku)
{
    const dictionary::ExerciseLookupState &w = lookUp(ciku);
    const QString h = w.EntryPos > 0 ? w.FoundHeadword : blankCaption();
    QStringList following;
    for (int k = m_currentBlank; k <= tokenCount() && following.size() < 5; ++k)
        following.append(m_tokens[k - 1].caption);
    return dictionary::FindPhrase(ciku, h, following);
}

QString Exercise::pad(const QString &text, int blanks) const
{
    const QString b(blanks, u' ');
    return m_rules.hintTextLeads ? b + text : text + b;
}

// Fills the slots for one hint and then books its cost twice: in m_hintPenalty for the sentence
// score, and in out.cost, which adds up when autoHints() gives several hints. The caller must have
// made sure that a blank is left. A look-up that finds no entry is still charged.
void Exercise::giveHint(int code, const dictionary::Dictionary &ciku, HintOutcome &out)
{
    const QString word = blankCaption();
    auto phraseMark = [&](const dictionary::PhraseSearchResult &p) {
        if (p.found) out.text[SlotPhraseMark] = PhraseMarkText;
    };
    switch (code) {
    case HintLength:
        out.text[SlotLength] = pad(QString::number(word.size()), 1);
        break;
    case HintMeaning: {
        const auto &w = lookUp(ciku);
        out.text[SlotMeaning] = w.EntryPos > 0 ? pad(w.meaning(), 1) : QString();
        const auto p = findPhrase(ciku);
        out.text[SlotPhraseMeaning] = p.PhraseMeaning;
        phraseMark(p);
        break;
    }
    case HintPhonetic: {
        const auto &w = lookUp(ciku);
        out.text[SlotPhonetic] = w.EntryPos > 0 ? pad(w.phonetic(), 2) : QString();
        break;
    }
    case HintSound: {
        const auto &w = lookUp(ciku);
        out.soundPath = w.EntryPos > 0 ? dictionary::GetWordSoundPath(w.FoundHeadword) : QString();
        break;
    }
    case HintLetters:
        ++m_letterCount;
        out.text[SlotLetters] = pad(word.left(m_letterCount), 2);
        // For "cat" the third use shows the whole word and resets the count, so a fourth shows "c"
        // again and is charged like the others.
        if (m_letterCount >= word.size()) m_letterCount = 0; // the next use starts again at one
        break;
    case HintWord: {
        out.text[SlotWord] = pad(word, 1);
        const auto p = findPhrase(ciku);
        out.text[SlotPhrase] = p.PhraseHeadword;
        phraseMark(p);
        break;
    }
    case HintSentence:
        out.text[SlotSentence] = lessons::PlainEnglish(m_english);
        out.showSentencePanel = true;
        break;
    default:
        return; // no hint of its own, no cost
    }
    const double cost = HintCost(code, m_wordValue, int(word.size()));
    m_hintPenalty[code - 2] += cost;
    out.cost += cost;
    out.charged = true;
}

HintOutcome Exercise::showHint(int code, const dictionary::Dictionary &ciku)
{
    HintOutcome out;
    // The range test keeps HintAutoFill out, whose penalty is booked by autoFill() and
    // clickWord().
    if (blankLeft() && code >= HintLength && code <= HintSentence) giveHint(code, ciku, out);
    return out;
}

HintOutcome Exercise::autoHints(const AutoHintFlags &flags, const dictionary::Dictionary &ciku)
{
    HintOutcome out;
    if (!blankLeft()) return out;
    for (int code = HintLength; code <= HintSentence; ++code) {
        if (!flags[code]) continue;
        if (code == HintLetters) m_letterCount = 0; // one letter for a new word
        giveHint(code, ciku, out);
        if (code == HintSound) out.soundDelayed = true;
    }
    return out;
}

// Gathers meaning, phonetic, sound, word and phrase without touching the penalties. It describes
// the current blank, so it has to run before checkWord() accepts the word and moves on.
HintOutcome Exercise::fullMatchInfo(const dictionary::Dictionary &ciku)
{
    HintOutcome out;
    if (!blankLeft()) return out;
    const auto &w = lookUp(ciku);
    const bool found = w.EntryPos > 0;
    out.text[SlotMeaning] = found ? pad(w.meaning(), 1) : QString();
    out.text[SlotPhonetic] = found ? pad(w.phonetic(), 2) : QString();
    // A word the dictionary lacks has no headword to name a sound by.
    out.soundPath = found ? dictionary::GetWordSoundPath(w.FoundHeadword) : QString();
    out.text[SlotWord] = pad(blankCaption(), 1);
    const auto p = findPhrase(ciku);
    out.text[SlotPhraseMeaning] = p.PhraseMeaning;
    out.text[SlotPhrase] = p.PhraseHeadword;
    if (p.found) out.text[SlotPhraseMark] = PhraseMarkText;
    return out;
}

// ---- clicks and write-back ----------------------------------------------------

ClickResult Exercise::clickWord(int k)
{
    ClickResult r;
    if (k < 1 || k > tokenCount()) return r;
    ExerciseToken &t = m_tokens[k - 1];
    if (endsInLetter(t.caption) && !t.absorbed) {
        r.changed = true;
        if (t.blank) {
            t.blank = false;
            r.revealed = true;
            m_hintPenalty[HintAutoFill - 2] += m_wordValue;
        } else {
            t.blank = true;
        }
    }
    m_currentBlank = firstBlank();
    m_letterCount = 0;
    m_lookedUpBlank = 0;
    m_locked = false;
    r.runAutoHints = m_currentBlank >= k;
    return r;
}

QString Exercise::SaveSenRecord(QString &lessonText)
{
    const QString record = lessons::BuildRecord(m_english, m_chinese, m_scores, m_note, m_times);
    // The text is replaced only where something stands between the stored positions; the record is
    // built and returned either way.
    if (!lessons::TextBetween(lessonText, m_start, m_end).isEmpty())
        lessons::ReplaceRecord(lessonText, m_start, m_end, record);
    m_record = record;
    // The new record may differ in length, for instance after a score was added, so the end is
    // searched again for the next save.
    if (m_start > 0) m_end = lessons::NextRecordMark(lessonText, m_start);
    return record;
}

// ---- helpers ------------------------------------------------------------------

QString ChineseMask(const QString &chinese)
{
    QString mask;
    for (qsizetype i = 0; i < chinese.size(); ++i) {
        const QChar c = chinese.at(i);
        // A character outside the basic plane takes two units; its high surrogate already yields
        // the square.
        if (c.isLowSurrogate()) continue; // one mark per character
        switch (c.unicode()) {
        case u'。': case u'，': case u'！': case u'？':
            mask += c;
            break;
        default:
            mask += QChar(0x25A0); // ■
        }
    }
    return mask;
}

} // namespace lessons
