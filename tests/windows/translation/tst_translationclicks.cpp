#include "TranslationFolder.h"
#include "app/MainWindow.h"
#include "lessons/LayoutTables.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/Units.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "ui/LessonPanel.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/translation/TranslationWindow.h"
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

using namespace translationtest;
using lessons::LayoutArray;
using platform::DialogScript;
using platform::ToTwips;
using playback::Playback;

namespace {

// A lesson long enough to scroll: 30 sentences (more for the running
// text).
QString LongLesson(int sentences = 30)
{
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += QStringLiteral("*Sentence number %1 is here.#第%1句。#000# #%2#%3#%2#%3").arg(i + 1).arg(i * 0.1).arg(i * 0.1 + 0.1);
    return text + u'*';
}

// LongLesson with its fifth sentence running over three lines or more.
QString LessonWithALongSentence()
{
    return LongLesson().replace(
        "Sentence number 5 is here.",
        "Early on a cold morning the whole family walked slowly down the long road to the busy market in the middle "
        "of the old town, where everyone bought bread, milk, apples and warm winter clothes before the rain came.");
}

// The word label of sentence `s` (0-based) at the "left", in the "middle"
// or at the "right" of the sentence's first line, or the first on a "later
// line"; 0 when there is none.
int WordOfSentence(TranslationWindow *f, int s, const QString &where)
{
    const lessons::LessonLayout &l = f->lessonLayout;
    QList<int> first, later;
    for (int i = s == 0 ? 1 : Tails(f)[s - 1] + 1; i < Tails(f)[s]; ++i) {
        if (l.kind(LayoutArray::Words, i) != lessons::ItemKind::Word) continue;
        (first.isEmpty() || l.words[i].top == l.words[first[0]].top ? first : later) << i;
    }
    if (first.isEmpty()) return 0;
    if (where == "left") return first.first();
    if (where == "right") return first.last();
    if (where == "later line") return later.value(0);
    const auto off = [&](int i) { return qAbs(l.words[i].left + l.words[i].width / 2 - l.panelWidth / 2); };
    return *std::min_element(first.begin(), first.end(), [&](int a, int b) { return off(a) < off(b); });
}

// The play button of sentence `s` (0-based).
int PlayButtonOf(TranslationWindow *f, int s)
{
    return s == 0 ? 1 : Tails(f)[s - 1] + 1;
}

// A widget's rectangle in the window's coordinates.
QRect InWindow(TranslationWindow *f, QWidget *w)
{
    return QRect(w->mapTo(f, QPoint(0, 0)), w->size());
}

} // namespace

// What the learner's clicks do in the translation window: the reveal of a
// sentence by a click on its words or covers, the Chinese line and band
// toggles, the pointer over a hidden sentence in the mode that hides both
// languages, the play buttons, the note box and the scrolling.
class TestTranslationClicks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        DialogScript::enable();
        DialogScript::clear();
    }
    void cleanup()
    {
        platform::SetWorkAreaForTests(std::nullopt);
        platform::SetScreenDpiForTests(0);
    }

    void coverAndWordClicksReveal_data();
    void coverAndWordClicksReveal();
    void coverReleaseByButton_data();
    void coverReleaseByButton();
    void chineseLineAndBandToggles_data();
    void chineseLineAndBandToggles();
    void hoverRevealsAndPlays_data();
    void hoverRevealsAndPlays();
    void wordPointer_data();
    void wordPointer();
    void playButtons();
    void firstSentencePlaysInEveryList_data();
    void firstSentencePlaysInEveryList();
    void noteBoxPlace();
    void spellingBoxAtASentenceStaysInTheFrame_data();
    void spellingBoxAtASentenceStaysInTheFrame();
    void spellingBoxFromTheMenu();
    void scrolling();
    void scrollKeysAfterAnyClick_data();
    void scrollKeysAfterAnyClick();
};

