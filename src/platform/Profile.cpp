#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QList>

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

// What one line of the file is (without its line end).
struct LineView {
    enum Kind { Other, Section, Key } kind = Other;
    QString section;      // Section: its name, blanks dropped
    QByteArrayView name;  // Key: its name, blanks dropped
    QByteArrayView value; // Key: the text after "=", as stored
};

LineView classify(QByteArrayView raw)
{
    LineView line;
    const QByteArrayView t = trimmed(raw);
    if (t.startsWith('[')) {
        // "]" is searched in the decoded text: a trail byte of a
        // double-byte character can have its value.
        QString inner = Decode936(t.sliced(1));
        const qsizetype close = inner.indexOf(QLatin1Char(']'));
        if (close >= 0)
            inner.truncate(close);
        line.kind = LineView::Section;
        line.section = inner.trimmed();
    } else if (!t.startsWith(';')) {
        // "=" never occurs inside a double-byte character.
        const qsizetype eq = t.indexOf('=');
        if (eq >= 0) {
            line.kind = LineView::Key;
            line.name = trimmed(t.first(eq));
            line.value = t.sliced(eq + 1);
        }
    }
    return line;
}

// Calls `visit` with every line of the file, without its line end (LF or
// CR LF).
template <typename Visit>
void forEachLine(const QByteArray &bytes, Visit visit)
{
    const QByteArrayView all(bytes);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0)
            end = all.size();
        QByteArrayView raw = all.sliced(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        visit(raw);
        start = next;
    }
}

// The value a caller gets for a key's stored text.
QString valueText(QByteArrayView stored, TextEncoding form)
{
    QByteArray value = trimmed(stored).toByteArray();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    value.truncate(PrefixAtCharBoundary936(value, MaxValueBytes));
    // Exact, so that a value that is no valid text is written back as the
    // same bytes rather than as replacement characters of four bytes each.
    // (A file in a form of Unicode holds nothing but text.)
    return form == TextEncoding::Cp936 ? Decode936Exact(value) : Decode936(value);
}

// A name as case-blind comparison sees it: two names are equal without
// regard to case (QString::compare with Qt::CaseInsensitive) exactly when
// these are. That comparison folds unit by unit, a low surrogate together
// with the high one before it.
std::u32string foldedName(QStringView name)
{
    std::u32string folded;
    folded.reserve(size_t(name.size()));
    char16_t last = 0;
    for (const QChar c : name) {
        char32_t u = c.unicode();
        if (c.isLowSurrogate() && QChar::isHighSurrogate(last))
            u = QChar::surrogateToUcs4(last, c.unicode());
        last = c.unicode();
        folded.push_back(QChar::toCaseFolded(u));
    }
    return folded;
}

bool sameName(const QString &stored, const QString &wanted)
{
    return stored.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

// One line of the file as it was read, and what it is.
struct Line {
    LineView::Kind kind = LineView::Other;
    QByteArray raw;      // without its line end
    QByteArray keyName;  // Key: its name as stored, blanks dropped
    QByteArray value;    // Key: the text after "=", as stored
    QString name;        // section or key name, decoded
};

Line parseLine(const QByteArray &raw)
{
    const LineView view = classify(raw);
    Line line;
    line.kind = view.kind;
    line.raw = raw;
    if (view.kind == LineView::Section) {
        line.name = view.section;
    } else if (view.kind == LineView::Key) {
        line.keyName = view.name.toByteArray();
        line.value = view.value.toByteArray();
        line.name = Decode936(view.name);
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
        if (lines[i].kind == LineView::Section && sameName(lines[i].name, section))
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
    for (; i < lines.size() && lines[i].kind != LineView::Section; ++i) {
        if (found < 0 && lines[i].kind == LineView::Key && sameName(lines[i].name, key))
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
    return valueText(lines[at].value, text.form);
}

QStringList GetProfileStrings(const QList<ProfileKey> &keys, const QString &file)
{
    QStringList values(keys.size());
    QByteArray stored;
    if (keys.isEmpty() || !ReadWholeFile(file, &stored))
        return values;
    const ProfileBytes text = inCodePage(std::move(stored));

    // The sections asked for, by their folded names, each with the keys
    // asked in it and the places of their values.
    struct Wanted {
        std::unordered_map<std::u32string, QList<qsizetype>> keys;
        bool seen = false;
    };
    std::unordered_map<std::u32string, Wanted> sections;
    for (qsizetype i = 0; i < keys.size(); ++i)
        sections[foldedName(keys[i].section.trimmed())].keys[foldedName(keys[i].key.trimmed())].append(i);

    // Only the first section of a name counts, and in it the first key of
    // a name: a key found is struck off.
    Wanted *current = nullptr;
    forEachLine(text.bytes, [&](QByteArrayView raw) {
        const LineView line = classify(raw);
        if (line.kind == LineView::Section) {
            current = nullptr;
            const auto it = sections.find(foldedName(line.section));
            if (it != sections.end() && !it->second.seen) {
                it->second.seen = true;
                current = &it->second;
            }
            return;
        }
        if (line.kind != LineView::Key || !current || current->keys.empty())
            return;
        const auto it = current->keys.find(foldedName(Decode936(line.name)));
        if (it == current->keys.end())
            return;
        const QString value = valueText(line.value, text.form);
        for (const qsizetype i : std::as_const(it->second))
            values[i] = value;
        current->keys.erase(it);
    });
    return values;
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
