/*
 * Lays a meaning out as one label per character, with sizes from MeaningMeasure. LayoutMeaning
 * reuses the labels of earlier meanings, loads those still missing and then places each from the
 * one before. The caller must have placed and sized element 0, since the first character follows
 * it.
 */
#include "lookup/MeaningLayout.h"
#include "platform/LabelArray.h"
#include <QStringList>
#include <QTextLayout>

namespace lookup {

namespace {

// The characters of a text; a surrogate pair stays one character.
QStringList Characters(const QString &text)
{
    QStringList chars;
    chars.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Half a pair can't be drawn or measured by itself, so both halves share one label. A lone
        // half still gets its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            chars.append(text.mid(i, 2));
            ++i;
        } else {
            chars.append(QString(text.at(i)));
        }
    }
    return chars;
}

bool IsLineBreak(const QString &c) { return c == QLatin1String("\r") || c == QLatin1String("\n"); }

} // namespace

MeaningMeasure::MeaningMeasure(const QFont &font) : m_fm(font)
{
    QTextLayout layout(QStringLiteral("字Ag"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Pixels become twips at 15 each, the rate at 96 dpi. The laid-out sample counts the height of
    // a fallback font, which the metrics of the font itself may not show.
    m_height = std::max(m_fm.height(), line.isValid() ? line.height() : 0.0) * 15.0;
}

double MeaningMeasure::width(const QString &text) const
{
    return m_fm.horizontalAdvance(text) * 15.0;
}

MeaningBox LayoutMeaning(LabelArray &chars, const QString &meaning, double wrapWidth,
                         const platform::TextMeasure &measure)
{
    const QStringList text = Characters(meaning);
    const int n = int(std::min<qsizetype>(text.size(), LabelArray::MaxIndex));

    // Hides what a longer earlier meaning left behind; the labels stay loaded for reuse.
    for (int k = 1; k <= chars.ubound(); ++k)
        if (chars.exists(k)) chars[k].visible = false;
    for (int k = 1; k <= n; ++k)
        if (!chars.exists(k)) chars.load(k);

    const double lineHeight = measure.height();
    bool breakBefore = false;
    for (int k = 1; k <= n; ++k) {
        LabelItem &it = chars[k];
        const LabelItem &prev = chars[k - 1];
        const QString &c = text.at(k - 1);
        const bool lineBreak = IsLineBreak(c);
        it.caption = lineBreak ? QString() : c;
        // A break keeps an empty label of no width, so that label k still stands for character k
        // of the text.
        it.width = lineBreak ? 0.0 : measure.width(c);
        it.height = lineHeight;
        it.left = prev.left + prev.width;
        it.top = prev.top;
        it.visible = true;
        if (breakBefore || it.left + it.width > wrapWidth) {
            it.top = prev.top + prev.height;
            // For the first character this is its own left, so it may move down but not sideways.
            it.left = chars[1].left;
        }
        // CR LF is one break: the CR only ends the line when no LF follows.
        breakBefore = c == QLatin1String("\n")
                      || (c == QLatin1String("\r") && (k == n || text.at(k) != QLatin1String("\n")));
    }
    chars.touch();

    MeaningBox box;
    box.n = n;
    // With an empty meaning n is 0 and this is the anchor's bottom, so the box still has one
    // line's height.
    box.bottom = chars[n].top + chars[n].height;
    box.firstTop = n > 0 ? chars[1].top : chars[0].top;
    return box;
}

} // namespace lookup
