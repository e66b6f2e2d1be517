#pragma once
#include <QObject>
#include <QString>

// What the main window and the practice windows ask of windows built above
// them: the main window knows no window it launches, and a window knows no
// other window. The wiring (src/Wiring.cpp) connects these requests to the
// windows that serve them; a request nobody serves does nothing. Every
// request is served at once, before the emit returns.
namespace app {

// The practice windows the main window launches.
enum class PracticeMode { Sentence, NewWords, FullText, Translation, FillIn, Dictation, Mini };

// The fonts of the mini window as the start reads them from the settings.
struct MiniFonts {
    double fontSize = 0, chineseSize = 0; // leading number of the stored text, 0 when none
    QString fontName, chineseName;
};

class Hub : public QObject {
    Q_OBJECT
public:
    static Hub &instance();
    // Drops the instance and every connection to it (the program's end, and
    // each test's teardown).
    static void destroy();

signals:
    // The main window's start, once the settings and lesson are in: open the
    // lesson sound on the engine the settings name.
    void engineStartDue();
    // Start-up readings for windows not loaded yet.
    void maximiseTicksRead(bool ticked);
    void miniFontsRead(const app::MiniFonts &fonts);
    // A launcher was pressed.
    void practiceRequested(app::PracticeMode mode);
    // "选课", after the lesson was saved: show the lesson chooser.
    void chooserRequested();
    // The open lesson is being left (a lesson change, the program's end):
    // record it for review.
    void reviewDue();

private:
    Hub() = default;
};

} // namespace app