void TestTranslationClicks::coverAndWordClicksReveal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("array");
    QTest::newRow("English hidden, a cover") << 4 << int(LayoutArray::Covers);
    QTest::newRow("both hidden, a word") << 5 << int(LayoutArray::Words);
}

void TestTranslationClicks::coverAndWordClicksReveal()
{
    QFETCH(int, mode);
    QFETCH(int, array);
    Folder folder(mode);
    TranslationWindow *f = Open();
    QVERIFY(f);
    lessons::LessonLayout &l = f->lessonLayout;
    const QColor mask = lessons::TranslationLayout().mask.word;
    const QColor hidden = mode == 4 ? QColor(Qt::white) : mask;
    const int went = WordIndex(f, "went"), early = WordIndex(f, "early"), busy = WordIndex(f, "busy");
    const int tail = Tails(f)[1];

    // The whole sentence shows, words, blanks and the full stop; the one
    // before stays hidden.
    Click(f, LayoutArray(array), early);
    for (int k = went; k < tail; ++k) {
        QCOMPARE(l.words[k].fore, l.plainColour);
        if (mode == 5) QCOMPARE(l.words[k].back, QColor(Qt::white));
    }
    QCOMPARE(l.words[busy].fore, hidden);
    QCOMPARE(Underlined(f), QString("We| |went| |to| |the| |market| |early|.").split('|'));
    QCOMPARE(f->currentSentenceTail, tail);
    // A word click hands the sentence to the engines (the British voice),
    // a cover click does not; neither plays. (The covers lie over the words
    // of their mode.)
    Playback &pb = Playback::instance();
    if (LayoutArray(array) == LayoutArray::Words) {
        QCOMPARE(pb.segmentStart, 1.0);
        QCOMPARE(pb.segmentEnd, 1.9);
        QCOMPARE(f->currentChinese, QString("我们很早就去了市场。"));
    }
    QVERIFY(!Playing());

    // A second click on any of its labels hides it again, underlined.
    Click(f, LayoutArray(array), went);
    QCOMPARE(l.words[early].fore, hidden);
    QCOMPARE(l.words[went + 1].fore, hidden);
    QCOMPARE(Underlined(f).size(), 12);

    // The first sentence's walk back ends at the first label.
    Click(f, LayoutArray(array), busy);
    QCOMPARE(Underlined(f).first(), QString("It"));
    QCOMPARE(l.words[1].fore, l.plainColour);
    // A new word counts as shown: a click on it hides its sentence.
    QCOMPARE(l.words[busy].newWord, true);
    Click(f, LayoutArray::Words, busy, Qt::LeftButton, Qt::ControlModifier);
    Click(f, LayoutArray::Words, busy, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(l.words[busy].fore, QColor(255, 0, 0));
    Click(f, LayoutArray(array), busy);
    QCOMPARE(l.words[1].fore, hidden);
}

void TestTranslationClicks::coverReleaseByButton_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("lookedUp"); // empty: no popup
    QTest::newRow("right: the word looked up, still covered") << "went" << int(Qt::RightButton) << 0 << false << "went";
    QTest::newRow("Ctrl+right: the word looked up") << "market" << int(Qt::RightButton)
                                                    << int(Qt::ControlModifier) << false << "market";
    QTest::newRow("right on a full stop: nothing") << "." << int(Qt::RightButton) << 0 << false << "";
    QTest::newRow("left: the sentence shows") << "went" << int(Qt::LeftButton) << 0 << true << "";
    QTest::newRow("middle: the sentence shows") << "went" << int(Qt::MiddleButton) << 0 << true << "";
}

