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

} // namespace platform
