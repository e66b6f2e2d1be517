#include "app/TerminationSignals.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

void ExitOnTerminationSignals()
{
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &c, 1);
        // Nobody may be there to answer a box (a logout): a save that fails
        // is reported on standard error, and the end goes on.
        platform::SetUnattended(true);
        // The windows must not be closed under a dialog they opened: the
        // dialogs close first, and the end follows once their loops are left.
        platform::CloseModalDialogs();
        platform::RunAfterModalDialogs(
            [] {
                // The main window's exit closes the windows opened from it
                // first, so a practice window still open hands its settings
                // back, then writes everything.
                if (MainWindow *main = Forms::find<MainWindow>()) main->exitProgram();
                else core::EndProgram();
            },
            &g_signalPipe);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

} // namespace app
