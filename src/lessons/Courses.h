#pragma once
#include <QString>

namespace lessons {

// Number of courses the chooser offers: books 1 to 4 are the four volumes of
// the textbook, books 5 to 12 further courses.
constexpr int kCourseCount = 12;

// Course title shown by the main window for a book: the titles of the
// further courses for books 5 to 12, "其他" for any other number.
QString CourseTitle(int book);

// Caption of a course entry in the lesson chooser: "第一册" … "第四册" for
// the volumes, the course title for books 5 to 12, "" otherwise.
QString CourseCaption(int book);

} // namespace lessons
