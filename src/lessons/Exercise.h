#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "dictionary/DictSearch.h"

// The exercise core of the fill-in window and the dictation window.
//
// An Exercise is the state of one attempt at one sentence: the record it was
// built from and the "*" marks around it in the lesson text, the sentence's
// word tokens (one per word label of the window: caption, word or separator,
// blank or shown), the current blank, the worth of one word (`WordValue`),
// and the points spent on hints (`HintPenalty`, one counter per `HintCode`)
// and on wrong words (`WrongPenalty`). A window builds it for every sentence
// and forwards its events to it:
//   a key in the typing box   -> classifyKey
//   the box text changed      -> chooseBlank (dictation), fullMatch, fullMatchInfo
//   a submitted word          -> checkWord
//   F2 / the fill button      -> autoFill
//   F3..F9 / a hint caption   -> showHint; a new current word -> autoHints (fill-in)
//   a click on a word label   -> clickWord (fill-in)
//   a scored sentence         -> SaveSenRecord (writes the record back)
// Each call updates the state and returns what the window must show, select
// or play. Widgets, timers and sounds stay with the window; the layout of the
// labels is the window's too (it reads each token's caption and flags).
// Scores, score histories, the lesson score and the progress curve are plain
// functions in ExerciseScore.h.
//
// The two windows differ in a few rules; ExerciseRules names each of them,
// and FillInRules() and DictationRules() give each window its own set.
namespace lessons {

struct ExerciseRules {
    bool newWordsOnly = false;          // only the words followed by "☆" are blanks
    bool testMode = true;               // a completed sentence is scored (never with newWordsOnly)
    bool phraseIsOneWord = false;       // a merged phrase counts as one word in WordValue;
                                        // otherwise the words are counted before merging
    bool typedTextChoosesBlank = false; // the typed text picks the blank it aims at
    bool hintTextLeads = false;         // hint texts get their blanks in front, not behind

