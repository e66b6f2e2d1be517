#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

// Text helpers with the original's semantics, so that steps written with
// 1-based positions carry over literally.
namespace vb {

// Leading number of a string: blanks skipped, optional sign, digits with one
// decimal point, optional exponent; "&H" hex. "" and non-numbers give 0.
double Val(const QString &s);

// Strict number test: the whole string (blanks around allowed) is a number.
bool IsNumeric(const QString &s);

// 1-based position of `needle` in `hay` from `start`, 0 when not found.
// An empty needle returns `start` (when start <= len + 1).
int InStr(int start, const QString &hay, const QString &needle);
inline int InStr(const QString &hay, const QString &needle) { return InStr(1, hay, needle); }
int InStrRev(const QString &hay, const QString &needle, int start = -1);

// Mid$(s, start[, length]) with start from 1; out-of-range parts give "".
QString Mid(const QString &s, int start, int length = -1);
QString Left(const QString &s, int n);
QString Right(const QString &s, int n);
QString Replace(const QString &s, const QString &find, const QString &with);
QStringList Split(const QString &s, const QString &sep);
QString Trim(const QString &s);

// Round half to even (banker's rounding), as CInt/CLng/Round did.
long long RoundHalfEven(double x);

// Truth value of a stored string: "True"/"False" (any case) or a number
// (non-zero is true); anything else is false.
bool CBoolText(const QString &s);
QString BoolText(bool b); // "True" / "False"

// Colours as 24-bit numbers with red in the low byte (0x00BBGGRR).
QColor ColorFromVb(long long value);
long long ColorToVb(const QColor &c);

// Decimal text of a number as the original wrote it (no trailing ".0";
// "0.5" not ".5").
QString NumText(double v);

} // namespace vb
