#include "NewWordsFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "ui/Widgets.h"
#include "windows/newwords/NewWordWindow.h"
#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QtTest>

using namespace newwordstest;
using platform::DialogScript;
using testsupport::Key;
using testsupport::Type;

namespace {
QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}
} // namespace

// What the learner hears and does for one word: the readings of the word,
// the meaning revealed, the sentence's plays and the move on, on fired
// timers in automatic and manual mode; the length of a reading; the spelling
// box's judgements.
class TestWordCycle : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        DialogScript::enable();
        DialogScript::clear();
        platform::InterfaceSound::player()->close();
    }

    void readingCycle_data();
    void readingCycle();
    void noSentenceToPlay_data();
    void noSentenceToPlay();
    void switchingModesInTheCycle();
    void readingLengthBySoundFile_data();
    void readingLengthBySoundFile();
    void delayedMeaningItem_data();
    void delayedMeaningItem();
    void spellingJudgements_data();
    void spellingJudgements();
    void spaceAfterARightWordGoesOn();
};

void TestWordCycle::readingCycle_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("automatic") << "1";
    QTest::newRow("manual") << "0";
}

void TestWordCycle::readingCycle()
{
    QFETCH(QString, mode);
    Folder folder; // word read twice with 1 s between, sentence played twice without pause
    folder.setNewWordKey("播放模式", mode);
    folder.setNewWordKey("词义缓出", "1");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    QCOMPARE(f->meaningLabel->text(), QString("■■■■■■■"));
    QCOMPARE(textColour(f->meaningLabel), QColor(218, 218, 218));
    QCOMPARE(f->wordReadingCount, 0);
    QVERIFY(f->wordReadingTimer->enabled());
    QVERIFY(!f->wordPauseTimer->enabled());
    QVERIFY(!f->sentencePauseTimer->enabled());
    QCOMPARE(f->wordPauseTimer->interval(), 1010);
    QCOMPARE(f->sentencePauseTimer->interval(), 10);

    // Two readings of the word, each followed by the word's time and the pause.
    QVERIFY(f->wordReadingTimer->tick());
    QCOMPARE(f->wordReadingCount, 1);
    QVERIFY(f->wordPauseTimer->enabled());
    QVERIFY(f->wordPauseTimer->tick());
    QVERIFY(f->wordReadingTimer->enabled()); // the second reading
    QVERIFY(f->wordReadingTimer->tick());
    QCOMPARE(f->wordReadingCount, 2);
    QCOMPARE(pb.completedPlays, 0);
    // Then the meaning, and the sentence.
    QVERIFY(f->wordPauseTimer->tick());
    QCOMPARE(f->meaningLabel->text(), QString("adj. 新的"));
    QCOMPARE(textColour(f->meaningLabel), QColor(255, 255, 255));
    QVERIFY(!f->sentencePauseTimer->enabled());
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    QVERIFY(f->sentencePauseTimer->enabled());
    QVERIFY(f->sentencePauseTimer->tick()); // played again
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 2);
    QVERIFY(f->sentencePauseTimer->tick());
    if (mode == "1") {
        // On to the next word, whose cycle starts.
        QCOMPARE(f->headwordLabel->text(), QString("desk"));
        QCOMPARE(f->wordReadingCount, 0);
        QCOMPARE(pb.completedPlays, 0);
        QVERIFY(f->wordReadingTimer->enabled());
    } else {
        // The window rests on the word.
        QCOMPARE(f->headwordLabel->text(), QString("new"));
        QVERIFY(!f->wordPauseTimer->enabled());
        QVERIFY(!f->sentencePauseTimer->enabled());
        QVERIFY(!f->wordReadingTimer->enabled());
        // F6 reads the word once more, then the sentence plays once more
        // (its count already stands at the repeat count).
        Key(f, Qt::Key_F6);
        QVERIFY(f->wordReadingTimer->tick());
        QVERIFY(f->wordPauseTimer->tick());
        EndOfPlay();
        QCOMPARE(pb.completedPlays, 3);
        QVERIFY(f->sentencePauseTimer->tick());
        QCOMPARE(f->headwordLabel->text(), QString("new"));
        QVERIFY(!f->wordReadingTimer->enabled());
    }
}

void TestWordCycle::noSentenceToPlay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("automatic") << "1";
    QTest::newRow("manual") << "0";
}

