#pragma once
#include "platform/TextMeasure.h"
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class LabelArray;

// The meaning of the look-up popup, one label per character, so that it
// wraps at any character and a click on any character opens the editor.
namespace lookup {

// The measure of the meaning's font. A line is as high as the font's lines
// holding Chinese, which the font falls back to another font for, so that
// characters of either kind fit their labels.
class MeaningMeasure final : public platform::TextMeasure {
public:
    explicit MeaningMeasure(const QFont &font);
    double width(const QString &text) const override;
    double height() const override { return m_height; }
private:
    QFontMetricsF m_fm;
    double m_height = 0;
};

// Where the last character of a layout ends.
struct MeaningBox {
    int n = 0;            // characters laid out; element n is the last (0: the anchor)
    double bottom = 0;    // twips: top + height of element n
    double firstTop = 0;  // twips: top of element 1 (the anchor's top when n is 0)
};

// Lays `meaning` out on the character labels (`bmr`): element 0 is the
// anchor, never shown; element k shows the k-th character, sized to it by
// `measure`, placed after element k - 1 and moved to a new line under it
// when its right edge passes `wrapWidth` (strictly); every line starts at
// element 1's left. Elements beyond n are hidden, missing ones loaded from
// the anchor. A line break of the text (CR LF, CR or LF) takes no room and
// starts a new line, so a meaning typed over several lines shows its lines.
MeaningBox LayoutMeaning(LabelArray &chars, const QString &meaning, double wrapWidth,
                         const platform::TextMeasure &measure);

} // namespace lookup
