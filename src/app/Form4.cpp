/*
 * Builds a 400 by 260 window with one label; loading sets its scale factor from the DPI.
 */
#include "Form4.h"
#include "platform/Screen.h"
#include <QLabel>

Form4::Form4(QWidget *parent) : VbForm(parent)
{
    setObjectName("Form4");
    setWindowTitle(QStringLiteral("用户登录"));
    resize(400, 260);
    auto *l = new QLabel(QStringLiteral("句读"), this);
    l->move(20, 20);
}

void Form4::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this));
}
