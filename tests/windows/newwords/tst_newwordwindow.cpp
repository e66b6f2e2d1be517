#include "NewWordsFolder.h"
#include "support/WindowDriving.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/Units.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/VbTimer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "ui/TipsWindow.h"
#include "ui/MenuHost.h"
#include "ui/PhoneticChartWindow.h"
#include "ui/Widgets.h"
#include "windows/newwords/NewWordWindow.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include "platform/Profile.h"
#include <QtTest>

using namespace newwordstest;
using platform::DialogScript;
using testsupport::Key;
using testsupport::Type;

namespace {
const QString kRefusal = QStringLiteral("本课暂无生词，请在“课文初记”或“全文浏览”界面按Ctrl+鼠标点击添加");
const QString kNoSlowSpeed = QStringLiteral("该功能仅在使用默认发音引擎时有效。");

void clickCounter(NewWordWindow *f, int label, Qt::MouseButton button)
{
    QTest::mouseClick(f->counterLabels[label], button);
}
} // namespace

// The new-word window: its opening on the stored word, the display of a
// word (and of a phrase of two marks), the walk with its ends, the keys,
// menus and links, and the settings it writes back.
class TestNewWordWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        DialogScript::enable();
        DialogScript::clear();
        platform::InterfaceSound::player()->close();
    }

    void opensOnTheStoredWord_data();
    void opensOnTheStoredWord();
    void launcherRefusesALessonWithoutNewWords_data();
    void launcherRefusesALessonWithoutNewWords();
    void displayOfAWordAndItsSentence();
    void wordsTheDictionaryLacks();
    void counterLineGaps_data();
    void counterLineGaps();
    void walkWithPhraseAndWrap();
    void lastWordGoesToTheNextLesson_data();
    void lastWordGoesToTheNextLesson();
    void automaticReadingWithoutANextLesson();
    void automaticReadingThroughALessonWithoutRecording_data();
    void automaticReadingThroughALessonWithoutRecording();
    void sentencePressedInItsPauseWithoutRecording_data();
    void sentencePressedInItsPauseWithoutRecording();
    void repeatedMarksCountOnce_data();
    void repeatedMarksCountOnce();
    void countersAndSettingsWrittenBack();
    void keys();
    void speedKey_data();
    void speedKey();
    void altAloneSwitchesSpeed_data();
    void altAloneSwitchesSpeed();
    void menusAndColour();
    void automaticStepWaitsForAnOpenDialog_data();
    void automaticStepWaitsForAnOpenDialog();
    void linksOfTheWordPanel();
};

void TestNewWordWindow::opensOnTheStoredWord_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("headword");
    QTest::addColumn<bool>("previous");
    QTest::newRow("third of seven") << "3" << "本课共有生词 7 个，当前是第 3 个" << "chair" << true;
    QTest::newRow("first") << "1" << "本课共有生词 7 个，当前是第 1 个" << "new" << false;
    QTest::newRow("phrase: two marks as one step")
        << "4" << "本课共有生词 7 个，当前是第 5 个" << "look after" << true;
    QTest::newRow("last") << "7" << "本课共有生词 7 个，当前是第 7 个" << "much" << true;
    QTest::newRow("empty") << "" << "本课共有生词 7 个，当前是第 1 个" << "new" << false;
    QTest::newRow("zero") << "0" << "本课共有生词 7 个，当前是第 1 个" << "new" << false;
    QTest::newRow("blank before") << " 3" << "本课共有生词 7 个，当前是第 3 个" << "chair" << true;
    QTest::newRow("leading zero") << "01" << "本课共有生词 7 个，当前是第 1 个" << "new" << false;
    QTest::newRow("past the count") << "9" << "本课共有生词 7 个，当前是第 7 个" << "much" << true;
    QTest::newRow("not a number") << "abc" << "本课共有生词 7 个，当前是第 1 个" << "new" << false;
}

void TestNewWordWindow::opensOnTheStoredWord()
{
    QFETCH(QString, stored);
    QFETCH(QString, line);
    QFETCH(QString, headword);
    QFETCH(bool, previous);
    Folder folder;
    folder.setNewWordKey("单词位置", stored);
    MainWindow *main = StartMain();
    QVERIFY(main);
    main->tipsPage = 5;
    playback::Playback::instance().soundOwner = 1;
    main->openNewWordsWindow();
    NewWordWindow *f = Forms::find<NewWordWindow>();
    QVERIFY(f);
    QCOMPARE(CounterLine(f), line);
    QCOMPARE(f->headwordLabel->text(), headword);
    QCOMPARE(f->previousButton->isEnabled(), previous);
    QCOMPARE(f->nextButton->caption(), headword == "much" ? QString("首词") : QString("下一词"));
    QVERIFY(!main->isVisible());
    QCOMPARE(main->tipsPage, qint16(5)); // the launcher leaves the tips page
    QCOMPARE(playback::Playback::instance().soundOwner, 2);
    QVERIFY(!Forms::isLoaded<TipsWindow>());
    // The word is read as the window opens.
    QVERIFY(f->wordReadingTimer->enabled());
}

