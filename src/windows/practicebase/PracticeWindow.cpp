/*
 * Carries a practice window from load to unload, around the main window and the one shared
 * Playback object. formLoad hands the stored settings to the derived window; formUnload has them
 * written back and undoes what was hooked up while the window was open. Both button exits and the
 * window system's close stop the sound first. Keys come through an event filter on the whole
 * application and reach the hooks in order, keyDown before controlKeyPress. Presses on the body
 * turn into window moves, at once or after a short drag.
 */
#include "windows/practicebase/PracticeWindow.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "ui/TipsWindow.h"
#include "ui/Look.h"
#include "ui/Tips.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

PracticeWindow::PracticeWindow(const Traits &traits, QWidget *parent) : VbForm(parent), m_traits(traits)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
}

PracticeWindow::~PracticeWindow()
{
    // Covers a window destroyed while its filter is still installed; removing it a second time
    // does nothing.
    qApp->removeEventFilter(this);
}

MainWindow &PracticeWindow::main() const
{
    return *Forms::get<MainWindow>();
}

void PracticeWindow::BecomeOwner(const Traits &traits)
{
    // Page 0 keeps the page set before, while the sound owner is replaced in either case.
    if (traits.tipsPage != 0) Forms::get<MainWindow>()->tipsPage = traits.tipsPage;
    playback::Playback::instance().soundOwner = traits.soundOwner;
}

void PracticeWindow::ShowTipsIfFlagged(const Traits &traits, QWidget *tipsOwner)
{
    const std::optional<Setting> atStart = SettingsStore::tipsAtStart(traits.tipsPage);
    if (!atStart) return;
    MainWindow *main = Forms::get<MainWindow>();
    const QString flag = main->settings.value(*atStart);
    const bool on = vb::IsNumeric(flag) ? vb::Val(flag) == 1 : traits.unreadableFlagShowsTips;
    // The page shown is the main window's current one, whereas the flag belongs to
    // traits.tipsPage. BecomeOwner has to run first to make them agree, as Open() does.
    if (on) ui::ShowTipsWindow(main->tipsPage, main->settings, tipsOwner);
}

void PracticeWindow::TellIfLessonSoundMissing()
{
    playback::Playback &pb = playback::Playback::instance();
    // The American recording's folder follows the open lesson's book.
    if (!pb.british()) pb.updateAmericanPath();
    const QString file = pb.LessonSoundFile();
    if (QFileInfo(file).isFile()) return;
    platform::MsgBox(QStringLiteral("找不到本课的录音文件：\n%1\n课文可以学习，但暂时不能播放。")
                         .arg(QDir::toNativeSeparators(file)),
                     platform::vbInformation, QStringLiteral("提示"));
}

void PracticeWindow::showTips()
{
    ui::ShowTipsWindow(main().tipsPage, main().settings, this);
}

// ---- Exit -----------------------------------------------------------------------

void PracticeWindow::exitWindow()
{
    main().show();
    leaveWindow();
}

// The position is read before the unload, as the window may not be usable afterwards. It is stored
// in twips, which moveToKeptPlace converts back.
void PracticeWindow::leaveWindow()
{
    playback::Playback::instance().StopPlayback();
    if (m_traits.keptLeft) *m_traits.keptLeft = platform::ToTwips(x());
    if (m_traits.keptTop) *m_traits.keptTop = platform::ToTwips(y());
    Forms::Unload(this);
}

void PracticeWindow::closeToMain()
{
    main().show();
    playback::Playback::instance().StopPlayback();
    Forms::Unload(this);
}

void PracticeWindow::moveToKeptPlace()
{
    if (m_traits.keptLeft && m_traits.keptTop)
        move(platform::Twips(*m_traits.keptLeft), platform::Twips(*m_traits.keptTop));
}

void PracticeWindow::formLoad()
{
    readSettings(main().settings);
}

// Settings are stored first, while the derived window still has its values. Everything after that
// cuts a tie to an object that outlives the window: the application, the shared menu items and the
// playback.
void PracticeWindow::formUnload(bool &cancel)
{
    (void)cancel;
    // At the program's end the main window may be going already.
    if (MainWindow *f6 = Forms::find<MainWindow>()) storeSettings(f6->settings);
    // The tips shown in front of the window go with it, keeping the
    // learner's "启动时显示" choice.
    if (TipsWindow *tips = Forms::find<TipsWindow>(); tips && tips->parentWidget() == this) Forms::Unload(tips);
    qApp->removeEventFilter(this);
    m_keyPreview = false;
    for (const QMetaObject::Connection &c : std::as_const(m_served)) QObject::disconnect(c);
    m_served.clear();
    // The flag limits this to a window that registered a timer; the null pointer takes the place
    // of the one registered under its owner code.
    if (m_ownsTimer) playback::Playback::instance().RegisterRepeatTimer(m_traits.soundOwner, nullptr);
    m_ownsTimer = false;
}

