#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include "platform/TextMeasure.h"
#include "windows/mini/MiniLayout.h"
#include <QtTest>

// The mini window's word layout and bar size on a fixed measure: every
// character 100 twips wide, lines 300 high, on a screen 6000 twips wide
// (words wrap past 5760, a bar of several lines is 5820 wide).
namespace {

class FixedMeasure final : public platform::TextMeasure {
public:
    double width(const QString &text) const override { return 100.0 * text.size(); }
    double height() const override { return 300; }
};

constexpr double kScreen = 6000;
constexpr double kBar = 100; // "|"

LabelArray templateLabels()
{
    LabelArray l;
    LabelItem &t = l.templ();
    t.left = mini::WordsLeft;
    t.top = mini::WordsTop;
    t.height = 300;
    t.visible = false;
    return l;
}

QStringList captions(const LabelArray &l)
{
    QStringList s;
    for (int k = 1; k <= l.ubound(); ++k) s << l[k].caption;
    return s;
}

} // namespace

class TestMiniLayout : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void marksTakeNoRoom();
    void wrapping();
    void barOpeningTheSentence();
    void barSize_data();
    void barSize();
    void placedAgainInANewFont();
    void grownBarKeptOnScreen_data();
    void grownBarKeptOnScreen();
    void countTip();
};

void TestMiniLayout::tokens_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("question") << "How are you?" << QStringList({"How", " ", "are", " ", "you", "?"});
    QTest::newRow("short") << "Yes." << QStringList({"Yes", "."});
    QTest::newRow("new word") << "Tom☆ is here" << QStringList({"Tom", " ", "is", " ", "here"});
    QTest::newRow("bar") << "A | B" << QStringList({"A", "  ", "B"});
    QTest::newRow("caret") << "a^b" << QStringList({"a", "^", "b"});
    QTest::newRow("empty") << "" << QStringList();
}

void TestMiniLayout::tokens()
{
    QFETCH(QString, english);
    QFETCH(QStringList, shown);
    LabelArray l = templateLabels();
    const int n = mini::LayoutMiniWords(l, english, kBar, kScreen, FixedMeasure());
    QCOMPARE(n, int(shown.size()));
    QCOMPARE(captions(l), shown);
    for (int k = 1; k <= n; ++k) {
        QVERIFY(l[k].visible);
        QVERIFY(!l[k].newWord); // the bar marks no new word
        QCOMPARE(l[k].top, mini::WordsTop);
    }
}

void TestMiniLayout::marksTakeNoRoom()
{
    LabelArray l = templateLabels();
    mini::LayoutMiniWords(l, "A | B", kBar, kScreen, FixedMeasure());
    // The blanks around the bar, moved left by the bar's width.
    QCOMPARE(l[1].left, mini::WordsLeft);
    QCOMPARE(l[2].left, l[1].left + 100 - kBar);
    QCOMPARE(l[2].width, 200.0);
    QCOMPARE(l[3].left, l[2].left + 200);

    mini::LayoutMiniWords(l, "a^b", kBar, kScreen, FixedMeasure());
    QCOMPARE(l[2].width, mini::CaretWidth);
    QCOMPARE(l[3].left, l[1].left + 100 + mini::CaretWidth);
}

void TestMiniLayout::wrapping()
{
    LabelArray l = templateLabels();
    // Words of 1000 and blanks of 100 from 85: the fifth ends at 5485, the
    // sixth would end at 6585 and starts the second line; a run of 50
    // punctuation marks then passes the margin.
    const QString w = QStringLiteral("abcdefghij");
    const QString punctuation = QLatin1Char(' ') + QString(48, QLatin1Char(',')) + QLatin1Char(' ');
    const QString english = QStringList({w, w, w, w, w, w}).join(' ') + punctuation + w;
    const int n = mini::LayoutMiniWords(l, english, kBar, kScreen, FixedMeasure());
    QCOMPARE(mini::WrapRight(kScreen), 5760.0f);
    int line = 1;
    for (int k = 1; k <= n; ++k) {
        const LabelItem &it = l[k];
        if (k > 1 && it.top != l[k - 1].top) {
            ++line;
            QVERIFY(lessons::IsWordToken(it.caption));
            QCOMPARE(it.left, l[1].left);
            QCOMPARE(it.top, l[k - 1].top + 300 + mini::LineGap);
        }
        if (lessons::IsWordToken(it.caption)) QVERIFY(it.left + it.width <= 5760);
    }
    QCOMPARE(line, 3);
    // Punctuation passing the margin stays on its line; the word after it
    // wraps.
    const int punct = captions(l).indexOf(punctuation) + 1;
    QVERIFY(punct > 1);
    QVERIFY(l[punct].left + l[punct].width > 5760);
    QCOMPARE(l[punct].top, l[punct - 1].top);
    QCOMPARE(l[punct + 1].left, l[1].left);
    const mini::BarBox b = mini::SizeMiniBar(l, 500, 300, true, kScreen);
    // 0.97 of the 6000-twip screen.
    QCOMPARE(b.width, 5820.0);
}

