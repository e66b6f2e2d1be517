/*
 * Sets up and clears the process-wide state that a test of the running program needs, and reads
 * and writes the user's files in its folder. The session's constructor drops what an earlier test
 * left before it wires the windows; its destructor unloads the windows first and then resets the
 * globals. SignIn() works on the windows, so it belongs inside a session's lifetime.
 */
#include "support/ProgramSession.h"
#include "Wiring.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "app/Hub.h"
#include "core/Program.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbTimer.h"
#include "platform/audio/ManualAudio.h"
#include "playback/Playback.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace testsupport {

void WriteUserStore(TempProgramFolder &folder, const QString &table, const QString &index, const QString &flag)
{
    folder.writeText936(QStringLiteral("\\user\\UserInfo.sim"), table);
    folder.writeText936(QStringLiteral("\\user\\UserIndex.sim"), index);
    folder.writeText936(QStringLiteral("\\user\\userauto.sim"), flag);
}

QString UserStored(const QString &user, const QString &relative)
{
    return QStringLiteral("\\user\\") + user + QLatin1Char('\\') + relative;
}

void SetUserKey(TempProgramFolder &folder, const QString &user, const QString &section, const QString &key,
                const QString &value)
{
    platform::WriteProfileString(section, key, value, folder.file(UserStored(user, QStringLiteral("set.ini"))));
}

// Without `endCount` the counter is the session's own `m_ended`; with it, ended() stays 0.
ProgramSession::ProgramSession(bool wired, int *endCount) : m_endCount(endCount ? endCount : &m_ended)
{
    platform::DialogScript::enable();
    platform::DialogScript::clear();
    core::SetEndProgramHandlerForTests([this] { ++*m_endCount; });
    // A Playback or Hub of an earlier test goes before the wiring is installed, so the new test
    // does not begin with its state.
    playback::Playback::destroy();
    app::Hub::destroy();
    if (wired) wiring::Install();
}

void ProgramSession::unloadAll()
{
    Forms::UnloadAll();
    // Deletions asked for with deleteLater() would wait for an event loop; this carries them out
    // before the call returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ProgramSession::~ProgramSession()
{
    // The windows go while Playback and Hub still exist, so that closing them does not meet
    // engines already destroyed.
    unloadAll();
    playback::Playback::destroy();
    app::Hub::destroy();
    // The handler holds this session's `this` and must not stay installed after it.
    core::SetEndProgramHandlerForTests({});
    platform::DialogScript::clear();
    platform::SetWorkAreaForTests(std::nullopt);
}

MainWindow *SignIn(const QString &user, const QString &password)
{
    SignInWindow *f = Forms::get<SignInWindow>();
    // When the window has already signed a user in by itself, `user` and `password` are not used.
    if (!f->signedIn()) {
        f->userNameBox->setEditText(user);
        f->passwordBox->setText(password);
        f->SignIn();
    }
    return Forms::find<MainWindow>();
}

void WriteUserLesson(TempProgramFolder &folder, const QString &user, int book, int lesson, const QString &text)
{
    // Book 1, lesson 3 gives book\1\3.knt below the user's folder.
    folder.writeText936(UserStored(user, QStringLiteral("book\\%1\\%2.knt").arg(book).arg(lesson)), text);
}

QString UserLessonText(const TempProgramFolder &folder, const QString &user, int book, int lesson)
{
    return platform::LoadTextFile(folder.file(UserStored(user, QStringLiteral("book\\%1\\%2.knt").arg(book).arg(lesson))));
}

} // namespace testsupport
