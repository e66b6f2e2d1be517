/*
 * Converts between text, numbers and colours, turning 1-based positions into QString's 0-based
 * ones and back. Val strips blanks, then reads either a radix number through radixValue or a
 * decimal one through std::from_chars. CBoolText combines the two number readers: IsNumeric judges
 * the whole string before Val supplies the value. Nothing is kept between calls but the compiled
 * patterns in IsNumeric.
 */
#include "platform/VbText.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace vb {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int hexDigit(QChar c)
{
    if (isAsciiDigit(c)) return c.unicode() - '0';
    // Bit 0x20 is all that separates 'A' (0x41) from 'a' (0x61), so one range test covers both
    // cases.
    const char16_t u = c.unicode() | 0x20; // lower case
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// "&H" / "&O" numbers: up to 16 bits they are Integer, up to 32 bits Long,
// both signed, as the original's literals were.
double radixValue(const QString &digits, int radix)
{
    if (digits.isEmpty()) return 0;
    unsigned long long v = 0;
    for (QChar c : digits) {
        v = v * radix + (radix == 16 ? hexDigit(c) : c.unicode() - '0');
        // Tested after each digit, so v never exceeds 32 bits before the next step and the 64-bit
        // product cannot wrap, however long the input.
        if (v > 0xFFFFFFFFull) return 0; // overflow
    }
    // Hex goes by digit count, octal by value: "FFFF" is 65535 - 65536 = -1, while "0FFFF" has
    // five digits and stays 65535.
    const bool shortForm = radix == 16 ? digits.size() <= 4 : v <= 0xFFFF;
    const auto sv = static_cast<long long>(v);
    if (shortForm) return double(v >= 0x8000 ? sv - 0x10000 : sv);
    return double(v >= 0x80000000ull ? sv - 0x100000000ll : sv);
}

} // namespace

double Val(const QString &input)
{
    // Blanks, tabs and line feeds don't count anywhere in the text.
    QString s;
    s.reserve(input.size());
    for (QChar c : input)
        if (c != u' ' && c != u'\t' && c != u'\n') s.append(c);

    int i = 0;
    const int n = s.size();
    if (n >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        // Without a letter the digits follow the "&" directly and are octal: "&17" is 1 * 8 + 7 =
        // 15.
        int radix = 8, from = 1;
        if (k == u'H') { radix = 16; from = 2; }
        else if (k == u'O') { radix = 8; from = 2; }
        QString digits;
        for (int j = from; j < n; ++j) {
            const QChar c = s[j];
            const bool ok = radix == 16 ? hexDigit(c) >= 0 : (c >= u'0' && c <= u'7');
            if (!ok) break;
            digits.append(c);
        }
        return radixValue(digits, radix);
    }

    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) { negative = s[i] == u'-'; ++i; }
    // Holds the number without its sign, since from_chars rejects a leading "+"; the sign is
    // applied at the end.
    std::string text;
    bool point = false, anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isAsciiDigit(c)) { text.push_back(char(c.unicode())); anyDigit = true; }
        else if (c == u'.' && !point) { text.push_back('.'); point = true; }
        else break;
    }
    if (!anyDigit) return 0;
    // A "D" exponent is rewritten with "e", the form from_chars knows: "1D3" becomes "1e3", 1000.
    // Without a digit after it the exponent is dropped, so "5E+" is 5.
    if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        std::string exp = "e";
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) exp.push_back(char(s[j++].unicode()));
        bool expDigit = false;
        for (; j < n && isAsciiDigit(s[j]); ++j) { exp.push_back(char(s[j].unicode())); expDigit = true; }
        if (expDigit) text += exp;
    }
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0; // overflow
    return negative ? -v : v;
}