void TestNewWordWindow::launcherRefusesALessonWithoutNewWords_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::newRow("no mark") << "*A book.#一本书。#000# #0.2#0.8#0.3#0.9*";
    // Marks after a digit or opening a sentence mark no word: no card to show.
    QTest::newRow("marks after no word") << "*A 5☆ book.#五本书。#000# #0.2#0.8#0.3#0.9*☆Hello.#你好。#000# #1.0#1.6#1.1#1.7*";
}

void TestNewWordWindow::launcherRefusesALessonWithoutNewWords()
{
    QFETCH(QString, lesson);
    Folder folder;
    folder.setLesson(1, lesson);
    MainWindow *main = StartMain();
    main->tipsPage = 5;
    playback::Playback::instance().soundOwner = 1;
    main->openNewWordsWindow();
    QVERIFY(!Forms::isLoaded<NewWordWindow>());
    QCOMPARE(DialogScript::messages(), QStringList{kRefusal});
    QCOMPARE(DialogScript::last().buttons, int(platform::vbOKOnly));
    QCOMPARE(playback::Playback::instance().soundOwner, 2); // set also when it refuses
    QCOMPARE(main->tipsPage, qint16(5));
    QVERIFY(main->isVisible());
}

void TestNewWordWindow::displayOfAWordAndItsSentence()
{
    Folder folder;
    folder.setNewWordKey("单词位置", "2");
    folder.setKey("发音方式", "语音", "2"); // the American times of the record
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->headwordLabel->text(), QString("desk"));
    QCOMPARE(f->phoneticLabel->text(), QString("[desk]"));
    QCOMPARE(f->meaningText, QString("n. 书桌"));
    QCOMPARE(f->meaningLabel->text(), QString("n. 书桌"));
    QCOMPARE(f->chineseLabel->text(), QString("这是我的书桌和我的椅子。"));
    QCOMPARE(Tokens(f).join(QString()), QString("This is my desk and my chair."));
    QCOMPARE(ColouredTokens(f), QStringList{"desk"}); // the other marked word is not coloured
    for (int i = 1; i <= f->sentenceWordLabels.ubound(); ++i) {
        QCOMPARE(f->sentenceWordLabels[i].newWord, f->sentenceWordLabels[i].caption == "desk");
        QCOMPARE(f->sentenceWordLabels[i].fore, f->sentenceWordLabels[i].caption == "desk" ? QColor(255, 0, 0) : QColor(Qt::black));
    }
    // The phonetic and the meaning stand under the headword; the Chinese
    // line under the last line of the sentence.
    QVERIFY(f->phoneticLabel->y() > f->headwordLabel->y() + f->headwordLabel->height());
    QVERIFY(f->meaningLabel->y() > f->phoneticLabel->y() + f->phoneticLabel->height());
    QCOMPARE(f->chineseLabel->y(), platform::Twips(f->sentenceWordLabels[f->sentenceWordLabels.ubound()].top + 430));
    QVERIFY(!f->chineseLabel->wordWrap());
    QVERIFY(f->chineseLabel->width() < platform::Twips(7200));
    const playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(pb.segmentStart, 1.1);
    QCOMPARE(pb.segmentEnd, 1.7);

    // The phrase: both of its words coloured, no phonetic, the phrase's
    // meaning; the next step goes past its second word.
    f->nextWord(); // chair
    f->nextWord(); // looked after
    QCOMPARE(f->headwordLabel->text(), QString("look after"));
    QVERIFY(f->phoneticLabel->text().isEmpty());
    QCOMPARE(f->meaningText, QString("照顾"));
    QCOMPARE(ColouredTokens(f), QStringList({"looked", "after"}));
    QCOMPARE(f->SoundWord, QString("look after"));
    QCOMPARE(f->PhraseTail, QString(" after"));
    QCOMPARE(f->wordNumberLabel->text(), QString("5"));
    f->nextWord();
    QCOMPARE(f->headwordLabel->text(), QString("clock"));
    QCOMPARE(f->wordNumberLabel->text(), QString("6"));
    // Back from it lands on the phrase's second word, shown as itself.
    f->previousWord();
    QCOMPARE(f->wordNumberLabel->text(), QString("5"));
    QCOMPARE(f->headwordLabel->text(), QString("after"));
}

