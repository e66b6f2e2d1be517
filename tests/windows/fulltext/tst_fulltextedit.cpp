#include "FullTextFolder.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "dictionary/WordSounds.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "ui/TipsWindow.h"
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
#include <QPushButton>
#include <QtTest>

using namespace fulltexttest;
using lessons::LayoutArray;
using platform::DialogScript;
using platform::ToTwips;

// What the learner changes in the full-text window: new words and their
// colour, notes per sentence, sentence numbers, the spelling box, the
// settings menu with its fonts; the word-data check; the move of the text
// with the sentence being played.
class TestFullTextEdit : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void newWordsShownHiddenAndRecoloured();
    void notesGoIntoTheirRecords();
    void aSavedNoteShowsItsMarkerAtOnce_data();
    void aSavedNoteShowsItsMarkerAtOnce();
    void theNoteBoxTakesTheKeyboard_data();
    void theNoteBoxTakesTheKeyboard();
    void anOpenNoteIsKeptOnEveryWayOut_data();
    void anOpenNoteIsKeptOnEveryWayOut();
    void noteBoxPlace_data();
    void noteBoxPlace();
    void numbersInPlaceOfPlayButtons();
    void spellingBoxAndMenus();
    void fontItems();
    void wordDataCheck();
    void theTextFollowsThePlay();
};

void TestFullTextEdit::newWordsShownHiddenAndRecoloured()
{
    Folder folder(1);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const int meet = WordIndex(f, "meet"), desk = WordIndex(f, "desk"), ann = WordIndex(f, "Ann");
    f->showPlaySettings();

    // Off: the new words look black and stay marked; the swatch goes.
    f->newWordsShownCheckBox->click();
    QCOMPARE(f->lessonLayout.words[meet].fore, lessons::HiddenNewWordColour);
    QCOMPARE(f->lessonLayout.words[desk].fore, lessons::HiddenNewWordColour);
    QCOMPARE(f->lessonLayout.words[ann].fore, QColor(Qt::black));
    QVERIFY(!f->newWordColourSwatch->isVisible());
    // On again: the stored colour.
    f->newWordsShownCheckBox->click();
    QCOMPARE(f->lessonLayout.words[meet].fore, QColor(255, 0, 0));
    QVERIFY(f->newWordColourSwatch->isVisible());

    // Another colour for the new words only, stored as its decimal value;
    // a cancelled dialog keeps it.
    DialogScript::pushColor(QColor(0, 128, 0));
    QTest::mouseClick(f->newWordColourSwatch, Qt::LeftButton);
    QCOMPARE(f->lessonLayout.words[meet].fore, QColor(0, 128, 0));
    QCOMPARE(f->lessonLayout.words[ann].fore, QColor(Qt::black));
    QCOMPARE(main->settings.value(Setting::FullTextNewWordColor), QString("32768"));
    DialogScript::pushColor(QColor(0, 0, 255), false);
    QTest::mouseClick(f->newWordColourSwatch, Qt::LeftButton);
    QCOMPARE(f->lessonLayout.words[meet].fore, QColor(0, 128, 0));
    QCOMPARE(main->settings.value(Setting::FullTextNewWordColor), QString("32768"));

    // Hidden at the closing: the marks are written all the same, with the
    // box's state.
    f->newWordsShownCheckBox->click();
    f->exitToMainWindow();
    QCOMPARE(main->lessonText, kBookOne);
    QCOMPARE(main->settings.value(Setting::FullTextNewWordsShown), QString("0"));
}

