#include "platform/TextCodec.h"

#include "platform/CharWeights936.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

constexpr int FirstLead = 0x81, Leads = 0xFE - 0x81 + 1;
constexpr int FirstTrail = 0x40, Trails = 0xFE - 0x40 + 1;

// The double-byte characters of code page 936 as Qt's GB18030 codec decodes
// them, looked up once so that long texts don't go through the codec byte
// by byte. Zero marks a pair the codec does not turn into one character.
class DoubleByteTable {
public:
    DoubleByteTable()
    {
        QByteArray pairs(Leads * Trails * 3, Qt::Uninitialized);
        char *p = pairs.data();
        for (int lead = 0; lead < Leads; ++lead) {
            for (int trail = 0; trail < Trails; ++trail) {
                *p++ = char(FirstLead + lead);
                *p++ = char(FirstTrail + trail);
                *p++ = '\n'; // never a trail byte, so every pair stands alone
            }
        }
        const QString text = QStringDecoder("GB18030")(pairs);
        qsizetype k = 0;
        for (int at = 0; at < Leads * Trails; ++at) {
            const qsizetype start = k;
            while (k < text.size() && text[k] != QLatin1Char('\n'))
                ++k;
            const bool one = k - start == 1 && text[start] != QChar::ReplacementCharacter;
            m_map[at] = one ? text[start].unicode() : 0;
            ++k;
        }
    }
    const char16_t *data() const { return m_map; }

private:
    char16_t m_map[Leads * Trails];
};

const char16_t *doubleByteTable()
{
    static const DoubleByteTable table;
    return table.data();
}

inline bool isLead(uchar b) { return b >= 0x81 && b <= 0xFE; }
inline bool isDigit(uchar b) { return b >= 0x30 && b <= 0x39; }
inline bool isLetter(uchar b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

} // namespace

Decoder936::Decoder936() : m_table(doubleByteTable()) {}

QChar *Decoder936::put(QChar *out, uchar b)
{
    if (m_count == 0) {
        if (b < 0x80)
            *out++ = QChar(char16_t(b));
        else if (isLead(b))
            m_pending[m_count++] = b;
        else if (b == EuroByte936) // GB18030, and so the table, lacks it
            *out++ = QChar(EuroSign);
        else {
            *out++ = QChar::ReplacementCharacter;
            m_replaced = true;
        }
        return out;
    }
    m_pending[m_count++] = b;
    return resolve(out);
}

// m_pending holds a lead byte and one to three more.
QChar *Decoder936::resolve(QChar *out)
{
    if (m_count == 2) {
        QChar *at = out;
        if (pair(at, m_pending[0], m_pending[1])) {
            m_count = 0;
            return at;
        }
        return isDigit(m_pending[1]) ? out : giveUpFirst(out);
    }
    if (m_count == 3)
        return isLead(m_pending[2]) ? out : giveUpFirst(out);
    if (!isDigit(m_pending[3]))
        return giveUpFirst(out);
    // Four bytes: a character beyond code page 936 proper. Rare, so the
    // codec takes it on its own.
    QStringDecoder decoder("GB18030");
    m_count = 0;
    out = decoder.appendToBuffer(out, QByteArrayView(m_pending, 4));
    if (decoder.hasError())
        m_replaced = true;
    return out;
}

// The first pending byte starts no character: it is replaced, and the bytes
// after it are read afresh.
QChar *Decoder936::giveUpFirst(QChar *out)
{
    *out++ = QChar::ReplacementCharacter;
    m_replaced = true;
    uchar rest[3];
    const int n = m_count - 1;
    std::memcpy(rest, m_pending + 1, size_t(n));
    m_count = 0;
    for (int k = 0; k < n; ++k)
        out = put(out, rest[k]);
    return out;
}

QChar *Decoder936::flush(QChar *out)
{
    while (m_count > 0)
        out = giveUpFirst(out);
    return out;
}

