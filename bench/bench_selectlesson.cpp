// Time from SelectLesson to a lesson ready to play (its text in lessonText, its
// recording decoded and open on the engine), over every lesson of the demo
// course, on each of the three engines.
//
//   bench_selectlesson [demo folder]     (default: $JUDOU_HOME, else build/demo)
//
// The demo's files are used in place through links; the user's folder is
// copied, so the review record the chooser writes stays out of the demo.
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "windows/chooser/LessonChooser.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/audio/ManualAudio.h"
#include "Wiring.h"
#include "playback/Playback.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Signs in on a temporary copy of the demo folder, then opens the listed lessons of books 1 to 4
// with each engine in turn, three rounds over. Each lesson gets a newly made chooser, whose
// loading is timed apart from the selection itself. Lessons that fail to open and engines whose
// slowest selection passes 100 ms add to one failure count, which decides the exit code. The
// folder, the wiring and the sign-in must come in that order before the timing.
static bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Without the Subdirectories flag the iterator stays in this folder; deeper levels are reached
    // by the recursive call.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    bool ok = true;
    while (it.hasNext()) {
        it.next();
        const QString target = to + QLatin1Char('/') + it.fileName();
        // The copy stands before "&& ok", so it is still tried after an earlier failure, and one
        // failure keeps the result false.
        ok = (it.fileInfo().isDir() ? copyTree(it.filePath(), target) : QFile::copy(it.filePath(), target)) && ok;
    }
    return ok;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The argument comes first, then the environment. An empty argument skips the environment and
    // falls to build/demo below.
    QString demo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("JUDOU_HOME");
    if (demo.isEmpty()) demo = QStringLiteral(JUDOU_SOURCE_DIR "/build/demo");
    if (!QFileInfo(demo + "/Title").isDir()) {
        std::printf("no demo folder at %s: make one with scripts/make-demo.sh <folder> and pass it\n",
                    qPrintable(demo));
        return 1;
    }

    QTemporaryDir dir;
    for (const QFileInfo &fi : QDir(demo).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Absolute paths matter for the links: a relative target would be looked up from the
        // temporary folder, not from where the program was started.
        if (fi.fileName() == QLatin1String("user")) copyTree(fi.absoluteFilePath(), dir.path() + "/user");
        else QFile::link(fi.absoluteFilePath(), dir.path() + QLatin1Char('/') + fi.fileName());
    }
    QFile::remove(dir.path() + "/user/userauto.sim");
    platform::SetProgramFolderForTests(dir.path());
    platform::DialogScript::enable();
    // An empty handler, so a request to end the program does nothing here and the measuring can go
    // on.
    core::SetEndProgramHandlerForTests([] {});
    // No sound device is needed: the players decode and open as they would,
    // and nothing sounds.
    platform::ManualAudioClock clock;

    wiring::Install();
    SignInWindow *signIn = Forms::get<SignInWindow>();
    signIn->userNameBox->setEditText(QStringLiteral("默认用户"));
    signIn->passwordBox->clear();
    signIn->SignIn();
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) {
        std::printf("the default user could not sign in\n");
        return 1;
    }
    playback::Playback &pb = playback::Playback::instance();

    std::printf("SelectLesson to a lesson ready to play (text loaded, recording decoded), demo at %s\n",
                qPrintable(demo));
    int failures = 0;
    for (auto [engine, name] : {std::pair{playback::Engine::MediaPlayer, "media player (默认)"},
                                std::pair{playback::Engine::Second, "second engine (备选2)"},
                                std::pair{playback::Engine::Mci, "multimedia control (备选1)"}}) {
        if (engine == playback::Engine::MediaPlayer) pb.ChooseMediaPlayer();
        else if (engine == playback::Engine::Mci) pb.ChooseMci();
        else {
            // Opening for writing creates an empty file at the component's path, with backslashes
            // turned into slashes, before the engine is chosen. The temporary QFile closes it at
            // the end of the statement.
            QFile(dir.path() + playback::Playback::SecondEngineComponent().replace('\\', '/')).open(QIODevice::WriteOnly);
            pb.ChooseSecondEngine();
        }
        std::vector<double> select, load;
        for (int round = 0; round < 3; ++round) {
            for (int book = 1; book <= 4; ++book) {
                main->CurrentBook = book;
                // The field and the label are both set before the chooser is made, so the two
                // agree on the book when it loads.
                main->bookNumberLabel->setText(QString::number(book));
                QElapsedTimer t;
                t.start();
                LessonChooser *chooser = Forms::get<LessonChooser>();
                const double loaded = t.nsecsElapsed() / 1e6;
                const int count = chooser->ListCount();
                // This first chooser only supplies the number of lessons; it is unloaded so that
                // the loop starts with a new one.
                Forms::Unload(chooser);
                for (int i = 0; i < count; ++i) {
                    t.restart();
                    chooser = Forms::get<LessonChooser>();
                    load.push_back(t.nsecsElapsed() / 1e6);
                    chooser->setListIndex(i);
                    // Restarted after the row is set, so neither the chooser's loading nor the
                    // change of row counts towards the selection.
                    t.restart();
                    const bool opened = chooser->SelectLesson();
                    select.push_back(t.nsecsElapsed() / 1e6);
                    // Checked after the time is stored. Success takes three things: SelectLesson
                    // returned true, the sound is ready and the text starts with a star.
                    if (!opened || !pb.lessonSoundReady() || !main->lessonText.startsWith('*')) ++failures;
                    // No event loop runs here, so objects waiting for deferred deletion are
                    // removed by hand, outside the timed part.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                (void)loaded;
            }
        }
        // With no times, back() and the median index would have nothing to read, so the engine
        // counts as failed and the next one is tried.
        if (select.empty()) {
            std::printf("  %-28s no lesson could be chosen: is %s a complete demo folder?\n", name, qPrintable(demo));
            ++failures;
            continue;
        }
        std::sort(select.begin(), select.end());
        std::sort(load.begin(), load.end());
        std::printf("  %-28s %3zu opens: SelectLesson median %6.2f ms, max %6.2f ms; chooser load median %6.2f ms\n",
                    name, select.size(), select[select.size() / 2], select.back(), load[load.size() / 2]);
        // The slowest selection is judged, not the median, and adds one failure per engine at
        // most.
        if (select.back() > 100) ++failures;
    }
    std::printf("goal: at most 100 ms; %s\n", failures ? "NOT MET (or a lesson did not open)" : "met");

    Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes after the windows are unloaded and their deferred deletions done, so none of them
    // outlives the player. The reference pb must not be used from here on.
    playback::Playback::destroy();
    // Code 2 means a missed goal or a lesson that did not open; code 1 is kept for a missing demo
    // folder or a failed sign-in.
    return failures ? 2 : 0;
}