void TestFullTextEdit::notesGoIntoTheirRecords()
{
    Folder folder(1);
    folder.setFullTextKey("学习模式", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QList<int> tails = Tails(f);
    QVERIFY(f->lessonLayout.noteMarkers[tails[1]].visible);
    QVERIFY(!f->lessonLayout.noteMarkers[tails[2]].visible);

    // The marker opens the sentence's note, trimmed; the A-B key is off.
    Click(f, LayoutArray::Words, WordIndex(f, "Ann"));
    Click(f, LayoutArray::NoteMarkers, tails[1]);
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteEdit->toPlainText(), QString("a note"));
    QVERIFY(!f->abEnabled());
    QVERIFY(!playback::Playback::instance().mediaPlayerWatch()->enabled());
    // The separators of the lesson and the new-word mark cannot enter it.
    f->noteEdit->setPlainText("see #1 | ☆x*");
    QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
    QVERIFY(!f->noteBox->isVisible());
    QCOMPARE(lessons::FieldsAt(f->lessonLayout, tails[1]).note, QString(" see ＃1 ｜ x＊"));
    QCOMPARE(DialogScript::messages().size(), 1);
    QCOMPARE(DialogScript::messages().first(), lessons::ReplacedMarksMessage());

    // A sentence without a note: the double click on a word opens an empty
    // box; its close button saves as the save button does and the marker
    // comes.
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "desk"));
    QCOMPARE(f->noteSentenceTail, tails[2]);
    QCOMPARE(f->noteEdit->toPlainText(), QString());
    f->noteEdit->setPlainText("a desk");
    emit f->titleButtons[2]->clicked();
    QVERIFY(f->lessonLayout.noteMarkers[tails[2]].visible);
    // An emptied note is " " and its marker goes.
    Click(f, LayoutArray::NoteMarkers, tails[1]);
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteEdit->toPlainText(), QString("see ＃1 ｜ x＊"));
    f->noteEdit->clear();
    QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
    QCOMPARE(lessons::FieldsAt(f->lessonLayout, tails[1]).note, QString(" "));
    QVERIFY(!f->lessonLayout.noteMarkers[tails[1]].visible);

    f->exitToMainWindow();
    QString expected = kBookOne;
    expected.replace("#000# a note#", "#000# #").replace("desk☆?#这是你的新书桌吗？#000# #", "desk☆?#这是你的新书桌吗？#000# a desk#");
    QCOMPARE(main->lessonText, expected);
    QCOMPARE(lessons::SentenceCount(main->lessonText), 4);
}

void TestFullTextEdit::aSavedNoteShowsItsMarkerAtOnce_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("word");
    QTest::newRow("book 1, speakers") << 1 << "desk";
    QTest::newRow("book 2, running text") << 2 << "market";
}

void TestFullTextEdit::aSavedNoteShowsItsMarkerAtOnce()
{
    // In 原文模式 the marker comes with the saved note and goes with the
    // emptied one, without opening the window again.
    QFETCH(int, book);
    QFETCH(QString, word);
    Folder folder(book);
    folder.setFullTextKey("学习模式", "1");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    const int tail = Tails(f)[book == 1 ? 2 : 1];
    QVERIFY(!f->lessonLayout.noteMarkers[tail].visible);

    DoubleClick(f, LayoutArray::Words, WordIndex(f, word));
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteSentenceTail, tail);
    testsupport::Type(f, "my note");
    QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
    QVERIFY(!f->noteBox->isVisible());
    QVERIFY(f->lessonLayout.noteMarkers[tail].visible);
    // On view: a click on it opens the note.
    Click(f, LayoutArray::NoteMarkers, tail);
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteEdit->toPlainText(), QString("my note"));

    // Emptied and saved: the marker goes, and its place opens nothing.
    QTest::mouseClick(f->noteEdit->viewport(), Qt::LeftButton);
    QTest::keyClick(f->noteEdit, Qt::Key_End);
    for (int i = 0; i < 7; ++i) QTest::keyClick(f->noteEdit, Qt::Key_Backspace);
    QCOMPARE(f->noteEdit->toPlainText(), QString());
    QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
    QCOMPARE(lessons::FieldsAt(f->lessonLayout, tail).note, QString(" "));
    QVERIFY(!f->lessonLayout.noteMarkers[tail].visible);
    Click(f, LayoutArray::NoteMarkers, tail);
    QVERIFY(!f->noteBox->isVisible());
}

void TestFullTextEdit::theNoteBoxTakesTheKeyboard_data()
{
    // Every way the note box opens, in every mode that opens it: what the
    // learner types straight away is the note.
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("early"); // before the opening's half second is over
    QTest::newRow("running text, a double click") << 2 << 1 << "double click" << false;
    QTest::newRow("book 1 running text, a double click") << 1 << 1 << "double click" << false;
    QTest::newRow("bilingual, a double click") << 2 << 2 << "double click" << false;
    QTest::newRow("Chinese hidden, a double click") << 2 << 3 << "double click" << false;
    QTest::newRow("English hidden, a double click on a cover") << 2 << 4 << "cover" << false;
    QTest::newRow("book 1 running text, the note marker") << 1 << 1 << "marker" << false;
    QTest::newRow("bilingual, the note marker") << 1 << 2 << "marker" << false;
    QTest::newRow("bilingual, a double click at once") << 2 << 2 << "double click" << true;
}

