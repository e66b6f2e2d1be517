#pragma once
#include "lessons/Exercise.h"
#include <QColor>
#include <optional>

class LabelArray;
namespace platform { class TextMeasure; }

// The word labels of an exercise sentence, as the fill-in and the dictation
// window lay them out: one label per token of the sentence flowed from the
// template (its right edge starts every line, its top is the first line's),
// an underline under each, the whole block lifted once when its last line
// lies low, a merged phrase shown as one label over its tokens, and each
// label's blank state shown by its colour and underline. The two windows
// pass their own flow; all lengths are twips.
namespace lessons {

struct ExerciseFlow {
    double wrapRight = 11200;  // a word whose right edge passes it starts a new line
    double lineGap = 60;       // between two lines
    double liftLimit = 4344;   // the last label's top at or below it: every label moves up
    double liftBy = 180;
    double barWidth = 0;       // "|" in the words' font
};

// Unloads labels and lines from 1 on and loads one label and one underline
// per token of `ex` (label k is ex.token(k)). Returns the number of labels.
int LayoutExercise(LabelArray &labels, LabelArray &lines, const Exercise &ex, const ExerciseFlow &flow,
                   const platform::TextMeasure &measure);

// The blank state of every label: a blank's text takes the template's
// background colour, so the word keeps its room but cannot be read, and its
// underline shows; any other label has the template's text colour and no
// underline.
void ShowBlanks(LabelArray &labels, LabelArray &lines, const Exercise &ex);

// The current-word marker: a square (MarkerSize) whose left stands
// MarkerHalf left of the current blank's centre and whose top MarkerAbove
// above the blank's bottom edge; none once no blank is left.
inline constexpr double MarkerSize = 75;
inline constexpr double MarkerHalf = 35;
inline constexpr double MarkerAbove = 247;
struct MarkerPlace {
    double left = 0;
    double top = 0;
};
std::optional<MarkerPlace> WordMarkerPlace(const LabelArray &labels, const Exercise &ex);

// The counter line "第 n 句，共 m 句": the left of a number placed after its
// caption, `wideGap` after it when the number is wider than 110 twips,
// `narrowGap` otherwise.
double CounterLeft(double captionLeft, double captionWidth, double numberWidth, double wideGap,
                   double narrowGap);

} // namespace lessons
