/*
 * Adds the main window's current lesson to the signed-in user's review record while the form
 * loads, then hides the main window.
 */
#include "windows/review/Form11.h"
#include "lessons/ReviewRecord.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/UserStore.h"
#include "platform/Screen.h"
#include <QLabel>

Form11::Form11(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("复习记录"));
}

void Form11::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) return;
    const QString file = users::UserFile(SignInWindow::CurrentUser(), QStringLiteral("review.sim"));
    lessons::RecordLessonForReview(file, main->bookNumberLabel->text(), main->lessonTitleLabel->text());
    main->setVisible(false);
}

void Form11::RecordCurrentLesson()
{
    // The form is needed just for its load, where the record is written, so it is hidden and
    // unloaded straight away.
    Forms::get<Form11>();
    Forms::Hide<Form11>();
    Forms::Unload<Form11>();
}
