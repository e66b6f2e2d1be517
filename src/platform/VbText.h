#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <climits>
#include <concepts>

// Text helpers with the original's semantics, so that steps written with
// 1-based positions carry over literally. None of them fails: where the
// original raised an error (a position below 1, a negative length) the
// result is the empty or "not found" value.
namespace vb {

// Leading number of a string: blanks, tabs and line feeds are ignored
// anywhere ("1 2" is 12), optional sign, digits with one decimal point,
// optional exponent (E or D); "&H" hex and "&O" octal (4 digits or fewer are
// 16-bit, so "&HFFFF" is -1). "" and non-numbers give 0.
double Val(const QString &s);

// Strict number test: the whole string (blanks around allowed) is a decimal
// number (sign, digits, one point, exponent) or "&H"/"&O" number. "" is not.
bool IsNumeric(const QString &s);

// 1-based position of `needle` in `hay` from `start` (below 1 counts as 1),
// 0 when not found. An empty `hay` gives 0; an empty needle returns `start`
// when start <= len + 1.
int InStr(int start, const QString &hay, const QString &needle);
inline int InStr(const QString &hay, const QString &needle) { return InStr(1, hay, needle); }
// Last occurrence lying wholly within the first `start` characters
// (-1: the whole string); 0 when not found or `start` is out of range.
int InStrRev(const QString &hay, const QString &needle, int start = -1);

// Mid$(s, start[, length]) with start from 1. Omitted length: the rest.
// A start below 1 or a negative length gives "" (an error in the original);
// parts beyond the end are cut.
QString Mid(const QString &s, int start, int length = INT_MAX);
QString Left(const QString &s, int n);   // n < 0 gives ""
QString Right(const QString &s, int n);  // n < 0 gives ""
// Every occurrence, case-sensitive; an empty `find` leaves `s` as it is.
QString Replace(const QString &s, const QString &find, const QString &with);
// Split("", sep) has no elements; an empty `sep` gives the whole string.
QStringList Split(const QString &s, const QString &sep);
// Trim removes blanks (U+0020 only) at both ends, as the original did.
QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);

// Round half to even (banker's rounding), as CInt/CLng/Round did. NaN is 0;
// values beyond the range are clamped.
long long RoundHalfEven(double x);

// Truth value of a stored string: "True"/"False" (any case, blanks around)
// or a number (non-zero is true); anything else is false.
bool CBoolText(const QString &s);
QString BoolText(bool b); // "True" / "False"

// Colours as 24-bit numbers with red in the low byte (0x00BBGGRR). Numbers
// with the high bit set (0x800000nn, negative when stored as 32-bit) are the
// system colours of the desktop and map to the application palette.
QColor ColorFromVb(long long value);
long long ColorToVb(const QColor &c);

// Decimal text of a number as the original's CStr wrote it: 15 significant
// digits for a double, 7 for a float (single), no trailing zeros, "0.5" not
// ".5", "1E+20" beyond. NaN and infinity give "0".
QString NumText(double v);
QString NumText(float v);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString NumText(T v) { return QString::number(v); }

} // namespace vb
