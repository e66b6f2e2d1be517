/*
 * Splits a book's stored title list into titles and converts between list positions and lesson
 * numbers, which differ in book 1.
 */
#include "lessons/TitleList.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"

namespace lessons {

QStringList ParseTitleList(const QString &text)
{
    QStringList titles;
    const int n = text.size();
    // Positions are 0-based here; p is the mark before the next title.
    int p = 0;
    // For "^A^^B^" the mark p goes 0, 2, 3, 5 and yields "A", "" and "B".
    while (n > 0) {
        const int q = text.indexOf(QLatin1Char('^'), p + 1);
        if (q < 0) break;
        titles.append(text.mid(p + 1, q - p - 1));
        p = q;
        if (q == n - 1) break;
    }
    return titles;
}

QString TitleListStoredPath(int book)
{
    return QStringLiteral("\\Title\\") + QString::number(book) + QStringLiteral(".knt");
}

QStringList LoadTitleList(int book)
{
    return ParseTitleList(platform::LoadTextFile(platform::AppPath(TitleListStoredPath(book))));
}

int LessonAtListIndex(int book, int index)
{
    return book == 1 ? 2 * index + 1 : index + 1;
}

int ListIndexOfLesson(int book, int lesson)
{
    // Lesson 2 gives 0.5 and so position 0; lesson 4 gives 1.5 and so position 2.
    if (book == 1) return int(vb::RoundHalfEven((lesson - 1) / 2.0));
    return lesson - 1;
}

} // namespace lessons
