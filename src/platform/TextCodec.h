#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <limits>

namespace platform {

// Code page 936 text, read and written through Qt's GB18030 codec (a superset,
// so every stored file reads the same), but that the byte 80, which GB18030
// lacks, reads as code page 936's euro sign. Invalid bytes become U+FFFD,
// and `replaced`, when given, tells whether any did.
QString Decode936(QByteArrayView bytes, bool *replaced = nullptr);
QByteArray Encode936(const QString &text);

// Code page 936's euro sign, a byte of its own.
constexpr uchar EuroByte936 = 0x80;
constexpr char16_t EuroSign = 0x20AC;

// Code page 936 text that must come back byte for byte: a byte that starts
// no character of the code page becomes a lone surrogate U+DC80..U+DCFF of
// its own (no decoded text has one), and Encode936Exact turns it back into
// that byte. Encode936Exact(Decode936Exact(b)) == b for any bytes b.
QString Decode936Exact(const QByteArray &bytes);
QByteArray Encode936Exact(const QString &text);

// Decodes `bytes` into `out`, which must have room for bytes.size()
// characters (code page 936 never takes fewer bytes than characters), and
// returns the end of what was written. For building long texts in place.
QChar *AppendDecoded936(QChar *out, QByteArrayView bytes, bool *replaced = nullptr);

// Decodes code page 936 text that arrives a byte at a time (RTF spells each
// byte of a character as an escape of its own), with the results of
// Decode936. A call writes at most four characters.
class Decoder936 {
public:
    Decoder936();
    bool idle() const { return m_count == 0; }
    // A whole double-byte character while nothing is pending: writes it and
    // returns true, or returns false and leaves everything to put().
    bool pair(QChar *&out, uchar lead, uchar trail) const
    {
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
            return false;
        const char16_t c = m_table[(lead - 0x81) * 191 + (trail - 0x40)];
        if (!c)
            return false;
        *out++ = QChar(c);
        return true;
    }
    QChar *put(QChar *out, uchar b);
    // The text ends here: a character still incomplete is replaced.
    QChar *flush(QChar *out);
    // Some byte so far started no character and was written as U+FFFD (a
    // U+FFFD the bytes spell out is text, not a replacement).
    bool replaced() const { return m_replaced; }

private:
    QChar *resolve(QChar *out);
    QChar *giveUpFirst(QChar *out);

    const char16_t *m_table;
    uchar m_pending[4] = {};
    int m_count = 0;
    bool m_replaced = false;
};

// A decoder for the bytes of a Windows code page, as a document names it.
// Only a code page that reads ASCII bytes as themselves, whatever came
// before, is taken: one whose bytes come in pairs (UTF-16, 1200/1201), whose
// decoder holds back or drops bytes (ISCII, 57002-57011) or switches state on
// escapes (UTF-7, ISO-2022), or that this machine lacks, reads as Western
// bytes (1252) instead, so its text is never lost and never misplaced.
QStringDecoder DecoderForCodePage(int codePage);

// The form of a plain text file: code page 936, as the course's files and
// this program's own are, or a form of Unicode that today's editors write.
enum class TextEncoding {
    Cp936,
    Utf8,
    Utf8WithBom,
    Utf16LE, // with its byte-order mark, as a Windows editor saves "Unicode"
    Utf16BE,
};

// Gathers, from a text's bytes handed over in pieces, what the choice of its
// form weighs: its bytes read as UTF-8 (as Qt's decoder takes it: no
// overlong forms, no surrogates, nothing beyond U+10FFFF, no sequence cut
// off at the end), counted by the kind of character they give, and whether
// its bytes are whole characters of code page 936. Costs no memory, however
// long the text, and gives the same counts whatever the pieces.
class Utf8Check {
public:
    // How many more invalid sequences than good characters beyond ASCII a
    // UTF-8 text with a few damaged places may hold at any point from its
    // start. Past it the text is not read as UTF-8, whatever follows, and
    // the check looks at no more bytes: code page 936 text read as UTF-8
    // gives an invalid sequence for most of its characters and gets there
    // within a few dozen, while damaged UTF-8 has good characters all
    // around its damaged places.
    static constexpr int MaxInvalidSequencesAhead = 16;

