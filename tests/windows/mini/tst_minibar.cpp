/*
 * Drives the mini bar through its public items, labels and timer in a scratch lesson folder, and
 * checks what the learner would see and what is stored. A test writes its lessons and keys into a
 * Folder first, then calls OpenMini, because the bar takes them up while it opens. Dialogs are
 * answered from DialogScript, and plays and pauses are ended by hand with EndOfPlay and tick. What
 * the bar hands over on closing is read from the main window's settings, and from set.ini after
 * exitProgram.
 */
#include "MiniFolder.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/LabelCanvas.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "ui/Widgets.h"
#include "windows/mini/MiniBar.h"
#include "windows/mini/MiniLayout.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QtTest>

using namespace minitest;
using platform::DialogScript;
using platform::ToTwips;
using platform::Twips;

namespace {

// Records of lesson 1 as the folder writes them.
const QString Record1 = QStringLiteral("Excuse me!#句1#000# #0.10#0.35#0.12#0.37");
// The fields are divided by "#": the words, the Chinese line, two more fields, then the times. In
// these records sentence n starts at 0.10 + 0.30 × (n - 1) and its first pair of times spans 0.25,
// so sentence 5 runs from 1.30 to 1.55.
const QString Record5 = QStringLiteral("How are you?#句5#000# #1.30#1.55#1.32#1.57");
const QString Record6 = QStringLiteral("A | B#句6#000# #1.60#1.85#1.62#1.87");
const QString Record11 = QStringLiteral("Is this your coat?#句11#000# #3.10#3.35#3.12#3.37");
const QString Record12 = QStringLiteral("Thank you very much.#句12#000# #3.40#3.65#3.42#3.67");

// The layout rules in mini take twips while Qt's geometry is in pixels. ToTwips goes from pixels
// to twips and Twips goes back, so expected values are worked out in twips and turned into pixels
// last.
double screenTwips() { return ToTwips(platform::ScreenSize().width()); }

// The bar's height for its Chinese line as placed now.
int expectedHeight(MiniBar *f, bool shown)
{
    // The height is derived from where the Chinese label really stands, so this checks that the
    // bar fits its label. It does not check that the label is in the right place; tests that care
    // compare the label's y with the last word's bottom edge.
    return Twips(mini::BarHeight(ToTwips(f->chineseLabel->y()), ToTwips(f->chineseLabel->height()), shown));
}

// Steps forward only: if the bar already stands at or past the target, nothing happens. The target
// must lie within the lesson, since the number shown never exceeds the sentence count and the loop
// would then not end.
void stepTo(MiniBar *f, int sentence)
{
    while (f->sentenceNumberLabel->text().toInt() < sentence) f->nextSentence();
}

} // namespace

// The mini window driven as the learner drives it: opened by "迷你" on its
// stored sentence, its repeat loop on fired timers, the ends of a lesson,
// its menu items and the settings it hands back when it closes.
class TestMiniBar : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Clearing drops the answers and messages left by the
    // row before, which would otherwise be taken by the next dialog or counted in a message check.
    void init() { DialogScript::enable(); DialogScript::clear(); }
    // Runs after a failed row too, so the resolution that startFonts forces does not reach the
    // tests after it.
    void cleanup() { platform::SetScreenDpiForTests(0); }

    void opensOnStoredSentence_data();
    void opensOnStoredSentence();
    void launcherPlacesAFramelessBarOnTop();
    void wordsAndBarSize();
    void longLinesWrapNearTheScreenEdge();
    void wordsKeepTheirMargin_data();
    void wordsKeepTheirMargin();
    void largeFontBarStaysOnScreen_data();
    void largeFontBarStaysOnScreen();
    void repeatLoop_data();
    void repeatLoop();
    void repeatZeroWaitsOnTheSentence();
    void readAgainRestartsTheCount();
    void lastSentence_data();
    void lastSentence();
    void lessonStepWaitsForAnOpenDialog_data();
    void lessonStepWaitsForAnOpenDialog();
    void stepsBackAndForth();
    void emptyLessonOpensQuietly();
    void pressesDragOrPopTheMenu();
    void translucencyAndChineseLine();
    void coloursAndResetFonts();
    void fontItems();
    void speedItems_data();
    void speedItems();
    void missingSettings_data();
    void missingSettings();
    void startFonts_data();
    void startFonts();
    void closingHandsTheSettingsBack();
};

// The last four rows are the edge cases: a number past the end goes to the last sentence (40
// becomes 12), and zero, text or an empty value goes to the first.
void TestMiniBar::opensOnStoredSentence_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("shownRecord");
    // The British times of the sentence shown.
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::newRow("5 of 12") << "5" << 5 << Record5 << 1.30 << 1.55;
    QTest::newRow("first") << "1" << 1 << Record1 << 0.10 << 0.35;
    QTest::newRow("last") << "12" << 12 << Record12 << 3.40 << 3.65;
    QTest::newRow("past the count") << "40" << 12 << Record12 << 3.40 << 3.65;
    QTest::newRow("zero") << "0" << 1 << Record1 << 0.10 << 0.35;
    QTest::newRow("not a number") << "abc" << 1 << Record1 << 0.10 << 0.35;
    QTest::newRow("empty") << "" << 1 << Record1 << 0.10 << 0.35;
}

void TestMiniBar::opensOnStoredSentence()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(QString, shownRecord);
    QFETCH(double, start);
    QFETCH(double, end);
    Folder folder;
    folder.setKey("小窗口", "句子", stored);
    MiniBar *f = OpenMini();
    // QVERIFY leaves the test function at once when it fails, which is why it stands before the
    // first use of the pointer here and in the other tests.
    QVERIFY(f);
    // The number shown is the sentence shown.
    QCOMPARE(f->sentenceNumberLabel->text(), QString::number(shown));
    QCOMPARE(f->sentenceCountLabel->text(), QString("12"));
    QCOMPARE(f->CurRecord, shownRecord);
    QCOMPARE(f->chineseLabel->text(), QStringLiteral("句%1").arg(shown));
    QCOMPARE(f->chineseLabel->toolTip(), QStringLiteral("本课共有12句 当前是第%1句 ").arg(shown));
    // The two menu items depend on the place in the lesson: no step back from sentence 1, and at
    // sentence 12 the forward item offers the first sentence instead of the next. The folder's
    // default settings do not go on to another lesson here.
    QCOMPARE(f->previousItem->isEnabled(), shown > 1);
    QCOMPARE(f->nextItem->text(), shown == 12 ? QString("首句(&F) ") : QString("下一句(&N) "));
    // Playing the sentence's segment, the British times.
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(pb.segmentStart, start);
    QCOMPARE(pb.segmentEnd, end);
    // The end of a play is what starts the pause timer. A running timer therefore shows that the
    // sentence was really being played, beyond having its times set.
    EndOfPlay();
    QVERIFY(f->repeatTimer->enabled());
}

