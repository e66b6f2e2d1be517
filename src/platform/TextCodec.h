#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Code page 936 text, read and written through Qt's GB18030 codec (a superset,
// so every stored file reads the same). Invalid bytes become U+FFFD.
QString Decode936(const QByteArray &bytes);
QByteArray Encode936(const QString &text);

// Number of bytes a string takes in code page 936.
int ByteLength936(const QString &text);

// Length of the longest start of `bytes` that holds at most `maxBytes` bytes
// and ends on a character boundary (a double-byte or four-byte character is
// never split).
qsizetype PrefixAtCharBoundary936(const QByteArray &bytes, qsizetype maxBytes);

} // namespace platform