    void add(QByteArrayView bytes);
    // The bytes seen so far can't be read as UTF-8: no later byte changes that.
    bool failed() const { return m_failed; }
    // All bytes seen form valid UTF-8, so far as they are the whole text.
    bool valid() const { return m_invalid == 0 && m_needed == 0; }
    bool allAscii() const { return m_allAscii; }

    // Of the bytes read as UTF-8, so far as they are the whole text:
    // characters of three bytes that Chinese text is made of (CJK
    // ideographs, their punctuation and full-width forms) ...
    qint64 cjk() const { return m_cjk; }
    // ... characters of two bytes (Latin-1 letters, Greek, Cyrillic, IPA) ...
    qint64 letters() const { return m_letters; }
    // ... any other character of three or four bytes ...
    qint64 otherCharacters() const { return m_other; }
    // ... and sequences that are no character (one cut off at the end too) ...
    qint64 invalidSequences() const { return m_invalid + (m_needed > 0 ? 1 : 0); }
    // ... in damaged places: runs of up to three of them side by side (a
    // byte lost or changed inside a character gives two or three, in one
    // place), with at most one letter or sign among them that the damaged
    // byte may have made.
    qint64 damagedPlaces() const { return m_places + (m_needed > 0 && !m_inPlace ? 1 : 0); }
    // Every byte beyond ASCII is code page 936's: one of a double-byte
    // character (a lead byte 81-FE and a trail byte 40-7E or 80-FE), of a
    // four-byte character of GB18030 (lead byte, digit, lead byte, digit) or
    // the euro sign (80), a byte on its own.
    bool whole936() const { return strays936() == 0; }
    // Euro signs among the bytes read as code page 936.
    qint64 euroSigns936() const { return m_euro936; }
    // ... of them, those beside an amount: ASCII bytes or an end of the text
    // on either side and a digit on one (" €5", "5€"). UTF-8 never has a
    // byte 80 there, and a damaged byte seldom gives one.
    qint64 euroSignsAlone936() const { return m_euroAlone + (m_euroPending && m_euroAfterDigit ? 1 : 0); }
    // Bytes that start no character of code page 936 (a lead byte cut off
    // at the end too).
    qint64 strays936() const { return m_stray936 + (m_pending936 == 3 ? 2 : m_pending936 > 0 ? 1 : 0); }
    // Characters of the code page 936 reading beyond ASCII ...
    qint64 characters936() const { return m_chars936; }
    // ... and how unlikely they are in Chinese text: the sum of what each
    // costs in bits (-log2 of how often it comes, CharWeights936).
    qint64 bits936() const { return m_bits936; }
    // The same for the characters beyond ASCII of the UTF-8 reading (those
    // that code page 936 lacks costing as much as its rarest), but for a
    // letter or sign of a damaged place ...
    qint64 bitsUtf8() const { return m_bitsUtf8 + (m_holding && m_needed == 0 ? m_heldBits : 0); }
    // ... and its Chinese characters among the three thousand or so
    // commonest (kana aside).
    qint64 commonCjk() const { return m_commonCjk; }
    // How many runs of invalid sequences the UTF-8 reading has with no
    // character beyond ASCII between them: a coarser count of its damaged
    // places.
    qint64 invalidRuns() const { return m_runs + (m_needed > 0 && !m_inRun ? 1 : 0); }
    // How unlikely the code page 936 reading's characters are, coarsely: 0
    // for each of the first level of GB2312's hanzi, its punctuation and
    // full-width forms, 2 for its other characters and the euro sign, 4 for
    // one that only GBK or GB18030 has.
    qint64 rarity936() const { return m_rarity936; }
    // Chinese characters of the UTF-8 reading whose last byte code page 936
    // pairs with the ASCII byte after them, as the lead byte of one of its
    // characters.
    qint64 cjkBeforeTrail() const { return m_cjkBeforeTrail; }
    // Chinese characters of the UTF-8 reading whose last byte code page 936
    // pairs with the ASCII letter after it into a character beyond the three
    // thousand or so commonest, with another ASCII letter after that.
    qint64 cjkIntoLetters() const { return m_cjkIntoLetters; }
    // Chinese characters of the UTF-8 reading right before a word of ASCII
    // letters (two at least).
    qint64 cjkBeforeWords() const { return m_cjkBeforeWords; }
    // Characters of the code page 936 reading that take an ASCII byte as
    // their trail byte, but for a letter that starts a word of letters.
    // Code page 936 text gets them only from GBK's rarer characters (a
    // GB2312 character's trail byte is never ASCII); damaged UTF-8 where
    // Chinese runs into a word ("DVD").
    qint64 asciiTrails936() const { return m_asciiTrails936 + (m_trailPending ? 1 : 0); }
    // The fewest bytes to lose, add or change that make the bytes Chinese
    // text in UTF-8 (ASCII and characters of three or four bytes): how many
    // bytes its damage touched at least. A byte lost inside a character
    // gives up to three invalid sequences but is one edit; code page 936
    // text read so needs an edit at most of its characters. Counted over
    // the first EditsCountedBytes bytes: a longer text is told by its other
    // counts, and this is then more than any count (NotCounted).
    static constexpr int EditsCountedBytes = 1024;
    static constexpr qint64 NotCounted = std::numeric_limits<qint64>::max() / 4;
    qint64 fewestEdits() const { return m_editBytes > EditsCountedBytes ? NotCounted : m_edits[0]; }
    // Chinese characters of the UTF-8 reading that stand in whole stretches:
    // bytes beyond ASCII between ASCII bytes (or the ends) that hold no
    // invalid sequence and that code page 936 pairs among themselves (it
    // takes no ASCII byte after them as a trail byte).
    qint64 cjkInWholeStretches() const;

