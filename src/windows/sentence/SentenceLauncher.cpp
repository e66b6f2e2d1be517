#include "windows/sentence/SentenceLauncher.h"
#include "app/MainWindow.h"
#include "windows/sentence/SentenceWindow.h"

namespace sentence {

void OpenSentenceWindow()
{
    PracticeWindow::Open<SentenceWindow>();
}

void NextLesson()
{
    // No next lesson to open: the lesson starts again from its first
    // sentence, as after the last title the first one follows.
    PracticeWindow::StepLesson<SentenceWindow>(practice::LessonStep::Next,
                                      [] {
                                          Forms::get<MainWindow>()->settings.setValue(Setting::SentencePosition,
                                                                                 QStringLiteral("1"));
                                      });
}

} // namespace sentence
