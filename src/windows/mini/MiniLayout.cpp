#include "windows/mini/MiniLayout.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include <algorithm>

namespace mini {

float WrapRight(double screenWidth)
{
    return float(0.96 * screenWidth);
}

float WideBar(double screenWidth)
{
    return float(0.97 * screenWidth);
}

lessons::WordFlow MiniFlow(const LabelArray &labels, double barWidth, double screenWidth)
{
    const LabelItem &templ = labels[0];
    lessons::WordFlow flow;
    flow.lineLeft = templ.left + templ.width;
    flow.wrapRight = WrapRight(screenWidth);
    flow.lineGap = LineGap;
    flow.barWidth = barWidth;
    flow.barFromFirst = false;
    flow.dropBars = true;
    flow.caretWidth = CaretWidth;
    return flow;
}

namespace {

// A bar mark pulls its word left by its own width; on the first line that
// would take the word past the bar's left margin, and with a large font
// past the bar's edge. Every line then moves right together.
void KeepLeftMargin(LabelArray &labels, int n)
{
    const double margin = labels[0].left + labels[0].width;
    double leftmost = margin;
    for (int k = 1; k <= n; ++k)
        if (labels.exists(k)) leftmost = std::min(leftmost, double(labels[k].left));
    if (leftmost >= margin) return;
    for (int k = 1; k <= n; ++k)
        if (labels.exists(k)) labels[k].left += margin - leftmost;
}

} // namespace

int LayoutMiniWords(LabelArray &labels, const QString &english, double barWidth, double screenWidth,
                    const platform::TextMeasure &measure)
{
    labels.unloadAll();
    const lessons::WordFlow flow = MiniFlow(labels, barWidth, screenWidth);
    const int n = lessons::FlowWordLabels(labels, 1, english, flow, measure);
    // The bar shows no new words, and its words are no links: the pointer
    // stays the bar's own.
    for (int k = 1; k <= n; ++k) {
        labels[k].newWord = false;
        labels[k].pointer = labels[0].pointer;
    }
    KeepLeftMargin(labels, n);
    labels.touch();
    return n;
}

void PlaceMiniWords(LabelArray &labels, double screenWidth, const platform::TextMeasure &measure)
{
    const lessons::WordFlow flow = MiniFlow(labels, 0, screenWidth);
    lessons::ReflowWordLabels(labels, 1, labels.ubound(), flow, measure);
    KeepLeftMargin(labels, labels.ubound());
}

double BarHeight(double chineseTop, double chineseHeight, bool chineseShown)
{
    return chineseShown ? chineseTop + chineseHeight + ShownBottom : chineseTop + CutBottom;
}

BarBox SizeMiniBar(const LabelArray &labels, double chineseWidth, double chineseHeight, bool chineseShown,
                   double screenWidth)
{
    const int n = labels.ubound();
    const LabelItem &last = labels[n];
    BarBox b;
    b.width = last.left + last.width + RightMargin;
    // More than one line of words: nearly the screen's width. Without words
    // there is no first line to compare with.
    if (n >= 1 && last.top > labels[1].top) b.width = WideBar(screenWidth);
    if (chineseWidth > b.width) b.width = chineseWidth + ChineseMargin;
    b.chineseTop = last.top + last.height + ChineseGap;
    b.height = BarHeight(b.chineseTop, chineseHeight, chineseShown);
    if (b.width < MinWidth) b.width = MinWidth;
    return b;
}

QString CountTip(const QString &count, const QString &number)
{
    const QString ju = QStringLiteral("句 ");
    return QStringLiteral("本课共有") + count + ju + QStringLiteral("当前是第") + number + ju;
}

} // namespace mini
