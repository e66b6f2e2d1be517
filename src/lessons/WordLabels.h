#pragma once
#include <QString>
#include <QVector>
#include <Qt>
#include <functional>

class LabelArray;
struct LabelItem;
namespace platform { class TextMeasure; }

// The word labels of an English sentence, shared by every window that shows
// a sentence word by word (sentence, full text, translation, exercises, new
// words, mini window): one label per word token, "☆" turned into the
// new-word flag of the word before it, "|" taking no room, words wrapping at
// a right limit. Each window adds its own geometry (margins, line gaps,
// colours) through the flow it passes.
namespace lesson {

// The pointer of word labels; it marks a label as a word for every handler.
inline constexpr Qt::CursorShape WordPointer = Qt::PointingHandCursor;
bool IsWordLabel(const LabelItem &item);

// One token of a sentence as a label shows it.
struct LabelToken {
    QString caption;          // the token, without its "☆" when it opened with one
    bool word = false;        // a run of letters: it wraps, it can be looked up
    bool marksPrevious = false; // it opened with "☆": the label before it is a new word
    bool bar = false;         // it holds "|": it takes no room on its line
};
// The tokens of `english` (lesson::WordTokens), with the marks read.
QVector<LabelToken> LabelTokens(const QString &english);

// How labels run along their lines, twips.
struct WordFlow {
    double lineLeft = 0;      // where a wrapped line starts
    double wrapRight = 0;     // a word whose right edge passes it starts a new line
    double lineGap = 0;       // added between two lines
    double extraHeight = 0;   // added under every label (line spacing)
    double barWidth = 0;      // width of "|" in the words' font
    // A token holding "|" hangs this far left of the first label of the
    // flow (true), or of its own place (false).
    bool barFromFirst = true;
};

// Loads labels first.. with the tokens of `english`, the first one placed
// right after labels[first - 1] (on its line), sized by `measure`, wrapped
// by `flow`; a "☆" token flags the word label before it as new (newWord).
// The labels are visible; their colours and pointer are the template's, a
// word's pointer is WordPointer. `marked` sees the label before each "☆"
// token (word or not), for the window to colour it. Returns the index of
// the last label loaded (first - 1 when the sentence has no token).
int FlowWordLabels(LabelArray &labels, int first, const QString &english, const WordFlow &flow,
                   const platform::TextMeasure &measure,
                   const std::function<void(LabelItem &previous)> &marked = {});

// The Chinese line under a sentence: its width at one line is
// `naturalWidth`; wider than `wrapWidth` it wraps inside that width over
// q + 1 line heights, q = round(width) \ round(wrapWidth). Each window
// passes its own wrap width (twips).
struct ChineseLineBox {
    double width = 0;
    double height = 0;
    bool wrapped = false;
};
ChineseLineBox ChineseLineGeometry(double naturalWidth, double lineHeight, double wrapWidth);

} // namespace lesson