void TestNewWordWindow::wordsTheDictionaryLacks()
{
    Folder folder;
    folder.setLesson(1, "*Mr☆. Smith is at the zoo☆ with the Dog☆ and the dog every Sunday morning in the "
                        "summer holidays.#每年暑假的每个星期天早上，史密斯先生都和那条狗一起在动物园里，"
                        "还有另一条狗。#000# #0.2#0.8#0.3#0.9*");
    folder.setNewWordKey("词义缓出", "1");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->headwordLabel->text(), QString("Mr"));
    QVERIFY(f->phoneticLabel->text().isEmpty());
    QVERIFY(f->meaningText.isEmpty());
    QVERIFY(f->meaningLabel->text().isEmpty()); // the mask of an empty meaning
    QCOMPARE(Tokens(f).join(QString()), QString("Mr. Smith is at the zoo with the Dog and the dog every Sunday "
                                                "morning in the summer holidays."));
    f->nextWord();
    f->nextWord();
    // A token that differs only in case is not the word.
    QCOMPARE(f->headwordLabel->text(), QString("Dog"));
    QCOMPARE(ColouredTokens(f), QStringList{"Dog"});
    // The long sentence wraps at words: every line starts at the template's
    // right edge, and only a line's first word passes the right limit.
    const LabelItem &t = f->sentenceWordLabels.templ();
    int lines = 1;
    for (int i = 2; i <= f->sentenceWordLabels.ubound(); ++i) {
        const LabelItem &it = f->sentenceWordLabels[i];
        if (it.top > f->sentenceWordLabels[i - 1].top) {
            ++lines;
            QCOMPARE(it.left, t.left + t.width);
        } else if (lessons::IsWordToken(it.caption)) {
            QVERIFY(it.left + it.width <= 7870);
        }
    }
    QVERIFY(lines >= 2);
    // A long Chinese line wraps in a box of two lines under the last line.
    QCOMPARE(f->chineseLabel->size(), QSize(platform::Twips(7200), platform::Twips(420)));
    QVERIFY(f->chineseLabel->wordWrap());
    QCOMPARE(f->chineseLabel->y(), platform::Twips(f->sentenceWordLabels[f->sentenceWordLabels.ubound()].top + 430));
}

void TestNewWordWindow::counterLineGaps_data()
{
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("countGap");
    QTest::addColumn<int>("numberGap");
    QTest::newRow("one digit each") << 7 << 3 << 70 << 70;
    QTest::newRow("two-digit count") << 12 << 3 << 40 << 70;
    QTest::newRow("two digits each") << 12 << 11 << 40 << 30;
}

void TestNewWordWindow::counterLineGaps()
{
    QFETCH(int, marks);
    QFETCH(int, stored);
    QFETCH(int, countGap);
    QFETCH(int, numberGap);
    QString lesson = "*";
    for (int i = 0; i < marks; ++i) lesson += QString("Word%1 tree☆.#树。#000# #0.2#0.8#0.3#0.9*").arg(i);
    Folder folder;
    folder.setLesson(1, lesson);
    folder.setNewWordKey("单词位置", QString::number(stored));
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->wordCountLabel->text(), QString::number(marks));
    QCOMPARE(f->wordNumberLabel->text(), QString::number(stored));
    QCOMPARE(f->wordCountLabel->x() - f->captionLabels[8]->x() - f->captionLabels[8]->width(), platform::Twips(countGap));
    QCOMPARE(f->wordNumberLabel->x() - f->captionLabels[11]->x() - f->captionLabels[11]->width(), platform::Twips(numberGap));
}

void TestNewWordWindow::walkWithPhraseAndWrap()
{
    Folder folder;
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QStringList shown{f->headwordLabel->text()};
    QStringList numbers{f->wordNumberLabel->text()};
    while (f->nextButton->caption() != QStringLiteral("首词")) {
        Key(f, Qt::Key_PageDown);
        shown << f->headwordLabel->text();
        numbers << f->wordNumberLabel->text();
    }
    QCOMPARE(shown, QStringList({"new", "desk", "chair", "look after", "clock", "much"}));
    QCOMPARE(numbers, QStringList({"1", "2", "3", "5", "6", "7"}));
    QVERIFY(f->previousButton->isEnabled());
    // Past the last word: the first again, without going back to it.
    Key(f, Qt::Key_Return);
    QCOMPARE(f->headwordLabel->text(), QString("new"));
    QCOMPARE(CounterLine(f), QString("本课共有生词 7 个，当前是第 1 个"));
    QVERIFY(!f->previousButton->isEnabled());
    Key(f, Qt::Key_PageUp); // nothing before the first word
    QCOMPARE(f->wordNumberLabel->text(), QString("1"));
    Key(f, Qt::Key_PageDown);
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->headwordLabel->text(), QString("new"));
    QVERIFY(!f->previousButton->isEnabled());

    // "这里" on the last-word tip goes back to the first word.
    for (int i = 0; i < 5; ++i) f->nextWord();
    QCOMPARE(f->wordNumberLabel->text(), QString("7"));
    f->previousWord();
    QCOMPARE(f->nextButton->caption(), QString("下一词")); // going back resets it
    f->nextWord();
    QCOMPARE(f->nextButton->caption(), QString("首词"));
    f->backToFirstWord();
    QCOMPARE(f->wordNumberLabel->text(), QString("1"));
    QVERIFY(!f->previousButton->isEnabled());
    QVERIFY(!f->lastWordTipPanel->isVisible());
}

