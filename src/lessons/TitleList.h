#pragma once
#include <QString>
#include <QStringList>

namespace lessons {

// Titles of a title list text "^" title "^" … "^": the first character is
// taken as the opening mark, each title is the text between two successive
// "^", empty titles keep their place, text after the last "^" is ignored.
QStringList ParseTitleList(const QString &text);

// Stored path of a book's title list: "\Title\" book ".knt".
QString TitleListStoredPath(int book);

// The titles of a book, read from its title list under the program folder;
// empty when the file is missing or unreadable.
QStringList LoadTitleList(int book);

// Lesson number of list position `index` (from 0): book 1's list holds only
// the odd-numbered lessons (2i + 1), every other book's list all (i + 1).
int LessonAtListIndex(int book, int index);

// List position of a lesson, the reverse rule: (lesson − 1) / 2 in book 1,
// halves to the even neighbour; lesson − 1 in the other books.
int ListIndexOfLesson(int book, int lesson);

} // namespace lessons
