/*
 * Maps book numbers to fixed Chinese titles, stored as UTF-8 and converted on each call.
 */
#include "lessons/Courses.h"

namespace lessons {

namespace {
// Books 5 to 12, in book order.
const char *const kFurtherCourses[8] = {
    "商务英语", "旅游英语", "新闻听力", "英文歌曲",
    "经典演讲", "少儿英语", "口语精选", "影视对白",
};
const char *const kVolumes[4] = {"第一册", "第二册", "第三册", "第四册"};
}

QString CourseTitle(int book)
{
    // The range test keeps the index within 0 to 7: book 5 reads entry 0, book 12 entry 7.
    if (book >= 5 && book <= 12) return QString::fromUtf8(kFurtherCourses[book - 5]);
    return QStringLiteral("其他");
}

QString CourseCaption(int book)
{
    if (book >= 1 && book <= 4) return QString::fromUtf8(kVolumes[book - 1]);
    if (book >= 5 && book <= 12) return QString::fromUtf8(kFurtherCourses[book - 5]);
    return QString();
}

} // namespace lessons