void TestNewWordWindow::lastWordGoesToTheNextLesson_data()
{
    QTest::addColumn<bool>("newWords");
    QTest::newRow("next lesson with new words") << true;
    QTest::newRow("next lesson without") << false;
}

void TestNewWordWindow::lastWordGoesToTheNextLesson()
{
    QFETCH(bool, newWords);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setNewWordKey("单词位置", "7");
    if (!newWords) folder.setLesson(3, "*Good night.#晚安。#000# #1.0#1.6#1.1#1.7*");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(f->nextButton->caption(), QString("下一课"));
    // The tip offers the first word instead.
    emit f->nextButton->mouseMove(Qt::NoButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(f->lastWordTipPanel->isVisible());
    f->move(40, 30);
    f->nextWord();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->CurrentLesson, 3);
    QCOMPARE(main->settings.value(Setting::NewWordPosition), QString("1")); // the new lesson's first word
    QCOMPARE(playback::Playback::instance().soundOwner, 2);
    NewWordWindow *g = Forms::find<NewWordWindow>();
    if (newWords) {
        QVERIFY(g && g != f);
        QCOMPARE(g->pos(), QPoint(40, 30)); // where the window was
        QCOMPARE(g->headwordLabel->text(), QString("morning"));
        QCOMPARE(CounterLine(g), QString("本课共有生词 1 个，当前是第 1 个"));
        QVERIFY(!main->isVisible());
        QVERIFY(DialogScript::messages().isEmpty());
    } else {
        QVERIFY(!g);
        QCOMPARE(DialogScript::messages(), QStringList{kRefusal});
        QVERIFY(main->isVisible());
    }
}

void TestNewWordWindow::automaticReadingWithoutANextLesson()
{
    // The automatic reading passes the last word while the next lesson's
    // file is gone: the learner is told once, and the reading goes on from
    // the first word of the lesson, not from the last one again.
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setNewWordKey("单词位置", "7");
    folder.setNewWordKey("单词朗读次数", "1");
    folder.setNewWordKey("句子朗读次数", "0");
    MainWindow *main = StartMain();
    QVERIFY(main);
    // Gone after the sign-in, which would copy the template in again.
    QVERIFY(QFile::remove(folder.dir.file("\\user\\默认用户\\book\\1\\3.knt")));
    QTest::mouseClick(main->newWordsButton, Qt::LeftButton);
    NewWordWindow *f = Forms::find<NewWordWindow>();
    QVERIFY(f);
    QCOMPARE(f->headwordLabel->text(), QString("much"));
    // The word's one reading and its pause.
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(f->wordPauseTimer->tick());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NewWordWindow *g = Forms::find<NewWordWindow>();
    QVERIFY(g);
    QCOMPARE(main->CurrentLesson, 1);
    QVERIFY(!main->isVisible());
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains("3.knt"));
    QCOMPARE(CounterLine(g), QString("本课共有生词 7 个，当前是第 1 个"));
    QCOMPARE(g->headwordLabel->text(), QString("new"));
    // The next words' cycles run on without a word from the window.
    for (const char *word : {"desk", "chair"}) {
        QVERIFY(g->wordReadingTimer->tick());
        QVERIFY(g->wordPauseTimer->tick());
        QCOMPARE(g->headwordLabel->text(), QString::fromUtf8(word));
    }
    QCOMPARE(Forms::find<NewWordWindow>(), g);
    QCOMPARE(DialogScript::messages().size(), 1);
}

void TestNewWordWindow::automaticReadingThroughALessonWithoutRecording_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("second engine") << "2";
    QTest::newRow("multimedia control") << "3";
}

