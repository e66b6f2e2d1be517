#pragma once
#include "lessons/WordLabels.h"
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class LabelArray;
namespace platform { class TextMeasure; }

// Geometry of the mini window's bar as plain functions: the words of the
// sentence in a row that wraps near the screen's right edge, the Chinese
// line under them, and the bar's size around both. Lengths are twips; the
// screen width is passed in, so the rules are tested without a screen.
namespace mini {

// Design constants, twips of a 96-dpi screen.
inline constexpr double WordsLeft = 85;      // the word template: the first word starts here
inline constexpr double WordsTop = 60;
inline constexpr double LineGap = 30;        // between two lines of words
inline constexpr double CaretWidth = 1;      // a "^" token takes no visible room
inline constexpr double ChineseLeft = 189;
inline constexpr double ChineseGap = 65;     // last line of words to the Chinese line
inline constexpr double RightMargin = 180;   // after the last word
inline constexpr double ChineseMargin = 250; // after a Chinese line wider than the words
inline constexpr double ShownBottom = 101;   // under the Chinese line when it is shown
inline constexpr double CutBottom = 15;      // below its top when hidden: the line is cut off
inline constexpr double MinWidth = 1700;

// A word passing this right edge starts a new line, and a Chinese line
// wider than it wraps: 0.96 of the screen width.
float WrapRight(double screenWidth);
// The bar's width when the words take more than one line.
float WideBar(double screenWidth);

// How the words run: from the template's right edge, wrapping at
// WrapRight, a bar mark dropped from its token and taking back its width.
lessons::WordFlow MiniFlow(const LabelArray &labels, double barWidth, double screenWidth);

// Replaces labels 1..n by one label per token of `english`, placed after
// the template (labels[0]); "☆" and "|" are dropped from what is shown and
// no word is marked new. Returns n.
int LayoutMiniWords(LabelArray &labels, const QString &english, double barWidth, double screenWidth,
                    const platform::TextMeasure &measure);
// The words placed again in a new font (the font items), keeping their
// captions.
void PlaceMiniWords(LabelArray &labels, double screenWidth, const platform::TextMeasure &measure);

// The bar around its words (labels 1..ubound) and the Chinese line.
struct BarBox {
    double width = 0;
    double height = 0;
    double chineseTop = 0;
};
BarBox SizeMiniBar(const LabelArray &labels, double chineseWidth, double chineseHeight, bool chineseShown,
                   double screenWidth);
// The bar's height for a Chinese line at `chineseTop`: the whole line when
// it is shown, cut off just below its top otherwise.
double BarHeight(double chineseTop, double chineseHeight, bool chineseShown);

// Where a bar that has changed its size from `before` to `size` stands: it
// grows right and down from its top-left corner, but a bar that has grown
// wider (higher) and would pass the screen's right (bottom) edge moves left
// (up) until it fits, no further than the screen's left (top) edge, and
// never further out than it stood before.
QPointF KeepGrownBarOnScreen(const QRectF &before, const QSizeF &size, const QRectF &screen);

// The tooltip of the Chinese line: the sentence count and the current
// number, "本课共有12句 当前是第3句 ".
QString CountTip(const QString &count, const QString &number);

} // namespace mini
