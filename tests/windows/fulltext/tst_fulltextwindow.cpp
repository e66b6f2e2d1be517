#include "FullTextFolder.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/LayoutTables.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "support/OddLessons.h"
#include "ui/MenuHost.h"
#include "ui/LessonPanel.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/fulltext/FullTextWindow.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace fulltexttest;
using lessons::LayoutArray;
using lessons::LayoutStyle;
using platform::DialogScript;
using platform::ToTwips;

// The full-text window as it opens from its settings on a book-1 lesson
// (speakers, pictures) and a later book in each display mode, its mode
// switch, its frame (maximised or over the main window, the lesson buttons)
// and its closing, which hands the lesson back with the learner's marks.
class TestFullTextWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void opensInEachMode_data();
    void opensInEachMode();
    void settingsAsStored_data();
    void settingsAsStored();
    void switchKeepsTheSettings();
    void programEndStoresTheSettings();
    void revealAndMask();
    void coversRevealTheirSentence();
    void maximiseAndRestore();
    void closingHandsTheLessonBack_data();
    void closingHandsTheLessonBack();
    void previousAndNextLesson_data();
    void previousAndNextLesson();
    void scrolling();
    void scrollKeysAfterAnyClick_data();
    void scrollKeysAfterAnyClick();
    void aLessonThatIsNotWhole();
    void oddLessonsComeBackAsTheyWere_data();
    void oddLessonsComeBackAsTheyWere();
};

void TestFullTextWindow::opensInEachMode_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("tabs");
    for (int book : {1, 2}) {
        const QByteArray b = QByteArray::number(book);
        QTest::newRow("book " + b + ", running text") << book << 1
            << int(book == 1 ? LayoutStyle::SpeakerText : LayoutStyle::RunningText) << "[原文模式]| 对照模式 ";
        QTest::newRow("book " + b + ", bilingual") << book << 2 << int(LayoutStyle::SentenceList) << " 原文模式 |[对照模式]";
        QTest::newRow("book " + b + ", Chinese hidden") << book << 3 << int(LayoutStyle::SentenceList) << " 原文模式 |[对照模式]";
        QTest::newRow("book " + b + ", English hidden") << book << 4 << int(LayoutStyle::SentenceList) << " 原文模式 |[对照模式]";
    }
}

void TestFullTextWindow::opensInEachMode()
{
    QFETCH(int, book);
    QFETCH(int, mode);
    QFETCH(int, style);
    QFETCH(QString, tabs);
    Folder folder(book);
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(!main->isVisible());
    QCOMPARE(main->tipsPage, qint16(1));
    QCOMPARE(playback::Playback::instance().soundOwner, 3);
    QCOMPARE(f->geometry(), main->geometry());

    const lessons::LessonLayout &l = f->lessonLayout;
    QVERIFY2(l.complete, qPrintable(l.missing));
    QCOMPARE(int(l.style), style);
    QCOMPARE(f->modeTabs[0]->text() + "|" + f->modeTabs[1]->text(), tabs);
    QCOMPARE(l.sentenceCount(), book == 1 ? 4 : 3);
    QCOMPARE(f->currentSentenceTail, 0);
    QCOMPARE(f->currentChineseLabel->text(), QString("点击句子显示中文"));
    QCOMPARE(f->captionLabels[6]->text(), main->courseTitleLabel->text() + " - " + main->lessonTitleLabel->text());

    // Book 1's running text has its speakers and both pictures; nothing
    // else does.
    const bool bookOneText = book == 1 && mode == 1;
    QCOMPARE(l.speakers.ubound(), bookOneText ? 4 : 0);
    QCOMPARE(l.pictures.ubound() > 0, bookOneText);
    if (bookOneText) {
        QCOMPARE(l.speakers[2].caption, QString("Ann:"));
        // The text starts below the picture above it.
        QVERIFY(l.words[1].top >= l.pictures[1].top + l.pictures[1].height);
    }
    // Play buttons beside the sentences (none in book 1's running text).
    const int firstOfSecond = Tails(f)[0] + 1;
    QCOMPARE(l.playButtons.exists(firstOfSecond) && l.playButtons[firstOfSecond].visible, !bookOneText);
    // The Chinese lines: shown in the list, in the panel's colour where
    // hidden; the English under covers where it is hidden.
    const int tail = Tails(f)[0];
    QCOMPARE(l.chinese[tail].visible, mode >= 2);
    QCOMPARE(l.chinese[tail].fore == QColor(Qt::white), mode == 3);
    QCOMPARE(l.covers.ubound() > 0, mode == 4);
    QCOMPARE(l.words[tail - 1].visible, mode != 4);
    // New words in the swatch's red.
    const int meet = WordIndex(f, book == 1 ? "meet" : "busy");
    QVERIFY(l.words[meet].newWord);
    QCOMPARE(l.words[meet].fore, QColor(255, 0, 0));

    // The bottom bar: the Chinese line in the running text, the titles
    // over it in the list; the focus holder where the keys may scroll.
    QCOMPARE(f->lessonTitleBar->isVisible(), mode != 1);
    QCOMPARE(f->offWindowFrame->isVisibleTo(f), mode <= 2);
    QCOMPARE(f->textPanel->height(), platform::Twips(l.panelHeight));
    QCOMPARE(f->viewport->thumbShown(), l.scrolls);
    QCOMPARE(f->repeatTimer->interval(), 10);
    QVERIFY(!f->noteBox->isVisible());
    QVERIFY(!f->playSettingsPanel->isVisible());
    QCOMPARE(Forms::get<MenuHost>()->fullTextSpellingBoxItem->text(), QString("打开拼写框"));
}

