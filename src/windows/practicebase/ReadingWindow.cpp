#include "windows/practicebase/ReadingWindow.h"
#include "app/Form6.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "ui/Form18.h"
#include <QAction>

namespace reading {

QString ModeTabCaption(const QString &name, bool chosen)
{
    return chosen ? u'[' + name + u']' : u' ' + name + u' ';
}

int TaskbarHeight()
{
    const QSize screen = platform::ScreenSize();
    const QRect work = platform::WorkArea();
    if (screen.isEmpty() || !work.isValid()) return 0;
    return std::max(0, screen.height() - (work.y() + work.height()));
}

QRect MaximisedGeometry()
{
    const QSize screen = platform::ScreenSize();
    return QRect(0, 0, screen.width(), screen.height() - TaskbarHeight());
}

bool FlipMaximised()
{
    Form18 *menus = Forms::get<Form18>();
    const bool on = !menus->WinMax->isChecked();
    menus->WinMax->setChecked(on);
    menus->ClickMax->setChecked(on);
    if (Form6 *main = Forms::find<Form6>()) main->Label10(7) = vb::BoolText(on);
    return on;
}

bool Maximised()
{
    return Forms::get<Form18>()->WinMax->isChecked();
}

} // namespace reading
