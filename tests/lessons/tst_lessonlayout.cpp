// Geometry of the lesson layouts of the full-text and translation windows on
// a fixed measure (100 twips a character, lines 240 high): tokens, wraps,
// marks, sentence starts and the gap between sentences that run on, numbers
// and buttons, Chinese lines, note markers, covers, bands and masks, per
// window and display mode.
#include "DemoLessons.h"
#include "LayoutFixture.h"
#include "lessons/BookOneTables.h"
#include <QtTest>

using namespace lessons;

namespace {

const WindowLayout &Window(const QString &name)
{
    return name == QLatin1String("translation") ? TranslationLayout() : FullTextLayout();
}

// Number and play button of the sentence whose first token is `index`:
// "caption@left,top" and "B@left,top", "+" shown, "-" hidden.
QString Column(const LessonLayout &l, int index)
{
    QStringList s;
    const auto mark = [](const LabelItem &it) { return it.visible ? QLatin1Char('+') : QLatin1Char('-'); };
    if (l.numbers.exists(index)) {
        const LabelItem &n = l.numbers[index];
        s << QStringLiteral("%1@%2,%3%4").arg(n.caption).arg(n.left).arg(n.top).arg(mark(n));
    }
    if (l.playButtons.exists(index)) {
        const LabelItem &b = l.playButtons[index];
        s << QStringLiteral("B@%1,%2%3").arg(b.left).arg(b.top).arg(mark(b));
    }
    return s.join(u' ');
}

QString Size(const LabelItem &it) { return QStringLiteral("%1x%2").arg(it.width).arg(it.height); }

} // namespace

class TestLessonLayout : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void sentenceStarts_data();
    void sentenceStarts();
    void recordTailsAndUnderlines_data();
    void recordTailsAndUnderlines();
    void emptyEnglishSentence_data();
    void emptyEnglishSentence();
    void numbersAndButtons_data();
    void numbersAndButtons();
    void chineseLines_data();
    void chineseLines();
    void noteMarkers();
    void modeTemplates_data();
    void modeTemplates();
    void coversHideTheEnglish();
    void translationBandsAndMasks();
    void flowingText();
    void runOnSentencesKeepAGap_data();
    void runOnSentencesKeepAGap();
    void demoRunningTextKeepsSentencesApart();
    void screenScale();
};

void TestLessonLayout::tokens_data()
{
    // The full-text window's running text on a panel of 3000: the first word
    // at 1110 (column edge 1110 less "n", plus "n"), 200 (570 - 370); words
    // wrap past 2565, one line (240 + 80) lower.
    QTest::addColumn<QString>("english");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QList<int>>("newWords");
    QTest::newRow("apostrophe cuts a word in three") << "don't"
        << QStringList{"don@1110,200", "'@1410,200", "t@1510,200"} << QList<int>{};
    QTest::newRow("star after a word") << "a book☆."
        << QStringList{"a@1110,200", " @1210,200", "book@1310,200", ".@1710,200"} << QList<int>{3};
    QTest::newRow("star after a comma stays") << "word, ☆"
        << QStringList{"word@1110,200", ", ☆@1510,200"} << QList<int>{};
    QTest::newRow("star after a blank stays") << "a ☆b"
        << QStringList{"a@1110,200", " ☆@1210,200", "b@1410,200"} << QList<int>{};
    QTest::newRow("star ending the sentence") << "it☆"
        << QStringList{"it@1110,200", "@1310,200"} << QList<int>{1};
    QTest::newRow("star opening the sentence stays") << "☆it"
        << QStringList{"☆@1110,200", "it@1210,200"} << QList<int>{};
    QTest::newRow("bar pulled left by its width") << "Hi | there"
        << QStringList{"Hi@1110,200", " | @1210,200", "there@1510,200"} << QList<int>{};
    QTest::newRow("bar between letters") << "a|b"
        << QStringList{"a@1110,200", "|@1110,200", "b@1210,200"} << QList<int>{};
    QTest::newRow("word ending in f is wider") << "of it"
        << QStringList{"of@1110,200", " @1340,200", "it@1440,200"} << QList<int>{};
    QTest::newRow("capital F is not") << "OF it"
        << QStringList{"OF@1110,200", " @1310,200", "it@1410,200"} << QList<int>{};
    QTest::newRow("a word past the margin wraps") << "abcdefgh ijklmnop"
        << QStringList{"abcdefgh@1110,200", " @1910,200", "ijklmnop@1110,520"} << QList<int>{};
    QTest::newRow("a comma past the margin stays") << "abcdefghijklm, x"
        << QStringList{"abcdefghijklm@1110,200", ", @2410,200", "x@1110,520"} << QList<int>{};
}

