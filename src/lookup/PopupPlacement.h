#pragma once
#include <QPointF>
#include <QSizeF>

// Where the reading windows (full text, translation) put the look-up popup
// after every release on a word label: at the mouse pointer, not beside the
// word.
namespace lookup {

class WordPopup;

// The popup 230 × scale twips right of and below `pointer` (twips in the
// window of size `window`); where it would pass the window's right edge,
// its right edge at the pointer; where it would pass the bottom edge, its
// bottom 210 × scale above the pointer. Nothing keeps it from the left or
// top edge. Neither its visibility nor its content changes.
void PlacePopup(WordPopup &popup, const QPointF &pointer, const QSizeF &window, double scale);
// The same at the mouse pointer's place in the popup's window.
void PlacePopupAtPointer(WordPopup &popup, double scale);

} // namespace lookup