void TestFullTextWindow::settingsAsStored_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("repeat count as stored") << "朗读次数" << "4" << "count 4";
    QTest::newRow("a pause above 60 is 60") << "间隔时间" << "75" << "pause 60, timer 60010";
    QTest::newRow("pause") << "间隔时间" << "3" << "pause 3, timer 3010";
    QTest::newRow("Chinese masked") << "中文" << "0" << "mask, Allcheck_0";
    QTest::newRow("Chinese shown") << "中文" << "1" << "line, Allcheck_1";
    QTest::newRow("Chinese 2 changes nothing") << "中文" << "2" << "line, Allcheck_0";
    QTest::newRow("Chinese not a number") << "中文" << "True" << "mask, Allcheck_0";
    QTest::newRow("continuous True") << "自动播放" << "True" << "continuous";
    QTest::newRow("continuous 1") << "自动播放" << "1" << "continuous";
    QTest::newRow("continuous empty keeps") << "自动播放" << "" << "continuous kept";
    QTest::newRow("new words hidden") << "显示生词" << "0" << "swatch hidden 65536";
    QTest::newRow("numbers") << "显示句子序号" << "True" << "numbers";
    QTest::newRow("mode empty keeps") << "学习模式" << "" << "mode kept";
}

void TestFullTextWindow::settingsAsStored()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    Folder folder(2);
    folder.setFullTextKey(key, value);
    FullTextWindow::ContinuousPlay = true; // as a previous opening left it
    FullTextWindow::DisplayMode = 2;
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    QString got;
    if (key == "朗读次数") {
        got = "count " + f->repeatCountLabel->text();
    } else if (key == "间隔时间") {
        got = QString("pause %1, timer %2").arg(f->intervalLabel->text()).arg(f->repeatTimer->interval());
    } else if (key == "中文") {
        got = QString(f->currentChineseLabel->isVisible() ? "line" : f->captionLabels[9]->isVisible() ? "mask" : "?") + ", "
            + QFileInfo(f->chineseGlyph().replace('\\', '/')).baseName();
    } else if (key == "自动播放") {
        got = value.isEmpty() ? (FullTextWindow::ContinuousPlay && f->continuousPlayCheckBox->isChecked() ? "continuous kept" : "?")
                              : (FullTextWindow::ContinuousPlay && f->continuousPlayCheckBox->isChecked() ? "continuous" : "not");
        // Continuous play started the first sentence at the opening.
        QCOMPARE(f->currentSentenceTail, Tails(f)[0]);
    } else if (key == "显示生词") {
        got = QString("swatch %1 %2").arg(f->newWordColourSwatch->isVisible() ? "shown" : "hidden",
                                          core::ColorText(f->newWordColour()));
        // The new words look black and stay marked.
        QCOMPARE(f->lessonLayout.words[WordIndex(f, "busy")].fore, lessons::HiddenNewWordColour);
    } else if (key == "显示句子序号") {
        QVERIFY(Forms::get<MenuHost>()->sentenceNumbersItem->isChecked());
        const int first = Tails(f)[0] + 1;
        got = f->lessonLayout.numbers[first].visible && !f->lessonLayout.playButtons[first].visible ? "numbers" : "buttons";
    } else if (key == "学习模式") {
        got = FullTextWindow::DisplayMode == 2 && f->lessonLayout.style == LayoutStyle::SentenceList ? "mode kept" : "?";
    }
    QCOMPARE(got, expected);
    FullTextWindow::ContinuousPlay = false;
}

