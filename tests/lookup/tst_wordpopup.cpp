/*
 * Drives the look-up popup through the sentence window with simulated mouse and key events, then
 * checks what it shows, which sounds were asked for, and what the dictionary and dkl.ocb hold.
 * Each test makes its own Folder first, and init clears the recorded dialogs, so sounds and
 * messages belong to one test alone. An open editor saves when it loses the focus, when the popup
 * hides or when the window closes. Messages to the learner are posted, so a test has to run
 * sendPostedEvents before it can count them.
 */
#include "LookupFolder.h"
#include "app/MainWindow.h"
#include "dictionary/Dictionary.h"
#include "lessons/LessonText.h"
#include "lookup/PopupLinks.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "ui/PhoneticChartWindow.h"
#include "windows/sentence/SentenceWindow.h"
#include "windows/sentence/SentenceLayout.h"
#include "dictionary/WordSounds.h"
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace lookuptest;
using platform::DialogScript;
using platform::Twips;

namespace {

// The entry for "box" before any edit. One test checks that it is gone after a save, another
// replaces it to imitate a change made elsewhere.
const QString kBoxEntry = QStringLiteral("$box[bɒks]n. 盒子；箱子$");

// Cuts a sound path down to the part from "/words/" on, as in "/words/b/box.wav", because the
// temporary folder in front of it isn't known beforehand. A path without that part comes back
// whole, so that a failed comparison shows it.
QString tail(const QString &path)
{
    const int at = path.indexOf(QStringLiteral("/words/"));
    return at < 0 ? path : path.mid(at);
}

QStringList tails(const QStringList &paths)
{
    QStringList t;
    for (const QString &p : paths) t << tail(p);
    return t;
}

// A hidden note gives an empty string, so one comparison covers both whether the note shows and
// what it says.
QString note(lookup::WordPopup *p) { return p->notePanel->isVisible() ? p->noteLabel->text() : QString(); }

// Takes the shell calls alone, so that a recorded message doesn't disturb the comparison. Two
// opened addresses would come out joined by "|" and so fail a test that expects one.
QString shellTargets()
{
    QStringList s;
    for (const platform::DialogCall &c : DialogScript::calls())
        if (c.kind == QLatin1String("shell")) s << c.text;
    return s.join(QLatin1Char('|'));
}

} // namespace

class TestWordPopup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the dialogs of the one before.
    void init()
    {
        DialogScript::enable();
        DialogScript::clear();
    }

    void lookUpInBrowseMode_data();
    void lookUpInBrowseMode();
    void sameWordSearchesOnceAndPlaysAgain();
    void pressesHideThePopup();
    void newWordOnlyPlays();
    void recallModeRevealsHidesAndLooksUpOnRightClick();
    void ctrlTogglesTheNewWord();
    void sitsBesideTheWordAndTurnsLeftAtTheRightEdge_data();
    void sitsBesideTheWordAndTurnsLeftAtTheRightEdge();
    void editedMeaningLandsInCikuFileAndOtherLookUps();
    void openEditorSavesBeforeTheNextLookUp();
    void meaningOverSeveralLines();
    void emptiedMeaning();
    void phraseShownAsEntrySavesIntoThePhrase();
    void wordNotFoundOpensNoEditor();
    void failedWriteKeepsDictionaryAndTells();
    void links();
    void closingTheWindowSavesAnOpenEditor();
    void policyOfWindowsThatPlaceThePopupThemselves();
    void copyWordSoundsButton();
};

void TestWordPopup::lookUpInBrowseMode_data()
{
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("headword");
    QTest::addColumn<QString>("phonetic");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("phraseMeaning");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("sounds");

    // The sound is that of the base form, "box", not of the word clicked; the clicked form appears
    // in the note.
    QTest::newRow("plural by its base form")
        << 1 << "boxes" << "box" << "[bɒks]" << "n. 盒子；箱子" << "" << "" << "（复数：boxes）"
        << QStringList{"/words/b/box.wav"};
    QTest::newRow("capital found in lower case, phrase by base form")
        << 1 << "Look" << "look" << "[luk]" << "v. 看 n. 样子" << "look at" << "看；注视" << ""
        << QStringList{"/words/l/look.wav"};
    QTest::newRow("capital, phrase with a capital key")
        << 3 << "Give" << "give" << "[ɡɪv]" << "v. 给" << "give up" << "放弃" << ""
        << QStringList{"/words/g/give.wav"};
    // The note is wider than the meaning's wrap: the popup widens to hold it.
    QTest::newRow("third person of a verb that is also a noun")
        << 4 << "looks" << "look" << "[luk]" << "v. 看 n. 样子" << "look at" << "看；注视"
        << "（第三人称单数/复数：looks）" << QStringList{"/words/l/look.wav"};
    QTest::newRow("exact word")
        << 3 << "study" << "study" << "[ˈstʌdi]" << "v. 学习" << "" << "" << ""
        << QStringList{"/words/s/study.wav"};
    // With nothing found, the word stays as it was clicked, capital included, both as the headword
    // and in the sound path.
    QTest::newRow("unknown word")
        << 2 << "Mary" << "Mary" << "" << "<没找到!>" << "" << "" << ""
        << QStringList{"/words/M/Mary.wav"};
    // "Thank" has no entry of its own but begins a phrase that has one, so the phrase takes the
    // headword's place and the phrase labels stay empty. Two sounds are asked for, the clicked
    // word's first and then the phrase's.
    QTest::newRow("unknown word starting a phrase")
        << 2 << "Thank" << "thank you" << "" << "谢谢你" << "" << "" << "（）"
        << QStringList{"/words/T/Thank.wav", "/words/t/thank you.wav"};
}

