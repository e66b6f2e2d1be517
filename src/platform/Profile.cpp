#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QList>
#include <QVarLengthArray>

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

// The file's bytes as the lines below read them, in code page 936. A file
// that an editor saved in a form of Unicode is read through that form and
// written back in it, so that its names match and it keeps its form.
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
// code page 936 made from a file of Unicode text, or the file's own UTF-8.
// Lines read the same in each: the bytes that shape a line ("[", "]", "=",
// ";", blanks, line ends) are ASCII; no other character of UTF-8 holds such
// a byte, and of code page 936 only as the second byte of a double-byte
// character, "[" or "]" (see sectionName).
enum class LineBytes { Stored936, Converted936, Utf8 };

LineBytes lineBytesOf(TextEncoding form)
{
    return form == TextEncoding::Cp936 ? LineBytes::Stored936 : LineBytes::Converted936;
}

QString decodeName(QByteArrayView bytes, LineBytes kind)
{
    return kind == LineBytes::Utf8 ? QString::fromUtf8(bytes) : Decode936(bytes);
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
        value = Encode936(QString::fromUtf8(value));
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

bool sameName(const QString &stored, const QString &wanted)
{
    return stored.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

// Calls `visit` with every line of `bytes`, without its line end (LF or
// CR LF).
template <typename Visit>
void forEachLine(QByteArrayView bytes, Visit visit)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw = bytes.sliced(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        visit(raw);
        start = next;
    }
}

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
    forEachLine(bytes, [&](QByteArrayView raw) { lines.append(parseLine(raw.toByteArray())); });
    return lines;
}

// Index of the first section header named `section`, or -1.
qsizetype findSection(const QList<Line> &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
            return i;
    }
    return -1;
}

// Index of the first key named `key` in the section whose header is at
// `header`, or -1; `end` receives the index of the line after the section.
qsizetype findKey(const QList<Line> &lines, qsizetype header, const QString &key, qsizetype *end)
{
    qsizetype i = header + 1;
    qsizetype found = -1;
    for (; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        if (found < 0 && lines[i].kind == Line::Key && sameName(lines[i].name, key))
            found = i;
    }
    if (end)
        *end = i;
    return found;
}

} // namespace

QString GetProfileString(const QString &section, const QString &key, const QString &file)
{
    QByteArray stored;
    if (!ReadWholeFile(file, &stored))
        return QString();
    const ProfileBytes text = inCodePage(std::move(stored));
    const QList<Line> lines = parse(text.bytes);
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return QString();
    const qsizetype at = findKey(lines, header, key, nullptr);
    if (at < 0)
        return QString();
    return valueText(lines[at].value, lineBytesOf(text.form));
}

namespace {

// Finds the values of keys in lines handed over one by one, as
// GetProfileString would find each: only the first section of a name
// counts, and in it the first key of a name. Lines of other sections are
// only looked at for a header.
class KeyFinder {
public:
    KeyFinder(const QList<ProfileKey> &keys, LineBytes kind) : m_values(keys.size()), m_kind(kind)
    {
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_sections[foldedName(keys[i].section.trimmed())].keys[foldedName(keys[i].key.trimmed())].append(i);
    }

    // A line without its line end.
    void line(QByteArrayView raw)
    {
        const QByteArrayView t = trimmed(raw);
        if (isSectionHeader(t)) {
            m_current = nullptr;
            foldName(sectionName(t, m_kind), &m_folded);
            const auto it = m_sections.find(m_folded);
            if (it != m_sections.end() && !it->second.seen) {
                it->second.seen = true;
                m_current = &it->second;
            }
            return;
        }
        QByteArrayView name, value;
        if (!m_current || m_current->keys.empty() || !keyParts(t, &name, &value))
            return;
        if (m_kind == LineBytes::Utf8) {
            foldName(QString::fromUtf8(name), &m_folded);
        } else {
            m_decoded.resize(name.size());
            foldName(QStringView(m_decoded.data(), AppendDecoded936(m_decoded.data(), name)), &m_folded);
        }
        const auto it = m_current->keys.find(m_folded);
        if (it == m_current->keys.end())
            return;
        const QString text = valueText(value, m_kind);
        for (const qsizetype i : std::as_const(it->second))
            m_values[i] = text;
        // A key found is struck off: a later one of that name doesn't count.
        m_current->keys.erase(it);
    }

