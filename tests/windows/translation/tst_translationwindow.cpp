#include "TranslationFolder.h"
#include "app/MainWindow.h"
#include "lessons/LayoutTables.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include "platform/Units.h"
#include "playback/Playback.h"
#include "support/OddLessons.h"
#include "support/ProgramSession.h"
#include "ui/MenuHost.h"
#include "ui/LessonPanel.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/translation/TranslationWindow.h"
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace translationtest;
using lessons::LayoutArray;
using lessons::LayoutStyle;
using platform::DialogScript;
using platform::ToTwips;

namespace {

// The captions of the mode tabs on view, in the strip's order.
QString Tabs(TranslationWindow *f)
{
    QStringList shown;
    for (int i : {2, 3, 4, 0, 1})
        if (f->modeTabs[i]->isVisibleTo(f)
            && f->rect().contains(QRect(f->modeTabs[i]->mapTo(f, QPoint(0, 0)), f->modeTabs[i]->size())))
            shown << f->modeTabs[i]->text();
    return shown.join(u'|');
}

} // namespace

// The translation window as it opens in each display mode, its mode tabs
// and reset, its frame (over the main window or maximised above the
// taskbar), Esc, its closing (the lesson handed back only with the
// learner's marks) and the lesson buttons.
class TestTranslationWindow : public QObject {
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

    void opensInEachMode_data();
    void opensInEachMode();
    void tabsSwitchAndResetHidesAgain();
    void runningTextKeepsSentencesApart();
    void maximisedFrameAbove40PixelTaskbar();
    void noControlOverTheText_data();
    void noControlOverTheText();
    void escMinimisesKeepingCaptions();
    void closingWithoutChangeKeepsTheLesson_data();
    void closingWithoutChangeKeepsTheLesson();
    void marksAreWrittenBack_data();
    void marksAreWrittenBack();
    void previousAndNextLesson();
    void oddLessonsComeBackAsTheyWere_data();
    void oddLessonsComeBackAsTheyWere();
};

void TestTranslationWindow::opensInEachMode_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tabs");
    QTest::newRow("running text") << 2 << 1 << 1 << " 点出中文 | 点出英文 | 点出全部 |[原文模式]";
    QTest::newRow("book 1 never opens in the running text") << 1 << 1 << 2
                                                            << " 点出中文 | 点出英文 | 点出全部 |[对照模式]";
    QTest::newRow("bilingual") << 2 << 2 << 2 << " 点出中文 | 点出英文 | 点出全部 |[对照模式]";
    QTest::newRow("Chinese hidden") << 2 << 3 << 3 << "[点出中文]| 点出英文 | 点出全部 ";
    QTest::newRow("English hidden") << 2 << 4 << 4 << " 点出中文 |[点出英文]| 点出全部 ";
    QTest::newRow("both hidden") << 2 << 5 << 5 << " 点出中文 | 点出英文 |[点出全部]";
}