QChar *AppendDecoded936(QChar *out, QByteArrayView bytes, bool *replaced)
{
    Decoder936 decoder;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (decoder.idle()) {
            if (b < 0x80) {
                // Runs of ASCII: eight bytes at a time while none has its high bit.
                *out++ = QChar(char16_t(b));
                ++i;
                while (i + 8 <= n) {
                    quint64 eight;
                    std::memcpy(&eight, p + i, 8);
                    if (eight & 0x8080808080808080ULL)
                        break;
                    for (int k = 0; k < 8; ++k)
                        out[k] = QChar(char16_t(p[i + k]));
                    out += 8;
                    i += 8;
                }
                continue;
            }
            if (i + 1 < n && decoder.pair(out, b, p[i + 1])) {
                i += 2;
                continue;
            }
        }
        out = decoder.put(out, b);
        ++i;
    }
    out = decoder.flush(out);
    if (replaced)
        *replaced = decoder.replaced();
    return out;
}

QString Decode936(QByteArrayView bytes, bool *replaced)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *end = AppendDecoded936(text.data(), bytes, replaced);
    text.truncate(end - text.constData());
    return text;
}

QByteArray Encode936(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

namespace {

constexpr char16_t FirstEscape = 0xDC80;

inline bool isEscape(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= FirstEscape && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

QString Decode936Exact(const QByteArray &bytes)
{
    const char16_t *table = doubleByteTable();
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text;
    text.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            text += QChar(char16_t(b));
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 < n) {
            const uchar t = p[i + 1];
            if (t >= FirstTrail && t <= 0xFE) {
                if (const char16_t c = table[(b - FirstLead) * Trails + (t - FirstTrail)]) {
                    text += QChar(c);
                    i += 2;
                    continue;
                }
            }
            if (isDigit(t) && i + 3 < n && isLead(p[i + 2]) && isDigit(p[i + 3])) {
                // A four-byte character, when the codec takes it as one and
                // it encodes to the same bytes again.
                const QByteArray four(bytes.constData() + i, 4);
                QStringDecoder decoder("GB18030");
                const QString c = decoder(four);
                if (!decoder.hasError() && !c.isEmpty() && c.size() <= 2 && Encode936(c) == four) {
                    text += c;
                    i += 4;
                    continue;
                }
            }
        }
        text += QChar(char16_t(FirstEscape + (b - 0x80)));
        ++i;
    }
    return text;
}

QByteArray Encode936Exact(const QString &text)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text, i))
            continue;
        out += Encode936(text.mid(from, i - from));
        out += char(0x80 + (text[i].unicode() - FirstEscape));
        from = i + 1;
    }
    out += Encode936(text.mid(from));
    return out;
}

QStringDecoder DecoderForCodePage(int codePage)
{
    static const QByteArray probe = [] {
        QByteArray bytes("\t\r\n");
        for (char c = 0x20; c < 0x7F; ++c)
            bytes += c;
        // Shift sequences of the stateful encodings, which must stay plain text.
        bytes += "\x1b$BAb\x1b(B\x0e" "Ab\x0f~{Ab~}+AGE-Ab\n";
        return bytes;
    }();
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
        const QString text = decoder(probe);
        const bool plain = !decoder.hasError() && text == QLatin1StringView(probe);
        decoder.resetState();
        if (plain)
            return decoder;
    }
    return QStringDecoder("windows-1252");
}