    bool scoresSentences() const { return testMode && !newWordsOnly; }
};

// Fill-in window: its stored mode, words counted before merging, the current
// blank fixed until it is typed, hint texts followed by their blanks.
ExerciseRules FillInRules(bool testMode, bool newWordsOnly);
// Dictation window: always a test of every word, a phrase one word, the
// typed text choosing its blank, hint texts preceded by their blanks.
ExerciseRules DictationRules();

// HintCode values: F2 .. F10, and the hint captions 3 .. 9.
enum HintCode {
    HintAutoFill = 2,
    HintLength = 3,
    HintMeaning = 4,
    HintPhonetic = 5,
    HintSound = 6,
    HintLetters = 7,
    HintWord = 8,
    HintSentence = 9,
    HintChinese = 10, // shows the Chinese line; costs nothing
};

// Points one use of a hint costs (`HintCost`); 0 for codes that cost nothing.
double HintCost(int code, double wordValue, int wordLength);

// One counter per HintCode 2..9, indexed by code - 2.
using HintPenalties = std::array<double, 8>;

// The hint labels a hint writes, by their index (3..12); the "[词组]" mark
// goes to HintPhraseMark.
enum HintSlot {
    SlotLength = 3,
    SlotMeaning = 4,
    SlotPhonetic = 5,
    SlotLetters = 7,
    SlotWord = 8,
    SlotSentence = 9,
    SlotPhraseMark = 10,
    SlotPhraseMeaning = 11,
    SlotPhrase = 12,
};
inline const QString PhraseMarkText = QStringLiteral("[词组]");

// What a hint gives the window.
struct HintOutcome {
    bool charged = false;     // a hint was given and its cost added
    double cost = 0;
    // New captions of the hint labels; slots left empty keep theirs.
    std::array<std::optional<QString>, 13> text;
    bool showSentencePanel = false;
    QString soundPath;        // word sound to play; empty: play nothing
    bool soundDelayed = false; // play it when the delay timer fires (automatic hints)
};

// Which hints the fill-in window shows by itself for every new current word,
// indexed by HintCode (3..9 used).
using AutoHintFlags = std::array<bool, 10>;

// One word label of the sentence.
struct ExerciseToken {
    QString caption;       // as shown: "☆" removed; a merged phrase holds its three tokens
    bool word = false;     // ends in an ASCII letter
    bool blank = false;    // hidden behind its underline, still to be typed
    bool absorbed = false; // taken into the phrase of an earlier token: 1 twip wide, never a blank
    bool newWord = false;  // followed by "☆" in the sentence
};

// What the typing box does with a key press.
enum class KeyAction {
    Drop,         // Enter: swallowed here; the window's key table handles it
    Submit,       // swallowed; judge the box text with checkWord
    NextSentence, // swallowed; the sentence is done, go on to the next one
    Type,         // the key goes into the box as usual
};
struct KeyOutcome {
    KeyAction action = KeyAction::Type;
    bool clickSound = false; // the key click sound plays
};

// What judging a submitted word gives the window.
struct CheckResult {
    bool checked = false;  // a blank remained and was judged
    bool right = false;
    int blank = 0;         // index of the blank judged
    QString typed;         // the text judged (submit marks removed)
    QString boxText;       // the box afterwards: "" after a right word, `typed` after a wrong one
    int selStart = 0;      // wrong word: the selection from the first wrong letter
    int selLength = 0;     //   to the end (0-based start; nothing when all letters were right)
    bool completed = false;        // that was the sentence's last blank: lock the box
    std::optional<int> score;      // the SentenceScore, when the completed sentence is scored
};

// What a click on a word label (fill-in window) did.
struct ClickResult {
    bool changed = false;      // a word was revealed or hidden again
    bool revealed = false;     // a blank was revealed (and charged as auto-fill)
    bool runAutoHints = false; // the current word moved to or past the clicked one
};

struct Segment {
    double start = 0;
    double end = 0;
};

class Exercise {
public:
    // Builds the sentence whose record lies between the "*" at sentenceStart
    // and the "*" at sentenceEnd of the lesson text (navigation).
    void buildAt(const QString &lessonText, int sentenceStart, int sentenceEnd,
                 const ExerciseRules &rules, const QString &phraseList);
    // Builds a record again from scratch, keeping the place (redo, a mode
    // switch: build(CurrentRecord(), ...)).
    void build(const QString &record, const ExerciseRules &rules, const QString &phraseList);

    const ExerciseRules &rules() const { return m_rules; }

    // The record and its place in the lesson text.
    const QString &CurrentRecord() const { return m_record; }
    int SentenceStart() const { return m_start; }
    int SentenceEnd() const { return m_end; }

    // Fields of the record as the build read them.
    const QString &SenEnglish() const { return m_english; } // with its "☆" and "|"
    const QString &SenChinese() const { return m_chinese; }
    const QString &SenScores() const { return m_scores; }   // grows by one group per score
    const QString &SenNote() const { return m_note; }       // blanks around it removed
    const std::array<double, 4> &times() const { return m_times; }
    // The sentence in the recording of the chosen voice.
    Segment segment(bool british) const;

    // Word labels 1..n; labelCount() is n + 1, the CurrentBlank of a sentence
    // without a blank left.
    int tokenCount() const { return int(m_tokens.size()); }
    int labelCount() const { return tokenCount() + 1; }
    const ExerciseToken &token(int k) const;
    QStringList captions() const;

    int CurrentBlank() const { return m_currentBlank; }
    bool blankLeft() const { return m_currentBlank < labelCount(); }
    int WordCount() const { return m_wordCount; }
    double WordValue() const { return m_wordValue; }
    double HintPenalty(int code) const;
    const HintPenalties &hintPenalties() const { return m_hintPenalty; }
    double WrongPenalty() const { return m_wrongPenalty; }
    int LetterCount() const { return m_letterCount; }
    bool WordLookedUp() const { return m_lookedUpBlank == m_currentBlank && m_lookedUpBlank > 0; }
    bool Locked() const { return m_locked; } // the typing box takes no more words

