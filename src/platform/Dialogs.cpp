/*
 * Asks the user through message, font and colour dialogs and opens targets on the desktop, or
 * answers from queues filled through DialogScript. The three dialog functions return early when
 * unattended, then count themselves open with a ModalScope, then take a scripted answer or show a
 * real Qt dialog. ShellOpen has no dialog of its own and reports failure through MsgBox. Two
 * function-local statics hold the shared state: the script, and the open count with the steps
 * postponed until it falls to zero.
 */
#include "platform/Dialogs.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

struct ScriptState {
    bool enabled = false;
    bool warned = false;
    bool shellResult = true;
    QQueue<int> answers;
    QQueue<QPair<QFont, bool>> fonts;
    QQueue<QPair<QColor, bool>> colors;
    QList<DialogCall> calls;
    QQueue<std::function<void()>> whileOpen;
};

struct ModalState {
    int open = 0;
    bool unattended = false;
    QList<std::pair<const void *, std::function<void()>>> afterClose;
};

ModalState &modal()
{
    static ModalState m;
    return m;
}

void runAfterClose()
{
    ModalState &m = modal();
    // Another dialog opened before the event loop got here: its close runs them.
    if (m.open > 0) return;
    // The list is emptied before the steps run, so a step that postpones another one appends to a
    // fresh list and not to the one being walked.
    const auto steps = std::exchange(m.afterClose, {});
    for (const auto &step : steps) step.second();
}

ScriptState &state()
{
    static ScriptState s;
    return s;
}

// Whether this call is answered without showing anything.
bool scripted(const char *what)
{
    ScriptState &s = state();
    if (s.enabled) return true;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (!s.warned) {
            qWarning("platform: %s on the offscreen platform without DialogScript; answered by the script", what);
            s.warned = true;
        }
        return true;
    }
    return false;
}

