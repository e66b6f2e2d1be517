#include "ui/Tips.h"

namespace ui {

static std::function<void(QWidget *)> &handler()
{
    static std::function<void(QWidget *)> h;
    return h;
}

void ShowTipsWindow(QWidget *owner)
{
    if (handler()) handler()(owner);
}

void SetTipsWindowHandler(std::function<void(QWidget *owner)> h)
{
    handler() = std::move(h);
}

} // namespace ui
