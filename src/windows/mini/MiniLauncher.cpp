#include "windows/mini/MiniLauncher.h"
#include "app/MainWindow.h"
#include "platform/Screen.h"
#include "windows/mini/MiniBar.h"

namespace mini {

namespace {
// Twips below the top of the screen where the launcher puts the bar.
constexpr double kLaunchTop = 210;
}

void OpenMiniWindow()
{
    MiniBar *w = PracticeWindow::Open<MiniBar>();
    if (!w || Forms::find<MiniBar>() != w) return;
    const int screen = platform::ScreenSize().width();
    w->move(platform::Twips(platform::ToTwips(screen) / 2 - platform::ToTwips(w->width()) / 2),
            platform::Twips(kLaunchTop));
    // The bar's own load leaves the main window as it is.
    Forms::get<MainWindow>()->hide();
}

void NextLesson()
{
    // No next lesson to open: the bar goes on from the first sentence of
    // the lesson it left. The bar's load leaves the main window as it is:
    // hidden while the bar is there.
    PracticeWindow::StepLesson<MiniBar>(
        practice::LessonStep::Next, [] {
            Forms::get<MainWindow>()->settings.setValue(Setting::MiniBarPosition, QStringLiteral("1"));
        },
        [] {
            MiniBar *bar = Forms::find<MiniBar>();
            if (!bar) return;
            Forms::get<MainWindow>()->hide();
            // Back where the last bar stood, sized to a sentence of the new
            // lesson, which may be wider than the last one.
            bar->keepOnScreen(QRect(bar->pos(), QSize(0, 0)));
        });
}

void KeepStartFonts(const app::MiniFonts &fonts)
{
    MiniBar::keptEnglishFontSize = fonts.fontSize;
    MiniBar::keptChineseFontSize = fonts.chineseSize;
    MiniBar::keptEnglishFontName = fonts.fontName;
    MiniBar::keptChineseFontName = fonts.chineseName;
}

} // namespace mini
