#pragma once
// A program folder for the benchmarks of the practice windows: a temporary
// folder with the default user, its settings and one lesson, the main
// window started (wired as the program wires it) and the user signed in,
// scripted dialogs, and the manual sound clock (no sound device needed).
#include "Wiring.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/audio/ManualAudio.h"
#include "playback/Playback.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class BenchProgram {
public:
    // `settings`: the text of set.ini; `lesson`: the user's copy of book
    // `book`, lesson 1.
    BenchProgram(const QString &settings, int book, const QString &lesson)
    {
        platform::DialogScript::enable();
        platform::SetProgramFolderForTests(m_dir.path());
        const QString user = QStringLiteral("user/默认用户/");
        write(QStringLiteral("user/UserInfo.sim"), QStringLiteral("$默认用户@$"));
        write(QStringLiteral("user/UserIndex.sim"), QStringLiteral("0"));
        write(QStringLiteral("user/userauto.sim"), QStringLiteral("0"));
        write(QStringLiteral("set.ini"), settings);
        write(user + QStringLiteral("set.ini"), settings);
        write(user + QStringLiteral("review.sim"), QStringLiteral("^"));
        write(user + QStringLiteral("book/%1/1.knt").arg(book), lesson);
    }
    ~BenchProgram()
    {
        Forms::UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        playback::Playback::destroy();
        platform::SetProgramFolderForTests(QString());
    }

    // A file of the program folder, in code page 936.
    void write(const QString &relative, const QString &text)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(platform::Encode936(text));
    }

    // The main window once the default user has signed in; nullptr when the
    // sign-in failed.
    MainWindow *signIn()
    {
        wiring::Install();
        SignInWindow *f4 = Forms::get<SignInWindow>();
        f4->userNameBox->setEditText(QStringLiteral("默认用户"));
        f4->SignIn();
        return Forms::find<MainWindow>();
    }

private:
    platform::ManualAudioClock m_clock;
    QTemporaryDir m_dir;
};