void TestWordPopup::lookUpInBrowseMode()
{
    QFETCH(int, sentence);
    QFETCH(QString, word);
    Folder folder;
    SentenceWindow *f = OpenSentence(sentence);
    QVERIFY(f);
    lookup::WordPopup *p = Popup(f);
    QVERIFY(p);
    QVERIFY(p->isHidden());

    ClickWord(f, word);
    QVERIFY(p->isVisible());
    QTEST(p->headwordLabel->text(), "headword");
    QTEST(p->phoneticLabel->text(), "phonetic");
    QTEST(p->shownMeaning(), "meaning");
    // Both must agree here because no row's meaning has a line break; with one, shownMeaning
    // leaves the break out.
    QTEST(p->meaning(), "meaning");
    QTEST(p->phraseLabel->text(), "phrase");
    QTEST(p->phraseMeaningLabel->text(), "phraseMeaning");
    QTEST(note(p), "note");
    QTEST(tails(folder.sounds), "sounds");

    // The popup holds everything it shows.
    const QRect inside = p->rect();
    // A part that isn't visible may keep a place from an earlier layout, so only the visible ones
    // are held against the popup's edges.
    for (QWidget *w : {static_cast<QWidget *>(p->headwordLabel), static_cast<QWidget *>(p->phraseMeaningLabel),
                       p->notePanel})
        if (w->isVisible()) {
            QVERIFY2(w->geometry().bottom() < inside.bottom(), qPrintable(w->objectName()));
            // The headword label is wider than the panel by design; the
            // others are sized to their texts.
            if (w != p->headwordLabel)
                QVERIFY2(w->geometry().right() < inside.right(), qPrintable(w->objectName()));
        }
    // The meaning's characters are items drawn on a canvas, not widgets, so their rectangles come
    // from itemRect. Elements left from a longer meaning stay in the array hidden and are passed
    // over.
    for (int k = 1; k <= p->characters.ubound(); ++k)
        if (p->characters[k].visible)
            QVERIFY(inside.contains(LabelCanvas::itemRect(p->characters[k])));
}

void TestWordPopup::sameWordSearchesOnceAndPlaysAgain()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "boxes");
    QCOMPARE(p->shownMeaning(), QString("n. 盒子；箱子"));
    // Another text under the same word: a repeated click doesn't search.
    QString text = main->dictionary.text();
    main->dictionary.setText(text.replace(QStringLiteral("n. 盒子；箱子"), QStringLiteral("n. 箱")));
    ClickWord(f, "boxes");
    QVERIFY(p->isVisible());
    QCOMPARE(p->shownMeaning(), QString("n. 盒子；箱子"));
    QCOMPARE(note(p), QString("（复数：boxes）"));
    // The repeated click does no search, yet it asks for the sound a second time.
    QCOMPARE(tails(folder.sounds), (QStringList{"/words/b/box.wav", "/words/b/box.wav"}));

    // Another word in between: the next click searches again.
    ClickWord(f, "these");
    QCOMPARE(p->headwordLabel->text(), QString("these"));
    QVERIFY(!p->notePanel->isVisible());
    ClickWord(f, "boxes");
    QCOMPARE(p->shownMeaning(), QString("n. 箱"));
    // Four clicks on words give four sounds, whether or not a search was made.
    QCOMPARE(folder.sounds.size(), 4);
}

