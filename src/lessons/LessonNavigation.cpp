#include "lessons/LessonNavigation.h"
#include "app/Form6.h"
#include "lessons/Form7.h"
#include "platform/Dialogs.h"

namespace lessons {

bool ChangeLesson(LessonStep step, const std::function<void()> &close,
                  const std::function<void(bool opened)> &reopen)
{
    // 1-2. The window closes (writing back what it changed), the lesson is saved.
    if (close) close();
    Form6 *main = Forms::get<Form6>();
    // A lesson that could not be saved (the message named its file) stays
    // open: opening another would drop the changes still held in kewen.
    const bool saved = main->SaveLesson();

    // 3. The chooser, loaded without being shown, selects the open lesson.
    Form7 *chooser = saved ? Forms::get<Form7>() : nullptr;
    bool opened = false;
    if (chooser) {
        const int count = chooser->ListCount();
        int index = chooser->ListIndex();
        if (count > 0) {
            // 4. One title on, the first after the last; or one back.
            if (step == LessonStep::Next) {
                index = index < count - 1 ? index + 1 : 0;
            } else if (index > 0) {
                --index;
            } else {
                index = 0;
                platform::MsgBox(QStringLiteral("当前已经是第1课"), platform::vbInformation,
                                 QStringLiteral("提示"));
            }
            chooser->setListIndex(index);
            // 5.
            opened = chooser->SelectLesson();
        }
        if (!opened && Forms::find<Form7>()) Forms::find<Form7>()->Cancel();
    }

    // 6-7. The window opens again, on the new lesson or on the one it left.
    if (reopen) reopen(opened);
    return opened;
}

} // namespace lessons
