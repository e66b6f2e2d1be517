/*
 * Turns the stored texts of settings into flags, whole numbers, fonts and colours, and fonts and
 * colours back into text, leaving number parsing to the vb helpers. The optional results let a
 * caller supply its own default, while StoredFont starts from a given fallback.
 */
#include "core/StoredValues.h"
#include "platform/VbText.h"
#include <cmath>

namespace core {

std::optional<bool> TruthValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (vb::IsNumeric(t)) return vb::Val(t) != 0;
    return std::nullopt;
}

std::optional<int> WholeNumber(const QString &text)
{
    if (!vb::IsNumeric(text)) return std::nullopt;
    const double v = vb::Val(text);
    // The range is tested before the cast, so a huge stored number gives no value instead of
    // overflowing int. In range, "2.5" gives 2 and "3.5" gives 4.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return int(vb::RoundHalfEven(v));
}

QFont StoredFont(const QString &size, const QString &name, const QFont &fallback)
{
    QFont f = fallback;
    if (vb::IsNumeric(size) && vb::Val(size) > 0) f.setPointSizeF(vb::Val(size));
    if (!name.trimmed().isEmpty()) f.setFamily(name);
    return f;
}

QString FontSizeText(const QFont &font)
{
    return vb::NumText(font.pointSizeF());
}

QString FontNameText(const QFont &font)
{
    return font.family();
}

QColor StoredColor(const QString &text)
{
    return vb::ColorFromVb(vb::RoundHalfEven(vb::Val(text)));
}

QString ColorText(const QColor &color)
{
    return QString::number(vb::ColorToVb(color));
}

} // namespace core
