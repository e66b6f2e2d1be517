/*
 * Passes the request on to the TipsWindow that Forms supplies.
 */
#include "ui/Tips.h"
#include "ui/TipsWindow.h"

namespace ui {

void ShowTipsWindow(int pageCode, SettingsStore &settings, QWidget *owner)
{
    if (TipsWindow *f = Forms::get<TipsWindow>()) f->ShowPage(pageCode, settings, owner);
}

} // namespace ui