void TestLessonLayout::tokens()
{
    QFETCH(QString, english);
    QFETCH(QStringList, places);
    QFETCH(QList<int>, newWords);
    const LessonLayout l = LayOutLesson(Request(FullTextLayout(), 1, Lesson({Rec(english)}), 3000));
    QVERIFY(l.complete);
    QCOMPARE(Places(l.words, 1, l.words.ubound()), places);
    for (int i = 1; i <= places.size(); ++i) {
        const bool isNew = newWords.contains(i);
        QCOMPARE(l.words[i].newWord, isNew);
        QCOMPARE(l.words[i].fore, isNew ? QColor(255, 0, 0) : QColor(Qt::black));
        QVERIFY(l.words[i].visible);
    }
}

void TestLessonLayout::sentenceStarts_data()
{
    // Three one-word sentences: where each one's word stands.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("places");
    // Running text: 137 below the last word of the sentence before.
    QTest::newRow("full text 1") << "full text" << 1 << QStringList{"a@1110,200", "b@1110,657", "c@1110,1114"};
    // Sentence list: 100 below the Chinese line, which is 15 below the tail.
    QTest::newRow("full text 2") << "full text" << 2 << QStringList{"a@1110,200", "b@1110,875", "c@1110,1550"};
    QTest::newRow("full text 3") << "full text" << 3 << QStringList{"a@1110,230", "b@1110,905", "c@1110,1580"};
    QTest::newRow("full text 4") << "full text" << 4 << QStringList{"a@1110,230", "b@1110,905", "c@1110,1580"};
    // Flowing text: a sentence runs on a blank's width after the 1-twip tail
    // of the one before.
    QTest::newRow("translation 1") << "translation" << 1 << QStringList{"a@1080,570", "b@1281,570", "c@1482,570"};
    QTest::newRow("translation 2") << "translation" << 2 << QStringList{"a@1080,230", "b@1080,905", "c@1080,1580"};
    QTest::newRow("translation 3") << "translation" << 3 << QStringList{"a@1080,200", "b@1080,875", "c@1080,1550"};
    QTest::newRow("translation 4") << "translation" << 4 << QStringList{"a@1080,200", "b@1080,875", "c@1080,1550"};
    QTest::newRow("translation 5") << "translation" << 5 << QStringList{"a@1080,200", "b@1080,875", "c@1080,1550"};
}

void TestLessonLayout::sentenceStarts()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QStringList, places);
    const LessonLayout l = LayOutLesson(Request(Window(window), mode, OneWordLesson(3)));
    QVERIFY(l.complete);
    QCOMPARE(Places(l.words, 1, l.words.ubound()), places);
    QCOMPARE(Tails(l), (QList<int>{2, 4, 6}));
}

void TestLessonLayout::recordTailsAndUnderlines_data()
{
    // The sentence "Hi you": its tail (index 4) and the underlines of "Hi"
    // and of the tail.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tail");           // left,top widthxheight
    QTest::addColumn<QString>("wordUnderline");  // left,top width
    QTest::addColumn<QString>("tailUnderline");
    // On the line below, at the first word's Left; underlines 65 above the
    // bottom of the 80-taller word.
    QTest::newRow("full text list") << "full text" << 2 << "1110,520 1x320" << "1110,455 200" << "1110,840 1";
    // After the last word on its line, words without the extra height.
    QTest::newRow("translation flowing") << "translation" << 1 << "1680,570 1x240" << "1080,810 200" << "1680,810 1";
}