void TestWordPopup::pressesHideThePopup()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);

    ClickWord(f, "boxes");
    QVERIFY(p->isVisible());
    // A press on the popup itself neither hides it nor reaches the window.
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() - 3, 3));
    QVERIFY(p->isVisible());
    // A press on any label hides it, a punctuation label included.
    const int dot = WordIndex(f, ".");
    QVERIFY(dot > 0);
    const LabelItem &it = f->wordLabels[dot];
    QTest::mousePress(f->wordCanvas, Qt::LeftButton, {},
                      QPoint(Twips(it.left + it.width / 2), Twips(it.top + it.height / 2)));
    // Checked between press and release: the press alone hides the popup, and the release must not
    // bring it back.
    QVERIFY(p->isHidden());
    QTest::mouseRelease(f->wordCanvas, Qt::LeftButton, {},
                        QPoint(Twips(it.left + it.width / 2), Twips(it.top + it.height / 2)));
    QVERIFY(p->isHidden());

    ClickWord(f, "boxes");
    QVERIFY(p->isVisible());
    f->nextSentence(); // the next sentence
    QVERIFY(p->isHidden());
}

// The mark on the label decides what a plain click does. While newWord is set the click asks for
// the sound and leaves the popup hidden; a Ctrl click takes the mark off, and the same plain click
// then opens the popup.
void TestWordPopup::newWordOnlyPlays()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(2);
    lookup::WordPopup *p = Popup(f);
    const int zorp = WordIndex(f, "Zorp");
    QVERIFY(f->wordLabels[zorp].newWord);

    ClickWord(f, "Zorp");
    QVERIFY(p->isHidden());
    QCOMPARE(tails(folder.sounds), QStringList{"/words/Z/Zorp.wav"});

    // Unmarked, the same word shows its popup.
    ClickWord(f, "Zorp", Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!f->wordLabels[zorp].newWord);
    ClickWord(f, "Zorp");
    QVERIFY(p->isVisible());
    QCOMPARE(p->shownMeaning(), QString("<没找到!>"));
}

void TestWordPopup::recallModeRevealsHidesAndLooksUpOnRightClick()
{
    Folder folder;
    // Set before the window opens, which then starts with browseMode off.
    folder.setKey("课文浏览", "英文", "False");
    SentenceWindow *f = OpenSentence(1);
    QVERIFY(!f->browseMode);
    lookup::WordPopup *p = Popup(f);
    const int boxes = WordIndex(f, "boxes");
    // A word counts as hidden while its text has this grey; the label itself stays in place and
    // still takes clicks.
    const QColor hidden(240, 240, 240);
    QCOMPARE(f->wordLabels[boxes].fore, hidden);

    // A right click on a hidden word only plays it.
    ClickLabel(f, boxes, Qt::RightButton);
    QVERIFY(p->isHidden());
    // The sound is again the base form's, so "boxes" is traced to "box" even though no popup
    // opens.
    QCOMPARE(tails(folder.sounds), QStringList{"/words/b/box.wav"});

    // Left clicks reveal and hide, without look-up.
    ClickLabel(f, boxes);
    QCOMPARE(f->wordLabels[boxes].fore, QColor(Qt::black));
    QCOMPARE(f->wordLabels[boxes].back, QColor(Qt::white));
    QVERIFY(p->isHidden());
    ClickLabel(f, boxes);
    QCOMPARE(f->wordLabels[boxes].fore, hidden);
    QVERIFY(p->isHidden());
    // Still the one sound from the right click: revealing and hiding are silent.
    QCOMPARE(folder.sounds.size(), 1);

    // Revealed, a right click shows the popup.
    ClickLabel(f, boxes);
    ClickLabel(f, boxes, Qt::RightButton);
    QVERIFY(p->isVisible());
    QCOMPARE(p->headwordLabel->text(), QString("box"));
    QCOMPARE(folder.sounds.size(), 2);

    // The middle button and Ctrl do nothing here.
    ClickLabel(f, boxes, Qt::MiddleButton);
    // The press still hides the popup, as on any label. What these clicks must not do is show it
    // again, change the word's colour or ask for a sound.
    QVERIFY(p->isHidden());
    ClickLabel(f, boxes, Qt::RightButton, Qt::ControlModifier);
    QVERIFY(p->isHidden());
    QCOMPARE(f->wordLabels[boxes].fore, QColor(Qt::black));
    QCOMPARE(folder.sounds.size(), 2);
}

