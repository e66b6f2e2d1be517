/*
 * Builds the program folder that a sign-in test starts from, then drives the sign-in and reads
 * results back. Build lays down the user store and the shared files first, then the optional
 * lessons and user; AddUser and SetKey add to that folder. These must run before StartMain if the
 * start is to see their files. The lesson text comes from one function, so tests can compare what
 * was loaded with what was written.
 */
#include "AppFolder.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "core/UserStore.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>

namespace appfolder {

QString LessonText(int book, int lesson)
{
    // %1 stands twice in the text and one arg() fills both: book 2, lesson 15 gives "Lesson 15 of
    // book 2." and "第2册第15课".
    return QStringLiteral("*Lesson %1 of book %2.#第%2册第%1课。#000##0.5#2.1#0.4#2.0*"
                          "Good morning☆, Tom.#早上好，汤姆。#000##2.4#4.0#2.2#3.9*")
        .arg(lesson)
        .arg(book);
}

QString TemplateSetIni()
{
    return platform::Decode936(readFileBytes(fixturePath(QStringLiteral("app/set.ini"))));
}

void Build(TempProgramFolder &folder, const Options &o)
{
    testsupport::WriteUserStore(folder, o.table, o.index, o.flag);
    folder.copyFixture(QStringLiteral("app/set.ini"), QStringLiteral("\\set.ini"));
    folder.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    folder.writeText936(QStringLiteral("\\dkl.ocb"),
                        QStringLiteral("$good[ɡʊd]adj. 好的$morning[ˈmɔːnɪŋ]n. 早晨$"));
    folder.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$good morning$thank you$"));
    if (o.templates) {
        for (int book = 1; book <= 4; ++book)
            for (int n : users::TemplateLessons(book))
                folder.writeText936(QStringLiteral("\\book\\%1\\%2.knt").arg(book).arg(n),
                                    LessonText(book, n));
    }
    // Without this the table may still name the user, whose folder then doesn't exist.
    if (o.defaultUser) AddUser(folder, QStringLiteral("默认用户"));
}

// Makes files only; the user table keeps what Build wrote.
void AddUser(TempProgramFolder &folder, const QString &name, int book, int lesson)
{
    const QString base = QStringLiteral("\\user\\") + name + QLatin1Char('\\');
    folder.copyFixture(QStringLiteral("app/set.ini"), base + QStringLiteral("set.ini"));
    folder.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    // arg() binds to the literal before the join, so a percent sign in the user name is left
    // alone.
    folder.writeText936(base + QStringLiteral("book\\%1\\%2.knt").arg(book).arg(lesson),
                        LessonText(book, lesson));
}

void SetKey(TempProgramFolder &folder, const QString &user, const QString &section,
            const QString &key, const QString &value)
{
    testsupport::SetUserKey(folder, user, section, key, value);
}

MainWindow *StartMain(const QString &user, const QString &password)
{
    return testsupport::SignIn(user, password);
}

QString Ini(const QString &path, const QString &section, const QString &key)
{
    return platform::GetProfileString(section, key, path);
}

QString Text(const QString &path)
{
    return platform::LoadTextFile(path);
}

} // namespace appfolder