void TestMiniBar::launcherPlacesAFramelessBarOnTop()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const Qt::WindowFlags flags = f->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    // Qt::Tool is a combination of several bits which other window types share, so testing it with
    // & would accept an ordinary window. The mask takes away the hints and the whole type is
    // compared.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(f->isVisible());
    QVERIFY(!main->isVisible());
    QCOMPARE(f->y(), Twips(210));
    // One pixel of slack, because halving an odd difference in whole pixels can round either way.
    QVERIFY(qAbs(f->x() - (platform::ScreenSize().width() - f->width()) / 2) <= 1);
    QCOMPARE(main->tipsPage, qint16(6));
    QCOMPARE(playback::Playback::instance().soundOwner, int(playback::MiniOwner));
    QCOMPARE(f->windowOpacity(), 1.0);
    // The settings' colours.
    QCOMPARE(f->wordColor(), vb::ColorFromVb(4210752));
    QCOMPARE(f->backColor(), vb::ColorFromVb(15201279));
    // The stored fonts of the start.
    QCOMPARE(f->wordLabels.templ().font.family(), QString("Times New Roman"));
    QCOMPARE(f->wordLabels.templ().font.pointSizeF(), 16.0);
    QCOMPARE(f->chineseLabel->font().pointSizeF(), 11.0);
}

void TestMiniBar::wordsAndBarSize()
{
    Folder folder;
    MiniBar *f = OpenMini(); // sentence 5: How are you?
    QVERIFY(f);
    QCOMPARE(Captions(f), QStringList({"How", " ", "are", " ", "you", "?"}));
    // Index 0 holds the template and the words begin at 1, so six captions fill labels 1 to 6. The
    // template's font is enough to measure with, since the words are made in it.
    const LabelArray &l = f->wordLabels;
    const platform::FontMeasure measure(l[0].font);
    QCOMPARE(l[1].left, mini::WordsLeft);
    for (int k = 2; k <= 6; ++k) {
        // Labels stand end to end without a gap: spaces and punctuation are labels of their own,
        // and each takes exactly its measured width.
        QCOMPARE(l[k].left, l[k - 1].left + l[k - 1].width);
        QCOMPARE(l[k].top, l[1].top);
        QCOMPARE(l[k].width, measure.width(l[k].caption));
    }
    const double right = l[6].left + l[6].width + mini::RightMargin;
    // The bar ends a margin after the last label, but never gets narrower than MinWidth. "How are
    // you?" may fall on either side of that limit depending on the font, so the larger one is
    // expected.
    QCOMPARE(f->width(), Twips(std::max(right, mini::MinWidth)));
    QCOMPARE(f->chineseLabel->y(), Twips(l[6].top + l[6].height + mini::ChineseGap));
    QCOMPARE(f->height(), expectedHeight(f, true));

    // A new word's mark and a bar mark show as nothing.
    f->nextSentence(); // A | B
    // The record has " | " between the letters. Only the bar character is dropped, so the label
    // between A and B keeps both spaces.
    QCOMPARE(Captions(f), QStringList({"A", "  ", "B"}));
    const double bar = measure.width("|");
    // The label that held the bar is moved left by the width of "|", so the hidden mark takes up
    // no room of its own in the line.
    QCOMPARE(f->wordLabels[2].left, f->wordLabels[1].left + f->wordLabels[1].width - bar);
    f->nextSentence(); // Yes.: the narrowest bar
    QCOMPARE(Captions(f), QStringList({"Yes", "."}));
    QCOMPARE(f->width(), Twips(mini::MinWidth));
    // Two steps forward led from 5 to 7, so four steps back end on sentence 3, whose ☆ must not
    // show up in a caption.
    for (int i = 0; i < 4; ++i) f->previousSentence(); // Is this your☆ handbag?
    QCOMPARE(f->sentenceNumberLabel->text(), QString("3"));
    QCOMPARE(Captions(f), QStringList({"Is", " ", "this", " ", "your", " ", "handbag", "?"}));
    for (int k = 1; k <= f->wordLabels.ubound(); ++k) QCOMPARE(f->wordLabels[k].fore, f->wordColor());
}

void TestMiniBar::wordsKeepTheirMargin_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("9 pt") << "9";
    QTest::newRow("14 pt") << "14";
    QTest::newRow("24 pt") << "24";
    QTest::newRow("36 pt") << "36";
}

void TestMiniBar::wordsKeepTheirMargin()
{
    QFETCH(QString, size);
    // A sentence that opens a paragraph: its bar mark pulls the first word
    // left by the width of "|", which grows with the font.
    Folder folder;
    // The first sentence has its bar at the very start, where pulling left would cross the margin;
    // the second has it in the middle, where the pull must still happen.
    folder.setLesson(1, LessonOf({QStringLiteral("|Hello! I'm Tom."), QStringLiteral("A long |way.")}));
    folder.setKey("小窗口", "句子", "1");
    folder.setKey("小窗口", "英文字体", size);
    MiniBar *f = OpenMini();
    QVERIFY(f);
    // The opening bar leaves an empty label in front of the first word, so label 1 is the empty
    // one and "Hello" is label 2.
    QCOMPARE(Captions(f).mid(0, 2), QStringList({"", "Hello"}));
    // A failed QVERIFY in here returns from the lambda only: the failure is recorded, but the test
    // goes on. The labels are read afresh on each call, so the same check serves before and after
    // the font change.
    const auto check = [f] {
        const LabelArray &l = f->wordLabels;
        for (int k = 1; k <= l.ubound(); ++k) QVERIFY(l[k].left >= mini::WordsLeft);
        QCOMPARE(l[1].left, mini::WordsLeft);
        const LabelItem &last = l[l.ubound()];
        // The width was rounded to whole pixels, so it may come out one pixel below the converted
        // sum.
        QVERIFY(f->width() >= Twips(last.left + last.width + mini::RightMargin) - 1);
    };
    check();
    // Placed again in a font twice as large, from the font menu.
    QFont larger(QStringLiteral("Times New Roman"));
    // Doubling takes the rows to 18, 28, 48 and 72 points, so the pull of the bar mark grows with
    // the font while the margin has to stay as it was.
    larger.setPointSizeF(2 * size.toDouble());
    DialogScript::pushFont(larger);
    f->englishFontItem->trigger();
    QCOMPARE(f->wordLabels.templ().font.pointSizeF(), 2 * size.toDouble());
    check();
    // A bar inside the sentence still takes back its width.
    f->nextSentence();
    QCOMPARE(Captions(f), QStringList({"A", " ", "long", " ", "way", "."}));
    // Label 4 is the space before "way", the one that carried the bar. It starts one bar width
    // before the end of "long", here measured in the doubled font.
    QCOMPARE(f->wordLabels[4].left, f->wordLabels[3].left + f->wordLabels[3].width
                                    - platform::FontMeasure(f->wordLabels.templ().font).width("|"));
}

