#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// A picture file, read whole through ReadWholeFile (so a pipe or a device
// in its place is refused instead of blocking) and decoded by its content.
// A null image when the file is missing, can't be read or is no picture.
QImage LoadImageFile(const QString &path);

// The size of the picture in a file, read as LoadImageFile reads it but
// decoded only where the format does not state its size (GIF); an invalid
// size when there is no picture.
QSize ImageFileSize(const QString &path);

} // namespace platform