void TestLessonLayout::recordTailsAndUnderlines()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QString, tail);
    QFETCH(QString, wordUnderline);
    QFETCH(QString, tailUnderline);
    const LessonLayout l = LayOutLesson(Request(Window(window), mode, Lesson({Rec("Hi you")})));
    const LabelItem &t = l.words[4];
    QVERIFY(t.recordTail && !t.visible);
    QCOMPARE(t.caption, QString("#中文#000# #1.5#2.5#3.5#4.5*"));
    QCOMPARE(QStringLiteral("%1,%2 %3x%4").arg(t.left).arg(t.top).arg(t.width).arg(t.height), tail);
    const auto line = [](const LabelItem &u) { return QStringLiteral("%1,%2 %3").arg(u.left).arg(u.top).arg(u.width); };
    QCOMPARE(line(l.underlines[1]), wordUnderline);
    QCOMPARE(line(l.underlines[4]), tailUnderline);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(l.underlines[i].kind, LabelItem::Line);
        QVERIFY(!l.underlines[i].visible);
    }
    QCOMPARE(l.kind(LayoutArray::Words, 1), ItemKind::Word);
    QCOMPARE(l.kind(LayoutArray::Words, 2), ItemKind::Blank);
    QCOMPARE(l.kind(LayoutArray::Words, 4), ItemKind::RecordTail);
}

void TestLessonLayout::emptyEnglishSentence_data()
{
    // Sentences "a", "" and "b": the empty one has only its tail, one line
    // below the tail before (or on its line in flowing text), and no number;
    // the sentence after it is numbered as if it were not there.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<double>>("tailTops");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("thirdNumber");
    // Running text: the third sentence starts 137 below the first one's tail,
    // the label two before its first word.
    QTest::newRow("full text 1") << "full text" << 1 << QList<double>{520, 840, 1297} << "b@1110,977" << "2.";
    QTest::newRow("full text 2") << "full text" << 2 << QList<double>{520, 840, 1515} << "b@1110,1195" << "2.";
    QTest::newRow("translation 1") << "translation" << 1 << QList<double>{570, 570, 570} << "b@1282,570" << "";
    QTest::newRow("translation 3") << "translation" << 3 << QList<double>{520, 840, 1515} << "b@1080,1195" << "2.";
}

void TestLessonLayout::emptyEnglishSentence()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QList<double>, tailTops);
    QFETCH(QString, third);
    QFETCH(QString, thirdNumber);
    const LessonLayout l = LayOutLesson(Request(Window(window), mode, Lesson({Rec("a"), Rec(""), Rec("b")})));
    QVERIFY(l.complete);
    QCOMPARE(Tails(l), (QList<int>{2, 3, 5}));
    QCOMPARE((QList<double>{l.words[2].top, l.words[3].top, l.words[5].top}), tailTops);
    QCOMPARE(Places(l.words, 4, 4), QStringList{third});
    QVERIFY(!l.numbers.exists(3) && !l.playButtons.exists(3));
    QCOMPARE(l.numbers[4].caption, thirdNumber);
}

