/*
 * Checks sentence layout, masking and spelling as pure arithmetic, with no window shown. The
 * layout tests place a template label, have LayoutWords fill the array from a sentence through a
 * made-up text measure, then read back captions, places and colours by index. Labels count from 1,
 * and words take turns with the runs of blanks and punctuation between them, so an expected index
 * follows from the sentence. The remaining tests call functions of plain values for the Chinese
 * line, its mask, the sentence counter and the spelling verdict. The tests share no state, so
 * their order doesn't matter.
 */
#include "platform/LabelArray.h"
#include "windows/sentence/SentenceLayout.h"
#include "windows/sentence/SpellCheck.h"
#include <QtTest>

using namespace sentence;

namespace {
// 100 twips per character, lines 300 twips high: layouts read like sums.
class GridMeasure : public TextMeasure {
public:
    // Widths are whole multiples of 100, which a double holds exactly, so tests that sit right on
    // an edge don't hang on rounding.
    double width(const QString &t) const override { return 100.0 * t.size(); }
    // A line advances by this height plus a gap of 60, which gives the pitch of 360 that the tests
    // below count with.
    double height() const override { return 300; }
};

// Template placed so that the left margin is 1000 and the first line at 1110.
void placeTemplate(LabelArray &a)
{
    // The first word starts at the template's right edge, 900 + 100 = 1000, so changing left or
    // width here moves every expected left below.
    a.templ().caption = "n";
    a.templ().left = 900;
    a.templ().width = 100;
    a.templ().top = 1110;
    a.templ().height = 300;
    a.templ().back = Qt::white;
    a.templ().fore = Qt::black;
}

// Starts at 1 because item 0 is not one of the sentence's labels; a list position here is
// therefore the label index less one.
QStringList captions(const LabelArray &a)
{
    QStringList s;
    for (int i = 1; i <= a.ubound(); ++i) s << a[i].caption;
    return s;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. Each test that needs labels builds and places its own
// array.
class TestSentenceLayout : public QObject {
    Q_OBJECT
private slots:
    void browseModeWordsAndPunctuation();
    void newWordsColouredAndFlagged_data();
    void newWordsColouredAndFlagged();
    void markNotFirstInItsTokenStaysVisible();
    void barHangsLeftOfTheMargin();
    void wrapsWordsOnlyPastTheRightEdge();
    void liftsALowSentenceOnce_data();
    void liftsALowSentenceOnce();
    void revealHelpers();
    void chineseLine_data();
    void chineseLine();
    void chineseMask();
    void counterPlacement();
    void spelling_data();
    void spelling();
};

void TestSentenceLayout::browseModeWordsAndPunctuation()
{
    LabelArray a;
    placeTemplate(a);
    const int n = LayoutWords(a, "Excuse me!", {}, GridMeasure());
    // The count returned is also the index of the last label, which the lift test relies on.
    QCOMPARE(n, 4);
    QCOMPARE(captions(a), (QStringList{"Excuse", " ", "me", "!"}));
    // Running sums of the widths: "Excuse" covers 1000 to 1600, the blank ends at 1700 and "me" at
    // 1900, where "!" begins.
    const double lefts[] = {1000, 1600, 1700, 1900};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(a[i].left, lefts[i - 1]);
        QCOMPARE(a[i].top, 1110.0);
        QCOMPARE(a[i].back, QColor(Qt::white));
        QCOMPARE(a[i].fore, QColor(Qt::black));
        QVERIFY(a[i].visible);
    }
    QVERIFY(IsWordLabel(a[1]) && IsWordLabel(a[3]));
    QVERIFY(!IsWordLabel(a[2]) && !IsWordLabel(a[4]));
    // The next sentence replaces every label.
    QCOMPARE(LayoutWords(a, "Hi", {}, GridMeasure()), 1);
    // Four labels shrink to one, so none of the longer sentence is left behind.
    QCOMPARE(a.ubound(), 1);
}

void TestSentenceLayout::newWordsColouredAndFlagged_data()
{
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QColor>("swatch");
    QTest::addColumn<QColor>("wordFore");
    QTest::addColumn<QColor>("wordBack");
    const QColor red(255, 0, 0), grey(240, 240, 240);
    QTest::newRow("browse, new words shown") << true << red << red << QColor(Qt::white);
    // A black swatch makes a new word look like any other, yet its newWord flag must still be set;
    // the test checks the flag in every row.
    QTest::newRow("browse, new words not shown") << true << QColor(Qt::black) << QColor(Qt::black)
                                                 << QColor(Qt::white);
    // Outside browse mode a word is hidden by giving text and background the same grey, and this
    // wins over the red swatch.
    QTest::newRow("recall") << false << red << grey << grey;
}

void TestSentenceLayout::newWordsColouredAndFlagged()
{
    QFETCH(bool, browse);
    QFETCH(QColor, swatch);
    QFETCH(QColor, wordFore);
    QFETCH(QColor, wordBack);
    LabelArray a;
    placeTemplate(a);
    WordLayoutOptions o;
    o.browse = browse;
    o.newWordColor = swatch;
    LayoutWords(a, "a new☆ book☆.", o, GridMeasure());
    QCOMPARE(captions(a), (QStringList{"a", " ", "new", " ", "book", "."}));
    // The mark takes no room: " " after "new" is one character wide.
    QCOMPARE(a[5].left, a[4].left + 100);
    for (int i : {3, 5}) {
        QVERIFY2(a[i].newWord, qPrintable(a[i].caption));
        QCOMPARE(a[i].fore, wordFore);
        QCOMPARE(a[i].back, wordBack);
    }
    QVERIFY(!a[1].newWord);
    // A word that isn't new is hidden in recall as well, but is never given the swatch colour.
    QCOMPARE(a[1].fore, browse ? QColor(Qt::black) : QColor(240, 240, 240));
    QCOMPARE(a[6].fore, QColor(Qt::black)); // punctuation keeps the template's colours
}

void TestSentenceLayout::markNotFirstInItsTokenStaysVisible()
{
    LabelArray a;
    placeTemplate(a);
    WordLayoutOptions o;
    o.newWordColor = Qt::red;
    LayoutWords(a, "word, ☆", o, GridMeasure());
    // The mark counts only when it comes first in the run after a word. Here a comma and a blank
    // precede it, so it stays in the caption and "word" is not flagged.
    QCOMPARE(captions(a), (QStringList{"word", ", ☆"}));
    QVERIFY(!a[1].newWord);
    QCOMPARE(a[1].fore, QColor(Qt::black));
    // A mark at the very start flags nothing and is removed.
    LayoutWords(a, "☆Hi", o, GridMeasure());
    QCOMPARE(captions(a), (QStringList{"", "Hi"}));
    // There is no word before a mark that opens the sentence, so the colouring must not fall on
    // item 0 instead.
    QCOMPARE(a[0].fore, QColor(Qt::black));
}

void TestSentenceLayout::barHangsLeftOfTheMargin()
{
    LabelArray a;
    placeTemplate(a);
    WordLayoutOptions o;
    // The bar width only shifts the start to the left, 1000 - 40 = 960. The bar's label is still
    // measured like other text, 100 wide, so "Good" starts at 1060.
    o.barWidth = 40;
    LayoutWords(a, "|Good morning.", o, GridMeasure());
    QCOMPARE(captions(a).first(), QString("|"));
    QCOMPARE(a[1].left, 1000.0 - 40);
    QCOMPARE(a[2].left, 1000.0 - 40 + 100); // continues from the bar's right edge
    QVERIFY(!IsWordLabel(a[1]));
}

void TestSentenceLayout::wrapsWordsOnlyPastTheRightEdge()
{
    LabelArray a;
    placeTemplate(a);
    // 103 letters end at 11300: the first word itself opens a second line.
    const QString giant(103, QChar('x'));
    LayoutWords(a, giant + "!", {}, GridMeasure());
    QCOMPARE(a[1].left, 1000.0);
    // The wrap test is made for the first word too: 1000 + 10300 = 11300 is past 11200, so the
    // first line stays empty.
    QCOMPARE(a[1].top, 1110.0 + 300 + 60);
    // Words fill the line up to 11200 exactly; blanks after the last word of a
    // line stay on it, past the edge.
    const QString fill(50, QChar('a'));  // 5000 wide
    // The 51 letters are chosen to end exactly on the edge: 6100 + 5100 = 11200. One letter more
    // would wrap them.
    LayoutWords(a, fill + " " + QString(51, QChar('b')) + " ... c", {}, GridMeasure());
    // a: 1000..6000; " ": 6000..6100; b: 6100..11200 (not past) stays.
    QCOMPARE(a[3].top, 1110.0);
    QCOMPARE(a[3].left + a[3].width, 11200.0);
    QCOMPARE(a[4].caption, QString(" ... "));
    QCOMPARE(a[4].top, 1110.0);          // not a word: never wraps
    QCOMPARE(a[4].left, 11200.0);
    QCOMPARE(a[5].left, 1000.0);         // "c" starts the second line
    QCOMPARE(a[5].top, 1110.0 + 300 + 60);
}

void TestSentenceLayout::liftsALowSentenceOnce_data()
{
    QTest::addColumn<double>("firstTop");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("lifted");
    // Line tops: firstTop + i × 360.
    QTest::newRow("above the limit") << 1110.0 << 2 << false;
    // The second line's top is 4328 here and 4329 in the next row, which pins the limit as
    // inclusive.
    QTest::newRow("last line just above") << 4329.0 - 360 - 1 << 2 << false;
    QTest::newRow("last line at the limit") << 4329.0 - 360 << 2 << true;
    // The last top is 3000 + 7 × 360 = 5520. After one lift of 170 it is 5350, still below the
    // limit on screen, so this row shows that the lift is not repeated.
    QTest::newRow("many lines below") << 3000.0 << 8 << true;
}

void TestSentenceLayout::liftsALowSentenceOnce()
{
    QFETCH(double, firstTop);
    QFETCH(int, lines);
    QFETCH(bool, lifted);
    LabelArray a;
    placeTemplate(a);
    a.templ().top = firstTop;
    QStringList words;
    // 100 letters run from 1000 to 11000. After the blank the next word would pass 11200, so each
    // word gets its own line while the blank stays on the line before.
    for (int i = 0; i < lines; ++i) words << QString(100, QChar('a' + i)); // one word per line
    const int n = LayoutWords(a, words.join(' '), {}, GridMeasure());
    const double shift = lifted ? 170 : 0;
    QCOMPARE(a[1].top, firstTop - shift);
    QCOMPARE(a[n].top, firstTop + (lines - 1) * 360 - shift);
    QCOMPARE(a[2].top, a[1].top); // blanks move with the words
}

void TestSentenceLayout::revealHelpers()
{
    LabelArray a;
    placeTemplate(a);
    WordLayoutOptions o;
    o.browse = false;
    LayoutWords(a, "Hi, Tom.", o, GridMeasure());
    // Recall lays the words out hidden, so the helpers are tried from that state: show everything,
    // then hide again.
    QVERIFY(!NoWordHidden(a));
    ShowAllLabels(a);
    QVERIFY(NoWordHidden(a));
    HideAllWords(a);
    QCOMPARE(a[1].back, QColor(240, 240, 240));
    QCOMPARE(a[2].back, QColor(Qt::white)); // ", " keeps its colours
    QCOMPARE(a[3].fore, QColor(240, 240, 240));
}

void TestSentenceLayout::chineseLine_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("boxWidth");
    QTest::addColumn<int>("lines");
    QTest::newRow("narrow") << 3000.0 << 3000.0 << 1;
    QTest::newRow("exactly the wrap width") << 7500.0 << 7500.0 << 1;
    QTest::newRow("wider") << 7501.0 << 7500.0 << 2;
    QTest::newRow("just under twice") << 14999.0 << 7500.0 << 2;
    // Past 7500 the line count is the whole part of width / 7500, plus one: 14999 gives 1 + 1 = 2
    // and 15000 gives 2 + 1 = 3. Exactly 7500 is not wider than the box and stays on one line.
    QTest::newRow("exactly twice") << 15000.0 << 7500.0 << 3;
}

