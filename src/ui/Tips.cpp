#include "ui/Tips.h"
#include "ui/Form10.h"

namespace ui {

void ShowTipsWindow(int pageCode, SettingsStore &settings, QWidget *owner)
{
    if (Form10 *f = Forms::get<Form10>()) f->ShowPage(pageCode, settings, owner);
}

} // namespace ui
