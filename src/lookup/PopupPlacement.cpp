/*
 * Sets up the popup for the reading windows and places it at the pointer, turning it to the other
 * side where the window's edge is too near.
 */
#include "lookup/PopupPlacement.h"
#include "lookup/WordPopup.h"
#include "platform/Screen.h"

namespace lookup {

PopupPolicy ReadingPopupPolicy(const QString &pressSound)
{
    PopupPolicy policy;
    policy.names.panel = QStringLiteral("Picture4");
    policy.names.headword = QStringLiteral("Label11");
    policy.names.meaning = QStringLiteral("Label3");
    policy.names.editor = QStringLiteral("Text5");
    policy.besideWord = false;
    policy.soundAfterPhrase = true;
    policy.onlyPlainWords = false;
    policy.draggable = true;
    policy.pressSound = pressSound;
    return policy;
}

void PlacePopup(WordPopup &popup, const QPointF &pointer, const QSizeF &window, double scale)
{
    double left = pointer.x() + 230 * scale;
    // With scale 1, a pointer at 9000 and a popup 3000 wide in a window of 12000, 9230 + 3000
    // passes the edge, so the left becomes 6000.
    if (left + popup.widthTwips() > window.width()) left = pointer.x() - popup.widthTwips();
    double top = pointer.y() + 230 * scale;
    if (top + popup.heightTwips() > window.height()) top = pointer.y() - 210 * scale - popup.heightTwips();
    popup.moveToTwips(left, top);
}

void PlacePopupAtPointer(WordPopup &popup, double scale)
{
    QWidget *window = popup.parentWidget();
    // The pointer's place is taken relative to the parent window, so a popup without one stays
    // where it is.
    if (!window) return;
    const QPoint at = window->mapFromGlobal(platform::CursorPos());
    PlacePopup(popup, QPointF(platform::ToTwips(at.x()), platform::ToTwips(at.y())),
               QSizeF(platform::ToTwips(window->width()), platform::ToTwips(window->height())), scale);
}

} // namespace lookup