void TestTranslationClicks::coverReleaseByButton()
{
    QFETCH(QString, word);
    QFETCH(int, button);
    QFETCH(int, mods);
    QFETCH(bool, shows);
    QFETCH(QString, lookedUp);
    Folder folder(4);
    TranslationWindow *f = Open();
    QVERIFY(f);
    lessons::LessonLayout &l = f->lessonLayout;
    const int k = WordIndex(f, word);
    QVERIFY(k > 0);
    // The cover lies over its word and takes the click.
    LayoutArray hitArray{};
    int hitIndex = -1;
    QVERIFY(f->textPanel->itemAt(Centre(l.covers[k]), &hitArray, &hitIndex));
    QCOMPARE(hitArray, LayoutArray::Covers);
    QCOMPARE(hitIndex, k);
    Click(f, LayoutArray::Covers, k, Qt::MouseButton(button), Qt::KeyboardModifiers(mods));

    QCOMPARE(l.words[k].fore, shows ? l.plainColour : QColor(Qt::white));
    QCOMPARE(f->currentSentenceTail != 0, shows);
    QCOMPARE(Underlined(f).isEmpty(), !shows);
    QCOMPARE(f->wordPopup->isVisible(), !lookedUp.isEmpty());
    QCOMPARE(f->wordPopup->lastLookupWord(), lookedUp);
}

void TestTranslationClicks::chineseLineAndBandToggles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("array");
    QTest::addColumn<QString>("after");
    QTest::newRow("Chinese hidden, band") << 3 << int(LayoutArray::Bands) << "text";
    QTest::newRow("Chinese hidden, line") << 3 << int(LayoutArray::Chinese) << "text";
    QTest::newRow("both hidden, band") << 5 << int(LayoutArray::Bands) << "text, back, band";
    // The band lies over the line: only a click beside it reaches the line.
    QTest::newRow("both hidden, line") << 5 << int(LayoutArray::Chinese) << "text";
    QTest::newRow("bilingual, line") << 2 << int(LayoutArray::Chinese) << "";
    QTest::newRow("English hidden, line") << 4 << int(LayoutArray::Chinese) << "";
}

void TestTranslationClicks::chineseLineAndBandToggles()
{
    QFETCH(int, mode);
    QFETCH(int, array);
    QFETCH(QString, after);
    Folder folder(mode);
    TranslationWindow *f = Open();
    QVERIFY(f);
    lessons::LessonLayout &l = f->lessonLayout;
    const int tail = Tails(f)[1];
    if (!l.array(LayoutArray(array)).exists(tail) || !l.array(LayoutArray(array))[tail].visible)
        QSKIP("nothing to click in this mode");
    const LabelItem line = l.chinese[tail];
    const LabelItem band = l.bands.exists(tail) ? l.bands[tail] : LabelItem();
    const auto changes = [&] {
        QStringList s;
        if (l.chinese[tail].fore != line.fore) s << "text";
        if (l.chinese[tail].back != line.back) s << "back";
        if (l.bands.exists(tail) && l.bands[tail].back != band.back) s << "band";
        return s.join(", ");
    };

    const auto click = [&] {
        if (mode == 5 && LayoutArray(array) == LayoutArray::Chinese) f->chineseLineClicked(tail);
        else Click(f, LayoutArray(array), tail);
    };
    click();
    QCOMPARE(changes(), after);
    if (!after.isEmpty()) QCOMPARE(l.chinese[tail].fore, l.chinese.templ().fore);
    // The other sentences' lines stay as they were.
    QCOMPARE(l.chinese[Tails(f)[0]].fore, line.fore);
    // A second click hides it again.
    click();
    QCOMPARE(changes(), QString());
}

void TestTranslationClicks::hoverRevealsAndPlays_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<bool>("underlined");
    QTest::addColumn<bool>("plays");
    QTest::newRow("both hidden, repeat 1") << 5 << "1" << true << true;
    QTest::newRow("both hidden, repeat 0") << 5 << "0" << true << false;
    QTest::newRow("both hidden, repeat 0.0") << 5 << "0.0" << true << false;
    QTest::newRow("both hidden, repeat not a number") << 5 << "" << true << true;
    QTest::newRow("English hidden") << 4 << "1" << false << false;
    QTest::newRow("Chinese hidden") << 3 << "1" << false << false;
}