void TestTranslationWindow::opensInEachMode()
{
    QFETCH(int, book);
    QFETCH(int, stored);
    QFETCH(int, mode);
    QFETCH(QString, tabs);
    Folder folder(stored, book);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(main->tipsPage, qint16(7));
    QCOMPARE(playback::Playback::instance().soundOwner, 8);
    QCOMPARE(f->geometry(), main->geometry());
    QCOMPARE(TranslationWindow::DisplayMode, mode);
    QCOMPARE(Tabs(f), tabs);
    QCOMPARE(f->windowTitle(), QString("句读"));
    QCOMPARE(f->captionLabels[6]->text(), main->courseTitleLabel->text() + " - " + main->lessonTitleLabel->text());
    QCOMPARE(Forms::get<MenuHost>()->translationSpellingBoxItem->text(), QString("打开拼写框"));
    QVERIFY(!f->spellingPanel->isVisible());

    const lessons::LessonLayout &l = f->lessonLayout;
    QVERIFY2(l.complete, qPrintable(l.missing));
    QCOMPARE(l.style, mode == 1 ? LayoutStyle::FlowingText : LayoutStyle::SentenceList);
    QCOMPARE(l.sentenceCount(), 3);
    QCOMPARE(f->currentSentenceTail, 0);
    // The running text has the title's English over it; the list the
    // course and lesson under it.
    QCOMPARE(f->englishTitleLabel->isVisibleTo(f), mode == 1);
    QCOMPARE(f->englishTitleLabel->text(), QString("Lesson 1 A busy day"));
    QCOMPARE(f->lessonTitleBar->isVisibleTo(f), mode != 1);

    // What each mode hides: the Chinese in the panel's colour (3), the
    // English under covers (4), both greyed over (5).
    const lessons::MaskGeometry &mask = lessons::TranslationLayout().mask;
    const int tail = Tails(f)[0];
    const int busy = WordIndex(f, "busy");
    const LabelItem &day = l.words[busy + 2];
    QCOMPARE(l.chinese.exists(tail) && l.chinese[tail].visible, mode >= 2);
    QCOMPARE(l.chinese[tail].fore == QColor(Qt::white), mode == 3);
    QCOMPARE(l.chinese[tail].fore == mask.chinese, mode == 5);
    QCOMPARE(l.covers.ubound() > 0, mode == 4);
    QCOMPARE(day.fore == QColor(Qt::white), mode == 4);
    QCOMPARE(day.back == mask.word && day.fore == mask.word, mode == 5);
    // Every sentence has its play button in the list, the first too, and
    // no number in its place.
    for (int first : {1, tail + 1}) {
        QCOMPARE(l.playButtons.exists(first) && l.playButtons[first].visible, mode != 1);
        QVERIFY(!(l.numbers.exists(first) && l.numbers[first].visible));
    }
    // New words in red where the mode shows the English.
    QVERIFY(l.words[busy].newWord);
    QCOMPARE(l.words[busy].fore == QColor(255, 0, 0), mode <= 3);

    // Closing: the mode kept for the next opening, the main window back.
    emit f->titleButtons[0]->clicked();
    QVERIFY(Current() == nullptr);
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::TranslationMode), QString::number(mode));
}

void TestTranslationWindow::tabsSwitchAndResetHidesAgain()
{
    Folder folder(3);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();

    // The tab of the mode shown changes nothing.
    QTest::mouseClick(f->modeTabs[2], Qt::LeftButton);
    QCOMPARE(Current(), f);

    QTest::mouseClick(f->modeTabs[3], Qt::LeftButton);
    TranslationWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(main->translationDisplayMode, 4);
    QCOMPARE(TranslationWindow::DisplayMode, 4);
    QCOMPARE(Tabs(g), QString(" 点出中文 |[点出英文]| 点出全部 "));
    QVERIFY(!main->isVisible());
    QCOMPARE(playback::Playback::instance().soundOwner, 8);

    // Uncovered, then "重置": everything hidden again, same mode.
    const int went = WordIndex(g, "went");
    Click(g, LayoutArray::Covers, went);
    QCOMPARE(g->lessonLayout.words[went].fore, g->lessonLayout.plainColour);
    g->coverAllAgain();
    TranslationWindow *h = Current();
    QVERIFY(h && h != g);
    QCOMPARE(TranslationWindow::DisplayMode, 4);
    QCOMPARE(h->lessonLayout.words[WordIndex(h, "went")].fore, QColor(Qt::white));
    QCOMPARE(h->currentSentenceTail, 0);
    QVERIFY(Underlined(h).isEmpty());
}

