#include "windows/sentence/SentenceLayout.h"
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include "platform/VbText.h"

namespace sentence {

bool IsWordLabel(const LabelItem &item)
{
    return item.pointer == WordPointer;
}

int LayoutWords(LabelArray &labels, const QString &english,
                const WordLayoutOptions &opt, const TextMeasure &measure)
{
    labels.unloadAll();
    const LabelItem &templ = labels[0];
    const double margin = templ.left + templ.width;
    const double lineHeight = measure.height();
    const QStringList tokens = lesson::WordTokens(english);
    const int n = int(std::min<qsizetype>(tokens.size(), 32767));

    for (int k = 1; k <= n; ++k) {
        QString caption = tokens.at(k - 1);
        LabelItem &it = labels.load(k);
        const LabelItem &prev = labels[k - 1];
        it.caption = caption;
        it.height = lineHeight;
        it.left = prev.left + prev.width;
        it.top = prev.top;
        it.pointer = Qt::ArrowCursor;
        it.newWord = false;
        const bool word = lesson::IsWordToken(caption);
        if (word) {
            it.width = measure.width(caption);
            if (it.left + it.width > WrapRight) {
                it.left = margin;
                it.top = it.top + prev.height + LineGap;
            }
            it.pointer = WordPointer;
        }
        if (caption.contains(lesson::BarMark))
            it.left = labels[1].left - opt.barWidth;
        if (caption.startsWith(lesson::NewWordMark)) {
            caption.remove(lesson::NewWordMark);
            it.caption = caption;
            if (k > 1) {
                LabelItem &before = labels[k - 1];
                if (lesson::IsWordToken(before.caption)) before.newWord = true;
                if (opt.browse) before.fore = opt.newWordColor;
            }
        }
        if (!word) it.width = measure.width(caption);
        if (word) {
            it.back = opt.browse ? WordBack : HiddenWord;
            it.fore = opt.browse ? WordFore : HiddenWord;
        }
        it.visible = true;
    }

    const double lastTop = n > 0 ? labels[n].top : templ.top;
    if (lastTop >= LiftLimit) {
        for (int k = 1; k <= n; ++k) labels[k].top -= LiftBy;
    }
    labels.touch();
    return n;
}

void HideAllWords(LabelArray &labels)
{
    for (int k = 1; k <= labels.ubound(); ++k) {
        if (!labels.exists(k) || !IsWordLabel(labels[k])) continue;
        labels[k].back = HiddenWord;
        labels[k].fore = HiddenWord;
    }
    labels.touch();
}

void ShowAllLabels(LabelArray &labels)
{
    for (int k = 1; k <= labels.ubound(); ++k) {
        if (!labels.exists(k)) continue;
        labels[k].back = WordBack;
        labels[k].fore = WordFore;
    }
    labels.touch();
}

bool NoWordHidden(const LabelArray &labels)
{
    for (int k = 1; k <= labels.ubound(); ++k) {
        if (labels.exists(k) && labels[k].back == HiddenWord) return false;
    }
    return true;
}

ChineseLineBox ChineseLineGeometry(double naturalWidth, double lineHeight)
{
    ChineseLineBox b;
    b.width = naturalWidth;
    b.height = lineHeight;
    const double wrap = ChineseWrapWidth;
    if (naturalWidth > wrap) {
        const long long w = vb::RoundHalfEven(naturalWidth);
        const long long l = std::max<long long>(1, vb::RoundHalfEven(wrap));
        const long long q = w / l;
        b.height = lineHeight * double(q + 1);
        b.width = wrap;
        b.wrapped = true;
    }
    return b;
}

QString ChineseMask(const QString &chinese)
{
    static const QString keep = QStringLiteral("。，！？");
    QString m;
    m.reserve(chinese.size());
    for (QChar c : chinese) m += keep.contains(c) ? c : QChar(0x25A0);
    return m;
}

double SentenceNumberLeft(double captionLeft, double captionWidth, double numberWidth)
{
    return captionLeft + captionWidth + (numberWidth > 110 ? 45 : 85);
}

double SentenceCountLeft(double captionLeft, double captionWidth, double numberWidth)
{
    return captionLeft + captionWidth + (numberWidth < 110 ? 70 : 40);
}

} // namespace sentence