void TestMiniBar::largeFontBarStaysOnScreen_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("way");
    QTest::newRow("72 pt, the next sentence") << "72" << "next sentence";
    QTest::newRow("48 pt, the next sentence") << "48" << "next sentence";
    QTest::newRow("16 pt, then 72 pt from the font item") << "16" << "font item";
    QTest::newRow("72 pt, the next lesson") << "72" << "next lesson";
}

void TestMiniBar::largeFontBarStaysOnScreen()
{
    QFETCH(QString, size);
    QFETCH(QString, way);
    // A short sentence centres a narrow bar; a long one that opens a
    // paragraph takes several lines at a large font and nearly the
    // screen's width.
    const QString longOne = QStringLiteral("|Thank you very much, Tom. Here is your coat.");
    Folder folder;
    // To get from one lesson to the next with a single play, lesson 1 has one sentence, the repeat
    // count is 1 and the automatic step is on. The lesson that follows 1 in this folder is 3, so
    // the long sentence goes there.
    if (way == "next lesson") {
        folder.setLesson(1, LessonOf({QStringLiteral("Yes.")}));
        folder.setLesson(3, LessonOf({longOne}));
        folder.setKey("发音方式", "自动跳转下一课", "1");
        folder.setKey("小窗口", "朗读次数", "1");
    } else {
        folder.setLesson(1, LessonOf({QStringLiteral("Yes."), longOne}));
    }
    // With the font item the bar must already stand on the long sentence, as only the font
    // changes. The other ways start on "Yes." and grow by moving to the long one.
    folder.setKey("小窗口", "句子", way == "font item" ? "2" : "1");
    folder.setKey("小窗口", "英文字体", size);
    MiniBar *f = OpenMini();
    QVERIFY(f);
    const QRect screen(QPoint(0, 0), platform::ScreenSize());
    QVERIFY(screen.contains(f->geometry()));
    const int startTop = f->y();
    if (way == "font item") {
        // At 16 points the first and last labels share one top, so the sentence fits one line. The
        // several lines found further down are therefore the work of the new font.
        QCOMPARE(f->wordLabels[1].top, f->wordLabels[f->wordLabels.ubound()].top);
        QFont larger(QStringLiteral("Times New Roman"));
        larger.setPointSizeF(72);
        DialogScript::pushFont(larger);
        f->englishFontItem->trigger();
        QCOMPARE(f->wordLabels.templ().font.pointSizeF(), 72.0);
    } else if (way == "next lesson") {
        EndOfPlay();
        QVERIFY(f->repeatTimer->tick());
        // The step to the next lesson closes the bar and opens another, so the old pointer must
        // not be used again and f is set to the new one.
        f = CurrentMini();
        QVERIFY(f);
        QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 3);
    } else {
        f->nextSentence();
    }
    QCOMPARE(Captions(f).mid(0, 2), QStringList({"", "Thank"}));
    // Taken only now, after f may have been replaced; a reference taken before the step would
    // belong to the closed bar.
    const LabelArray &l = f->wordLabels;
    QVERIFY(l[l.ubound()].top > l[1].top);
    QCOMPARE(f->width(), Twips(mini::WideBar(screenTwips())));
    // The grown bar moved back onto the screen, only as far as it had to.
    QVERIFY(screen.contains(f->geometry()));
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1. The
    // bar touches the right edge exactly: less of a move would leave it outside, more would be
    // needless.
    QCOMPARE(f->x() + f->width(), screen.right() + 1);
    // Only the horizontal position gives way. In the next lesson's row this also shows that the
    // new bar took over the old one's top.
    QCOMPARE(f->y(), startTop);
    // Every line starts on the margin, the one the bar mark opens too, and
    // no word passes the wrap limit, inside the bar.
    const float wrap = mini::WrapRight(screenTwips());
    for (int k = 1; k <= l.ubound(); ++k) {
        // A label starts a line when it is the first or when its top differs from the one before.
        // Only word labels are held to the wrap limit; spaces and punctuation are left out of that
        // check.
        if (k == 1 || l[k].top != l[k - 1].top) QCOMPARE(l[k].left, mini::WordsLeft);
        if (lessons::IsWordToken(l[k].caption)) QVERIFY(l[k].left + l[k].width <= wrap);
    }
}