void TestMiniLayout::barOpeningTheSentence()
{
    LabelArray l = templateLabels();
    // A bar wider than the margin opens the sentence: pulled left by its
    // width, the first line would start at -15. It starts on the margin as
    // every other line does, and its words wrap by the room they take
    // there: the 13-letter word would end at 5685 from -15, but from 85 it
    // ends at 5785, past 5760, and starts the second line.
    const QString w = QStringLiteral("abcdefghij");
    const QString english = QStringLiteral("|") + QStringList({w, w, w, w, QStringLiteral("abcdefghijklm"), "ab"}).join(' ');
    const int n = mini::LayoutMiniWords(l, english, kBar, kScreen, FixedMeasure());
    QCOMPARE(n, 12);
    QCOMPARE(captions(l), QStringList({"", w, " ", w, " ", w, " ", w, " ", "abcdefghijklm", " ", "ab"}));
    const QList<double> lefts{85, 85, 1085, 1185, 2185, 2285, 3285, 3385, 4385, 85, 1385, 1485};
    const QList<double> tops{60, 60, 60, 60, 60, 60, 60, 60, 60, 390, 390, 390};
    for (int k = 1; k <= n; ++k) {
        QCOMPARE(l[k].left, lefts[k - 1]);
        QCOMPARE(l[k].top, tops[k - 1]);
    }
    // Every word ends inside the 5820-twip bar, none past 5760.
    const mini::BarBox b = mini::SizeMiniBar(l, 500, 300, true, kScreen);
    QCOMPARE(b.width, 5820.0);
    for (int k = 1; k <= n; ++k) QVERIFY(l[k].left + l[k].width <= 5760);
}

void TestMiniLayout::barSize_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<double>("chineseWidth");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // How are you?: 12 characters from 85, + 180; the Chinese line 65 below
    // the words (60 + 300 + 65 = 425), + 300 + 101 shown, + 15 hidden.
    QTest::newRow("one line") << "How are you? How are you?" << 500.0 << true << 85 + 2500 + 180.0 << 826.0;
    QTest::newRow("Chinese hidden") << "How are you? How are you?" << 500.0 << false << 2765.0 << 440.0;
    QTest::newRow("narrowest") << "Yes." << 300.0 << true << 1700.0 << 826.0;
    QTest::newRow("wider Chinese") << "Yes." << 3000.0 << true << 3250.0 << 826.0;
    QTest::newRow("no words") << "" << 0.0 << true << 1700.0 << 826.0;
}

void TestMiniLayout::barSize()
{
    QFETCH(QString, english);
    QFETCH(double, chineseWidth);
    QFETCH(bool, shown);
    QFETCH(double, width);
    QFETCH(double, height);
    LabelArray l = templateLabels();
    mini::LayoutMiniWords(l, english, kBar, kScreen, FixedMeasure());
    const mini::BarBox b = mini::SizeMiniBar(l, chineseWidth, 300, shown, kScreen);
    QCOMPARE(b.chineseTop, 425.0);
    QCOMPARE(b.width, width);
    QCOMPARE(b.height, height);
}

void TestMiniLayout::placedAgainInANewFont()
{
    class Wider final : public platform::TextMeasure {
    public:
        double width(const QString &text) const override { return 500.0 * text.size(); }
        double height() const override { return 600; }
    };
    LabelArray l = templateLabels();
    const int n = mini::LayoutMiniWords(l, "A | B and more", kBar, kScreen, FixedMeasure());
    const QStringList before = captions(l);
    l.templ().height = 600;
    mini::PlaceMiniWords(l, kScreen, Wider());
    QCOMPARE(l.ubound(), n);
    QCOMPARE(captions(l), before);
    // Each after the one before, sized anew; a word past the margin wraps.
    // The label that held the bar finds no mark any more: no shift.
    QCOMPARE(l[2].left, l[1].left + 500);
    QCOMPARE(l[2].width, 1000.0);
    QCOMPARE(l[2].height, 600.0);
    bool wrapped = false;
    for (int k = 2; k <= n; ++k) {
        if (l[k].top != l[k - 1].top) {
            wrapped = true;
            QCOMPARE(l[k].left, l[1].left);
            QCOMPARE(l[k].top, l[k - 1].top + 600 + mini::LineGap);
        } else {
            QCOMPARE(l[k].left, l[k - 1].left + l[k - 1].width);
        }
    }
    QVERIFY(wrapped);
}

void TestMiniLayout::grownBarKeptOnScreen_data()
{
    // A screen of 1280 × 800 pixels, in twips.
    QTest::addColumn<QRectF>("before");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("grows within the screen") << QRectF(7470, 3150, 4000, 1500) << QSizeF(9000, 2400)
                                             << QPointF(7470, 3150);
    QTest::newRow("grows past the right edge") << QRectF(7470, 3150, 4000, 1500) << QSizeF(18630, 2400)
                                               << QPointF(570, 3150);
    QTest::newRow("wider than the screen") << QRectF(7470, 3150, 4000, 1500) << QSizeF(20000, 2400)
                                           << QPointF(0, 3150);
    QTest::newRow("grows past the bottom") << QRectF(300, 10000, 4000, 1500) << QSizeF(4000, 2600)
                                           << QPointF(300, 9400);
    QTest::newRow("past both edges") << QRectF(15000, 11000, 4000, 900) << QSizeF(18630, 1500)
                                     << QPointF(570, 10500);
    QTest::newRow("narrower past the edge stays") << QRectF(17000, 3150, 4000, 1500) << QSizeF(3000, 1500)
                                                  << QPointF(17000, 3150);
    QTest::newRow("left partly out, no further out") << QRectF(17000, 3150, 4000, 1500) << QSizeF(5000, 1500)
                                                     << QPointF(16000, 3150);
    QTest::newRow("from its corner, as reopened") << QRectF(7470, 3150, 0, 0) << QSizeF(18630, 2400)
                                                  << QPointF(570, 3150);
}

void TestMiniLayout::grownBarKeptOnScreen()
{
    QFETCH(QRectF, before);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, at);
    QCOMPARE(mini::KeepGrownBarOnScreen(before, size, QRectF(0, 0, 19200, 12000)), at);
}

void TestMiniLayout::countTip()
{
    QCOMPARE(mini::CountTip("12", "3"), QString("本课共有12句 当前是第3句 "));
}

QTEST_MAIN(TestMiniLayout)
#include "tst_minilayout.moc"
