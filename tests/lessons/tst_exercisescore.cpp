/*
 * Checks how penalties become a sentence score, how the score histories in a lesson's text are
 * averaged or reset, and how one history becomes the points of a curve. A history is a run of
 * three-digit groups, the latest last, kept in the third "#" field of a record. The lesson average
 * reads just the last group and counts "000" as 0, while the curve skips "000" groups. The table
 * rows feed their checks through QFETCH, and the tests share no state.
 */
#include "lessons/ExerciseScore.h"
#include <QtTest>

using namespace lessons;

namespace {

using Penalties = std::array<double, 8>; // HintCode - 2

// Builds one sentence record with the score history between the second and third "#". The note
// comes after it, so a "#" inside the note can't move the history.
QString rec(const QString &scores, const QString &note = QStringLiteral(" "))
{
    return QStringLiteral("Hi.#嗨。#") + scores + QLatin1Char('#') + note + QStringLiteral("#1.5#2#1.5#2");
}

// Puts one "*" before the first record and one after each, so every record built here is closed.
// Rows that need an unclosed record join the pieces by hand.
QString lessonOf(const QStringList &histories)
{
    QString t = QStringLiteral("*");
    for (const QString &h : histories) t += rec(h) + QLatin1Char('*');
    return t;
}

} // namespace

// Qt Test pairs a slot with its "_data" slot by name and runs it once per row, so the two must be
// renamed together.
class TestExerciseScore : public QObject {
    Q_OBJECT
private slots:
    void sentenceScore_data();
    void sentenceScore();
    void lessonScore_data();
    void lessonScore();
    void lessonScoreMessage();
    void clearScores_data();
    void clearScores();
    void curve_data();
    void curve();
    void curveGeometry();
};

void TestExerciseScore::sentenceScore_data()
{
    QTest::addColumn<Penalties>("hints");
    QTest::addColumn<double>("wrong");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("group");

    QTest::newRow("no hint") << Penalties{} << 0.0 << 100 << "100";
    // 100 - 15.1 = 84.9 gives 84: fractions are dropped, not rounded.
    QTest::newRow("raw 84.9") << Penalties{0, 15.1} << 0.0 << 84 << "084";
    QTest::newRow("raw 87.5") << Penalties{} << 12.5 << 87 << "087";
    // The penalty is half of one word's share: 100 / 3 / 2 is about 16.67, which leaves 83.33 and
    // so 83.
    QTest::newRow("one wrong of three words") << Penalties{} << 100.0 / 3 / 2 << 83 << "083";
    // Adding 100/12 six times in floating point can miss 50 by a tiny amount. Plain truncation of
    // a result just under 50 would give 49, so this row holds the score to a small tolerance.
    double sixHalves = 0;
    for (int i = 0; i < 6; ++i) sixHalves += 100.0 / 6 / 2;
    QTest::newRow("49.99999999999999 is 50") << Penalties{0, 0, 0, 0, 0, 0, sixHalves} << 0.0 << 50 << "050";
    // From here the rows test the floor of 10: 9.5 and negative results are raised to it, 10
    // stays, and 11 is the first score above it.
    QTest::newRow("raw 9.5") << Penalties{} << 90.5 << 10 << "010";
    QTest::newRow("raw -20") << Penalties{60} << 60.0 << 10 << "010";
    QTest::newRow("five wrong on one word") << Penalties{} << 250.0 << 10 << "010";
    QTest::newRow("whole sentence on one word") << Penalties{0, 0, 0, 0, 0, 0, 0, 300} << 0.0 << 10 << "010";
    QTest::newRow("every word filled in") << Penalties{100.00000000000001} << 0.0 << 10 << "010";
    QTest::newRow("raw 10") << Penalties{45, 45} << 0.0 << 10 << "010";
    QTest::newRow("raw 11") << Penalties{45, 44} << 0.0 << 11 << "011";
}

