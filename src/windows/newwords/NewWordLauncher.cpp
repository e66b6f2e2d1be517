#include "windows/newwords/NewWordLauncher.h"
#include "app/MainWindow.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "playback/Playback.h"
#include "windows/newwords/NewWordWindow.h"

namespace newwords {

namespace {

// The launcher's test: true (after its message) when the open lesson has no
// new word to show.
bool refusedWithoutNewWords()
{
    playback::Playback::instance().soundOwner = playback::NewWordOwner;
    if (lessons::HasNewWords(Forms::get<MainWindow>()->lessonText)) return false;
    platform::MsgBox(QStringLiteral("本课暂无生词，请在“课文初记”或“全文浏览”界面按Ctrl+鼠标点击添加"));
    return true;
}

} // namespace

NewWordWindow *OpenNewWordWindow()
{
    if (refusedWithoutNewWords()) return nullptr;
    return PracticeWindow::Open<NewWordWindow>();
}

void NextLesson()
{
    practice::ChangeLesson(
        practice::LessonStep::Next, [] { if (NewWordWindow *w = Forms::find<NewWordWindow>()) w->closeForLessonChange(); },
        [](bool opened) {
            // No next lesson to open: the window goes on from the first word
            // of the lesson it left, so that the automatic reading does not
            // come back to the last word and try again at once.
            if (!opened) Forms::get<MainWindow>()->settings.setValue(Setting::NewWordPosition, QStringLiteral("1"));
            // Without new words the main window stays, on the new lesson.
            if (!refusedWithoutNewWords()) PracticeWindow::Reopen<NewWordWindow>();
        },
        [] { return Forms::find<NewWordWindow>() != nullptr; });
}

} // namespace newwords
