#pragma once
#include <QString>

namespace platform {

// INI profile strings with the rules of the original platform functions:
// code page 936, case-blind section and key names, first match wins, the value
// cut to 254 bytes at a character boundary, blanks around it dropped and one
// pair of matching quotes removed. A missing file, section or key reads "".
QString GetProfileString(const QString &section, const QString &key, const QString &file);

// Replaces one key's value and keeps every other line; creates the file, the
// section or the key when missing. CR LF line ends, code page 936, written
// atomically. Returns false when the file cannot be written.
bool WriteProfileString(const QString &section, const QString &key,
                        const QString &value, const QString &file);

} // namespace platform