namespace {

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
constexpr char Utf16LEBom[] = "\xFF\xFE";
constexpr char Utf16BEBom[] = "\xFE\xFF";

// Characters that Chinese text in UTF-8 is made of: CJK punctuation, kana
// and ideographs (U+3000..U+9FFF), compatibility ideographs (U+F900..U+FAFF)
// and full-width forms (U+FF00..U+FFEF).
bool isCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Valid UTF-8 without Chinese is read as code page 936 when its two-byte
// letters are at least this many times its other characters beyond ASCII.
constexpr int LettersPerOtherCharacter = 4;

// Weights, in bits, of what text seldom holds: a damaged place (a byte lost,
// changed or added, where it is), a byte of no character in code page 936
// weighing as much; each invalid sequence of a damaged place beyond its
// first; each damaged place beyond two (damage is rare, many places rarer
// still); a character of code page 936 drawn at random (of its 21,886), and
// a text drawn so rather than written.
constexpr int DamagedPlaceBits = 20;
constexpr int InvalidSequenceBits = 4;
constexpr int ManyPlacesBits = 10;
constexpr int RandomCharacterBits = 15;
constexpr int RandomTextBits = 8;
// A Chinese character of at most these bits is a common one (about the
// three thousand commonest).
constexpr int CommonBits = 14;

// Bits of a double-byte character of code page 936 (CharWeights936).
inline int bitsOf936(uchar lead, uchar trail)
{
    return CharWeights936[lead - FirstLead][trail - FirstTrail] - 'A';
}
// The euro sign, as one of code page 936's rarer symbols.
constexpr int EuroBits = 15;

// How unlikely a double-byte character of code page 936 is, coarsely:
// nearly all Chinese text is the first level of GB2312's hanzi, its
// punctuation and its full-width forms; less often its second level and
// other rows of symbols; seldom a character only GBK has. UTF-8 read as code
// page 936 gives mostly the latter two.
struct LeadRarity {
    uchar of[256];
    constexpr LeadRarity() : of()
    {
        for (int lead = 0; lead < 256; ++lead) {
            if (lead < 0xA1 || (lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)
                of[lead] = 4;
            else if ((lead >= 0xB0 && lead <= 0xD7) || lead == 0xA1 || lead == 0xA3)
                of[lead] = 0;
            else
                of[lead] = 2;
        }
    }
};
constexpr LeadRarity leadRarity;
inline int rarityOf936(uchar lead, uchar trail)
{
    return trail < 0xA1 ? 4 : leadRarity.of[lead];
}
constexpr int EuroRarity = 2;
constexpr int FourByteRarity = 4;
// A character of GB18030 beyond code page 936 (four bytes).
constexpr int FourByteBits = 20;
// A character that code page 936 lacks costs as much as its rarest, but
// for a letter or sign before the CJK range.
constexpr int MostBits = 25;
constexpr int UnlistedLetterBits = 15;

// The bits of every character of the Basic Multilingual Plane as the UTF-8
// reading gives it: as in code page 936, where it has the character.
class UnicodeBits {
public:
    UnicodeBits()
    {
        std::fill(std::begin(m_bits), std::end(m_bits), uchar(MostBits));
        // Letters and signs before the CJK range that code page 936 lacks
        // (accented Latin, IPA, other scripts' letters): rare in Chinese
        // text, though less than a hanzi nobody writes.
        std::fill(m_bits + 0x80, m_bits + 0x3000, uchar(UnlistedLetterBits));
        const char16_t *table = doubleByteTable();
        for (int lead = 0; lead < Leads; ++lead) {
            for (int trail = 0; trail < Trails; ++trail) {
                const char16_t c = table[lead * Trails + trail];
                if (c)
                    m_bits[c] = std::min<uchar>(m_bits[c], uchar(bitsOf936(uchar(FirstLead + lead), uchar(FirstTrail + trail))));
            }
        }
        m_bits[EuroSign] = EuroBits;
    }
    const uchar *data() const { return m_bits; }

private:
    uchar m_bits[0x10000];
};

const uchar *unicodeBits()
{
    static const UnicodeBits bits;
    return bits.data();
}

// A lead byte of UTF-8 as the well-formed sequences of the Unicode standard
// take it (table 3-7): how many continuation bytes follow, and the range of
// the first (the others are 80-BF). None (-1) for a byte that leads nothing.
struct Utf8Lead {
    int more = -1;
    uchar low = 0x80;
    uchar high = 0xBF;
};

constexpr Utf8Lead utf8Lead(uchar b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {1};
    if (b >= 0xE0 && b <= 0xEF)
        return {2, uchar(b == 0xE0 ? 0xA0 : 0x80), uchar(b == 0xED ? 0x9F : 0xBF)};
    if (b >= 0xF0 && b <= 0xF4)
        return {3, uchar(b == 0xF0 ? 0x90 : 0x80), uchar(b == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

// Reading Chinese text in UTF-8, for the fewest edits: the states between
// bytes (continuation bytes to come, the range of the next), as utf8Lead
// reads them but for two-byte characters, which Chinese text seldom holds:
// a damaged Chinese character is never mended into one.
enum EditState {
    Between, // characters
    TwoMore,
    TwoMoreAfterE0,
    TwoMoreAfterED,
    ThreeMore,
    ThreeMoreAfterF0,
    ThreeMoreAfterF4,
    OneMore,
    EditStates
};
constexpr Utf8Lead editStates[EditStates] = {
    {0}, {2}, {2, 0xA0, 0xBF}, {2, 0x80, 0x9F}, {3}, {3, 0x90, 0xBF}, {3, 0x80, 0x8F}, {1},
};

constexpr int editStateOf(Utf8Lead lead)
{
    for (int s = 0; s < EditStates; ++s)
        if (editStates[s].more == lead.more && editStates[s].low == lead.low && editStates[s].high == lead.high)
            return s;
    return -1;
}

constexpr int nextEditState(int state, int b)
{
    const Utf8Lead &now = editStates[state];
    if (now.more == 0) {
        if (b < 0x80)
            return Between;
        const Utf8Lead lead = utf8Lead(uchar(b));
        return lead.more >= 2 ? editStateOf(lead) : -1;
    }
    if (b < now.low || b > now.high)
        return -1;
    return editStateOf({now.more - 1});
}

struct EditAutomaton {
    signed char next[EditStates][256];
    // Whether some byte moves one state to another, and how many bytes at
    // fewest do.
    bool step[EditStates][EditStates];
    int distance[EditStates][EditStates];
    constexpr EditAutomaton() : next(), step(), distance()
    {
        for (int s = 0; s < EditStates; ++s) {
            for (int t = 0; t < EditStates; ++t)
                distance[s][t] = s == t ? 0 : EditStates;
            for (int b = 0; b < 256; ++b) {
                const int t = nextEditState(s, b);
                next[s][b] = static_cast<signed char>(t);
                if (t >= 0) {
                    step[s][t] = true;
                    if (t != s)
                        distance[s][t] = 1;
                }
            }
        }
        for (int k = 0; k < EditStates; ++k)
            for (int s = 0; s < EditStates; ++s)
                for (int t = 0; t < EditStates; ++t)
                    distance[s][t] = std::min(distance[s][t], distance[s][k] + distance[k][t]);
    }
};
constexpr EditAutomaton editAutomaton;
// Utf8Check starts with the edits that reach each state from none: its
// lead bytes, inserted.
constexpr bool startsAsUtf8Check()
{
    const int edits[EditStates] = {0, 1, 1, 1, 1, 1, 1, 2}; // as Utf8Check::m_edits
    for (int t = 0; t < EditStates; ++t)
        if (editAutomaton.distance[Between][t] != edits[t])
            return false;
    return true;
}
static_assert(startsAsUtf8Check());

} // namespace

// One byte more: taken as it is, lost (it was added), changed, or with bytes
// inserted before the next (each edit one).
void Utf8Check::editStep(uchar b)
{
    const EditAutomaton &a = editAutomaton;
    int took[EditStates];
    for (int t = 0; t < EditStates; ++t)
        took[t] = m_edits[t] + 1;
    for (int s = 0; s < EditStates; ++s) {
        const int t = a.next[s][b];
        if (t >= 0)
            took[t] = std::min(took[t], m_edits[s]);
        for (int u = 0; u < EditStates; ++u)
            if (a.step[s][u])
                took[u] = std::min(took[u], m_edits[s] + 1);
    }
    for (int t = 0; t < EditStates; ++t) {
        int fewest = took[t];
        for (int s = 0; s < EditStates; ++s)
            fewest = std::min(fewest, took[s] + a.distance[s][t]);
        m_edits[t] = fewest;
    }
}

// The byte after an ASCII letter taken as a trail byte: a word of letters
// goes on, or the trail byte counts.
void Utf8Check::settleTrail(uchar next)
{
    m_asciiTrails936 += !isLetter(next);
    m_trailPending = false;
}

void Utf8Check::invalidSequence()
{
    // One damaged byte gives three invalid sequences at most: more side by
    // side are another place.
    if (!m_inPlace || m_placeInvalid == 3) {
        ++m_places;
        m_placeInvalid = 0;
        m_heldOne = false;
    }
    ++m_placeInvalid;
    m_inPlace = true;
    if (!m_inRun)
        ++m_runs;
    m_inRun = true;
    if (m_holding) {
        // The character held was the damage's; one at most to a place.
        m_holding = false;
        m_heldOne = true;
    }
    if (++m_invalid > goodCharacters() + MaxInvalidSequencesAhead)
        m_failed = true;
}

void Utf8Check::endStretch()
{
    if (m_invalid == m_stretchInvalid)
        m_cjkInWholeStretches += m_cjk - m_stretchCjk;
    m_stretchCjk = m_cjk;
    m_stretchInvalid = m_invalid;
}

qint64 Utf8Check::cjkInWholeStretches() const
{
    const bool lastWhole = m_invalid == m_stretchInvalid && m_needed == 0 && m_pending936 == 0;
    return m_cjkInWholeStretches + (lastWhole ? m_cjk - m_stretchCjk : 0);
}

void Utf8Check::endPlace()
{
    if (m_holding)
        m_bitsUtf8 += m_heldBits;
    m_holding = false;
    m_inPlace = false;
}

// Read as code page 936: a lead byte, then its trail byte; or a lead byte,
// a digit, a lead byte and a digit, a character of GB18030 beyond it.
void Utf8Check::add936(uchar b)
{
    switch (m_pending936) {
    case 0:
        if (b < 0x80) {
        } else if (isLead(b)) {
            m_lead936 = b;
            m_pending936 = 1;
        } else if (b == EuroByte936) {
            m_bits936 += EuroBits;
            m_rarity936 += EuroRarity;
            ++m_chars936;
            ++m_euro936;
        } else {
            ++m_stray936;
        }
        return;
    case 1:
        if (b >= FirstTrail && b != 0x7F && b != 0xFF) {
            m_bits936 += bitsOf936(m_lead936, b);
            m_rarity936 += rarityOf936(m_lead936, b);
            ++m_chars936;
            m_pending936 = 0;
            if (b < 0x80) {
                if (isLetter(b))
                    m_trailPending = true; // into a word when a letter follows
                else
                    ++m_asciiTrails936;
                m_stretchCjk = m_cjk; // the stretch before is no whole one
                // Its last byte may have ended a Chinese character of UTF-8.
                if (m_needed == 0 && m_length == 3 && isCjk(m_code))
                    ++m_cjkBeforeTrail;
            }
        } else if (isDigit(b)) {
            m_pending936 = 2;
        } else {
            // A lead byte and a byte that follows no character (FF) are one
            // place where the text is no 936.
            ++m_stray936;
            m_pending936 = 0;
            if (b != 0xFF)
                add936(b);
        }
        return;
    case 2:
        if (isLead(b)) {
            m_lead2of936 = b;
            m_pending936 = 3;
        } else {
            ++m_stray936;
            m_pending936 = 0;
            add936(b);
        }
        return;
    default:
        m_pending936 = 0;
        if (isDigit(b)) {
            m_bits936 += FourByteBits;
            m_rarity936 += FourByteRarity;
            ++m_chars936;
        } else {
            ++m_stray936;
            add936(m_lead2of936);
            add936(b);
        }
    }
}

void Utf8Check::add(QByteArrayView bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const begin = p;
    const uchar *const end = p + bytes.size();
    const uchar *const utf8Bits = unicodeBits();
    if (m_euroPending && p < end) {
        m_euroAlone += *p < 0x80 && (m_euroAfterDigit || isDigit(*p));
        m_euroPending = false;
    }
    if (m_intoLettersPending && p < end) {
        m_cjkIntoLetters += isLetter(*p);
        m_intoLettersPending = false;
    }
    if (m_trailPending && p < end)
        settleTrail(*p);
    if (m_wordLettersNeeded > 0 && p < end) {
        // A Chinese character ended the bytes so far: a word after it?
        if (!isLetter(p[0]))
            m_wordLettersNeeded = 0;
        else if (m_wordLettersNeeded == 1 || p + 1 < end) {
            m_cjkBeforeWords += m_wordLettersNeeded == 1 || isLetter(p[1]);
            m_wordLettersNeeded = 0;
        } else {
            m_wordLettersNeeded = 1;
        }
    }
    for (const uchar *q = p; q < end && m_editBytes <= EditsCountedBytes; ++q) {
        if (++m_editBytes <= EditsCountedBytes)
            editStep(*q);
    }
    const uchar lastBefore = m_lastByte; // the byte before this piece
    if (p < end)
        m_lastByte = end[-1];
    while (p < end && !m_failed) {
        if (m_needed == 0 && m_pending936 == 0 && *p < 0x80) {
            // ASCII that neither reading is in a character for: runs of it
            // eight bytes at a time. It ends a damaged place and a stretch.
            if (m_inPlace)
                endPlace();
            endStretch();
            while (end - p >= 8) {
                quint64 eight;
                std::memcpy(&eight, p, 8);
                if (eight & 0x8080808080808080ULL)
                    break;
                p += 8;
            }
            while (p < end && *p < 0x80)
                ++p;
            if (p == end)
                break;
        }
        const uchar b = *p++;
        if (b == EuroByte936 && m_pending936 == 0) {
            // A euro sign after ASCII: beside an amount when ASCII (or the
            // end) follows and a digit is on either side.
            const uchar before = p - 1 > begin ? p[-2] : lastBefore;
            if (before >= 0x80) {
            } else if (p < end) {
                m_euroAlone += *p < 0x80 && (isDigit(before) || isDigit(*p));
            } else {
                m_euroPending = true;
                m_euroAfterDigit = isDigit(before);
            }
        }

        // Read as code page 936; the double-byte characters here, the rest
        // in add936().
        if (m_pending936 == 1 && b >= 0x80 && b != 0xFF) {
            m_bits936 += bitsOf936(m_lead936, b);
            m_rarity936 += rarityOf936(m_lead936, b);
            ++m_chars936;
            m_pending936 = 0;
        } else if (m_pending936 == 0 && isLead(b)) {
            m_lead936 = b;
            m_pending936 = 1;
        } else {
            if (m_pending936 == 1 && isLetter(b) && m_needed == 0 && m_length == 3 && isCjk(m_code)
                && bitsOf936(m_lead936, b) > CommonBits) {
                // A Chinese character whose last byte pairs with the letter
                // after it into an uncommon character: more letters after?
                if (p < end)
                    m_cjkIntoLetters += isLetter(*p);
                else
                    m_intoLettersPending = true;
            }
            add936(b);
            if (m_trailPending && p < end)
                settleTrail(*p);
        }

        // Read as UTF-8.
        if (m_needed > 0) {
            if (b >= m_low && b <= m_high) {
                m_code = (m_code << 6) | (b & 0x3F);
                m_low = 0x80;
                m_high = 0xBF;
                if (--m_needed == 0) {
                    m_inRun = false;
                    const int bits = m_code < 0x10000 ? utf8Bits[m_code] : MostBits;
                    if (m_inPlace && !m_holding && !m_heldOne && !(m_length == 3 && isCjk(m_code))) {
                        // A letter or sign right after a damaged place may be
                        // made of the damaged byte and the one after it: it
                        // is, when another invalid sequence follows.
                        m_holding = true;
                        m_heldBits = bits;
                    } else {
                        if (m_inPlace)
                            endPlace();
                        m_bitsUtf8 += bits;
                    }
                    if (m_length == 2)
                        ++m_letters;
                    else if (m_length == 3 && isCjk(m_code)) {
                        ++m_cjk;
                        // Kana, common in Japanese, says nothing of Chinese.
                        m_commonCjk += bits <= CommonBits && (m_code < 0x3040 || m_code > 0x30FF);
                        // Right before a word of ASCII letters?
                        if (p + 1 < end)
                            m_cjkBeforeWords += isLetter(p[0]) && isLetter(p[1]);
                        else if (p == end || isLetter(p[0]))
                            m_wordLettersNeeded = 2 - int(end - p);
                    }
                    else
                        ++m_other;
                }
                continue;
            }
            // The character is cut short; this byte starts afresh, as Qt's
            // decoder reads it.
            m_needed = 0;
            invalidSequence();
            if (m_failed)
                break;
        }
        if (b < 0x80) {
            if (m_inPlace)
                endPlace();
            endStretch();
            continue;
        }
        m_allAscii = false;
        const Utf8Lead lead = utf8Lead(b);
        m_low = lead.low;
        m_high = lead.high;
        if (lead.more > 0) {
            m_needed = lead.more;
            m_code = b & (0x3F >> lead.more); // 1F, 0F or 07
        } else {
            invalidSequence();
        }
        m_length = m_needed + 1;
    }
}

namespace {

// The coarse weighing: what Chinese text seldom holds, counted. Against
// UTF-8: each invalid sequence, twice, and each character beyond ASCII that
// is no Chinese. Against code page 936: each byte of no character, twice,
// its characters by their rarity936(), and each Chinese character the UTF-8
// reading holds, twice. Bytes that are whole characters of code page 936,
// with fewer than two Chinese characters whole between ASCII bytes, give way
// only to UTF-8 that is clearly text: more Chinese characters than runs of
// damage, and lighter even with each run weighing three Chinese characters
// more (宕机 reads as 崻 and one). A character whose last byte code page 936
// pairs with the ASCII byte after it (a character of GBK with a trail byte
// such as 'Q' or '^') is 936's chance, not UTF-8's: it counts for neither.
// A euro sign among other bytes beyond ASCII may be a byte 80 of damaged
// UTF-8: then both readings are only weighed. One between ASCII bytes (" €5")
// is the code page's own.
bool countedAsUtf8(const Utf8Check &all)
{
    const qint64 runs = all.invalidRuns();
    const qint64 asUtf8 = 2 * all.invalidSequences() + all.letters() + all.otherCharacters();
    const qint64 as936 = 2 * (all.strays936() + all.cjk()) + all.rarity936();
    if (all.whole936() && all.euroSigns936() == all.euroSignsAlone936() && all.cjkInWholeStretches() < 2) {
        const qint64 chance = all.cjkBeforeTrail();
        return all.cjk() - chance > runs && asUtf8 + 6 * runs < as936 - 2 * chance;
    }
    return asUtf8 < as936;
}

// The fine weighing: each reading by how likely it is as Chinese text, in
// bits: how rare each of its characters is, and what a damaged place or a
// stray byte costs. Chinese in UTF-8 with a damaged place or two reads in
// code page 936 as characters nearly all rare (我们 as 鎴戜滑), and code
// page 936 text read as UTF-8 has a damaged place at most of its characters
// and a chance character or two, mostly rare too. Code page 936 text may
// also be characters nobody counted (a word list of rare ones): its reading
// costs at most what characters drawn at random would. Not with a euro sign
// among other bytes beyond ASCII, which no such list holds and damaged UTF-8
// often does (80 ends 一 and 最): then its characters weigh as counted.
// How many bits lighter the UTF-8 reading is (less than 1: not lighter).
qint64 lighterAsUtf8By(const Utf8Check &all)
{
    const qint64 invalid = all.invalidSequences();
    const qint64 places = all.damagedPlaces();
    const qint64 asUtf8 = all.bitsUtf8() + DamagedPlaceBits * places + InvalidSequenceBits * (invalid - places)
        + ManyPlacesBits * std::max<qint64>(0, places - 2);
    const qint64 strays = all.strays936();
    const qint64 random = RandomCharacterBits * all.characters936() + RandomTextBits;
    const bool euroAmong = all.euroSigns936() > all.euroSignsAlone936();
    const qint64 as936 = (euroAmong ? all.bits936() : std::min(all.bits936(), random)) + DamagedPlaceBits * strays
        + ManyPlacesBits * std::max<qint64>(0, strays - 2);
    return as936 - asUtf8;
}

// Whether bytes without a byte-order mark, not all ASCII, are read as UTF-8
// rather than code page 936 (see DetectTextEncoding).
bool readAsUtf8(const Utf8Check &all)
{
    if (all.failed())
        return false;
    const qint64 invalid = all.invalidSequences();
    if (invalid == 0)
        return all.cjk() > 0 || !all.whole936() || all.letters() == 0
            || all.letters() < LettersPerOtherCharacter * all.otherCharacters();
    if (all.cjk() == 0)
        return false;
    // Bytes that are no whole code page 936 are damaged either way: the
    // coarse weighing tells which.
    if (!all.whole936())
        return countedAsUtf8(all);
    // Bytes that are whole characters of code page 936 are a clean text in
    // it (of characters nobody counted, perhaps), unless the fine weighing
    // finds the UTF-8 reading lighter too, and either the coarse one does
    // or that reading holds a common Chinese character, the damage left
    // whole, and more Chinese characters than damaged places or two Chinese
    // characters whole between ASCII bytes (code page 936 seldom gives six
    // bytes that read whole as UTF-8 by chance), or as many Chinese
    // characters as damaged places, one of them running into ASCII letters
    // through an uncommon code page 936 character: Chinese beside Latin
    // letters, damaged (一个DVD with a byte of 一 lost reads 涓涓狣VD),
    // where code page 936 text glued to letters has a common one. With a
    // euro sign among other bytes beyond ASCII, a byte that damaged UTF-8
    // gives by chance (80), as many as the places will do. Places count no
    // more than the bytes the damage touched.
    const qint64 lighterBy = lighterAsUtf8By(all);
    if (lighterBy <= 0)
        return false;
    if (countedAsUtf8(all))
        return true;
    if (all.commonCjk() == 0)
        return false;
    const qint64 chance = all.euroSigns936() > all.euroSignsAlone936() ? 1 : 0;
    const qint64 places = all.damagedPlaces();
    const qint64 edits = all.fewestEdits();
    if (all.cjk() + chance > std::min(places, edits) || all.cjkInWholeStretches() >= 2
        || (all.cjkIntoLetters() > 0 && all.cjk() >= places))
        return true;
    // As many Chinese characters as bytes the damage touched: a short clean
    // word can read so (two hanzi as a byte and a hanzi). UTF-8 still, when its
    // reading holds nothing beyond ASCII but Chinese, is lighter even with
    // a damaged place more, and code page 936 takes no ASCII byte as a
    // trail byte but Chinese running into a word of letters: code page 936
    // text reads so only from GBK's rarer characters.
    // Half a damaged place will do where a Chinese character runs straight
    // into a word of letters (a damaged lesson of Chinese beside English
    // keeps one before "OK"): code page 936 text read as UTF-8 would have
    // to end a chance character exactly at the word.
    const qint64 needed = all.cjkBeforeWords() > 0 ? DamagedPlaceBits / 2 : DamagedPlaceBits;
    return all.cjk() + chance >= edits && lighterBy >= needed
        && all.letters() + all.otherCharacters() == 0 && all.asciiTrails936() == 0;
}

} // namespace

TextEncoding DetectTextEncoding(QByteArrayView start, const Utf8Check &all)
{
    if (start.startsWith(Utf16LEBom))
        return TextEncoding::Utf16LE;
    if (start.startsWith(Utf16BEBom))
        return TextEncoding::Utf16BE;
    if (start.startsWith(Utf8Bom))
        return TextEncoding::Utf8WithBom;
    if (all.allAscii() || !readAsUtf8(all))
        return TextEncoding::Cp936;
    return TextEncoding::Utf8;
}

TextEncoding DetectTextEncoding(QByteArrayView bytes)
{
    Utf8Check utf8;
    if (!bytes.startsWith(Utf16LEBom) && !bytes.startsWith(Utf16BEBom))
        utf8.add(bytes);
    return DetectTextEncoding(bytes, utf8);
}

QString DecodeText(QByteArrayView bytes, TextEncoding encoding, bool *replaced)
{
    QStringDecoder::Encoding unicode = QStringDecoder::Utf8;
    qsizetype bom = 0;
    switch (encoding) {
    case TextEncoding::Cp936:
        return Decode936(bytes, replaced);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        bom = bytes.startsWith(Utf8Bom) ? 3 : 0;
        break;
    case TextEncoding::Utf16LE:
        unicode = QStringDecoder::Utf16LE;
        bom = bytes.startsWith(Utf16LEBom) ? 2 : 0;
        break;
    case TextEncoding::Utf16BE:
        unicode = QStringDecoder::Utf16BE;
        bom = bytes.startsWith(Utf16BEBom) ? 2 : 0;
        break;
    }
    // The mark is dropped here, once: a U+FEFF after it is text.
    QStringDecoder decoder(unicode, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // A byte left over after the last pair of UTF-16 is no character: the
    // codec would drop it or not, and call it no error either way.
    const bool oddByte = unicode != QStringDecoder::Utf8 && (bytes.size() - bom) % 2 != 0;
    QString text = decoder.decode(bytes.sliced(bom, bytes.size() - bom - (oddByte ? 1 : 0)));
    if (oddByte)
        text += QChar::ReplacementCharacter;
    if (replaced)
        *replaced = decoder.hasError() || oddByte;
    return text;
}

QByteArray EncodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Cp936:
        return Encode936(text);
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8WithBom:
        return Utf8Bom + text.toUtf8();
    case TextEncoding::Utf16LE:
        return Utf16LEBom + QStringEncoder(QStringEncoder::Utf16LE)(text);
    case TextEncoding::Utf16BE:
        return Utf16BEBom + QStringEncoder(QStringEncoder::Utf16BE)(text);
    }
    return Encode936(text);
}

int ByteLength936(const QString &text)
{
    return int(Encode936(text).size());
}

qsizetype PrefixAtCharBoundary936(const QByteArray &bytes, qsizetype maxBytes)
{
    const qsizetype n = bytes.size();
    if (maxBytes >= n)
        return n;
    qsizetype i = 0;
    while (i < n) {
        const uchar b = uchar(bytes[i]);
        qsizetype len = 1;
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const uchar t = uchar(bytes[i + 1]);
            len = (t >= 0x30 && t <= 0x39) ? 4 : 2;
        }
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return qMin(i, maxBytes);
}

} // namespace platform
