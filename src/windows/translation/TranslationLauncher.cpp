/*
 * Binds the shared open and lesson-step templates of PracticeWindow to TranslationWindow, so
 * callers need only the forward declaration in the header.
 */
#include "windows/translation/TranslationLauncher.h"
#include "windows/translation/TranslationWindow.h"

namespace translation {

TranslationWindow *OpenTranslationWindow()
{
    return PracticeWindow::Open<TranslationWindow>();
}

void NextLesson()
{
    PracticeWindow::StepLesson<TranslationWindow>(practice::LessonStep::Next);
}

void PreviousLesson()
{
    PracticeWindow::StepLesson<TranslationWindow>(practice::LessonStep::Previous);
}

} // namespace translation