void TestTranslationClicks::hoverRevealsAndPlays()
{
    QFETCH(int, mode);
    QFETCH(QString, repeat);
    QFETCH(bool, underlined);
    QFETCH(bool, plays);
    Folder folder(mode);
    folder.setFullTextKey("朗读次数", repeat);
    TranslationWindow *f = Open();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    pb.completedPlays = 5;

    Hover(f, LayoutArray::Words, WordIndex(f, "market"));
    QCOMPARE(!Underlined(f).isEmpty(), underlined);
    QCOMPARE(Playing(), plays);
    if (!underlined) return;
    // The sentence is current, its bounds handed over, the counts reset,
    // whether it plays or not; the underline reaches the panel's edge.
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
    QCOMPARE(pb.segmentStart, 1.0);
    QCOMPARE(pb.segmentEnd, 1.9);
    QCOMPARE(pb.completedPlays, 0);
    const LabelItem &u = f->lessonLayout.underlines[WordIndex(f, "early")];
    QVERIFY(qAbs(u.left + u.width - f->lessonLayout.panelWidth) < 1);
    if (plays) QVERIFY(qAbs(pb.LessonPosition() - 1.0) < 0.05);

    // Over another word of the same sentence: nothing starts again.
    pb.StopPlayback();
    Hover(f, LayoutArray::Words, WordIndex(f, "went"));
    QVERIFY(!Playing());
    // Over a sentence uncovered by a click: nothing.
    Click(f, LayoutArray::Words, WordIndex(f, "tired"));
    Hover(f, LayoutArray::Words, WordIndex(f, "evening"));
    QVERIFY(!Playing());
    QCOMPARE(f->currentSentenceTail, Tails(f)[2]);
    // Onto a hidden word of another sentence: that one at once.
    Hover(f, LayoutArray::Words, WordIndex(f, "busy"));
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
    QCOMPARE(Underlined(f).first(), QString("It"));
    QCOMPARE(pb.segmentStart, 0.2);
    QCOMPARE(Playing(), plays);

    // A word marked while hidden (Ctrl and a click) shows in its new-word
    // colour on its mask: it is no hidden word, the pointer over it starts
    // nothing.
    const int early = WordIndex(f, "early");
    Click(f, LayoutArray::Words, early, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(f->lessonLayout.words[early].newWord);
    pb.StopPlayback();
    Hover(f, LayoutArray::Words, early);
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
    QVERIFY(!Playing());
}

void TestTranslationClicks::wordPointer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shape");
    // Where a click on a word does nothing, the plain arrow.
    QTest::newRow("Chinese hidden") << 3 << int(Qt::ArrowCursor);
    QTest::newRow("English hidden") << 4 << int(Qt::PointingHandCursor);
    QTest::newRow("both hidden") << 5 << int(Qt::PointingHandCursor);
}

void TestTranslationClicks::wordPointer()
{
    QFETCH(int, mode);
    QFETCH(int, shape);
    Folder folder(mode);
    TranslationWindow *f = Open();
    QVERIFY(f);
    Hover(f, LayoutArray::Words, WordIndex(f, "market"));
    QCOMPARE(int(f->textPanel->cursor().shape()), shape);
    // A play button keeps its hand in every mode.
    Hover(f, LayoutArray::PlayButtons, Tails(f)[0] + 1);
    QCOMPARE(f->textPanel->cursor().shape(), Qt::PointingHandCursor);
}

