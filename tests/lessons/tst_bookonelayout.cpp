// Book 1 in the full-text window's running text: the speaker column, the
// lesson pictures placed by the picture flags, and what happens when the
// tables or pictures behind them are missing or damaged. Also the two tables
// as they are read from the program folder.
#include "LayoutFixture.h"
#include "TestSupport.h"
#include "lessons/BookOneTables.h"
#include "support/WatchedPipe.h"
#include <QtTest>

using namespace lessons;

namespace {

// Every picture is 1500 × 1000 twips, but those named missing.
PictureLookup Pictures(QList<int> missing = {})
{
    return [missing](int m) -> std::optional<LessonPicture> {
        if (missing.contains(m)) return std::nullopt;
        return LessonPicture{QStringLiteral("pic%1").arg(m), 1500, 1000};
    };
}

LayoutRequest BookOne(const QString &text, const std::optional<QString> &speakers,
                      const std::optional<QString> &flags, PictureLookup pictures = Pictures())
{
    LayoutRequest q = Request(FullTextLayout(), 1, text);
    q.book = 1;
    q.bookOne = BookOneTables{speakers, flags};
    q.pictures = std::move(pictures);
    return q;
}

QStringList PicturePlaces(const LessonLayout &l)
{
    QStringList s;
    for (int i = 1; i <= l.pictures.ubound(); ++i) {
        if (!l.pictures.exists(i) || !l.pictures[i].visible) continue;
        const LabelItem &p = l.pictures[i];
        s << QStringLiteral("%1@%2,%3 %4x%5").arg(p.tag).arg(p.left).arg(p.top).arg(p.width).arg(p.height);
    }
    return s;
}

QStringList SpeakerPlaces(const LessonLayout &l)
{
    QStringList s;
    for (int i = 1; i <= l.speakers.ubound(); ++i) {
        if (!l.speakers.exists(i)) continue;
        const LabelItem &p = l.speakers[i];
        s << QStringLiteral("%1:%2@%3,%4").arg(i).arg(p.caption).arg(p.left).arg(p.top);
    }
    return s;
}

const QString kThree = Lesson({Rec("Hi."), Rec("Yes."), Rec("Go.")});

// A red GIF of 3 × 2 pixels.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396103000200f00000ff000000000021f90400000000002c0000000003000200000202845f003b");

} // namespace

class TestBookOneLayout : public QObject {
    Q_OBJECT
private slots:
    void picturesAndSpeakers_data();
    void picturesAndSpeakers();
    void speakerEntries();
    void wrapsAndBars();
    void damagedDataFallsBack_data();
    void damagedDataFallsBack();
    void missingDataGivesNothing();
    void tableSections_data();
    void tableSections();
    void tablesFromTheProgramFolder();
};

void TestBookOneLayout::picturesAndSpeakers_data()
{
    // Speakers "Tom", "Li Ming", "Tom": a column 120 + 700 wide from 350,
    // the text one "n" right of it at 1270. Without a top picture the first
    // line is at 215 (570 - 370 + 15); a top picture stands at 700 and the
    // text starts 230 below it. Sentences start 115 below
    // the tail before, or 80 below a picture that stands 80 below it.
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<double>("panelHeight");
    QTest::newRow("1001: above the first and after the last") << "1001"
        << QStringList{"0@1170,700 1500x1000", "1@1170,2970 1500x1000"}
        << QList<double>{1930, 2285, 2640} << 4120.0;
    QTest::newRow("0110: between the sentences") << "0110"
        << QStringList{"1@1170,535 1500x1000", "2@1170,1935 1500x1000"}
        << QList<double>{215, 1615, 3015} << 3495.0;
    QTest::newRow("100: no flag after the last") << "100"
        << QStringList{"0@1170,700 1500x1000"} << QList<double>{1930, 2285, 2640} << 3120.0;
    QTest::newRow("flags of another kind place nothing") << "x0x2"
        << QStringList{} << QList<double>{215, 570, 925} << 1405.0;
}

