#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// INI profile strings with the rules of the original platform functions:
// code page 936, case-blind section and key names, first match wins (the
// first section of that name, the first key in it), the value cut to 254
// bytes at a character boundary, blanks around it dropped and one pair of
// matching quotes removed. A missing file, section or key reads "".
// Lines starting with ";" and lines without "=" are no keys; lines before
// the first section belong to none. LF-only line ends are read as well.
// A file that an editor saved in a form of Unicode (UTF-8 or UTF-16, as
// DetectTextEncoding tells a plain text file's form) is read as that text,
// with the same rules; its values are cut where their code page 936 form
// reaches 254 bytes, as the same file in code page 936 would be, and the
// writers below keep the file in its form (a byte of no text that a value
// kept from a code page 936 file goes in as U+FFFD, as does half a
// surrogate pair read from a broken UTF-16 file).
struct ProfileKey {
    QString section;
    QString key;
};

// The values of many keys, in the order asked, from one pass over the file:
// a large file costs one reading, not one per key.
QStringList GetProfileStrings(const QList<ProfileKey> &keys, const QString &file);
// One key, read the same way.
QString GetProfileString(const QString &section, const QString &key, const QString &file);

// Replaces one key's value and keeps every other line; creates the file, the
// section or the key when missing (a new key goes after the section's last
// line that isn't blank, a new section at the end). CR LF line ends, code
// page 936 (or the file's form of Unicode), written atomically. A line
// break inside the value is written as a blank, so that it cannot add lines
// of its own. Returns false when the file cannot be written (its folder is
// missing or it is a folder); the old file then stays as it was.
bool WriteProfileString(const QString &section, const QString &key,
                        const QString &value, const QString &file);

struct ProfileEntry {
    QString section;
    QString key;
    QString value;
};

// The same as WriteProfileString for each entry in turn, with the file read
// once and replaced once: it is never seen, or left by a crash, with only
// some of the keys written.
bool WriteProfileStrings(const QList<ProfileEntry> &entries, const QString &file);

} // namespace platform