void TestTranslationClicks::playButtons()
{
    Folder folder(3);
    folder.setKey("发音方式", "语音", "0"); // the American voice
    TranslationWindow *f = Open();
    QVERIFY(f);
    Playback &pb = Playback::instance();
    const int first = Tails(f)[0] + 1;
    const LabelItem before = f->lessonLayout.playButtons[first];
    MenuHost *menus = Forms::get<MenuHost>();

    // A right press pops the speed menu up; its release neither moves the
    // button nor plays.
    QTest::mousePress(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(before));
    QVERIFY(menus->speedMenu->isVisible());
    menus->speedMenu->hide();
    QTest::mouseRelease(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(before));
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left);
    QCOMPARE(f->lessonLayout.playButtons[first].top, before.top);
    QVERIFY(!Playing());
    QCOMPARE(f->currentSentenceTail, 0);

    // The left button: down 15 twips and back; the sentence plays once in
    // the voice in use, and nothing is underlined.
    QTest::mousePress(f->textPanel, Qt::LeftButton, Qt::NoModifier, Centre(before));
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left + 15);
    QCOMPARE(f->lessonLayout.playButtons[first].top, before.top + 15);
    QTest::mouseRelease(f->textPanel, Qt::LeftButton, Qt::NoModifier, Centre(before));
    QCOMPARE(f->lessonLayout.playButtons[first].left, before.left);
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
    QCOMPARE(pb.segmentStart, 1.1);
    QCOMPARE(pb.segmentEnd, 2.0);
    QVERIFY(Playing());
    QVERIFY(qAbs(pb.LessonPosition() - 1.1) < 0.05);
    QVERIFY(Underlined(f).isEmpty());
    folder.endOfPlay();
    QVERIFY(!Playing());
    QCOMPARE(pb.completedPlays, 1);
    // Nothing plays again: the window has no repeat.
    folder.advance(2000);
    QVERIFY(!Playing());

    // The first sentence's button, and a click on the bare text stops.
    Click(f, LayoutArray::PlayButtons, 0);
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
    QVERIFY(Playing());
    QTest::mouseClick(f->textPanel, Qt::LeftButton, Qt::NoModifier, QPoint(f->textPanel->width() - 5, 2));
    QVERIFY(!Playing());
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
}

void TestTranslationClicks::firstSentencePlaysInEveryList_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("bilingual") << 2;
    QTest::newRow("Chinese hidden") << 3;
    QTest::newRow("both hidden") << 5;
}

void TestTranslationClicks::firstSentencePlaysInEveryList()
{
    QFETCH(int, mode);
    Folder folder(mode);
    TranslationWindow *f = Open();
    QVERIFY(f);
    // The first sentence's button, where the list begins.
    Click(f, LayoutArray::PlayButtons, 1);
    QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
    QVERIFY(Playing());
    QCOMPARE(Playback::instance().segmentStart, 0.2);
}

void TestTranslationClicks::noteBoxPlace()
{
    Folder folder(3);
    TranslationWindow *f = Open();
    QVERIFY(f);
    // Without a current sentence nothing opens.
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "went"));
    QVERIFY(!f->spellingPanel->isVisible());

    // The current sentence's note, below its record label as it stands in
    // the viewport; a double click on another sentence's word changes
    // nothing of that.
    Click(f, LayoutArray::PlayButtons, Tails(f)[0] + 1);
    const int tail = Tails(f)[1];
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "busy"));
    QVERIFY(f->spellingPanel->isVisible());
    QCOMPARE(f->spellingBox->toPlainText(), QString("take a bag"));
    // The box has the keyboard: what the learner types goes on the note.
    testsupport::Type(f, "s");
    QCOMPARE(f->spellingBox->toPlainText(), QString("take a bags"));
    QCOMPARE(Forms::get<MenuHost>()->translationSpellingBoxItem->text(), QString("关闭拼写框"));
    const LabelItem &t = f->lessonLayout.words[tail];
    const double y = ToTwips(f->viewport->y()) + f->viewport->panelTop() + t.top;
    QVERIFY(qAbs(ToTwips(f->spellingPanel->y()) - (y + t.height)) <= 15);
    // Across, it stands 2580 twips in, or as much further left as it must
    // to end at the scroll bar.
    QCOMPARE(f->spellingPanel->x() + f->spellingPanel->width(), f->viewport->x() + f->viewport->scrollTrack->x());

    // Where it would pass the window's bottom: above the sentence.
    f->resize(f->width(), ToTwips(0) + platform::Twips(y + t.height) + f->spellingPanel->height() / 2);
    f->closeSpellingBox();
    QVERIFY(!f->spellingPanel->isVisible());
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "went"));
    QVERIFY(qAbs(ToTwips(f->spellingPanel->y()) - (y - ToTwips(f->spellingPanel->height()) - 271)) <= 15);
    // Nothing of the box goes into the lesson.
    f->spellingBox->setPlainText("something else");
    f->exitToMainWindow();
    QCOMPARE(Forms::find<MainWindow>()->lessonText, kLessonOne);
}

