// The practice windows of the sitting: what the learner does in each. A
// window is added with one function here that fills its Visit (launcher,
// the two sentences heard, its main action and a setting, each noting in
// s.expected what it stores; its lesson steps, close and place) and its
// entry in Visits(); tst_sitting's launcher check then expects it.
#include "Sitting.h"
#include "app/MainWindow.h"
#include "lessons/ExerciseScore.h"
#include "lookup/WordPopup.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Units.h"
#include "ui/LessonPanel.h"
#include "lessons/LessonLayout.h"
#include "playback/RepeatControl.h"
#include "support/WindowDriving.h"
#include "windows/exercise/DictationWindow.h"
#include "windows/exercise/FillInWindow.h"
#include "windows/fulltext/FullTextWindow.h"
#include "windows/mini/MiniBar.h"
#include "windows/mini/MiniPlaybackDialog.h"
#include "windows/newwords/NewWordWindow.h"
#include "windows/sentence/SentenceWindow.h"
#include "ui/LessonPanel.h"
#include "windows/translation/TranslationWindow.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

namespace e2e {

namespace {

const QString kSentence = QStringLiteral("课文浏览");
const QString kNewWords = QStringLiteral("生词浏览");
const QString kFillIn = QStringLiteral("听写练习");
const QString kDictation = QStringLiteral("听写测试");
const QString kMini = QStringLiteral("小窗口");
const QString kFullText = QStringLiteral("全文模式");
const QString kCount = QStringLiteral("朗读次数");
const QString kPause = QStringLiteral("间隔时间");

// Presses a button (or key) until `done`, at most `limit` times; fails the
// test when it is never done.
void Until(const std::function<bool()> &done, const std::function<void()> &press, int limit, const char *what)
{
    for (int i = 0; i < limit && !done(); ++i) press();
    QVERIFY2(done(), what);
}

// The counters of a window's repeat control brought down to one play and
// no pause with its minus buttons; the stored values noted.
void OnePlayNoPause(Sitting &s, playback::RepeatControl *repeat, const std::function<void()> &countDown,
                    const std::function<void()> &pauseDown, const QString &section,
                    const QString &countKey = kCount, const QString &pauseKey = kPause)
{
    E2E_STEP(Until([repeat] { return repeat->count() == 1; }, countDown, 10, "the play count does not come down to 1"));
    E2E_STEP(Until([repeat] { return repeat->interval() == 0; }, pauseDown, 70, "the pause does not come down to 0"));
    s.expected.setting(section, countKey, QStringLiteral("1"));
    s.expected.setting(section, pauseKey, QStringLiteral("0"));
}

// Walks on with `step` until the window has closed and opened again (its
// next-lesson step); at most `limit` steps.
template <class W> void WalkToNextLesson(const std::function<void(W *)> &step, int limit)
{
    W *w = Forms::find<W>();
    QVERIFY(w);
    E2E_STEP(Until([w] { return Forms::find<W>() != w; }, [step] { if (W *now = Forms::find<W>()) step(now); }, limit,
                   "the walk past the last sentence did not change the lesson"));
}

template <class W> void Key(Qt::Key key)
{
    W *w = Forms::find<W>();
    QVERIFY(w);
    testsupport::Activate(w);
    testsupport::Key(w, key);
}

// Sentence number k (from 1) of the open lesson in Expected.
lessons::SentenceFields &ExpectedRecord(Sitting &s, int k)
{
    return s.expected.record(s.currentLesson(), k);
}

// A word among `labels` (items `first` … `last`) to look up and mark: a
// plain word of more than two letters that `english` holds once; 0 when
// there is none.
int WordToMark(const LabelArray &labels, int first, int last, const QString &english)
{
    const QStringList tokens = lessons::WordTokens(english);
    for (int i = first; i <= last; ++i) {
        const LabelItem &it = labels[i];
        if (lessons::IsWordToken(it.caption) && !it.newWord && it.caption.size() > 2 && tokens.count(it.caption) == 1)
            return i;
    }
    return 0;
}

// `english` with a new-word mark after its word `word` (which it holds
// once).
QString MarkedEnglish(const QString &english, const QString &word)
{
    QStringList tokens = lessons::WordTokens(english);
    tokens[tokens.indexOf(word)] += lessons::NewWordMark;
    return tokens.join(QString());
}

// The first and last word labels of sentence k (from 1) of a whole-lesson
// layout: those between the record tail before it and its own.
QPair<int, int> SentenceLabels(const lessons::LessonLayout &layout, int k)
{
    const QList<int> tails = testsupport::RecordTails(layout);
    if (k < 1 || k > tails.size()) return {1, 0};
    return {k == 1 ? 1 : tails[k - 2] + 1, tails[k - 1] - 1};
}

// ---- "句子" ----------------------------------------------------------------------------

Visit SentenceVisit()
{
    Visit v;
    v.caption = QStringLiteral("句子");
    v.launcher = &MainWindow::sentenceButton;
    v.window = [] { return Forms::find<SentenceWindow>(); };
    // One play, no pause, and no going on by itself.
    v.changeSetting = [](Sitting &s) {
        SentenceWindow *w = Forms::find<SentenceWindow>();
        E2E_STEP(OnePlayNoPause(s, w->repeatControl, [w] { QTest::mouseClick(w->repeatCountDownButton, Qt::LeftButton); },
                                [w] { QTest::mouseClick(w->intervalDownButton, Qt::LeftButton); }, kSentence));
        QVERIFY(w->autoPlayChecked);
        QTest::mouseClick(static_cast<QWidget *>(w->checkImages[4]), Qt::LeftButton);
        QVERIFY(!w->autoPlayChecked);
        s.expected.setting(kSentence, QStringLiteral("自动播放"), QStringLiteral("False"));
    };
    v.playTwo = [](Sitting &s) {
        E2E_STEP(s.waitForPlays(1));
        E2E_STEP(Key<SentenceWindow>(Qt::Key_PageDown));
        s.waitForPlays(1);
    };
    // A word of the sentence looked up (a right click) and marked as a new
    // word (Ctrl and a click).
    v.mainAction = [](Sitting &s) {
        SentenceWindow *w = Forms::find<SentenceWindow>();
        const int k = w->sentenceCursor.number();
        const QString english = w->currentEnglish;
        const int label = WordToMark(w->wordLabels, 1, w->wordLabels.ubound(), english);
        QVERIFY2(label > 0, qPrintable("no word to mark in \"" + english + "\""));
        const QString word = w->wordLabels[label].caption;
        testsupport::ClickItem(w->wordCanvas, w->wordLabels, label, Qt::RightButton);
        auto *popup = qobject_cast<lookup::WordPopup *>(w->wordPopup);
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->headwordLabel->text().toLower(), word.toLower());
        QVERIFY2(!popup->meaning().isEmpty() && popup->meaning() != QString::fromUtf16(lookup::NotFoundText),
                 qPrintable(popup->meaning()));

        testsupport::ClickItem(w->wordCanvas, w->wordLabels, label, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(w->currentEnglish, MarkedEnglish(english, word));
        ExpectedRecord(s, k).english = MarkedEnglish(english, word);
    };
    v.walkPastLast = [](Sitting &) { WalkToNextLesson<SentenceWindow>([](SentenceWindow *) { Key<SentenceWindow>(Qt::Key_PageDown); }, 30); };
    v.moveOn = [](Sitting &) { Key<SentenceWindow>(Qt::Key_PageDown); };
    v.close = [](Sitting &) { QTest::mouseClick(Forms::find<SentenceWindow>()->titleButtons[0], Qt::LeftButton); };
    v.place = [] { return Forms::find<SentenceWindow>()->sentenceNumberLabel->text().toInt(); };
    v.placeKey = {kSentence, QStringLiteral("句子")};
    return v;
}

// ---- "全文" ----------------------------------------------------------------------------

// A click on the first word of sentence k (from 1) of the full-text
// window: the sentence is chosen and played.
void ClickSentence(FullTextWindow *w, int k)
{
    const auto [first, last] = SentenceLabels(w->lessonLayout, k);
    int label = first;
    while (label <= last && !lessons::IsWordToken(w->lessonLayout.words[label].caption)) ++label;
    QVERIFY2(label <= last, qPrintable(QStringLiteral("sentence %1 has no words laid out").arg(k)));
    testsupport::ClickItem(w->textPanel, w->lessonLayout.words, label);
}

Visit FullTextVisit()
{
    Visit v;
    v.caption = QStringLiteral("全文");
    v.launcher = &MainWindow::fullTextButton;
    v.window = [] { return Forms::find<FullTextWindow>(); };
    // From the settings panel: one play, no pause; then the bilingual list
    // (the window opens again in it).
    v.changeSetting = [](Sitting &s) {
        FullTextWindow *w = Forms::find<FullTextWindow>();
        QTest::mouseClick(w->chineseCheckIcon, Qt::LeftButton);
        QVERIFY2(w->playSettingsPanel->isVisible(), "no settings panel");
        E2E_STEP(OnePlayNoPause(s, w->Repeat, [w] { QTest::mouseClick(w->repeatCountLabel, Qt::RightButton); },
                                [w] { QTest::mouseClick(w->intervalLabel, Qt::RightButton); }, kFullText));
        QTest::mouseClick(w->playSettingsOkButton, Qt::LeftButton);
        QTest::mouseClick(w->modeTabs[1], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FullTextWindow *again = Forms::find<FullTextWindow>();
        QVERIFY2(again && again != w && again->isVisible(), "the window did not open again in the bilingual list");
        QCOMPARE(FullTextWindow::DisplayMode, 2);
        QCOMPARE(again->Repeat->count(), 1);
        s.expected.setting(kFullText, QStringLiteral("学习模式"), QStringLiteral("2"));
    };
    // A click on a sentence's words plays it.
    v.playTwo = [](Sitting &s) {
        E2E_STEP(ClickSentence(Forms::find<FullTextWindow>(), 1));
        E2E_STEP(s.waitForPlays(1));
        E2E_STEP(ClickSentence(Forms::find<FullTextWindow>(), 2));
        s.waitForPlays(1);
    };
    // A word of sentence 2 looked up (a right click) and marked as a new
    // word (Ctrl held and a click); a note written for the sentence.
    v.mainAction = [](Sitting &s) {
        FullTextWindow *w = Forms::find<FullTextWindow>();
        lessons::SentenceFields &record = ExpectedRecord(s, 2);
        const auto [first, last] = SentenceLabels(w->lessonLayout, 2);
        const int label = WordToMark(w->lessonLayout.words, first, last, record.english);
        QVERIFY2(label > 0, qPrintable("no word to mark in \"" + record.english + "\""));
        const QString word = w->lessonLayout.words[label].caption;
        testsupport::ClickItem(w->textPanel, w->lessonLayout.words, label, Qt::RightButton);
        QTRY_VERIFY(w->wordPopup->isVisible());
        QCOMPARE(w->wordPopup->headwordLabel->text().toLower(), word.toLower());
        QVERIFY2(!w->wordPopup->meaning().isEmpty() && w->wordPopup->meaning() != QString::fromUtf16(lookup::NotFoundText),
                 qPrintable(w->wordPopup->meaning()));

        testsupport::Activate(w);
        testsupport::HoldKey(w, Qt::Key_Control);
        testsupport::ClickItem(w->textPanel, w->lessonLayout.words, label);
        testsupport::ReleaseKey(w, Qt::Key_Control);
        QVERIFY2(w->lessonLayout.words[label].newWord, "Ctrl and a click did not mark the word");
        record.english = MarkedEnglish(record.english, word);

        // A double click on a word opens the sentence's note box.
        const QPoint at(platform::Twips(w->lessonLayout.words[label].left + w->lessonLayout.words[label].width / 2),
                        platform::Twips(w->lessonLayout.words[label].top + w->lessonLayout.words[label].height / 2));
        QTest::mouseClick(w->textPanel, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w->textPanel, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w->textPanel, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY2(w->noteBox->isVisible(), "a double click did not open the note box");
        w->noteEdit->setFocus();
        testsupport::Type(w, QStringLiteral("heard twice"));
        QTest::mouseClick(w->noteSaveButton, Qt::LeftButton);
        QVERIFY(!w->noteBox->isVisible());
        record.note = QStringLiteral(" heard twice");
    };
    v.walkPastLast = [](Sitting &) { QTest::mouseClick(Forms::find<FullTextWindow>()->nextLessonButton, Qt::LeftButton); };
    v.previousLesson = [](Sitting &) { QTest::mouseClick(Forms::find<FullTextWindow>()->previousLessonButton, Qt::LeftButton); };
    v.close = [](Sitting &) { QTest::mouseClick(Forms::find<FullTextWindow>()->titleButtons[0], Qt::LeftButton); };
    return v;
}

// ---- "生词" ----------------------------------------------------------------------------

Visit NewWordVisit()
{
    Visit v;
    v.caption = QStringLiteral("生词");
    v.launcher = &MainWindow::newWordsButton;
    v.window = [] { return Forms::find<NewWordWindow>(); };
    // Each word read once, no pauses (a right click on a counter takes
    // one off).
    v.changeSetting = [](Sitting &s) {
        NewWordWindow *w = Forms::find<NewWordWindow>();
        E2E_STEP(OnePlayNoPause(s, w->WordRepeat, [w] { QTest::mouseClick(w->counterLabels[6], Qt::RightButton); },
                                [w] { QTest::mouseClick(w->counterLabels[7], Qt::RightButton); }, kNewWords,
                                QStringLiteral("单词朗读次数"), QStringLiteral("单词间隔时间")));
        E2E_STEP(Until([w] { return w->SentenceRepeat->interval() == 0; },
                       [w] { QTest::mouseClick(w->counterLabels[9], Qt::RightButton); }, 70,
                       "the sentence pause does not come down to 0"));
        s.expected.setting(kNewWords, QStringLiteral("句子间隔时间"), QStringLiteral("0"));
    };
    // In the automatic mode each word is read, then its sentence, then the
    // next word comes.
    v.playTwo = [](Sitting &s) { s.waitForPlays(2); };
    // The new words are the lesson's marks, those of the other windows too;
    // the word spelled right and Space: the next word.
    v.mainAction = [](Sitting &s) {
        NewWordWindow *w = Forms::find<NewWordWindow>();
        QList<lessons::SentenceFields> &records = s.expected.lessons[s.currentLesson()];
        int marks = 0;
        for (const lessons::SentenceFields &r : records) marks += int(r.english.count(lessons::NewWordMark));
        QCOMPARE(w->wordCountLabel->text().toInt(), marks);
        const int before = w->wordNumberLabel->text().toInt();
        QVERIFY2(before < marks, "on the last word: Space would change the lesson");
        testsupport::Activate(w);
        w->spellingBox->setFocus();
        testsupport::Type(w, w->headwordLabel->text());
        QVERIFY2(w->spelledRightTip->isVisible(), "the word spelled right is not told so");
        testsupport::Key(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCOMPARE(Forms::find<NewWordWindow>(), w);
        QVERIFY2(w->wordNumberLabel->text().toInt() > before, "Space did not go on to the next word");
    };
    v.walkPastLast = [](Sitting &) {
        WalkToNextLesson<NewWordWindow>([](NewWordWindow *w) { QTest::mouseClick(w->nextButton, Qt::LeftButton); }, 40);
    };
    v.moveOn = [](Sitting &) { QTest::mouseClick(Forms::find<NewWordWindow>()->nextButton, Qt::LeftButton); };
    v.close = [](Sitting &) { QTest::mouseClick(Forms::find<NewWordWindow>()->titleButtons[0], Qt::LeftButton); };
    v.place = [] { return Forms::find<NewWordWindow>()->wordNumberLabel->text().toInt(); };
    v.placeKey = {kNewWords, QStringLiteral("单词位置")};
    return v;
}

// ---- "填空" and "听写" ----------------------------------------------------------------

int BlanksLeft(const exercise::ExerciseWindow *w)
{
    int n = 0;
    for (int k = 1; k <= w->attempt.tokenCount(); ++k) n += w->attempt.token(k).blank ? 1 : 0;
    return n;
}

// The word of the current blank typed, and a blank: judged right.
void FillCurrentBlank(exercise::ExerciseWindow *w)
{
    const int before = BlanksLeft(w);
    QVERIFY2(before > 0, "no blank to fill in");
    testsupport::Activate(w);
    w->typingBox->setFocus();
    testsupport::Type(w, w->wordLabels[w->attempt.CurrentBlank()].caption + QLatin1Char(' '));
    QVERIFY2(BlanksLeft(w) == before - 1, "the word typed right is still a blank");
}

template <class W> Visit ExerciseWindowVisit(const QString &section)
{
    Visit v;
    v.window = [] { return Forms::find<W>(); };
    v.changeSetting = [section](Sitting &s) {
        W *w = Forms::find<W>();
        OnePlayNoPause(s, w->repeatControl, [w] { QTest::mouseClick(w->repeatCountDownButton, Qt::LeftButton); },
                       [w] { QTest::mouseClick(w->intervalDownButton, Qt::LeftButton); }, section);
    };
    // The sentence is read when it is shown; the next one by PageDown.
    v.playTwo = [](Sitting &s) {
        E2E_STEP(s.waitForPlays(1));
        E2E_STEP(Key<W>(Qt::Key_PageDown));
        s.waitForPlays(1);
    };
    v.walkPastLast = [](Sitting &) { WalkToNextLesson<W>([](W *) { Key<W>(Qt::Key_PageDown); }, 30); };
    v.moveOn = [](Sitting &) { Key<W>(Qt::Key_PageDown); };
    v.close = [](Sitting &) { QTest::mouseClick(Forms::find<W>()->titleButtons[0], Qt::LeftButton); };
    v.place = [] { return Forms::find<W>()->sentenceNumberLabel->text().toInt(); };
    v.placeKey = {section, QStringLiteral("句子")};
    return v;
}

Visit FillInVisit()
{
    Visit v = ExerciseWindowVisit<FillInWindow>(kFillIn);
    v.caption = QStringLiteral("填空");
    v.launcher = &MainWindow::fillInButton;
    // One new word of the sentence filled in; the fill-in window stores no
    // score.
    v.mainAction = [](Sitting &) { FillCurrentBlank(Forms::find<FillInWindow>()); };
    // Only the sentences with new words are visited.
    v.firstPlace = [](Sitting &s) {
        const QList<lessons::SentenceFields> &records = s.expected.lessons[s.currentLesson()];
        for (qsizetype k = 0; k < records.size(); ++k)
            if (records[k].english.contains(lessons::NewWordMark)) return int(k + 1);
        return 0;
    };
    return v;
}

Visit DictationVisit()
{
    Visit v = ExerciseWindowVisit<DictationWindow>(kDictation);
    v.caption = QStringLiteral("听写");
    v.launcher = &MainWindow::dictationButton;
    // Every word of the sentence written: the sentence scores 100, and the
    // score goes into its record's history.
    v.mainAction = [](Sitting &s) {
        DictationWindow *w = Forms::find<DictationWindow>();
        const int k = w->sentenceCursor.number();
        while (BlanksLeft(w) > 0) E2E_STEP(FillCurrentBlank(w));
        QCOMPARE(w->sentenceScoreLabel->text(), QStringLiteral("100"));
        ExpectedRecord(s, k).scores += lessons::ScoreGroup(100);
    };
    return v;
}

// ---- "互译" ----------------------------------------------------------------------------

// The sentence of play button `button` (0: the first) played from it.
void PlayButton(TranslationWindow *w, int button)
{
    testsupport::ClickItem(w->textPanel, w->lessonLayout.playButtons, button);
}

Visit TranslationVisit()
{
    Visit v;
    v.caption = QStringLiteral("互译");
    v.launcher = &MainWindow::translationButton;
    v.window = [] { return Forms::find<TranslationWindow>(); };
    // "点出全部": the window opens again in that mode, and keeps it.
    v.changeSetting = [](Sitting &s) {
        TranslationWindow *w = Forms::find<TranslationWindow>();
        QTest::mouseClick(w->modeTabs[4], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(Forms::find<TranslationWindow>() && TranslationWindow::DisplayMode == 5, "the mode tab did not switch");
        s.expected.setting(QStringLiteral("英汉互译"), QStringLiteral("学习方式"), QStringLiteral("5"));
    };
    // The first two sentences from their play buttons, once each.
    v.playTwo = [](Sitting &s) {
        TranslationWindow *w = Forms::find<TranslationWindow>();
        PlayButton(w, 0);
        E2E_STEP(s.waitForPlays(1));
        const QList<int> tails = testsupport::RecordTails(w->lessonLayout);
        QVERIFY2(tails.size() >= 2, "a lesson of one sentence");
        PlayButton(w, tails[0] + 1);
        s.waitForPlays(1);
    };
    // A hidden sentence uncovered, and a word of it marked as a new word
    // (Ctrl and a click).
    v.mainAction = [](Sitting &s) {
        TranslationWindow *w = Forms::find<TranslationWindow>();
        const int k = 2;
        const lessons::SentenceFields &record = ExpectedRecord(s, k);
        const auto [first, last] = SentenceLabels(w->lessonLayout, k);
        const int label = WordToMark(w->lessonLayout.words, first, last, record.english);
        QVERIFY2(label > 0, qPrintable("no word to mark in \"" + record.english + "\""));
        const QString word = w->lessonLayout.words[label].caption;
        testsupport::ClickItem(w->textPanel, w->lessonLayout.words, label);
        QVERIFY2(!w->lessonLayout.words[label].covered, "the click did not uncover the sentence");
        testsupport::ClickItem(w->textPanel, w->lessonLayout.words, label, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(w->lessonLayout.words[label].newWord);
        ExpectedRecord(s, k).english = MarkedEnglish(record.english, word);
    };
    v.walkPastLast = [](Sitting &) {
        WalkToNextLesson<TranslationWindow>([](TranslationWindow *w) { QTest::mouseClick(w->nextLessonButton, Qt::LeftButton); }, 1);
    };
    v.previousLesson = [](Sitting &) {
        WalkToNextLesson<TranslationWindow>([](TranslationWindow *w) { QTest::mouseClick(w->previousLessonButton, Qt::LeftButton); }, 1);
    };
    v.close = [](Sitting &) { QTest::mouseClick(Forms::find<TranslationWindow>()->titleButtons[0], Qt::LeftButton); };
    return v;
}

// ---- "迷你" ----------------------------------------------------------------------------

Visit MiniVisit()
{
    Visit v;
    v.caption = QStringLiteral("迷你");
    v.launcher = &MainWindow::miniBarButton;
    v.window = [] { return Forms::find<MiniBar>(); };
    // "播放设置" from the bar's menu: read once, no pause.
    v.changeSetting = [](Sitting &s) {
        Forms::find<MiniBar>()->playbackSettingsItem->trigger();
        MiniPlaybackDialog *dialog = Forms::find<MiniPlaybackDialog>();
        QVERIFY2(dialog && dialog->isVisible(), "no playback settings dialog");
        dialog->countScrollBar->setValue(1);
        dialog->intervalScrollBar->setValue(0);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        QVERIFY(!Forms::find<MiniPlaybackDialog>());
        QCOMPARE(Forms::find<MiniBar>()->repeatCountText(), QStringLiteral("1"));
        QCOMPARE(Forms::find<MiniBar>()->repeatIntervalText(), QStringLiteral("0"));
        s.expected.setting(kMini, kCount, QStringLiteral("1"));
        s.expected.setting(kMini, kPause, QStringLiteral("0"));
    };
    v.playTwo = [](Sitting &s) { s.waitForPlays(2); };
    // The loop: after its plays each sentence gives way to the next by
    // itself; two have been heard since the bar opened on the first.
    v.mainAction = [](Sitting &) { QTRY_COMPARE(Forms::find<MiniBar>()->sentenceNumberLabel->text(), QStringLiteral("3")); };
    v.walkPastLast = [](Sitting &) { WalkToNextLesson<MiniBar>([](MiniBar *w) { w->nextItem->trigger(); }, 30); };
    v.moveOn = [](Sitting &) { Forms::find<MiniBar>()->nextItem->trigger(); };
    v.close = [](Sitting &) { Forms::find<MiniBar>()->exitItem->trigger(); };
    v.place = [] { return Forms::find<MiniBar>()->sentenceNumberLabel->text().toInt(); };
    v.placeKey = {kMini, QStringLiteral("句子")};
    return v;
}

} // namespace

QList<Visit> Visits()
{
    // As a learner goes through a lesson: reading, translation, exercises,
    // new words.
    return {SentenceVisit(), FullTextVisit(), TranslationVisit(), FillInVisit(),
            DictationVisit(), NewWordVisit(), MiniVisit()};
}

} // namespace e2e