void TestMiniBar::longLinesWrapNearTheScreenEdge()
{
    Folder folder;
    QStringList words;
    for (int i = 0; i < 40; ++i) words << QStringLiteral("practice");
    const QString wide(200, QChar(0x7EC3));  // 练 × 200: wider than the screen
    const QString medium(12, QChar(0x7EC3)); // wider than a short sentence
    // Three sentences for three cases: many words under a wide Chinese line, one word under a wide
    // line, and one word under a line of moderate width.
    QString text = LessonOf({words.join(' ') + '.', "Yes.", "Yes."});
    // The "#" on both sides makes the match cover a whole field, so only the Chinese line is
    // exchanged and the rest of the record keeps its form.
    text.replace("#句1#", "#" + wide + "#").replace("#句2#", "#" + wide + "#").replace("#句3#", "#" + medium + "#");
    folder.setLesson(1, text);
    folder.setKey("小窗口", "句子", "1");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    const LabelArray &l = f->wordLabels;
    const float wrap = mini::WrapRight(screenTwips());
    int wrapped = 0;
    for (int k = 2; k <= l.ubound(); ++k) {
        if (l[k].top == l[k - 1].top) continue;
        // A word that would pass 0.96 of the screen starts the next line at
        // the first word's left, 30 below.
        QVERIFY(lessons::IsWordToken(l[k].caption));
        // The word would have crossed the limit had it stayed on the line above. This guards
        // against breaking too early, while the later loop over the word labels guards against
        // breaking too late.
        QVERIFY(l[k - 1].left + l[k - 1].width + l[k].width > wrap);
        QCOMPARE(l[k].left, l[1].left);
        QCOMPARE(l[k].top, l[k - 1].top + l[k - 1].height + mini::LineGap);
        ++wrapped;
    }
    // Without this the loop could pass without having met a single line break. Two breaks mean at
    // least three lines of words.
    QVERIFY(wrapped >= 2);
    for (int k = 1; k <= l.ubound(); ++k)
        if (lessons::IsWordToken(l[k].caption)) QVERIFY(l[k].left + l[k].width <= wrap);
    // Several lines: 0.97 of the screen. The Chinese line wraps inside 0.96
    // of it, under the last line of words.
    QCOMPARE(f->width(), Twips(0.97 * screenTwips()));
    QVERIFY(f->chineseWrapped());
    QVERIFY(f->chineseLabel->wordWrap());
    QCOMPARE(f->chineseLabel->width(), Twips(wrap));
    // The label must have grown to at least two text lines; with a fixed width and word wrap on, a
    // height for one line would hide the rest.
    QVERIFY(f->chineseLabel->height() >= 2 * QFontMetrics(f->chineseLabel->font()).height());
    QCOMPARE(f->chineseLabel->y(), Twips(l[l.ubound()].top + l[l.ubound()].height + mini::ChineseGap));
    QCOMPARE(f->height(), expectedHeight(f, true));

    // One line of words under a wider Chinese line: the line's width and
    // its margin, wrapped or not.
    for (bool wraps : {true, false}) {
        // The first pass reaches sentence 2, whose 200 characters wrap; the second reaches
        // sentence 3, whose 12 characters stay on one line.
        f->nextSentence();
        QCOMPARE(f->chineseWrapped(), wraps);
        QCOMPARE(f->wordLabels[1].top, f->wordLabels[f->wordLabels.ubound()].top);
        // Makes sure that the Chinese line is wider than the narrowest bar, so the width compared
        // next comes from that line and not from the minimum.
        QVERIFY(f->chineseLabel->width() > Twips(mini::MinWidth));
        QCOMPARE(f->width(), Twips(ToTwips(f->chineseLabel->width()) + mini::ChineseMargin));
        QCOMPARE(f->height(), expectedHeight(f, true));
    }
}

void TestMiniBar::repeatLoop_data()
{
    QTest::addColumn<QString>("engine");
    // Both engines must give the same count, pauses and step, so the rows share all expected
    // values.
    QTest::newRow("media player") << "1";
    QTest::newRow("multimedia control") << "3";
}

void TestMiniBar::repeatLoop()
{
    QFETCH(QString, engine);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    MiniBar *f = OpenMini(); // repeat 3, pause 2 s, on sentence 5
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    // The interval is the pause in seconds × 1000 plus 10: 2 gives 2010 here, and in other tests 1
    // gives 1010 and 0 gives 10. The extra 10 keeps it above zero when no pause is set.
    QCOMPARE(f->repeatTimer->interval(), 2010);
    // The timer stands still while the sentence plays; it runs only between the end of one play
    // and the next.
    QVERIFY(!f->repeatTimer->enabled());
    for (int play = 1; play <= 3; ++play) {
        EndOfPlay();
        QCOMPARE(pb.playCount(), play);
        // The pause after each play, the third one's included.
        QVERIFY(f->repeatTimer->enabled());
        QCOMPARE(f->repeatTimer->interval(), 2010);
        QCOMPARE(f->sentenceNumberLabel->text(), QString("5"));
        // Stands for the pause running out, without the wait. The first two ticks start the
        // sentence again, the third moves on, and each time the timer has to be off afterwards so
        // that it does not fire during the play.
        QVERIFY(f->repeatTimer->tick());
        QVERIFY(!f->repeatTimer->enabled());
    }
    // Three plays heard: the next sentence, playing from its start.
    QCOMPARE(f->sentenceNumberLabel->text(), QString("6"));
    QCOMPARE(f->CurRecord, Record6);
    // The count belongs to the sentence and starts again at zero with the new one; otherwise
    // sentence 6 would be left after its first play.
    QCOMPARE(pb.playCount(), 0);
    QCOMPARE(pb.segmentStart, 1.60);
    QCOMPARE(pb.segmentEnd, 1.85);
    EndOfPlay();
    QCOMPARE(pb.playCount(), 1);
}

void TestMiniBar::repeatZeroWaitsOnTheSentence()
{
    Folder folder;
    folder.setKey("小窗口", "朗读次数", "0");
    folder.setKey("小窗口", "间隔时间", "0");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    // Lets more than enough go by for the short segment to end. With a repeat count of 0 the bar
    // opens silent, so no play may be counted and no pause begun.
    Advance(1500);
    QCOMPARE(pb.playCount(), 0);
    QVERIFY(!f->repeatTimer->enabled());
    QCOMPARE(f->repeatTimer->interval(), 10);
    // "朗读" plays it once; then the bar moves on, and waits again.
    f->readAgainItem->trigger();
    EndOfPlay();
    // One play already meets a count of 0, so the first tick steps on to sentence 6, where the bar
    // is silent again.
    QVERIFY(f->repeatTimer->tick());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("6"));
    Advance(1500);
    QCOMPARE(pb.playCount(), 0);
    QVERIFY(!f->repeatTimer->enabled());
}

void TestMiniBar::readAgainRestartsTheCount()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    EndOfPlay(); // the first of three
    QVERIFY(f->repeatTimer->enabled());
    f->readAgainItem->trigger(); // the waiting repeat is dropped, the count starts again
    QVERIFY(!f->repeatTimer->enabled());
    QCOMPARE(pb.playCount(), 0);
    // Three full plays are needed again. Had the earlier play still counted, the second pass would
    // already have moved the bar on and the third would find 6 instead of 5.
    for (int play = 1; play <= 3; ++play) {
        EndOfPlay();
        QCOMPARE(f->sentenceNumberLabel->text(), QString("5"));
        QVERIFY(f->repeatTimer->tick());
    }
    QCOMPARE(f->sentenceNumberLabel->text(), QString("6"));
}

void TestMiniBar::lastSentence_data()
{
    QTest::addColumn<bool>("autoNext");
    QTest::newRow("back to the first") << false;
    QTest::newRow("next lesson") << true;
}

