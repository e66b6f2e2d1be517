#include "MainWindowPlug.h"
#include "Playback.h"
#include "app/Form6.h"
#include "lessons/Form11.h"
#include "lessons/Form7.h"
#include <QCoreApplication>

namespace playback {

void PlugIntoMainWindow()
{
    Form6::Hooks &hooks = Form6::hooks();
    hooks.startEngine = [](Form6 &main) {
        Playback &pb = Playback::instance();
        pb.setSettings(&main.settings);
        pb.currentBook = [] { Form6 *f = Forms::find<Form6>(); return f ? f->CurrentBook : 0; };
        pb.currentLesson = [] { Form6 *f = Forms::find<Form6>(); return f ? f->CurrentLesson : 0; };
        // The players live as long as the main window; their sound output
        // is closed before the program's end.
        QObject::connect(&main, &QObject::destroyed, [] { Playback::destroy(); });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Playback::destroy(); });
        pb.StartEngine();
    };
    hooks.showLessonChooser = [] { Forms::Show<Form7>(); };
    hooks.recordReview = [] { Form11::RecordCurrentLesson(); };
}

} // namespace playback
