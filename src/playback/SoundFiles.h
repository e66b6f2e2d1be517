#pragma once
#include <QString>

namespace playback {

// The American recordings' folder and name prefix for a book ("\sound\第2册\II-"
// for book 2), with "0" appended for lessons below 10, so that lesson 5 of
// book 2 is "II-05.mp3". Books other than 1 to 4 keep `previous` as it is
// (the "0" is still appended).
QString AmericanPathFor(int book, int lesson, const QString &previous);

// Stored paths (under the program folder) of a lesson's recording.
QString BritishSoundStoredPath(int book, int lesson);
QString AmericanSoundStoredPath(const QString &americanPath, int lesson);

} // namespace playback
