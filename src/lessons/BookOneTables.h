#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The data behind a book-1 lesson's speakers and pictures: two tables in the
// program folder, each a run of sections "[" lesson "]" body, and a picture
// folder per lesson.
namespace lessons {

// Stored names of the two tables.
inline constexpr char16_t SpeakerTableFile[] = u"\\Picture\\ntshru.dll";
inline constexpr char16_t PictureFlagTableFile[] = u"\\Picture\\pjlon.dll";

// The body of section "[lesson]" of a table: everything after its header up
// to the next "[" (or to the end of the table). The header is matched
// exactly, so "[7]" is not found inside "[17]". nullopt when the table has
// no such section.
std::optional<QString> TableSection(const QString &table, int lesson);

// The lesson's sections of both tables, each cut from its own table; a table
// that is missing or lacks the section gives nullopt for it.
struct BookOneTables {
    std::optional<QString> speakers;      // "*" name "*" name ... "*"
    std::optional<QString> pictureFlags;  // one character per picture place
};
BookOneTables ReadBookOneTables(int lesson);

// The speaker names of a section, one per sentence in order (an empty name:
// no speaker shown). A section that does not open and end with "*" is
// damaged: `wellFormed` is false and no name is given. An empty section has
// no names and is well formed.
struct SpeakerNames {
    QStringList names;
    bool wellFormed = true;
};
SpeakerNames ReadSpeakerNames(const QString &section);

// Whether a picture stands at `place` (1: above sentence 1, i: between
// sentences i - 1 and i, n + 1: after the last): the flag there is "1".
bool PictureAt(const QString &flags, int place);

// A lesson picture as the layout needs it: its file and its size in twips.
struct LessonPicture {
    QString path;
    double width = 0;
    double height = 0;
};
// Picture number m of a lesson; nullopt when it is missing or unreadable.
using PictureLookup = std::function<std::optional<LessonPicture>(int number)>;
// The pictures of `lesson` in the program folder: "\picture\<lesson>\<m>.gif".
PictureLookup LessonPictures(int lesson);
// The stored name of picture m of a lesson, as messages name it.
QString LessonPictureName(int lesson, int number);

} // namespace lessons
