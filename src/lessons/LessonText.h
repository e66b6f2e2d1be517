#pragma once
#include <QString>
#include <QStringList>
#include <array>

class LabelArray;

// The lesson text held in MainWindow::lessonText and stored in every lesson file:
//   "*" record "*" record ... "*"
// and a record is eight fields joined by "#":
//   English # Chinese # scores # note # UK start # UK end # US start # US end
// Every window reads and rewrites lessons through these functions, so the
// format lives in one place. Positions are 1-based, like the steps that use
// them.
namespace lessons {

inline constexpr QChar RecordMark = u'*';
inline constexpr QChar FieldMark = u'#';
inline constexpr QChar NewWordMark = QChar(0x2606); // ☆ after a new word
inline constexpr QChar BarMark = u'|';

// ---- records in the lesson text ------------------------------------------

// Number of "*" minus 1; 0 for a text without any.
int SentenceCount(const QString &text);

// Position of the first "*" after `pos` (0 when there is none).
int NextRecordMark(const QString &text, int pos);
// Position of the last "*" before `pos` (0 when there is none).
int PrevRecordMark(const QString &text, int pos);
// Position of the k-th "*" (k from 1), 0 when the text holds fewer.
int RecordMarkAt(const QString &text, int k);

// The "*" that opens and the one that closes sentence k (k from 1).
struct RecordSpan {
    int start = 0;
    int end = 0;
    bool valid() const { return start > 0 && end > start; }
};
RecordSpan FindSentence(const QString &text, int k);

// Text strictly between two positions ("" when they do not frame any).
QString TextBetween(const QString &text, int startPos, int endPos);
inline QString SentenceRecordAt(const QString &text, int k)
{
    const RecordSpan s = FindSentence(text, k);
    return s.valid() ? TextBetween(text, s.start, s.end) : QString();
}

// Replaces the text strictly between startPos and endPos (the "*" marks of
// the current record) by `record` and returns the position of the "*" that
// now closes it. Nothing else of the text changes; a span that does not frame
// a record leaves the text alone and returns endPos.
int ReplaceRecord(QString &text, int startPos, int endPos, const QString &record);

// ---- fields of one record ------------------------------------------------

struct SentenceFields {
    QString english;   // with its ☆ and | marks
    QString chinese;
    QString scores;    // dictation history, never interpreted here
    QString note;      // as stored (one leading blank when written by us)
    std::array<QString, 4> timeText; // UK start, UK end, US start, US end, as stored
    bool complete = false; // the record held all eight fields

    // The note as shown: blanks around it removed.
    QString noteShown() const;
    // Times read with the leading-number conversion (empty reads 0).
    std::array<double, 4> times() const;
};

// Cuts a record at its first seven "#". A further "#" stays inside the last
// field. A record with fewer fields gives the fields it has, the rest empty,
// and `complete` false.
SentenceFields CutRecord(const QString &record);

// Leading-number conversion of a time field.
double TimeValue(const QString &field);

// Decimal text of a number: "." as point, no trailing zeros or point, up to
// 15 significant digits (12.50 -> "12.5", 3.0 -> "3", 0.5 -> "0.5").
QString NumberText(double v);

// "#" and "*" cannot stand inside a field: they are replaced by their
// full-width forms "＃" and "＊". `changed` tells whether any was found.
QString SafeFieldText(const QString &typed, bool *changed = nullptr);

// What a note may hold, in every window: besides "#" and "*" (as
// SafeFieldText), the bar "|" becomes its full-width form "｜" and a "☆"
// is dropped, so that a note never splits a record, opens a paragraph or
// counts as a new word. `changed` tells whether any was found.
QString SafeNoteText(const QString &typed, bool *changed = nullptr);

// What the learner is told when SafeFieldText or SafeNoteText changed what
// was typed.
QString ReplacedMarksMessage();

// A record from its parts, as the sentence window writes it: the note gets
// one leading blank, the times their decimal text. The English, Chinese and
// scores pass through SafeFieldText and the note through SafeNoteText, so
// the record can never be split and its note never holds a new word.
QString BuildRecord(const QString &english, const QString &chinese,
                    const QString &scores, const QString &noteShown,
                    const std::array<double, 4> &times, bool *changed = nullptr);

// ---- the English sentence ------------------------------------------------

// The English without its ☆ and | marks.
QString PlainEnglish(const QString &english);

// Cuts a text into word tokens: maximal runs of ASCII letters and maximal
// runs of anything else, in order; joined they give the text back.
QStringList WordTokens(const QString &english);

inline bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
// A token is a word when it is made of ASCII letters (it then ends in one).
inline bool IsWordToken(const QString &token)
{
    return !token.isEmpty() && IsAsciiLetter(token.back());
}

// ---- new words -----------------------------------------------------------
// What a new word is, for every window and launcher: a run of ASCII letters
// with "☆" right after it. Marks that follow it further ("☆☆", as a
// hand-edited or older lesson may hold) add nothing, and a "☆" after anything
// else (a blank, punctuation, a digit, a Chinese character, a record's "*")
// marks no word, so that no window shows or counts a word that is not there.

// Whether the character at 1-based `pos` of `text` is a "☆" that marks the
// word before it. Every test of the rule comes here.
bool IsNewWordMarkAt(const QString &text, int pos);
// 1-based position of the first new word's mark after `pos` (0 when none),
// and of the last one before `pos`.
int NextNewWordMark(const QString &text, int pos);
int PrevNewWordMark(const QString &text, int pos);
// True when the lesson text holds any new word.
inline bool HasNewWords(const QString &lessonText) { return NextNewWordMark(lessonText, 0) > 0; }

// The English sentence rebuilt from word labels first..last: their captions
// in order, each word label whose new-word flag is set followed by "☆".
// Missing items and line items are skipped; "☆" never follows a non-word.
QString EnglishFromLabels(const LabelArray &labels, int first, int last);

} // namespace lessons
