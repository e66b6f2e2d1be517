/*
 * Checks LayoutMeaning, which sets a meaning as one label per character in a LabelArray and
 * reports the number of elements and the box's top and bottom. A fixed measure takes the place of
 * real fonts, so the expected positions can be worked out by hand. Element 0 is the anchor: it
 * stays hidden and gives the starting place, and the characters follow from index 1. The anchor
 * has to be placed before the first layout; two tests then lay out again on the same array to see
 * what becomes of earlier elements.
 */
#include "lookup/MeaningLayout.h"
#include "platform/LabelArray.h"
#include <QtTest>

namespace {

// Every character 100 twips wide, a full-width one 200; lines 180 high.
class FixedMeasure final : public platform::TextMeasure {
public:
    // Counts UTF-16 units, so a surrogate pair measures 400, not 200. The surrogate test therefore
    // checks the count and a caption, but no positions.
    double width(const QString &text) const override
    {
        double w = 0;
        for (const QChar c : text) w += c.unicode() < 0x2E80 ? 100 : 200;
        return w;
    }
    double height() const override { return 180; }
};

// The anchor as the popup places it: Left 60, Top 840, "w" 100 wide.
void placeAnchor(LabelArray &chars)
{
    LabelItem &a = chars.templ();
    a.caption = "w";
    a.left = 60;
    a.top = 840;
    a.width = 100;
    a.height = 180;
    a.visible = false;
}

// Starts at 1 to leave out the anchor, and asks exists first so that an index with no element
// isn't read.
int visibleCount(const LabelArray &chars)
{
    int n = 0;
    for (int k = 1; k <= chars.ubound(); ++k)
        if (chars.exists(k) && chars[k].visible) ++n;
    return n;
}

} // namespace

class TestMeaningLayout : public QObject {
    Q_OBJECT
private slots:
    void wrapsAtTheWidth_data();
    void wrapsAtTheWidth();
    void emptyMeaningStandsOnTheAnchor();
    void elementsGrowOnlyAndOldOnesHide();
    void lineBreaksStartNewLines_data();
    void lineBreaksStartNewLines();
    void surrogatePairIsOneCharacter();
};

void TestMeaningLayout::wrapsAtTheWidth_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<double>("wrap");
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<QList<double>>("tops");

    // Element 1 starts right after the anchor (60 + 100).
    QTest::newRow("right edge on the wrap width stays")
        << "abc" << 460.0 << QList<double>{160, 260, 360} << QList<double>{840, 840, 840};
    // "c" would end at 360 + 100 = 460, past 459, so it goes back to the left edge at 160 and down
    // by one height: 840 + 180 = 1020.
    QTest::newRow("one twip past moves down")
        << "abc" << 459.0 << QList<double>{160, 260, 160} << QList<double>{840, 840, 1020};
    // The two wide characters end at 360 and 560; the second just fits, and "a" would reach 660.
    QTest::newRow("full-width characters take their width")
        << "盒子a" << 560.0 << QList<double>{160, 360, 160} << QList<double>{840, 840, 1020};
    // The space is an element with its own width. It ends exactly at 460, so "c" is the first to
    // go down.
    QTest::newRow("no word boundary")
        << "ab cd" << 460.0 << QList<double>{160, 260, 360, 160, 260} << QList<double>{840, 840, 840, 1020, 1020};
    // The last character ends at 560 + 100 = 660, right on the limit, and stays.
    QTest::newRow("a wider width gives fewer lines")
        << "ab cd" << 660.0 << QList<double>{160, 260, 360, 460, 560} << QList<double>{840, 840, 840, 840, 840};
}

void TestMeaningLayout::wrapsAtTheWidth()
{
    QFETCH(QString, meaning);
    QFETCH(double, wrap);
    QFETCH(QList<double>, lefts);
    QFETCH(QList<double>, tops);
    LabelArray chars;
    placeAnchor(chars);
    const lookup::MeaningBox box = lookup::LayoutMeaning(chars, meaning, wrap, FixedMeasure());
    // The meanings in these rows hold neither line breaks nor surrogate pairs, so element k
    // matches the character at k - 1 and the count equals the text's length.
    QCOMPARE(box.n, int(lefts.size()));
    for (int k = 1; k <= box.n; ++k) {
        QCOMPARE(chars[k].caption, QString(meaning.at(k - 1)));
        QCOMPARE(chars[k].left, lefts.at(k - 1));
        QCOMPARE(chars[k].top, tops.at(k - 1));
        QVERIFY(chars[k].visible);
    }
    // The bottom is the lower edge of the last line: 1020 + 180 = 1200 when the text wraps once,
    // 1020 when it doesn't.
    QCOMPARE(box.bottom, tops.last() + 180);
    QCOMPARE(box.firstTop, 840.0);
}

