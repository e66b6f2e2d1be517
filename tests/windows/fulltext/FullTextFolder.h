#pragma once
#include "support/CourseFolder.h"
#include "support/WindowDriving.h"
#include "lessons/LessonLayout.h"
#include <QPoint>
#include <QString>
#include <Qt>

class FullTextWindow;
class MainWindow;

// A program folder for the full-text window: the default user on book 1
// (lessons 1 and 3) or on book 2 (lessons 1 and 2), each lesson with a
// 4-second recording in either voice. Book 1's lesson 1 has speakers and
// two pictures (one above the first sentence, one before the fourth), a
// note on sentence 2 and three new words. The window's settings: running
// text, repeat count 1, pause 0, Chinese shown, continuous play off, new
// words shown in red; the media player, the British voice, no move to the
// next lesson at the end. Scripted dialogs, the manual sound clock.
namespace fulltexttest {

// Book 1, lesson 1: "|Hello, Ann." / "|Hi, Tom. Nice to meet☆ you." (note
// "a note") / "|Is this your new☆ desk☆?" / "|Yes, it is.".
extern const QString kBookOne;
extern const QString kBookOneLesson3;
// Book 2, lesson 1: three sentences; lesson 2: two.
extern const QString kBookTwo;
extern const QString kBookTwoLesson2;

class Folder : public testsupport::CourseFolder {
public:
    explicit Folder(int book = 1);
    ~Folder();
    void setFullTextKey(const QString &key, const QString &value) { setKey(QStringLiteral("全文模式"), key, value); }
    // Replaces a lesson of the folder's book before the start.
    void setBookLesson(int lesson, const QString &text);
    // The user's copy of a lesson of the folder's book, as stored.
    QString storedLesson(int lesson) const;
    const int book;
};

// Signs the default user in and opens the window by "全文" (nullptr when
// it did not open).
FullTextWindow *OpenFullText();
// The window now loaded (after a reload, a lesson change), deferred
// deletions done.
FullTextWindow *Current();

// The centre of an item of the laid-out lesson, in panel pixels.
QPoint Centre(const LabelItem &item);
// A press and release with `button` on item `index` of `array`.
void Click(FullTextWindow *f, lessons::LayoutArray array, int index, Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(FullTextWindow *f, lessons::LayoutArray array, int index, Qt::MouseButton button = Qt::LeftButton);
// Ctrl held (its key down) and let go (any key up).
void HoldCtrl(FullTextWindow *f);
void ReleaseCtrl(FullTextWindow *f);
// A key as the learner types it.
void Key(FullTextWindow *f, Qt::Key key);

// The word labels with their underline shown, by caption.
QStringList Underlined(FullTextWindow *f);
// Record-tail indexes, in order.
QList<int> Tails(FullTextWindow *f);
// The first word labelled `caption`.
int WordIndex(FullTextWindow *f, const QString &caption);

// Lets the sound play for `ms`; plays on to the end of the segment.
void Advance(int ms);
void EndOfPlay();

} // namespace fulltexttest
