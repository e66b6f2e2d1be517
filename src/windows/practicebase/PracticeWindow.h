#pragma once
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include "windows/practicebase/LessonNavigation.h"
#include <QList>
#include <QPoint>
#include <QMetaObject>
#include <functional>
#include <utility>

class MainWindow;
class SettingsStore;
enum class Setting;
class ImageButton;
class QAction;
class QFont;
class QKeyEvent;
class VbTimer;

// The base of the practice windows: what every one of them does the same
// way, so that a window's own class holds only what is its own.
//  - a borderless window that moves with a press on its body;
//  - the title buttons: close (a click with Ctrl held does not close) and
//    minimise;
//  - one key preview: the window sees every key before the control that has
//    the focus (keyDown), and a control's own key press after it
//    (controlKeyPress); Alt pressed and released alone (altTapped);
//  - the sound: the window owns the lesson sound under its owner code, and
//    its repeat timer is woken at the end of every play;
//  - the tips page of the window;
//  - the shared menu items it serves while it is loaded;
//  - the exit steps (main window shown, sound stopped, place kept, unload)
//    and the next/previous-lesson step with the window opened again.
class PracticeWindow : public VbForm {
    Q_OBJECT
public:
    // What a window declares of itself (a static `traits()` of each window).
    struct Traits {
        int soundOwner = 0;             // playback::SoundOwnerCode
        qint16 tipsPage = 0;            // HelpIndex, 0: the window leaves it as it is
        double *keptLeft = nullptr;     // where the exit keeps the window (twips),
        double *keptTop = nullptr;      // none when it keeps no place
        // A show-at-start flag that does not read as a number shows the
        // tips (only a number other than 1 keeps them closed).
        bool unreadableFlagShowsTips = false;
    };

    PracticeWindow(const Traits &traits, QWidget *parent = nullptr);
    ~PracticeWindow() override;

    MainWindow &main() const;
    const Traits &traits() const { return m_traits; }

    // The exit steps of the window's own close: the main window shown, the
    // sound stopped, the window's place kept, the window unloaded. A window
    // that stores more on its way out adds it here (the lesson change and
    // the font items close the window by these steps too).
    virtual void exitWindow();
    // The same steps leaving the main window as it is (hidden while the
    // window was open).
    void leaveWindow();
    // The close button's steps: as exitWindow, without keeping the place.
    void closeToMain();

    // The launcher's steps: the window shown, made the owner of the sound
    // and of the tips page, the learner told when the lesson has no
    // recording to play, and the tips shown when the page's flag is on.
    template <class W> static W *Open()
    {
        W *w = Forms::Show<W>();
        BecomeOwner(W::traits());
        if (w && Forms::find<W>() == w) TellIfLessonSoundMissing();
        if (w && Forms::find<W>() == w) ShowTipsIfFlagged(W::traits(), w);
        return w;
    }
    // The window shown again at its kept place, owner of sound and tips page
    // (a lesson change, a font change).
    template <class W> static W *Reopen()
    {
        W *w = Forms::Show<W>();
        if (w && Forms::find<W>() == w) w->moveToKeptPlace();
        BecomeOwner(W::traits());
        return w;
    }
    // The next (or previous) lesson: the window closes by its exit steps,
    // the lesson changes (practice::ChangeLesson) and the window opens again.
    // `notOpened` runs when no lesson could be opened, before the window
    // opens again on the lesson it left; `reopened` after it has opened again.
    template <class W>
    static bool StepLesson(practice::LessonStep step, const std::function<void()> &notOpened = {},
                           const std::function<void()> &reopened = {})
    {
        return practice::ChangeLesson(
            step, [] { if (W *w = Forms::find<W>()) w->exitWindow(); },
            [notOpened, reopened](bool opened) {
                if (!opened && notOpened) notOpened();
                Reopen<W>();
                if (reopened) reopened();
            },
            [] { return Forms::find<W>() != nullptr; });
    }

