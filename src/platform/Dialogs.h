#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// Message box with the original's button/icon codes and return values.
enum MsgButtons {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a modal message box; without a title of its own it shows the
// program's title (the application's display name). In tests the answer
// comes from DialogScript and nothing is shown. Closing the box
// without a button gives vbCancel where it has one, else its only answer.
int MsgBox(const QString &text, int buttons = vbOKOnly, const QString &title = QString());

// Font and colour dialogs; false when cancelled.
bool ChooseFont(QFont &font, QWidget *parent = nullptr);
bool ChooseColor(QColor &color, QWidget *parent = nullptr);

// Opens a file, folder or web address ("http://", "https://", "www.", or
// any "scheme:") with the desktop's handler. When that fails (nothing
// there, no handler) the learner is told what could not be opened, in a
// message box titled "提示", and false is returned.
bool ShellOpen(const QString &target);

// Modal dialogs open now. A window's own timers go on running inside a
// dialog's event loop; a step that would destroy the window (a lesson
// change) must not run there, since the dialog and the code that opened it
// still use the window.
int OpenModalDialogs();
// Counts one modal dialog for its lifetime (every dialog above is counted).
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};
// Runs `step` now when no modal dialog is open; else once the last one has
// closed, from the event loop (after the code that opened it has returned).
// A step with the `key` of one already waiting is dropped: a timer that
// fires again asks for the same step again.
void RunAfterModalDialogs(const std::function<void()> &step, const void *key = nullptr);

// Nobody is at the screen any more (the program ends on a termination
// signal): from now on no dialog is shown. A message box writes its title and
// text to standard error and takes the answer of a box closed without a
// button; the font and colour dialogs are cancelled.
void SetUnattended(bool on);
bool Unattended();
// Closes the modal dialogs open now, as their close box would.
void CloseModalDialogs();

// Test hooks: when scripted, no real dialog is shown; every call is recorded.
// On the headless "offscreen" platform nothing is ever shown either: an
// unscripted call is answered as by the script (with a warning), so a test
// that forgot the script can't hang on a modal box.
struct DialogCall {
    QString kind;   // "msgbox", "font", "color", "shell"
    QString text;   // message text, or the target opened
    QString title;
    int buttons = 0;
    int result = 0; // the answer given (MsgBox result, 1/0 for the others)
};
class DialogScript {
public:
    static void enable();            // from now on no real dialog is shown
    static void disable();
    static bool enabled();
    static void clear();             // forgets calls and queued answers
    // Next answers in order. Without one, a message box answers with its
    // default button (vbOK, vbYes, vbAbort or vbRetry, or the one chosen by
    // vbDefaultButton2/3) and the font and colour dialogs are cancelled.
    static void pushMsgBoxAnswer(int result);
    static void pushFont(const QFont &f, bool accepted = true);
    static void pushColor(const QColor &c, bool accepted = true);
    // What ShellOpen returns (true); false: the desktop fails to open it,
    // and the learner's message about it is recorded like any other.
    static void setShellOpenResult(bool ok);
    // Runs `action` while the next message box, font or colour dialog is
    // open (inside its modal scope), before it is answered: what the
    // program's timers may do while the learner looks at a dialog.
    static void whileNextDialogOpen(const std::function<void()> &action);
    static QList<DialogCall> calls();
    static QStringList messages();   // texts of the message boxes shown so far
    static DialogCall last();
};

} // namespace platform