void PracticeWindow::closeEvent(QCloseEvent *e)
{
    // Closed by the window system (Alt+F4, the task bar): as the close button.
    if (MainWindow *f6 = Forms::find<MainWindow>()) f6->show();
    playback::Playback::instance().StopPlayback();
    VbForm::closeEvent(e);
}

// ---- Fonts --------------------------------------------------------------------------

void PracticeWindow::chooseFont(Setting size, Setting name, const QFont &shown)
{
    SettingsStore &settings = main().settings;
    QFont f = core::StoredFont(settings.value(size), settings.value(name), shown);
    // A cancelled dialog leaves before anything is stored. The restart comes last because an
    // override may unload this window, so no member should be touched after it.
    if (!platform::ChooseFont(f, this)) return;
    settings.setValue(size, core::FontSizeText(f));
    settings.setValue(name, core::FontNameText(f));
    restartWindow();
}

void PracticeWindow::resetFonts(std::initializer_list<Setting> fonts)
{
    for (const Setting s : fonts) main().settings.reset(s);
    restartWindow();
}

// ---- Title buttons ------------------------------------------------------------------

void PracticeWindow::makeTitleButtons(ControlArray<ImageButton> &buttons, int minimiseIndex, const QRect &close,
                                      const QRect &minimise)
{
    auto *closeButton = new ImageButton(this, QStringLiteral("✕"));
    closeButton->setObjectName(QStringLiteral("Command7"));
    closeButton->setGeometry(close);
    closeButton->setToolTip(QStringLiteral("关闭"));
    closeButton->setProperty("index", 0);
    QFont f = closeButton->font();
    f.setPointSizeF(10.5);
    closeButton->setFont(f);
    look::StyleButton(closeButton, look::Face::TitleBarClose);
    buttons.setTemplate(closeButton, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *minimiseButton = buttons.load(minimiseIndex);
    minimiseButton->setCaption(QStringLiteral("—"));
    minimiseButton->setGeometry(minimise);
    minimiseButton->setToolTip(QStringLiteral("最小化"));
    look::StyleButton(minimiseButton, look::Face::TitleBar);
    minimiseButton->show();
    for (int i : buttons.indexes()) {
        // The modifiers of the click are those of its release.
        auto mods = std::make_shared<Qt::KeyboardModifiers>();
        connect(buttons[i], &ImageButton::mouseUp, this,
                [mods](Qt::MouseButton, Qt::KeyboardModifiers m, QPoint) { *mods = m; });
        // Both handlers share one value for each button, and this relies on mouseUp arriving
        // before clicked. The value is copied and cleared before the call, so a later click
        // without a mouse release does not inherit an old Ctrl.
        connect(buttons[i], &ImageButton::clicked, this, [this, i, mods] {
            const Qt::KeyboardModifiers m = *mods;
            *mods = {};
            titleButtonClicked(i, m);
        });
    }
}

void PracticeWindow::titleButtonClicked(int index, Qt::KeyboardModifiers mods)
{
    if (index == 0) {
        // A click made with Ctrl held does not close the window.
        if (mods & Qt::ControlModifier) return;
        closeToMain();
    } else {
        showMinimized();
    }
}

// ---- Keys ----------------------------------------------------------------------------

void PracticeWindow::startKeyPreview()
{
    // The flag keeps repeated calls from installing the filter again; formUnload clears it, so a
    // later load can start the preview anew.
    if (m_keyPreview) return;
    m_keyPreview = true;
    qApp->installEventFilter(this);
}

bool PracticeWindow::IsKeyPress(const QKeyEvent *event)
{
    // Enter and Backspace are settled first, so they count even with Ctrl. Arrow and function keys
    // carry no text and fail next. Ctrl+A carries character 1, below 32, and is refused, while a
    // printable character typed with Ctrl and Alt together passes.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) return true;
    const QString text = event->text();
    if (text.isEmpty()) return false;
    return !((event->modifiers() & Qt::ControlModifier) && text.at(0).unicode() < 32);
}

bool PracticeWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Key preview: the window sees the key first, where the key is delivered
    // first (the focus widget, or the window itself).
    auto deliveredFirst = [this](QObject *watched) {
        // A key that a control ignores is offered to its parents too, and each delivery passes
        // this filter. Accepting just the focus widget, or the window when none of its children
        // has the focus, makes keyDown run once for each key.
        QWidget *focus = QApplication::focusWidget();
        return (focus && isAncestorOf(focus)) ? watched == focus : watched == this;
    };
    if (m_keyPreview && type == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (deliveredFirst(w)) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // A repeat from holding Alt down changes nothing; a fresh press of another key clears
            // the flag, so Alt+F4 does not end as a tap.
            if (!ke->isAutoRepeat()) m_altAlone = ke->key() == Qt::Key_Alt;
            // keyDown may close or even delete the window. The guarded pointer turns null in that
            // case, and returning true avoids the base call at the end on a dead object.
            QPointer<PracticeWindow> self(this);
            keyDown(ke->key(), ke->modifiers());
            if (!self || isUnloaded()) return true; // the key closed the window
            if (w != this && controlKeyPress(w, ke)) return true;
            if (!self) return true;
        }
    } else if (m_keyPreview && type == QEvent::KeyRelease && watched->isWidgetType()) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Alt && !ke->isAutoRepeat() && m_altAlone && deliveredFirst(watched)) {
            // Cleared before the hook, since altTapped may delete the window.
            m_altAlone = false;
            QPointer<PracticeWindow> self(this);
            altTapped();
            if (!self) return true;
        }
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
               || (type == QEvent::WindowDeactivate && watched == this)) {
        // Alt with a click (a move by the window system), or Alt taking
        // the keyboard to another window, is no Alt alone.
        m_altAlone = false;
    } else if (type == QEvent::FocusOut && watched->isWidgetType() && watched != this
               && isAncestorOf(static_cast<QWidget *>(watched))) {
        controlFocusOut(static_cast<QWidget *>(watched));
    }
    return VbForm::eventFilter(watched, event);
}

