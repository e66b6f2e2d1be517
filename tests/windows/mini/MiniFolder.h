#pragma once
#include "support/CourseFolder.h"
#include <QString>

class MiniBar;
class MainWindow;

// A program folder with the default user on book 1, lesson 1 (twelve
// sentences, Lesson1Text()) and lesson 3 (three sentences), each with a
// 4-second recording in either voice, the mini window's settings of
// tests/fixtures/mini/set.ini (stored sentence 5, repeat 3, pause 2 s, the
// media player), scripted dialogs and the manual sound clock.
namespace minitest {

class Folder : public testsupport::CourseFolder {
public:
    Folder();
    ~Folder();
};

// The twelve sentences of lesson 1 and the three of lesson 3.
QString Lesson1Text();
QString Lesson3Text();
// A lesson text of the given English sentences (Chinese "句n", times
// within the recording).
QString LessonOf(const QStringList &english);

// The main window started and the bar opened by "迷你".
MiniBar *OpenMini();
// The bar shown now (after a lesson change the old one is gone).
MiniBar *CurrentMini();

// Captions of the bar's word labels.
QStringList Captions(MiniBar *f);
// Sound on the folder's clock (CourseFolder::advance, endOfPlay).
void Advance(int ms);
void EndOfPlay();

} // namespace minitest
