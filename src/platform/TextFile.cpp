#include "platform/TextFile.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Groups nested deeper than this share the innermost kept state, so a file of
// nothing but "{" cannot make the reader grow without bound.
constexpr int MaxGroupDepth = 1024;

constexpr int DefaultCodePage = 936;

// The bytes of a font with the symbol character set (\fcharset2) are no
// text of any code page but glyphs of that font, one byte each. Those beyond
// ASCII read as U+F080..U+F0FF, where Windows puts a symbol font's
// characters (its code page 42), so that they are written back as the same
// bytes in a symbol font; ASCII stays ASCII, as a lesson's separators must.
// Which symbol font they were in is kept beside the text (SymbolFonts).
constexpr int SymbolCodePage = 42;
constexpr char16_t FirstSymbol = 0xF080, LastSymbol = 0xF0FF;
// The font of symbol characters whose own font has no name, or that were
// read from no symbol font at all.
constexpr char DefaultSymbolFont[] = "Symbol";

bool isSymbolChar(QChar c) { return c.unicode() >= FirstSymbol && c.unicode() <= LastSymbol; }

// Symbol font names in the order first met, each once: the index of `name`
// among them, added when new ("" is Symbol's).
class SymbolFontNames {
public:
    explicit SymbolFontNames(QList<QByteArray> &names) : m_names(names) {}
    int indexOf(const QByteArray &name)
    {
        const QByteArray &key = name.isEmpty() ? m_default : name;
        const auto found = m_index.constFind(key);
        if (found != m_index.cend())
            return *found;
        m_index.insert(key, int(m_names.size()));
        m_names.append(key);
        return int(m_names.size() - 1);
    }

private:
    QList<QByteArray> &m_names;
    QHash<QByteArray, int> m_index;
    const QByteArray m_default = DefaultSymbolFont;
};

bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.size() - i >= 5 && std::memcmp(bytes.constData() + i, "{\\rtf", 5) == 0;
}

// Code page that a font's \fcharset stands for; 0 means "the document's".
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;    // ANSI: Western, whatever the document's code page
    case 2: return SymbolCodePage;
    case 128: return 932;   // Shift-JIS
    case 129: return 949;   // Hangul
    case 134: return 936;   // GB2312
    case 136: return 950;   // Big5
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;      // default, OEM...: the document's code page
    }
}

enum class Word {
    Other, Par, Line, Tab, Cell, Row, Char, U, Uc, AnsiCpg, Deff, F, FCharset, Cpg,
    Plain, FontTable, Skip, Bin,
};

struct WordInfo {
    Word kind;
    char16_t ch = 0;
};

// The control words this reader acts on, in a small open-addressed table:
// looking words up is frequent enough for a general hash map to show.
class WordTable {
public:
    WordTable()
    {
        static const std::pair<std::string_view, WordInfo> entries[] = {
            {"par", {Word::Par}}, {"line", {Word::Line}}, {"tab", {Word::Tab}},
            {"cell", {Word::Cell}}, {"row", {Word::Row}},
            {"emdash", {Word::Char, 0x2014}}, {"endash", {Word::Char, 0x2013}},
            {"emspace", {Word::Char, 0x2003}}, {"enspace", {Word::Char, 0x2002}},
            {"qmspace", {Word::Char, 0x2005}}, {"bullet", {Word::Char, 0x2022}},
            {"lquote", {Word::Char, 0x2018}}, {"rquote", {Word::Char, 0x2019}},
            {"ldblquote", {Word::Char, 0x201C}}, {"rdblquote", {Word::Char, 0x201D}},
            {"zwj", {Word::Char, 0x200D}}, {"zwnj", {Word::Char, 0x200C}},
            {"ltrmark", {Word::Char, 0x200E}}, {"rtlmark", {Word::Char, 0x200F}},
            {"u", {Word::U}}, {"uc", {Word::Uc}}, {"ansicpg", {Word::AnsiCpg}},
            {"deff", {Word::Deff}}, {"f", {Word::F}}, {"fcharset", {Word::FCharset}},
            {"cpg", {Word::Cpg}}, {"plain", {Word::Plain}}, {"fonttbl", {Word::FontTable}},
            {"bin", {Word::Bin}},
            // Destinations whose text is not part of the document's plain text.
            {"colortbl", {Word::Skip}}, {"stylesheet", {Word::Skip}}, {"info", {Word::Skip}},
            {"pict", {Word::Skip}}, {"object", {Word::Skip}}, {"nonshppict", {Word::Skip}},
            {"shpinst", {Word::Skip}}, {"header", {Word::Skip}}, {"headerl", {Word::Skip}},
            {"headerr", {Word::Skip}}, {"headerf", {Word::Skip}}, {"footer", {Word::Skip}},
            {"footerl", {Word::Skip}}, {"footerr", {Word::Skip}}, {"footerf", {Word::Skip}},
            {"footnote", {Word::Skip}}, {"annotation", {Word::Skip}}, {"atnid", {Word::Skip}},
            {"atnauthor", {Word::Skip}}, {"fldinst", {Word::Skip}}, {"xe", {Word::Skip}},
            {"tc", {Word::Skip}}, {"pntext", {Word::Skip}}, {"pntxta", {Word::Skip}},
            {"pntxtb", {Word::Skip}}, {"listtext", {Word::Skip}}, {"listtable", {Word::Skip}},
            {"listoverridetable", {Word::Skip}}, {"revtbl", {Word::Skip}}, {"rsidtbl", {Word::Skip}},
            {"filetbl", {Word::Skip}}, {"themedata", {Word::Skip}},
            {"colorschememapping", {Word::Skip}}, {"latentstyles", {Word::Skip}},
            {"datastore", {Word::Skip}}, {"xmlnstbl", {Word::Skip}}, {"generator", {Word::Skip}},
            {"bkmkstart", {Word::Skip}}, {"bkmkend", {Word::Skip}},
        };
        for (const auto &[word, info] : entries) {
            unsigned k = hash(word) % Slots;
            while (!m_slots[k].word.empty())
                k = (k + 1) % Slots;
            m_slots[k] = {word, info};
        }
    }

