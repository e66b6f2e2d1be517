#pragma once
#include <QPointF>
#include <QSizeF>
#include <QString>

// Where the reading windows (full text, translation) put the look-up popup
// after every release on a word label: at the mouse pointer, not beside the
// word.
namespace lookup {

class WordPopup;
struct PopupPolicy;

// The look-up popup of the reading windows: placed at the pointer after
// every release, the word's sound after the phrase search, shown whatever
// the word's colour, dragged by its surface; `pressSound` plays on a press
// on a word.
PopupPolicy ReadingPopupPolicy(const QString &pressSound);

// The popup 230 × scale twips right of and below `pointer` (twips in the
// window of size `window`); where it would pass the window's right edge,
// its right edge at the pointer; where it would pass the bottom edge, its
// bottom 210 × scale above the pointer. Nothing keeps it from the left or
// top edge. Neither its visibility nor its content changes.
void PlacePopup(WordPopup &popup, const QPointF &pointer, const QSizeF &window, double scale);
// The same at the mouse pointer's place in the popup's window.
void PlacePopupAtPointer(WordPopup &popup, double scale);

} // namespace lookup