    // A message naming the open lesson's recording when there is no such
    // file: the window would play silence without a word. A lesson change
    // has told the learner already (the main window opening the lesson).
    static void TellIfLessonSoundMissing();
    // HelpIndex and SoundIndex for a window.
    static void BecomeOwner(const Traits &traits);
    // The tips are owned by the practice window: in front of it, and gone
    // with it.
    static void ShowTipsIfFlagged(const Traits &traits, QWidget *tipsOwner);
    // The tips of the window's page (its tips button, its "使用要点" item).
    void showTips();

    // The window's load calls the base's where it takes its stored settings
    // (readSettings); the base's unload stores them (storeSettings), unless
    // the main window is gone already.
    void formLoad() override;
    void formUnload(bool &cancel) override;

protected:
    // The window's values in the settings store: read once as it loads,
    // stored once as it unloads.
    virtual void readSettings(const SettingsStore &settings) { (void)settings; }
    virtual void storeSettings(SettingsStore &settings) const { (void)settings; }

    // The title buttons in `buttons` at `closeIndex` (the template, 0) and
    // `minimiseIndex`, at the places given (pixels).
    void makeTitleButtons(ControlArray<ImageButton> &buttons, int minimiseIndex, const QRect &close,
                          const QRect &minimise);
    // A click on a title button; the defaults close to the main window and
    // minimise.
    virtual void titleButtonClicked(int index, Qt::KeyboardModifiers mods);

    // The font items of the settings menus: the font dialog on the font
    // stored in `size` and `name` (or on `shown` where they hold none); the
    // choice is stored there and the window opens again (restartWindow), so
    // that its load applies it. A cancelled dialog changes nothing.
    void chooseFont(Setting size, Setting name, const QFont &shown);
    // "恢复默认": each setting takes its default, and the window opens again.
    void resetFonts(std::initializer_list<Setting> fonts);
    // Closes the window and opens it again, for the font items.
    virtual void restartWindow() {}

    // Keys: the preview runs while the window is loaded and shown, from
    // startKeyPreview on.
    void startKeyPreview();
    virtual void keyDown(int key, Qt::KeyboardModifiers mods) { (void)key; (void)mods; }
    // A key press in one of the window's controls, after keyDown; true when
    // the control must not get it.
    virtual bool controlKeyPress(QWidget *control, QKeyEvent *event) { (void)control; (void)event; return false; }
    // Whether a key pressed in a box is a key press of the box: a key that
    // types a character, Enter or Backspace (Ctrl with a letter is none).
    static bool IsKeyPress(const QKeyEvent *event);
    // Focus leaving a control of the window.
    virtual void controlFocusOut(QWidget *control) { (void)control; }
    // Alt pressed and released with no other key or click in between (Alt
    // with another key, as Alt+Tab or Alt+F4, belongs to that key).
    virtual void altTapped() {}

    // A shared menu item served by this window while it is loaded.
    void serveMenuItem(QAction *item, const std::function<void()> &handler);
    // The window's repeat timer, woken at the end of each play while the
    // window owns the sound.
    void ownRepeatTimer(VbTimer *timer, std::function<double()> intervalSeconds = {});

    // A press on the window's body (not on a control): the window moves.
    virtual void bodyPressed();
    // A double click on the window's body; by default its second press is
    // a press.
    virtual void bodyDoubleClicked() { bodyPressed(); }
    // The window moves once the mouse moves with a button held on its body,
    // not at the press: the window system's move would take the second
    // press of a double click. For windows whose body takes double clicks.
    void setDragOnMove(bool on) { m_dragOnMove = on; }
    void moveToKeptPlace();

    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Traits m_traits;
    QList<QMetaObject::Connection> m_served;
    bool m_ownsTimer = false;
    bool m_keyPreview = false;
    bool m_altAlone = false;       // Alt is down, nothing else since
    bool m_dragOnMove = false;
    bool m_dragArmed = false;
    QPoint m_bodyPressAt;
};