bool IsNumeric(const QString &s)
{
    // Stricter than Val about blanks: "1 2" fails here, although Val reads 12.
    static const QRegularExpression decimal(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?[ \\t]*$"));
    static const QRegularExpression radix(
        QStringLiteral("^[ \\t]*&([hH][0-9a-fA-F]{1,8}|[oO]?[0-7]{1,11})[ \\t]*$"));
    return decimal.match(s).hasMatch() || radix.match(s).hasMatch();
}

int InStr(int start, const QString &hay, const QString &needle)
{
    if (start < 1) start = 1;
    if (hay.isEmpty()) return 0;
    // The place just past the end counts for an empty needle: start 4 in "abc" gives 4, start 5
    // gives 0.
    if (needle.isEmpty()) return start <= hay.size() + 1 ? start : 0;
    if (start > hay.size()) return 0;
    const qsizetype p = hay.indexOf(needle, start - 1, Qt::CaseSensitive);
    return p < 0 ? 0 : int(p) + 1;
}

int InStrRev(const QString &hay, const QString &needle, int start)
{
    if (start == -1) start = int(hay.size());
    if (start < 1 || start > hay.size()) return 0;
    if (needle.isEmpty()) return start;
    // Keeps the index below from going negative, which lastIndexOf would count from the end of the
    // string.
    if (needle.size() > start) return 0;
    // The last 0-based index where the needle still fits: for "abc" in "abcabc" with start 5 it is
    // 2, so the match at 3 is passed over and the result is 1.
    const qsizetype p = hay.lastIndexOf(needle, start - needle.size(), Qt::CaseSensitive);
    return p < 0 ? 0 : int(p) + 1;
}

QString Mid(const QString &s, int start, int length)
{
    if (start < 1 || length < 0 || start > s.size()) return QString();
    return s.mid(start - 1, qMin<qsizetype>(length, s.size() - (start - 1)));
}

QString Left(const QString &s, int n)
{
    // QString::left returns the whole string for a negative count, hence the test.
    return n <= 0 ? QString() : s.left(n);
}

QString Right(const QString &s, int n)
{
    return n <= 0 ? QString() : s.right(n);
}

QString Replace(const QString &s, const QString &find, const QString &with)
{
    if (find.isEmpty()) return s;
    QString r = s;
    return r.replace(find, with, Qt::CaseSensitive);
}

QStringList Split(const QString &s, const QString &sep)
{
    // QString::split would return one empty element here.
    if (s.isEmpty()) return {};
    if (sep.isEmpty()) return {s};
    return s.split(sep, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }

long long RoundHalfEven(double x)
{
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x); // default rounding mode: to nearest, ties to even
    // Converting a double outside the range of long long is undefined, so both limits are tested
    // before the cast.
    if (r >= 9.2233720368547748e18) return LLONG_MAX;
    if (r <= -9.2233720368547758e18) return LLONG_MIN;
    return (long long)r;
}

bool CBoolText(const QString &s)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // "12x" is false, although Val alone would read 12.
    return IsNumeric(t) && Val(t) != 0;
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QColor ColorFromVb(long long value)
{
    // Keeps the low 32 bits, so -2147483643 and 0x80000005 both select entry 5.
    const auto v = (unsigned long long)value & 0xFFFFFFFFull;
    if (v & 0x80000000ull) {
        // The application palette needs a QGuiApplication; without one a default QPalette serves.
        const QPalette pal = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::palette() : QPalette();
        switch (v & 0xFF) {
        case 5:  return pal.color(QPalette::Base);              // window background
        case 8:  return pal.color(QPalette::Text);              // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 16: return pal.color(QPalette::Dark);              // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);             // button highlight
        case 21: return pal.color(QPalette::Shadow);
        case 22: return pal.color(QPalette::Midlight);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 7:  case 9: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);            // button face and the rest
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

long long ColorToVb(const QColor &c)
{
    // Alpha is dropped, and a system colour comes back as its plain RGB number, without the high
    // bit.
    const QColor rgb = c.toRgb();
    return (long long)rgb.red() | ((long long)rgb.green() << 8) | ((long long)rgb.blue() << 16);
}

namespace {
QString numberText(double v, int digits)
{
    // The zero test also catches negative zero, which would print as "-0".
    if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
    QString t = QString::number(v, 'g', digits);
    t.replace(u'e', u'E');
    return t;
}
} // namespace

QString NumText(double v) { return numberText(v, 15); }
// Seven digits hide the widening error: 0.1f as a double is about 0.10000000149, yet prints "0.1".
QString NumText(float v) { return numberText(double(v), 7); }

} // namespace vb