void TestFullTextWindow::programEndStoresTheSettings()
{
    // The program ends with the window open: what the learner set there is
    // written with the rest of the settings.
    Folder folder(2);
    folder.setFullTextKey("朗读次数", "1");
    folder.setFullTextKey("间隔时间", "0");
    folder.setFullTextKey("学习模式", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    QTest::mouseClick(f->modeTabs[1], Qt::LeftButton); // the bilingual mode, a new window
    f = Current();
    QVERIFY(f);
    f->playSettingsPanel->show();
    QTest::mouseClick(f->repeatCountLabel, Qt::LeftButton);   // 2 plays
    QTest::mouseClick(f->intervalLabel, Qt::LeftButton);  // 1 second
    Forms::find<MainWindow>()->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    QCOMPARE(platform::GetProfileString("全文模式", "朗读次数", ini), QString("2"));
    QCOMPARE(platform::GetProfileString("全文模式", "间隔时间", ini), QString("1"));
    QCOMPARE(platform::GetProfileString("全文模式", "学习模式", ini), QString("2"));
}

void TestFullTextWindow::switchKeepsTheSettings()
{
    Folder folder(2);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    f->playSettingsPanel->show();
    QTest::mouseClick(f->repeatCountLabel, Qt::LeftButton);   // 2 plays
    QTest::mouseClick(f->intervalLabel, Qt::LeftButton);  // 1 second
    QTest::mouseClick(f->intervalLabel, Qt::LeftButton);  // 2 seconds
    f->toggleChineseShown();                                 // Chinese masked
    f->continuousPlayCheckBox->setChecked(true);
    Click(f, LayoutArray::Words, WordIndex(f, "market")); // the sound plays
    QVERIFY(playback::Playback::instance().mediaPlayerWatch()->enabled());

    // The tab of the mode shown: no reload, the sound goes on.
    QTest::mouseClick(f->modeTabs[0], Qt::LeftButton);
    QCOMPARE(Current(), f);
    QVERIFY(playback::Playback::instance().mediaPlayerWatch()->enabled());
    QCOMPARE(f->modeTabs[0]->text(), QString("[原文模式]"));

    // The other tab: the settings stored, a new window, where continuous
    // play starts again from the first sentence.
    HoldCtrl(f);
    Click(f, LayoutArray::Words, WordIndex(f, "market")); // a mark survives the reload
    ReleaseCtrl(f);
    QTest::mouseClick(f->modeTabs[1], Qt::RightButton);
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(g->currentSentenceTail, Tails(g)[0]);
    QCOMPARE(playback::Playback::instance().segmentStart, 0.2);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(main->settings.value(Setting::FullTextMode), QString("2"));
    QCOMPARE(main->settings.value(Setting::FullTextRepeatCount), QString("2"));
    QCOMPARE(main->settings.value(Setting::FullTextRepeatInterval), QString("2"));
    QCOMPARE(main->settings.value(Setting::FullTextChineseShown), QString("0"));
    QCOMPARE(main->settings.value(Setting::FullTextAutoPlay), QString("True"));
    QCOMPARE(main->settings.value(Setting::FullTextNewWordsShown), QString("1"));
    QCOMPARE(FullTextWindow::DisplayMode, 2);
    QCOMPARE(g->modeTabs[1]->text(), QString("[对照模式]"));
    QCOMPARE(g->repeatCountLabel->text(), QString("2"));
    QCOMPARE(g->intervalLabel->text(), QString("2"));
    QCOMPARE(g->repeatTimer->interval(), 2010);
    QVERIFY(g->continuousPlayCheckBox->isChecked());
    QVERIFY(g->captionLabels[9]->isVisible());
    QVERIFY(g->lessonLayout.words[WordIndex(g, "market")].newWord);
    QVERIFY(main->lessonText.contains(QString("market☆")));
    QVERIFY(!main->isVisible());
    QCOMPARE(main->tipsPage, qint16(1));
}

void TestFullTextWindow::revealAndMask()
{
    Folder folder(2);
    folder.setFullTextKey("学习模式", "3");
    folder.setFullTextKey("中文", "0");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    const int tail = Tails(f)[1];
    // Mode 3: a click shows a Chinese line, another hides it again.
    Click(f, LayoutArray::Chinese, tail);
    QCOMPARE(f->lessonLayout.chinese[tail].fore, QColor(Qt::black));
    Click(f, LayoutArray::Chinese, tail);
    QCOMPARE(f->lessonLayout.chinese[tail].fore, QColor(Qt::white));

    // The masked Chinese of the current sentence: one "■" per character,
    // the full stop kept; a click on the mask shows the line until the
    // next sentence.
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    QCOMPARE(f->currentChineseLabel->text(), QString("我们很早就去了市场。"));
    QCOMPARE(f->captionLabels[9]->text(), QString("■■■■■■■■■。"));
    QVERIFY(f->captionLabels[9]->isVisible());
    QTest::mouseClick(f->captionLabels[9], Qt::LeftButton);
    QVERIFY(f->currentChineseLabel->isVisible());
    Click(f, LayoutArray::Words, WordIndex(f, "busy"));
    QVERIFY(f->captionLabels[9]->isVisible());
    QVERIFY(!f->currentChineseLabel->isVisible());
    // "中文：" switches the rule.
    QTest::mouseClick(f->chineseCaption, Qt::LeftButton);
    QVERIFY(f->currentChineseLabel->isVisible());
    QCOMPARE(f->chineseGlyph(), QString("\\bitmap\\Allcheck_1.bmp"));

}

void TestFullTextWindow::coversRevealTheirSentence()
{
    Folder folder(2);
    folder.setFullTextKey("学习模式", "4");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    // A press of any button on a cover shows and underlines its sentence;
    // the others stay covered, and nothing plays.
    const int went = WordIndex(f, "went");
    QTest::mousePress(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(f->lessonLayout.covers[went]));
    QTest::mouseRelease(f->textPanel, Qt::RightButton, Qt::NoModifier, Centre(f->lessonLayout.covers[went]));
    QCOMPARE(Underlined(f), (QStringList{"We", " ", "went", " ", "to", " ", "the", " ", "market", " ", "early", "."}));
    QVERIFY(f->lessonLayout.words[went].visible);
    QVERIFY(f->lessonLayout.words[WordIndex(f, "early")].visible);
    QVERIFY(!f->lessonLayout.words[WordIndex(f, "busy")].visible);
    QCOMPARE(f->currentSentenceTail, Tails(f)[1]);
    QVERIFY(!playback::Playback::instance().mediaPlayerWatch()->enabled());
    // The first sentence's walk back ends at the first label.
    Click(f, LayoutArray::Covers, WordIndex(f, "busy"));
    QCOMPARE(Underlined(f).first(), QString("It"));
}

void TestFullTextWindow::maximiseAndRestore()
{
    Folder folder(1);
    folder.setFullTextKey("窗口最大化", "True");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(menus->fullTextMaximiseItem->isChecked());
    const QSize screen = platform::ScreenSize();
    QCOMPARE(f->geometry(), QRect(0, 0, screen.width(), screen.height() - (screen.height() - platform::WorkArea().bottom() - 1)));
    auto checkFrame = [](FullTextWindow *w) {
        // The viewport ends 100 twips left of the right edge and 860 above
        // the bottom; the lesson buttons stand 660 above the bottom, 450
        // from the right edge and 330 apart; the text panel leaves 420 for
        // the scroll bar.
        const double width = ToTwips(w->width()), height = ToTwips(w->height());
        QVERIFY(qAbs(ToTwips(w->viewport->x() + w->viewport->width()) - (width - 100)) <= 15);
        QVERIFY(qAbs(ToTwips(w->viewport->y() + w->viewport->height()) - (height - 860)) <= 15);
        QVERIFY(qAbs(ToTwips(w->nextLessonButton->x() + w->nextLessonButton->width()) - (width - 450)) <= 15);
        QVERIFY(qAbs(ToTwips(w->nextLessonButton->x() - w->previousLessonButton->x() - w->previousLessonButton->width()) - 330) <= 15);
        QVERIFY(qAbs(ToTwips(w->nextLessonButton->y()) - (height - 660)) <= 15);
        QVERIFY(qAbs(w->lessonLayout.panelWidth - (ToTwips(w->viewport->width()) - 420)) <= 15);
        // The bottom bar 570 above the bottom, up to the lesson buttons;
        // the close button 465 from the right edge, the minimise button 600
        // left of it, the settings image 800 from the right edge; the tips
        // button beside it, and all of them within the window.
        QVERIFY(qAbs(ToTwips(w->lessonTitleBar->y()) - (height - 570)) <= 15);
        QCOMPARE(w->lessonTitleBar->x() + w->lessonTitleBar->width(), w->previousLessonButton->x());
        QVERIFY(qAbs(ToTwips(w->titleButtons[0]->x()) - (width - 465)) <= 15);
        QVERIFY(qAbs(ToTwips(w->titleButtons[0]->x() - w->titleButtons[1]->x()) - 600) <= 15);
        QVERIFY(qAbs(ToTwips(w->settingsIcon->x()) - (width - 800)) <= 15);
        for (QWidget *c : {static_cast<QWidget *>(w->titleButtons[0]), static_cast<QWidget *>(w->titleButtons[1]),
                           static_cast<QWidget *>(w->settingsIcon), static_cast<QWidget *>(w->tipsButton)})
            QVERIFY(w->rect().contains(c->geometry()));
        QVERIFY(!w->tipsButton->geometry().intersects(w->settingsIcon->geometry()));
        QVERIFY(!w->titleButtons[1]->geometry().intersects(w->titleButtons[0]->geometry()));
    };
    checkFrame(f);

    // A press on the body moves the window only once the mouse moves.
    QTest::mousePress(f, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    QVERIFY(!platform::IsDragging());
    QMouseEvent moved(QEvent::MouseMove, QPointF(320, 30), f->mapToGlobal(QPointF(320, 30)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &moved);
    QVERIFY(platform::IsDragging());
    QTest::mouseRelease(f, Qt::LeftButton, Qt::NoModifier, QPoint(320, 30));
    QVERIFY(!platform::IsDragging());

    // A double click on the window's body: back over the main window, the
    // flag of both windows cleared and stored, the lesson laid out anew.
    Click(f, LayoutArray::Words, WordIndex(f, "Ann"));
    QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    QTest::mouseRelease(f, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(g->geometry(), main->geometry());
    QVERIFY(!menus->fullTextMaximiseItem->isChecked());
    QVERIFY(!menus->translationMaximiseItem->isChecked());
    QCOMPARE(main->settings.value(Setting::FullTextMaximised), QString("False"));
    QCOMPARE(g->currentSentenceTail, 0);
    QVERIFY(!playback::Playback::instance().mediaPlayerWatch()->enabled());
    checkFrame(g);

    // The menu item does the same the other way.
    menus->fullTextMaximiseItem->trigger();
    FullTextWindow *h = Current();
    QVERIFY(h && h != g);
    QVERIFY(menus->fullTextMaximiseItem->isChecked());
    QVERIFY(menus->translationMaximiseItem->isChecked());
    QCOMPARE(main->settings.value(Setting::FullTextMaximised), QString("True"));
    QCOMPARE(h->width(), screen.width());

    // Minimising goes on playing.
    Click(h, LayoutArray::Words, WordIndex(h, "Ann"));
    emit h->titleButtons[1]->clicked();
    QVERIFY(playback::Playback::instance().mediaPlayerWatch()->enabled());
}

void TestFullTextWindow::closingHandsTheLessonBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("running text") << 1;
    QTest::newRow("bilingual") << 2;
    QTest::newRow("Chinese hidden") << 3;
}

void TestFullTextWindow::closingHandsTheLessonBack()
{
    QFETCH(int, mode);
    Folder folder(1);
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const int ann = WordIndex(f, "Ann"), meet = WordIndex(f, "meet");
    // Ctrl + click marks "Ann", unmarks "meet"; the new-word window starts
    // again from its first word.
    main->settings.setValue(Setting::NewWordPosition, "3");
    HoldCtrl(f);
    QVERIFY(f->CtrlHeld);
    Click(f, LayoutArray::Words, ann);
    Click(f, LayoutArray::Words, meet);
    Click(f, LayoutArray::Words, ann + 1); // "." is no word
    QCOMPARE(main->settings.value(Setting::NewWordPosition), QString("1"));
    ReleaseCtrl(f);
    QVERIFY(!f->CtrlHeld);
    QVERIFY(f->lessonLayout.words[ann].newWord);
    QCOMPARE(f->lessonLayout.words[ann].fore, QColor(255, 0, 0));
    QVERIFY(!f->lessonLayout.words[meet].newWord);
    QCOMPARE(main->lessonText, kBookOne); // not before the window closes

    // The close button: settings stored, the main window back, the lesson
    // rebuilt with the marks.
    f->playSettingsPanel->show();
    QTest::mouseClick(f->repeatCountLabel, Qt::RightButton); // 0 plays
    emit f->titleButtons[0]->clicked();
    QVERIFY(Current() == nullptr);
    QVERIFY(main->isVisible());
    QCOMPARE(main->settings.value(Setting::FullTextRepeatCount), QString("0"));
    QString expected = kBookOne;
    expected.replace("Ann.", "Ann☆.").replace("meet☆", "meet");
    QCOMPARE(main->lessonText, expected);
}

void TestFullTextWindow::previousAndNextLesson_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("other");
    QTest::newRow("book 1") << 1 << 3;
    QTest::newRow("book 2") << 2 << 2;
}

void TestFullTextWindow::previousAndNextLesson()
{
    QFETCH(int, book);
    QFETCH(int, other);
    Folder folder(book);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    f->move(40, 30);
    const int word = WordIndex(f, book == 1 ? "Hello" : "market");
    HoldCtrl(f);
    Click(f, LayoutArray::Words, word);
    ReleaseCtrl(f);

    // The next lesson: the lesson left is saved with its mark, the window
    // opens again where it stood, owner of the sound and the tips.
    main->tipsPage = 5;
    QTest::mouseClick(f->nextLessonButton, Qt::LeftButton);
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(main->CurrentLesson, other);
    QCOMPARE(g->pos(), QPoint(40, 30));
    QCOMPARE(main->tipsPage, qint16(1));
    QVERIFY(folder.storedLesson(1).contains(book == 1 ? "Hello☆" : "market☆"));
    QVERIFY(!main->isVisible());
    QCOMPARE(g->lessonLayout.sentenceCount(), 2);

    // Past the last title, the first.
    QTest::mouseClick(g->nextLessonButton, Qt::LeftButton);
    FullTextWindow *h = Current();
    QCOMPARE(main->CurrentLesson, 1);
    QVERIFY(DialogScript::messages().isEmpty());

    // Before the first, the first again, and the learner is told.
    QTest::mouseClick(h->previousLessonButton, Qt::LeftButton);
    FullTextWindow *i = Current();
    QVERIFY(i && i != h);
    QCOMPARE(main->CurrentLesson, 1);
    QCOMPARE(DialogScript::messages(), QStringList{"当前已经是第1课"});
    QCOMPARE(DialogScript::last().title, QString("提示"));
    QCOMPARE(i->pos(), QPoint(40, 30));
}

void TestFullTextWindow::scrolling()
{
    Folder folder(2);
    QStringList records;
    for (int i = 1; i <= 40; ++i) records << QString("Sentence number %1 is here.#第%1句。#000# #0.1#0.2#0.1#0.2").arg(i);
    folder.setBookLesson(1, "*" + records.join('*') + "*");
    folder.setFullTextKey("学习模式", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    ui::TextViewport *v = f->viewport;
    QVERIFY(v->thumbShown());
    const double view = ToTwips(v->height()), panel = ToTwips(f->textPanel->height());
    QVERIFY(panel > view + 2000);

    // The buttons: 500 a step, snapping at the ends; the thumb follows in
    // whole percents; the keyboard goes back to the holder.
    QTest::mouseClick(v->scrollDownButton, Qt::LeftButton);
    QCOMPARE(v->panelTop(), -500.0);
    QCOMPARE(f->textPanel->y(), -33);
    QVERIFY(f->keyReceiver->hasFocus());
    const double track = ToTwips(v->scrollDownButton->y()) - 555 - 255;
    QCOMPARE(v->thumbTop(), std::floor(500 / (panel - view) * 100) * track / 100 + 255);
    QTest::mouseClick(v->scrollUpButton, Qt::LeftButton);
    QCOMPARE(v->panelTop(), 0.0);
    QTest::mouseClick(v->scrollUpButton, Qt::LeftButton);
    QCOMPARE(v->panelTop(), 0.0);

    // The arrow keys in the holder; another key only places the thumb.
    Key(f, Qt::Key_Down);
    Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), -1000.0);
    Key(f, Qt::Key_Up);
    QCOMPARE(v->panelTop(), -500.0);
    Key(f, Qt::Key_A);
    QCOMPARE(v->panelTop(), -500.0);
    for (int i = 0; i < 100; ++i) Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), view - panel);
    QCOMPARE(v->thumbTop(), track + 255);

    // The thumb dragged with the left button; the right button does nothing.
    QTest::mousePress(v->scrollThumb, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent up(QEvent::MouseMove, QPointF(5, -2000), QPointF(5, -2000), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->scrollThumb, &up);
    QCOMPARE(v->thumbTop(), 255.0);
    QCOMPARE(v->panelTop(), 0.0);
    QMouseEvent right(QEvent::MouseMove, QPointF(5, 60), QPointF(5, 60), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(v->scrollThumb, &right);
    QCOMPARE(v->panelTop(), 0.0);

    // Where the holder is out of reach (the modes that hide a language) the
    // arrows do not scroll.
    MainWindow *main = Forms::find<MainWindow>();
    f->switchDisplayMode(3);
    FullTextWindow *g = Current();
    QCOMPARE(main->settings.value(Setting::FullTextMode), QString("3"));
    QVERIFY(!g->offWindowFrame->isVisibleTo(g));
    Key(g, Qt::Key_Down);
    QCOMPARE(g->viewport->panelTop(), 0.0);
}

void TestFullTextWindow::scrollKeysAfterAnyClick_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("target"); // a LayoutArray; -1 the scroll thumb, -2 the bare text panel
    QTest::addColumn<int>("button"); // 0: a double click
    // A click that opened the note box gives the keyboard to the note: then
    // what follows it, a click on a word or the note saved.
    QTest::addColumn<QString>("then");
    const int left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("bilingual, a word") << 2 << int(LayoutArray::Words) << left << "";
    QTest::newRow("bilingual, a word, right button") << 2 << int(LayoutArray::Words) << right << "";
    QTest::newRow("bilingual, a word, double click, a word") << 2 << int(LayoutArray::Words) << 0 << "word";
    QTest::newRow("bilingual, a Chinese line") << 2 << int(LayoutArray::Chinese) << left << "";
    QTest::newRow("bilingual, a play button") << 2 << int(LayoutArray::PlayButtons) << left << "";
    QTest::newRow("bilingual, a note marker, the note saved") << 2 << int(LayoutArray::NoteMarkers) << left << "save";
    QTest::newRow("running text, a word") << 1 << int(LayoutArray::Words) << left << "";
    QTest::newRow("running text, a double click, a word") << 1 << int(LayoutArray::Words) << 0 << "word";
    QTest::newRow("the scroll thumb") << 2 << -1 << left << "";
    QTest::newRow("the bare text panel") << 2 << -2 << left << "";
}

