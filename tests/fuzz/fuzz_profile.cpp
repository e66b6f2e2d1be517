// Profile strings: reading keys from any file, and writing keys into it.
// Input: "section\1key\1value" lines (up to three), \0, then the file.
#include "Fuzz.h"
#include "../support/ProfileReference.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct Key {
    QString section, key, value;
};

// What reading a value gives back once it was written: line breaks became
// blanks, blanks around it go, one pair of quotes goes, and it is cut to
// 254 bytes at a character boundary; bytes that are no text stay as they are
// in a file of code page 936, and become U+FFFD in a file of Unicode text.
QString asRead(const QString &value, bool unicodeFile = false)
{
    QString v = value;
    if (unicodeFile) {
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate())
                ++i;
            else if (v[i].isSurrogate())
                v[i] = QChar::ReplacementCharacter;
        }
    }
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray b = platform::Encode936Exact(v);
    qsizetype from = 0, to = b.size();
    while (from < to && (b[from] == ' ' || b[from] == '\t'))
        ++from;
    while (to > from && (b[to - 1] == ' ' || b[to - 1] == '\t'))
        --to;
    b = b.mid(from, to - from);
    if (b.size() >= 2 && (b.front() == '"' || b.front() == '\'') && b.back() == b.front())
        b = b.mid(1, b.size() - 2);
    b.truncate(platform::PrefixAtCharBoundary936(b, 254));
    return unicodeFile ? platform::Decode936(b) : platform::Decode936Exact(b);
}

// Section and key names the file holds, as they stand and in other letter
// case, each with the names of the keys in it.
QList<platform::ProfileKey> namesIn(const QByteArray &file)
{
    QList<platform::ProfileKey> keys;
    QString section;
    for (const QString &line : platform::Decode936(file).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            section = t.mid(1).section(QLatin1Char(']'), 0, 0);
        } else if (t.contains(QLatin1Char('='))) {
            const QString key = t.section(QLatin1Char('='), 0, 0);
            keys.append({section, key});
            keys.append({section.toUpper(), key.toLower()});
        }
        if (keys.size() >= 40)
            break;
    }
    return keys;
}

