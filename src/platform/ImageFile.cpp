#include "platform/ImageFile.h"
#include "platform/TextFile.h"
#include <QByteArray>

namespace platform {

QImage LoadImageFile(const QString &path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) return QImage();
    return QImage::fromData(bytes);
}

} // namespace platform
