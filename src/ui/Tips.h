#pragma once

class QWidget;
class SettingsStore;

// The usage-tips window (TipsWindow) as the practice windows, their launchers and
// their "使用要点" items open it.
namespace ui {

// Shows the tips of a practice mode, `pageCode` being its TipsPageCode (the
// main window's HelpIndex), modeless and in front of `owner`, the practice
// window (none for the mini window). The page's show-at-start flag is read
// from `settings` and written back there when the window is closed. While
// the window is open, showing it for the same page only brings it forward;
// for another page it takes that page's tips and flag.
void ShowTipsWindow(int pageCode, SettingsStore &settings, QWidget *owner);

} // namespace ui