void TestLessonLayout::numbersAndButtons_data()
{
    // Eleven one-word sentences: sentence i starts at word 2i - 1. The
    // number and play button of sentences 1, 2, 9 and 10.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("book");
    QTest::addColumn<bool>("showNumbers");
    QTest::addColumn<QStringList>("columns");
    // Centred on the first line less 40; the button 15 below the number;
    // numbers from 10 on 135 further left.
    QTest::newRow("full text list, buttons") << "full text" << 2 << 2 << false
        << QStringList{"1.@250,200- B@90,215+", "2.@250,875- B@90,890+", "9.@250,5600- B@90,5615+",
                       "10.@115,6275- B@90,6290+"};
    QTest::newRow("full text list, numbers") << "full text" << 2 << 2 << true
        << QStringList{"1.@250,200+ B@90,215-", "2.@250,875+ B@90,890-", "9.@250,5600+ B@90,5615-",
                       "10.@115,6275+ B@90,6290-"};
    QTest::newRow("full text running text") << "full text" << 1 << 2 << false
        << QStringList{"1.@270,200- B@90,215+", "2.@270,657- B@90,672+", "9.@270,3856- B@90,3871+",
                       "10.@135,4313- B@90,4328+"};
    // Book 1: hidden numbers at the line's Top, 120 further left from 10 on;
    // no play buttons.
    QTest::newRow("full text book 1") << "full text" << 1 << 1 << false
        << QStringList{"", "2.@650,570-", "9.@650,3055-", "10.@530,3410-"};
    // Buttons centred on the line less 40, sentence 1's on the template's
    // line less 15; numbers hidden at the line's Top.
    QTest::newRow("translation list") << "translation" << 3 << 2 << false
        << QStringList{"1.@280,225- B@120,170+", "2.@280,875- B@120,860+", "9.@280,5600- B@120,5585+",
                       "10.@145,6275- B@120,6260+"};
    // Mode 2: sentence 1 has its button too.
    QTest::newRow("translation both shown") << "translation" << 2 << 2 << false
        << QStringList{"1.@298,225- B@120,200+", "2.@298,905- B@120,890+", "9.@298,5630- B@120,5615+",
                       "10.@163,6305- B@120,6290+"};
}

void TestLessonLayout::numbersAndButtons()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(int, book);
    QFETCH(bool, showNumbers);
    QFETCH(QStringList, columns);
    LayoutRequest q = Request(Window(window), mode, OneWordLesson(11), 20000);
    q.book = book;
    q.showNumbers = showNumbers;
    const LessonLayout l = LayOutLesson(q);
    QVERIFY(l.complete);
    const QStringList got{Column(l, 1), Column(l, 3), Column(l, 17), Column(l, 19)};
    QCOMPARE(got, columns);
}

void TestLessonLayout::chineseLines_data()
{
    // A panel of 2735: Chinese lines wrap inside 2000. Lines of 10, 21 and
    // 40 characters: 21 take two lines, 40 (twice the width) three.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("thirdTop");   // the third sentence's first line
    QTest::addColumn<double>("panelHeight");
    QTest::newRow("full text running text, hidden") << "full text" << 1
        << QStringList{"1000x240", "2000x480", "2000x720"} << false << 1114.0 << 2259.0;
    QTest::newRow("full text list") << "full text" << 2
        << QStringList{"1000x240", "2000x480", "2000x720"} << true << 1790.0 << 2935.0;
    // The translation window widens a line as the next sentence starts.
    QTest::newRow("translation list") << "translation" << 2
        << QStringList{"2000x240", "2000x480", "2000x720"} << true << 1820.0 << 2965.0;
}

void TestLessonLayout::chineseLines()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QStringList, sizes);
    QFETCH(bool, shown);
    QFETCH(double, thirdTop);
    QFETCH(double, panelHeight);
    const QString text = Lesson({Rec("a", QString(10, QChar(u'中'))), Rec("b", QString(21, QChar(u'中'))),
                                 Rec("c", QString(40, QChar(u'中')))});
    const LessonLayout l = LayOutLesson(Request(Window(window), mode, text, 2735));
    QStringList got;
    for (int t : Tails(l)) {
        got << Size(l.chinese[t]);
        QCOMPARE(l.chinese[t].visible, shown);
        QCOMPARE(l.chinese[t].top, l.words[t].top + 15);
    }
    QCOMPARE(got, sizes);
    QCOMPARE(l.words[5].top, thirdTop);
    QCOMPARE(l.panelHeight, panelHeight);
    QCOMPARE(l.scrolls, panelHeight > 2000);
}

