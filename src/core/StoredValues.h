#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Readings of stored settings values (all stored as text), written once for
// every window that keeps its fonts, colours, counts and flags in the
// settings store.
namespace core {

// Truth value of a stored text: True/False (any case) or a number; nothing
// for any other text.
std::optional<bool> TruthValue(const QString &text);
// Whole number of a stored text (rounded half to even); nothing when the
// text is not a number.
std::optional<int> WholeNumber(const QString &text);

// A stored font: `size` a positive number of points and `name` a family; a
// size that is no number (or not above 0) and an empty name keep those of
// `fallback`.
QFont StoredFont(const QString &size, const QString &name, const QFont &fallback);
// The size and family of a font as they are stored.
QString FontSizeText(const QFont &font);
QString FontNameText(const QFont &font);

// A stored colour: a 24-bit number with red in the low byte, read by its
// leading number (an empty text is black).
QColor StoredColor(const QString &text);
QString ColorText(const QColor &color);

} // namespace core