    const WordInfo *find(std::string_view word) const
    {
        for (unsigned k = hash(word) % Slots;; k = (k + 1) % Slots) {
            if (m_slots[k].word.empty())
                return nullptr;
            if (m_slots[k].word == word)
                return &m_slots[k].info;
        }
    }

private:
    static unsigned hash(std::string_view word)
    {
        unsigned h = unsigned(word.size());
        for (char c : word)
            h = h * 31 + uchar(c);
        return h;
    }

    static constexpr unsigned Slots = 256;
    struct Slot {
        std::string_view word;
        WordInfo info {Word::Other};
    };
    Slot m_slots[Slots];
};

const WordTable &wordTable()
{
    static const WordTable table;
    return table;
}

// Byte classes for the reader's inner loops.
struct ByteClasses {
    signed char hex[256];   // value of a hex digit, -1 otherwise
    bool special[256];      // ends a run of plain text: { } \ CR LF
    constexpr ByteClasses() : hex(), special()
    {
        for (int c = 0; c < 256; ++c) {
            hex[c] = c >= '0' && c <= '9' ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            special[c] = c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
        }
    }
};
constexpr ByteClasses Classes;

// The byte that two hex digits stand for, indexed by the two characters as
// a little-endian 16-bit number; -1 when they aren't both hex digits.
const qint16 *hexPairs()
{
    static const std::unique_ptr<qint16[]> table = [] {
        std::unique_ptr<qint16[]> t(new qint16[0x10000]);
        for (int k = 0; k < 0x10000; ++k) {
            const int hi = Classes.hex[k & 0xFF];
            const int lo = Classes.hex[k >> 8];
            t[k] = qint16((hi | lo) < 0 ? -1 : hi * 16 + lo);
        }
        return t;
    }();
    return table.get();
}

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Collects the plain text. Code page 936, nearly always the one in force, is
// decoded as the bytes arrive, since a double-byte character often comes as
// two separate \'hh escapes. Bytes of other code pages are gathered into a
// run and decoded in one go by Qt's codec.
class TextSink {
public:
    explicit TextSink(qsizetype expectedChars)
    {
        m_out.resize(qMax<qsizetype>(expectedChars, 64));
        m_outData = m_out.data();
    }

    void put(char c, int codePage)
    {
        if (codePage != m_codePage)
            switchCodePage(codePage);
        if (m_codePage == DefaultCodePage) {
            reserveChars(4);
            m_outLen = m_decoder.put(m_outData + m_outLen, uchar(c)) - m_outData;
        } else if (m_codePage == SymbolCodePage) {
            symbols(&c, 1);
        } else {
            m_run.append(c);
        }
        m_lastWasPar = false;
    }
    // Direct writing, for the reader's fast paths: while code page 936 is
    // in force and no character is half read, text may be written straight
    // into the result. direct() gives room for `chars` characters, or null
    // when that is not the case now; endDirect() takes the end written to.
    QChar *direct(int codePage, qsizetype chars)
    {
        if (codePage != DefaultCodePage || m_codePage != DefaultCodePage || !m_decoder.idle())
            return nullptr;
        reserveChars(chars);
        return m_outData + m_outLen;
    }
    void endDirect(QChar *end)
    {
        if (end != m_outData + m_outLen) {
            m_outLen = end - m_outData;
            m_lastWasPar = false;
        }
    }
    const Decoder936 &decoder() const { return m_decoder; }
    // Some byte so far was no character of its code page and is U+FFFD.
    bool replaced() const { return m_decoder.replaced() || m_otherReplaced; }

    // Both bytes of a double-byte character.
    void pair(char lead, char trail, int codePage)
    {
        if (codePage == m_codePage && codePage == DefaultCodePage && m_decoder.idle()) {
            reserveChars(1);
            QChar *out = m_outData + m_outLen;
            if (m_decoder.pair(out, uchar(lead), uchar(trail))) {
                m_outLen = out - m_outData;
                m_lastWasPar = false;
                return;
            }
        }
        put(lead, codePage);
        put(trail, codePage);
    }
    // Bytes as they stand in the document; `high` has the high bit set when
    // any of them has.
    void bytes(const char *p, qsizetype n, int codePage, uchar high)
    {
        if (codePage != m_codePage)
            switchCodePage(codePage);
        if (m_codePage == SymbolCodePage) {
            symbols(p, n);
        } else if (m_codePage != DefaultCodePage) {
            m_run.append(p, n);
        } else if (!(high & 0x80) && m_decoder.idle()) {
            reserveChars(n);
            QChar *out = m_outData + m_outLen;
            for (qsizetype i = 0; i < n; ++i)
                out[i] = QChar(char16_t(uchar(p[i])));
            m_outLen += n;
        } else {
            reserveChars(n + 4);
            m_outLen = appendDecoded(m_outData + m_outLen, p, n) - m_outData;
        }
        m_lastWasPar = false;
    }
    void unit(char16_t u)
    {
        flush();
        reserveChars(1);
        m_outData[m_outLen++] = QChar(u);
        m_lastWasPar = false;
    }
    void codePoint(uint cp)
    {
        flush();
        reserveChars(2);
        if (cp > 0xFFFF) {
            m_outData[m_outLen++] = QChar(QChar::highSurrogate(cp));
            m_outData[m_outLen++] = QChar(QChar::lowSurrogate(cp));
        } else {
            m_outData[m_outLen++] = QChar(char16_t(cp));
        }
        m_lastWasPar = false;
    }
    void lineBreak(int codePage) { bytes("\r\n", 2, codePage, 0); }
    void paragraph(int codePage)
    {
        lineBreak(codePage);
        m_lastWasPar = true;
    }

    // Where each symbol character the text gets from now on stands, with
    // the symbol font (its number) it is in.
    void keepSymbolFonts() { m_keepSymbolFonts = true; }
    void symbolFont(int font) { m_symbolFont = font; }
    const std::vector<std::pair<qsizetype, int>> &symbolFonts() const { return m_symbolFonts; }