void TestBookOneLayout::picturesAndSpeakers()
{
    QFETCH(QString, flags);
    QFETCH(QStringList, pictures);
    QFETCH(QList<double>, starts);
    QFETCH(double, panelHeight);
    const LessonLayout l = LayOutLesson(BookOne(kThree, QStringLiteral("*Tom*Li Ming*Tom*"), flags));
    QVERIFY2(l.complete, qPrintable(l.missing));
    QCOMPARE(l.style, LayoutStyle::SpeakerText);
    QCOMPARE(PicturePlaces(l), pictures);
    QCOMPARE((QList<double>{l.words[1].top, l.words[4].top, l.words[7].top}), starts);
    QCOMPARE(l.words[1].left, 1270.0);
    QCOMPARE(l.panelHeight, panelHeight);
    QCOMPARE(l.columnLeft, 350.0);
    QCOMPARE(l.columnWidth, 820.0);
    // Each name centred on its sentence's first line, 60 into the column.
    QCOMPARE(SpeakerPlaces(l), (QStringList{QStringLiteral("1:Tom:@410,%1").arg(starts[0]),
                                            QStringLiteral("2:Li Ming:@410,%1").arg(starts[1]),
                                            QStringLiteral("3:Tom:@410,%1").arg(starts[2])}));
    // Words without extra height, underlined 15 below them; no play buttons.
    QCOMPARE(l.words[1].height, 240.0);
    QCOMPARE(l.underlines[1].top, starts[0] + 240 + 15);
    QCOMPARE(l.playButtons.ubound(), 0);
    QVERIFY(!l.chinese[3].visible);
}

void TestBookOneLayout::speakerEntries()
{
    // An entry with a leading blank keeps it, an empty entry shows an empty
    // name without ":", a sentence past the last entry gets none; the widest
    // entry sets the column even when no sentence shows it.
    const QString text = Lesson({Rec("a"), Rec("b"), Rec("c")});
    const LessonLayout l = LayOutLesson(BookOne(text, QStringLiteral("* Ann**Bob*Christopher*"), QString()));
    QVERIFY(l.complete);
    QCOMPARE(SpeakerPlaces(l), (QStringList{"1: Ann:@410,215", "2:@410,570", "3:Bob:@410,925"}));
    QCOMPARE(l.columnWidth, 120.0 + 1100);

    const LessonLayout few = LayOutLesson(BookOne(text, QStringLiteral("*Ann*"), QString()));
    QVERIFY(few.complete);
    QCOMPARE(SpeakerPlaces(few), (QStringList{"1:Ann:@410,215"}));
}

void TestBookOneLayout::wrapsAndBars()
{
    // No speakers: a column of 120 from 350, the text from 570. "|" stands
    // 60 left of its place and the rest of the line follows it; later lines
    // start where the first label stands. A wrapped line starts 115 below
    // the line before (words wrap past 2200 - 435).
    const QString text = Lesson({Rec("|Hi"), Rec("abcdefghijk lmnop")});
    LayoutRequest q = BookOne(text, std::nullopt, std::nullopt);
    q.panelWidth = 2200;
    const LessonLayout l = LayOutLesson(q);
    QVERIFY(l.complete);
    QCOMPARE(Places(l.words, 1, l.words.ubound()),
             (QStringList{"|@510,215", "Hi@610,215", "abcdefghijk@510,570", " @1610,570", "lmnop@510,925"}));
}

void TestBookOneLayout::damagedDataFallsBack_data()
{
    QTest::addColumn<QString>("speakers");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QList<int>>("missingPictures");
    QTest::addColumn<QString>("named");
    QTest::newRow("first picture missing") << "*Tom*Li Ming*Tom*" << "1001" << QList<int>{0} << "\\picture\\1\\0.gif";
    QTest::newRow("speaker section not closed") << "*Tom*Li Ming*Tom" << "0000" << QList<int>{} << "ntshru.dll";
    QTest::newRow("speaker section with a line break") << "*Tom*Li Ming*Tom*\r\n" << "0000" << QList<int>{} << "ntshru.dll";
    QTest::newRow("speaker section not opened") << "Tom*Li Ming*Tom*" << "0000" << QList<int>{} << "ntshru.dll";
}

void TestBookOneLayout::damagedDataFallsBack()
{
    // The book-1 layout cannot be made: plain running text stands in, the
    // learner is told what is missing, and the lesson text is not rebuilt
    // from it, even after a word is marked.
    QFETCH(QString, speakers);
    QFETCH(QString, flags);
    QFETCH(QList<int>, missingPictures);
    QFETCH(QString, named);
    LessonLayout l = LayOutLesson(BookOne(kThree, speakers, flags, Pictures(missingPictures)));
    QVERIFY(!l.complete);
    QVERIFY(l.fellBack);
    QCOMPARE(l.style, LayoutStyle::RunningText);
    QVERIFY2(l.missing.contains(named), qPrintable(l.missing));
    QVERIFY(LayoutProblem(l).contains(named));
    QCOMPARE(Places(l.words, 1, 2), (QStringList{"Hi@1110,200", ".@1310,200"}));
    QCOMPARE(l.speakers.ubound() + l.pictures.ubound(), 0);

    SetNewWord(l, 1, true);
    QString lessonText = kThree;
    QVERIFY(!RebuildLessonText(l, lessonText));
    QCOMPARE(lessonText, kThree);
}