// A name that the file format can hold as it is.
bool plainName(const QString &name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && t == name && !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'))
        && !name.contains(QLatin1Char('[')) && !name.contains(QLatin1Char(']'))
        && !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';'))
        && !name.contains(QChar::ReplacementCharacter) && platform::Decode936(platform::Encode936(name)) == name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where the machine has room for it: every save is synced to
    // disk, which would make thousands of them slow.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz-profile-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz-profile-XXXXXX"));
    const QString one = dir.filePath(QStringLiteral("one.ini"));
    const QString all = dir.filePath(QStringLiteral("all.ini"));
    const QList<QByteArray> parts = fuzz::parts(fuzz::bytes(data, size), 2);
    const QByteArray file = parts[1];

    QList<Key> keys;
    for (const QByteArray &line : parts[0].split('\n')) {
        const QList<QByteArray> f = line.split('\1');
        if (f.size() == 3 && keys.size() < 3)
            keys.append({platform::Decode936(f[0]), platform::Decode936(f[1]), platform::Decode936Exact(f[2])});
    }
    if (keys.isEmpty())
        keys.append({QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("2")});

    for (const QString &path : {one, all}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size())
            fuzz::fail("fixture written", path);
    }
    // Reading never gives more than a value can hold, and what was read is
    // written back as the same bytes.
    for (const Key &k : keys) {
        const QString value = platform::GetProfileString(k.section, k.key, one);
        FUZZ_CHECK(platform::Encode936Exact(value).size() <= 254, k.key);
        if (plainName(k.section) && plainName(k.key)) {
            const QString back = dir.filePath(QStringLiteral("back.ini"));
            QFile::remove(back);
            FUZZ_CHECK(platform::WriteProfileString(k.section, k.key, value, back), back);
            // (Bytes that happen to make valid UTF-8 once they stand alone are
            // read as UTF-8 there, as any file is.)
            QByteArray written;
            platform::ReadWholeFile(back, &written);
            const QString again = platform::GetProfileString(k.section, k.key, back);
            if (platform::DetectTextEncoding(written) == platform::TextEncoding::Cp936)
                FUZZ_CHECK(again == asRead(value), again + QStringLiteral("\n---\n") + asRead(value));
        }
    }

    // Keys read in one pass read what the plain reading of the whole file
    // gives each.
    QList<platform::ProfileKey> asked = namesIn(file);
    for (const Key &k : keys)
        asked.append({k.section, k.key});
    const QStringList values = platform::GetProfileStrings(asked, one);
    FUZZ_CHECK(values.size() == asked.size(), one);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const QString alone = testsupport::ReferenceProfileString(asked[i].section, asked[i].key, one);
        FUZZ_CHECK(values[i] == alone, asked[i].section + QLatin1Char('/') + asked[i].key + QStringLiteral(": ")
                                           + values[i] + QStringLiteral("\n---\n") + alone);
    }

    // The same file saved as UTF-8 (when it is text of code page 936 that
    // isn't all ASCII) reads the same values and is written the same way.
    const QString text = platform::Decode936(file);
    if (platform::DetectTextEncoding(file) == platform::TextEncoding::Cp936 && platform::Encode936(text) == file
        && !text.contains(QChar::ReplacementCharacter)
        && platform::DetectTextEncoding(text.toUtf8()) == platform::TextEncoding::Utf8) {
        const QString utf8 = dir.filePath(QStringLiteral("utf8.ini"));
        const QString cp936 = dir.filePath(QStringLiteral("936.ini"));
        QFile u(utf8), c(cp936);
        if (!u.open(QIODevice::WriteOnly | QIODevice::Truncate) || u.write(text.toUtf8()) < 0
            || !c.open(QIODevice::WriteOnly | QIODevice::Truncate) || c.write(file) != file.size())
            fuzz::fail("fixture written", utf8);
        u.close();
        c.close();
        FUZZ_CHECK(platform::GetProfileStrings(asked, utf8) == values, text);
        QList<platform::ProfileEntry> entries;
        for (const Key &k : keys)
            entries.append({k.section, k.key, k.value});
        for (const Key &k : keys) {
            // Values that hold bytes of no text can't be written to UTF-8 as they are.
            if (platform::Encode936Exact(k.value) != platform::Encode936(k.value))
                entries.clear();
        }
        FUZZ_CHECK(platform::WriteProfileStrings(entries, utf8) && platform::WriteProfileStrings(entries, cp936), utf8);
        QByteArray a, b;
        platform::ReadWholeFile(utf8, &a);
        platform::ReadWholeFile(cp936, &b);
        FUZZ_CHECK(QString::fromUtf8(a) == platform::Decode936(b), QString::fromUtf8(a) + QStringLiteral("\n---\n") + platform::Decode936(b));
    }

    // Many keys at once give the file that writing them one by one gives.
    QList<platform::ProfileEntry> entries;
    for (const Key &k : keys) {
        FUZZ_CHECK(platform::WriteProfileString(k.section, k.key, k.value, one), one);
        entries.append({k.section, k.key, k.value});
    }
    FUZZ_CHECK(platform::WriteProfileStrings(entries, all), all);
    QByteArray a, b;
    platform::ReadWholeFile(one, &a);
    platform::ReadWholeFile(all, &b);
    // A file is read in its form again after a write, unless the bytes
    // written make it look like another: valid UTF-8, as a few names of code
    // page 936 are (no set.ini's, its Chinese section names never being so),
    // or all ASCII. Then the next write reads it in that form.
    const platform::TextEncoding form = platform::DetectTextEncoding(file);
    const bool unicodeFile = form != platform::TextEncoding::Cp936;
    const bool readAsWritten = platform::DetectTextEncoding(a) == form && platform::DetectTextEncoding(b) == form;
    if (readAsWritten)
        FUZZ_CHECK(a == b, QString::fromLatin1(a.toHex()) + QStringLiteral("\n---\n") + QString::fromLatin1(b.toHex()));

    // The last key written reads back as written, when its names can stand
    // in the file as they are.
    const Key &last = keys.last();
    if (plainName(last.section) && plainName(last.key) && readAsWritten) {
        const QString got = platform::GetProfileString(last.section, last.key, all);
        const QString expected = asRead(last.value, unicodeFile);
        FUZZ_CHECK(got == expected, got + QStringLiteral("\n---\n") + expected);
    }
    return 0;
}