    QString finish()
    {
        // The mark that ends the last paragraph is the end of the document,
        // not a line of its own: "abc\par}" is the text "abc".
        if (m_lastWasPar) {
            if ((m_codePage == DefaultCodePage || m_codePage == SymbolCodePage) && m_outLen >= 2)
                m_outLen -= 2;
            else if (m_codePage != DefaultCodePage && m_run.size() >= 2)
                m_run.chop(2);
        }
        flush();
        m_out.resize(m_outLen);
        if (m_out.capacity() > m_outLen + m_outLen / 2 + 1024)
            m_out.squeeze();
        return std::move(m_out);
    }

private:
    // A symbol font's bytes, one character each: they need no run, having
    // nothing to pair with.
    void symbols(const char *p, qsizetype n)
    {
        reserveChars(n);
        for (qsizetype i = 0; i < n; ++i) {
            const uchar b = uchar(p[i]);
            if (b < 0x80) {
                m_outData[m_outLen++] = QChar(char16_t(b));
                continue;
            }
            if (m_keepSymbolFonts)
                m_symbolFonts.emplace_back(m_outLen, m_symbolFont);
            m_outData[m_outLen++] = QChar(char16_t(0xF000 + b));
        }
    }

    QChar *appendDecoded(QChar *out, const char *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            out = m_decoder.put(out, uchar(p[i]));
        return out;
    }

    void switchCodePage(int codePage)
    {
        flush();
        m_codePage = codePage;
    }

    void reserveChars(qsizetype n)
    {
        if (m_outLen + n > m_out.size()) {
            m_out.resize(qMax(m_out.size() * 2, m_outLen + n));
            m_outData = m_out.data();
        }
    }

    // Ends what is pending: a broken character, or the run of another code page.
    void flush()
    {
        if (m_codePage == DefaultCodePage) {
            if (!m_decoder.idle()) {
                reserveChars(4);
                m_outLen = m_decoder.flush(m_outData + m_outLen) - m_outData;
            }
            return;
        }
        if (m_run.isEmpty())
            return;
        QStringDecoder &decoder = decoderFor(m_codePage);
        // The line feed pushes out a lead byte left at the end of the run as
        // U+FFFD instead of letting it spoil what follows. It is taken off
        // again only when it came out: the text never shrinks below where
        // the run began.
        reserveChars(qMax(decoder.requiredSpace(m_run.size() + 1), m_run.size() + 1) + 4);
        QChar *const start = m_outData + m_outLen;
        QChar *end = decoder.appendToBuffer(start, m_run);
        end = decoder.appendToBuffer(end, QByteArrayView("\n", 1));
        if (end > start && end[-1] == QLatin1Char('\n'))
            --end;
        m_otherReplaced = m_otherReplaced || decoder.hasError();
        decoder.resetState();
        m_outLen = qMax(end, start) - m_outData;
        m_run.clear();
    }

    QStringDecoder &decoderFor(int codePage)
    {
        auto it = m_decoders.find(codePage);
        if (it != m_decoders.end())
            return it->second;
        return m_decoders.emplace(codePage, DecoderForCodePage(codePage)).first->second;
    }

    QString m_out;
    QChar *m_outData = nullptr;
    qsizetype m_outLen = 0;
    int m_codePage = DefaultCodePage;
    Decoder936 m_decoder;
    QByteArray m_run;
    bool m_lastWasPar = false;
    bool m_otherReplaced = false;
    std::unordered_map<int, QStringDecoder> m_decoders;
    bool m_keepSymbolFonts = false;
    int m_symbolFont = -1;
    std::vector<std::pair<qsizetype, int>> m_symbolFonts;
};

struct GroupState {
    int font = -1;          // current font number, -1 when none chosen
    int uc = 1;             // bytes of fallback after each \uN
    bool skip = false;      // destination whose text is dropped
    bool fontTable = false; // inside \fonttbl
    bool fontName = false;  // text here is a font's name (in \fonttbl, no destination of its own)
};

class RtfReader {
public:
    explicit RtfReader(const QByteArray &rtf, bool keepSymbolFonts = false)
        : m_p(rtf.constData()), m_n(rtf.size()), m_sink(expectedLength(rtf)), m_keepSymbolFonts(keepSymbolFonts)
    {
        if (keepSymbolFonts)
            m_sink.keepSymbolFonts();
        m_stack.reserve(64);
        m_stack.push_back(GroupState());
        // Text outside the document's group is not part of it.
        m_dropText = true;
    }