void TestTranslationWindow::runningTextKeepsSentencesApart()
{
    // The stored running text: "day." and "We" run on with a blank's room
    // between them, though the lesson holds none; the lesson and its file
    // stay as they were.
    Folder folder(1);
    const QString stored = testsupport::UserStored("默认用户", "book\\2\\1.knt");
    const QByteArray file = folder.dir.readBytes(stored);
    TranslationWindow *f = Open();
    QVERIFY(f);
    QCOMPARE(TranslationWindow::DisplayMode, 1);
    const lessons::LessonLayout &l = f->lessonLayout;
    const int we = WordIndex(f, "We"), dot = Tails(f)[0] - 1;
    QCOMPARE(l.words[dot].caption, QString("."));
    QCOMPARE(l.words[we].top, l.words[dot].top);
    const double blank = platform::FontMeasure(l.words[we].font).width(" ");
    QVERIFY(blank > 0);
    QVERIFY(l.words[we].left >= l.words[dot].left + l.words[dot].width + blank);

    MainWindow *main = Forms::find<MainWindow>();
    QTest::mouseClick(f->nextLessonButton, Qt::LeftButton);
    QVERIFY(Current());
    QCOMPARE(main->CurrentLesson, 2);
    QCOMPARE(folder.dir.readBytes(stored), file);
    QCOMPARE(folder.storedLesson(1), kLessonOne);
}

