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
    static QList<DialogCall> calls();
    static QStringList messages();   // texts of the message boxes shown so far
    static DialogCall last();
};

} // namespace platform