    QString run()
    {
        const char *const p = m_p;
        const qsizetype n = m_n;
        qsizetype i = 0;
        while (i < n) {
            const uchar c = uchar(p[i]);
            if (!Classes.special[c]) {
                i = textAt(i);
                continue;
            }
            if (c == '\\') {
                // \'hh\'hh and \'hh, by far the most common controls in Chinese text.
                if (i + 7 < n && p[i + 1] == '\'' && p[i + 4] == '\\' && p[i + 5] == '\''
                    && !m_dropText && m_pendingSkip == 0) {
                    const int h1 = Classes.hex[uchar(p[i + 2])];
                    const int l1 = Classes.hex[uchar(p[i + 3])];
                    const int h2 = Classes.hex[uchar(p[i + 6])];
                    const int l2 = Classes.hex[uchar(p[i + 7])];
                    if ((h1 | l1 | h2 | l2) >= 0) {
                        m_sink.pair(char(h1 * 16 + l1), char(h2 * 16 + l2), m_codePage);
                        i += 8;
                        i = escapedPairs(i);
                        continue;
                    }
                }
                if (i + 3 < n && p[i + 1] == '\'' && !m_dropText && m_pendingSkip == 0) {
                    const int hi = Classes.hex[uchar(p[i + 2])];
                    const int lo = Classes.hex[uchar(p[i + 3])];
                    if ((hi | lo) >= 0) {
                        m_sink.put(char(hi * 16 + lo), m_codePage);
                        i += 4;
                        continue;
                    }
                }
                i = controlAt(i + 1);
            } else if (c == '{') {
                m_pendingSkip = 0;
                if (int(m_stack.size()) < MaxGroupDepth)
                    m_stack.push_back(m_stack.back());
                else
                    ++m_overflow;
                m_sawGroup = true;
                groupChanged();
                ++i;
            } else if (c == '}') {
                m_pendingSkip = 0;
                ++i;
                if (m_overflow > 0) {
                    --m_overflow;
                } else if (m_stack.size() > 1) {
                    m_stack.pop_back();
                    if (m_stack.size() == 1 && m_sawGroup)
                        break; // the document's outermost group is closed
                    groupChanged();
                }
            } else {
                ++i; // CR and LF in RTF are only for the eye
            }
        }
        return m_sink.finish();
    }
    // After run(): some byte of the text was no character and is U+FFFD.
    bool replaced() const { return m_sink.replaced(); }
    // After run(), when asked to keep them: where each character of a
    // symbol font stands in the text, with that font's number.
    const std::vector<std::pair<qsizetype, int>> &symbolFonts() const { return m_sink.symbolFonts(); }
    // The name of font `font` as its font table spells it, "" when none.
    QByteArray fontName(int font) const
    {
        return font >= 0 && size_t(font) < m_fontNames.size() ? m_fontNames[size_t(font)] : QByteArray();
    }

private:
    // About how long the text will be: four bytes of a \'hh escape give one
    // byte, and two of those mostly one Chinese character. Allocating close
    // to the final size matters for long files, since fresh memory is slow to
    // come by and a second copy would cost as much again.
    static qsizetype expectedLength(const QByteArray &rtf)
    {
        // Judged from the start of the file; the sink grows if it must.
        const uchar *p = reinterpret_cast<const uchar *>(rtf.constData());
        const qsizetype n = rtf.size();
        const qsizetype sample = qMin<qsizetype>(n, 64 * 1024);
        qsizetype escapes = 0;
        for (qsizetype i = 1; i < sample; ++i)
            escapes += (p[i] == '\'') & (p[i - 1] == '\\');
        const double share = sample > 0 ? double(escapes) / double(sample) : 0.0;
        return qsizetype(double(n) * (1.0 - 3.5 * share)) + n / 64 + 64;
    }

    GroupState &state() { return m_stack.back(); }

    void groupChanged()
    {
        m_dropText = m_stack.back().skip || m_stack.size() == 1;
        updateCodePage();
    }

    // The code page of the current font, or the document's.
    void updateCodePage()
    {
        const int font = m_stack.back().font;
        const bool ownCodePage = font >= 0 && size_t(font) < m_fontCodePage.size() && m_fontCodePage[size_t(font)] != 0;
        m_codePage = ownCodePage ? m_fontCodePage[size_t(font)] : m_docCodePage;
        if (m_keepSymbolFonts && m_codePage == SymbolCodePage)
            m_sink.symbolFont(ownCodePage ? font : -1);
    }

    // Further double-byte characters written as \'hh\'hh, straight into the
    // text while nothing stands in the way; returns where they end.
    qsizetype escapedPairs(qsizetype i)
    {
        const char *const p = m_p;
        const qsizetype n = m_n;
        QChar *out = m_sink.direct(m_codePage, (n - i) / 8 + 1);
        if (!out)
            return i;
        const Decoder936 &decoder = m_sink.decoder();
        const qint16 *const hexPair = hexPairs();
        // Eight bytes at a time: \'hh\'hh, the two "\'" checked at once.
        constexpr quint64 escapeMask = 0x0000FFFF0000FFFFULL;
        constexpr quint64 escapes = 0x0000275C0000275CULL;
        while (i + 8 <= n) {
            const quint64 w = qFromLittleEndian<quint64>(p + i);
            if ((w & escapeMask) != escapes)
                break;
            const int lead = hexPair[(w >> 16) & 0xFFFF];
            const int trail = hexPair[w >> 48];
            if ((lead | trail) < 0 || !decoder.pair(out, uchar(lead), uchar(trail)))
                break;
            i += 8;
        }
        m_sink.endDirect(out);
        return i;
    }

