#pragma once
#include "TestSupport.h"
#include <QString>

class MainWindow;
namespace platform { class ManualAudioClock; }

// What every test of the running program shares: a program folder with a
// signed-in user, the main window started, and one teardown of all global
// state (windows, engines, the main window's requests, scripted dialogs,
// the program's end).
namespace testsupport {

// The user store: the user table, the last user's index and the automatic
// sign-in flag.
void WriteUserStore(TempProgramFolder &folder, const QString &table = QStringLiteral("$默认用户@$"),
                    const QString &index = QStringLiteral("0"), const QString &flag = QStringLiteral("0"));

// Stored path of a file of a user's folder ("set.ini", "book\1\3.knt").
QString UserStored(const QString &user, const QString &relative);
// A key of a user's set.ini.
void SetUserKey(TempProgramFolder &folder, const QString &user, const QString &section, const QString &key,
                const QString &value);

// A lesson file of a user's course: written as code-page-936 text, and
// read as stored.
void WriteUserLesson(TempProgramFolder &folder, const QString &user, int book, int lesson, const QString &text);
QString UserLessonText(const TempProgramFolder &folder, const QString &user, int book, int lesson);

// Scripts every dialog and records the program's end for the test's
// lifetime; `wired` connects the main window's requests to the windows
// (engine start, launchers, chooser, review record), as the program does.
// At its end every window is unloaded and every global is reset.
class ProgramSession {
public:
    // `endCount`, when given, counts the program's ends instead of ended().
    explicit ProgramSession(bool wired = true, int *endCount = nullptr);
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;
    int ended() const { return m_ended; }
    // Unloads every window and deletes it.
    void unloadAll();
private:
    int m_ended = 0;
    int *m_endCount = nullptr;
};

// Signs `user` in through the sign-in window, unless it signed in by
// itself; the main window, or nullptr when the sign-in failed.
MainWindow *SignIn(const QString &user = QStringLiteral("默认用户"), const QString &password = QString());

} // namespace testsupport