// The automatic reading goes on to a lesson whose recording is missing: the
// learner is told once, and the reading goes on from word to word there,
// each word read with its own sound, the sentence that cannot sound passed
// over after its pause, and on to the next lesson after the last word.
void TestNewWordWindow::automaticReadingThroughALessonWithoutRecording()
{
    QFETCH(QString, engine);
    Folder folder; // word read twice with 1 s between, sentence played twice
    folder.setKey("发音方式", "播放器", engine);
    if (engine == "2") folder.dir.writeText936(playback::Playback::SecondEngineComponent(), "[engine]\r\n");
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setNewWordKey("单词位置", "7");
    folder.setLesson(3, "*Good morning☆.#早上好。#000# #0.2#0.8#0.3#0.9*Good night☆.#晚安。#000# #1.0#1.6#1.1#1.7*");
    for (const char *recording : {"\\sound\\1\\3.mp3", "\\sound\\第1册\\I-03.mp3"})
        QVERIFY(QFile::remove(folder.dir.file(QString::fromUtf8(recording))));
    for (const char *word : {"\\words\\m\\morning.wav", "\\words\\n\\night.wav"})
        QVERIFY(folder.dir.copyFixture("audio/beep.wav", QString::fromUtf8(word)));
    const auto soundsStarted = [&folder] {
        int n = 0;
        for (const platform::ManualAudioOutput *o : folder.clock.outputs()) n += o->starts();
        return n;
    };
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(playback::Playback::instance().engine(), playback::Engine(engine.toInt()));
    QCOMPARE(f->headwordLabel->text(), QString("much"));
    // The last word of a lesson with its recording: readings, plays, and on.
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(f->wordPauseTimer->tick());
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(f->wordPauseTimer->tick());
    EndOfPlay();
    QVERIFY(f->sentencePauseTimer->tick());
    EndOfPlay();
    QVERIFY(f->sentencePauseTimer->tick());
    QPointer<NewWordWindow> left(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!left);
    QCOMPARE(main->CurrentLesson, 3);
    const QStringList told{"本课的录音尚未安装，课文可以学习，但暂时不能播放。"};
    QCOMPARE(DialogScript::messages(), told);

    NewWordWindow *g = Forms::find<NewWordWindow>();
    QVERIFY(g);
    for (const char *word : {"morning", "night"}) {
        QCOMPARE(g->headwordLabel->text(), QString::fromUtf8(word));
        QVERIFY(QFileInfo(g->wordSoundPath()).isFile());
        // The second reading sounds as the first did.
        QVERIFY(g->wordReadingTimer->tick());
        const int before = soundsStarted();
        QVERIFY(g->wordPauseTimer->tick());
        QCOMPARE(soundsStarted(), before + 1);
        QVERIFY(g->wordReadingTimer->tick());
        // The sentence's turn reveals the meaning; the sentence cannot sound,
        // so no play will end: its pause is under way at once.
        QVERIFY(g->wordPauseTimer->tick());
        QCOMPARE(g->meaningLabel->text(), g->meaningText);
        testsupport::Advance(folder.clock, 3000);
        QCOMPARE(g->headwordLabel->text(), QString::fromUtf8(word));
        left = g;
        QVERIFY(g->sentencePauseTimer->tick());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Past the last word: the next lesson (the first of the book again),
    // whose recording is there; nothing more was said.
    QVERIFY(!left);
    QCOMPARE(main->CurrentLesson, 1);
    g = Forms::find<NewWordWindow>();
    QVERIFY(g);
    QCOMPARE(g->headwordLabel->text(), QString("new"));
    QCOMPARE(DialogScript::messages(), told);
}

void TestNewWordWindow::sentencePressedInItsPauseWithoutRecording_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("button");
    const QList<std::pair<const char *, const char *>> engines{
        {"1", "media player"}, {"2", "second engine"}, {"3", "multimedia control"}};
    for (const auto &[engine, name] : engines) {
        QTest::addRow("%s, F12", name) << QString::fromLatin1(engine) << false;
        QTest::addRow("%s, 读句子", name) << QString::fromLatin1(engine) << true;
    }
}

// Automatic reading in a lesson whose recording is missing: the sentence
// cannot sound, so its pause runs at once. F12 or "读句子" pressed in that
// pause starts the pause again, as a play of the sentence would have, and
// the walk moves on from there by itself; the window never stands still
// with all its timers off.
void TestNewWordWindow::sentencePressedInItsPauseWithoutRecording()
{
    QFETCH(QString, engine);
    QFETCH(bool, button);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    if (engine == "2") folder.dir.writeText936(playback::Playback::SecondEngineComponent(), "[engine]\r\n");
    folder.setNewWordKey("单词朗读次数", "1");
    folder.setNewWordKey("句子朗读次数", "1");
    folder.setNewWordKey("句子间隔时间", "2");
    for (const char *recording : {"\\sound\\1\\1.mp3", "\\sound\\第1册\\I-01.mp3"})
        QVERIFY(QFile::remove(folder.dir.file(QString::fromUtf8(recording))));
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(playback::Playback::instance().engine(), playback::Engine(engine.toInt()));
    QVERIFY(!playback::Playback::instance().lessonSoundReady());
    const auto counting = [f] {
        QStringList names;
        for (const VbTimer *t : f->findChildren<VbTimer *>())
            if (t->isCounting()) names << t->objectName();
        return names;
    };
    QCOMPARE(f->headwordLabel->text(), QString("new"));
    QVERIFY(f->focusDelayTimer->tick()); // the spelling box has its focus
    // The word read once; the sentence's turn runs its pause at once.
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(f->wordPauseTimer->tick());
    QCOMPARE(counting(), QStringList{f->sentencePauseTimer->objectName()});

    if (button) QTest::mouseClick(f->playSentenceButton, Qt::LeftButton);
    else Key(f, Qt::Key_F12);
    testsupport::Advance(folder.clock, 3000);
    QCOMPARE(f->headwordLabel->text(), QString("new"));
    QCOMPARE(counting(), QStringList{f->sentencePauseTimer->objectName()});
    QCOMPARE(f->sentencePauseTimer->interval(), 2010);
    // The pause over, the walk goes on to the next word and reads it.
    QVERIFY(f->sentencePauseTimer->tick());
    QCOMPARE(f->headwordLabel->text(), QString("desk"));
    QVERIFY(f->wordReadingTimer->isCounting());
    QVERIFY(!f->sentencePauseTimer->enabled());
}

