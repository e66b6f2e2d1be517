#pragma once
#include "support/CourseFolder.h"
#include "support/WindowDriving.h"
#include "lessons/LessonLayout.h"
#include <QPoint>
#include <QString>
#include <Qt>

class TranslationWindow;

// A program folder for the translation window: the default user on book 2
// (lessons 1 and 2) or on book 1 (lesson 1), each lesson with a 4-second
// recording in either voice. The window's settings: the display mode given,
// repeat count 1, new words shown in red, not maximised; the media player,
// the British voice. Scripted dialogs, the manual sound clock.
namespace translationtest {

// Book 2, lesson 1: three sentences, a new word in the first, a note on
// the second.
extern const QString kLessonOne;
extern const QString kLessonTwo;

class Folder : public testsupport::CourseFolder {
public:
    explicit Folder(int mode, int book = 2);
    void setFullTextKey(const QString &key, const QString &value) { setKey(QStringLiteral("全文模式"), key, value); }
    // Replaces a lesson of the folder's book before the start.
    void setBookLesson(int lesson, const QString &text);
    // The user's copy of a lesson of the folder's book, as stored.
    QString storedLesson(int lesson) const;
    const int book;
};

// Signs the default user in and opens the window by "互译" (nullptr when it
// did not open).
TranslationWindow *Open();
// The window now loaded (after a reload, a lesson change), deferred
// deletions done.
TranslationWindow *Current();

// The centre of an item of the laid-out lesson, in panel pixels.
QPoint Centre(const LabelItem &item);
// A press and release on item `index` of `array`, with the button and the
// modifiers the mouse event carries.
void Click(TranslationWindow *f, lessons::LayoutArray array, int index, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
void DoubleClick(TranslationWindow *f, lessons::LayoutArray array, int index);
// The pointer moved onto item `index` of `array`, no button held.
void Hover(TranslationWindow *f, lessons::LayoutArray array, int index);

// The word labels with their underline shown, by caption.
QStringList Underlined(TranslationWindow *f);
// Record-tail indexes, in order.
QList<int> Tails(TranslationWindow *f);
// The first word labelled `caption`.
int WordIndex(TranslationWindow *f, const QString &caption);
// Whether the lesson sound is playing.
bool Playing();

} // namespace translationtest
