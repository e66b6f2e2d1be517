#include "app/Form4.h"
#include "app/Form6.h"
#include "app/TerminationSignals.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/audio/DeviceAudio.h"
#include "Wiring.h"
#include "app/Hub.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    int rc = 0;
    {
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("judou"));
        app.setApplicationDisplayName(QStringLiteral("句读"));
        platform::SetUpChineseDesktop();
        // The program ends only through the main window's exit or "退出": the
        // main window is hidden while a practice window is open.
        app.setQuitOnLastWindowClosed(false);
        app::ExitOnTerminationSignals();

        // The main window's requests reach the windows that serve them.
        wiring::Install();

        Form4 *signIn = Forms::get<Form4>();
        // The automatic sign-in may already have opened the main window.
        if (signIn && !signIn->signedIn()) {
            signIn->show();
            signIn->raise();
            signIn->activateWindow();
        }
        rc = app.exec();
        Forms::UnloadAll();
    }
    platform::EndProcess(rc);
}
