#include "lessons/Exercise.h"
#include "lessons/ExerciseLayout.h"
#include "lessons/WordLabels.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include <QtTest>

using namespace lessons;

namespace {
// 100 twips a character, lines 240 high.
class GridMeasure : public platform::TextMeasure {
public:
    double width(const QString &t) const override { return 100.0 * t.size(); }
    double height() const override { return 240; }
};

QString record(const QString &english) { return english + QStringLiteral("#中文#000# #0#1#0#1"); }

// Labels whose template ends at 480 twips on the line at 1080.
struct Layout {
    LabelArray labels, lines;
    Exercise ex;
    Layout()
    {
        LabelItem &t = labels.templ();
        t.caption = QStringLiteral("p");
        t.left = 380;
        t.width = 100;
        t.top = 1080;
        t.back = Qt::white;
        t.fore = Qt::black;
        lines.templ().kind = LabelItem::Line;
    }
    int lay(const QString &english, const ExerciseFlow &flow, const QString &phrases = QString(),
            const ExerciseRules &rules = DictationRules())
    {
        ex.build(record(english), rules, phrases);
        return LayoutExercise(labels, lines, ex, flow, GridMeasure());
    }
};
} // namespace

// The exercise windows' word layout on a fixed measure: the wrap, the block
// lifted once at its limit, "|" in the margin, phrases over their tokens,
// blanks and underlines, the marker; the Chinese line and the counter line.
class TestExerciseLayout : public QObject {
    Q_OBJECT
private slots:
    void wrapsAndLifts_data();
    void wrapsAndLifts();
    void barHangsInTheMargin();
    void phraseAndBlanks();
    void markerFollowsTheCurrentBlank();
    void chineseLine_data();
    void chineseLine();
    void counterLine();
};

void TestExerciseLayout::wrapsAndLifts_data()
{
    QTest::addColumn<double>("liftLimit");
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<QList<double>>("tops");
    // "ab cd, ef" with the wrap at 1000: the comma runs past it and stays,
    // the word after it starts a new line 60 under the first.
    const QList<double> lefts{480, 680, 780, 980, 480};
    QTest::newRow("last line above the limit") << 1381.0 << lefts << QList<double>{1080, 1080, 1080, 1080, 1380};
    QTest::newRow("last line at the limit") << 1380.0 << lefts << QList<double>{900, 900, 900, 900, 1200};
}

void TestExerciseLayout::wrapsAndLifts()
{
    QFETCH(double, liftLimit);
    QFETCH(QList<double>, lefts);
    QFETCH(QList<double>, tops);
    Layout l;
    ExerciseFlow flow;
    flow.wrapRight = 1000;
    flow.liftLimit = liftLimit;
    QCOMPARE(l.lay(QStringLiteral("ab cd, ef"), flow), 5);
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(l.labels[k].left, lefts[k - 1]);
        QCOMPARE(l.labels[k].top, tops[k - 1]);
        // Each underline lies along its label's bottom edge.
        QCOMPARE(l.lines[k].left, l.labels[k].left);
        QCOMPARE(l.lines[k].top, l.labels[k].top + 240);
        QCOMPARE(l.lines[k].width, l.labels[k].width);
    }
}

void TestExerciseLayout::barHangsInTheMargin()
{
    Layout l;
    ExerciseFlow flow;
    flow.barWidth = 100;
    l.lay(QStringLiteral("|Hi there"), flow);
    QCOMPARE(l.labels[1].caption, QString("|"));
    QCOMPARE(l.labels[1].left, 380.0);
    // The words start where they would without the mark.
    QCOMPARE(l.labels[2].left, 480.0);
    QCOMPARE(l.labels[2].fore, l.labels.templ().back);
}

void TestExerciseLayout::phraseAndBlanks()
{
    Layout l;
    l.lay(QStringLiteral("Look at me, Tom☆."), ExerciseFlow(), QStringLiteral("$look at$"),
          FillInRules(false, true));
    QCOMPARE(l.labels[1].caption, QString("Look at"));
    QCOMPARE(l.labels[1].width, 700.0);
    QCOMPARE(l.labels[2].width, 1.0);
    QCOMPARE(l.labels[3].width, 1.0);
    QCOMPARE(l.lines[1].width, 700.0);
    // The new-words mode blanks only the word before "☆"; the mark itself
    // takes no room.
    QCOMPARE(l.labels[8].caption, QString("."));
    QCOMPARE(l.labels[8].left, l.labels[7].left + l.labels[7].width);
    const QColor hidden = l.labels.templ().back, shown = l.labels.templ().fore;
    for (int k = 1; k <= 8; ++k) {
        const bool blank = k == 7;
        QCOMPARE(l.labels[k].fore, blank ? hidden : shown);
        QCOMPARE(l.lines[k].visible, blank);
    }
}

void TestExerciseLayout::markerFollowsTheCurrentBlank()
{
    Layout l;
    ExerciseFlow flow;
    flow.wrapRight = 1000;
    l.lay(QStringLiteral("ab cd, ef"), flow);
    auto place = WordMarkerPlace(l.labels, l.ex);
    QVERIFY(place);
    QCOMPARE(place->left, 480 + 100 - 35.0);
    QCOMPARE(place->top, 1080 + 240 - 247.0);
    l.ex.checkWord(QStringLiteral("ab"));
    l.ex.checkWord(QStringLiteral("cd"));
    // A blank wrapped to the second line takes the marker there.
    place = WordMarkerPlace(l.labels, l.ex);
    QVERIFY(place);
    QCOMPARE(place->top, 1380 + 240 - 247.0);
    l.ex.checkWord(QStringLiteral("ef"));
    QVERIFY(!WordMarkerPlace(l.labels, l.ex));
}

void TestExerciseLayout::chineseLine_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("shownWidth");
    QTest::addColumn<double>("height");
    QTest::newRow("at the limit") << 6800.0 << 6800.0 << 240.0;
    QTest::newRow("one twip wider") << 6801.0 << 6800.0 << 480.0;
    QTest::newRow("twice the limit") << 13600.0 << 6800.0 << 720.0;
    QTest::newRow("short") << 1200.0 << 1200.0 << 240.0;
}

void TestExerciseLayout::chineseLine()
{
    QFETCH(double, width);
    QFETCH(double, shownWidth);
    QFETCH(double, height);
    const lessons::WrappedLineBox b = lessons::WrappedLine(width, 240, 6800);
    QCOMPARE(b.width, shownWidth);
    QCOMPARE(b.height, height);
    QCOMPARE(b.wrapped, width > 6800);
}

void TestExerciseLayout::counterLine()
{
    // A one-digit number stands further from its caption than a wider one.
    QCOMPARE(CounterLeft(8850, 195, 105, 45, 85), 8850 + 195 + 85.0);
    QCOMPARE(CounterLeft(8850, 195, 120, 45, 85), 8850 + 195 + 45.0);
    QCOMPARE(CounterLeft(8850, 195, 105, 60, 100), 8850 + 195 + 100.0);
}

QTEST_MAIN(TestExerciseLayout)
#include "tst_exerciselayout.moc"
