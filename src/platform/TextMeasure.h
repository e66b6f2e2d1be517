#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>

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
    explicit FontMeasure(const QFont &font) : m_fm(font) {}
    double width(const QString &text) const override { return m_fm.horizontalAdvance(text) * 15.0; }
    double height() const override { return m_fm.height() * 15.0; }
private:
    QFontMetricsF m_fm;
};

} // namespace platform