// ---- Menus and sound ---------------------------------------------------------------------

void PracticeWindow::serveMenuItem(QAction *item, const std::function<void()> &handler)
{
    if (!item) return;
    // The connection is kept so that formUnload can cut it: the item is shared, and would
    // otherwise go on calling a window that is unloaded but not yet deleted.
    m_served.append(connect(item, &QAction::triggered, this, [handler] { handler(); }));
}

void PracticeWindow::ownRepeatTimer(VbTimer *timer, std::function<double()> intervalSeconds)
{
    playback::Playback::instance().RegisterRepeatTimer(m_traits.soundOwner, timer, std::move(intervalSeconds));
    m_ownsTimer = true;
}

// ---- The window's body ---------------------------------------------------------------------

void PracticeWindow::bodyPressed()
{
    // In this mode a press just arms the move, and mouseMoveEvent starts it; otherwise the drag
    // begins at once.
    if (m_dragOnMove) {
        m_dragArmed = true;
        return;
    }
    platform::DragWindow(this);
}

void PracticeWindow::mousePressEvent(QMouseEvent *e)
{
    // Recorded before bodyPressed, because the drag distance is measured from this point.
    m_bodyPressAt = e->globalPosition().toPoint();
    bodyPressed();
    e->accept();
}

void PracticeWindow::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Disarmed before the hook, not after: the default bodyDoubleClicked calls bodyPressed, which
    // may arm the move again.
    m_dragArmed = false;
    e->accept();
    bodyDoubleClicked();
}

void PracticeWindow::mouseMoveEvent(QMouseEvent *e)
{
    // The distance is the sum of both axes: from (100, 100) to (106, 105) it is 11, enough for a
    // start distance of 10. Smaller tremors leave a click or double click intact. Disarming before
    // DragWindow gives one drag for each press.
    if (m_dragArmed && e->buttons() != Qt::NoButton
        && (e->globalPosition().toPoint() - m_bodyPressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragArmed = false;
        platform::DragWindow(this);
    }
    QWidget::mouseMoveEvent(e);
}

void PracticeWindow::mouseReleaseEvent(QMouseEvent *e)
{
    // A press released without enough movement must not start a drag later.
    m_dragArmed = false;
    QWidget::mouseReleaseEvent(e);
}