    // A run of ordinary text bytes starting at i.
    qsizetype textAt(qsizetype i)
    {
        const char *const p = m_p;
        const qsizetype n = m_n;
        if (m_dropText) {
            const qsizetype start = i;
            while (i < n && !Classes.special[uchar(p[i])])
                ++i;
            if (m_keepSymbolFonts && state().fontName)
                fontNameText(p + start, i - start);
            return i;
        }
        while (m_pendingSkip > 0 && i < n && !Classes.special[uchar(p[i])]) {
            --m_pendingSkip;
            ++i;
        }
        // ASCII straight into the text, a piece at a time.
        while (i < n) {
            const qsizetype piece = qMin<qsizetype>(n - i, 256);
            // Room for a whole block of 16 past the piece: blocks are
            // written whole and then only counted as far as they were text.
            QChar *out = m_sink.direct(m_codePage, piece + 16);
            if (!out)
                break;
            QChar *const begin = out;
            const qsizetype end = i + piece;
            bool stopped = false;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            while (i < end && i + 16 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('}')));
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
                // Bytes with the high bit set end the ASCII as well.
                const unsigned mask = unsigned(_mm_movemask_epi8(hit) | _mm_movemask_epi8(v));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
                if (mask) {
                    const int k = __builtin_ctz(mask);
                    out += k;
                    i += k;
                    stopped = true;
                    break;
                }
                out += 16;
                i += 16;
            }
#endif
            while (!stopped && i < end) {
                const uchar c = uchar(p[i]);
                if (Classes.special[c] || c >= 0x80) {
                    stopped = true;
                    break;
                }
                *out++ = QChar(char16_t(c));
                ++i;
            }
            m_sink.endDirect(out);
            if (stopped || out == begin)
                break;
        }
        const qsizetype start = i;
        uchar high = 0;
        while (i < n && !Classes.special[uchar(p[i])]) {
            high |= uchar(p[i]);
            ++i;
        }
        if (i > start)
            m_sink.bytes(p + start, i - start, m_codePage, high);
        return i;
    }

    // Whether a character produced by a control must be dropped as the
    // fallback of a preceding \uN (or because its group is dropped).
    bool swallow()
    {
        if (m_dropText)
            return true;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return true;
        }
        return false;
    }

    // A control word or symbol; i is just past the backslash.
    qsizetype controlAt(qsizetype i)
    {
        if (i >= m_n)
            return i;
        const char c = m_p[i];
        if (c == '\'') {
            ++i;
            int value = 0;
            int digits = 0;
            while (digits < 2 && i < m_n && Classes.hex[uchar(m_p[i])] >= 0) {
                value = value * 16 + Classes.hex[uchar(m_p[i])];
                ++digits;
                ++i;
            }
            // A broken escape (a file cut in the middle of it) adds nothing.
            const char byte = char(value);
            if (digits == 2 && m_keepSymbolFonts && state().fontName)
                fontNameText(&byte, 1);
            else if (digits == 2 && !swallow())
                m_sink.put(byte, m_codePage);
            return i;
        }
        if (!isLetter(c)) {
            ++i;
            switch (c) {
            case '\\': case '{': case '}':
                if (!swallow())
                    m_sink.put(c, m_codePage);
                break;
            case '~':
                if (!swallow())
                    m_sink.unit(0x00A0);
                break;
            case '_':
                if (!swallow())
                    m_sink.unit(0x2011);
                break;
            case '\r': case '\n':
                if (!m_dropText)
                    m_sink.paragraph(m_codePage);
                break;
            case '*':
                // Optional destination: this reader knows none worth keeping.
                state().skip = true;
                state().fontName = false;
                m_dropText = true;
                break;
            default:
                break; // \- \| \: and unknown symbols carry no text
            }
            return i;
        }

        const qsizetype wordStart = i;
        while (i < m_n && isLetter(m_p[i]))
            ++i;
        const std::string_view word(m_p + wordStart, size_t(i - wordStart));
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (i < m_n && m_p[i] == '-' && i + 1 < m_n && m_p[i + 1] >= '0' && m_p[i + 1] <= '9') {
            negative = true;
            ++i;
        }
        while (i < m_n && m_p[i] >= '0' && m_p[i] <= '9') {
            if (param < 100000000000LL)
                param = param * 10 + (m_p[i] - '0');
            hasParam = true;
            ++i;
        }
        if (negative)
            param = -param;
        if (i < m_n && m_p[i] == ' ')
            ++i;

        const WordInfo *found = wordTable().find(word);
        if (!found) {
            // An unknown control word still stands for one fallback character.
            if (m_pendingSkip > 0)
                --m_pendingSkip;
            return i;
        }
        const WordInfo info = *found;
        GroupState &st = state();
        switch (info.kind) {
        case Word::Bin: {
            // Raw binary data follows; it may hold any byte, braces included.
            const qint64 len = hasParam && param > 0 ? param : 0;
            return qsizetype(qMin<qint64>(m_n, i + len));
        }
        case Word::FontTable:
            st.fontTable = true;
            st.fontName = true;
            st.skip = true;
            m_dropText = true;
            return i;
        case Word::F:
            if (st.fontTable) {
                m_tableFont = int(param);
                m_fontNameText.clear();
            } else {
                st.font = int(param);
            }
            updateCodePage();
            return i;
        case Word::FCharset:
            if (st.fontTable)
                setFontCodePage(m_tableFont, codePageOfCharset(int(param)));
            updateCodePage();
            return i;
        case Word::Cpg:
            if (st.fontTable && param > 0 && param < 100000)
                setFontCodePage(m_tableFont, int(param));
            updateCodePage();
            return i;
        case Word::Skip:
            st.skip = true;
            st.fontName = false;
            m_dropText = true;
            return i;
        case Word::AnsiCpg:
            if (param > 0 && param < 100000)
                m_docCodePage = int(param);
            updateCodePage();
            return i;
        case Word::Deff:
            m_deff = int(param);
            if (m_stack.front().font < 0)
                m_stack.front().font = m_deff;
            if (st.font < 0)
                st.font = m_deff;
            updateCodePage();
            return i;
        case Word::Plain:
            st.font = m_deff;
            updateCodePage();
            return i;
        case Word::Uc:
            st.uc = int(qBound(qint64(0), param, qint64(16)));
            return i;
        default:
            break;
        }
        if (m_dropText)
            return i;
        if (info.kind == Word::U) {
            // The fallback of an earlier \u never swallows a later \u itself.
            qint64 v = param;
            if (v < 0)
                v += 65536;
            if (v > 0 && v <= 0x10FFFF)
                m_sink.codePoint(uint(v));
            m_pendingSkip = st.uc;
            return i;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return i;
        }
        switch (info.kind) {
        case Word::Par:
        case Word::Row:
            m_sink.paragraph(m_codePage);
            break;
        case Word::Line:
            m_sink.lineBreak(m_codePage);
            break;
        case Word::Tab:
        case Word::Cell:
            m_sink.put('\t', m_codePage);
            break;
        case Word::Char:
            m_sink.unit(info.ch);
            break;
        default:
            break;
        }
        return i;
    }

    // Text of a font table entry: its font's name, up to a ";".
    void fontNameText(const char *p, qsizetype n)
    {
        for (qsizetype k = 0; k < n; ++k) {
            if (p[k] != ';') {
                m_fontNameText.append(p[k]);
                continue;
            }
            if (m_tableFont >= 0 && m_tableFont <= 65535) {
                if (size_t(m_tableFont) >= m_fontNames.size())
                    m_fontNames.resize(size_t(m_tableFont) + 1);
                m_fontNames[size_t(m_tableFont)] = m_fontNameText.trimmed();
            }
            m_fontNameText.clear();
        }
    }

    void setFontCodePage(int font, int codePage)
    {
        if (font < 0 || font > 65535)
            return;
        if (size_t(font) >= m_fontCodePage.size())
            m_fontCodePage.resize(size_t(font) + 1, 0);
        m_fontCodePage[size_t(font)] = codePage;
    }

    const char *m_p;
    qsizetype m_n;
    TextSink m_sink;
    std::vector<GroupState> m_stack;
    std::vector<int> m_fontCodePage;
    const bool m_keepSymbolFonts;
    std::vector<QByteArray> m_fontNames;
    QByteArray m_fontNameText;
    int m_overflow = 0;
    int m_pendingSkip = 0;
    int m_docCodePage = DefaultCodePage;
    int m_codePage = DefaultCodePage;
    int m_deff = -1;
    int m_tableFont = -1;
    bool m_sawGroup = false;
    bool m_dropText = false;
};