void TestNewWordWindow::repeatedMarksCountOnce_data()
{
    QTest::addColumn<QString>("lesson");
    QString doubled = kLesson1;
    doubled.replace("☆", "☆☆");
    QString mixed = kLesson1;
    mixed.replace("desk☆", "desk☆☆").replace("looked☆", "looked☆☆").replace("much☆", "much☆☆☆");
    QTest::newRow("one mark each") << kLesson1;
    QTest::newRow("every mark doubled") << doubled;
    QTest::newRow("doubled and tripled, the last word tripled") << mixed;
}

// A word followed by "☆☆" (a hand-edited or older lesson) is one new word:
// counted once, one card, and the automatic reading leaves the lesson after
// its last real word. The lesson file is not touched by it.
void TestNewWordWindow::repeatedMarksCountOnce()
{
    QFETCH(QString, lesson);
    Folder folder;
    folder.setLesson(1, lesson);
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setNewWordKey("单词朗读次数", "1");
    folder.setNewWordKey("单词间隔时间", "0");
    folder.setNewWordKey("句子朗读次数", "0");
    const QString file = "\\user\\默认用户\\book\\1\\1.knt";
    const QByteArray stored = folder.dir.readBytes(file);
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    QCOMPARE(CounterLine(f), QString("本课共有生词 7 个，当前是第 1 个"));
    QStringList cards;
    while (main->CurrentLesson == 1) {
        QVERIFY(cards.size() < 10);
        cards << f->wordNumberLabel->text() + " " + f->headwordLabel->text();
        QCOMPARE(f->wordCountLabel->text(), QString("7"));
        QVERIFY(f->wordReadingTimer->tick());
        QVERIFY(f->wordPauseTimer->tick());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Forms::find<NewWordWindow>();
        QVERIFY(f);
    }
    QCOMPARE(cards, QStringList({"1 new", "2 desk", "3 chair", "5 look after", "6 clock", "7 much"}));
    QCOMPARE(f->headwordLabel->text(), QString("morning"));
    main->exitProgram();
    QCOMPARE(folder.dir.readBytes(file), stored);
}

void TestNewWordWindow::countersAndSettingsWrittenBack()
{
    Folder folder;
    folder.setNewWordKey("单词朗读次数", "1.0");
    folder.setNewWordKey("单词间隔时间", "0");
    folder.setNewWordKey("句子朗读次数", "1");
    folder.setNewWordKey("句子间隔时间", "2");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->counterLabels[6]->text(), QString("1.0")); // as stored until changed
    QCOMPARE(f->sentencePauseTimer->interval(), 2010);
    QCOMPARE(f->wordPauseTimer->interval(), 10);
    clickCounter(f, 6, Qt::RightButton); // stays at one reading
    QCOMPARE(f->counterLabels[6]->text(), QString("1"));
    clickCounter(f, 7, Qt::RightButton); // no pause below 0
    QCOMPARE(f->counterLabels[7]->text(), QString("0"));
    QCOMPARE(f->wordPauseTimer->interval(), 10);
    clickCounter(f, 7, Qt::LeftButton);
    clickCounter(f, 7, Qt::LeftButton);
    QCOMPARE(f->counterLabels[7]->text(), QString("2"));
    QCOMPARE(f->wordPauseTimer->interval(), 2010); // at once
    clickCounter(f, 6, Qt::LeftButton);
    clickCounter(f, 8, Qt::RightButton);
    clickCounter(f, 8, Qt::RightButton);
    QCOMPARE(f->counterLabels[8]->text(), QString("0"));
    clickCounter(f, 9, Qt::MiddleButton);
    QCOMPARE(f->counterLabels[9]->text(), QString("2"));
    // The hover tip, hidden by a move over the window's surface.
    f->counterHovered(8);
    QVERIFY(f->counterTip->isVisible());
    QCOMPARE(f->counterTip->pos(), f->counterLabels[8]->pos() + QPoint(-platform::Twips(400), platform::Twips(350)));
    emit f->SentenceCanvas->backgroundMoved(Qt::NoButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!f->counterTip->isVisible());

    MenuHost *menus = Forms::get<MenuHost>();
    menus->newWordsPlayModeItem->trigger();        // manual
    menus->newWordsDelayedMeaningItem->trigger();     // delayed meaning on
    f->nextWord();
    f->nextWord();                   // word 3
    emit f->titleButtons[0]->clicked();        // close button
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Forms::isLoaded<NewWordWindow>());
    MainWindow *main = Forms::find<MainWindow>();
    QVERIFY(main->isVisible());
    const QStringList stored = {main->settings.value(Setting::NewWordRepeatCount), main->settings.value(Setting::NewWordRepeatInterval), main->settings.value(Setting::NewWordSentenceRepeatCount), main->settings.value(Setting::NewWordSentenceRepeatInterval),
                                main->settings.value(Setting::NewWordPosition), main->settings.value(Setting::NewWordMeaningDelayed), main->settings.value(Setting::NewWordPlayMode)};
    QCOMPARE(stored, QStringList({"2", "2", "0", "2", "3", "1", "0"}));
    QCOMPARE(main->newWordsAutomatic, 0);
    QVERIFY(main->newWordsMeaningDelayed);

    // The next opening restores them.
    main->openNewWordsWindow();
    NewWordWindow *g = Forms::find<NewWordWindow>();
    QVERIFY(g);
    QCOMPARE(menus->newWordsPlayModeItem->text(), QString("切换至自动模式"));
    QCOMPARE(menus->newWordsDelayedMeaningItem->text(), QString("关闭词义缓出"));
    QCOMPARE(g->headwordLabel->text(), QString("chair"));
    QCOMPARE(g->meaningLabel->text(), QString("■■■■■"));
    QCOMPARE(g->counterLabels[7]->text(), QString("2"));
}