void TestExerciseScore::sentenceScore()
{
    QFETCH(Penalties, hints);
    QFETCH(double, wrong);
    QFETCH(int, score);
    QFETCH(QString, group);
    QCOMPARE(SentenceScore(hints, wrong), score);
    QCOMPARE(ScoreGroup(score), group);
}

void TestExerciseScore::lessonScore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("score"); // -1: none

    // The latest groups are 0, 85, 100 and, for the empty history, 0: 185 / 4 = 46.25, cut to 46.
    QTest::newRow("four sentences") << lessonOf({"000", "000085", "090100", ""}) << 46;
    QTest::newRow("two sentences") << lessonOf({"000085", "000"}) << 42;
    QTest::newRow("a latest 100") << lessonOf({"000050100"}) << 100;
    QTest::newRow("a latest 010") << lessonOf({"000010"}) << 10;
    QTest::newRow("a short history") << lessonOf({"5"}) << 5;
    // "A#甲" has no history field but still counts as a sentence with 0, so the mean is (0 + 90) /
    // 2 = 45.
    QTest::newRow("a record without its third #") << "*A#甲*" + rec("000090") + "*" << 45;
    QTest::newRow("an empty record") << "**" << 0;
    QTest::newRow("text after the last mark") << lessonOf({"000080"}) + "\r\n" << 80;
    // A record with no "*" after it is not counted; otherwise the mean would be 90.
    QTest::newRow("no closing mark") << "*" + rec("000080") + "*" + rec("000100") << 80;
    QTest::newRow("no sentence") << "*" << -1;
    QTest::newRow("no mark at all") << "hello#a#000100#" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestExerciseScore::lessonScore()
{
    QFETCH(QString, text);
    QFETCH(int, score);
    // -1 keeps "no sentence" apart from a lesson that really scores 0, such as "**".
    QCOMPARE(LessonScore(text).value_or(-1), score);
}

void TestExerciseScore::lessonScoreMessage()
{
    const QString text = lessonOf({"000", "000085", "090100", ""});
    QCOMPARE(LessonScoreMessage(QString::number(*LessonScore(text))), QString("本课成绩为：46分"));
    QCOMPARE(LessonScoreTitle, QString("本课成绩"));
}

void TestExerciseScore::clearScores_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleared");

    // Clearing leaves a single "000" whatever the length of the history, and an empty one gets it
    // too.
    QTest::newRow("every history") << lessonOf({"000085", "", "090100"})
                                   << lessonOf({"000", "000", "000"});
    QTest::newRow("notes, times and the rest stay")
        << "*" + rec("000070", " a#note") + "*\r\n" << "*" + rec("000", " a#note") + "*\r\n";
    QTest::newRow("a record without its third #") << "*A#甲*" + rec("085") + "*"
                                                   << "*A#甲*" + rec("000") + "*";
    // The unclosed last record keeps its "090", in line with LessonScore, which doesn't count it
    // either.
    QTest::newRow("no closing mark") << "*" + rec("085") + "*" + rec("090")
                                     << "*" + rec("000") + "*" + rec("090");
    QTest::newRow("empty records") << "***" << "***";
    QTest::newRow("no mark at all") << "A#b#085#c" << "A#b#085#c";
}

void TestExerciseScore::clearScores()
{
    QFETCH(QString, text);
    QFETCH(QString, cleared);
    QCOMPARE(ClearScores(text), cleared);
    // A text without sentences has no score, so value_or(0) lets that row pass along with those
    // that average 0.
    QCOMPARE(LessonScore(ClearScores(text)).value_or(0), 0);
}

