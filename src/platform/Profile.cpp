#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QList>

namespace platform {

namespace {

// Longest value a caller gets back: the original read into a 255-byte buffer.
constexpr qsizetype MaxValueBytes = 254;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.mid(from, to - from);
}

bool sameName(const QByteArray &stored, const QString &wanted)
{
    return Decode936(stored).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

// One line of the file as it was read (without its line end), and what it is.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray raw;
    QByteArray name;   // section or key name, blanks dropped
    QByteArray value;  // text after "=", as stored
};

// One line as it stands, without its line end.
Line parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QByteArray t = trimmed(raw);
    if (t.startsWith('[')) {
        // "]" is searched in the decoded text: a trail byte of a
        // double-byte character can have its value.
        QString inner = Decode936(t.mid(1));
        const qsizetype close = inner.indexOf(QLatin1Char(']'));
        if (close >= 0)
            inner.truncate(close);
        line.kind = Line::Section;
        line.name = Encode936(inner.trimmed());
    } else if (!t.startsWith(';')) {
        // "=" never occurs inside a double-byte character.
        const qsizetype eq = t.indexOf('=');
        if (eq >= 0) {
            line.kind = Line::Key;
            line.name = trimmed(t.left(eq));
            line.value = t.mid(eq + 1);
        }
    }
    return line;
}

QList<Line> parse(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArray raw = bytes.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.append(parseLine(raw));
        start = next;
    }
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
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes))
        return QString();
    const QList<Line> lines = parse(bytes);
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return QString();
    const qsizetype at = findKey(lines, header, key, nullptr);
    if (at < 0)
        return QString();

    QByteArray value = trimmed(lines[at].value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    value.truncate(PrefixAtCharBoundary936(value, MaxValueBytes));
    // Exact, so that a value that is no valid text is written back as the
    // same bytes rather than as replacement characters of four bytes each.
    return Decode936Exact(value);
}

namespace {

// One key written into the lines, as WriteProfileString describes; what it
// adds is parsed as it will be read back, so that a later key finds it.
void setKey(QList<Line> &lines, const QString &section, const QString &key, const QString &value)
{
    // A line break inside a value would split it into lines of their own.
    QString oneLine = value;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray encodedValue = Encode936Exact(oneLine);

    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        lines.append(parseLine('[' + Encode936(section.trimmed()) + ']'));
        lines.append(parseLine(Encode936(key.trimmed()) + '=' + encodedValue));
        return;
    }
    qsizetype end = 0;
    const qsizetype at = findKey(lines, header, key, &end);
    if (at >= 0) {
        lines[at] = parseLine(lines[at].name + '=' + encodedValue);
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
    QList<Line> lines = parse(old);
    for (const ProfileEntry &e : entries)
        setKey(lines, e.section, e.key, e.value);

    QByteArray out;
    out.reserve(old.size() + 64 * entries.size() + 64);
    for (const Line &line : std::as_const(lines)) {
        out += line.raw;
        out += "\r\n";
    }
    return WriteFileAtomic(file, out);
}

bool WriteProfileString(const QString &section, const QString &key,
                        const QString &value, const QString &file)
{
    return WriteProfileStrings({{section, key, value}}, file);
}

} // namespace platform