void TestTranslationClicks::spellingBoxAtASentenceStaysInTheFrame_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QString>("word");   // where the double-clicked word of the long sentence stands
    QTest::addColumn<QString>("played"); // the sentence whose 朗读 was clicked
    QTest::newRow("a word at the left") << false << "left" << "the long one";
    QTest::newRow("a word in the middle") << false << "middle" << "the long one";
    QTest::newRow("a word at the right") << false << "right" << "the long one";
    QTest::newRow("a word on a later line") << false << "later line" << "the long one";
    QTest::newRow("the lowest sentence on view") << false << "right" << "the lowest on view";
    QTest::newRow("the sentence scrolled out of sight above") << false << "later line" << "out of sight above";
    QTest::newRow("the sentence scrolled out of sight below") << false << "left" << "out of sight below";
    QTest::newRow("maximised, a word at the right") << true << "right" << "the long one";
    QTest::newRow("maximised, the lowest sentence on view") << true << "later line" << "the lowest on view";
}

void TestTranslationClicks::spellingBoxAtASentenceStaysInTheFrame()
{
    // The learner's way to the box: 互译 from the main window, 点出中文, a
    // sentence's 朗读, a double click on a word. The box, its text field and
    // its close button lie inside the frame and left of the scroll bar,
    // whichever the word and the sentence; the box keeps its size.
    QFETCH(bool, maximised);
    QFETCH(QString, word);
    QFETCH(QString, played);
    platform::SetScreenDpiForTests(96);
    const QSize screen = platform::ScreenSize();
    platform::SetWorkAreaForTests(QRect(0, 0, screen.width(), screen.height() - 40));
    Folder folder(4);
    folder.setFullTextKey("窗口最大化", maximised ? "True" : "False");
    folder.setBookLesson(1, LessonWithALongSentence());
    MainWindow *main = testsupport::StartDefaultUser();
    QVERIFY(main);
    QTest::mouseClick(main->translationButton, Qt::LeftButton);
    TranslationWindow *f = Current();
    QVERIFY(f);
    QTest::mouseClick(f->modeTabs[2], Qt::LeftButton);
    f = Current();
    QVERIFY(f);
    QCOMPARE(TranslationWindow::DisplayMode, 3);
    QCOMPARE(f->geometry(), maximised ? QRect(QPoint(0, 0), screen - QSize(0, 40)) : main->geometry());
    QVERIFY(f->viewport->thumbShown());
    const QSize size = f->spellingPanel->size();

    // The sentence played: the long one; the lowest whose line is on view;
    // the first, then the text six steps down, the sentence far above the
    // window's top; or the lowest on view six steps down, then the text
    // back at its start, the sentence far below the window's bottom.
    const int longOne = 4;
    ui::TextViewport *v = f->viewport;
    const auto scroll = [f](Qt::Key key) {
        for (int i = 0; i < 6; ++i) testsupport::Key(f, key);
    };
    if (played == "out of sight below") scroll(Qt::Key_Down);
    int sentence = played == "out of sight above" ? 0 : longOne;
    if (played == "the lowest on view" || played == "out of sight below") {
        for (int s = 0; s < Tails(f).size(); ++s) {
            const LabelItem &t = f->lessonLayout.words[Tails(f)[s]];
            if (v->panelTop() + t.top + t.height <= ToTwips(v->height())) sentence = s;
        }
        QVERIFY(sentence > longOne);
    }
    Click(f, LayoutArray::PlayButtons, PlayButtonOf(f, sentence));
    QCOMPARE(f->currentSentenceTail, Tails(f)[sentence]);
    if (played == "out of sight above") scroll(Qt::Key_Down);
    if (played == "out of sight below") scroll(Qt::Key_Up);
    const LabelItem &tail = f->lessonLayout.words[Tails(f)[sentence]];
    const QRect tailLine(f->textPanel->mapTo(f, QPoint(0, platform::Twips(tail.top))),
                         QSize(1, platform::Twips(tail.height)));
    const QRect text = InWindow(f, v);
    QCOMPARE(tailLine.bottom() < text.top(), played == "out of sight above");
    QCOMPARE(tailLine.top() > text.bottom(), played == "out of sight below");

    const int k = WordOfSentence(f, longOne, word);
    QVERIFY(k > 0);
    QVERIFY(text.contains(f->textPanel->mapTo(f, Centre(f->lessonLayout.words[k]))));
    DoubleClick(f, LayoutArray::Words, k);
    QVERIFY(f->spellingPanel->isVisible());

    const QRect frame = f->rect();
    const int barLeft = InWindow(f, v->scrollTrack).left();
    const QRect box = InWindow(f, f->spellingPanel);
    const QRect field = InWindow(f, f->spellingBox);
    const QRect close = InWindow(f, f->spellingCloseButton);
    QCOMPARE(box.size(), size);
    QVERIFY2(frame.contains(box) && box.right() < barLeft,
             qPrintable(QString("box %1,%2 %3x%4, bar at %5")
                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(barLeft)));
    QVERIFY(box.x() <= platform::Twips(2580));
    QVERIFY(box.contains(field) && field.right() < barLeft);
    QVERIFY(box.contains(close) && close.right() < barLeft);
    // Below the sentence or above it, never over it; a sentence out of
    // sight leaves it at the edge of the text the sentence went past.
    if (played == "out of sight above") QCOMPARE(box.top(), text.top());
    else if (played == "out of sight below") QCOMPARE(box.bottom(), text.bottom());
    else QVERIFY(box.top() >= tailLine.bottom() || box.bottom() < tailLine.top());

    // What the learner types goes into the field; the ✕, the control under
    // the pointer at its place, closes the box.
    testsupport::Type(f, "spell");
    QVERIFY(f->spellingBox->toPlainText().endsWith("spell"));
    QCOMPARE(f->childAt(close.center()), static_cast<QWidget *>(f->spellingCloseButton));
    QTest::mouseClick(f->childAt(close.center()), Qt::LeftButton);
    QVERIFY(!f->spellingPanel->isVisible());
}