void TestWordPopup::ctrlTogglesTheNewWord()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();
    const int boxes = WordIndex(f, "boxes");

    ClickLabel(f, boxes, Qt::RightButton, Qt::ControlModifier);
    QVERIFY(f->wordLabels[boxes].newWord);
    // The mark is kept in the lesson text as a star behind the word, so the toggle has to change
    // the sentence record together with the label.
    QVERIFY(lessons::SentenceRecordAt(main->lessonText, 1).startsWith("Look at these boxes☆ now."));
    QVERIFY(p->isHidden());
    QVERIFY(folder.sounds.isEmpty());

    // Either button toggles: the right one set the mark above, the left one takes it off.
    ClickLabel(f, boxes, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!f->wordLabels[boxes].newWord);
    QVERIFY(lessons::SentenceRecordAt(main->lessonText, 1).startsWith("Look at these boxes now."));
    QVERIFY(p->isHidden());
    QVERIFY(folder.sounds.isEmpty());
}

void TestWordPopup::sitsBesideTheWordAndTurnsLeftAtTheRightEdge_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("120 dpi") << 120;
}

void TestWordPopup::sitsBesideTheWordAndTurnsLeftAtTheRightEdge()
{
    QFETCH(int, dpi);
    Folder folder;
    // The window takes its scale while it opens, so the resolution is overridden just for that
    // call and reset right after. The factor read below still shows it: 96 / 120 = 0.8.
    platform::SetScreenDpiForTests(dpi);
    SentenceWindow *f = OpenSentence(3);
    platform::SetScreenDpiForTests(0);
    lookup::WordPopup *p = Popup(f);
    const double factor = 96.0 / dpi;
    QVERIFY(qAbs(f->scaleFactor() - factor) < 1e-6);

    // The word on the first line reaching furthest right, and the first.
    int last = 1;
    for (int i = 1; i <= f->wordLabels.ubound(); ++i) {
        const LabelItem &it = f->wordLabels[i];
        // An equal top means the same line. Punctuation labels are passed over, because a click on
        // one opens no popup.
        if (it.top == f->wordLabels[1].top && sentence::IsWordLabel(it) && it.left > f->wordLabels[last].left) last = i;
    }
    const LabelItem &first = f->wordLabels[1];
    ClickLabel(f, 1);
    QVERIFY(p->isVisible());
    // The normal place is 60 twips to the right of the word and 60 below it, which is 4 pixels
    // each way at 15 twips a pixel.
    QCOMPARE(p->pos(), QPoint(Twips(first.left + first.width + 60), Twips(first.top + first.height + 60)));

    const LabelItem &edge = f->wordLabels[last];
    // Makes sure the sentence reaches the case at all: unless some word's popup would cross the
    // right edge, the checks below would prove nothing about turning left.
    QVERIFY2(edge.left + edge.width + 60 + p->widthTwips() > f->width() * 15.0, "no word near the right edge");
    ClickLabel(f, last);
    QVERIFY(p->isVisible());
    // Turned left, the popup ends 220 twips before the word begins; its height below the word is
    // the same as in the normal place.
    QCOMPARE(p->x(), Twips(edge.left - p->widthTwips() - 220));
    QCOMPARE(p->y(), Twips(edge.top + edge.height + 60));
    QVERIFY(p->geometry().right() < Twips(edge.left));
    QVERIFY(p->geometry().right() < f->width());

    // The popup's places keep their 96-dpi pixels and its fonts their
    // 96-dpi pixel heights, as the window's do.
    QCOMPARE(p->headwordLabel->pos(), QPoint(Twips(150), Twips(98)));
    QCOMPARE(p->phoneticLabel->pos(), QPoint(Twips(150), Twips(480)));
    QCOMPARE(p->characters[1].top, 840.0);
    // A lower bound only, since the popup may widen beyond 1918 twips to hold a long note.
    QVERIFY(p->width() >= Twips(1918));
    // Points are turned into pixels by dpi / 72, so the point size has to shrink as the resolution
    // grows. At 96 dpi 14.25 points make 19 pixels; at 120 dpi 14.25 × 0.8 = 11.4 points make 19
    // again.
    QVERIFY(qAbs(p->headwordLabel->font().pointSizeF() - 14.25 * factor) < 1e-3);
    QVERIFY(qAbs(p->characters[1].font.pointSizeF() - 9 * factor) < 1e-3);
    QVERIFY(qAbs(p->editor->font().pointSizeF() - 9 * factor) < 1e-3);
}

