/*
 * Opens the fill-in and dictation windows, carries them to the next lesson and clears a lesson's
 * scores. Windows are looked up through Forms, so closing is skipped when none is open. The
 * fill-in routes test the main window's lesson text for new words before opening anything, and on
 * a lesson change they test it after the change.
 */
#include "windows/exercise/ExerciseLaunchers.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "windows/exercise/DictationWindow.h"
#include "windows/exercise/FillInWindow.h"
#include "windows/practicebase/LessonNavigation.h"

namespace exercise {

void OpenFillInWindow()
{
    if (!lessons::HasNewWords(Forms::get<MainWindow>()->lessonText)) {
        platform::MsgBox(NoNewWordsMessage, platform::vbOKOnly);
        return;
    }
    PracticeWindow::Open<FillInWindow>();
}

void FillInNextLesson()
{
    practice::ChangeLesson(
        practice::LessonStep::Next, [] { if (FillInWindow *w = Forms::find<FillInWindow>()) w->closeForLessonChange(); },
        [](bool) {
            if (lessons::HasNewWords(Forms::get<MainWindow>()->lessonText)) PracticeWindow::Reopen<FillInWindow>();
            else platform::MsgBox(NoNewWordsMessage, platform::vbOKOnly);
        });
}

void OpenDictationWindow()
{
    PracticeWindow::Open<DictationWindow>();
}

void DictationNextLesson()
{
    PracticeWindow::StepLesson<DictationWindow>(practice::LessonStep::Next);
}

void ClearLessonScores()
{
    // The scores are cleared through the live window, so this comes before Unload; Show then
    // brings up the dictation window whether or not one was open.
    if (DictationWindow *w = Forms::find<DictationWindow>()) {
        w->clearAllScores();
        Forms::Unload(w);
    }
    Forms::Show<DictationWindow>();
}

} // namespace exercise
