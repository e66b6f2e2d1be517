#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// Longest value a caller gets back: the original read into a 255-byte buffer.
constexpr qsizetype MaxValueBytes = 254;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

// The file's bytes as the writers below edit its lines, in code page 936. A
// file that an editor saved in a form of Unicode is read through that form
// and written back in it, so that its names match and it keeps its form.
struct ProfileBytes {
    QByteArray bytes;
    TextEncoding form = TextEncoding::Cp936;
};

ProfileBytes inCodePage(QByteArray stored)
{
    const TextEncoding form = DetectTextEncoding(stored);
    if (form == TextEncoding::Cp936)
        return {std::move(stored), form};
    // Code page 936 here means GB18030, which holds every character.
    return {Encode936(DecodeText(stored, form)), form};
}

QByteArray inForm(const QByteArray &bytes, TextEncoding form)
{
    if (form == TextEncoding::Cp936)
        return bytes;
    return EncodeText(Decode936(bytes), form);
}

// How the bytes of the lines stand: code page 936 as the file holds them,
// or UTF-8 (a file saved in UTF-8, or one of UTF-16 made UTF-8 to be read).
// Lines read the same in each: the bytes that shape a line ("[", "]", "=",
// ";", blanks, line ends) are ASCII; no other character of UTF-8 holds such
// a byte, and of code page 936 only as the second byte of a double-byte
// character, "[" or "]" (see sectionName).
enum class LineBytes { Stored936, Utf8 };

// A decoder for the UTF-8 bytes of a line, or of a part of one: a U+FEFF
// there is text (the file's own mark is dropped before), as the whole file
// decoded would have it.
QStringDecoder utf8Decoder()
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

QString decodeName(QByteArrayView bytes, LineBytes kind)
{
    return kind == LineBytes::Utf8 ? utf8Decoder().decode(bytes) : Decode936(bytes);
}

// A line's bytes without the blanks around them; "[" first makes it a
// section header.
bool isSectionHeader(QByteArrayView trimmedLine) { return trimmedLine.startsWith('['); }

// The name of the section a header opens.
QString sectionName(QByteArrayView trimmedLine, LineBytes kind)
{
    // "]" is searched in the decoded text: a trail byte of a double-byte
    // character can have its value.
    QString inner = decodeName(trimmedLine.sliced(1), kind);
    const qsizetype close = inner.indexOf(QLatin1Char(']'));
    if (close >= 0)
        inner.truncate(close);
    return inner.trimmed();
}

// A key's name (blanks dropped) and stored value, when the line holds one:
// a line with "=" that isn't a comment.
bool keyParts(QByteArrayView trimmedLine, QByteArrayView *name, QByteArrayView *value)
{
    if (trimmedLine.startsWith(';'))
        return false;
    const qsizetype eq = trimmedLine.indexOf('=');
    if (eq < 0)
        return false;
    *name = trimmed(trimmedLine.first(eq));
    *value = trimmedLine.sliced(eq + 1);
    return true;
}

// The value a caller gets for a key's stored text.
QString valueText(QByteArrayView stored, LineBytes kind)
{
    QByteArray value = trimmed(stored).toByteArray();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    // Cut as the same value in code page 936 is.
    if (kind == LineBytes::Utf8)
        value = Encode936(utf8Decoder().decode(value));
    value.truncate(PrefixAtCharBoundary936(value, MaxValueBytes));
    // Exact, so that a value that is no valid text is written back as the
    // same bytes rather than as replacement characters of four bytes each.
    // (A file of Unicode text holds nothing but text.)
    return kind == LineBytes::Stored936 ? Decode936Exact(value) : Decode936(value);
}

// A name as case-blind comparison sees it: two names are equal without
// regard to case (QString::compare with Qt::CaseInsensitive) exactly when
// these are. That comparison folds unit by unit, a low surrogate together
// with the high one before it.
void foldName(QStringView name, std::u32string *folded)
{
    folded->clear();
    char16_t last = 0;
    for (const QChar c : name) {
        char32_t u = c.unicode();
        if (c.isLowSurrogate() && QChar::isHighSurrogate(last))
            u = QChar::surrogateToUcs4(last, c.unicode());
        last = c.unicode();
        folded->push_back(QChar::toCaseFolded(u));
    }
}