void TestMeaningLayout::emptyMeaningStandsOnTheAnchor()
{
    LabelArray chars;
    placeAnchor(chars);
    // Leaves three visible elements behind, so that the empty meaning has something to hide.
    lookup::LayoutMeaning(chars, "abc", 1800, FixedMeasure());
    const lookup::MeaningBox box = lookup::LayoutMeaning(chars, QString(), 1800, FixedMeasure());
    QCOMPARE(box.n, 0);
    // With no characters at all the box still keeps the height of one line, ending at 1020.
    QCOMPARE(box.bottom, 840.0 + 180);
    QCOMPARE(visibleCount(chars), 0);
    QVERIFY(!chars[0].visible);
}

void TestMeaningLayout::elementsGrowOnlyAndOldOnesHide()
{
    LabelArray chars;
    placeAnchor(chars);
    lookup::LayoutMeaning(chars, "abcd", 1800, FixedMeasure());
    QCOMPARE(chars.ubound(), 4);
    // As long as before: nothing created, all shown.
    lookup::LayoutMeaning(chars, "wxyz", 1800, FixedMeasure());
    QCOMPARE(chars.ubound(), 4);
    QCOMPARE(visibleCount(chars), 4);
    // One more: exactly one created.
    lookup::LayoutMeaning(chars, "vwxyz", 1800, FixedMeasure());
    QCOMPARE(chars.ubound(), 5);
    QCOMPARE(visibleCount(chars), 5);
    // Shorter: the rest stay loaded, hidden.
    lookup::LayoutMeaning(chars, "ab", 1800, FixedMeasure());
    QCOMPARE(chars.ubound(), 5);
    QCOMPARE(visibleCount(chars), 2);
    QVERIFY(chars.exists(5));
    QVERIFY(!chars[3].visible);
}

void TestMeaningLayout::lineBreaksStartNewLines_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<double>>("topsOfShown");

    QTest::newRow("CR LF") << "ab\r\ncd" << "abcd" << QList<double>{840, 840, 1020, 1020};
    QTest::newRow("LF") << "ab\ncd" << "abcd" << QList<double>{840, 840, 1020, 1020};
    QTest::newRow("lone CR") << "ab\rcd" << "abcd" << QList<double>{840, 840, 1020, 1020};
    // Two breaks in a row go down two lines, 840 + 2 × 180 = 1200, though the empty line shows
    // nothing.
    QTest::newRow("empty line") << "a\r\n\r\nb" << "ab" << QList<double>{840, 1200};
    QTest::newRow("break at the end") << "ab\r\n" << "ab" << QList<double>{840, 840};
}

void TestMeaningLayout::lineBreaksStartNewLines()
{
    QFETCH(QString, meaning);
    QFETCH(QString, shown);
    QFETCH(QList<double>, topsOfShown);
    LabelArray chars;
    placeAnchor(chars);
    const lookup::MeaningBox box = lookup::LayoutMeaning(chars, meaning, 1800, FixedMeasure());
    QString text;
    QList<double> tops;
    for (int k = 1; k <= box.n; ++k) {
        // A line break may take an element of its own. It has an empty caption and must have no
        // width; it is left out of the collected text and tops.
        if (chars[k].caption.isEmpty()) {
            QCOMPARE(chars[k].width, 0.0);
            continue;
        }
        text += chars[k].caption;
        tops << chars[k].top;
        // A change of top marks the first shown character of a new line, which must start at the
        // same left as element 1.
        if (tops.size() > 1 && tops.last() != tops.at(tops.size() - 2)) QCOMPARE(chars[k].left, chars[1].left);
    }
    QCOMPARE(text, shown);
    QCOMPARE(tops, topsOfShown);
}

void TestMeaningLayout::surrogatePairIsOneCharacter()
{
    LabelArray chars;
    placeAnchor(chars);
    // U+20000 takes two UTF-16 units, so the string is four units long but must give three
    // elements, with the pair whole in one caption.
    const QString meaning = QStringLiteral("a\U00020000b");
    const lookup::MeaningBox box = lookup::LayoutMeaning(chars, meaning, 1800, FixedMeasure());
    QCOMPARE(box.n, 3);
    QCOMPARE(chars[2].caption, QStringLiteral("\U00020000"));
}

QTEST_MAIN(TestMeaningLayout)
#include "tst_meaninglayout.moc"