void TestLessonLayout::noteMarkers()
{
    // Notes " " (none), "x" and "": the marker 60 after the last token, or
    // right after it when the token ends in a blank, 27 below its top.
    const QString text = Lesson({Rec("a.", "中", " "), Rec("b ", "中", "x"), Rec("c.", "中", "")});
    const LessonLayout l = LayOutLesson(Request(FullTextLayout(), 2, text));
    QCOMPARE(Tails(l), (QList<int>{3, 6, 9}));
    QStringList got;
    for (int t : Tails(l)) {
        const LabelItem &m = l.noteMarkers[t];
        got << QStringLiteral("%1,%2%3").arg(m.left).arg(m.top).arg(m.visible ? '+' : '-');
    }
    QCOMPARE(got, (QStringList{"1370,227-", "1310,902+", "1370,1577+"}));

    // The translation window marks no notes.
    const LessonLayout t = LayOutLesson(Request(TranslationLayout(), 2, text));
    QCOMPARE(t.noteMarkers.ubound(), 0);
}

void TestLessonLayout::modeTemplates_data()
{
    // What each mode sets before its layout: the first line's Top (370 or
    // 340 above the design 570), the numbers' Left in the column and their
    // font, the pointer of the Chinese lines and of the words (the arrow
    // where a click on a word does nothing).
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("firstTop");
    QTest::addColumn<double>("numberLeft");
    QTest::addColumn<double>("numberPoints");
    QTest::addColumn<int>("chinesePointer");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("wordPointer");
    QTest::newRow("full text 1") << "full text" << 1 << 200.0 << 270.0 << 14.25 << int(Qt::ArrowCursor) << int(LayoutStyle::RunningText) << int(Qt::PointingHandCursor);
    QTest::newRow("full text 2") << "full text" << 2 << 200.0 << 250.0 << 14.25 << int(Qt::ArrowCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
    QTest::newRow("full text 3") << "full text" << 3 << 230.0 << 240.0 << 14.25 << int(Qt::WhatsThisCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
    QTest::newRow("full text 4") << "full text" << 4 << 230.0 << 90.0 << 12.25 << int(Qt::ArrowCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
    QTest::newRow("translation 1") << "translation" << 1 << 570.0 << 300.0 << 14.25 << int(Qt::ArrowCursor) << int(LayoutStyle::FlowingText) << int(Qt::PointingHandCursor);
    QTest::newRow("translation 2") << "translation" << 2 << 230.0 << 298.0 << 14.25 << int(Qt::ArrowCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
    QTest::newRow("translation 3") << "translation" << 3 << 200.0 << 280.0 << 14.25 << int(Qt::PointingHandCursor) << int(LayoutStyle::SentenceList) << int(Qt::ArrowCursor);
    QTest::newRow("translation 4") << "translation" << 4 << 200.0 << 120.0 << 12.25 << int(Qt::ArrowCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
    // Mode 5's masks take the click pointer.
    QTest::newRow("translation 5") << "translation" << 5 << 200.0 << 120.0 << 12.25 << int(Qt::PointingHandCursor) << int(LayoutStyle::SentenceList) << int(Qt::PointingHandCursor);
}

void TestLessonLayout::modeTemplates()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(double, firstTop);
    QFETCH(double, numberLeft);
    QFETCH(double, numberPoints);
    QFETCH(int, chinesePointer);
    QFETCH(int, style);
    QFETCH(int, wordPointer);
    const LessonLayout l = LayOutLesson(Request(Window(window), mode, Lesson({Rec("Hi")})));
    QVERIFY(l.complete);
    QCOMPARE(int(l.style), style);
    QCOMPARE(l.words[1].top, firstTop);
    QCOMPARE(l.numbers[0].left, numberLeft);
    QCOMPARE(l.numbers[0].font.pointSizeF(), numberPoints);
    if (l.chinese.exists(2)) QCOMPARE(int(l.chinese[2].pointer), chinesePointer);
    QCOMPARE(int(l.words[1].pointer), wordPointer);
}

void TestLessonLayout::coversHideTheEnglish()
{
    const QString text = Lesson({Rec("Hi you")});
    // Full text: the words are hidden, a cover of each one's size takes the click.
    const LessonLayout f = LayOutLesson(Request(FullTextLayout(), 4, text));
    QCOMPARE(Places(f.words, 1, 3), (QStringList{"Hi@1110,230", " @1310,230", "you@1410,230"}));
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(!f.words[i].visible);
        QVERIFY(f.covers[i].visible);
        QCOMPARE(QRectF(f.covers[i].left, f.covers[i].top, f.covers[i].width, f.covers[i].height),
                 QRectF(f.words[i].left, f.words[i].top, f.words[i].width, f.words[i].height));
    }
    QVERIFY(!f.covers.exists(4));

    // Translation: the words are painted in the panel's colour; covers reach
    // 150 above and 70 below them; the last word and its cover reach the edge.
    const LessonLayout t = LayOutLesson(Request(TranslationLayout(), 4, text));
    QVERIFY(t.words[1].visible);
    QCOMPARE(t.words[1].fore, QColor(Qt::white));
    QCOMPARE(QRectF(t.covers[1].left, t.covers[1].top, t.covers[1].width, t.covers[1].height),
             QRectF(1080, 50, 200, 540));
    QCOMPARE(t.words[3].width, 11010.0);
    QCOMPARE(t.covers[3].width, 11010.0);
    QCOMPARE(t.underlines[3].width, 300.0);
}

void TestLessonLayout::translationBandsAndMasks()
{
    const QString text = Lesson({Rec("Hi☆ you"), Rec("Go")});

    // Mode 3: Chinese hidden under click bands, new words coloured, words
    // without their extra height at the end.
    const LessonLayout three = LayOutLesson(Request(TranslationLayout(), 3, text));
    QCOMPARE(Tails(three), (QList<int>{4, 6}));
    QCOMPARE(three.chinese[4].fore, QColor(Qt::white));
    QVERIFY(three.chinese[4].visible);
    QCOMPARE(three.words[1].fore, QColor(255, 0, 0));
    QCOMPARE(three.words[1].height, 240.0);
    const LabelItem &band = three.bands[4];
    QVERIFY(band.visible);
    QCOMPARE(QRectF(band.left, band.top, band.width, band.height), QRectF(1095, 405, 5265, 539));
    QCOMPARE(three.bands[6].width, 9840.0);

    // Mode 2: new words in their colour; no bands on view.
    const LessonLayout two = LayOutLesson(Request(TranslationLayout(), 2, text));
    QVERIFY(two.words[1].newWord);
    QCOMPARE(two.words[1].fore, QColor(255, 0, 0));
    QVERIFY(!two.bands[4].visible);

    // Mode 5: words grey blocks, Chinese lines and their bands lighter
    // blocks, underlines paler and 30 lower.
    const LessonLayout five = LayOutLesson(Request(TranslationLayout(), 5, text));
    for (int i = 1; i <= 6; ++i) {
        QCOMPARE(five.words[i].back, QColor(238, 238, 238));
        QCOMPARE(five.words[i].fore, QColor(238, 238, 238));
        QCOMPARE(five.underlines[i].fore, QColor(210, 210, 210));
    }
    QCOMPARE(five.underlines[1].top, 200.0 + 320 - 65 + 30);
    const LabelItem &c = five.chinese[4];
    QCOMPARE(c.back, QColor(245, 245, 245));
    QCOMPARE(QRectF(c.left, c.top, c.width, c.height), QRectF(1080, 535, 5385, 240));
    const LabelItem &b = five.bands[4];
    QVERIFY(b.visible);
    QCOMPARE(b.back, QColor(245, 245, 245));
    QCOMPARE(QRectF(b.left, b.top, b.width, b.height), QRectF(1080, 505, 5385, 358));
    QCOMPARE(five.words[3].width, 6000.0 - 435);
    QCOMPARE(five.words[5].width, 6000.0 - 435);
    // The last sentence's band reaches the panel's edge.
    QCOMPARE(five.bands[6].width, 6000.0);
    QCOMPARE(five.chinese[6].width, 200.0 + 120);
}

void TestLessonLayout::flowingText()
{
    // The translation window's running text on a panel of 3000: sentences
    // run on, "|" opens a paragraph 60 left of the margin and 307 below,
    // a wrapped line is 2 twips below the one before.
    const QString text = Lesson({Rec("Hi☆ there"), Rec("|Next one"), Rec("abcdefghijk lm")});
    const LessonLayout l = LayOutLesson(Request(TranslationLayout(), 1, text, 3000));
    QVERIFY(l.complete);
    QCOMPARE(Places(l.words, 1, l.words.ubound()),
             (QStringList{"Hi@1080,570", " @1280,570", "there@1380,570", "|@1020,1117", "Next@1120,1117",
                          " @1520,1117", "one@1620,1117", "abcdefghijk@1080,1359", " @2180,1359", "lm@2280,1359"}));
    QCOMPARE(Tails(l), (QList<int>{4, 9, 13}));
    QCOMPARE(QPointF(l.words[4].left, l.words[4].top), QPointF(1880, 570));
    QCOMPARE(QPointF(l.words[13].left, l.words[13].top), QPointF(2480, 1359));
    QCOMPARE(l.words[1].fore, QColor(255, 0, 0));
    QCOMPARE(l.panelHeight, 1359.0 + 493);
    // No column, no Chinese lines, no notes.
    QCOMPARE(l.numbers.ubound() + l.playButtons.ubound() + l.chinese.ubound() + l.noteMarkers.ubound(), 0);
}

void TestLessonLayout::runOnSentencesKeepAGap_data()
{
    // Two sentences of the translation window's running text on a panel of
    // 3000 (words wrap past 2565): where the second one's first label stands.
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text"); // the captions, tails left out
    // "x." ends at 1280, its tail at 1280 + 1: a blank's 100 more.
    QTest::newRow("full stop, no blank") << QStringList{"x.", "Go"} << "Go@1381,570" << "x/./Go";
    QTest::newRow("new word at the end") << QStringList{"x☆", "Go"} << "Go@1281,570" << "x//Go";
    QTest::newRow("punctuation opens the next") << QStringList{"x.", "\"Go\""} << "\"@1381,570" << "x/./\"/Go/\"";
    // A blank in the text is gap enough.
    QTest::newRow("a blank ends the first") << QStringList{"x. ", "Go"} << "Go@1381,570" << "x/. /Go";
    QTest::newRow("a blank opens the second") << QStringList{"x.", " Go"} << " @1281,570" << "x/./ /Go";
    // After an empty sentence the gap is from the words before it.
    QTest::newRow("an empty sentence between") << QStringList{"x.", "", "Go"} << "Go@1382,570" << "x/./Go";
    // A first word that the gap pushes past the margin wraps, 2 below.
    QTest::newRow("the gap makes it wrap") << QStringList{"abcdefghijk.", "Go"} << "Go@1080,812"
                                           << "abcdefghijk/./Go";
    QTest::newRow("a bar opens a paragraph") << QStringList{"x.", "|Go"} << "|@1020,1117" << "x/./|/Go";
}

void TestLessonLayout::runOnSentencesKeepAGap()
{
    QFETCH(QStringList, english);
    QFETCH(QString, second);
    QFETCH(QString, text);
    QStringList recs;
    for (const QString &e : std::as_const(english)) recs << Rec(e);
    const QString lesson = Lesson(recs);
    const LessonLayout l = LayOutLesson(Request(TranslationLayout(), 1, lesson, 3000));
    QVERIFY(l.complete);
    const QList<int> tails = Tails(l);
    const int first = tails[tails.size() - 2] + 1;
    QCOMPARE(Places(l.words, first, first), QStringList{second});
    // The gap is room, not text: the captions and the tails stay as they
    // were, and the lesson comes back as it was.
    QStringList captions;
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (!l.words[i].recordTail) captions << l.words[i].caption;
    QCOMPARE(captions.join(u'/'), text);
    for (int t : tails) QCOMPARE(l.words[t].width, 1.0);
    QCOMPARE(LaidOutText(l), lesson);
}

void TestLessonLayout::demoRunningTextKeepsSentencesApart()
{
    // Every demo lesson in every running text of both windows: where a
    // sentence goes on on the line of the one before, a blank's width
    // stands between them.
    const DemoCourse demo = LoadDemoCourse(QStringLiteral(JUDOU_SOURCE_DIR));
    QVERIFY2(demo.error.isEmpty(), qPrintable(demo.error));
    const struct { const WindowLayout *window; int book; } layouts[] = {
        {&FullTextLayout(), 1}, {&FullTextLayout(), 2}, {&TranslationLayout(), 2}};
    int runOn = 0;
    for (const DemoLesson &lesson : demo.lessons) {
        for (const auto &k : layouts) {
            if ((lesson.book == 1) != (k.book == 1)) continue;
            LayoutRequest q = Request(*k.window, 1, lesson.text, 10990);
            q.book = lesson.book;
            q.lesson = lesson.number;
            q.bookOne = BookOneTables{TableSection(demo.speakerTable, lesson.number),
                                      TableSection(demo.pictureTable, lesson.number)};
            q.pictures = [](int m) {
                return std::optional<LessonPicture>(LessonPicture{QStringLiteral("%1.gif").arg(m), 3000, 2000});
            };
            const LessonLayout l = LayOutLesson(q);
            QVERIFY2(l.complete, qPrintable(l.missing));
            const QList<int> tails = Tails(l);
            for (int s = 0; s + 1 < tails.size(); ++s) {
                const LabelItem &last = l.words[tails[s] - 1], &next = l.words[tails[s] + 1];
                const QString where = QStringLiteral("%1, book %2 lesson %3: \"%4\" \"%5\"")
                                          .arg(QLatin1String(k.window->name)).arg(lesson.book).arg(lesson.number)
                                          .arg(last.caption, next.caption);
                if (next.top != last.top) {
                    QVERIFY2(next.top > last.top, qPrintable(where));
                    continue;
                }
                ++runOn;
                QVERIFY2(next.left >= last.left + last.width + 100, qPrintable(where));
            }
        }
    }
    // The translation window's running text runs sentences on; the
    // full-text window's starts each one on a line of its own.
    QVERIFY(runOn > 10);
}

void TestLessonLayout::screenScale()
{
    // At a ScaleFactor of 0.8 the constants shrink with it; the measures are
    // the fonts'.
    LayoutRequest q = Request(FullTextLayout(), 2, Lesson({Rec("Hi"), Rec("Go")}));
    q.scale = 0.8;
    const LessonLayout l = LayOutLesson(q);
    QCOMPARE(l.words[0].left, (1140.0 - 30) * 0.8 - 100);
    QCOMPARE(l.words[1].top, 200 * 0.8);
    QCOMPARE(l.words[1].height, 240 + 80 * 0.8);
    const double chineseTop = l.words[2].top + 15 * 0.8;
    QCOMPARE(l.chinese[2].top, chineseTop);
    QCOMPARE(l.words[3].top, chineseTop + 240 + 100 * 0.8);
}

QTEST_MAIN(TestLessonLayout)
#include "tst_lessonlayout.moc"
