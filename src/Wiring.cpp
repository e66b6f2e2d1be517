/*
 * Connects the hub's signals to the functions that open windows, start the sound engine, record a
 * review or pass on start-up values. Install makes the connections once per hub, and from then on
 * the handlers run when the hub emits. The engine is given the address of the main window's
 * settings, but asks for the book and lesson through callbacks.
 */
#include "Wiring.h"
#include "app/MainWindow.h"
#include "app/Hub.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include "windows/chooser/LessonChooser.h"
#include "windows/fulltext/FullTextLauncher.h"
#include "windows/mini/MiniLauncher.h"
#include "windows/newwords/NewWordLauncher.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/review/ReviewRecorder.h"
#include "windows/sentence/SentenceLauncher.h"
#include "windows/translation/TranslationLauncher.h"
#include <QCoreApplication>

namespace wiring {

namespace {

// The engines take the lesson and the settings from the main window, and
// live as long as it does; their sound output closes before the program's
// end.
void startEngine()
{
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) return;
    playback::Playback &pb = playback::Playback::instance();
    pb.setSettings(&main->settings);
    // Looks the window up on each call instead of capturing main, so a call made after it has gone
    // yields 0.
    pb.currentBook = [] { MainWindow *f = Forms::find<MainWindow>(); return f ? f->CurrentBook : 0; };
    pb.currentLesson = [] { MainWindow *f = Forms::find<MainWindow>(); return f ? f->CurrentLesson : 0; };
    QObject::connect(main, &QObject::destroyed, [] { playback::Playback::destroy(); });
    // Both signals can fire in one run, so destroy() must tolerate a second call.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { playback::Playback::destroy(); });
    // Comes last, so the engine starts with its settings and callbacks in place.
    pb.StartEngine();
}

// There is no default case: a mode without a case here opens nothing.
void openPractice(app::PracticeMode mode)
{
    switch (mode) {
    case app::PracticeMode::Sentence: sentence::OpenSentenceWindow(); break;
    case app::PracticeMode::FullText: fulltext::OpenFullTextWindow(); break;
    case app::PracticeMode::Mini: mini::OpenMiniWindow(); break;
    case app::PracticeMode::NewWords: newwords::OpenNewWordWindow(); break;
    case app::PracticeMode::FillIn: exercise::OpenFillInWindow(); break;
    case app::PracticeMode::Dictation: exercise::OpenDictationWindow(); break;
    case app::PracticeMode::Translation: translation::OpenTranslationWindow(); break;
    }
}

} // namespace

void Install()
{
    app::Hub &hub = app::Hub::instance();
    // Installing twice would serve each request twice.
    if (hub.property("wired").toBool()) return;
    // The mark is kept on the hub object itself, so it lasts as long as the connections do.
    hub.setProperty("wired", true);
    QObject::connect(&hub, &app::Hub::engineStartDue, &hub, &startEngine);
    QObject::connect(&hub, &app::Hub::practiceRequested, &hub, &openPractice);
    QObject::connect(&hub, &app::Hub::chooserRequested, &hub, [] { Forms::Show<LessonChooser>(); });
    QObject::connect(&hub, &app::Hub::reviewDue, &hub, [] { ReviewRecorder::RecordCurrentLesson(); });
    // The full-text and translation windows share one maximise flag.
    QObject::connect(&hub, &app::Hub::maximiseTicksRead, &hub, [](bool ticked) {
        MenuHost *menus = Forms::get<MenuHost>();
        menus->fullTextMaximiseItem->setChecked(ticked);
        menus->translationMaximiseItem->setChecked(ticked);
    });
    QObject::connect(&hub, &app::Hub::miniFontsRead, &hub, &mini::KeepStartFonts);
}

} // namespace wiring
