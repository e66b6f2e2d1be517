#include "lessons/WordLabels.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include <QtTest>

namespace {
// 100 twips a character, lines 240 high.
class GridMeasure : public platform::TextMeasure {
public:
    double width(const QString &t) const override { return 100.0 * t.size(); }
    double height() const override { return 240; }
};

QStringList captions(const LabelArray &a, int first, int last)
{
    QStringList s;
    for (int i = first; i <= last; ++i) s << a[i].caption;
    return s;
}
} // namespace

// The word labels every sentence layout builds on: tokens, "☆" flags, "|"
// and the wrap, on a flow that continues after labels already laid out.
class TestWordLabels : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void flowAfterEarlierLabels();
    void barFromItsOwnPlace();
    void lessonFlowOptions();
    void emptySentenceLoadsNothing();
};

void TestWordLabels::tokens_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("flags"); // per token: w word, m marks the one before, b bar, - none
    QTest::newRow("apostrophe cuts a word in three") << "don't" << QStringList{"don", "'", "t"} << "w-w";
    QTest::newRow("star after a word") << "a book☆." << QStringList{"a", " ", "book", "."} << "w-wm";
    QTest::newRow("star after a comma stays") << "word, ☆" << QStringList{"word", ", ☆"} << "w-";
    QTest::newRow("bar between words") << "Hi | there" << QStringList{"Hi", " | ", "there"} << "wbw";
    // It follows no word: it is dropped from what shows and marks nothing.
    QTest::newRow("star opening the sentence") << "☆Hi" << QStringList{"", "Hi"} << "-w";
}

void TestWordLabels::tokens()
{
    QFETCH(QString, english);
    QFETCH(QStringList, captions);
    QFETCH(QString, flags);
    const QVector<lessons::LabelToken> t = lessons::LabelTokens(english);
    QCOMPARE(t.size(), captions.size());
    for (int i = 0; i < t.size(); ++i) {
        QCOMPARE(t[i].caption, captions[i]);
        const QChar f = flags[i];
        QCOMPARE(t[i].word, f == 'w');
        QCOMPARE(t[i].marksPrevious, f == 'm');
        QCOMPARE(t[i].bar, f == 'b');
    }
}

void TestWordLabels::flowAfterEarlierLabels()
{
    // A second sentence flows on from label 2 of a first one, wraps at 1300
    // back to 200, one line of 240 + 80 lower; a word marked by "☆" is new.
    LabelArray a;
    a.load(1).caption = "Hi";
    a[1].left = 200;
    a[1].width = 200;
    a[1].top = 1000;
    a[1].height = 320;
    a.load(2).caption = "x";
    a[2].left = 400;
    a[2].width = 100;
    a[2].top = 1000;
    a[2].height = 320;
    lessons::WordFlow flow;
    flow.lineLeft = 200;
    flow.wrapRight = 1300;
    flow.extraHeight = 80;
    QList<int> marked;
    const int last = lessons::FlowWordLabels(a, 3, "big books☆.", flow, GridMeasure(),
                                            [&](LabelItem &before) { marked << int(before.left); });
    QCOMPARE(last, 6);
    QCOMPARE(captions(a, 3, 6), (QStringList{"big", " ", "books", "."}));
    QCOMPARE(a[3].left, 500.0);
    QCOMPARE(a[3].height, 320.0);
    QCOMPARE(a[5].left, 200.0); // 900 + 500 passes 1300
    QCOMPARE(a[5].top, 1320.0);
    QCOMPARE(a[6].left, 700.0);
    QVERIFY(a[5].newWord && !a[3].newWord);
    QCOMPARE(marked, QList<int>{200});
    QVERIFY(lessons::IsWordLabel(a[5]) && !lessons::IsWordLabel(a[6]));
}

void TestWordLabels::barFromItsOwnPlace()
{
    LabelArray a;
    lessons::WordFlow flow;
    flow.wrapRight = 10000;
    flow.barWidth = 30;
    flow.barFromFirst = false;
    lessons::FlowWordLabels(a, 1, "Hi | there", flow, GridMeasure());
    QCOMPARE(a[2].left, 200.0 - 30);
    QCOMPARE(a[3].left, 170.0 + 300);
    flow.barFromFirst = true;
    lessons::FlowWordLabels(a, 1, "Hi | there", flow, GridMeasure());
    QCOMPARE(a[2].left, -30.0);
}

void TestWordLabels::lessonFlowOptions()
{
    // The options the lesson layouts use: lines start at label 1's place,
    // "f" widens, a wrap stretches the line's last label, "|" opens a
    // paragraph, a sentence can start a line of its own.
    LabelArray a;
    a.templ().width = 100;
    a.templ().height = 240;
    lessons::WordFlow flow;
    flow.lineLeft = 500;
    flow.lineStartLabel = 1;
    flow.wrapRight = 1000;
    flow.fExtra = 30;
    flow.lineEndWidth = 5000;
    flow.barOpensLine = true;
    flow.barWidth = 60;
    flow.barLineGap = 300;
    QList<int> placed;
    const auto seen = [&](int k, LabelItem &it) {
        placed << k;
        QVERIFY(it.visible);
    };
    QCOMPARE(lessons::FlowWordLabels(a, 1, "of abcdef|x", flow, GridMeasure(), {}, seen), 5);
    QCOMPARE(placed, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(a[1].width, 230.0);
    QCOMPARE(a[2].width, 5000.0);                  // the line's last label, stretched
    QCOMPARE(QPointF(a[3].left, a[3].top), QPointF(100, 240));
    QCOMPARE(QPointF(a[4].left, a[4].top), QPointF(40, 780)); // 60 left of the line, 300 below
    QCOMPARE(QPointF(a[5].left, a[5].top), QPointF(140, 780));

    // A "☆" opening a sentence marks nothing; kept, it shows.
    flow.firstLineTop = 2000;
    flow.keepOpeningMark = true;
    QCOMPARE(lessons::FlowWordLabels(a, 6, "☆go", flow, GridMeasure()), 7);
    QCOMPARE(a[6].caption, QString("☆"));
    QVERIFY(!a[5].newWord);
    QCOMPARE(QPointF(a[6].left, a[6].top), QPointF(100, 2000));
}

void TestWordLabels::emptySentenceLoadsNothing()
{
    LabelArray a;
    QCOMPARE(lessons::FlowWordLabels(a, 4, QString(), lessons::WordFlow(), GridMeasure()), 3);
    QCOMPARE(a.ubound(), 0);
}

QTEST_MAIN(TestWordLabels)
#include "tst_wordlabels.moc"