void TestNewWordWindow::keys()
{
    Folder folder;
    folder.setNewWordKey("播放模式", "0");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    Key(f, Qt::Key_PageDown);
    QCOMPARE(f->wordNumberLabel->text(), QString("2"));
    Key(f, Qt::Key_Enter);
    QCOMPARE(f->wordNumberLabel->text(), QString("3"));
    Key(f, Qt::Key_PageUp);
    QCOMPARE(f->wordNumberLabel->text(), QString("2"));
    // F6 reads the word again, F12 plays the sentence.
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(!f->wordReadingTimer->enabled());
    Key(f, Qt::Key_F6);
    QVERIFY(f->wordReadingTimer->enabled());
    playback::Playback &pb = playback::Playback::instance();
    Key(f, Qt::Key_F12);
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    QVERIFY(f->sentencePauseTimer->enabled());
    // Pause pops the settings menu.
    Key(f, Qt::Key_Pause);
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(menus->newWordsSettingsMenu->isVisible());
    menus->newWordsSettingsMenu->hide();
    // Esc minimises and empties the caption.
    Key(f, Qt::Key_Escape);
    QVERIFY(f->isMinimized());
    QVERIFY(f->windowTitle().isEmpty());
    QVERIFY(Forms::isLoaded<NewWordWindow>());
}

void TestNewWordWindow::speedKey_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("multimedia control") << "3";
}

void TestNewWordWindow::speedKey()
{
    QFETCH(QString, engine);
    Folder folder;
    folder.setKey("发音方式", "播放器", engine);
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    MenuHost *menus = Forms::get<MenuHost>();
    playback::Playback &pb = playback::Playback::instance();
    Key(f, Qt::Key_Alt);
    if (engine == "1") {
        QVERIFY(pb.slow());
        QVERIFY(menus->slowSpeedItem->isChecked());
        QVERIFY(!menus->normalSpeedItem->isChecked());
        QCOMPARE(main->settings.value(Setting::SoundSpeed), QString("2"));
        Key(f, Qt::Key_Alt);
        QVERIFY(!pb.slow());
        QVERIFY(menus->normalSpeedItem->isChecked());
        QVERIFY(!menus->slowSpeedItem->isChecked());
        QCOMPARE(main->settings.value(Setting::SoundSpeed), QString("1"));
        QVERIFY(DialogScript::messages().isEmpty());
    } else {
        QCOMPARE(DialogScript::messages(), QStringList{kNoSlowSpeed});
        QCOMPARE(DialogScript::last().title, QString("提示"));
        QVERIFY(!pb.slow());
        QVERIFY(menus->normalSpeedItem->isChecked());
        QCOMPARE(main->settings.value(Setting::SoundSpeed), QString("1"));
    }
}

void TestNewWordWindow::altAloneSwitchesSpeed_data()
{
    testsupport::AddAltGestureRows();
}

void TestNewWordWindow::altAloneSwitchesSpeed()
{
    QFETCH(QString, with);
    QFETCH(bool, slow);
    Folder folder;
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    testsupport::AltGesture(f, with);
    QCOMPARE(playback::Playback::instance().slow(), slow);
    QCOMPARE(Forms::get<MenuHost>()->slowSpeedItem->isChecked(), slow);
    QVERIFY(DialogScript::messages().isEmpty());
}