void TestBookOneLayout::missingDataGivesNothing()
{
    // No section in either table: no speakers and no pictures, and the
    // lesson is laid out in full.
    const LessonLayout none = LayOutLesson(BookOne(kThree, std::nullopt, std::nullopt));
    QVERIFY(none.complete);
    QCOMPARE(none.speakers.ubound() + none.pictures.ubound(), 0);
    QCOMPARE(none.columnWidth, 120.0);

    // A later picture that cannot be read: no picture there, the text goes
    // on as if the flag were "0"; the pictures after it keep their numbers.
    const LessonLayout later = LayOutLesson(BookOne(kThree, std::nullopt, QStringLiteral("0111"), Pictures({1})));
    QVERIFY(later.complete);
    QCOMPARE(PicturePlaces(later), (QStringList{"2@470,890 1500x1000", "3@470,2300 1500x1000"}));
    QCOMPARE(later.words[4].top, 455.0 + 115);
}

void TestBookOneLayout::tableSections_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("lesson");
    QTest::addColumn<QString>("section"); // "-": none
    const QString t = QStringLiteral("[1]*Tom*[17]*Ann*[7]*Bob*\r\n[");
    QTest::newRow("first") << t << 1 << "*Tom*";
    QTest::newRow("[7] is not found in [17]") << t << 7 << "*Bob*\r\n";
    QTest::newRow("[17]") << t << 17 << "*Ann*";
    QTest::newRow("no section") << t << 3 << "-";
    QTest::newRow("no [ after the last section") << QStringLiteral("[2]0110") << 2 << "0110";
    QTest::newRow("empty table") << QString() << 1 << "-";
}

void TestBookOneLayout::tableSections()
{
    QFETCH(QString, table);
    QFETCH(int, lesson);
    QFETCH(QString, section);
    const std::optional<QString> got = TableSection(table, lesson);
    QCOMPARE(got.value_or(QStringLiteral("-")), section);
}

void TestBookOneLayout::tablesFromTheProgramFolder()
{
    // Each table is cut on its own: lesson 5 is missing from the speaker
    // table but present in the flag table.
    TempProgramFolder folder;
    QVERIFY(folder.writeText936(QStringLiteral("\\Picture\\ntshru.dll"), QStringLiteral("[1]*汤姆*Li*[3]*A*[")));
    QVERIFY(folder.writeText936(QStringLiteral("\\Picture\\pjlon.dll"), QStringLiteral("[1]100[5]0110[")));
    const BookOneTables five = ReadBookOneTables(5);
    QVERIFY(!five.speakers);
    QCOMPARE(five.pictureFlags.value_or(QString()), QString("0110"));
    const BookOneTables one = ReadBookOneTables(1);
    QCOMPARE(one.speakers.value_or(QString()), QString("*汤姆*Li*"));
    QCOMPARE(ReadSpeakerNames(*one.speakers).names, (QStringList{"汤姆", "Li"}));
    QVERIFY(!ReadBookOneTables(2).pictureFlags);

    // Pictures: picture m of lesson n is "\picture\n\m.gif", at its size.
    QVERIFY(folder.writeBytes(QStringLiteral("\\Picture\\5\\0.gif"), kGif));
    const PictureLookup pictures = LessonPictures(5);
    const std::optional<LessonPicture> p = pictures(0);
    QVERIFY(p);
    QCOMPARE(QSizeF(p->width, p->height), QSizeF(45, 30));
    QVERIFY(!pictures(1));
    QVERIFY(folder.writeBytes(QStringLiteral("\\Picture\\5\\1.gif"), "not a picture"));
    QVERIFY(!pictures(1));
    // A pipe in a picture's place is no picture, and is never opened: the
    // window would wait on it for good.
    testsupport::WatchedPipe pipe(folder.file(QStringLiteral("\\Picture\\5\\2.gif")));
    QVERIFY(pipe.made());
    QVERIFY(!pictures(2));
    QVERIFY(!pipe.opened());
}

QTEST_MAIN(TestBookOneLayout)
#include "tst_bookonelayout.moc"
