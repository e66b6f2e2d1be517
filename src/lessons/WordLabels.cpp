/*
 * Turns an English sentence into a row of labels, placing them left to right, each from the one
 * before it. FlowWordLabels loads labels from the tokens that LabelTokens reads; ReflowWordLabels
 * places loaded labels again from their captions alone. Both read labels[first - 1], so its place
 * and size must be set beforehand. WrappedLine stands apart and sizes the translation line.
 */
#include "lessons/WordLabels.h"
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include <algorithm>

namespace lessons {

bool IsWordLabel(const LabelItem &item)
{
    return item.pointer == WordPointer;
}

QVector<LabelToken> LabelTokens(const QString &english, bool keepOpeningMark)
{
    QVector<LabelToken> out;
    const QStringList tokens = WordTokens(english);
    out.reserve(tokens.size());
    int at = 1; // where the token starts in the English (1-based)
    for (const QString &t : tokens) {
        LabelToken lt;
        lt.caption = t;
        lt.word = IsWordToken(t);
        lt.bar = t.contains(BarMark);
        // The mark goes from the caption only; the flag for the word before comes from the English
        // itself, so removing it here loses nothing.
        if (t.startsWith(NewWordMark) && !(keepOpeningMark && out.isEmpty())) lt.caption.remove(NewWordMark);
        lt.marksPrevious = IsNewWordMarkAt(english, at);
        // Advances by the token as it stands in the English, mark included; the shortened
        // caption's length would shift every later position.
        at += int(t.size());
        out.append(lt);
    }
    return out;
}

double LabelWidth(const QString &caption, const WordFlow &flow, const platform::TextMeasure &measure)
{
    if (flow.caretWidth >= 0 && caption == QLatin1String("^")) return flow.caretWidth;
    return measure.width(caption);
}

int FlowWordLabels(LabelArray &labels, int first, const QString &english, const WordFlow &flow,
                   const platform::TextMeasure &measure,
                   const std::function<void(LabelItem &previous)> &marked,
                   const std::function<void(int index, LabelItem &label)> &placed)
{
    const QVector<LabelToken> tokens = LabelTokens(english, flow.keepOpeningMark);
    // The last label gets index first + n - 1, so this bound keeps it within MaxIndex; tokens
    // beyond it are left out.
    const int n = int(std::min<qsizetype>(tokens.size(), LabelArray::MaxIndex - first + 1));
    const double lineHeight = measure.height() + flow.extraHeight;
    const auto lineStart = [&]() {
        return flow.lineStartLabel > 0 ? labels[flow.lineStartLabel].left : flow.lineLeft;
    };
    int k = first - 1;
    for (int t = 0; t < n; ++t) {
        const LabelToken &token = tokens.at(t);
        k = first + t;
        LabelItem &it = labels.load(k);
        LabelItem &prev = labels[k - 1];
        it.caption = token.caption;
        if (flow.dropBars && token.bar) it.caption.remove(BarMark);
        it.height = lineHeight;
        it.left = prev.left + prev.width;
        it.top = prev.top;
        if (t == 0 && flow.firstLineTop) {
            it.left = lineStart();
            it.top = *flow.firstLineTop;
        }
        // Measured after a dropped "|" has left the caption and before the wrap test, which needs
        // the final width.
        it.width = LabelWidth(it.caption, flow, measure);
        if (it.caption.endsWith(u'f')) it.width += flow.fExtra;
        it.newWord = false;
        it.pointer = token.word ? WordPointer : Qt::ArrowCursor;
        // Punctuation stays on its line even past the limit, so that it isn't parted from its
        // word. A word at 900 that is 200 wide wraps at a limit of 1000.
        if (token.word && it.left + it.width > flow.wrapRight) {
            it.left = lineStart();
            it.top = prev.top + prev.height + flow.lineGap;
            // The new label already has its place, so widening the previous one doesn't shift it.
            // Element 0 is the template and keeps its width.
            if (flow.lineEndWidth > 0 && k - 1 >= 1) prev.width = flow.lineEndWidth;
        }
        if (token.bar) {
            if (flow.barOpensLine) {
                it.left = lineStart() - flow.barWidth;
                it.top = prev.top + prev.height + flow.barLineGap;
            } else {
                // Moving the token left by the bar's width puts the text after the bar where the
                // label would have started.
                it.left = (flow.barFromFirst ? labels[first].left : it.left) - flow.barWidth;
            }
        }
        if (token.marksPrevious) {
            prev.newWord = true;
            if (marked) marked(prev);
        }
        it.visible = true;
        if (placed) placed(k, it);
    }
    labels.touch();
    return k;
}

void ReflowWordLabels(LabelArray &labels, int first, int last, const WordFlow &flow,
                      const platform::TextMeasure &measure)
{
    const double lineHeight = measure.height() + flow.extraHeight;
    // Starts at 1 at the lowest, because each label is placed from the element before it.
    for (int k = std::max(first, 1); k <= last; ++k) {
        if (!labels.exists(k)) continue;
        LabelItem &it = labels[k];
        const LabelItem &prev = labels[k - 1];
        it.height = lineHeight;
        it.width = LabelWidth(it.caption, flow, measure);
        it.left = prev.left + prev.width;
        it.top = prev.top;
        if (IsWordToken(it.caption) && it.left + it.width > flow.wrapRight) {
            it.left = flow.lineLeft;
            it.top = it.top + prev.height + flow.lineGap;
        }
    }
    labels.touch();
}

WrappedLineBox WrappedLine(double naturalWidth, double lineHeight, double wrapWidth)
{
    WrappedLineBox b;
    b.width = naturalWidth;
    b.height = lineHeight;
    if (naturalWidth > wrapWidth) {
        const long long w = vb::RoundHalfEven(naturalWidth);
        // At least 1, so that the division below can't be by zero. A width of 2500 in 1000 gives 2
        // + 1 = 3 lines.
        const long long l = std::max<long long>(1, vb::RoundHalfEven(wrapWidth));
        b.height = lineHeight * double(w / l + 1);
        b.width = wrapWidth;
        b.wrapped = true;
    }
    return b;
}

} // namespace lessons
