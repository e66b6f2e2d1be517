#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <algorithm>

namespace platform {

// Width of a text and height of one line in a font, in twips. Layouts take a
// measure as an argument, so that their geometry is tested on a fixed one
// without a screen.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double width(const QString &text) const = 0;
    virtual double height() const = 0;
};

// The measure of a real font (96-dpi logical pixels × 15).
class FontMeasure final : public TextMeasure {
public:
    explicit FontMeasure(const QFont &font) : m_fm(font), m_height(m_fm.height()) {}
    // A line as high as `sample` is when painted: a text the font lacks
    // glyphs for (Chinese in a font name the machine does not have) is
    // drawn from another font, often a taller one.
    FontMeasure(const QFont &font, const QString &sample) : m_fm(font), m_height(m_fm.height())
    {
        QTextLayout layout(sample, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) m_height = std::max(m_height, line.height());
    }
    double width(const QString &text) const override { return m_fm.horizontalAdvance(text) * 15.0; }
    double height() const override { return m_height * 15.0; }
private:
    QFontMetricsF m_fm;
    qreal m_height;
};

} // namespace platform
