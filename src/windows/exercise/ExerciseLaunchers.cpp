#include "windows/exercise/ExerciseLaunchers.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "windows/exercise/Form13.h"
#include "windows/exercise/Form8.h"
#include "windows/practicebase/LessonNavigation.h"

namespace exercise {

void OpenFillInWindow()
{
    if (!lessons::HasNewWords(Forms::get<MainWindow>()->lessonText)) {
        platform::MsgBox(NoNewWordsMessage, platform::vbOKOnly);
        return;
    }
    PracticeWindow::Open<Form8>();
}

void WordNextLesson()
{
    practice::ChangeLesson(
        practice::LessonStep::Next, [] { if (Form8 *w = Forms::find<Form8>()) w->ExitWord(); },
        [](bool) {
            if (lessons::HasNewWords(Forms::get<MainWindow>()->lessonText)) PracticeWindow::Reopen<Form8>();
            else platform::MsgBox(NoNewWordsMessage, platform::vbOKOnly);
        });
}

void OpenDictationWindow()
{
    PracticeWindow::Open<Form13>();
}

void WriteNextLesson()
{
    PracticeWindow::StepLesson<Form13>(practice::LessonStep::Next);
}

void rl()
{
    if (Form13 *w = Forms::find<Form13>()) {
        w->ClearAll();
        Forms::Unload(w);
    }
    Forms::Show<Form13>();
}

} // namespace exercise