void TestMiniBar::lastSentence()
{
    QFETCH(bool, autoNext);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", autoNext ? "1" : "0");
    folder.setKey("小窗口", "句子", "12");
    folder.setKey("小窗口", "朗读次数", "1");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    // The same last sentence offers a different way forward depending on the automatic step: the
    // next lesson when it is on, the first sentence when it is off.
    QCOMPARE(f->nextItem->text(), autoNext ? QString("下一课(&N) ") : QString("首句(&F) "));
    // Moved away from where the launcher puts it, so that the position checked on the next
    // lesson's bar can only have been carried over.
    f->move(120, 240);
    EndOfPlay();
    QVERIFY(f->repeatTimer->tick());
    playback::Playback &pb = playback::Playback::instance();
    if (!autoNext) {
        // Going back to the first sentence happens inside the same window; only a change of lesson
        // replaces it.
        QCOMPARE(Forms::find<MiniBar>(), f);
        QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
        QCOMPARE(f->CurRecord, Record1);
        QVERIFY(!f->previousItem->isEnabled());
        QCOMPARE(f->nextItem->text(), QString("下一句(&N) "));
        QCOMPARE(main->CurrentLesson, 1);
        return;
    }
    // The bar closed and opened again where it stood, on the next lesson's
    // first sentence, playing; the main window stays hidden.
    MiniBar *g = CurrentMini();
    QVERIFY(g && g != f);
    QCOMPARE(DialogScript::messages(), QStringList());
    // The lesson after 1 in this folder is 3, not 2, so the number has to come from the lessons
    // present and not from adding one.
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->lessonText, Lesson3Text());
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(g->sentenceCountLabel->text(), QString("3"));
    QCOMPARE(g->CurRecord, QString("Good morning.#句1#000# #0.10#0.35#0.12#0.37"));
    QCOMPARE(g->pos(), QPoint(120, 240));
    QCOMPARE(g->wordLabels.templ().font.pointSizeF(), 16.0);
    QVERIFY(g->isVisible());
    QVERIFY(!main->isVisible());
    QCOMPARE(main->tipsPage, qint16(6));
    QCOMPARE(pb.soundOwner, int(playback::MiniOwner));
    QCOMPARE(pb.segmentStart, 0.10);
    QCOMPARE(pb.segmentEnd, 0.35);
    EndOfPlay();
    QVERIFY(g->repeatTimer->enabled());
}

void TestMiniBar::lessonStepWaitsForAnOpenDialog_data()
{
    QTest::addColumn<bool>("fontDialog");
    QTest::newRow("word colour") << false;
    QTest::newRow("English font") << true;
}

// The bar's repeat timer may fire at the last sentence while one of its
// dialogs is open: the bar is not closed under the dialog; the next lesson
// follows once the dialog has closed, with what it chose.
void TestMiniBar::lessonStepWaitsForAnOpenDialog()
{
    QFETCH(bool, fontDialog);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setKey("小窗口", "句子", "12");
    folder.setKey("小窗口", "朗读次数", "1");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    // A QPointer turns null when its object is destroyed, so the callback can ask whether the bar
    // still exists without touching a deleted window.
    QPointer<MiniBar> bar(f);
    // Starts the pause before the dialog opens. With a repeat count of 1 on sentence 12, the tick
    // that follows is the one that calls for the next lesson.
    EndOfPlay();
    bool stayedUnderDialog = false;
    // Has to be registered before the item is triggered, since the trigger runs the dialog. The
    // flag starts as false, so a callback that never ran fails the test as well.
    DialogScript::whileNextDialogOpen([&] {
        f->repeatTimer->tick();
        stayedUnderDialog = bar && Forms::find<MiniBar>() == f && main->CurrentLesson == 1;
    });
    QFont big(QStringLiteral("Times New Roman"));
    big.setPointSizeF(24);
    if (fontDialog) {
        DialogScript::pushFont(big);
        f->englishFontItem->trigger();
    } else {
        DialogScript::pushColor(QColor(255, 0, 0));
        f->wordColorItem->trigger();
    }
    QVERIFY(stayedUnderDialog);
    // The step was put off until the dialog had closed and may need the event loop, so this keeps
    // processing events until the lesson changes or the time limit is reached.
    QTRY_COMPARE(main->CurrentLesson, 3);
    MiniBar *g = CurrentMini();
    QVERIFY(g && g != f);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("1"));
    QVERIFY(!main->isVisible());
    if (fontDialog) QCOMPARE(g->wordLabels.templ().font.pointSizeF(), 24.0);
    else QCOMPARE(g->wordColor(), QColor(255, 0, 0));

    // The order matters: closing the bar hands its colour and sentence to the main window's
    // settings, and exitProgram then writes them to set.ini, which is read below.
    g->exitItem->trigger();
    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    if (fontDialog) QCOMPARE(platform::GetProfileString("小窗口", "英文字体", ini), QString("24"));
    else QCOMPARE(platform::GetProfileString("小窗口", "字体颜色", ini), QString("255"));
    QCOMPARE(platform::GetProfileString("小窗口", "句子", ini), QString("1"));
}

void TestMiniBar::stepsBackAndForth()
{
    Folder folder;
    folder.setKey("小窗口", "句子", "2");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    QVERIFY(f->previousItem->isEnabled());
    f->previousItem->trigger();
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    QCOMPARE(f->CurRecord, Record1);
    QVERIFY(!f->previousItem->isEnabled());
    f->previousItem->trigger(); // disabled: nothing
    // Called directly, past the disabled menu item, so the method must itself stop at the first
    // sentence.
    f->previousSentence(); // nor a step before the first
    QCOMPARE(f->sentenceNumberLabel->text(), QString("1"));
    f->nextItem->trigger();
    QVERIFY(f->previousItem->isEnabled());
    stepTo(f, 12);
    QCOMPARE(f->nextItem->text(), QString("首句(&F) "));
    f->previousItem->trigger(); // a step back from the last
    QCOMPARE(f->sentenceNumberLabel->text(), QString("11"));
    QCOMPARE(f->CurRecord, Record11);
    QCOMPARE(f->nextItem->text(), QString("下一句(&N) "));
}