void TestTranslationWindow::maximisedFrameAbove40PixelTaskbar()
{
    platform::SetScreenDpiForTests(96);
    const QSize screen = platform::ScreenSize();
    platform::SetWorkAreaForTests(QRect(0, 0, screen.width(), screen.height() - 40));
    Folder folder(5);
    folder.setFullTextKey("窗口最大化", "True");
    TranslationWindow *f = Open();
    QVERIFY(f);
    QCOMPARE(f->scaleFactor(), 1.0);
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(menus->fullTextMaximiseItem->isChecked());
    QCOMPARE(f->geometry(), QRect(0, 0, screen.width(), screen.height() - 40));

    // Twips from the window's edges, to the pixel.
    const double width = ToTwips(f->width()), height = ToTwips(f->height());
    const auto near = [](double got, double want) { return qAbs(got - want) <= 15; };
    QVERIFY(near(ToTwips(f->viewport->x() + f->viewport->width()), width - 85));
    QVERIFY(near(ToTwips(f->viewport->y() + f->viewport->height()), height - 860));
    QVERIFY(near(f->lessonLayout.panelWidth, ToTwips(f->viewport->width()) - 420));
    QVERIFY(near(ToTwips(f->titleButtons[0]->x()), width - 465));
    QVERIFY(near(ToTwips(f->titleButtons[1]->x()), width - 1065));
    QVERIFY(near(ToTwips(f->settingsButton->x()), width - 790));
    // "重置" from the right edge as placed, unless the settings image
    // next to it needs the room.
    QVERIFY(f->resetLabel->x() <= platform::Twips(width - 1110));
    QVERIFY(f->resetLabel->x() + f->resetLabel->width() < f->settingsIcon->x());
    QVERIFY(near(ToTwips(f->settingsIcon->x()), width - 800));
    QVERIFY(near(ToTwips(f->lessonTitleBar->y()), height - 570));
    QVERIFY(near(ToTwips(f->nextLessonButton->x() + f->nextLessonButton->width()), width - 450));
    QVERIFY(near(ToTwips(f->nextLessonButton->x() - f->previousLessonButton->x() - f->previousLessonButton->width()), 330));
    QVERIFY(near(ToTwips(f->nextLessonButton->y()), height - 660));
    QVERIFY(near(ToTwips(f->spellingPanel->y() + f->spellingPanel->height()), height - 1260));
    QVERIFY(near(ToTwips(f->spellingPanel->x() + f->spellingPanel->width()), ToTwips(f->viewport->width()) - 260));
    // Its text field 1200 twips high and 60 narrower than the box.
    QVERIFY(near(ToTwips(f->spellingBox->height()), 1200));
    QVERIFY(near(ToTwips(f->spellingBox->width()), ToTwips(f->spellingPanel->width()) - 60));
    // Opened, the box's top stands 2520 twips above the window's bottom,
    // the box 1260 high, and its text field 15 twips inside the box's top
    // and left edges: no caption band above the field pushes the box up
    // over the text. Its close button is in it.
    menus->translationSpellingBoxItem->trigger();
    QVERIFY(f->spellingPanel->isVisible());
    QVERIFY(near(ToTwips(f->spellingPanel->y()), height - 2520));
    QVERIFY(near(ToTwips(f->spellingPanel->height()), 1260));
    const QPoint field = f->spellingBox->mapTo(f, QPoint(0, 0));
    QVERIFY(near(ToTwips(field.y()), height - 2520 + 15));
    QVERIFY(near(ToTwips(field.x()), ToTwips(f->spellingPanel->x()) + 15));
    QVERIFY(f->spellingPanel->rect().contains(f->spellingCloseButton->geometry()));
    QVERIFY(f->spellingCloseButton->isVisible());
    testsupport::Type(f, "free");
    QCOMPARE(f->spellingBox->toPlainText(), QString("free"));
    QTest::mouseClick(f->spellingCloseButton, Qt::LeftButton);
    QVERIFY(!f->spellingPanel->isVisible());
    // The controls of the maximised frame are within it.
    QVERIFY(f->rect().contains(f->settingsButton->geometry()));
    QVERIFY(f->rect().contains(f->resetLabel->geometry()));

    // A double click on the body: over the main window, same mode, the
    // flag cleared and stored; the menu item maximises again.
    QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    QTest::mouseRelease(f, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    TranslationWindow *g = Current();
    QVERIFY(g && g != f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(g->geometry(), main->geometry());
    QVERIFY(!menus->fullTextMaximiseItem->isChecked());
    QVERIFY(!menus->translationMaximiseItem->isChecked());
    QCOMPARE(main->settings.value(Setting::FullTextMaximised), QString("False"));
    QCOMPARE(TranslationWindow::DisplayMode, 5);
    QVERIFY(!g->rect().contains(g->settingsButton->geometry()));
    menus->translationMaximiseItem->trigger();
    TranslationWindow *h = Current();
    QVERIFY(h && h != g);
    QVERIFY(menus->fullTextMaximiseItem->isChecked());
    QVERIFY(menus->translationMaximiseItem->isChecked());
    QCOMPARE(main->settings.value(Setting::FullTextMaximised), QString("True"));
    QCOMPARE(h->geometry(), QRect(0, 0, screen.width(), screen.height() - 40));
}

void TestTranslationWindow::noControlOverTheText_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("mode");
    QTest::newRow("over the main window") << false << 3;
    QTest::newRow("maximised, Chinese hidden") << true << 3;
    QTest::newRow("maximised, running text") << true << 1;
}

void TestTranslationWindow::noControlOverTheText()
{
    QFETCH(bool, maximised);
    QFETCH(int, mode);
    platform::SetScreenDpiForTests(96);
    const QSize screen = platform::ScreenSize();
    platform::SetWorkAreaForTests(QRect(0, 0, screen.width(), screen.height() - 40));
    Folder folder(mode);
    folder.setFullTextKey("窗口最大化", maximised ? "True" : "False");
    TranslationWindow *f = Open();
    QVERIFY(f);
    // Every control on view stands off the text area; only the floating
    // panels (spelling box, look-up popup) come over it, when called.
    const QRect text = f->viewport->geometry();
    const QList<QWidget *> own{f->viewport, f->spellingPanel, f->wordPopup};
    int onView = 0;
    for (QWidget *w : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(f) || own.contains(w) || !f->rect().intersects(w->geometry())) continue;
        ++onView;
        QVERIFY2(!w->geometry().intersects(text), qPrintable(w->objectName()));
    }
    QVERIFY(onView > 8);
    // Nor do the controls above the text lie over each other.
    QList<QWidget *> top{f->modeTabs[0], f->modeTabs[1], f->modeTabs[2], f->modeTabs[3], f->modeTabs[4], f->resetLabel,
                         f->settingsIcon};
    top << f->settingsButton << f->titleButtons[0] << f->titleButtons[1];
    top.removeIf([f](QWidget *w) { return !w->isVisibleTo(f) || !f->rect().intersects(w->geometry()); });
    for (QWidget *a : top)
        for (QWidget *b : top)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " " + b->objectName()));
    // "重置" is on view in the maximised frame, and hides the text again.
    QCOMPARE(f->rect().contains(f->resetLabel->geometry()), maximised);
    if (!maximised) return;
    QVERIFY(f->resetLabel->isVisibleTo(f));
    QTest::mouseClick(f->resetLabel, Qt::LeftButton);
    QVERIFY(Current() && Current() != f);
}

