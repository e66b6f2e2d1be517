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
    void barSize_data();
    void barSize();
    void placedAgainInANewFont();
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

void TestMiniLayout::countTip()
{
    QCOMPARE(mini::CountTip("12", "3"), QString("本课共有12句 当前是第3句 "));
}

QTEST_MAIN(TestMiniLayout)
#include "tst_minilayout.moc"