// The characters that GB18030 and code page 936 proper write as the same two
// bytes. They differ in a few (the euro sign, some private-use characters),
// which other programs would read wrongly from \'hh escapes.
const std::bitset<0x10000> &doubleByteIn936()
{
    static const std::bitset<0x10000> bits = [] {
        std::bitset<0x10000> same;
        QStringEncoder cp936("windows-936");
        if (!cp936.isValid()) {
            // Without a code page 936 codec to ask, GB18030 has the last word.
            same.set();
            return same;
        }
        // Every character followed by a line feed, which no multi-byte
        // character holds, so that each one's bytes can be told apart.
        QString all;
        all.reserve(2 * 0x10000);
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            if (!QChar::isSurrogate(u)) {
                all.append(QChar(char16_t(u)));
                all.append(QLatin1Char('\n'));
            }
        }
        const QByteArray gb = QStringEncoder("GB18030")(all);
        const QByteArray ms = cp936(all);
        qsizetype g = 0;
        qsizetype m = 0;
        for (qsizetype k = 0; k < all.size(); k += 2) {
            const qsizetype gEnd = gb.indexOf('\n', g);
            const qsizetype mEnd = ms.indexOf('\n', m);
            if (gEnd < 0 || mEnd < 0)
                break;
            if (gEnd - g == 2 && mEnd - m == 2 && gb[g] == ms[m] && gb[g + 1] == ms[m + 1])
                same.set(all[k].unicode());
            g = gEnd + 1;
            m = mEnd + 1;
        }
        return same;
    }();
    return bits;
}

void appendHexByte(QByteArray &out, uchar b)
{
    static const char digits[] = "0123456789abcdef";
    const char esc[4] = {'\\', '\'', digits[b >> 4], digits[b & 0xF]};
    out.append(esc, 4);
}

void appendUnicodeEscape(QByteArray &out, char16_t unit)
{
    // RTF numbers are signed 16-bit; '?' is the fallback for older readers.
    out.append("\\u");
    out.append(QByteArray::number(int(qint16(unit))));
    out.append('?');
}

} // namespace

QString RtfToPlainText(const QByteArray &rtf, bool *replaced, SymbolFonts *symbolFonts)
{
    RtfReader reader(rtf, symbolFonts != nullptr);
    QString text = reader.run();
    if (replaced)
        *replaced = reader.replaced();
    if (!symbolFonts)
        return text;
    // Every symbol character of the text, with the name of the symbol font
    // it was read in (a name the text uses once is kept once).
    *symbolFonts = SymbolFonts();
    symbolFonts->text = text;
    const std::vector<std::pair<qsizetype, int>> &read = reader.symbolFonts();
    size_t next = 0;
    SymbolFontNames names(symbolFonts->names);
    int lastFont = INT_MIN, lastName = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isSymbolChar(text[i]))
            continue;
        while (next < read.size() && read[next].first < i)
            ++next;
        const int font = next < read.size() && read[next].first == i ? read[next].second : -1;
        if (font != lastFont) {
            lastName = names.indexOf(reader.fontName(font));
            lastFont = font;
        }
        symbolFonts->at.append(i);
        symbolFonts->fonts.append(lastName);
    }
    return text;
}

namespace {

// The symbol fonts a text's symbol characters are written in: their names,
// in the order the text first uses them, and for each symbol character of
// the text in turn its font among them.
struct SymbolPlan {
    QList<QByteArray> names;
    std::vector<int> fonts;
};

SymbolPlan planSymbols(const QString &text, const SymbolFonts *read)
{
    SymbolPlan plan;
    // Where each symbol character stood among those read.
    std::array<std::vector<qsizetype>, LastSymbol - FirstSymbol + 1> readAt;
    const bool known = read && read->fonts.size() == read->at.size();
    if (known) {
        for (qsizetype k = 0; k < read->at.size(); ++k) {
            const qsizetype i = read->at[k];
            if (i >= 0 && i < read->text.size() && isSymbolChar(read->text[i]))
                readAt[read->text[i].unicode() - FirstSymbol].push_back(k);
        }
    }
    const auto nameOf = [&](qsizetype k) {
        const int font = read->fonts[k];
        return font >= 0 && font < read->names.size() ? read->names[font] : QByteArray();
    };
    // How many of a character's two neighbours in `text` at `i` are those
    // of the k-th character read.
    const auto sameNeighbours = [&](qsizetype i, qsizetype k) {
        const QString &was = read->text;
        const qsizetype j = read->at[k];
        const auto at = [](const QString &s, qsizetype p) { return p >= 0 && p < s.size() ? s[p] : QChar(); };
        return int(at(text, i - 1) == at(was, j - 1)) + int(at(text, i + 1) == at(was, j + 1));
    };
    // Among the same characters next in turn, this many are weighed.
    constexpr std::ptrdiff_t Weighed = 8;
    SymbolFontNames planned(plan.names);
    qsizetype nextRead = 0;
    int previous = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isSymbolChar(text[i]))
            continue;
        // The next of the characters read that is this one gives its font,
        // the one with the same neighbours first (one before it was lost);
        // one the text gained takes the font it was read in elsewhere, or
        // the font of the symbol character before it.
        const std::vector<qsizetype> &same = readAt[text[i].unicode() - FirstSymbol];
        const auto next = std::lower_bound(same.cbegin(), same.cend(), nextRead);
        int font = previous;
        if (next != same.cend()) {
            auto best = next;
            int bestNeighbours = sameNeighbours(i, *next);
            for (auto k = next + 1; k != same.cend() && k - next < Weighed && bestNeighbours < 2; ++k) {
                const int neighbours = sameNeighbours(i, *k);
                if (neighbours > bestNeighbours) {
                    best = k;
                    bestNeighbours = neighbours;
                }
            }
            font = planned.indexOf(nameOf(*best));
            nextRead = *best + 1;
        } else if (!same.empty()) {
            font = planned.indexOf(nameOf(same.front()));
        } else if (font < 0) {
            font = planned.indexOf(QByteArray());
        }
        plan.fonts.push_back(font);
        previous = font;
    }
    return plan;
}

