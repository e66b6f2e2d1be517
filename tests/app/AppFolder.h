#pragma once
#include "TestSupport.h"
#include "support/ProgramSession.h"
#include <QString>

class MainWindow;

// Program folders for the sign-in, start-up and shutdown tests.
namespace appfolder {

struct Options {
    QString table = QStringLiteral("$默认用户@$");
    QString index = QStringLiteral("0");
    QString flag = QStringLiteral("0");
    bool templates = false;   // the template lessons of books 1 to 4
    bool defaultUser = true;  // "默认用户" with set.ini and book\2\15.knt
};

// Small lesson text of a lesson: two sentence records, the second with a
// new word.
QString LessonText(int book, int lesson);

// The template set.ini of tests/fixtures/app (78 keys; book 2, lesson 15).
QString TemplateSetIni();

// Builds the folder: user files, "\set.ini", "\review.sim", "\dkl.ocb",
// "\ab.scc" and what the options ask for.
void Build(TempProgramFolder &folder, const Options &options = Options());

// A user folder with the template settings and one lesson file.
void AddUser(TempProgramFolder &folder, const QString &name, int book = 2, int lesson = 15);

// Sets one key of a user's set.ini before the start.
void SetKey(TempProgramFolder &folder, const QString &user, const QString &section,
            const QString &key, const QString &value);

// Loads the sign-in window and, unless it signed in by itself, signs `user`
// in; returns the main window (nullptr when the sign-in failed).
MainWindow *StartMain(const QString &user = QStringLiteral("默认用户"), const QString &password = QString());

// Value of a key of a real INI file, read the way the program reads it.
QString Ini(const QString &path, const QString &section, const QString &key);

// Plain text of a file written by the program (RTF) or a template.
QString Text(const QString &path);

// Scripts every dialog and records the end of the program for the test's
// lifetime; unloads every window when it goes.
// The windows of the sign-in and main window tests stand alone: the main
// window's requests reach no other window.
class Session : public testsupport::ProgramSession {
public:
    Session() : ProgramSession(false) {}
};

} // namespace appfolder
