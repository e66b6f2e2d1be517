#include "windows/review/ReviewRecorder.h"
#include "lessons/ReviewRecord.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "core/UserStore.h"
#include "platform/Screen.h"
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
    // The lesson would silently miss its review dates: the learner is told,
    // as for every other file the program can't save.
    if (!lessons::RecordLessonForReview(file, main->bookNumberLabel->text(), main->lessonTitleLabel->text()))
        core::ReportUnwritable(file);
    main->setVisible(false);
}

void ReviewRecorder::RecordCurrentLesson()
{
    Forms::get<ReviewRecorder>();
    Forms::Hide<ReviewRecorder>();
    Forms::Unload<ReviewRecorder>();
}
