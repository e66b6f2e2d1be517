#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/audio/DeviceAudio.h"
#include "Wiring.h"
#include "app/Hub.h"
#include "app/ProgramFolderLock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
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

        // A second program on the same folder would overwrite the first
        // one's work at its end: it tells the learner and writes nothing.
        app::ProgramFolderLock folderLock(platform::ProgramFolder());
        if (!folderLock.claim()) {
            platform::MsgBox(app::AlreadyRunningMessage, platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("提示"));
            platform::EndProcess(0);
        }
        QObject::connect(&folderLock, &app::ProgramFolderLock::frontRequested, &app::BringProgramToFront);
        app::ExitOnTerminationSignals();

        // The main window's requests reach the windows that serve them.
        wiring::Install();

        SignInWindow *signIn = Forms::get<SignInWindow>();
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