void TestTranslationWindow::escMinimisesKeepingCaptions()
{
    Folder folder(4);
    TranslationWindow *f = Open();
    QVERIFY(f);
    const QString tabs = Tabs(f), title = f->captionLabels[1]->text();
    const int went = WordIndex(f, "went");
    Click(f, LayoutArray::Words, went);
    testsupport::Key(f, Qt::Key_Escape);
    QVERIFY(f->windowState() & Qt::WindowMinimized);
    QCOMPARE(Current(), f);
    QCOMPARE(f->windowTitle(), QString("句读"));
    QCOMPARE(Tabs(f), tabs);
    QCOMPARE(f->captionLabels[1]->text(), title);
    // Nothing else changes: the sentence stays shown and current.
    QCOMPARE(f->lessonLayout.words[went].fore, f->lessonLayout.plainColour);
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
}

void TestTranslationWindow::closingWithoutChangeKeepsTheLesson_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("colour");
    for (int mode = 1; mode <= 5; ++mode) {
        const QByteArray m = "mode " + QByteArray::number(mode);
        QTest::newRow(m + ", red") << mode << "1" << "255";
        QTest::newRow(m + ", new words not shown") << mode << "0" << "255";
        QTest::newRow(m + ", black") << mode << "1" << "0";
        QTest::newRow(m + ", no colour") << mode << "1" << "";
    }
}

void TestTranslationWindow::closingWithoutChangeKeepsTheLesson()
{
    QFETCH(int, mode);
    QFETCH(QString, shown);
    QFETCH(QString, colour);
    Folder folder(mode);
    folder.setFullTextKey("显示生词", shown);
    folder.setFullTextKey("生词颜色", colour);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QByteArray before = main->lessonText.toUtf8();
    // Reveals, toggles and plays are no change to the lesson.
    Click(f, LayoutArray::Words, WordIndex(f, "went"));
    Click(f, LayoutArray::Bands, Tails(f)[0]);
    Click(f, LayoutArray::Chinese, Tails(f)[1]);
    Hover(f, LayoutArray::Words, WordIndex(f, "tired"));
    f->exitToMainWindow();
    QVERIFY(Current() == nullptr);
    QCOMPARE(main->lessonText.toUtf8(), before);
}

void TestTranslationWindow::marksAreWrittenBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("array");
    QTest::addColumn<bool>("kept");
    QTest::newRow("running text: no mark") << 1 << int(LayoutArray::Words) << false;
    QTest::newRow("bilingual: no mark") << 2 << int(LayoutArray::Words) << false;
    QTest::newRow("Chinese hidden, a word") << 3 << int(LayoutArray::Words) << true;
    QTest::newRow("English hidden, a word") << 4 << int(LayoutArray::Words) << true;
    QTest::newRow("English hidden, its cover") << 4 << int(LayoutArray::Covers) << true;
    QTest::newRow("both hidden, a word") << 5 << int(LayoutArray::Words) << true;
}