void TestMiniBar::emptyLessonOpensQuietly()
{
    Folder folder;
    // A lesson text without any sentence. The automatic step is on as well, because with 0 of 0 a
    // bar could take itself to be at the last sentence and go to another lesson.
    folder.setLesson(1, "*");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("0"));
    QCOMPARE(f->sentenceCountLabel->text(), QString("0"));
    // No word labels at all, only the template at index 0; the bar then falls back to its
    // narrowest width.
    QCOMPARE(f->wordLabels.ubound(), 0);
    QCOMPARE(f->width(), Twips(mini::MinWidth));
    Advance(500);
    QCOMPARE(playback::Playback::instance().playCount(), 0);
    // Nothing to move to, and no lesson change.
    f->nextItem->trigger();
    f->readAgainItem->trigger();
    Advance(500);
    QCOMPARE(CurrentMini(), f);
    QCOMPARE(Forms::find<MainWindow>()->CurrentLesson, 1);
    QVERIFY(!f->repeatTimer->enabled());
}

void TestMiniBar::pressesDragOrPopTheMenu()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    const LabelItem &word = f->wordLabels[1];
    // Labels are items drawn on the canvas and not widgets, so the press goes to the canvas at the
    // middle of the first word, converted from twips to pixels.
    const QPoint onWord(Twips(word.left + word.width / 2), Twips(word.top + word.height / 2));
    const QPoint onBar(f->width() - 5, 3);
    for (QWidget *target : {static_cast<QWidget *>(f->WordCanvas), static_cast<QWidget *>(f->chineseLabel)}) {
        // Positions are relative to the widget pressed, so the Chinese label needs a point of its
        // own just inside its corner.
        const QPoint at = target == f->chineseLabel ? QPoint(2, 2) : onWord;
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        QVERIFY(!f->barMenu->isVisible());
        QTest::mousePress(target, Qt::RightButton, {}, at);
        // The menu may open only after the press has returned, so the check waits with events
        // running. It is hidden again afterwards so that the next round starts with no menu in
        // view.
        QTRY_VERIFY(f->barMenu->isVisible());
        f->barMenu->hide();
        QTest::mouseRelease(target, Qt::RightButton, {}, at);
    }
    QTest::mousePress(f->WordCanvas, Qt::MiddleButton, {}, onBar);
    QTRY_VERIFY(f->barMenu->isVisible());
    f->barMenu->hide();
    // The menu, in order, with its captions.
    QStringList captions;
    for (QAction *a : f->barMenu->actions()) captions << (a->isSeparator() ? QString("-") : a->text());
    // The trailing spaces belong to the captions and are compared too. The forward item reads as
    // the next sentence because the bar stands on 5 of 12.
    QCOMPARE(captions, QStringList({"上一句(&B) ", "下一句(&N) ", "-", "朗读(&R) ", "播放速度", "-",
                                    "隐藏中文(&C)", "播放设置(&P) ", "界面设置", "-", "退出(&E) "}));
    captions.clear();
    for (QAction *a : f->appearanceMenu->actions()) captions << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(captions, QStringList({"背景颜色", "字体颜色", "字体设置", "恢复默认", "-", "界面半透明"}));
}

void TestMiniBar::translucencyAndChineseLine()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    QVERIFY(!f->translucentItem->isChecked());
    f->translucentItem->trigger();
    QVERIFY(f->translucentItem->isChecked() && f->translucent());
    // Compared on the scale of 0 to 255 after rounding, as the opacity is a fraction: 182 of 255
    // is about 0.714.
    QCOMPARE(qRound(f->windowOpacity() * 255), 182);
    f->translucentItem->trigger();
    QVERIFY(!f->translucentItem->isChecked() && !f->translucent());
    QCOMPARE(qRound(f->windowOpacity() * 255), 255);

    const QRect line = f->chineseLabel->geometry();
    QCOMPARE(f->chineseShownItem->text(), QString("隐藏中文(&C)"));
    QCOMPARE(f->height(), expectedHeight(f, true));
    f->chineseShownItem->trigger();
    // The Chinese line is cut off just below its top; it is not moved.
    QCOMPARE(f->chineseShownItem->text(), QString("显示中文(&C)"));
    QVERIFY(!f->chineseShownCheck->isChecked());
    // Hiding the line only makes the window shorter: its bottom edge goes CutBottom below the
    // label's top. The label keeps its place, so showing it again needs no new layout.
    QCOMPARE(f->height(), Twips(ToTwips(line.y()) + mini::CutBottom));
    QCOMPARE(f->chineseLabel->geometry(), line);
    // The next sentence keeps it hidden.
    f->nextSentence();
    QCOMPARE(f->height(), expectedHeight(f, false));
    // Checked against the label itself too: the window ends above the label's lower edge, so part
    // of the line is really cut off.
    QVERIFY(f->height() < f->chineseLabel->y() + f->chineseLabel->height());
    f->chineseShownItem->trigger();
    QCOMPARE(f->chineseShownItem->text(), QString("隐藏中文(&C)"));
    QCOMPARE(f->height(), expectedHeight(f, true));
}