void TestWordPopup::editedMeaningLandsInCikuFileAndOtherLookUps()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString file = folder.dir.file("\\dkl.ocb");
    // The file starts out as plain text, which gives the check for an RTF header after the save
    // its meaning.
    QVERIFY(!folder.dir.readBytes("\\dkl.ocb").startsWith("{\\rtf"));

    ClickWord(f, "boxes");
    ClickMeaning(p);
    QVERIFY(p->editorOpen());
    QVERIFY(p->editor->isVisible());
    QVERIFY(p->editor->hasFocus());
    // Opening the editor selects the whole meaning, so the typing that follows replaces it instead
    // of adding to it.
    QCOMPARE(p->editor->textCursor().selectedText(), QString("n. 盒子；箱子"));
    Type("n. 纸箱 $5");
    f->spellingBox->setFocus(); // the editor loses the focus
    QVERIFY(!p->editorOpen());
    QVERIFY(p->editor->isHidden());

    // The typed "$" is stored as its full-width form, because a plain one would close the entry in
    // the middle of the meaning.
    const QString entry = QStringLiteral("$box[bɒks]n. 纸箱 ＄5$");
    QVERIFY(main->dictionary.text().contains(entry));
    QVERIFY(!main->dictionary.text().contains(kBoxEntry));
    QCoreApplication::sendPostedEvents();
    QVERIFY(DialogScript::messages().join("").contains("＄"));
    // The file: an RTF document whose plain text is the dictionary text.
    QVERIFY(folder.dir.readBytes("\\dkl.ocb").startsWith("{\\rtf"));
    QCOMPARE(platform::LoadTextFile(file), main->dictionary.text());
    // The popup shows the new meaning at once, as does the next look-up.
    QVERIFY(p->isVisible());
    QCOMPARE(p->shownMeaning(), QString("n. 纸箱 ＄5"));
    QCOMPARE(note(p), QString("（复数：boxes）"));

    // A second edit with no look-up in between changes the entry again.
    ClickMeaning(p);
    // After a save the popup has to take the new meaning as the old one for the next save.
    // Otherwise the second edit would search for a text that is no longer in the dictionary and be
    // refused as missing.
    QCOMPARE(p->editor->textCursor().selectedText(), QString("n. 纸箱 ＄5"));
    Type("n. 木箱");
    // The editor is still open with the focus in it, so this time it is the hiding that saves.
    p->hide();
    QVERIFY(main->dictionary.text().contains("$box[bɒks]n. 木箱$"));
    QCOMPARE(platform::LoadTextFile(file), main->dictionary.text());
    ClickWord(f, "boxes");
    QCOMPARE(p->shownMeaning(), QString("n. 木箱"));

    // Another window's popup, with its own last word, reads the same text.
    QWidget other;
    other.resize(800, 600);
    // The popup is declared after its parent window, so it is destroyed first and leaves the
    // parent's list of children. In the opposite order the window would delete an object that
    // lives on the stack.
    lookup::WordPopup second(&other, lookup::PopupPolicy());
    lookup::WordClick click;
    click.captions = QStringList{"box"};
    second.lookUp(click);
    QCOMPARE(second.shownMeaning(), QString("n. 木箱"));

    // And the sentence window opened anew.
    f->exitSentenceWindow();
    // The window is deleted later, not at once, and the test doesn't return to an event loop here,
    // so the deferred deletes are run by their type. The old window is then gone before a new one
    // opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = OpenSentence(1);
    ClickWord(f, "boxes");
    // The earlier popup pointer belonged to the deleted window, so the popup is fetched anew.
    QCOMPARE(Popup(f)->shownMeaning(), QString("n. 木箱"));
}

void TestWordPopup::openEditorSavesBeforeTheNextLookUp()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "boxes");
    ClickMeaning(p);
    Type("crate $");
    ClickWord(f, "these"); // the press hides the popup: the editor saves for box
    // The save must use the entry the editor was opened for. If the new look-up came first, the
    // typed text would be saved under "these", which the next check rules out as well.
    QVERIFY(main->dictionary.text().contains("$box[bɒks]crate ＄$"));
    QVERIFY(main->dictionary.text().contains("$these[ðiːz]pron. 这些$"));
    QCOMPARE(p->headwordLabel->text(), QString("these"));
    QCOMPARE(p->shownMeaning(), QString("pron. 这些"));
    QVERIFY(!p->editorOpen());
    // The message on the "$" waits until the click is done: a message box
    // in the middle of it would take the release, and the look-up with it.
    QVERIFY(DialogScript::messages().isEmpty());
    QCoreApplication::sendPostedEvents();
    // One "$" replaced in one save gives exactly one message, however many events follow the
    // click.
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains("＄"));
    QVERIFY(p->isVisible());

    // Opened and left unchanged: the entry stays, the file is written.
    ClickMeaning(p);
    QVERIFY(p->editorOpen());
    const QString before = main->dictionary.text();
    p->hide();
    QCOMPARE(main->dictionary.text(), before);
    QCOMPARE(platform::LoadTextFile(folder.dir.file("\\dkl.ocb")), before);
}