// A message box nobody sees, on standard error.
void toStandardError(const QString &caption, const QString &text)
{
    const QByteArray line = (caption + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The test's action for the dialog being answered, if one is queued.
void actWhileOpen()
{
    ScriptState &s = state();
    // dequeue() takes the action off before it runs, so a dialog opened by the action gets the
    // next action and not the same one again.
    if (!s.whileOpen.isEmpty()) s.whileOpen.dequeue()();
}

// Called once the answer is known, so a dialog opened by an action from actWhileOpen is listed
// before the dialog it ran in.
void record(const QString &kind, const QString &text, const QString &title, int buttons, int result)
{
    DialogCall c;
    c.kind = kind;
    c.text = text;
    c.title = title;
    c.buttons = buttons;
    c.result = result;
    state().calls.append(c);
}

// The answers of a box's buttons, left to right.
QList<int> answersOf(int buttons)
{
    // The code packs three choices: vbYesNo + vbQuestion + vbDefaultButton2 is 4 + 32 + 256 = 292,
    // or 0x124. The low digit 4 gives Yes and No here, 0x20 the icon in iconOf, and 0x100 / 256 =
    // 1 the second button as default.
    switch (buttons & 0x0F) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

// A box closed without a button: Cancel where it has one, else its last
// (or only) answer.
int closedAnswer(int buttons)
{
    const QList<int> a = answersOf(buttons);
    return a.contains(vbCancel) ? vbCancel : a.last();
}

int defaultAnswer(int buttons)
{
    const QList<int> a = answersOf(buttons);
    const int which = (buttons & 0xF00) / 256; // vbDefaultButton2 = 256, 3 = 512
    // A default beyond the set's buttons falls back to the first: vbOKCancel with vbDefaultButton3
    // asks for index 2 of two and gives vbOK.
    return a.value(which, a.first());
}

QString buttonText(int answer)
{
    switch (answer) {
    case vbOK: return QStringLiteral("确定");
    case vbCancel: return QStringLiteral("取消");
    case vbAbort: return QStringLiteral("中止(&A)");
    case vbRetry: return QStringLiteral("重试(&R)");
    case vbIgnore: return QStringLiteral("忽略(&I)");
    case vbYes: return QStringLiteral("是(&Y)");
    case vbNo: return QStringLiteral("否(&N)");
    }
    return QString();
}

QMessageBox::ButtonRole roleOf(int answer)
{
    switch (answer) {
    case vbOK: case vbYes: case vbRetry: return QMessageBox::AcceptRole;
    case vbCancel: case vbAbort: return QMessageBox::RejectRole;
    case vbNo: return QMessageBox::NoRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(int buttons)
{
    // Compared as whole values, since the codes aren't separate bits: vbExclamation (48) is
    // vbCritical (16) and vbQuestion (32) together.
    switch (buttons & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

int MsgBox(const QString &text, int buttons, const QString &title)
{
    // A box without a title of its own shows the program's title.
    const QString caption = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    // Comes before the scope and the script: such a box is neither counted nor recorded, and uses
    // up no queued answer.
    if (modal().unattended) {
        toStandardError(caption, text);
        return closedAnswer(buttons);
    }
    ModalScope scope;
    if (scripted("MsgBox")) {
        // Shown on no screen and answered by no test: the text is still said.
        if (!state().enabled) toStandardError(caption, text);
        // The action runs before the answer is taken, so it may still push one; a box it opens
        // itself takes from the same queue first.
        actWhileOpen();
        ScriptState &s = state();
        const int result = s.answers.isEmpty() ? defaultAnswer(buttons) : s.answers.dequeue();
        record(QStringLiteral("msgbox"), text, caption, buttons, result);
        return result;
    }

    TitledMessageBox box(iconOf(buttons), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<int> answers = answersOf(buttons);
    QList<QPushButton *> pushButtons;
    for (int a : answers) pushButtons.append(box.addButton(buttonText(a), roleOf(a)));
    const int which = qBound(0, (buttons & 0xF00) / 256, int(answers.size()) - 1);
    box.setDefaultButton(pushButtons[which]);
    if (answers.contains(vbCancel)) box.setEscapeButton(pushButtons[answers.indexOf(vbCancel)]);
    else if (answers.size() == 1) box.setEscapeButton(pushButtons[0]);
    box.exec();
    // pushButtons runs parallel to answers, so the index serves both. With no button clicked the
    // cast gives null, indexOf gives -1, and the box counts as closed.
    const int i = pushButtons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return i >= 0 ? answers[i] : closedAnswer(buttons);
}

bool ChooseFont(QFont &font, QWidget *parent)
{
    if (modal().unattended) return false;
    ModalScope scope;
    if (scripted("ChooseFont")) {
        actWhileOpen();
        // Noted before the answer overwrites the font, so the call records what the dialog opened
        // with, such as "Arial,10.5".
        const QString was = font.family() + u',' + QString::number(font.pointSizeF());
        ScriptState &s = state();
        bool ok = false;
        if (!s.fonts.isEmpty()) {
            const auto a = s.fonts.dequeue();
            ok = a.second;
            if (ok) font = a.first;
        }
        record(QStringLiteral("font"), was, QString(), 0, ok ? 1 : 0);
        return ok;
    }
    bool ok = false;
    // The dialog is given the face drawn, and ChosenFont turns it back. Where Arial is drawn in
    // Liberation Sans, choosing only a new size returns Liberation Sans, which matches the drawn
    // face, so Arial is kept with that size.
    const QFont f = QFontDialog::getFont(&ok, FontForDialog(font), parent, QStringLiteral("字体"));
    if (ok) font = ChosenFont(f, font);
    return ok;
}

bool ChooseColor(QColor &color, QWidget *parent)
{
    if (modal().unattended) return false;
    ModalScope scope;
    if (scripted("ChooseColor")) {
        actWhileOpen();
        const QString was = color.name();
        ScriptState &s = state();
        bool ok = false;
        if (!s.colors.isEmpty()) {
            const auto a = s.colors.dequeue();
            // An invalid colour counts as cancelled even if pushed as accepted, just as the real
            // dialog reports cancelling by an invalid colour.
            ok = a.second && a.first.isValid();
            if (ok) color = a.first;
        }
        record(QStringLiteral("color"), was, QString(), 0, ok ? 1 : 0);
        return ok;
    }
    const QColor c = QColorDialog::getColor(color, parent, QStringLiteral("颜色"));
    const bool ok = c.isValid();
    if (ok) color = c;
    return ok;
}

namespace {

// What a target names: a web address or any "scheme:" as it is, anything
// else a file or folder.
QUrl targetUrl(const QString &t)
{
    // A scheme of two letters or more ("http:", "mailto:"); "C:" would be a
    // drive letter in a stored path, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(t).hasMatch()) return QUrl(t);
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return QUrl(QStringLiteral("http://") + t);
    return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

// The learner is told what could not be opened, and why where it is known.
void reportNotOpened(const QString &target)
{
    const QString t = target.trimmed();
    const QUrl url = targetUrl(t);
    const bool local = url.isLocalFile();
    const QString why = local && !QFileInfo::exists(url.toLocalFile())
        ? QStringLiteral("找不到这个文件或文件夹。")
        : QStringLiteral("电脑上没有能打开它的程序，或者打开时出了错。");
    // Both texts go into one arg() call: with chained calls a path containing "%2" would be taken
    // for the second placeholder.
    MsgBox(QStringLiteral("无法打开：\n%1\n\n%2").arg(local ? QDir::toNativeSeparators(t) : t, why),
           vbOKOnly | vbExclamation, QStringLiteral("提示"));
}

} // namespace

// A scripted call doesn't check the target, runs no queued action and opens no scope. When set to
// fail, it records the "shell" call first; then, unless unattended, the message box follows and
// uses up a queued answer if there is one.
bool ShellOpen(const QString &target)
{
    bool ok;
    if (scripted("ShellOpen")) {
        ok = state().shellResult;
        record(QStringLiteral("shell"), target, QString(), 0, ok ? 1 : 0);
    } else {
        const QString t = target.trimmed();
        const QUrl url = targetUrl(t);
        // Checked left to right: an empty target, an invalid address or a missing local path fails
        // before a program is looked for.
        ok = !t.isEmpty() && url.isValid() && (!url.isLocalFile() || QFileInfo::exists(url.toLocalFile()))
            && OpenOnDesktop(url);
    }
    if (!ok) reportNotOpened(target);
    return ok;
}

int OpenModalDialogs() { return modal().open; }

ModalScope::ModalScope() { ++modal().open; }

ModalScope::~ModalScope()
{
    ModalState &m = modal();
    // Only the outermost close gets here: with two open, 2 to 1 does nothing and 1 to 0 posts the
    // steps. The zero timer lets the code that opened the dialog return first, and runAfterClose
    // checks the count again.
    if (--m.open == 0 && !m.afterClose.isEmpty())
        QTimer::singleShot(0, qApp, [] { runAfterClose(); });
}

void RunAfterModalDialogs(const std::function<void()> &step, const void *key)
{
    if (!step) return;
    ModalState &m = modal();
    if (m.open == 0) {
        step();
        return;
    }
    if (key)
        for (const auto &waiting : std::as_const(m.afterClose))
            if (waiting.first == key) return;
    m.afterClose.append({key, step});
}

void SetUnattended(bool on) { modal().unattended = on; }
bool Unattended() { return modal().unattended; }

void CloseModalDialogs()
{
    // The innermost first; each one's loop ends once control gets back to it.
    for (int guard = 0; guard < 100; ++guard) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        w->close();
        // A window may refuse to close; hiding it ends its turn as the active modal widget, so the
        // next round reaches the one below instead of the same one.
        if (w->isVisible()) w->hide();
    }
}

void DialogScript::enable() { state().enabled = true; }
void DialogScript::disable() { state().enabled = false; }
bool DialogScript::enabled() { return state().enabled; }

void DialogScript::clear()
{
    // Neither enabled nor the open count is touched: the count belongs to the living ModalScope
    // objects, whose destructors would take it below zero after a reset.
    ScriptState &s = state();
    s.answers.clear();
    s.fonts.clear();
    s.colors.clear();
    s.calls.clear();
    s.whileOpen.clear();
    s.shellResult = true;
    modal().afterClose.clear();
    modal().unattended = false;
}

void DialogScript::pushMsgBoxAnswer(int result) { state().answers.enqueue(result); }
void DialogScript::pushFont(const QFont &f, bool accepted) { state().fonts.enqueue({f, accepted}); }
void DialogScript::pushColor(const QColor &c, bool accepted) { state().colors.enqueue({c, accepted}); }
void DialogScript::setShellOpenResult(bool ok) { state().shellResult = ok; }
void DialogScript::whileNextDialogOpen(const std::function<void()> &action) { state().whileOpen.enqueue(action); }
QList<DialogCall> DialogScript::calls() { return state().calls; }

QStringList DialogScript::messages()
{
    QStringList r;
    for (const DialogCall &c : state().calls)
        if (c.kind == QLatin1String("msgbox")) r.append(c.text);
    return r;
}

DialogCall DialogScript::last() { return state().calls.isEmpty() ? DialogCall() : state().calls.last(); }

} // namespace platform
