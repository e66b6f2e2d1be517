#pragma once
// The reading of one key of a settings file, done the plain way: the whole
// file in memory, made code page 936 text, cut into lines, the section and
// the key looked for from the top. The program reads all its keys in one
// streamed pass; this slow reader is what that pass must agree with, key by
// key. Header only, so that the fuzz harnesses use it as well.
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

namespace profilereference {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.mid(from, to - from);
}

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;     // section or key name, decoded
    QByteArray value; // Key: the text after "=", as stored
};

inline Line parseLine(const QByteArray &raw)
{
    Line line;
    const QByteArray t = trimmed(raw);
    if (t.startsWith('[')) {
        line.kind = Line::Section;
        // "]" in the decoded text: a trail byte of a double-byte character
        // can have its value.
        QString inner = platform::Decode936(t.mid(1));
        const qsizetype close = inner.indexOf(QLatin1Char(']'));
        if (close >= 0)
            inner.truncate(close);
        line.name = inner.trimmed();
    } else if (!t.startsWith(';') && t.contains('=')) {
        const qsizetype eq = t.indexOf('=');
        line.kind = Line::Key;
        line.name = platform::Decode936(trimmed(t.left(eq)));
        line.value = t.mid(eq + 1);
    }
    return line;
}

} // namespace profilereference

// The value of `key` in `section` of the settings file `file`, "" when the
// file, the section or the key is missing.
inline QString ReferenceProfileString(const QString &section, const QString &key, const QString &file)
{
    using namespace profilereference;
    QByteArray stored;
    if (!platform::ReadWholeFile(file, &stored))
        return QString();
    const platform::TextEncoding form = platform::DetectTextEncoding(stored);
    const bool in936 = form == platform::TextEncoding::Cp936;
    QString text = in936 ? QString() : platform::DecodeText(stored, form);
    // A surrogate that is no half of a pair (a broken UTF-16 file) is a
    // broken character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    const QByteArray bytes = in936 ? stored : platform::Encode936(text);
    QList<Line> lines;
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.append(parseLine(raw));
    }
    auto same = [](const QString &stored, const QString &wanted) {
        return stored.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
    };
    qsizetype i = 0;
    while (i < lines.size() && !(lines[i].kind == Line::Section && same(lines[i].name, section)))
        ++i;
    if (i == lines.size())
        return QString();
    for (++i; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        if (lines[i].kind != Line::Key || !same(lines[i].name, key))
            continue;
        QByteArray value = trimmed(lines[i].value);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        value.truncate(platform::PrefixAtCharBoundary936(value, 254));
        return in936 ? platform::Decode936Exact(value) : platform::Decode936(value);
    }
    return QString();
}

} // namespace testsupport
