#include "windows/translation/TranslationLauncher.h"
#include "windows/translation/Form15.h"

namespace translation {

Form15 *OpenTranslationWindow()
{
    return PracticeWindow::Open<Form15>();
}

void ClickNextLesson()
{
    PracticeWindow::StepLesson<Form15>(practice::LessonStep::Next);
}

void ClickLastLesson()
{
    PracticeWindow::StepLesson<Form15>(practice::LessonStep::Previous);
}

} // namespace translation