void TestSentenceLayout::chineseLine()
{
    QFETCH(double, width);
    QFETCH(double, boxWidth);
    QFETCH(int, lines);
    const ChineseLineBox b = ChineseLineGeometry(width, 240);
    QCOMPARE(b.width, boxWidth);
    QCOMPARE(b.height, 240.0 * lines);
    QCOMPARE(b.wrapped, lines > 1);
}

void TestSentenceLayout::chineseMask()
{
    QCOMPARE(ChineseMask("你好，世界！"), QString("■■，■■！"));
    QCOMPARE(ChineseMask("是吗？是的。"), QString("■■？■■。"));
    // Only full-width punctuation shows through the mask. The digit, the ASCII comma, the blank,
    // the letters and "!" are each covered, seven characters in all.
    QCOMPARE(ChineseMask("5点, ok!"), QString("■■■■■■■"));
    QCOMPARE(ChineseMask(""), QString());
}

void TestSentenceLayout::counterPlacement()
{
    // The first two arguments add up to 300, and the third picks the offset added to it. The value
    // 110 itself falls on different sides in the two functions: the number moves left only above
    // 110, the count already at 110.
    QCOMPARE(SentenceNumberLeft(100, 200, 110), 385.0);  // at 110: 85
    QCOMPARE(SentenceNumberLeft(100, 200, 111), 345.0);  // wider: 45
    QCOMPARE(SentenceCountLeft(100, 200, 110), 340.0);   // at 110: 40
    QCOMPARE(SentenceCountLeft(100, 200, 109), 370.0);   // narrower: 70
}

