/*
 * Thin wrappers over PracticeWindow's templates with FullTextWindow as the type, so callers of
 * these functions need only a forward declaration of the window.
 */
#include "windows/fulltext/FullTextLauncher.h"
#include "windows/fulltext/FullTextWindow.h"

namespace fulltext {

FullTextWindow *OpenFullTextWindow()
{
    return PracticeWindow::Open<FullTextWindow>();
}

void NextLesson()
{
    PracticeWindow::StepLesson<FullTextWindow>(practice::LessonStep::Next);
}

void PreviousLesson()
{
    PracticeWindow::StepLesson<FullTextWindow>(practice::LessonStep::Previous);
}

} // namespace fulltext
