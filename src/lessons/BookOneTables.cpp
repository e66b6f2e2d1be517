/*
 * Cuts one lesson's sections out of the speaker and picture-flag tables, interprets them, and
 * finds the lesson's picture files. A missing section stays nullopt, which keeps it apart from a
 * section that is present but empty.
 */
#include "lessons/BookOneTables.h"
#include "platform/ImageFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Units.h"

namespace lessons {

// In "[1]ab[2]cd", lesson 1 starts at index 3 and stops before the "[" at 5, giving "ab". Lesson 2
// has no further "[", and the length -1 makes mid() run to the end.
std::optional<QString> TableSection(const QString &table, int lesson)
{
    const QString header = QStringLiteral("[%1]").arg(lesson);
    const qsizetype at = table.indexOf(header);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + header.size();
    const qsizetype next = table.indexOf(u'[', from);
    return table.mid(from, next < 0 ? -1 : next - from);
}

BookOneTables ReadBookOneTables(int lesson)
{
    // Each table is cut on its own: a lesson missing from one table never
    // takes its section from the other one's positions.
    BookOneTables t;
    t.speakers = TableSection(platform::LoadTextFile(platform::AppPath(QString::fromUtf16(SpeakerTableFile))), lesson);
    t.pictureFlags = TableSection(platform::LoadTextFile(platform::AppPath(QString::fromUtf16(PictureFlagTableFile))), lesson);
    return t;
}

SpeakerNames ReadSpeakerNames(const QString &section)
{
    SpeakerNames s;
    if (section.isEmpty() || section == QLatin1String("*")) return s;
    if (section.size() < 2 || !section.startsWith(u'*') || !section.endsWith(u'*')) {
        s.wellFormed = false;
        return s;
    }
    // Empty parts are kept so that names stay aligned with sentences: "*Tom**Ann*" gives "Tom", ""
    // and "Ann".
    s.names = section.mid(1, section.size() - 2).split(u'*');
    return s;
}

bool PictureAt(const QString &flags, int place)
{
    return place >= 1 && place <= flags.size() && flags.at(place - 1) == u'1';
}

QString LessonPictureName(int lesson, int number)
{
    return QStringLiteral("\\picture\\%1\\%2.gif").arg(lesson).arg(number);
}

PictureLookup LessonPictures(int lesson)
{
    // The lesson number is captured by value, so the returned function stays valid after this
    // call. The file is examined anew at each look-up.
    return [lesson](int number) -> std::optional<LessonPicture> {
        const QString path = platform::AppPath(LessonPictureName(lesson, number));
        const QSize size = platform::ImageFileSize(path);
        if (size.isEmpty()) return std::nullopt;
        return LessonPicture{path, platform::ToTwips(size.width()), platform::ToTwips(size.height())};
    };
}

} // namespace lessons