void TestTranslationClicks::spellingBoxFromTheMenu()
{
    Folder folder(4);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(!menus->translationSeparator->isVisible());
    menus->translationSpellingBoxItem->trigger();
    QVERIFY(f->spellingPanel->isVisible());
    QCOMPARE(menus->translationSpellingBoxItem->text(), QString("关闭拼写框"));
    testsupport::Type(f, "free");
    QCOMPARE(f->spellingBox->toPlainText(), QString("free"));
    menus->translationSpellingBoxItem->trigger();
    QVERIFY(!f->spellingPanel->isVisible());
    QCOMPARE(menus->translationSpellingBoxItem->text(), QString("打开拼写框"));
    // Reopened, it keeps what was typed.
    menus->translationSpellingBoxItem->trigger();
    QCOMPARE(f->spellingBox->toPlainText(), QString("free"));
    // The tips of this window.
    menus->translationTipsItem->trigger();
    QCOMPARE(Forms::find<MainWindow>()->tipsPage, qint16(7));
}

void TestTranslationClicks::scrolling()
{
    Folder folder(2);
    folder.setBookLesson(1, LongLesson());
    TranslationWindow *f = Open();
    QVERIFY(f);
    QVERIFY(f->lessonLayout.scrolls);
    ui::TextViewport *v = f->viewport;
    QCOMPARE(v->panelTop(), 0.0);
    // The arrow keys, at the focus holder, move the text 500 twips; Up
    // stops at the top, Down at the end of the text.
    testsupport::Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), -500.0);
    testsupport::Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), -1000.0);
    testsupport::Key(f, Qt::Key_Up);
    testsupport::Key(f, Qt::Key_Up);
    testsupport::Key(f, Qt::Key_Up);
    QCOMPARE(v->panelTop(), 0.0);
    for (int i = 0; i < 200; ++i) testsupport::Key(f, Qt::Key_Down);
    const double end = ToTwips(v->height()) - ToTwips(f->textPanel->height());
    QVERIFY(qAbs(v->panelTop() - end) <= 15);
}

