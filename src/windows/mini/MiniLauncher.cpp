#include "windows/mini/MiniLauncher.h"
#include "app/MainWindow.h"
#include "platform/Screen.h"
#include "windows/mini/Form3.h"

namespace mini {

namespace {
// Twips below the top of the screen where the launcher puts the bar.
constexpr double kLaunchTop = 210;
}

void OpenMiniWindow()
{
    Form3 *w = PracticeWindow::Open<Form3>();
    if (!w || Forms::find<Form3>() != w) return;
    const int screen = platform::ScreenSize().width();
    w->move(platform::Twips(platform::ToTwips(screen) / 2 - platform::ToTwips(w->width()) / 2),
            platform::Twips(kLaunchTop));
    // The bar's own load leaves the main window as it is.
    Forms::get<MainWindow>()->hide();
}

void MiniNextLesson()
{
    // No next lesson to open: the bar goes on from the first sentence of
    // the lesson it left. The bar's load leaves the main window as it is:
    // hidden while the bar is there.
    PracticeWindow::StepLesson<Form3>(
        practice::LessonStep::Next, [] {
            Forms::get<MainWindow>()->settings.setValue(Setting::MiniBarPosition, QStringLiteral("1"));
        },
        [] { if (Forms::find<Form3>()) Forms::get<MainWindow>()->hide(); });
}

void KeepStartFonts(const app::MiniFonts &fonts)
{
    Form3::LastFontSize = fonts.fontSize;
    Form3::LastChineseSize = fonts.chineseSize;
    Form3::LastFontName = fonts.fontName;
    Form3::LastChineseName = fonts.chineseName;
}

} // namespace mini