// A font's name in a font table: the bytes as they were, those RTF would
// read otherwise escaped.
void appendFontName(QByteArray &out, const QByteArray &name)
{
    for (const char c : name) {
        const uchar b = uchar(c);
        if (b < 0x20 || b >= 0x7F || c == '\\' || c == '{' || c == '}')
            appendHexByte(out, b);
        else
            out.append(c);
    }
}

// The RTF document of `text`; past `stopPast` bytes it stops, as a document
// that large is never written (the result then only says so by its size).
QByteArray rtfOf(const QString &text, qint64 stopPast, const SymbolFonts *symbolFonts)
{
    QByteArray out;
    out.reserve(qsizetype(std::min<qint64>(qint64(text.size()) * 3, stopPast) + 1152));
    // Symbol fonts only when the text holds their characters: other
    // documents stay as they have always been written.
    const SymbolPlan symbols = planSymbols(text, symbolFonts);
    out.append("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}");
    for (qsizetype k = 0; k < symbols.names.size(); ++k) {
        out.append("{\\f" + QByteArray::number(k + 1) + "\\fnil\\fcharset2 ");
        appendFontName(out, symbols.names[k]);
        out.append(";}");
    }
    out.append("}\r\n\\uc1\\pard\\f0 ");
    size_t symbolsDone = 0;

    QStringEncoder encoder("GB18030");
    const std::bitset<0x10000> &sameInBothCodecs = doubleByteIn936();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (out.size() > stopPast)
            break;
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '\\': out.append("\\\\"); break;
            case '{': out.append("\\{"); break;
            case '}': out.append("\\}"); break;
            case '\r':
                if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                out.append("\\par\r\n");
                break;
            case '\n': out.append("\\par\r\n"); break;
            case '\t': out.append("\\tab "); break;
            default:
                if (c < 0x20 || c == 0x7F)
                    appendHexByte(out, uchar(c));
                else
                    out.append(char(c));
            }
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // Never in code page 936; a lone half is kept as it is.
            appendUnicodeEscape(out, c);
            ++i;
            continue;
        }
        if (c == EuroSign) {
            // Code page 936's own byte for it (GB18030's A2E3 is a
            // private character there), as it was read.
            appendHexByte(out, EuroByte936);
            ++i;
            continue;
        }
        if (isSymbolChar(text[i])) {
            const int font = symbols.fonts[symbolsDone];
            out.append("{\\f" + QByteArray::number(font + 1) + ' ');
            for (; i < n && isSymbolChar(text[i]) && symbols.fonts[symbolsDone] == font; ++i, ++symbolsDone)
                appendHexByte(out, uchar(text[i].unicode() - 0xF000));
            out.append('}');
            continue;
        }
        // A run of other characters, encoded in one call. Those code page 936
        // lacks come out of GB18030 as four-byte sequences, a few more as
        // pairs that code page 936 reads otherwise; they are written as \uN.
        qsizetype j = i;
        while (j < n && text[j].unicode() >= 0x80 && !text[j].isSurrogate() && text[j].unicode() != EuroSign
               && !isSymbolChar(text[j]))
            ++j;
        const QByteArray bytes = encoder(QStringView(text).mid(i, j - i));
        qsizetype b = 0;
        qsizetype k = i;
        bool inStep = true;
        while (k < j) {
            if (b + 1 < bytes.size()) {
                const uchar lead = uchar(bytes[b]);
                const uchar next = uchar(bytes[b + 1]);
                if (lead >= 0x81 && lead <= 0xFE && next >= 0x30 && next <= 0x39 && b + 3 < bytes.size()) {
                    appendUnicodeEscape(out, text[k].unicode());
                    b += 4;
                    ++k;
                    continue;
                }
                if (lead >= 0x81 && lead <= 0xFE) {
                    if (sameInBothCodecs.test(text[k].unicode())) {
                        appendHexByte(out, lead);
                        appendHexByte(out, next);
                    } else {
                        appendUnicodeEscape(out, text[k].unicode());
                    }
                    b += 2;
                    ++k;
                    continue;
                }
            }
            inStep = false;
            break;
        }
        if (!inStep) {
            // The encoder did something unexpected: keep the rest exact anyway.
            for (; k < j; ++k)
                appendUnicodeEscape(out, text[k].unicode());
        }
        i = j;
    }
    out.append("\\par\r\n}\r\n");
    return out;
}

} // namespace

QByteArray PlainTextToRtf(const QString &text, const SymbolFonts *symbolFonts)
{
    return rtfOf(text, std::numeric_limits<qint64>::max(), symbolFonts);
}

namespace {

// Opens `file` for reading when it is a regular file that states at most
// `maxBytes`.
bool openRegularFile(QFile &file, qint64 maxBytes, QIODevice::OpenMode mode = QIODevice::ReadOnly)
{
    // Opening a pipe waits for a writer, and a device may never end.
    if (!QFileInfo(file.fileName()).isFile())
        return false;
    return file.open(mode) && !file.isSequential() && file.size() <= maxBytes;
}

// Reads the file at `path` to its end. The size a file states is no limit
// (a file of /proc states 0 and may never end), so at most `maxBytes` and
// the one byte more that tells a longer file are read. `room(file, want)`
// gives where the next at most `want` bytes go and how many fit; `took(n)`
// is told how many came and returns false to stop. False when the file is
// refused, is longer or can't be read.
template <typename Room, typename Took>
bool readUpTo(const QString &path, qint64 maxBytes, QIODevice::OpenMode mode, Room room, Took took)
{
    QFile file(path);
    if (!openRegularFile(file, maxBytes, mode))
        return false;
    maxBytes = qMin(maxBytes, std::numeric_limits<qint64>::max() - 1);
    qint64 total = 0;
    for (;;) {
        const auto [at, fits] = room(file, maxBytes + 1 - total);
        const qint64 n = file.read(at, fits);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        total += n;
        if (total > maxBytes)
            return false;
        if (!took(n))
            return true;
    }
}

} // namespace