void TestWordCycle::noSentenceToPlay()
{
    QFETCH(QString, mode);
    Folder folder;
    folder.setNewWordKey("播放模式", mode);
    folder.setNewWordKey("词义缓出", "1");
    folder.setNewWordKey("单词朗读次数", "0"); // read once all the same
    folder.setNewWordKey("单词间隔时间", "0");
    folder.setNewWordKey("句子朗读次数", "0");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->wordPauseTimer->interval(), 10);
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(f->wordPauseTimer->tick());
    if (mode == "1") {
        QCOMPARE(f->headwordLabel->text(), QString("desk")); // straight on after the word pause
        QCOMPARE(f->meaningLabel->text(), QString("■■■■■"));
    } else {
        QCOMPARE(f->headwordLabel->text(), QString("new"));
        QCOMPARE(f->meaningLabel->text(), QString("■■■■■■■")); // the meaning stays masked
        QTest::mouseClick(f->meaningLabel, Qt::LeftButton);
        QCOMPARE(f->meaningLabel->text(), QString("adj. 新的"));
    }
    QCOMPARE(playback::Playback::instance().completedPlays, 0);
}

void TestWordCycle::switchingModesInTheCycle()
{
    Folder folder;
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    playback::Playback &pb = playback::Playback::instance();
    QAction *mode = Forms::get<MenuHost>()->newWordsPlayModeItem;
    QCOMPARE(mode->text(), QString("切换至手动模式"));
    f->wordReadingTimer->tick();
    f->wordPauseTimer->tick();
    f->wordReadingTimer->tick();
    f->wordPauseTimer->tick(); // the sentence plays
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 1);
    // Manual mode during the sentence's pause: it stops, the counts are
    // cleared and nothing more happens for this word.
    mode->trigger();
    QCOMPARE(mode->text(), QString("切换至自动模式"));
    QCOMPARE(Forms::find<MainWindow>()->newWordsAutomatic, 0);
    QCOMPARE(pb.completedPlays, 0);
    QCOMPARE(f->wordReadingCount, 0);
    QVERIFY(!f->sentencePauseTimer->tick());
    testsupport::Advance(folder.clock, 1500);
    QCOMPARE(pb.completedPlays, 0);
    // F6 then gives a single reading and F12 a single play.
    Key(f, Qt::Key_F6);
    QVERIFY(f->wordReadingTimer->tick());
    QVERIFY(!f->wordPauseTimer->tick());
    Key(f, Qt::Key_F12);
    EndOfPlay();
    QVERIFY(!f->sentencePauseTimer->tick());
    QCOMPARE(f->headwordLabel->text(), QString("new"));
    // Back to automatic: the pauses are armed and the word is read again,
    // counting on from where it stands.
    mode->trigger();
    QCOMPARE(mode->text(), QString("切换至手动模式"));
    QCOMPARE(f->wordPauseTimer->interval(), 1010);
    QCOMPARE(f->sentencePauseTimer->interval(), 10);
    QCOMPARE(f->wordReadingCount, 1);
    QVERIFY(f->wordReadingTimer->tick());
    QCOMPARE(f->wordReadingCount, 2);
    // The sentence: the play by hand counted already, so one more reaches
    // the repeat count and the next word follows.
    QVERIFY(f->wordPauseTimer->tick());
    EndOfPlay();
    QCOMPARE(pb.completedPlays, 2);
    QVERIFY(f->sentencePauseTimer->tick());
    QCOMPARE(f->headwordLabel->text(), QString("desk"));
}

void TestWordCycle::readingLengthBySoundFile_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("interval");
    QTest::newRow("4999 bytes") << 4999 << 1000;
    QTest::newRow("5000 bytes") << 5000 << 1300;
    QTest::newRow("6999 bytes") << 6999 << 1300;
    QTest::newRow("7000 bytes") << 7000 << 1600;
    QTest::newRow("no sound file") << -1 << 1000;
}

void TestWordCycle::readingLengthBySoundFile()
{
    QFETCH(int, bytes);
    QFETCH(int, interval);
    Folder folder;
    if (bytes >= 0) folder.setWordSound("new", bytes);
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QCOMPARE(f->wordSoundPath(), folder.dir.file("\\words\\n\\new.wav"));
    QCOMPARE(f->wordReadingTimer->interval(), interval);
    // A word without a sound file reads as a short one, whatever the word
    // before it had.
    f->nextWord();
    QCOMPARE(f->headwordLabel->text(), QString("desk"));
    QCOMPARE(f->wordReadingTimer->interval(), 1000);
}

