#pragma once
#include "support/CourseFolder.h"
#include <QString>
#include <Qt>

class SentenceWindow;
class MainWindow;

// A program folder with the default user on book 1, lesson 1 (five
// sentences, see tests/fixtures/sentence/lesson1.knt) and lesson 3 (two
// sentences), both with a 4-second recording in either voice, the sentence
// window's settings of tests/fixtures/sentence/set.ini, scripted dialogs and
// the manual sound clock.
namespace sentencetest {

class Folder : public testsupport::CourseFolder {
public:
    Folder();
    ~Folder();
};

// Signs the default user in; the main window, or nullptr.
MainWindow *StartMain();
// The main window started and the sentence window opened by "句子".
SentenceWindow *OpenSentence();

// A key as the learner types it: to the focused control of the window, or
// the window itself.
void Key(SentenceWindow *f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString());
// Types text into the focused control, key by key.
void Type(SentenceWindow *f, const QString &text);
// Word label i's centre, in canvas pixels.
QPoint LabelCentre(SentenceWindow *f, int index);
// A click on word label i, released with the button and modifiers given.
void ClickWordLabel(SentenceWindow *f, int index, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier);
// Captions of the created word labels.
QStringList Captions(SentenceWindow *f);
// Lets the sound play for `ms` on the manual clock, ticking the end watches
// every 10 ms as their timers would.
void Advance(int ms);
// Plays on until the engine's end watch sees the end of the segment: the
// play is counted and the window's repeat timer woken.
void EndOfPlay();

} // namespace sentencetest
