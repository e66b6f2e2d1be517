#pragma once
#include "LabelArray.h"
#include <QWidget>

// Paints the items of one or more LabelArrays on a panel and reports mouse
// events with the item index. Only labels whose index is >= 1 are painted
// (element 0 is the template).
class LabelCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LabelCanvas(QWidget *parent = nullptr);

    // Arrays painted in the order added (later ones on top).
    void addArray(LabelArray *array, int id = 0);
    void clearArrays();
    // Call after changing items; repaints.
    void refresh() { update(); }

    // Item under a point in pixels: array id and index (-1 when none).
    bool itemAt(const QPoint &px, int *arrayId, int *index) const;

signals:
    void labelPressed(int arrayId, int index, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods, QPoint posPx);
    void labelReleased(int arrayId, int index, Qt::MouseButton button,
                       Qt::KeyboardModifiers mods, QPoint posPx);
    void labelMoved(int arrayId, int index, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers mods, QPoint posPx);
    void labelDoubleClicked(int arrayId, int index);
    // Press on the canvas where no label is.
    void backgroundPressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint posPx);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    struct Entry { LabelArray *array; int id; };
    QList<Entry> m_arrays;
};