void TestWordCycle::delayedMeaningItem_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("pause");
    QTest::addColumn<bool>("hint");
    QTest::newRow("one reading, no pause") << "1" << "0" << true;
    QTest::newRow("two readings") << "2" << "0" << false;
    QTest::newRow("a pause") << "1" << "1" << false;
}

void TestWordCycle::delayedMeaningItem()
{
    QFETCH(QString, count);
    QFETCH(QString, pause);
    QFETCH(bool, hint);
    Folder folder;
    folder.setNewWordKey("单词朗读次数", count);
    folder.setNewWordKey("单词间隔时间", pause);
    folder.setNewWordKey("单词位置", "3");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    QAction *item = Forms::get<MenuHost>()->newWordsDelayedMeaningItem;
    QCOMPARE(item->text(), QString("启用词义缓出"));
    QCOMPARE(f->meaningLabel->text(), QString("n. 椅子"));
    item->trigger();
    QCOMPARE(DialogScript::messages(),
             hint ? QStringList{"如需调节词义缓出的时间，请增加单词的朗读次数或间隔时间"} : QStringList());
    QCOMPARE(item->text(), QString("关闭词义缓出"));
    QCOMPARE(f->meaningLabel->text(), QString("■■■■■"));
    QCOMPARE(textColour(f->meaningLabel), QColor(218, 218, 218));
    QCOMPARE(f->delayedMeaning, 1);
    item->trigger();
    QCOMPARE(item->text(), QString("启用词义缓出"));
    QCOMPARE(f->meaningLabel->text(), QString("n. 椅子"));
    QCOMPARE(textColour(f->meaningLabel), QColor(255, 255, 255));
    QCOMPARE(f->delayedMeaning, 0);
}

void TestWordCycle::spellingJudgements_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("right");
    QTest::newRow("the word") << "desk" << "desk" << "" << "type.wav" << true;
    QTest::newRow("wrong letter, blank") << "dusk " << "dusk" << "usk" << "wordwrong.wav" << false;
    QTest::newRow("shorter: not judged") << "des " << "des " << "" << "type.wav" << false;
    QTest::newRow("longer, comma") << "desks," << "desks" << "s" << "wordwrong.wav" << false;
    QTest::newRow("capital, full stop") << "Desk." << "Desk" << "" << "wordright.wav" << true;
    QTest::newRow("capitals, question mark") << "DESK?" << "DESK" << "" << "wordright.wav" << true;
    QTest::newRow("wrong from the start, !") << "xesk!" << "xesk" << "xesk" << "wordwrong.wav" << false;
}

void TestWordCycle::spellingJudgements()
{
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(QString, selected);
    QFETCH(QString, effect);
    QFETCH(bool, right);
    Folder folder;
    folder.setNewWordKey("单词位置", "2");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    // Half a second after the opening the box takes the keys.
    QVERIFY(f->focusDelayTimer->tick());
    QVERIFY(!f->focusDelayTimer->enabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->spellingBox));
    Type(f, typed);
    QCOMPARE(f->spellingBox->text(), boxText);
    QCOMPARE(f->spellingBox->selectedText(), selected);
    QCOMPARE(LastEffect(), effect);
    QCOMPARE(f->spelledRightTip->isVisible(), right);
    QCOMPARE(f->wordNumberLabel->text(), QString("2"));
}

void TestWordCycle::spaceAfterARightWordGoesOn()
{
    Folder folder;
    folder.setNewWordKey("单词位置", "2");
    NewWordWindow *f = OpenNewWords();
    QVERIFY(f);
    f->focusDelayTimer->tick();
    const int narrow = f->spellingBox->width();
    Type(f, "desk");
    QVERIFY(f->spelledRightTip->isVisible());
    // The tip stands right of the marker at the box's end.
    QCOMPARE(f->spelledRightTip->x(), f->spellingMarkerIcon->x() + platform::Twips(260));
    Type(f, " ");
    QCOMPARE(f->headwordLabel->text(), QString("chair"));
    QVERIFY(f->spellingBox->text().isEmpty()); // the blank never reached the box
    QVERIFY(!f->spelledRightTip->isVisible());
    QCOMPARE(LastEffect(), QString("wordright.wav"));
    // A text wider than the box widens it, with its line and marker.
    Type(f, "chairchairchairchair");
    QVERIFY(f->spellingBox->width() > narrow);
    QCOMPARE(f->spellingMarkerIcon->x(), f->spellingBox->x() + f->spellingBox->width() - 1);
    QCOMPARE(f->spellingUnderline->width(), f->spellingBox->width() + 1);
}

QTEST_MAIN(TestWordCycle)
#include "tst_wordcycle.moc"