    const QStringList &values() const { return m_values; }

private:
    // A section asked for, with the keys asked in it (by their folded
    // names) and the places of their values.
    struct Wanted {
        std::unordered_map<std::u32string, QList<qsizetype>> keys;
        bool seen = false;
    };

    QStringList m_values;
    LineBytes m_kind;
    std::unordered_map<std::u32string, Wanted> m_sections;
    Wanted *m_current = nullptr;
    std::u32string m_folded;               // kept, so that no line allocates
    QVarLengthArray<QChar, 256> m_decoded;
};

} // namespace

QStringList GetProfileStrings(const QList<ProfileKey> &keys, const QString &file)
{
    if (keys.isEmpty())
        return {};
    // The file is read once, a piece at a time: its lines go to a finder
    // for code page 936 and, while the bytes still make valid UTF-8, to one
    // for UTF-8 as well; what the whole file turns out to be picks the one.
    // Lines of UTF-16 aren't lines of bytes: such a file is gathered whole.
    KeyFinder in936(keys, LineBytes::Stored936);
    KeyFinder inUtf8(keys, LineBytes::Utf8);
    QByteArray start;   // the first bytes, for a byte-order mark
    QByteArray begun;   // a line that began in an earlier piece
    QByteArray utf16;   // the whole file, when it is UTF-16
    bool firstLine = true;
    Utf8Check utf8;
    auto lineEnded = [&](QByteArrayView raw) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        in936.line(raw);
        if (!utf8.failed()) {
            if (firstLine && raw.startsWith("\xEF\xBB\xBF"))
                raw = raw.sliced(3);
            inUtf8.line(raw);
        }
        firstLine = false;
    };
    const bool read = ReadFileInPieces(file, [&](QByteArrayView piece) {
        if (start.size() < 3)
            start += piece.first(qMin(piece.size(), 3 - start.size()));
        if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
            utf16 += piece;
            return true;
        }
        utf8.add(piece);
        qsizetype from = 0;
        for (qsizetype end; (end = piece.indexOf('\n', from)) >= 0; from = end + 1) {
            if (begun.isEmpty()) {
                lineEnded(piece.sliced(from, end - from));
            } else {
                begun += piece.sliced(from, end - from);
                lineEnded(begun);
                begun.clear();
            }
        }
        begun += piece.sliced(from);
        return true;
    });
    if (!begun.isEmpty())
        lineEnded(begun);
    // A file that could not be read to its end is as if missing.
    if (!read)
        return QStringList(keys.size());

    switch (DetectTextEncoding(start, utf8)) {
    case TextEncoding::Cp936:
        return in936.values();
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        return inUtf8.values();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        break;
    }
    KeyFinder converted(keys, LineBytes::Converted936);
    forEachLine(inCodePage(std::move(utf16)).bytes, [&](QByteArrayView raw) { converted.line(raw); });
    return converted.values();
}

namespace {

// Text that a file of Unicode text can hold: a lone surrogate, such as a
// byte of no text kept from a code page 936 file, becomes U+FFFD.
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

    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        lines.append(parseLine('[' + Encode936(section.trimmed()) + ']'));
        lines.append(parseLine(Encode936(key.trimmed()) + '=' + encodedValue));
        return;
    }
    qsizetype end = 0;
    const qsizetype at = findKey(lines, header, key, &end);
    if (at >= 0) {
        lines[at] = parseLine(lines[at].keyName + '=' + encodedValue);
        return;
    }
    // After the section's last line that is not blank, so the blank line
    // that separates it from the next section stays there.
    qsizetype insertAt = end;
    while (insertAt > header + 1 && trimmed(lines[insertAt - 1].raw).isEmpty())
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
