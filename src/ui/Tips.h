#pragma once
#include <functional>

class QWidget;

// The usage-tips window (Form10) as the practice windows open it: it shows
// the page of Form6::HelpIndex, modeless. The tips window's own code
// installs the handler; until it does, asking for the tips opens nothing.
namespace ui {

void ShowTipsWindow(QWidget *owner = nullptr);
void SetTipsWindowHandler(std::function<void(QWidget *owner)> handler);

} // namespace ui