void TestSentenceLayout::spelling_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // A right answer leaves the caret at the end of the typed text, here 10, with nothing
    // selected.
    QTest::newRow("punctuation and digits skipped") << "It's 5 o'clock." << "its oclock" << true << 10 << 0;
    // Blanks are skipped in the typed text but still count in the position: the second "i" is
    // compared with the "s" of "It's" and stands at index 3.
    QTest::newRow("first wrong letter selected") << "It's 5 o'clock." << "It is" << false << 3 << 1;
    QTest::newRow("too short: caret at the end") << "Hello world" << "hello wor" << false << 9 << 0;
    // With the sentence's letters used up, the first extra letter is the one selected.
    QTest::newRow("one letter more") << "Hello" << "Hellos" << false << 5 << 1;
    QTest::newRow("empty box, letters wanted") << "Hello" << "" << false << 0 << 0;
    QTest::newRow("empty box, no letters") << "5, 6!" << "" << true << 0 << 0;
    QTest::newRow("case-blind") << "hello" << "HELLO" << true << 5 << 0;
    QTest::newRow("marks never count") << "|a new☆ book☆." << "a new book" << true << 10 << 0;
    // Position 4 counts all typed characters, including the two that the comparison passes over.
    QTest::newRow("Chinese and full-width ignored") << "Hi" << "H你ｉi" << true << 4 << 0;
    QTest::newRow("non-ASCII letter is no letter") << "café" << "caf" << true << 3 << 0;
}

void TestSentenceLayout::spelling()
{
    QFETCH(QString, sentence);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    const SpellVerdict v = CheckSpelling(sentence, typed);
    QCOMPARE(v.right, right);
    QCOMPARE(v.selStart, selStart);
    QCOMPARE(v.selLength, selLength);
}

// No application object is created, so tests added here can't rely on widgets or real fonts; text
// sizes have to come from GridMeasure.
QTEST_APPLESS_MAIN(TestSentenceLayout)
#include "tst_sentencelayout.moc"
