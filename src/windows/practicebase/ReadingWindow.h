#pragma once
#include "lessons/LessonLayout.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>

class LabelCanvas;
class QObject;
class QWidget;
namespace ui { class TextViewport; }

// What the two reading windows, the full-text and the translation window,
// do the same way: their display-mode tabs and switch, and the one
// maximise flag they share.
namespace reading {

// A display-mode tab's caption: "[name]" for the mode shown, " name " for
// the others, so that both take the same room.
QString ModeTabCaption(const QString &name, bool chosen);

// The play button beside a sentence, pressed and released: a press with
// any button but the right one moves it 15 × scale twips right and down,
// with the click sound; a right press pops the speed menu up and moves
// nothing. Only the release of a button its press moved moves it back and
// answers true: the window then plays the button's sentence.
class PlayButtonPress {
public:
    void press(lessons::LessonLayout &layout, int index, Qt::MouseButton button, double scale);
    bool release(lessons::LessonLayout &layout, int index, double scale);
private:
    bool m_shifted = false;
};

// A Ctrl+click on a word label: the word is marked as a new word, or
// unmarked, and the new-word window starts again from the lesson's first
// new word. False, and nothing changes, for a label that is no word.
bool ToggleNewWord(lessons::LessonLayout &layout, int index);

// The sentence closed by `tail` becomes the engines' segment, in the voice
// in use, both play counts 0; its fields are returned, and its segment in
// `segment` when given.
lessons::SentenceFields SetSentenceSegment(const lessons::LessonLayout &layout, int tail,
                                          playback::Segment *segment = nullptr);

// The sentence just made the segment plays from its start, both play
// counts 0 after the start.
void PlaySentence();

// The window's fonts from the shared settings ([全文模式] 英文字号, 英文字体,
// 中文字号, 中文字体; a value that does not read keeps the design font):
// 96-dpi sizes, before the window is scaled.
struct ReadingFonts {
    QFont english, chinese;
};
ReadingFonts StoredReadingFonts();
// The window scaled to the screen's dpi, the fonts and the viewport with it.
void ScaleReadingWindow(VbForm *window, ui::TextViewport *viewport, ReadingFonts &fonts);
// What every layout of a reading window asks for: its fonts, the text
// panel 420 × scale twips narrower than the viewport for the scroll bar,
// the window's scale.
lessons::LayoutRequest LayoutRequestFor(const lessons::WindowLayout &window, int mode, const QString &text,
                                       const ReadingFonts &fonts, const ui::TextViewport *viewport,
                                       double scale);
// The text area's clicks beside the labels: a right press on the panel
// pops the speed menu up; a left release on the bare panel or on the
// viewport below a short text runs `stop`. Every press in the viewport (a
// label, the bare panel, the scroll bar) runs `refocus` first, which gives
// the keyboard back to the window's focus holder, so that Up and Down
// scroll after any click in the text.
void ConnectTextArea(LabelCanvas *panel, ui::TextViewport *viewport, QObject *context,
                     const std::function<void()> &stop, const std::function<void()> &refocus);
// A key at the focus holder: the viewport scrolls by it; true for the
// arrows, which the holder must not take itself.
bool ScrollKey(ui::TextViewport *viewport, int key);
// The window's chrome, with the line round the viewport, 15 twips outside
// it.
void PaintReadingWindow(QWidget *window, const QRect &viewport);

// The height in pixels of a taskbar at the bottom of the screen: what lies
// between the bottom of the work area and the bottom of the screen (0 when
// the taskbar stands at the top or a side).
int TaskbarHeight();
// The maximised frame: the screen's top left corner, its whole width, its
// height less a bottom taskbar (pixels).
QRect MaximisedGeometry();

// The maximise flag of both windows ("窗口最大化" of either settings menu,
// the two ticks always the same) flipped and stored ([全文模式] 窗口最大化,
// True or False); returns the new state. The window then closes and opens
// again, and its opening reads the flag.
bool FlipMaximised();
// The flag as the windows' openings read it.
bool Maximised();

// The window W unloaded (which writes its lesson back) and shown again,
// laid out anew from its settings; the window that asked is gone
// afterwards. The lesson sound stops first.
template <class W> W *Reload()
{
    playback::Playback::instance().StopPlayback();
    if (W *w = Forms::find<W>()) Forms::Unload(w);
    return Forms::Show<W>();
}

// The switch to display mode `mode` of the window W showing `shown`:
// nothing when it is the mode shown (the sound goes on); otherwise `store`
// keeps the new mode where the window's opening reads it, the lesson sound
// stops, and the window is unloaded (which writes its lesson back) and
// shown again, laid out in the new mode. The window that asked is gone
// afterwards.
template <class W> bool SwitchDisplayMode(int shown, int mode, const std::function<void()> &store)
{
    if (shown == mode) return false;
    if (store) store();
    Reload<W>();
    return true;
}

} // namespace reading