    // Typing box.
    // `textBeforeCaret` is the box text in front of the insertion point. A
    // submit key that continues a phrase blank ("look" and a blank, for
    // "look at") is typed as a letter of it.
    KeyOutcome classifyKey(QChar key, const QString &textBeforeCaret) const;
    // Makes the first remaining blank that begins with the typed text current,
    // or better the first that equals it; no match keeps the current blank.
    // Returns whether the current blank changed.
    bool chooseBlank(const QString &typed);
    // The typed text spells the current blank (letter case ignored).
    bool fullMatch(const QString &typed) const;
    // What a full match shows of the word, free of charge: meaning, phonetic,
    // word, phrase and the word's sound (none for a word the dictionary lacks).
    HintOutcome fullMatchInfo(const dictionary::Dictionary &dict);

    // Judges the box text against the current blank.
    CheckResult checkWord(const QString &boxText);
    // Types the current word and judges it; charged only while a blank remains.
    CheckResult autoFill();

    // Hints for the current word; nothing is given or charged once no blank is left.
    HintOutcome showHint(int code, const dictionary::Dictionary &dict);
    HintOutcome autoHints(const AutoHintFlags &flags, const dictionary::Dictionary &dict);
    // A new current word: letters shown and look-up start again.
    void clearHints();
    void resetLetterCount() { m_letterCount = 0; }

    // Fill-in window: a left click on word label k reveals a blank (charged
    // as auto-fill) or hides a shown word again (free).
    ClickResult clickWord(int k);

    // Writes the record back into the lesson text in place of the old one:
    // SenEnglish as read, the Chinese line, the score history, the note (one
    // blank in front) and the four times as decimal text. Only this record
    // changes; an empty old record (two adjacent "*") leaves the text alone.
    // CurrentRecord becomes the new text and SentenceEnd its closing "*".
    QString SaveSenRecord(QString &lessonText);

private:
    int firstBlank() const;
    QString blankCaption() const;
    bool continuesBlank(const QString &typed, QChar key) const;
    const dictionary::ExerciseLookupState &lookUp(const dictionary::Dictionary &dict);
    dictionary::PhraseSearchResult findPhrase(const dictionary::Dictionary &dict);
    QString pad(const QString &text, int blanks) const;
    void giveHint(int code, const dictionary::Dictionary &dict, HintOutcome &out);
    void mergePhrases(const QString &phraseList);

    ExerciseRules m_rules;
    QString m_record;
    int m_start = 0;
    int m_end = 0;
    QString m_english, m_chinese, m_scores, m_note;
    std::array<double, 4> m_times{};
    QVector<ExerciseToken> m_tokens;
    int m_currentBlank = 1;
    int m_wordCount = 0;
    double m_wordValue = 0;
    HintPenalties m_hintPenalty{};
    double m_wrongPenalty = 0;
    int m_letterCount = 0;
    bool m_locked = false;
    dictionary::ExerciseLookupState m_lookup;
    int m_lookedUpBlank = 0; // the blank m_lookup belongs to, 0 = none
};

// Press-and-hold of the auto-fill button: the slow timer counts its ticks
// while the button is down; from the second tick on the fast timer fills one
// word per tick.
struct AutoFillHold {
    int HoldTicks = 0;
    bool tick() { ++HoldTicks; return HoldTicks > 1; } // true: run the fast timer
    void release() { HoldTicks = 0; }
};

// The typed text without the marks that submit it (",", ".", "!", "?", ";",
// ":"), which a pasted text may still hold.
QString WithoutSubmitMarks(QString text);

// The mask shown in place of the Chinese line: "■" for every character but
// "。", "，", "！" and "？".
QString ChineseMask(const QString &chinese);

} // namespace lessons
