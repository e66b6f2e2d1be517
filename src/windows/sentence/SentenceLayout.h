#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include "lessons/WordLabels.h"
#include "platform/TextMeasure.h"

class LabelArray;
struct LabelItem;

// Geometry of the sentence window's English words, Chinese line and counter,
// as plain functions: the window passes its labels and the font metrics, so
// the layout is tested without a screen. All lengths are twips.
namespace sentence {

// Layout constants, twips of a 96-dpi screen.
inline constexpr double WrapRight = 11200;     // a word passing it starts a new line
inline constexpr double LineGap = 60;          // between two lines
inline constexpr double LiftLimit = 4329;      // last line at or below it: lift all
inline constexpr double LiftBy = 170;
inline constexpr double ChineseWrapWidth = 7500;
inline constexpr double NoteGap = 90;          // Chinese line to note box
inline constexpr double SpellPanelBottom = 7305;

// Colours of the word labels.
inline const QColor WordBack = QColor(255, 255, 255);
inline const QColor WordFore = QColor(0, 0, 0);
inline const QColor HiddenWord = QColor(240, 240, 240); // recall mode: back and text

using lessons::IsWordLabel;
using lessons::WordPointer;

using platform::TextMeasure;
using platform::FontMeasure;

struct WordLayoutOptions {
    bool browse = true;          // false: recall mode, words hidden
    QColor newWordColor = WordFore; // swatch text colour
    double barWidth = 0;         // width of "|" in the English font
};

// Replaces labels 1..n by one label per word token of `english`, laid out
// from the template (item 0): its right edge is the left margin of every
// line, its Top the first line's. Words wrap past WrapRight; a token holding
// "|" hangs left of the first label by one bar width; a "☆" token loses its
// marks and flags the word before it as new (coloured in browse mode).
// When the last line lies at or below LiftLimit every label moves up once.
// Returns the number of labels created.
int LayoutWords(LabelArray &labels, const QString &english,
                const WordLayoutOptions &opt, const TextMeasure &measure);

// Colours of word labels 1..n: hide (recall) or show every word.
void HideAllWords(LabelArray &labels);
void ShowAllLabels(LabelArray &labels);
// True when no label 1..n is hidden (has the hidden background).
bool NoWordHidden(const LabelArray &labels);

// Chinese line: its width at one line is `naturalWidth`; wider than the wrap
// width it wraps inside ChineseWrapWidth with q + 1 line heights,
// q = round(width) \ round(wrap width).
using ChineseLineBox = lessons::WrappedLineBox;
ChineseLineBox ChineseLineGeometry(double naturalWidth, double lineHeight);

// The mask of the Chinese line: "。", "，", "！", "？" kept, every other
// character "■".
QString ChineseMask(const QString &chinese);

// Counter line "第 n 句，共 m 句": the sentence number after "第" (gap 45
// when wider than 110, else 85) and the count after "共" (gap 70 when
// narrower than 110, else 40).
double SentenceNumberLeft(double captionLeft, double captionWidth, double numberWidth);
double SentenceCountLeft(double captionLeft, double captionWidth, double numberWidth);

} // namespace sentence
