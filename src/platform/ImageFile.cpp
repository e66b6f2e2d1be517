/*
 * Reads a picture file into memory and hands the bytes to Qt, to decode the picture or to learn
 * its size.
 */
#include "platform/ImageFile.h"
#include "platform/TextFile.h"
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace platform {

QImage LoadImageFile(const QString &path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) return QImage();
    return QImage::fromData(bytes);
}

QSize ImageFileSize(const QString &path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) return QSize();
    // The buffer refers to the bytes and the reader to the buffer, so both must outlive the
    // reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return QSize();
    const QSize size = reader.size();
    return size.isValid() ? size : reader.read().size();
}

} // namespace platform