void TestTranslationWindow::marksAreWrittenBack()
{
    QFETCH(int, mode);
    QFETCH(int, array);
    QFETCH(bool, kept);
    Folder folder(mode);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    main->settings.setValue(Setting::NewWordPosition, "3");
    // Ctrl as the mouse event carries it: no key press reaches the window.
    const int market = WordIndex(f, "market"), busy = WordIndex(f, "busy");
    Click(f, LayoutArray(array), market, Qt::LeftButton, Qt::ControlModifier);
    Click(f, LayoutArray::Words, busy, Qt::LeftButton, Qt::ControlModifier);
    Click(f, LayoutArray::Words, market + 1, Qt::LeftButton, Qt::ControlModifier); // a blank: no word
    QCOMPARE(f->lessonLayout.words[market].newWord, kept);
    QCOMPARE(f->lessonLayout.words[busy].newWord, !kept);
    QCOMPARE(main->settings.value(Setting::NewWordPosition), QString(kept ? "1" : "3"));
    if (kept) QCOMPARE(f->lessonLayout.words[market].fore, QColor(255, 0, 0));
    // A Ctrl+click reveals nothing.
    if (mode >= 4) QVERIFY(Underlined(f).isEmpty());
    QCOMPARE(main->lessonText, kLessonOne); // not before the window closes

    emit f->titleButtons[0]->clicked();
    QString expected = kLessonOne;
    if (kept) expected.replace("market early", "market☆ early").replace("busy☆", "busy");
    QCOMPARE(main->lessonText, expected);
}

void TestTranslationWindow::previousAndNextLesson()
{
    Folder folder(4);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    Click(f, LayoutArray::Words, WordIndex(f, "market"), Qt::LeftButton, Qt::ControlModifier);

    // The next lesson: the lesson left is saved with its mark, the window
    // opens again over the main window, in the same mode, owner of the
    // sound and of the tips.
    main->tipsPage = 5;
    QTest::mouseClick(f->nextLessonButton, Qt::LeftButton);
    TranslationWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(main->CurrentLesson, 2);
    QCOMPARE(main->tipsPage, qint16(7));
    QCOMPARE(TranslationWindow::DisplayMode, 4);
    QCOMPARE(g->geometry(), main->geometry());
    QVERIFY(folder.storedLesson(1).contains("market☆"));
    QVERIFY(!main->isVisible());
    QCOMPARE(g->lessonLayout.sentenceCount(), 2);

    // Past the last title, the first.
    QTest::mouseClick(g->nextLessonButton, Qt::LeftButton);
    TranslationWindow *h = Current();
    QCOMPARE(main->CurrentLesson, 1);
    QVERIFY(DialogScript::messages().isEmpty());

    // Before the first, the first again, and the learner is told.
    QTest::mouseClick(h->previousLessonButton, Qt::LeftButton);
    TranslationWindow *i = Current();
    QVERIFY(i && i != h);
    QCOMPARE(main->CurrentLesson, 1);
    QCOMPARE(DialogScript::messages(), QStringList{"当前已经是第1课"});
    QCOMPARE(i->lessonLayout.sentenceCount(), 3);
}

void TestTranslationWindow::oddLessonsComeBackAsTheyWere_data()
{
    testsupport::AddOddLessonRows(5);
}

void TestTranslationWindow::oddLessonsComeBackAsTheyWere()
{
    // Opened and closed, the lesson is the same to the byte; in the modes
    // that mark new words one Ctrl+click changes one mark. Nothing tells
    // the learner the lesson is not whole.
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Folder folder(mode);
    folder.setBookLesson(1, text);
    TranslationWindow *f = Open();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->lessonText;
    QCOMPARE(before.count(from), 1);
    emit f->titleButtons[0]->clicked();
    QVERIFY(Current() == nullptr);
    QCOMPARE(main->lessonText, before);
    QVERIFY2(DialogScript::messages().isEmpty(), qPrintable(DialogScript::messages().join(' ')));

    if (mode < 3) return;
    main->openTranslationWindow();
    f = Current();
    QVERIFY(f);
    Click(f, LayoutArray::Words, WordIndex(f, word), Qt::LeftButton, Qt::ControlModifier);
    emit f->titleButtons[0]->clicked();
    QString expected = before;
    expected.replace(expected.indexOf(from), from.size(), to);
    QCOMPARE(main->lessonText, expected);
}

QTEST_MAIN(TestTranslationWindow)
#include "tst_translationwindow.moc"