void TestMiniBar::coloursAndResetFonts()
{
    Folder folder;
    // Opened with the Chinese line hidden, so that the reset further down has to keep it cut off
    // when it sizes the bar again.
    folder.setKey("小窗口", "显示中文", "0");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QColor red(255, 0, 0), green(0, 160, 0);
    DialogScript::pushColor(red);
    f->wordColorItem->trigger();
    QCOMPARE(f->wordColor(), red);
    // Both the words already laid out and the Chinese line must take the new colour at once,
    // without a step to another sentence.
    for (int k = 1; k <= f->wordLabels.ubound(); ++k) QCOMPARE(f->wordLabels[k].fore, red);
    QCOMPARE(f->chineseLabel->palette().color(QPalette::WindowText), red);
    DialogScript::pushColor(green);
    f->backColorItem->trigger();
    QCOMPARE(f->backColor(), green);
    QCOMPARE(f->wordColor(), red); // the text keeps its colour
    // A cancelled dialog still returns a colour. It differs from the one in use, so taking it by
    // mistake would show.
    DialogScript::pushColor(QColor(1, 2, 3), false); // cancelled
    f->backColorItem->trigger();
    QCOMPARE(f->backColor(), green);

    // 恢复默认: white on greyish blue, the default fonts stored at once.
    f->resetFontsItem->trigger();
    QCOMPARE(f->wordColor(), QColor(255, 255, 255));
    QCOMPARE(f->backColor(), QColor(128, 128, 192));
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontSize), QString("14.25"));
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontName), QString("Times New Roman"));
    QCOMPARE(main->settings.value(Setting::MiniBarChineseFontSize), QString("10.5"));
    QCOMPARE(main->settings.value(Setting::MiniBarChineseFontName), QString("新宋体"));
    QCOMPARE(f->wordLabels.templ().font.pointSizeF(), 14.25);
    QCOMPARE(f->chineseLabel->font().pointSizeF(), 10.5);
    QCOMPARE(f->chineseLabel->font().family(), QString("新宋体"));
    // The words laid out again in the font, the bar sized to them, the
    // Chinese line still cut off.
    const platform::FontMeasure measure(f->wordLabels.templ().font);
    for (int k = 1; k <= f->wordLabels.ubound(); ++k) {
        QCOMPARE(f->wordLabels[k].font.pointSizeF(), 14.25);
        // Widths are measured again in the new font. A reset that changed only the font would
        // leave the labels at their 16 point widths.
        QCOMPARE(f->wordLabels[k].width, measure.width(f->wordLabels[k].caption));
        QCOMPARE(f->wordLabels[k].fore, QColor(255, 255, 255));
    }
    QCOMPARE(f->height(), expectedHeight(f, false));
    // Colours reach the settings when the bar closes, fonts stay stored.
    QCOMPARE(main->settings.value(Setting::MiniBarWordColor), QString("4210752"));
    f->exitItem->trigger();
    QCOMPARE(main->settings.value(Setting::MiniBarWordColor), QString("16777215"));
    // Stored as red + 256 × green + 65536 × blue: 128 + 32768 + 12582912 = 12615808 for the colour
    // (128, 128, 192).
    QCOMPARE(main->settings.value(Setting::MiniBarBackColor), QString("12615808"));
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontSize), QString("14.25"));
}

void TestMiniBar::fontItems()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const int before = f->width();
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSizeF(30);
    big.setBold(true); // a style is not taken
    DialogScript::pushFont(big);
    f->englishFontItem->trigger();
    // The dialog is offered the family and size in use as "name,size", so accepting it unchanged
    // would keep the words as they are.
    QCOMPARE(DialogScript::last().text, QString("Times New Roman,16")); // preset from the words
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontSize), QString("30"));
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontName), QString("DejaVu Sans"));
    const QFont en = f->wordLabels.templ().font;
    QCOMPARE(en.pointSizeF(), 30.0);
    // Only family and size are taken over, which are also the only two parts of a font stored in
    // the settings.
    QVERIFY(!en.bold());
    const platform::FontMeasure measure(en);
    for (int k = 1; k <= f->wordLabels.ubound(); ++k) {
        QCOMPARE(f->wordLabels[k].font, en);
        QCOMPARE(f->wordLabels[k].width, measure.width(f->wordLabels[k].caption));
        if (k > 1) QCOMPARE(f->wordLabels[k].left, f->wordLabels[k - 1].left + f->wordLabels[k - 1].width);
    }
    QVERIFY(f->width() > before);
    QCOMPARE(f->sentenceNumberLabel->text(), QString("5")); // the sentence stays

    QFont zh(QStringLiteral("新宋体"));
    zh.setPointSizeF(20);
    DialogScript::pushFont(zh);
    f->chineseFontItem->trigger();
    QCOMPARE(main->settings.value(Setting::MiniBarChineseFontSize), QString("20"));
    QCOMPARE(main->settings.value(Setting::MiniBarChineseFontName), QString("新宋体"));
    QCOMPARE(f->chineseLabel->font().pointSizeF(), 20.0);
    QCOMPARE(f->height(), expectedHeight(f, true));

    // Cancelled: nothing is stored or changed.
    DialogScript::pushFont(big, false);
    // The stored size is set to 31 while the words use 30. If a cancelled dialog stored anything,
    // it would overwrite the 31, which an unchanged 30 could not reveal.
    main->settings.setValue(Setting::MiniBarEnglishFontSize, "31");
    f->englishFontItem->trigger();
    QCOMPARE(main->settings.value(Setting::MiniBarEnglishFontSize), QString("31"));
    QCOMPARE(f->wordLabels.templ().font, en);

    // The next sentence is laid out in the new font.
    f->nextSentence();
    QCOMPARE(f->wordLabels[1].font, en);
    QCOMPARE(f->wordLabels[1].width, measure.width(f->wordLabels[1].caption));
}

void TestMiniBar::speedItems_data()
{
    QTest::addColumn<QString>("engine");
    // Slow playing works with engine 1 only. With engine 3 the request is refused with a message,
    // and every mark and value has to stay at normal speed.
    QTest::addColumn<bool>("slowAllowed");
    QTest::newRow("media player") << "1" << true;
    QTest::newRow("multimedia control") << "3" << false;
}

void TestMiniBar::speedItems()
{
    QFETCH(QString, engine);
    QFETCH(bool, slowAllowed);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    MiniBar *f = OpenMini();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(f->normalSpeedItem->isChecked() && !f->slowSpeedItem->isChecked());
    f->slowSpeedItem->trigger();
    QCOMPARE(pb.slow(), slowAllowed);
    // An item that can be checked may change its own mark when clicked, so after a refusal the
    // marks have to be put back in both the bar's menu and the shared one.
    QCOMPARE(f->slowSpeedItem->isChecked(), slowAllowed);
    QCOMPARE(f->normalSpeedItem->isChecked(), !slowAllowed);
    QCOMPARE(menus->slowSpeedItem->isChecked(), slowAllowed);
    QCOMPARE(menus->normalSpeedItem->isChecked(), !slowAllowed);
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::SoundSpeed), slowAllowed ? QString("2") : QString("1"));
    if (!slowAllowed) {
        QCOMPARE(DialogScript::messages(), QStringList({"该功能仅在使用默认发音引擎时有效。"}));
        QCOMPARE(DialogScript::last().title, QString("提示"));
    }
    f->normalSpeedItem->trigger();
    QVERIFY(!pb.slow());
    QVERIFY(f->normalSpeedItem->isChecked() && !f->slowSpeedItem->isChecked());
    QVERIFY(menus->normalSpeedItem->isChecked() && !menus->slowSpeedItem->isChecked());
    // The shared menu's choice shows in the bar's menu.
    if (slowAllowed) {
        // The other direction: the choice is made in the shared menu and must be seen in the bar's
        // menu without opening the bar again.
        menus->slowSpeedItem->trigger();
        QVERIFY(f->slowSpeedItem->isChecked() && !f->normalSpeedItem->isChecked());
    }
}

