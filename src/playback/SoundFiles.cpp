/*
 * Builds the stored paths of lesson recordings from book and lesson numbers by joining strings,
 * without looking at the disk.
 */
#include "playback/SoundFiles.h"

namespace playback {

QString AmericanPathFor(int book, int lesson, const QString &previous)
{
    QString path = previous;
    if (book == 4) path = QStringLiteral("\\sound\\第4册\\IV-");
    if (book == 3) path = QStringLiteral("\\sound\\第3册\\III-");
    if (book == 2) path = QStringLiteral("\\sound\\第2册\\II-");
    if (book == 1) path = QStringLiteral("\\sound\\第1册\\I-");
    if (lesson < 10) path += QLatin1Char('0');
    return path;
}

QString BritishSoundStoredPath(int book, int lesson)
{
    return QStringLiteral("\\sound\\") + QString::number(book) + QLatin1Char('\\')
         + QString::number(lesson) + QStringLiteral(".mp3");
}

QString AmericanSoundStoredPath(const QString &americanPath, int lesson)
{
    // The prefix must come from AmericanPathFor for the same lesson, since it holds the padding
    // zero: one made for lesson 5 would turn 12 into "012.mp3".
    return americanPath + QString::number(lesson) + QStringLiteral(".mp3");
}

} // namespace playback