void TestTranslationClicks::scrollKeysAfterAnyClick_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("target"); // a LayoutArray; -1 the scroll thumb, -2 the bare text panel
    QTest::addColumn<int>("button");
    const int left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("bilingual, a word") << 2 << int(LayoutArray::Words) << left;
    QTest::newRow("bilingual, a word, right button") << 2 << int(LayoutArray::Words) << right;
    QTest::newRow("bilingual, a Chinese line") << 2 << int(LayoutArray::Chinese) << left;
    QTest::newRow("bilingual, a play button") << 2 << int(LayoutArray::PlayButtons) << left;
    QTest::newRow("Chinese hidden, a band") << 3 << int(LayoutArray::Bands) << left;
    QTest::newRow("English hidden, a cover") << 4 << int(LayoutArray::Covers) << left;
    QTest::newRow("English hidden, a cover, right button") << 4 << int(LayoutArray::Covers) << right;
    QTest::newRow("both hidden, a word") << 5 << int(LayoutArray::Words) << left;
    QTest::newRow("running text, a word") << 1 << int(LayoutArray::Words) << left;
    QTest::newRow("the scroll thumb") << 2 << -1 << left;
    QTest::newRow("the bare text panel") << 2 << -2 << left;
}

void TestTranslationClicks::scrollKeysAfterAnyClick()
{
    // Whatever the click in the text, the arrow keys scroll afterwards.
    QFETCH(int, mode);
    QFETCH(int, target);
    QFETCH(int, button);
    Folder folder(mode);
    folder.setBookLesson(1, LongLesson(mode == 1 ? 120 : 30));
    TranslationWindow *f = Open();
    QVERIFY(f);
    ui::TextViewport *v = f->viewport;
    QVERIFY(v->thumbShown());
    if (target == -1) {
        QTest::mouseClick(v->scrollThumb, Qt::MouseButton(button), Qt::NoModifier, QPoint(3, 3));
    } else if (target == -2) {
        const QPoint at = testsupport::BarePoint(f->textPanel);
        QVERIFY(!at.isNull());
        QTest::mouseClick(f->textPanel, Qt::MouseButton(button), Qt::NoModifier, at);
    } else {
        const int k = testsupport::FirstReachable(f->textPanel, f->lessonLayout.array(LayoutArray(target)), target);
        QVERIFY(k > 0);
        Click(f, LayoutArray(target), k, Qt::MouseButton(button));
    }
    const double top = v->panelTop();
    testsupport::Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), top - 500);
    testsupport::Key(f, Qt::Key_Up);
    QCOMPARE(v->panelTop(), top);
}

QTEST_MAIN(TestTranslationClicks)
#include "tst_translationclicks.moc"