void TestFullTextWindow::scrollKeysAfterAnyClick()
{
    // Whatever the click in the text, the arrow keys scroll afterwards.
    QFETCH(int, mode);
    QFETCH(int, target);
    QFETCH(int, button);
    QFETCH(QString, then);
    Folder folder(2);
    QStringList records;
    for (int i = 1; i <= (mode == 1 ? 120 : 40); ++i)
        records << QString("Sentence number %1 is here.#第%1句。#000#%2#0.1#0.2#0.1#0.2").arg(i).arg(i == 1 ? "a note" : " ");
    folder.setBookLesson(1, "*" + records.join('*') + "*");
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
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
        if (button == 0) DoubleClick(f, LayoutArray(target), k);
        else Click(f, LayoutArray(target), k, Qt::MouseButton(button));
    }
    if (!then.isEmpty()) {
        QVERIFY(f->noteBox->isVisible());
        QVERIFY(f->noteEdit->hasFocus());
        if (then == "save") QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
        else Click(f, LayoutArray::Words, testsupport::FirstReachable(f->textPanel, f->lessonLayout.words, int(LayoutArray::Words)));
    }
    const double top = v->panelTop();
    Key(f, Qt::Key_Down);
    QCOMPARE(v->panelTop(), top - 500);
    Key(f, Qt::Key_Up);
    QCOMPARE(v->panelTop(), top);
}