std::u32string foldedName(QStringView name)
{
    std::u32string folded;
    foldName(name, &folded);
    return folded;
}

// Which lines count for the keys asked, as the original's rules have it:
// only the first section of a name, and in it the first key of a name; names
// match without regard to case, the blanks around an asked name dropped.
// Lines go in one by one, in the file's order: the readers and the writers
// find a key alike.
class KeyMatcher {
public:
    explicit KeyMatcher(const QList<ProfileKey> &keys)
    {
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_sections[foldedName(keys[i].section.trimmed())].keys[foldedName(keys[i].key.trimmed())].append(i);
    }

    // A section header of that name: whether it opens a section asked for.
    bool section(QStringView name)
    {
        m_current = nullptr;
        foldName(name, &m_folded);
        const auto it = m_sections.find(m_folded);
        if (it == m_sections.end() || it->second.seen)
            return false;
        it->second.seen = true;
        m_current = &it->second;
        return true;
    }

    // Whether a key of the section now open may be one asked for: the
    // others need not even have their names decoded.
    bool wantsKeys() const { return m_current && !m_current->keys.empty(); }

    // A key of that name in the section now open: the places, in the list
    // asked, of the keys it answers (none when it answers none). A key
    // found is struck off: a later one of that name doesn't count.
    QList<qsizetype> key(QStringView name)
    {
        if (!wantsKeys())
            return {};
        foldName(name, &m_folded);
        const auto it = m_current->keys.find(m_folded);
        if (it == m_current->keys.end())
            return {};
        QList<qsizetype> places = std::move(it->second);
        m_current->keys.erase(it);
        return places;
    }

private:
    // A section asked for, with the keys asked in it (by their folded
    // names) and their places in the list asked.
    struct Wanted {
        std::unordered_map<std::u32string, QList<qsizetype>> keys;
        bool seen = false;
    };

    std::unordered_map<std::u32string, Wanted> m_sections;
    Wanted *m_current = nullptr;
    std::u32string m_folded; // kept, so that no line allocates
};

// Cuts bytes handed over in pieces into lines (without their line ends, LF
// or CR LF), a line that runs over pieces joined.
template <typename Visit>
class LineCutter {
public:
    explicit LineCutter(Visit visit) : m_visit(std::move(visit)) {}

    void add(QByteArrayView piece)
    {
        qsizetype from = 0;
        for (qsizetype end; (end = piece.indexOf('\n', from)) >= 0; from = end + 1) {
            if (m_begun.isEmpty()) {
                ended(piece.sliced(from, end - from));
            } else {
                m_begun += piece.sliced(from, end - from);
                ended(m_begun);
                m_begun.clear();
            }
        }
        m_begun += piece.sliced(from);
    }

    // The text ends: its last line, when it has no line end.
    void finish()
    {
        if (!m_begun.isEmpty())
            ended(m_begun);
        m_begun.clear();
    }

private:
    void ended(QByteArrayView raw)
    {
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_visit(raw);
    }

    Visit m_visit;
    QByteArray m_begun; // a line that began in an earlier piece
};

// One line of the file as it was read, and what it is.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray raw;      // without its line end
    QByteArray keyName;  // Key: its name as stored, blanks dropped
    QByteArray value;    // Key: the text after "=", as stored
    QString name;        // section or key name, decoded
};

// A line of code page 936 bytes.
Line parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QByteArrayView t = trimmed(raw);
    QByteArrayView name, value;
    if (isSectionHeader(t)) {
        line.kind = Line::Section;
        line.name = sectionName(t, LineBytes::Stored936);
    } else if (keyParts(t, &name, &value)) {
        line.kind = Line::Key;
        line.keyName = name.toByteArray();
        line.value = value.toByteArray();
        line.name = Decode936(name);
    }
    return line;
}

QList<Line> parse(const QByteArray &bytes)
{
    QList<Line> lines;
    LineCutter cut([&](QByteArrayView raw) { lines.append(parseLine(raw.toByteArray())); });
    cut.add(bytes);
    cut.finish();
    return lines;
}

// Where a key stands in the lines: the header of its section and the key's
// own line (-1 when missing), and the line after that section.
struct KeyPlace {
    qsizetype header = -1;
    qsizetype key = -1;
    qsizetype end = -1;
};

