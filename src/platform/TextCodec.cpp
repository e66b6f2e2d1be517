#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

QString Decode936(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    QString text = decoder(bytes);
    // A character cut off at the end stays pending in the decoder; a line feed
    // pushes it out as U+FFFD instead of dropping it silently.
    QString tail = decoder(QByteArrayView("\n", 1));
    tail.chop(1);
    text += tail;
    return text;
}

QByteArray Encode936(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

int ByteLength936(const QString &text)
{
    return int(Encode936(text).size());
}

qsizetype PrefixAtCharBoundary936(const QByteArray &bytes, qsizetype maxBytes)
{
    const qsizetype n = bytes.size();
    if (maxBytes >= n)
        return n;
    qsizetype i = 0;
    while (i < n) {
        const uchar b = uchar(bytes[i]);
        qsizetype len = 1;
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const uchar t = uchar(bytes[i + 1]);
            len = (t >= 0x30 && t <= 0x39) ? 4 : 2;
        }
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return qMin(i, maxBytes);
}

} // namespace platform
