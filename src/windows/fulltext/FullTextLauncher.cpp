#include "windows/fulltext/FullTextLauncher.h"
#include "windows/fulltext/Form2.h"

namespace fulltext {

Form2 *OpenFullTextWindow()
{
    return PracticeWindow::Open<Form2>();
}

void AllNextLesson()
{
    PracticeWindow::StepLesson<Form2>(practice::LessonStep::Next);
}

void AllLastLesson()
{
    PracticeWindow::StepLesson<Form2>(practice::LessonStep::Previous);
}

} // namespace fulltext
