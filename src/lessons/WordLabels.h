#pragma once
#include <QString>
#include <QVector>
#include <Qt>
#include <functional>
#include <optional>

class LabelArray;
struct LabelItem;
namespace platform { class TextMeasure; }

// The word labels of an English sentence, shared by every window that shows
// a sentence word by word (sentence, full text, translation, exercises, new
// words, mini window): one label per word token, "☆" turned into the
// new-word flag of the word before it, "|" taking no room, words wrapping at
// a right limit. Each window adds its own geometry (margins, line gaps,
// colours) through the flow it passes.
namespace lessons {

// The pointer of word labels; it marks a label as a word for every handler.
inline constexpr Qt::CursorShape WordPointer = Qt::PointingHandCursor;
bool IsWordLabel(const LabelItem &item);

// One token of a sentence as a label shows it.
struct LabelToken {
    QString caption;          // the token, without its "☆" when it opened with one
    bool word = false;        // a run of letters: it wraps, it can be looked up
    bool marksPrevious = false; // it opens with a new word's mark: the label before it is a new word
    bool bar = false;         // it holds "|": it takes no room on its line
};
// The tokens of `english` (lessons::WordTokens), with the marks read. A "☆"
// that opens the sentence follows no word; with `keepOpeningMark` it stays
// in its caption, so that the text rebuilt from the labels keeps it.
QVector<LabelToken> LabelTokens(const QString &english, bool keepOpeningMark = false);

// How labels run along their lines, twips.
struct WordFlow {
    double lineLeft = 0;      // where a wrapped line starts
    // When not 0, a line starts at the Left of this label instead, read when
    // the line starts (a lesson's later lines start where its first label
    // ended up).
    int lineStartLabel = 0;
    double wrapRight = 0;     // a word whose right edge passes it starts a new line
    double lineGap = 0;       // added between two lines
    double extraHeight = 0;   // added under every label (line spacing)
    double barWidth = 0;      // width of "|" in the words' font
    // A token holding "|" hangs this far left of the first label of the
    // flow (true), or of its own place (false).
    bool barFromFirst = true;
    // A token holding "|" shows without it (its label is as wide as the
    // rest of the token).
    bool dropBars = false;
    // Width of a "^" token; below 0 it is measured like any other.
    double caretWidth = -1;
    // A token holding "|" opens a paragraph instead: it starts a line,
    // barWidth left of the line start and barLineGap below the label before.
    bool barOpensLine = false;
    double barLineGap = 0;
    double fExtra = 0;        // added to the width of a label ending in "f"
    // When not 0, the last label of a line takes this width as the next
    // word wraps, so that its box reaches the panel's edge.
    double lineEndWidth = 0;
    // The first token starts a line at this Top (instead of following
    // labels[first - 1] on its line).
    std::optional<double> firstLineTop;
    bool keepOpeningMark = false;  // see LabelTokens
};

// Width of a label's caption in a flow.
double LabelWidth(const QString &caption, const WordFlow &flow, const platform::TextMeasure &measure);

// Loads labels first.. with the tokens of `english`, the first one placed
// right after labels[first - 1] (on its line), sized by `measure`, wrapped
// by `flow`; a token opening with a new word's mark (IsNewWordMarkAt)
// flags the word label before it as new (newWord). The labels are visible;
// their colours and pointer are the template's, a word's pointer is
// WordPointer. `marked` sees each label so flagged, for the window to
// colour it; `placed` sees each label once it has its place, before the
// next token is laid out. Returns the index of the last label loaded
// (first - 1 when the sentence has no token).
int FlowWordLabels(LabelArray &labels, int first, const QString &english, const WordFlow &flow,
                   const platform::TextMeasure &measure,
                   const std::function<void(LabelItem &previous)> &marked = {},
                   const std::function<void(int index, LabelItem &label)> &placed = {});

// Places labels first..last again after a change of their font (their
// height, the measure's, included): each keeps its caption, is sized to it
// and follows the one before it; word labels wrap by `flow`. No label is
// loaded or unloaded and no mark is read again.
void ReflowWordLabels(LabelArray &labels, int first, int last, const WordFlow &flow,
                      const platform::TextMeasure &measure);

// The translation line under a sentence's words: one line as wide as its
// text, or, when that passes `wrapWidth`, wrapped inside it with q + 1 line
// heights, q = round(width) \ round(wrapWidth). Lengths in twips.
struct WrappedLineBox {
    double width = 0;
    double height = 0;
    bool wrapped = false;
};
WrappedLineBox WrappedLine(double naturalWidth, double lineHeight, double wrapWidth);

} // namespace lessons
