/*
 * Checks how a course's title text becomes a list and how places in that list map to lesson
 * numbers. Places count from 0 and lessons from 1, so an empty title has to keep its place. The
 * first tests work on plain values. The loading test needs its temporary program folder first,
 * because LoadTitleList is given only a book number and finds the file under \Title itself.
 */
#include "TestSupport.h"
#include "lessons/Courses.h"
#include "lessons/TitleList.h"
#include "platform/TextFile.h"
#include <QtTest>

using namespace lessons;

class TstTitleList : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void lessonNumbers_data();
    void lessonNumbers();
    void loadPlainAndRichText();
    void courseTitles();
};

void TstTitleList::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("three") << "^One 一^Two 二^Three 三^" << QStringList{"One 一", "Two 二", "Three 三"};
    // The empty title holds index 1, so C stays at index 2. In book 1 that is lesson 5; without
    // the gap C would become lesson 3.
    QTest::newRow("adjacent marks keep the place") << "^A^^C^" << QStringList{"A", "", "C"};
    QTest::newRow("line break after the last mark") << "^A^B^\r\n" << QStringList{"A", "B"};
    QTest::newRow("text after the last mark") << "^A^B^tail" << QStringList{"A", "B"};
    // A title counts only once a mark closes it, so "only" is dropped.
    QTest::newRow("no mark after the first") << "^only" << QStringList{};
    QTest::newRow("first character is the mark whatever it is") << "xA^B^" << QStringList{"A", "B"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("single mark") << "^" << QStringList{};
}

void TstTitleList::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QCOMPARE(ParseTitleList(text), titles);
}

void TstTitleList::lessonNumbers_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lesson");
    QTest::newRow("book 1 first") << 1 << 0 << 1;
    // Book 1 numbers its entries by odd lessons, 2 * 3 + 1 = 7; the other books here use index +
    // 1.
    QTest::newRow("book 1 position 3") << 1 << 3 << 7;
    QTest::newRow("book 1 position 5") << 1 << 5 << 11;
    QTest::newRow("book 2 position 5") << 2 << 5 << 6;
    QTest::newRow("book 3 position 6") << 3 << 6 << 7;
    QTest::newRow("book 9 first") << 9 << 0 << 1;
}

void TstTitleList::lessonNumbers()
{
    QFETCH(int, book);
    QFETCH(int, index);
    QFETCH(int, lesson);
    QCOMPARE(LessonAtListIndex(book, index), lesson);
    // The way back must undo the way there: lesson 11 of book 1 gives index 5 again.
    QCOMPARE(ListIndexOfLesson(book, lesson), index);
}

void TstTitleList::loadPlainAndRichText()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeText936("\\Title\\2.knt", "^Lesson 1 第一课^Lesson 2 第二课^"));
    QVERIFY(platform::SaveTextFile(folder.file("\\Title\\3.knt"), "^A 甲^B 乙^"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(LoadTitleList(2), (QStringList{"Lesson 1 第一课", "Lesson 2 第二课"}));
    QCOMPARE(LoadTitleList(3), (QStringList{"A 甲", "B 乙"}));
    QVERIFY(LoadTitleList(7).isEmpty());
}

void TstTitleList::courseTitles()
{
    QCOMPARE(CourseCaption(1), QStringLiteral("第一册"));
    QCOMPARE(CourseCaption(4), QStringLiteral("第四册"));
    // Numbers without a title of their own, between the courses or past them, share this fallback.
    QCOMPARE(CourseTitle(2), QStringLiteral("其他"));
    QCOMPARE(CourseTitle(13), QStringLiteral("其他"));
    QStringList further;
    for (int book = 5; book <= 12; ++book) {
        QVERIFY(!CourseTitle(book).isEmpty() && CourseTitle(book) != QStringLiteral("其他"));
        QCOMPARE(CourseCaption(book), CourseTitle(book));
        further << CourseTitle(book);
    }
    further.removeDuplicates();
    // Books 5 to 12 are eight courses, so eight titles are left only if no two are equal.
    QCOMPARE(further.size(), 8);
}

QTEST_MAIN(TstTitleList)
#include "tst_titlelist.moc"
