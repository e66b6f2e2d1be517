#include "lessons/WordLabels.h"
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include <algorithm>

namespace lesson {

bool IsWordLabel(const LabelItem &item)
{
    return item.pointer == WordPointer;
}

QVector<LabelToken> LabelTokens(const QString &english)
{
    QVector<LabelToken> out;
    const QStringList tokens = WordTokens(english);
    out.reserve(tokens.size());
    for (const QString &t : tokens) {
        LabelToken lt;
        lt.caption = t;
        lt.word = IsWordToken(t);
        lt.bar = t.contains(BarMark);
        if (t.startsWith(NewWordMark)) {
            lt.caption.remove(NewWordMark);
            lt.marksPrevious = true;
        }
        out.append(lt);
    }
    return out;
}

int FlowWordLabels(LabelArray &labels, int first, const QString &english, const WordFlow &flow,
                   const platform::TextMeasure &measure,
                   const std::function<void(LabelItem &previous)> &marked)
{
    const QVector<LabelToken> tokens = LabelTokens(english);
    const int n = int(std::min<qsizetype>(tokens.size(), LabelArray::MaxIndex - first + 1));
    const double lineHeight = measure.height() + flow.extraHeight;
    int k = first - 1;
    for (int t = 0; t < n; ++t) {
        const LabelToken &token = tokens.at(t);
        k = first + t;
        LabelItem &it = labels.load(k);
        const LabelItem &prev = labels[k - 1];
        it.caption = token.caption;
        it.height = lineHeight;
        it.left = prev.left + prev.width;
        it.top = prev.top;
        it.width = measure.width(token.caption);
        it.newWord = false;
        it.pointer = token.word ? WordPointer : Qt::ArrowCursor;
        if (token.word && it.left + it.width > flow.wrapRight) {
            it.left = flow.lineLeft;
            it.top = it.top + prev.height + flow.lineGap;
        }
        if (token.bar)
            it.left = (flow.barFromFirst ? labels[first].left : it.left) - flow.barWidth;
        if (token.marksPrevious && k > first) {
            LabelItem &before = labels[k - 1];
            if (IsWordToken(before.caption)) before.newWord = true;
            if (marked) marked(before);
        }
        it.visible = true;
    }
    labels.touch();
    return k;
}

ChineseLineBox ChineseLineGeometry(double naturalWidth, double lineHeight, double wrapWidth)
{
    ChineseLineBox b;
    b.width = naturalWidth;
    b.height = lineHeight;
    if (naturalWidth > wrapWidth) {
        const long long w = vb::RoundHalfEven(naturalWidth);
        const long long l = std::max<long long>(1, vb::RoundHalfEven(wrapWidth));
        b.height = lineHeight * double(w / l + 1);
        b.width = wrapWidth;
        b.wrapped = true;
    }
    return b;
}

} // namespace lesson