void TestExerciseScore::curve_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("latest");

    QTest::newRow("no score") << "000" << QStringList{} << "0";
    QTest::newRow("empty") << "" << QStringList{} << "0";
    QTest::newRow("one score") << "000085" << QStringList{"85"} << "85";
    QTest::newRow("three scores") << "000085090100" << QStringList{"85", "90", "100"} << "100";
    QTest::newRow("000 in the middle") << "085000090" << QStringList{"85", "90"} << "90";
    // The groups are cut from the left, "000", "085", "05", so a short remainder is still read as
    // a score.
    QTest::newRow("a short last group") << "00008505" << QStringList{"85", "5"} << "5";
    // Twelve scores remain after the leading "000". Nine fit, so 10, 20 and 30 are dropped; mid(1)
    // takes the 30 off the list written here.
    QTest::newRow("more than fit: the latest")
        << "000010020030040050060070080090100011012"
        << QStringList{"30", "40", "50", "60", "70", "80", "90", "100", "11", "12"}.mid(1) << "12";
}

void TestExerciseScore::curve()
{
    QFETCH(QString, history);
    QFETCH(QStringList, labels);
    QFETCH(QString, latest);

    // The dictation window's plot at 96 dpi: nine points fit.
    const CurveGeometry g{-98, 75, 5760, 2730};
    const QVector<CurvePoint> points = CurvePoints(history, g);
    QStringList shown;
    for (const CurvePoint &p : points) shown << p.label;
    QCOMPARE(shown, labels);
    QCOMPARE(LatestScoreText(history), latest);
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(points[i].left, -98 + 619.0 * (i + 1));
        QCOMPARE(points[i].joined, i > 0); // the first point has no line
        // The point's right edge must stay inside the plot: the ninth ends at 5473 + 75 = 5548,
        // while a tenth would end at 6167.
        QVERIFY(points[i].left + 75 <= 5760);
    }
}

void TestExerciseScore::curveGeometry()
{
    // The design plot with its template point at 1110: points at 1729,
    // 2348, ...; 100 at 500, 10 at 2425 - 10 x 19.25, 0 at 2425.
    const CurveGeometry g{1110, 75, 5760, 2730};
    QVector<CurvePoint> p = CurvePoints("000100010000", g);
    // A failed QCOMPARE leaves the test function, so checking the size first protects the indexing
    // below.
    QCOMPARE(p.size(), 2);
    QCOMPARE(p[0].left, 1729.0);
    QCOMPARE(p[0].top, 500.0);
    QCOMPARE(p[1].left, 2348.0);
    QCOMPARE(p[1].top, 2232.5);
    QCOMPARE(p[0].labelLeft, 1699.0);
    QCOMPARE(p[0].labelTop, 283.0);
    QCOMPARE(p[1].label, QString("10"));
    // The line runs from centre to centre.
    QCOMPARE(p[1].lineX1, 1766.0);
    QCOMPARE(p[1].lineY1, 537.0);
    QCOMPARE(p[1].lineX2, 2385.0);
    QCOMPARE(p[1].lineY2, 2269.5);

    // The eighth point would stand at 6062, past the plot's edge: of eight
    // scores the latest seven are drawn, from the first place on.
    p = CurvePoints("000" + QString("100").repeated(7) + "000" + "050", g);
    QCOMPARE(p.size(), 7);
    QCOMPARE(p.first().left, 1729.0);
    QCOMPARE(p.last().label, QString("50"));
    // The first drawn point has no line even though an earlier score was left out before it.
    QVERIFY(!p.first().joined);

    // The fill-in window's template sits at -180 in a plot 6075 wide.
    p = CurvePoints(QString("000") + QString("090").repeated(12), CurveGeometry{-180, 75, 6075, 2715});
    // A tenth point would start at 6010, inside 6075, but end at 6085, so the limit applies to the
    // right edge and not the left.
    QCOMPARE(p.size(), 9);
    QCOMPARE(p.last().left, -180 + 9 * 619.0);

    // A score of 0 (text that is no number) lies at the bottom of the scale.
    p = CurvePoints("abc", g);
    // Only the text "000" is skipped; a group that merely reads as 0 still gets a point.
    QCOMPARE(p.size(), 1);
    QCOMPARE(p[0].top, 2425.0);
    // No room for a single point draws nothing.
    QVERIFY(CurvePoints("000085", CurveGeometry{0, 75, 500, 2730}).isEmpty());
}

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestExerciseScore)
#include "tst_exercisescore.moc"