KeyPlace findKey(const QList<Line> &lines, const QString &section, const QString &key)
{
    KeyMatcher matcher({{section, key}});
    KeyPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section) {
            if (place.header >= 0) {
                place.end = i;
                return place;
            }
            if (matcher.section(lines[i].name))
                place.header = i;
        } else if (lines[i].kind == Line::Key && !matcher.key(lines[i].name).isEmpty()) {
            place.key = i;
        }
    }
    place.end = lines.size();
    return place;
}

} // namespace

namespace {

// Finds the values of keys in lines handed over one by one, as reading
// each key alone would find it (see KeyMatcher). Lines of other sections
// are only looked at for a header.
class KeyFinder {
public:
    KeyFinder(const QList<ProfileKey> &keys, LineBytes kind)
        : m_values(keys.size()), m_matcher(keys), m_kind(kind), m_utf8(utf8Decoder())
    {
    }

    // A line without its line end.
    void line(QByteArrayView raw)
    {
        const QByteArrayView t = trimmed(raw);
        if (isSectionHeader(t)) {
            m_matcher.section(sectionName(t, m_kind));
            return;
        }
        QByteArrayView name, value;
        if (!m_matcher.wantsKeys() || !keyParts(t, &name, &value))
            return;
        // The name is decoded into a buffer that is kept, so that the keys
        // of no use a large file holds cost no allocation each.
        m_decoded.resize(name.size() + 1);
        QChar *const end = m_kind == LineBytes::Utf8 ? m_utf8.appendToBuffer(m_decoded.data(), name)
                                                     : AppendDecoded936(m_decoded.data(), name);
        const QList<qsizetype> places = m_matcher.key(QStringView(m_decoded.data(), end));
        if (places.isEmpty())
            return;
        const QString text = valueText(value, m_kind);
        for (const qsizetype i : places)
            m_values[i] = text;
    }

    const QStringList &values() const { return m_values; }

private:
    QStringList m_values;
    KeyMatcher m_matcher;
    LineBytes m_kind;
    QStringDecoder m_utf8;
    QVarLengthArray<QChar, 256> m_decoded;
};

// Text that a file of Unicode text can hold: a lone surrogate (a byte of no
// text kept from a code page 936 file, half a pair in a broken UTF-16 file)
// becomes U+FFFD.
QString unicodeText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The bytes of a UTF-16 file, from its byte-order mark on, handed over in
// pieces and passed on as UTF-8 a piece at a time, so that a large file
// never stands in memory whole. The text is the one DecodeText gives for the
// whole file: a U+FEFF after the mark is text, and a byte left over at the
// end is a broken character.
class Utf16Pieces {
public:
    explicit Utf16Pieces(TextEncoding form)
        : m_decoder(form == TextEncoding::Utf16BE ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                    QStringDecoder::Flag::ConvertInitialBom)
    {
    }

    template <typename Take>
    void add(QByteArrayView bytes, Take take)
    {
        if (m_mark > 0) {
            const qsizetype dropped = qMin(m_mark, bytes.size());
            bytes = bytes.sliced(dropped);
            m_mark -= dropped;
        }
        m_oddBytes ^= bytes.size() & 1;
        QString text = m_held + QString(m_decoder(bytes));
        m_held.clear();
        // A pair may be cut between two pieces.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_held = text.back();
            text.chop(1);
        }
        pass(std::move(text), take);
    }

    template <typename Take>
    void finish(Take take)
    {
        QString text = m_held;
        if (m_oddBytes)
            text += QChar::ReplacementCharacter;
        pass(std::move(text), take);
    }

private:
    template <typename Take>
    static void pass(QString text, Take take)
    {
        if (!text.isEmpty())
            take(unicodeText(std::move(text)).toUtf8());
    }

    QStringDecoder m_decoder;
    qsizetype m_mark = 2;
    bool m_oddBytes = false;
    QString m_held;
};

} // namespace