void TestFullTextEdit::theNoteBoxTakesTheKeyboard()
{
    QFETCH(int, book);
    QFETCH(int, mode);
    QFETCH(QString, opener);
    QFETCH(bool, early);
    Folder folder(book);
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    if (!early) f->focusTimer->tick();
    const int tail = Tails(f)[1];
    const int word = WordIndex(f, book == 1 ? "Tom" : "market");
    if (opener == "marker") Click(f, LayoutArray::NoteMarkers, tail);
    else DoubleClick(f, opener == "cover" ? LayoutArray::Covers : LayoutArray::Words, word);
    // The opening's hand-over of the keyboard, due now, leaves it there.
    if (early) f->focusTimer->tick();
    QVERIFY(f->noteBox->isVisible());
    QCOMPARE(f->noteSentenceTail, tail);
    const QString note = f->noteEdit->toPlainText();
    testsupport::Type(f, "xyz");
    QCOMPARE(f->noteEdit->toPlainText(), note + "xyz");
    // Saved, the keyboard goes back where the arrow keys scroll.
    QTest::mouseClick(f->noteSaveButton, Qt::LeftButton);
    QCOMPARE(lessons::FieldsAt(f->lessonLayout, tail).note, " " + note + "xyz");
    if (f->offWindowFrame->isVisibleTo(f)) QVERIFY(f->keyReceiver->hasFocus());
}

void TestFullTextEdit::anOpenNoteIsKeptOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "close";
    QTest::newRow("closed by the window system") << "system close";
    QTest::newRow("next lesson") << "next lesson";
    QTest::newRow("another display mode") << "mode";
    QTest::newRow("maximise") << "maximise";
    QTest::newRow("font reset") << "fonts";
}

void TestFullTextEdit::anOpenNoteIsKeptOnEveryWayOut()
{
    // A note typed and not saved goes into its record whichever way the
    // window is left, as the box's close button would store it.
    QFETCH(QString, way);
    Folder folder(2);
    folder.setFullTextKey("学习模式", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    DoubleClick(f, LayoutArray::Words, WordIndex(f, "market"));
    QVERIFY(f->noteBox->isVisible());
    testsupport::Type(f, "buy apples");

    if (way == "close") {
        emit f->titleButtons[0]->clicked();
    } else if (way == "system close") {
        f->close();
    } else if (way == "next lesson") {
        QTest::mouseClick(f->nextLessonButton, Qt::LeftButton);
    } else if (way == "mode") {
        QTest::mouseClick(f->modeTabs[0], Qt::LeftButton);
    } else if (way == "maximise") {
        Forms::get<MenuHost>()->fullTextMaximiseItem->trigger();
    } else if (way == "fonts") {
        Forms::get<MenuHost>()->fullTextResetFontItem->trigger();
    }
    const QString record = lessons::SentenceRecordAt(way == "next lesson" ? folder.storedLesson(1) : main->lessonText, 2);
    QCOMPARE(lessons::CutRecord(record).note, QString(" buy apples"));
}

void TestFullTextEdit::noteBoxPlace_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rule");
    QTest::newRow("bilingual") << 2 << 2 << "above";
    QTest::newRow("book 1 running text") << 1 << 1 << "below top";
    QTest::newRow("book 2 running text") << 2 << 1 << "below bottom";
    QTest::newRow("book 2 Chinese hidden") << 2 << 3 << "below bottom";
}

void TestFullTextEdit::noteBoxPlace()
{
    QFETCH(int, book);
    QFETCH(int, mode);
    QFETCH(QString, rule);
    Folder folder(book);
    folder.setFullTextKey("学习模式", QString::number(mode));
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    // Without a current sentence nothing opens.
    f->showNoteBox();
    QVERIFY(!f->noteBox->isVisible());

    const int tail = Tails(f)[0];
    Click(f, LayoutArray::Words, 2);
    QTest::mouseClick(f->textPanel, Qt::LeftButton, Qt::NoModifier, testsupport::BarePoint(f->textPanel));
    // The box opens on the current sentence though the click stopped it.
    f->showNoteBox();
    QVERIFY(f->noteBox->isVisible());
    const LabelItem &t = f->lessonLayout.words[tail];
    const double y = f->viewportTop() + f->viewport->panelTop() + t.top;
    const double top = rule == "above" ? y - 30 : rule == "below top" ? y + 60 : y + t.height - 30;
    QVERIFY2(qAbs(ToTwips(f->noteBox->y()) - std::max(top, 0.0)) <= 15, qPrintable(rule));
    QVERIFY(qAbs(ToTwips(f->noteBox->x()) - (t.left + 450)) <= 15);
}

