#pragma once
#include "TestSupport.h"
#include "platform/audio/ManualAudio.h"
#include "support/ProgramSession.h"
#include "support/WindowDriving.h"
#include <QString>
#include <QStringList>

class NewWordWindow;
class MainWindow;

// A program folder with the default user on book 1, lesson 1: five sentences
// with seven new words, the fourth and fifth ("looked☆ after☆") a phrase of
// the dictionary; lesson 3 follows it in the title list. Both lessons have a
// 4-second recording in either voice. The interface sounds exist (so the
// last one played can be read back), scripted dialogs, the manual sound
// clock, the media-player engine.
namespace newwordstest {

// Lesson 1: marks 1 new, 2 desk, 3 chair, 4 looked, 5 after, 6 clock, 7 much.
extern const QString kLesson1;
// Lesson 3: one new word, "morning".
extern const QString kLesson3;

class Folder {
public:
    Folder();
    ~Folder();
    // Sets a key of the user's set.ini before the start.
    void setKey(const QString &section, const QString &key, const QString &value);
    void setNewWordKey(const QString &key, const QString &value) { setKey(QStringLiteral("生词浏览"), key, value); }
    // Replaces the lesson text of a lesson before the start.
    void setLesson(int lesson, const QString &text);
    // A word sound file of `bytes` bytes for `word` ("\words\<first>\<word>.wav").
    void setWordSound(const QString &word, int bytes);
    TempProgramFolder dir;
    platform::ManualAudioClock clock;
    int ended = 0;
    // Last, so that the windows go before the clock and the folder.
    testsupport::ProgramSession session{true, &ended};
};

// Signs the default user in; the main window, or nullptr.
MainWindow *StartMain();
// The main window started and the new-word window opened by "生词" (nullptr
// when it did not open).
NewWordWindow *OpenNewWords();

// "本课共有生词 7 个，当前是第 3 个" as the window shows it.
QString CounterLine(NewWordWindow *f);
// Captions of the example sentence's tokens, and of those in the new-word
// colour.
QStringList Tokens(NewWordWindow *f);
QStringList ColouredTokens(NewWordWindow *f);
// The stored path of the last interface sound that played ("" for none).
QString LastEffect();
// Lets the sentence play to its end (counted, sentencePauseTimer woken).
void EndOfPlay();

} // namespace newwordstest
