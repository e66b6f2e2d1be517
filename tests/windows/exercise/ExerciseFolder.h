#pragma once
#include "TestSupport.h"
#include "support/ProgramSession.h"
#include "platform/audio/ManualAudio.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <Qt>

class MainWindow;
class FillInWindow;
class DictationWindow;
namespace exercise { class ExerciseWindow; }

// A program folder with the default user on book 1, whose title list holds
// lessons 1, 3 and 5, each with a 4-second recording in either voice:
//   lesson 1, six sentences, new words ("☆") in sentences 2 and 5 only, a
//     phrase of the phrase list in sentence 3, stored scores in 4 and 5;
//   lesson 3, two sentences without new words;
//   lesson 5, one sentence with a new word.
// A small dictionary with a word sound, the phrase list "$look at$sit
// down$", the exercise windows' settings (practice mode, every word, the
// Chinese line shown, sentence 1, no automatic hint), scripted dialogs and
// the manual sound clock. Every sound file the exercise windows play is
// listed in `sounds` (file names).
namespace exercisetest {

extern const QString Lesson1;
extern const QString Lesson3;
extern const QString Lesson5;

class Folder {
public:
    Folder();
    ~Folder();
    // Sets a key of the user's set.ini before the start.
    void setKey(const QString &section, const QString &key, const QString &value);
    void setLesson(int lesson, const QString &text);
    // The text of the user's lesson file, as stored.
    QString lessonFile(int lesson) const;
    TempProgramFolder dir;
    platform::ManualAudioClock clock;
    QStringList sounds;
    int ended = 0;
    // Last, so that the windows go before the clock and the folder.
    testsupport::ProgramSession session{true, &ended};
};

// Signs the default user in; the main window, or nullptr.
MainWindow *StartMain();
// The main window started and the fill-in window opened by "填空".
FillInWindow *OpenFillIn();
// The main window started and the dictation window opened by "听写".
DictationWindow *OpenDictation();

// A key as the learner presses it: to the focused control of the window,
// or to the window itself.
void Key(exercise::ExerciseWindow *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types text into the typing box, key by key.
void Type(exercise::ExerciseWindow *w, const QString &text);
// A press (and release) on word label i.
void PressLabel(exercise::ExerciseWindow *w, int index, Qt::MouseButton button = Qt::LeftButton);
// A click the learner makes between two keys: on one of `controls` (by
// name), on the word label `word` ("word label"), on the bare word panel
// ("body"), or a press dragged across it ("drag"). False when the control
// is not on view.
bool ClickTarget(exercise::ExerciseWindow *w, const QMap<QString, QWidget *> &controls, const QString &target,
                 const QString &word);
// Captions of the word labels, and the indexes of the blanks (text in the
// background colour, underline shown).
QStringList Captions(exercise::ExerciseWindow *w);
QList<int> Blanks(exercise::ExerciseWindow *w);
// The index of the word label with this caption (-1 when none).
int LabelOf(exercise::ExerciseWindow *w, const QString &caption);
// Types every blank of the sentence right, each followed by a space.
void TypeEveryBlank(exercise::ExerciseWindow *w);
// Lets the sound play for `ms` on the manual clock, ticking the end watches
// every 10 ms as their timers would.
void Advance(int ms);
// Plays on until the engine's end watch sees the end of the segment.
void EndOfPlay();

} // namespace exercisetest
