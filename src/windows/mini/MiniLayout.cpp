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

int LayoutMiniWords(LabelArray &labels, const QString &english, double barWidth, double screenWidth,
                    const platform::TextMeasure &measure)
{
    labels.unloadAll();
    const lessons::WordFlow flow = MiniFlow(labels, barWidth, screenWidth);
    // A bar mark pulls its label left by its own width. Opening the
    // sentence that would take the first line past the bar's left margin,
    // and with a large font past the bar's edge: the label stays on the
    // margin instead, and the words after it follow from there, so that a
    // line wraps by the room its words really take.
    const double margin = flow.lineLeft;
    const int n = lessons::FlowWordLabels(labels, 1, english, flow, measure, {},
                                          [margin](int, LabelItem &label) {
                                              label.left = std::max(label.left, margin);
                                          });
    // The bar shows no new words, and its words are no links: the pointer
    // stays the bar's own.
    for (int k = 1; k <= n; ++k) {
        labels[k].newWord = false;
        labels[k].pointer = labels[0].pointer;
    }
    labels.touch();
    return n;
}

void PlaceMiniWords(LabelArray &labels, double screenWidth, const platform::TextMeasure &measure)
{
    const lessons::WordFlow flow = MiniFlow(labels, 0, screenWidth);
    lessons::ReflowWordLabels(labels, 1, labels.ubound(), flow, measure);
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

namespace {

// One direction of KeepGrownBarOnScreen.
double KeptStart(double start, double oldLength, double newLength, double screenStart, double screenEnd)
{
    if (newLength <= oldLength) return start;
    // A bar the learner left partly past the edge goes no further out.
    const double end = std::max(screenEnd, start + oldLength);
    if (start + newLength <= end) return start;
    return std::max(end - newLength, std::min(start, screenStart));
}

} // namespace

QPointF KeepGrownBarOnScreen(const QRectF &before, const QSizeF &size, const QRectF &screen)
{
    return {KeptStart(before.left(), before.width(), size.width(), screen.left(), screen.right()),
            KeptStart(before.top(), before.height(), size.height(), screen.top(), screen.bottom())};
}

QString CountTip(const QString &count, const QString &number)
{
    const QString ju = QStringLiteral("句 ");
    return QStringLiteral("本课共有") + count + ju + QStringLiteral("当前是第") + number + ju;
}

} // namespace mini