void TestWordPopup::meaningOverSeveralLines()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "boxes");
    ClickMeaning(p);
    // The editor works with bare line feeds; the stored text takes CR LF, as the next check shows.
    Type("n. 盒子\n箱子");
    p->hide();
    QVERIFY(main->dictionary.text().contains("$box[bɒks]n. 盒子\r\n箱子$"));
    QCOMPARE(platform::LoadTextFile(folder.dir.file("\\dkl.ocb")), main->dictionary.text());

    ClickWord(f, "boxes");
    // The line break shows only in the placing of the characters, so the shown text reads on
    // without it.
    QCOMPARE(p->shownMeaning(), QString("n. 盒子箱子"));
    // The second line starts under the first, at its left.
    const int n = p->characters.ubound();
    const LabelItem &lastChar = p->characters[n];
    QVERIFY(lastChar.visible);
    QCOMPARE(lastChar.top, p->characters[1].top + p->characters[1].height);
    // The second line holds two characters, so the one before the last is the first of that line.
    QCOMPARE(p->characters[n - 1].left, p->characters[1].left);
    // Reopened, the editor shows the two lines.
    ClickMeaning(p);
    QCOMPARE(p->editor->toPlainText(), QString("n. 盒子\n箱子"));
}

void TestWordPopup::emptiedMeaning()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "boxes");
    ClickMeaning(p);
    // The whole meaning is selected on opening, so a single Delete empties it.
    QTest::keyClick(p->editor, Qt::Key_Delete);
    p->hide();
    QVERIFY(main->dictionary.text().contains("$box[bɒks]$"));
    // Another word in between forces a fresh search, so the empty meaning below comes from the
    // dictionary and not from what the popup remembers.
    ClickWord(f, "these");
    ClickWord(f, "boxes");
    QVERIFY(p->isVisible());
    // An entry with an empty meaning still counts as found: the text for a missing word doesn't
    // appear, and the note is there as before.
    QCOMPARE(p->meaning(), QString());
    QCOMPARE(p->shownMeaning(), QString());
    QCOMPARE(note(p), QString("（复数：boxes）"));
}

void TestWordPopup::phraseShownAsEntrySavesIntoThePhrase()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(2);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "Thank");
    QCOMPARE(p->headwordLabel->text(), QString("thank you"));
    // The popup remembers the phrase it shows, not the caption clicked, and this decides whether
    // the next click searches again.
    QCOMPARE(p->lastLookupWord(), QString("thank you"));
    ClickMeaning(p);
    QVERIFY(p->editorOpen());
    Type("多谢");
    p->hide();
    // The phrase's entry has an empty phonetic, so "[]" belongs to the prefix that the save has to
    // match.
    QVERIFY(main->dictionary.text().contains("$thank you[]多谢$"));
    QCOMPARE(platform::LoadTextFile(folder.dir.file("\\dkl.ocb")), main->dictionary.text());
    QCoreApplication::sendPostedEvents();
    // No "$" was typed and the write succeeded, so there is nothing to tell.
    QVERIFY(DialogScript::messages().isEmpty());

    // The caption differs from the phrase shown: the next click searches.
    ClickWord(f, "Thank");
    QCOMPARE(p->shownMeaning(), QString("多谢"));
}

void TestWordPopup::wordNotFoundOpensNoEditor()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(2);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->dictionary.text();
    const QByteArray file = folder.dir.readBytes("\\dkl.ocb");

    ClickWord(f, "Mary");
    QCOMPARE(p->shownMeaning(), QString("<没找到!>"));
    // The shown text isn't the meaning of any entry, so the click opens nothing and the hiding
    // below has nothing to save.
    ClickMeaning(p);
    QVERIFY(!p->editorOpen());
    QVERIFY(p->editor->isHidden());
    p->hide();
    QCOMPARE(main->dictionary.text(), before);
    // Comparing bytes also catches a file rewritten with the same text, since a save would turn it
    // into RTF.
    QCOMPARE(folder.dir.readBytes("\\dkl.ocb"), file);
}