void TestFullTextWindow::aLessonThatIsNotWhole()
{
    // Text after the last "*": shown as far as it goes, the learner told,
    // and the lesson left as it was at the closing.
    Folder folder(2);
    const QString damaged = kBookTwo + "half a sentence#半句";
    folder.setBookLesson(1, damaged);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    QVERIFY(!f->lessonLayout.complete);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains("不会保存"));
    HoldCtrl(f);
    Click(f, LayoutArray::Words, WordIndex(f, "market"));
    ReleaseCtrl(f);
    f->exitToMainWindow();
    QCOMPARE(Forms::find<MainWindow>()->lessonText, damaged);
}

void TestFullTextWindow::oddLessonsComeBackAsTheyWere_data()
{
    testsupport::AddOddLessonRows(4);
}

void TestFullTextWindow::oddLessonsComeBackAsTheyWere()
{
    // Opened and closed, the lesson is the same to the byte; one Ctrl+click
    // changes one mark. Nothing tells the learner the lesson is not whole.
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Folder folder(2);
    folder.setBookLesson(1, text);
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->lessonText;
    QCOMPARE(before.count(from), 1);
    emit f->titleButtons[0]->clicked();
    QVERIFY(Current() == nullptr);
    QCOMPARE(main->lessonText, before);
    QVERIFY2(DialogScript::messages().isEmpty(), qPrintable(DialogScript::messages().join(' ')));

    // The words of the English-hidden mode lie under their covers.
    if (mode == 4) return;
    main->openFullTextWindow();
    f = Current();
    QVERIFY(f);
    HoldCtrl(f);
    Click(f, LayoutArray::Words, WordIndex(f, word));
    ReleaseCtrl(f);
    emit f->titleButtons[0]->clicked();
    QString expected = before;
    expected.replace(expected.indexOf(from), from.size(), to);
    QCOMPARE(main->lessonText, expected);
}

QTEST_MAIN(TestFullTextWindow)
#include "tst_fulltextwindow.moc"