QStringList GetProfileStrings(const QList<ProfileKey> &keys, const QString &file)
{
    if (keys.isEmpty())
        return {};
    // The file is read once, a piece at a time, and its lines go to a finder
    // that reads them as code page 936 and to one that reads them as UTF-8:
    // what the whole file turns out to be picks the one. A file of UTF-16
    // (its first two bytes tell) is made UTF-8 on the way, for the second.
    KeyFinder in936(keys, LineBytes::Stored936);
    KeyFinder inUtf8(keys, LineBytes::Utf8);
    QByteArray start;     // the first bytes, for a byte-order mark
    QByteArray undecided; // the bytes read before the first two tell the form
    std::optional<Utf16Pieces> utf16;
    bool formKnown = false;
    bool firstLine = true;
    Utf8Check utf8;
    LineCutter lines([&](QByteArrayView raw) {
        if (utf16) {
            inUtf8.line(raw);
            return;
        }
        in936.line(raw);
        if (firstLine && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        inUtf8.line(raw);
        firstLine = false;
    });
    auto take = [&](QByteArrayView bytes) {
        if (utf16) {
            utf16->add(bytes, [&](const QByteArray &text) { lines.add(text); });
        } else {
            utf8.add(bytes);
            lines.add(bytes);
        }
    };
    const bool read = ReadFileInPieces(file, [&](QByteArrayView piece) {
        if (start.size() < 3)
            start += piece.first(qMin(piece.size(), 3 - start.size()));
        if (formKnown) {
            take(piece);
            return true;
        }
        undecided += piece;
        if (undecided.size() >= 2) {
            if (undecided.startsWith("\xFF\xFE"))
                utf16.emplace(TextEncoding::Utf16LE);
            else if (undecided.startsWith("\xFE\xFF"))
                utf16.emplace(TextEncoding::Utf16BE);
            formKnown = true;
            take(undecided);
        }
        return true;
    });
    if (!formKnown)
        take(undecided);
    if (utf16)
        utf16->finish([&](const QByteArray &text) { lines.add(text); });
    lines.finish();
    // A file that could not be read to its end is as if missing.
    if (!read)
        return QStringList(keys.size());

    return DetectTextEncoding(start, utf8) == TextEncoding::Cp936 ? in936.values() : inUtf8.values();
}

QString GetProfileString(const QString &section, const QString &key, const QString &file)
{
    return GetProfileStrings({{section, key}}, file).constFirst();
}

namespace {

// One key written into the lines, as WriteProfileString describes; what it
// adds is parsed as it will be read back, so that a later key finds it.
void setKey(QList<Line> &lines, const QString &section, const QString &key, const QString &value,
            TextEncoding form)
{
    // A line break inside a value would split it into lines of their own.
    QString oneLine = value;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray encodedValue =
        form == TextEncoding::Cp936 ? Encode936Exact(oneLine) : Encode936(unicodeText(oneLine));

    const KeyPlace place = findKey(lines, section, key);
    if (place.header < 0) {
        lines.append(parseLine('[' + Encode936(section.trimmed()) + ']'));
        lines.append(parseLine(Encode936(key.trimmed()) + '=' + encodedValue));
        return;
    }
    if (place.key >= 0) {
        lines[place.key] = parseLine(lines[place.key].keyName + '=' + encodedValue);
        return;
    }
    // After the section's last line that is not blank, so the blank line
    // that separates it from the next section stays there.
    qsizetype insertAt = place.end;
    while (insertAt > place.header + 1 && trimmed(lines[insertAt - 1].raw).isEmpty())
        --insertAt;
    lines.insert(insertAt, parseLine(Encode936(key.trimmed()) + '=' + encodedValue));
}

} // namespace

bool WriteProfileStrings(const QList<ProfileEntry> &entries, const QString &file)
{
    QByteArray old;
    // A file that is there but can't be read whole (a folder, a pipe) is
    // not replaced.
    if (QFileInfo::exists(file) && !ReadWholeFile(file, &old))
        return false;
    const ProfileBytes text = inCodePage(std::move(old));
    QList<Line> lines = parse(text.bytes);
    for (const ProfileEntry &e : entries)
        setKey(lines, e.section, e.key, e.value, text.form);

    QByteArray out;
    out.reserve(text.bytes.size() + 64 * entries.size() + 64);
    for (const Line &line : std::as_const(lines)) {
        out += line.raw;
        out += "\r\n";
    }
    return WriteFileAtomic(file, inForm(out, text.form));
}

bool WriteProfileString(const QString &section, const QString &key,
                        const QString &value, const QString &file)
{
    return WriteProfileStrings({{section, key, value}}, file);
}

} // namespace platform