void TestWordPopup::failedWriteKeepsDictionaryAndTells()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();
    const QString before = main->dictionary.text();

    // A folder where the file was: nothing can replace it.
    const QString path = folder.dir.file("\\dkl.ocb");
    QVERIFY(QFile::remove(path));
    // The folder isn't empty, and the check for "keep" further down shows that the failed write
    // left its contents alone.
    QVERIFY(QDir().mkpath(path + "/keep"));

    ClickWord(f, "boxes");
    ClickMeaning(p);
    Type("crate");
    p->hide();
    QCOMPARE(main->dictionary.text(), before);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(DialogScript::messages().size(), 1);
    // The message gives the path with the platform's own separators, so the expected path is
    // converted before the comparison.
    QVERIFY(DialogScript::messages().first().contains(QDir::toNativeSeparators(path)));
    QVERIFY(QFileInfo(path + "/keep").isDir());
    // Not shown as saved: the popup keeps the meaning the dictionary holds.
    QCOMPARE(p->meaning(), QString("n. 盒子；箱子"));
    ClickWord(f, "boxes");
    QCOMPARE(p->shownMeaning(), QString("n. 盒子；箱子"));

    // The entry changed elsewhere: this popup's edit is refused, not lost silently.
    main->dictionary.setText(QString(before).replace(kBoxEntry, "$box[bɒks]n. 箱$"));
    // With the folder gone the write could succeed, so the refusal can come only from the missing
    // entry. That no file exists at the end shows the save stopped before writing.
    QVERIFY(QDir(path).removeRecursively());
    ClickMeaning(p);
    Type("crate");
    p->hide();
    QVERIFY(main->dictionary.text().contains("$box[bɒks]n. 箱$"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(DialogScript::messages().size(), 2);
    // This message names the headword, so the learner can tell which edit wasn't taken.
    QVERIFY(DialogScript::messages().last().contains("box"));
    QVERIFY(!QFile::exists(path));
}

void TestWordPopup::links()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(3);
    lookup::WordPopup *p = Popup(f);

    ClickWord(f, "boxes");
    QTest::mouseClick(p->headwordLabel, Qt::LeftButton);
    // The link goes to the headword shown, "box", and not to the clicked "boxes".
    QCOMPARE(shellTargets(), QString("https://zh.wiktionary.org/wiki/box"));
    QTest::mouseClick(p->noteLabel, Qt::LeftButton);
    QCOMPARE(DialogScript::last().text, platform::AppPath("\\word.htm"));
    QTest::mouseClick(p->phoneticLabel, Qt::LeftButton);
    // The chart opens on its own, with no owner, and plays nothing yet.
    PhoneticChartWindow *chart = Forms::find<PhoneticChartWindow>();
    QVERIFY(chart && chart->isVisible());
    QVERIFY(!chart->parentWidget());
    QVERIFY(chart->SamplePath.isEmpty());
    // A second click brings the same chart forward.
    QTest::mouseClick(p->phoneticLabel, Qt::LeftButton);
    QCOMPARE(Forms::find<PhoneticChartWindow>(), chart);
    // The two calls are the headword's and the note's; opening the chart, the first time or again,
    // records none.
    QCOMPARE(DialogScript::calls().size(), 2);
    QVERIFY(p->isVisible());
    // The one sound is from the click on the word; none of the links asks for another.
    QCOMPARE(folder.sounds.size(), 1);

    // Cleared so that the comparison below sees the phrase's address alone.
    DialogScript::clear();
    ClickWord(f, "Give");
    QCOMPARE(p->phraseLabel->text(), QString("give up"));
    QTest::mouseClick(p->phraseLabel, Qt::LeftButton);
    QCOMPARE(shellTargets(), QString("https://zh.wiktionary.org/wiki/give%20up"));

    QCOMPARE(lookup::OnlineDictionaryUrl(""), QString("https://zh.wiktionary.org/wiki/"));
    // The word is percent-encoded in full, since a bare "?" or "#" would end the path and "/"
    // would split it. "C++" becomes "C%2B%2B" and a space "%20".
    QCOMPARE(lookup::OnlineDictionaryUrl("C++ & #1/?"),
             QString("https://zh.wiktionary.org/wiki/C%2B%2B%20%26%20%231%2F%3F"));
}

void TestWordPopup::closingTheWindowSavesAnOpenEditor()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1);
    lookup::WordPopup *p = Popup(f);
    MainWindow *main = Forms::find<MainWindow>();

    ClickWord(f, "boxes");
    ClickMeaning(p);
    Type("crate $");
    f->exitSentenceWindow();
    QVERIFY(main->dictionary.text().contains("$box[bɒks]crate ＄$"));
    QCOMPARE(platform::LoadTextFile(folder.dir.file("\\dkl.ocb")), main->dictionary.text());
    // The window is gone; the learner is still told of the "$".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window has to be gone before the remaining events run. Qt drops events posted to a
    // destroyed object, so a message that depended on the window or its popup would be lost here.
    QVERIFY(!Forms::find<SentenceWindow>());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains("＄"));
}