    // Characters beyond ASCII that the bytes read as UTF-8 give.
    qint64 goodCharacters() const { return m_cjk + m_letters + m_other; }

private:
    void invalidSequence();
    void add936(uchar b);
    void endPlace();
    void endStretch();
    void editStep(uchar b);
    void settleTrail(uchar next);

    int m_needed = 0;   // continuation bytes still to come
    int m_length = 0;   // bytes of the character being read
    char32_t m_code = 0;
    uchar m_low = 0x80; // range of the next continuation byte
    uchar m_high = 0xBF;
    bool m_failed = false;
    bool m_allAscii = true;
    int m_pending936 = 0;   // bytes of a code page 936 character read so far
    uchar m_lead936 = 0;    // its first
    uchar m_lead2of936 = 0; // and third
    qint64 m_cjk = 0;
    qint64 m_letters = 0;
    qint64 m_other = 0;
    qint64 m_invalid = 0;   // not counting one cut off at the end
    qint64 m_places = 0;    // likewise
    bool m_inPlace = false; // no good character since the last invalid sequence
    bool m_holding = false; // but a letter or sign that may be the damage's
    int m_heldBits = 0;
    bool m_heldOne = false; // the place took one so
    int m_placeInvalid = 0; // invalid sequences in the place
    // Chinese characters and invalid sequences before the stretch that
    // follows the last ASCII byte.
    qint64 m_stretchCjk = 0;
    qint64 m_stretchInvalid = 0;
    qint64 m_cjkInWholeStretches = 0;
    qint64 m_stray936 = 0;
    qint64 m_euro936 = 0;
    qint64 m_chars936 = 0;
    qint64 m_bits936 = 0;
    qint64 m_bitsUtf8 = 0;
    qint64 m_commonCjk = 0;
    qint64 m_runs = 0;
    bool m_inRun = false; // no character beyond ASCII since the last invalid sequence
    qint64 m_rarity936 = 0;
    qint64 m_cjkBeforeTrail = 0;
    uchar m_lastByte = 0;          // the last byte so far, 0 when there is none
    bool m_euroPending = false;    // a euro sign after ASCII ends the bytes so far
    bool m_euroAfterDigit = false; // ... after a digit
    qint64 m_euroAlone = 0;
    bool m_intoLettersPending = false; // such a character and its letter end the bytes so far
    qint64 m_cjkIntoLetters = 0;
    qint64 m_cjkBeforeWords = 0;
    int m_wordLettersNeeded = 0; // a Chinese character ends the bytes so far: letters still to see
    bool m_trailPending = false; // an ASCII letter taken as a trail byte ends the bytes so far
    qint64 m_asciiTrails936 = 0;
    // Fewest edits that bring the bytes so far to each state of reading
    // UTF-8 (editStep), over the first EditsCountedBytes + 1 bytes.
    int m_edits[8] = {0, 1, 1, 1, 1, 1, 1, 2};
    int m_editBytes = 0;
};

// The form of a plain text file's bytes. UTF-16 when they start with its
// byte-order mark, UTF-8 when they start with UTF-8's (then any damaged
// place reads as U+FFFD). Otherwise UTF-8 or code page 936, as the two
// readings weigh (a text all ASCII reads the same either way: code page 936):
// - Bytes that are valid UTF-8 are UTF-8, unless that reading holds no
//   Chinese at all and is nearly all two-byte letters (at least four times
//   as many as its other characters beyond ASCII) while the bytes are whole
//   characters of code page 936: code page 936 text that happens to be
//   valid UTF-8 reads as two-byte letters ("一些" as "һЩ"), whereas Chinese
//   in UTF-8 is three-byte characters, however many accented or phonetic
//   letters stand beside it.
// - Bytes that are UTF-8 but for some damaged places, and whose UTF-8
//   reading holds Chinese, are weighed in both readings (see readAsUtf8 in
//   the source). Bytes that are no whole code page 936 either are weighed
//   coarsely, by counts of what Chinese text seldom holds: damaged places
//   in UTF-8, bytes of no character and rare characters in code page 936.
//   Chinese in UTF-8 with a damaged place or two reads in code page 936 as
//   characters that are nearly all rare, and code page 936 text read as
//   UTF-8 gives a damaged place at most characters and a chance Chinese
//   character or two. Bytes that are all whole characters of code page 936
//   are code page 936 unless the UTF-8 reading is also lighter by how
//   common each character of both readings is in Chinese text (bits), and
//   either clearly text by the counts, or holds a common Chinese character
//   and more Chinese characters than damaged places (or bytes the damage
//   touched, fewestEdits), or two whole between ASCII bytes: a short clean
//   word can read as one Chinese character and a damaged place. As many
//   Chinese characters as bytes touched will do when the UTF-8 reading
//   holds nothing else beyond ASCII, is lighter even with a damaged place
//   more (by half one, where a Chinese character runs into a word of
//   letters), and code page 936 takes no ASCII byte as a trail byte but a
//   letter that starts a word of letters.
//   UTF-8 reads each damaged place as U+FFFD; never more than
//   MaxInvalidSequencesAhead more invalid sequences than good characters at
//   any point from the start.
// - Anything else is code page 936.
// A text whole in neither form has bytes replaced either way, and says so
// (DecodeText's `replaced`).
TextEncoding DetectTextEncoding(QByteArrayView bytes);
// The same for a file read in pieces: its first bytes (three, or all when it
// is shorter) and the check of its bytes (all of them, or up to the point
// where it failed).
TextEncoding DetectTextEncoding(QByteArrayView start, const Utf8Check &all);

// The text of bytes in that form, without the byte-order mark. Bytes that are
// no text become U+FFFD (code page 936 as Decode936 reads it), and
// `replaced`, when given, tells whether any did.
QString DecodeText(QByteArrayView bytes, TextEncoding encoding, bool *replaced = nullptr);

// Text in that form, with the byte-order mark that belongs to it, so that
// DetectTextEncoding tells the same form again (but for UTF-8 text that is
// all ASCII, which reads as code page 936: the same text, or that holds no
// Chinese and is nearly all two-byte letters, which may read as code page
// 936).
QByteArray EncodeText(const QString &text, TextEncoding encoding);

// Number of bytes a string takes in code page 936.
int ByteLength936(const QString &text);

// Length of the longest start of `bytes` that holds at most `maxBytes` bytes
// and ends on a character boundary (a double-byte or four-byte character is
// never split).
qsizetype PrefixAtCharBoundary936(const QByteArray &bytes, qsizetype maxBytes);

} // namespace platform
