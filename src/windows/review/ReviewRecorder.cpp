#include "windows/review/ReviewRecorder.h"
#include "lessons/ReviewRecord.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "core/UserStore.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include <QDir>
#include <QLabel>

ReviewRecorder::ReviewRecorder(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("复习记录"));
}

void ReviewRecorder::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) return;
    const QString file = users::UserFile(SignInWindow::CurrentUser(), QStringLiteral("review.sim"));
    const QString book = main->bookNumberLabel->text();
    const QString title = main->lessonTitleLabel->text();
    // The lesson would silently miss its review dates: the learner is told,
    // as for every other file the program can't save.
    switch (lessons::RecordLessonForReview(file, book, title)) {
    case lessons::ReviewRecording::Recorded:
        break;
    case lessons::ReviewRecording::TooLarge:
        // Written whole, the record would be more than the next start reads.
        platform::MsgBox(QStringLiteral("复习记录文件太大，不能再加入新的课文：\n%1\n\n"
                                        "“第%2册 %3”这次没有记入复习；文件里原有的复习记录都保持原样。")
                             .arg(QDir::toNativeSeparators(file), book, title),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("提示"));
        break;
    case lessons::ReviewRecording::Unread:
        // Unread, the record may well hold the lesson from an earlier
        // sitting: nothing is said of it.
        platform::MsgBox(QStringLiteral("复习记录文件太大，程序无法读取，也不能再加入新的课文：\n%1\n\n"
                                        "文件里原有的复习记录都保持原样。")
                             .arg(QDir::toNativeSeparators(file)),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("提示"));
        break;
    case lessons::ReviewRecording::Failed:
        core::ReportUnwritable(file);
        break;
    }
    main->setVisible(false);
}

void ReviewRecorder::RecordCurrentLesson()
{
    Forms::get<ReviewRecorder>();
    Forms::Hide<ReviewRecorder>();
    Forms::Unload<ReviewRecorder>();
}