bool ReadFileInPieces(const QString &path, const std::function<bool(QByteArrayView)> &take, qint64 maxBytes)
{
    // One buffer for the whole file: a large file costs no more memory.
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    return readUpTo(
        path, maxBytes, QIODevice::ReadOnly | QIODevice::Unbuffered,
        [&](const QFile &, qint64 want) { return std::pair(piece.data(), qMin<qint64>(piece.size(), want)); },
        [&](qint64 n) { return take(QByteArrayView(piece.constData(), n)); });
}

bool ReadWholeFile(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    bytes->clear();
    QByteArray all;
    qsizetype used = 0;
    const bool read = readUpTo(
        path, maxBytes, QIODevice::ReadOnly | QIODevice::Unbuffered,
        [&](const QFile &file, qint64 want) {
            if (used == all.size()) {
                // Room for the size the file states and one byte more, so
                // that a file that keeps its word is read in one go; more
                // as more comes. (A file of /proc may refuse reads of odd
                // sizes: one that states nothing is read in large pieces.)
                const qint64 stated = file.size();
                const qint64 grown = used == 0 && stated > 0 ? stated + 1 : qMax<qint64>(2 * qint64(used), 64 * 1024);
                all.resize(qsizetype(qMin(grown, maxBytes + 1)));
            }
            return std::pair(all.data() + used, qMin<qint64>(all.size() - used, want));
        },
        [&](qint64 n) {
            used += n;
            return true;
        });
    if (!read)
        return false;
    all.truncate(used);
    *bytes = std::move(all);
    return true;
}

namespace {

// The text of the file at `path`, in code page 936 and RTF or, with
// `otherEncodings`, in any form DecodeTextFile reads. False, with the text
// empty, when the file is there and can't be read; a missing one is "".
bool loadText(const QString &path, bool otherEncodings, QString *text, bool *replaced,
              SymbolFonts *symbolFonts = nullptr)
{
    text->clear();
    if (replaced)
        *replaced = false;
    if (symbolFonts)
        *symbolFonts = SymbolFonts();
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes, MaxTextFileBytes)) {
        const QFileInfo info(path);
        return !info.exists() && !info.isSymLink();
    }
    if (isRtf(bytes))
        *text = RtfToPlainText(bytes, replaced, symbolFonts);
    else
        *text = otherEncodings ? DecodeTextFile(bytes, replaced) : Decode936(bytes, replaced);
    return true;
}

} // namespace

QString DecodeTextFile(const QByteArray &bytes, bool *replaced)
{
    if (isRtf(bytes))
        return RtfToPlainText(bytes, replaced);
    return DecodeText(bytes, DetectTextEncoding(bytes), replaced);
}

QString LoadTextFile(const QString &path)
{
    QString text;
    loadText(path, false, &text, nullptr);
    return text;
}

QString LoadTextFileOrUtf8(const QString &path)
{
    QString text;
    loadText(path, true, &text, nullptr);
    return text;
}

bool TryLoadTextFile(const QString &path, QString *text, bool *replacedBytes)
{
    return loadText(path, false, text, replacedBytes);
}

bool TryLoadTextFileOrUtf8(const QString &path, QString *text, bool *replacedBytes, SymbolFonts *symbolFonts)
{
    return loadText(path, true, text, replacedBytes, symbolFonts);
}

namespace {

constexpr char SaveMark[] = ".judou-save.";

QString saveTemporaryName(const QString &targetName)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return QLatin1Char('.') + targetName + QLatin1String(SaveMark) + QString::number(::getpid())
         + QLatin1Char('.') + suffix;
}

bool writeAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, p, size_t(qMin<qsizetype>(n, qsizetype(1) << 30)));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += done;
        n -= done;
    }
    return true;
}

// The path the bytes go to: a symbolic link is followed, so that the link
// stays and its target gets the new content.
QString realTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Writes `bytes` into a new temporary file beside `target` and hands it to
// `commit` (which renames or links it into place); the temporary file never
// outlives a failure.
template <typename Commit>
bool writeBeside(const QString &target, const QByteArray &bytes, Commit commit)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(folder + QLatin1Char('/') + saveTemporaryName(info.fileName()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    struct stat old;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && commit(temporary.constData(), QFile::encodeName(target).constData());
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

} // namespace

bool WriteFileAtomic(const QString &path, const QByteArray &bytes, bool *tooLarge)
{
    // A file the readers would refuse would lose all it holds at the next start.
    const bool refused = bytes.size() > MaxTextFileBytes;
    if (tooLarge)
        *tooLarge = refused;
    if (refused)
        return false;
    return writeBeside(realTarget(path), bytes, [](const char *temporary, const char *target) {
        return ::rename(temporary, target) == 0;
    });
}

bool CopyToNewFile(const QString &from, const QString &to)
{
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink())
        return false;
    QByteArray bytes;
    if (!ReadWholeFile(from, &bytes))
        return false;
    // A link fails when the name was taken meanwhile, where a rename would
    // replace what is there.
    return writeBeside(to, bytes, [](const char *temporary, const char *target) {
        if (::link(temporary, target) != 0)
            return false;
        ::unlink(temporary);
        return true;
    });
}

bool IsSaveLeftoverName(const QString &fileName, qint64 *pid)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.judou-save\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return false;
    if (pid)
        *pid = m.captured(1).toLongLong();
    return true;
}

int RemoveSaveLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        qint64 pid = 0;
        if (entry.isSymLink() || !entry.isFile() || !IsSaveLeftoverName(entry.fileName(), &pid))
            continue;
        const bool ownerGone = pid == ::getpid() || pid <= 0 || pid > INT_MAX
                            || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        const bool stale = entry.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        if ((ownerGone || stale) && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

bool SaveTextFile(const QString &path, const QString &text, bool *tooLarge, const SymbolFonts *symbolFonts)
{
    return WriteFileAtomic(path, rtfOf(text, MaxTextFileBytes, symbolFonts), tooLarge);
}

} // namespace platform
