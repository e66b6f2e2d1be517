/*
 * Turns an exercise sentence into positioned word labels and underlines. LayoutExercise flows the
 * raw sentence from template label 0, then applies the exercise's tokens by index, so label k and
 * token k must stand for the same word. It ends in ShowBlanks, which changes only colours and
 * underline visibility and so can run again alone when a blank changes. WordMarkerPlace reads the
 * finished label positions and needs the layout first.
 */
#include "lessons/ExerciseLayout.h"
#include "lessons/WordLabels.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"

namespace lessons {

namespace {

// An underline lies along the bottom edge of its label.
void underline(LabelItem &line, const LabelItem &label)
{
    line.left = label.left;
    line.top = label.top + label.height;
    line.width = label.width;
    line.height = 15;
}

} // namespace

int LayoutExercise(LabelArray &labels, LabelArray &lines, const Exercise &ex, const ExerciseFlow &flow,
                   const platform::TextMeasure &measure)
{
    labels.unloadAll();
    lines.unloadAll();
    const LabelItem &templ = labels[0];
    lessons::WordFlow wf;
    wf.lineLeft = templ.left + templ.width;
    wf.wrapRight = flow.wrapRight;
    wf.lineGap = flow.lineGap;
    wf.barWidth = flow.barWidth;
    wf.barFromFirst = true;
    const int n = lessons::FlowWordLabels(labels, 1, ex.SenEnglish(), wf, measure);

    // The lift comes before the underlines are made, because underline() copies the label's
    // position. With the default flow a last top of 4344 becomes 4164.
    if (n > 0 && labels[n].top >= flow.liftLimit) {
        for (int k = 1; k <= n; ++k) labels[k].top -= flow.liftBy;
    }

    for (int k = 1; k <= n; ++k) {
        LabelItem &it = labels[k];
        it.newWord = false;
        const ExerciseToken &tok = ex.token(k);
        if (tok.absorbed) {
            // Taken into the phrase of an earlier label: it keeps its place
            // but takes no room.
            it.width = 1;
        } else if (tok.caption != it.caption) {
            // A phrase: the first label shows the group and grows to it.
            it.caption = tok.caption;
            it.width = measure.width(it.caption);
        }
        LabelItem &line = lines.load(k);
        line.kind = LabelItem::Line;
        underline(line, it);
    }
    ShowBlanks(labels, lines, ex);
    return n;
}

void ShowBlanks(LabelArray &labels, LabelArray &lines, const Exercise &ex)
{
    const LabelItem &templ = labels[0];
    for (int k = 1; k <= ex.tokenCount(); ++k) {
        if (!labels.exists(k)) continue;
        const bool blank = ex.token(k).blank;
        labels[k].fore = blank ? templ.back : templ.fore;
        if (lines.exists(k)) lines[k].visible = blank;
    }
    labels.touch();
    lines.touch();
}

std::optional<MarkerPlace> WordMarkerPlace(const LabelArray &labels, const Exercise &ex)
{
    const int c = ex.CurrentBlank();
    if (!ex.blankLeft() || !labels.exists(c)) return std::nullopt;
    // A blank at left 1000, top 2000, 600 wide and 300 high puts the marker at left 1265, top
    // 2053.
    const LabelItem &it = labels[c];
    return MarkerPlace{it.left + it.width / 2 - MarkerHalf, it.top + it.height - MarkerAbove};
}

double CounterLeft(double captionLeft, double captionWidth, double numberWidth, double wideGap,
                   double narrowGap)
{
    // A width of exactly 110 still takes the narrow gap.
    return captionLeft + captionWidth + (numberWidth > 110 ? wideGap : narrowGap);
}

} // namespace lessons
