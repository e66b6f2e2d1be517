/*
 * Places one English sentence as numbered labels, switches them between shown and hidden, and
 * works out positions for the Chinese line and the counter. LayoutWords rebuilds labels 1..n from
 * item 0; the colour functions then change only the colours of what it made, so a hidden word
 * keeps its place. The hidden state lives in those colours alone, and NoWordHidden reads it back
 * from there.
 */
#include "windows/sentence/SentenceLayout.h"
#include "lessons/LessonText.h"
#include "lessons/WordLabels.h"
#include "platform/LabelArray.h"
#include "platform/VbText.h"

namespace sentence {

int LayoutWords(LabelArray &labels, const QString &english,
                const WordLayoutOptions &opt, const TextMeasure &measure)
{
    labels.unloadAll();
    const LabelItem &templ = labels[0];
    lessons::WordFlow flow;
    flow.lineLeft = templ.left + templ.width;
    flow.wrapRight = WrapRight;
    flow.lineGap = LineGap;
    flow.barWidth = opt.barWidth;
    const int n = lessons::FlowWordLabels(labels, 1, english, flow, measure, [&opt](LabelItem &before) {
        if (opt.browse) before.fore = opt.newWordColor;
    });
    for (int k = 1; k <= n; ++k) {
        LabelItem &it = labels[k];
        if (!IsWordLabel(it)) continue;
        it.back = opt.browse ? WordBack : HiddenWord;
        it.fore = opt.browse ? (it.newWord ? opt.newWordColor : WordFore) : HiddenWord;
    }

    const double lastTop = n > 0 ? labels[n].top : templ.top;
    // A last line at 4400 goes up to 4230; one at exactly 4329 is lifted too, one at 4328 stays.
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
    // An empty array gives true, since no label in it has the hidden background.
    for (int k = 1; k <= labels.ubound(); ++k) {
        if (labels.exists(k) && labels[k].back == HiddenWord) return false;
    }
    return true;
}

ChineseLineBox ChineseLineGeometry(double naturalWidth, double lineHeight)
{
    return lessons::WrappedLine(naturalWidth, lineHeight, ChineseWrapWidth);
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
    // A number exactly 110 wide falls to the second value and gets 85.
    return captionLeft + captionWidth + (numberWidth > 110 ? 45 : 85);
}

double SentenceCountLeft(double captionLeft, double captionWidth, double numberWidth)
{
    return captionLeft + captionWidth + (numberWidth < 110 ? 70 : 40);
}

} // namespace sentence