void TestFullTextEdit::numbersInPlaceOfPlayButtons()
{
    Folder folder(2);
    folder.setFullTextKey("学习模式", "2");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QAction *item = Forms::get<MenuHost>()->sentenceNumbersItem;
    const int second = Tails(f)[0] + 1;
    auto shows = [&](int first) {
        return QString(f->lessonLayout.numbers[first].visible ? "number " : "") + (f->lessonLayout.playButtons[first].visible ? "button" : "");
    };
    QCOMPARE(shows(1), QString("button"));
    item->trigger();
    QVERIFY(item->isChecked());
    QCOMPARE(shows(1), QString("number "));
    QCOMPARE(shows(second), QString("number "));
    QCOMPARE(f->lessonLayout.numbers[second].caption, QString("2."));
    QCOMPARE(main->settings.value(Setting::FullTextSentenceNumbers), QString("True"));
    f->toggleSentenceNumbers();
    QVERIFY(!item->isChecked());
    QCOMPARE(shows(second), QString("button"));
    QCOMPARE(main->settings.value(Setting::FullTextSentenceNumbers), QString("False"));
    // The next opening lays the numbers out as the mark says.
    item->trigger();
    f->switchDisplayMode(1);
    FullTextWindow *g = Current();
    QVERIFY(g->lessonLayout.numbers[Tails(g)[0] + 1].visible);
}

void TestFullTextEdit::spellingBoxAndMenus()
{
    Folder folder(2);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MenuHost *menus = Forms::get<MenuHost>();
    menus->fullTextSpellingBoxItem->trigger();
    QVERIFY(f->spellingPanel->isVisible());
    QCOMPARE(menus->fullTextSpellingBoxItem->text(), QString("关闭拼写框"));
    QVERIFY(f->spellingBox->hasFocus());
    // The box lies along the bottom of the text, inside the viewport.
    QVERIFY(f->spellingPanel->geometry().right() < f->viewport->geometry().right());
    QVERIFY(f->spellingPanel->geometry().bottom() <= f->viewport->geometry().bottom());
    menus->fullTextSpellingBoxItem->trigger();
    QVERIFY(!f->spellingPanel->isVisible());
    QCOMPARE(menus->fullTextSpellingBoxItem->text(), QString("打开拼写框"));

    menus->fullTextPlaySettingsItem->trigger();
    QVERIFY(f->playSettingsPanel->isVisible());
    emit f->titleButtons[3]->clicked();
    QVERIFY(!f->playSettingsPanel->isVisible());
    menus->fullTextTipsItem->trigger();
    QVERIFY(Forms::find<TipsWindow>() && Forms::find<TipsWindow>()->isVisible());
    Forms::Unload<TipsWindow>();
    QTest::mouseClick(f->tipsButton, Qt::LeftButton);
    QVERIFY(Forms::find<TipsWindow>());
    Forms::Unload<TipsWindow>();

    // Closed, the window serves no item.
    f->exitToMainWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    menus->fullTextPlaySettingsItem->trigger();
    menus->fullTextSpellingBoxItem->trigger();
    QVERIFY(!Forms::find<FullTextWindow>());
}