void TestWordPopup::policyOfWindowsThatPlaceThePopupThemselves()
{
    Folder folder;
    QVERIFY(OpenSentence(1)); // the main window holds the dictionary
    // Sets up a popup for a window that places it itself: the widgets get other object names, it
    // stays where it is put, it opens for words that aren't plain, and it can be dragged.
    lookup::PopupPolicy policy;
    policy.names.panel = "Picture4";
    policy.names.headword = "Label11";
    policy.names.meaning = "Label3";
    policy.names.editor = "Text5";
    policy.besideWord = false;
    policy.soundAfterPhrase = true;
    policy.onlyPlainWords = false;
    policy.draggable = true;
    QWidget window;
    window.resize(600, 400);
    lookup::WordPopup p(&window, policy);
    QCOMPARE(p.objectName(), QString("Picture4"));
    QCOMPARE(p.headwordLabel->objectName(), QString("Label11"));
    QCOMPARE(p.meaningLabel->objectName(), QString("Label3"));
    QCOMPARE(p.editor->objectName(), QString("Text5"));

    window.show();
    // At 15 twips a pixel this is the point (200, 100), which the popup must still have after the
    // look-up.
    p.moveToTwips(3000, 1500);
    lookup::WordClick click;
    // The captions run from the clicked word onward, blanks and punctuation included, so that a
    // phrase beginning with the word can be found.
    click.captions = QStringList{"Thank", " ", "you", ",", " "};
    // A popup that sits beside its word would move to this place; here it has to be ignored.
    click.left = 100;
    click.top = 100;
    click.plain = false;
    p.lookUp(click);
    // Shown whatever the word's colour, and left where the window put it.
    QVERIFY(p.isVisible());
    QCOMPARE(p.pos(), QPoint(200, 100));
    QCOMPARE(p.headwordLabel->text(), QString("thank you"));
    QCOMPARE(tails(folder.sounds), (QStringList{"/words/T/Thank.wav", "/words/t/thank you.wav"}));

    // A press on the panel's own surface drags it.
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(p.width() - 4, 4));
    QVERIFY(platform::IsDragging());
    // The drag lasts until the release, so the release is sent too and the state is checked again
    // after it.
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(p.width() - 4, 4));
    QVERIFY(!platform::IsDragging());
}

void TestWordPopup::copyWordSoundsButton()
{
    Folder folder;
    SentenceWindow *f = OpenSentence(1); // Look at these boxes now.
    auto *button = f->findChild<QPushButton *>(QStringLiteral("Command3"));
    QVERIFY(button);
    // Outside the window's area, reached only by the keyboard.
    QVERIFY(button->geometry().left() >= f->width());
    QCOMPARE(button->focusPolicy(), Qt::TabFocus);

    // The sound files are named by KeyedWordFileName, not by the plain word, and lie in a folder
    // named after the word's first letter with its case kept, as in "\\wordsd\\L\\" for "Look".
    const auto keyed = [](const QString &word) { return dictionary::KeyedWordFileName(word) + ".wav"; };
    // "these" and "boxes" wait in the source folder; "Look" has its sound
    // already; "at" has no target folder, which is not made.
    QVERIFY(folder.dir.writeBytes("\\wordsd\\t\\" + keyed("these"), "these"));
    QVERIFY(folder.dir.writeBytes("\\wordsd\\b\\" + keyed("boxes"), "boxes"));
    // The two files for "Look" differ in content, "new" in the source and "old" in the target, so
    // an overwritten copy would be noticed.
    QVERIFY(folder.dir.writeBytes("\\wordsd\\L\\" + keyed("Look"), "new"));
    QVERIFY(folder.dir.writeBytes("\\wordsd\\a\\" + keyed("at"), "at"));
    QVERIFY(folder.dir.writeBytes("\\words\\L\\" + keyed("Look"), "old"));
    // Target folders exist for "t" and "b" but not for "a", which keeps "at" from being copied.
    QVERIFY(QDir().mkpath(folder.dir.file("\\words\\t")));
    QVERIFY(QDir().mkpath(folder.dir.file("\\words\\b")));

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(folder.dir.readBytes("\\words\\t\\" + keyed("these")), QByteArray("these"));
    QCOMPARE(folder.dir.readBytes("\\words\\b\\" + keyed("boxes")), QByteArray("boxes"));
    QCOMPARE(folder.dir.readBytes("\\words\\L\\" + keyed("Look")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(folder.dir.file("\\words\\a")));

    // Enter runs it too, and an existing copy stays as it is.
    QVERIFY(folder.dir.writeBytes("\\words\\t\\" + keyed("these"), "kept"));
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(folder.dir.readBytes("\\words\\t\\" + keyed("these")), QByteArray("kept"));
}

QTEST_MAIN(TestWordPopup)
#include "tst_wordpopup.moc"