void TestNewWordWindow::menusAndColour()
{
    Folder folder;
    folder.setNewWordKey("单词位置", "4");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MenuHost *menus = Forms::get<MenuHost>();
    // "设置" pops the window's menu; a right press on "读句子" the speed menu.
    emit f->settingsButton->clicked();
    QVERIFY(menus->newWordsSettingsMenu->isVisible());
    menus->newWordsSettingsMenu->hide();
    emit f->playSentenceButton->mouseDown(Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(menus->speedMenu->isVisible());
    menus->speedMenu->hide();

    // A new colour repaints the new word's tokens and is stored at once; a
    // cancelled dialog changes nothing.
    MainWindow *main = Forms::find<MainWindow>();
    DialogScript::pushColor(QColor(0, 128, 0), false);
    menus->newWordColorItem->trigger();
    QCOMPARE(main->settings.value(Setting::NewWordMarkColor), QString("255"));
    DialogScript::pushColor(QColor(0, 128, 0));
    menus->newWordColorItem->trigger();
    QCOMPARE(main->settings.value(Setting::NewWordMarkColor), QString::number(128 * 256));
    for (int i = 1; i <= f->sentenceWordLabels.ubound(); ++i) {
        const bool word = f->sentenceWordLabels[i].caption == "looked" || f->sentenceWordLabels[i].caption == "after";
        QCOMPARE(f->sentenceWordLabels[i].fore, word ? QColor(0, 128, 0) : QColor(Qt::black));
    }
    QVERIFY(f->wordReadingTimer->enabled()); // the word is read again

    // The items act on this window only while it is loaded.
    f->nextWord();
    emit f->titleButtons[0]->clicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString mode = menus->newWordsPlayModeItem->text();
    menus->newWordsPlayModeItem->trigger();
    QCOMPARE(menus->newWordsPlayModeItem->text(), mode);
}

void TestNewWordWindow::linksOfTheWordPanel()
{
    Folder folder;
    folder.setNewWordKey("单词位置", "4");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QTest::mouseClick(f->headwordLabel, Qt::LeftButton);
    QCOMPARE(DialogScript::last().kind, QString("shell"));
    // Percent-encoded, on the web only.
    QCOMPARE(DialogScript::last().text, QString("https://zh.wiktionary.org/wiki/look%20after"));
    f->nextWord();
    QTest::mouseClick(f->phoneticLabel, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<PhoneticChartWindow>());
    QVERIFY(Forms::find<PhoneticChartWindow>()->isVisible());
}

void TestNewWordWindow::automaticStepWaitsForAnOpenDialog_data()
{
    QTest::addColumn<bool>("colourDialog");
    QTest::newRow("设置单词标注色") << true;
    QTest::newRow("hint of 启用词义缓出") << false;
}

// Automatic mode passes the last word while one of the window's dialogs is
// open: the window is not closed under it; the next lesson follows once it
// has closed, and what the dialog's item set is kept.
void TestNewWordWindow::automaticStepWaitsForAnOpenDialog()
{
    QFETCH(bool, colourDialog);
    Folder folder;
    folder.setKey("发音方式", "自动跳转下一课", "1");
    folder.setNewWordKey("播放模式", "1");
    folder.setNewWordKey("单词位置", "7");
    folder.setNewWordKey("单词朗读次数", "1");
    folder.setNewWordKey("单词间隔时间", "0");
    folder.setNewWordKey("句子朗读次数", "0");
    folder.setNewWordKey("词义缓出", "0");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    MainWindow *main = Forms::find<MainWindow>();
    MenuHost *menus = Forms::get<MenuHost>();
    QVERIFY(f->wordReadingTimer->tick()); // the word read; its pause follows
    QPointer<NewWordWindow> window(f);
    bool stayedUnderDialog = false;
    DialogScript::whileNextDialogOpen([&] {
        f->wordPauseTimer->tick();
        stayedUnderDialog = window && Forms::find<NewWordWindow>() == f && main->CurrentLesson == 1;
    });
    if (colourDialog) {
        DialogScript::pushColor(QColor(0, 128, 0));
        menus->newWordColorItem->trigger();
    } else {
        menus->newWordsDelayedMeaningItem->trigger();
    }
    QCOMPARE(DialogScript::last().kind, QString(colourDialog ? "color" : "msgbox"));
    QVERIFY(stayedUnderDialog);
    QTRY_COMPARE(main->CurrentLesson, 3);
    NewWordWindow *g = Forms::find<NewWordWindow>();
    QVERIFY(g && g != f);
    QCOMPARE(g->headwordLabel->text(), QString("morning"));

    main->exitProgram();
    const QString ini = folder.dir.file("\\user\\默认用户\\set.ini");
    if (colourDialog) QCOMPARE(platform::GetProfileString("生词浏览", "单词标注色", ini), QString("32768"));
    else QCOMPARE(platform::GetProfileString("生词浏览", "词义缓出", ini), QString("1"));
}

QTEST_MAIN(TestNewWordWindow)
#include "tst_newwordwindow.moc"
