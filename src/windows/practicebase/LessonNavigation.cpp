#include "windows/practicebase/LessonNavigation.h"
#include "app/MainWindow.h"
#include "app/Hub.h"
#include "lessons/TitleList.h"
#include "platform/Dialogs.h"
#include <QLabel>

namespace practice {

namespace {
// Marks the lesson step waiting for the dialogs to close.
const char kWaitingStep = 0;
}

bool ChangeLesson(LessonStep step, const std::function<void()> &close,
                  const std::function<void(bool opened)> &reopen, const std::function<bool()> &stillOpen)
{
    // The window and the dialog it opened are still in use under the
    // dialog's loop: closing the window there would delete them.
    if (platform::OpenModalDialogs() > 0) {
        platform::RunAfterModalDialogs(
            [step, close, reopen, stillOpen] {
                if (!stillOpen || stillOpen()) ChangeLesson(step, close, reopen, stillOpen);
            },
            &kWaitingStep);
        return false;
    }
    // The window closes (writing back what it changed), the lesson is saved.
    if (close) close();
    MainWindow *main = Forms::get<MainWindow>();
    // A lesson that could not be saved (the message named its file) stays
    // open: opening another would drop the changes still held in lessonText.
    const bool saved = main->SaveLesson();

    bool opened = false;
    if (saved) {
        // What the lesson chooser does as it loads: the lesson left enters
        // the review record, its book's titles are listed with the open
        // lesson selected, and the open lesson's title follows its entry.
        emit app::Hub::instance().reviewDue();
        const int book = main->CurrentBook;
        const QStringList titles = lessons::LoadTitleList(book);
        const int count = int(titles.size());
        int index = count > 0 ? 0 : -1;
        const int at = lessons::ListIndexOfLesson(book, main->CurrentLesson);
        if (at >= -1 && at < count) index = at;
        if (index >= 0) main->lessonTitleLabel->setText(titles.at(index));
        main->setVisible(false);

        if (count > 0) {
            // One title on, the first after the last; or one back.
            if (step == LessonStep::Next) {
                index = index < count - 1 ? index + 1 : 0;
            } else if (index > 0) {
                --index;
            } else {
                index = 0;
                platform::MsgBox(QStringLiteral("当前已经是第1课"), platform::vbInformation,
                                 QStringLiteral("提示"));
            }
            opened = main->OpenLesson(lessons::LessonAtListIndex(book, index), titles.at(index));
        }
        if (!opened) main->KeepOpenLesson();
    }

    // The window opens again, on the new lesson or on the one it left.
    if (reopen) reopen(opened);
    return opened;
}

} // namespace practice
