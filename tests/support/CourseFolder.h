#pragma once
#include "TestSupport.h"
#include "platform/audio/ManualAudio.h"
#include "support/ProgramSession.h"
#include <QString>
#include <QStringList>

class MainWindow;
class LabelArray;

// What the tests of the practice windows share: a program folder for the
// default user on book 1 (the lesson titles, a 4-second recording of each
// lesson in either voice, the user's set.ini and lesson copies), scripted
// dialogs, the manual sound clock, and one teardown of all global state.
namespace testsupport {

class CourseFolder {
public:
    // `settingsFixture`: a set.ini under tests/fixtures/, for the program
    // folder and the user; `titles`: the book's title file as text (none
    // when empty).
    CourseFolder(const QString &settingsFixture, const QString &titles, const QList<int> &recordedLessons);
    // Sets a key of the user's set.ini before the start.
    void setKey(const QString &section, const QString &key, const QString &value);
    // Replaces the user's copy of a lesson (book 1) before the start.
    void setLesson(int lesson, const QString &text);
    // Plain text of the user's lesson file, as stored.
    QString lessonFile(int lesson) const;
    // Lets the sound play for `ms`, ticking the engines' end watches every
    // 10 ms as their timers would.
    void advance(int ms);
    // Plays on until the engine's end watch sees the end of the segment: the
    // play is counted and the owner's repeat timer woken.
    void endOfPlay();

    TempProgramFolder dir;
    platform::ManualAudioClock clock;
    int ended = 0;
    // Last, so that the windows go before the clock and the folder.
    ProgramSession session{true, &ended};
};

// Signs the default user in; the main window, or nullptr.
MainWindow *StartDefaultUser();
// Stored path of the default user's copy of a lesson of book 1.
QString DefaultUserLesson(int lesson);
// Captions of word labels 1..ubound.
QStringList Captions(const LabelArray &labels);

} // namespace testsupport
