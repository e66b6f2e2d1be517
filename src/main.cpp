#include "app/Form4.h"
#include "app/Form6.h"
#include "core/Program.h"
#include "platform/Forms.h"
#include "Wiring.h"
#include "app/Hub.h"
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// A termination request (logout, Ctrl+C, kill) closes the main window the
// way its close button does, so nothing of the learner's run is lost.
void watchTerminationSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
        if (Form6 *f = Forms::find<Form6>()) f->ExitMain();
        else core::EndProgram();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("judou"));
    app.setApplicationDisplayName(QStringLiteral("句读"));
    // The program ends only through the main window's exit or "退出": the
    // main window is hidden while a practice window is open.
    app.setQuitOnLastWindowClosed(false);
    watchTerminationSignals(app);

    // The main window's requests reach the windows that serve them.
    wiring::Install();

    Form4 *signIn = Forms::get<Form4>();
    // The automatic sign-in may already have opened the main window.
    if (signIn && !signIn->signedIn()) {
        signIn->show();
        signIn->raise();
        signIn->activateWindow();
    }
    const int rc = app.exec();
    Forms::UnloadAll();
    return rc;
}
