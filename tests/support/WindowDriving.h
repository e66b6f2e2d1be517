#pragma once
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class LabelArray;
namespace lessons { struct LessonLayout; }
class LabelCanvas;
class QWidget;
namespace platform { class ManualAudioClock; }

// Driving a practice window as the learner does, and its sound on the
// manual clock.
namespace testsupport {

// Makes `window` the active window, as the learner's click would (keys go to
// its focused control). Nothing for nullptr.
void Activate(QWidget *window);
// A key as the learner types it: to the focused control of `window`, or the
// window itself. With `text` the key carries that text.
void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString());
// A key held down (Ctrl, Shift) and let go, as the learner does around a
// click: to the focused control of `window`, or the window itself.
void HoldKey(QWidget *window, Qt::Key key);
void ReleaseKey(QWidget *window, Qt::Key key);
// Alt held and let go on `window` with, in between, nothing ("") or one of
// "Tab", "F4" (sent as the keyboard sends them, with no Alt press of their
// own), "click" (a click with Alt) or "leave" (another window is active a
// while): the gestures that must or must not switch the speed.
void AltGesture(QWidget *window, const QString &with);
// The table of those gestures for a test's _data(): columns "with" (for
// AltGesture) and "slow" (whether the speed switches).
void AddAltGestureRows();
// Types text into the focused control of `window`, key by key.
void Type(QWidget *window, const QString &text);
// A click on item `index` of `labels`, which `canvas` paints, pressed and
// released with the button and modifiers given.
void ClickItem(LabelCanvas *canvas, const LabelArray &labels, int index, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
// The first item of `labels` (painted by `canvas` under `arrayId`) that a
// click at its centre reaches, nothing lying over it; 0 when none does.
int FirstReachable(const LabelCanvas *canvas, const LabelArray &labels, int arrayId);
// A point of `canvas` where no item lies (a null point when there is none).
QPoint BarePoint(const LabelCanvas *canvas);
// Lets the sound play for `ms` on the manual clock, ticking the lesson
// engines' end watches every 10 ms as their timers would.
void Advance(platform::ManualAudioClock &clock, int ms);
// Plays on until the engine's end watch sees the end of the segment: the
// play is counted and the owner's repeat timer woken.
void EndOfPlay(platform::ManualAudioClock &clock);

// What a laid-out lesson shows: the word labels with their underline shown,
// by caption; the record-tail indexes, in order; the first label captioned
// `caption` (0: none).
QStringList UnderlinedWords(const lessons::LessonLayout &layout);
QList<int> RecordTails(const lessons::LessonLayout &layout);
int FirstLabel(const lessons::LessonLayout &layout, const QString &caption);

} // namespace testsupport