void TestMiniBar::missingSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "abc";
}

void TestMiniBar::missingSettings()
{
    QFETCH(QString, value);
    Folder folder;
    // All four keys get the unusable value in one go, so a single opening covers each fallback. An
    // empty value and plain text must lead to the same defaults.
    for (const char *key : {"字体颜色", "背景颜色", "半透明", "显示中文"}) folder.setKey("小窗口", key, value);
    MiniBar *f = OpenMini();
    QVERIFY(f);
    // The colours of "恢复默认", opaque, the Chinese line shown.
    QCOMPARE(f->wordColor(), QColor(255, 255, 255));
    QCOMPARE(f->backColor(), QColor(128, 128, 192));
    QVERIFY(!f->translucent());
    QCOMPARE(f->windowOpacity(), 1.0);
    QVERIFY(f->chineseShownCheck->isChecked());
    QCOMPARE(f->chineseShownItem->text(), QString("隐藏中文(&C)"));
    // Handed back as numbers.
    f->exitItem->trigger();
    MainWindow *main = Forms::find<MainWindow>();
    // The unusable values do not survive a round: closing writes the values in effect, so "abc"
    // for the Chinese line becomes "1" and white becomes 255 + 65280 + 16711680 = 16777215.
    QCOMPARE(main->settings.value(Setting::MiniBarChineseShown), QString("1"));
    QCOMPARE(main->settings.value(Setting::MiniBarWordColor), QString("16777215"));
    QCOMPARE(main->settings.value(Setting::MiniBarBackColor), QString("12615808"));
    QCOMPARE(main->settings.value(Setting::MiniBarTranslucent), QString("0"));
}

void TestMiniBar::startFonts_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("120 dpi") << 120;
}

void TestMiniBar::startFonts()
{
    QFETCH(int, dpi);
    // Set before the bar opens, since its fonts are made during the opening.
    platform::SetScreenDpiForTests(dpi);
    Folder folder;
    folder.setKey("小窗口", "英文字体", "20");
    folder.setKey("小窗口", "英文名称", "Arial");
    folder.setKey("小窗口", "中文字体", "12.5");
    MiniBar *f = OpenMini();
    QVERIFY(f);
    // These are static members of MiniBar, read through the class, so they outlive any one bar.
    // Here they already hold the stored font while the bar is open.
    QCOMPARE(MiniBar::keptEnglishFontSize, 20.0);
    QCOMPARE(MiniBar::keptEnglishFontName, QString("Arial"));
    // The stored sizes as they are, whatever the screen.
    QCOMPARE(f->wordLabels.templ().font.family(), QString("Arial"));
    // Sizes stay in points and are not scaled by the resolution: at 120 dpi a correction by 96/120
    // would turn 20 into 16.
    QCOMPARE(f->wordLabels.templ().font.pointSizeF(), 20.0);
    QCOMPARE(f->wordLabels[1].font.pointSizeF(), 20.0);
    QCOMPARE(f->chineseLabel->font().pointSizeF(), 12.5);
}

void TestMiniBar::closingHandsTheSettingsBack()
{
    Folder folder;
    MiniBar *f = OpenMini();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    f->chineseShownItem->trigger();  // Chinese hidden
    f->translucentItem->trigger(); // translucent
    DialogScript::pushColor(QColor(255, 255, 255));
    f->wordColorItem->trigger();
    f->setPlaybackSettings("5", "1");
    // From sentence 5 this takes two steps. The number differs from the stored one, so the 7 found
    // later can only come from the closing bar.
    stepTo(f, 7);
    f->move(33, 44);
    playback::Playback &pb = playback::Playback::instance();
    // Confirms that a segment was set before the exit; otherwise the later check for no further
    // plays would prove nothing.
    QVERIFY(pb.segmentEnd > 0);
    f->exitItem->trigger();
    QVERIFY(!Forms::find<MiniBar>());
    // Leaving by the exit item brings the main window back, unlike closeBar, which is checked
    // further down.
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::MiniBarRepeatCount), QString("5"));
    QCOMPARE(main->settings.value(Setting::MiniBarRepeatInterval), QString("1"));
    QCOMPARE(main->settings.value(Setting::MiniBarPosition), QString("7"));
    QCOMPARE(main->settings.value(Setting::MiniBarChineseShown), QString("0"));
    QCOMPARE(main->settings.value(Setting::MiniBarWordColor), QString("16777215"));
    QCOMPARE(main->settings.value(Setting::MiniBarBackColor), QString("15201279"));
    QCOMPARE(main->settings.value(Setting::MiniBarTranslucent), QString("1"));
    // The position is kept in twips although move takes pixels, so the expected value is
    // converted. It sits in static members because the window itself is gone by now.
    QCOMPARE(MiniBar::keptLeft, ToTwips(33));
    QCOMPARE(MiniBar::keptTop, ToTwips(44));
    QCOMPARE(MiniBar::keptEnglishFontSize, 16.0);
    QCOMPARE(MiniBar::keptChineseFontName, QString("新宋体"));
    // The sound stopped: no end of play comes any more.
    Advance(2000);
    QCOMPARE(pb.playCount(), 0);

    // The next opening finds everything as it was left.
    main->openMiniBar();
    MiniBar *g = CurrentMini();
    QVERIFY(g);
    QCOMPARE(g->sentenceNumberLabel->text(), QString("7"));
    QVERIFY(!g->chineseShownCheck->isChecked());
    QVERIFY(g->translucent());
    QCOMPARE(g->repeatCountText(), QString("5"));
    // The handed back pause of 1 second is in use: 1 × 1000 + 10.
    QCOMPARE(g->repeatTimer->interval(), 1010);

    // The close by the main window's way to the next lesson leaves it
    // hidden: closeBar does not bring it back.
    g->closeBar();
    QVERIFY(!main->isVisible());
    // closeBar left the main window hidden, so the test shows it itself before ending the program.
    main->show();

    // Written to set.ini at the end of the program.
    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    // The values come from the second bar, which changed nothing, so a whole round of closing,
    // opening and closing has kept them intact.
    QCOMPARE(platform::GetProfileString("小窗口", "句子", ini), QString("7"));
    QCOMPARE(platform::GetProfileString("小窗口", "朗读次数", ini), QString("5"));
    QCOMPARE(platform::GetProfileString("小窗口", "半透明", ini), QString("1"));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestMiniBar)
#include "tst_minibar.moc"