void TestFullTextEdit::fontItems()
{
    Folder folder(2);
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    MenuHost *menus = Forms::get<MenuHost>();
    // A cancelled dialog changes nothing.
    menus->fullTextEnglishFontItem->trigger();
    QCOMPARE(Current(), f);
    QCOMPARE(main->settings.value(Setting::FullTextEnglishFontSize), QString("14.25"));

    DialogScript::pushFont(QFont("DejaVu Serif", 12));
    menus->fullTextEnglishFontItem->trigger();
    FullTextWindow *g = Current();
    QVERIFY(g && g != f);
    QCOMPARE(main->settings.value(Setting::FullTextEnglishFontSize), QString("12"));
    QCOMPARE(main->settings.value(Setting::FullTextEnglishFontName), QString("DejaVu Serif"));
    QCOMPARE(g->lessonLayout.words.templ().font.family(), QString("DejaVu Serif"));
    QCOMPARE(main->tipsPage, qint16(1));
    QCOMPARE(playback::Playback::instance().soundOwner, 3);

    QFont sans("DejaVu Sans");
    sans.setPointSizeF(10.5);
    DialogScript::pushFont(sans);
    menus->fullTextChineseFontItem->trigger();
    QCOMPARE(main->settings.value(Setting::FullTextChineseFontSize), QString("10.5"));
    QCOMPARE(main->settings.value(Setting::FullTextChineseFontName), QString("DejaVu Sans"));

    menus->fullTextResetFontItem->trigger();
    FullTextWindow *h = Current();
    QCOMPARE(QStringList({main->settings.value(Setting::FullTextEnglishFontSize), main->settings.value(Setting::FullTextEnglishFontName), main->settings.value(Setting::FullTextChineseFontSize), main->settings.value(Setting::FullTextChineseFontName)}),
             (QStringList{"14.25", "Times New Roman", "10.5", "新宋体"}));
    QCOMPARE(h->lessonLayout.words.templ().font.pointSizeF(), 14.25);
}

void TestFullTextEdit::wordDataCheck()
{
    Folder folder(2);
    folder.setBookLesson(1, "*A busy day, Bob.#忙碌的一天。#000# #0.2#0.9#0.3#1.0*");
    folder.dir.writeText936("\\dkl.ocb", "$a[ə]art. 一$busy[ˈbɪzi]adj. 忙碌的$day[]n. 天$");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    for (const QString w : {"a", "busy"}) {
        const QString path = dictionary::KeyedWordSoundPath("\\words\\", w, ".mp3");
        QVERIFY(!path.isEmpty());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeFileBytes(path, "x"));
    }
    // Reached from the focus holder by Tab, Tab, then Space.
    QVERIFY(f->keyReceiver->hasFocus());
    Key(f, Qt::Key_Tab);
    Key(f, Qt::Key_Tab);
    QVERIFY(f->wordDataCheckButton->hasFocus());
    Key(f, Qt::Key_Space);
    QCOMPARE(DialogScript::messages(),
             (QStringList{"没有音标！", "没有语音！", "没有音标！", "没有解释！", "没有语音！"}));
    QCOMPARE(DialogScript::last().title, QGuiApplication::applicationDisplayName());
    // The popup shows the last word; no look-up was made.
    QVERIFY(f->wordPopup->isVisible());
    QCOMPARE(f->wordPopup->headwordLabel->text(), QString("Bob"));
    QCOMPARE(f->wordPopup->lastLookupWord(), QString());
}

void TestFullTextEdit::theTextFollowsThePlay()
{
    Folder folder(2);
    QStringList records;
    for (int i = 1; i <= 30; ++i) records << QString("Line %1 of the lesson.#第%1行。#000# #0.1#0.2#0.1#0.2").arg(i);
    folder.setBookLesson(1, "*" + records.join('*') + "*");
    folder.setFullTextKey("学习模式", "2");
    folder.setFullTextKey("自动播放", "True");
    FullTextWindow *f = OpenFullText();
    QVERIFY(f);
    ui::TextViewport *v = f->viewport;
    const double view = ToTwips(v->height()), panel = ToTwips(f->textPanel->height());
    double before = 0;
    // Sentence after sentence: the text never moves down, and moves up by
    // half a viewport (or to its end) once a sentence would pass the
    // viewport's bottom.
    for (int s = 0; s < 29; ++s) {
        before = v->panelTop();
        EndOfPlay();
        QVERIFY(f->repeatTimer->tick());
        const LabelItem &tail = f->lessonLayout.words[f->currentSentenceTail];
        const double shown = before + tail.top + 315;
        if (shown <= view) {
            QCOMPARE(v->panelTop(), before);
        } else {
            const double half = std::llround(view) / 2;
            const double expected = panel - view + before >= half ? before - half : view - panel;
            QCOMPARE(v->panelTop(), expected);
        }
        QVERIFY(v->panelTop() + tail.top < view);
    }
    QCOMPARE(v->panelTop(), view - panel);
}

QTEST_MAIN(TestFullTextEdit)
#include "tst_fulltextedit.moc"
