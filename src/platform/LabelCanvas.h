#pragma once
#include "platform/LabelArray.h"
#include <QCursor>
#include <QWidget>

// Paints the items of one or more LabelArrays on a panel and reports mouse
// events with the item index. Only loaded, visible labels whose index is
// >= 1 are painted (element 0 is the template). Geometry is twips, turned
// into pixels with Twips().
//
// Mouse events follow the original's labels: the label under a press gets
// the press, and the release and the moves while a button is held go to
// that same label (wherever the mouse is by then); a press where no label is
// goes to the panel (background signals). A double click of the left button
// reports labelDoubleClicked in place of its second press; of another
// button, its second press is a press. Positions are pixels in
// the canvas; the modifiers are those of the event itself.
class LabelCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LabelCanvas(QWidget *parent = nullptr);

    // Arrays painted in the order added (later ones on top).
    void addArray(LabelArray *array, int id = 0);
    void clearArrays();
    QList<LabelArray *> arrays() const;
    // Call after changing items; repaints.
    void refresh() { update(); }

    // Item under a point in pixels: array id and index (-1 when none).
    bool itemAt(const QPoint &px, int *arrayId, int *index) const;
    // The pixel rectangle an item covers (lines at least one pixel thick).
    static QRect itemRect(const LabelItem &item);

signals:
    void labelPressed(int arrayId, int index, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods, QPoint posPx);
    void labelReleased(int arrayId, int index, Qt::MouseButton button,
                       Qt::KeyboardModifiers mods, QPoint posPx);
    void labelMoved(int arrayId, int index, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers mods, QPoint posPx);
    // Left press and release on the same label.
    void labelClicked(int arrayId, int index);
    void labelDoubleClicked(int arrayId, int index);
    // Press, release and moves on the canvas where no label is.
    void backgroundPressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint posPx);
    void backgroundReleased(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint posPx);
    void backgroundMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint posPx);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    struct Entry { LabelArray *array; int id; };
    bool hit(const QPoint &px, int *entry, int *index) const;
    bool stillLoaded(int entry, int index) const;
    void updatePointer(const QPoint &px);
    void restorePointer();

    QList<Entry> m_arrays;
    // The label (or the background, index -1) that took the press.
    bool m_captured = false;
    int m_pressEntry = -1, m_pressIndex = -1;
    // Pointer shape of the label under the mouse, and the canvas's own.
    bool m_pointerSet = false;
    bool m_hadOwnCursor = false;
    QCursor m_ownCursor;
};
