#pragma once
#include "lessons/LessonLayout.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class MenuHost;
class ImageButton;
class LabelCanvas;
class QAction;
class QComboBox;
class QLabel;
class QObject;
class QPlainTextEdit;
class QWidget;
class VbTimer;
namespace lookup { class WordPopup; }
namespace ui {
class ClickLabel;
class LessonPanel;
class Panel;
class TextViewport;
}

// What the two reading windows, the full-text and the translation window,
// do the same way: their display-mode tabs and switch, and the one
// maximise flag they share.
namespace practice {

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

// The base of the two reading windows, the full-text and the translation
// window, which show a whole lesson laid out in a scrolling text panel:
// what they hold and do the same way. The viewport with its text panel and
// the lesson's English title over the running text; the laid-out lesson,
// written back into the lesson text at every closing (new-word marks and
// notes); the fonts; the display-mode tabs; the free spelling box; the
// look-up popup; the lesson buttons; the key receiver, an unseen control
// that keeps the keyboard so that the arrow keys scroll; the maximise
// toggle. FullTextWindow and TranslationWindow add what is their own: their settings, the
// clicks on the labels, the sentence that plays, their frame and their
// menus.
class ReadingWindow : public PracticeWindow {
    Q_OBJECT
public:
    // What differs in the shared controls of the two windows.
    struct Design {
        QStringList modeNames;      // the mode tabs, in their order
        int designTab = 0;          // the tab bracketed before any opening
        QString wordPressSound;     // the popup's sound of a press on a word
        // The window's item of the settings menus that opens and closes the
        // spelling box.
        QAction *MenuHost::*spellingBoxItem = nullptr;
        // The window shown again after its exit (Forms::Show of its class).
        void (*showAgain)() = nullptr;
        // The lesson buttons' steps: the window closes, the lesson changes,
        // and the window opens again.
        void (*previousLesson)() = nullptr;
        void (*nextLesson)() = nullptr;
    };

    // A press, release, click, double click or pointer move on a label of
    // the text panel.
    struct LabelEvent {
        enum Kind { Press, Release, Click, DoubleClick, Move } kind;
        lessons::LayoutArray array;
        int index;
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers mods;
    };

    ReadingWindow(const Traits &traits, const Design &design, QWidget *parent = nullptr);
    ~ReadingWindow() override;

    // ---- The lesson on view
    lessons::LessonLayout lessonLayout; // the labels of the text panel
    QString lessonText;                 // the lesson text as opened

    // The window closes and opens again in the other frame (maximised or
    // over the main window), which both windows share.
    void toggleMaximised();
    // The spelling box opens with the keyboard in it, or closes; the menu
    // item names what it will do next.
    void toggleSpellingBox();
    void setSpellingBoxShown(bool shown);
    // The keyboard back to the key receiver, while it is on view.
    void focusKeyReceiver();

    // The closing: the learner's new words and notes go back into the
    // lesson text (a layout that is not the whole lesson leaves it as it was).
    void formUnload(bool &cancel) override;

    // ---- Controls
    ui::TextViewport *viewport = nullptr;     // the text panel's window, with its scroll bar
    ui::LessonPanel *textPanel = nullptr;     // the laid-out lesson
    QLabel *englishTitleLabel = nullptr;           // the lesson title's English words, on the text panel
    lookup::WordPopup *wordPopup = nullptr;   // the look-up popup
    QList<ui::ClickLabel *> modeTabs;         // the display-mode tabs
    ui::Panel *spellingPanel = nullptr;         // free spelling: nothing typed there is checked or kept
    QPlainTextEdit *spellingBox = nullptr;
    ImageButton *previousLessonButton = nullptr; // "上一课"
    ImageButton *nextLessonButton = nullptr;     // "下一课"
    QComboBox *keyReceiver = nullptr;         // holds the keyboard for the arrow keys
    VbTimer *focusTimer = nullptr;            // after the opening: the key receiver takes the keyboard

signals:
    // The laid-out lesson was shown (tests, the benchmark).
    void laidOut();

protected:
    // ---- What each window does its own way
    virtual void modeTabReleased(int tab) = 0;
    // The left release on the bare text panel, or in the viewport below a
    // short text.
    virtual void bareTextClicked() = 0;
    virtual void labelEvent(const LabelEvent &e) = 0;
    // The window's items of the shared settings menus, served while it is
    // loaded.
    virtual void serveMenus() = 0;

    // ---- The opening's shared steps
    // The fonts from the settings, fitted to the screen with the window,
    // and the frame: maximised over the screen or over the main window.
    // True for the maximised frame.
    bool openFrame();
    // The main window's lesson text taken, and the English words of its
    // title (before its last blank; none without a blank) for the heading.
    void takeLesson();
    // The lesson laid out as `q` asks and shown from its top.
    void showLayout(const lessons::LayoutRequest &q);
    // What every layout of the window asks: its fonts, the viewport's size,
    // the lesson text, the window's scale.
    lessons::LayoutRequest layoutRequest(const lessons::WindowLayout &window, int mode) const;
    // The learner told when the layout is not the whole lesson (it is then
    // never written back).
    void tellLayoutProblem() const;
    // The last steps: the spelling item's caption, keys and menus, the main
    // window hidden, the keyboard to the key receiver.
    void finishOpening();

    // The lesson buttons at the bottom right corner.
    void placeLessonButtons();
    // The tab `tab` bracketed, the others not.
    void markModeTab(int tab);
    void refreshPanel();
    // The play button beside a sentence pressed; released: true when the
    // window plays its sentence.
    void pressPlayButton(int index, Qt::MouseButton button);
    bool releasePlayButton(int index);

    void paintEvent(QPaintEvent *) override;
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    // The window's body and its title strip.
    void bodyDoubleClicked() override { toggleMaximised(); }

    ReadingFonts fonts;           // the English and the Chinese labels, fitted to the screen

private:
    void buildTextArea();
    void buildModeTabs();
    void buildSpellingBox();
    QAction *spellingBoxItem() const;

    const Design m_design;
    PlayButtonPress m_playButton;
};

} // namespace practice
