#include "windows/review/Form11.h"
#include "lessons/ReviewRecord.h"
#include "app/Form4.h"
#include "app/Form6.h"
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
    Form6 *main = Forms::find<Form6>();
    if (!main) return;
    const QString file = users::UserFile(Form4::CurrentUser(), QStringLiteral("review.sim"));
    lessons::RecordLessonForReview(file, main->Label5->text(), main->Label1->text());
    main->setVisible(false);
}

void Form11::RecordCurrentLesson()
{
    Forms::get<Form11>();
    Forms::Hide<Form11>();
    Forms::Unload<Form11>();
}
