/*
 * Draws the labels of one or more arrays and routes the mouse to them, with itemRect giving the
 * pixels for both painting and hit testing so that the two agree. A press stores an entry and an
 * index rather than a pointer, and moves and releases go back to that pair while m_captured is
 * set. Signal handlers can change the arrays in between, so the pair goes through stillLoaded
 * before a label signal is sent. The pointer shape follows the label under the mouse instead, even
 * during a capture.
 */
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

using platform::Twips;

LabelCanvas::LabelCanvas(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true); // pointer shapes and moves without a button
}

void LabelCanvas::addArray(LabelArray *array, int id)
{
    // Only the pointer is kept and nothing here deletes it: the array must stay alive until
    // clearArrays() or the end of the canvas's use.
    if (!array) return;
    m_arrays.append({array, id});
    update();
}

void LabelCanvas::clearArrays()
{
    m_arrays.clear();
    m_captured = false;
    // The pressed entry is a position in m_arrays, so it means nothing once the list is emptied.
    m_pressEntry = m_pressIndex = -1;
    restorePointer();
    update();
}

QList<LabelArray *> LabelCanvas::arrays() const
{
    QList<LabelArray *> r;
    for (const Entry &e : m_arrays) r.append(e.array);
    return r;
}

bool LabelCanvas::stillLoaded(int entry, int index) const
{
    // False for the -1 pair of a background press too, which is how callers tell label from
    // background.
    return entry >= 0 && entry < m_arrays.size() && index >= 1 && m_arrays[entry].array->exists(index);
}

QRect LabelCanvas::itemRect(const LabelItem &it)
{
    const int x = Twips(it.left), y = Twips(it.top);
    // The size is the difference of the converted edges, not the converted width: an item at 100
    // that is 100 wide ends on the very pixel where one at 200 begins, with no gap or overlap from
    // rounding.
    int w = Twips(it.left + it.width) - x;
    int h = Twips(it.top + it.height) - y;
    if (it.kind == LabelItem::Line) {
        // A line of a few twips still shows as one pixel.
        if (w <= 0 && it.width > 0) w = 1;
        if (h <= 0 && it.height > 0) h = 1;
    }
    return QRect(x, y, qMax(w, 0), qMax(h, 0));
}

bool LabelCanvas::hit(const QPoint &px, int *entry, int *index) const
{
    // Runs backwards through arrays and indexes, the reverse of the painting order, so the item
    // drawn last is found first.
    for (int a = m_arrays.size() - 1; a >= 0; --a) {
        const LabelArray &arr = *m_arrays[a].array;
        for (int i = arr.size() - 1; i >= 1; --i) {
            // Gaps are passed over before arr[i], which would reset and return the scratch item
            // for them.
            if (!arr.exists(i)) continue;
            const LabelItem &it = arr[i];
            if (!it.visible || !it.enabled || it.kind != LabelItem::Text) continue;
            if (itemRect(it).contains(px)) {
                *entry = a;
                *index = i;
                return true;
            }
        }
    }
    *entry = -1;
    *index = -1;
    return false;
}

bool LabelCanvas::itemAt(const QPoint &px, int *arrayId, int *index) const
{
    int entry, i;
    const bool found = hit(px, &entry, &i);
    if (arrayId) *arrayId = found ? m_arrays[entry].id : 0;
    if (index) *index = i;
    return found;
}

void LabelCanvas::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect dirty = e->rect();
    for (const Entry &en : m_arrays) {
        const LabelArray &arr = *en.array;
        for (int i = 1; i < arr.size(); ++i) {
            if (!arr.exists(i)) continue;
            const LabelItem &it = arr[i];
            if (!it.visible) continue;
            const QRect r = itemRect(it);
            if (r.isEmpty() || !r.intersects(dirty)) continue;

            if (it.kind == LabelItem::Line) {
                p.fillRect(r, it.back.alpha() > 0 ? it.back : it.fore);
                continue;
            }
            if (it.back.alpha() > 0) p.fillRect(r, it.back);
            QRect textRect = r;
            if (it.borderSingle) {
                p.setPen(QColor(0x64, 0x64, 0x64));
                p.setBrush(Qt::NoBrush);
                // A one-pixel outline is drawn on the far edge of the rectangle it is given, so it
                // is shrunk by one to stay inside the box.
                p.drawRect(r.adjusted(0, 0, -1, -1));
                textRect = r.adjusted(1, 1, -1, -1);
            }
            if (it.caption.isEmpty()) continue;
            QFont f = it.font;
            if (it.underline) f.setUnderline(true);
            p.setFont(f);
            p.setPen(it.enabled ? it.fore : palette().color(QPalette::Disabled, QPalette::WindowText));
            // The text wraps at the width the layout measured, not at the
            // box rounded to whole pixels: a caption measured on one line
            // stays on one line.
            QRectF textArea(textRect);
            // There are 15 twips to a pixel: a label 1000 twips wide gets at least 66.67 pixels
            // for its text, or 64.67 with a border, which takes one pixel on each side.
            textArea.setWidth(std::max(textArea.width(), it.width / 15.0 - (r.width() - textRect.width())));
            p.save();
            // The clip takes in the widened text area, so its last fraction of a pixel is not cut,
            // yet a caption too long for the label can't spill over its neighbours.
            p.setClipRect(r.united(textArea.toAlignedRect()));
            p.drawText(textArea, int(it.alignment) | Qt::TextWordWrap, it.caption);
            p.restore();
        }
    }
}

void LabelCanvas::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (!m_captured) {
        hit(pos, &m_pressEntry, &m_pressIndex);
        m_captured = true;
    }
    // A second button while one is held goes where the first went.
    if (stillLoaded(m_pressEntry, m_pressIndex))
        emit labelPressed(m_arrays[m_pressEntry].id, m_pressIndex, e->button(), e->modifiers(), pos);
    else
        emit backgroundPressed(e->button(), e->modifiers(), pos);
}

void LabelCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click is a left-button gesture: two quick clicks of another
    // button are two clicks.
    if (e->button() != Qt::LeftButton) {
        // Qt sends the double click in place of the second press, so it has to be passed on or
        // that press would be lost.
        mousePressEvent(e);
        return;
    }
    hit(e->position().toPoint(), &m_pressEntry, &m_pressIndex);
    m_captured = true;
    if (stillLoaded(m_pressEntry, m_pressIndex))
        emit labelDoubleClicked(m_arrays[m_pressEntry].id, m_pressIndex);
}

void LabelCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    int entry = m_pressEntry, index = m_pressIndex;
    if (!m_captured) hit(pos, &entry, &index);
    // On a release, buttons() no longer holds the button let go: with left and right down, letting
    // go of one keeps the capture for the other.
    if (e->buttons() == Qt::NoButton) m_captured = false;
    // The press's label may have been unloaded by its own handler.
    if (stillLoaded(entry, index)) {
        // Copied first, since a handler of labelReleased may clear m_arrays.
        const int id = m_arrays[entry].id;
        emit labelReleased(id, index, e->button(), e->modifiers(), pos);
        int hentry, hindex;
        // Hit again after labelReleased, so a label its handler hid, disabled or unloaded gives no
        // click.
        if (e->button() == Qt::LeftButton && hit(pos, &hentry, &hindex) && hentry == entry && hindex == index
            && stillLoaded(entry, index))
            emit labelClicked(id, index);
    } else {
        emit backgroundReleased(e->button(), e->modifiers(), pos);
    }
    updatePointer(pos);
}

void LabelCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    int entry, index;
    if (m_captured && e->buttons() != Qt::NoButton) {
        entry = m_pressEntry;
        index = m_pressIndex;
    } else {
        // A move with no button down ends a capture whose release never arrived.
        m_captured = false;
        hit(pos, &entry, &index);
    }
    if (stillLoaded(entry, index))
        emit labelMoved(m_arrays[entry].id, index, e->buttons(), e->modifiers(), pos);
    else
        emit backgroundMoved(e->buttons(), e->modifiers(), pos);
    updatePointer(pos);
}

void LabelCanvas::leaveEvent(QEvent *)
{
    // While a button is held the moves still come here from outside, and updatePointer goes on
    // setting the shape.
    if (!m_captured) restorePointer();
}

void LabelCanvas::updatePointer(const QPoint &px)
{
    int entry, index;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit(px, &entry, &index)) shape = (*m_arrays[entry].array)[index].pointer;
    // The arrow is the labels' default: the canvas's own pointer shows.
    if (shape == Qt::ArrowCursor) {
        restorePointer();
        return;
    }
    // The canvas's cursor is saved only on the first change; going straight from one label to
    // another would otherwise save the first label's shape as the canvas's own.
    if (!m_pointerSet) {
        m_hadOwnCursor = testAttribute(Qt::WA_SetCursor);
        if (m_hadOwnCursor) m_ownCursor = cursor();
        m_pointerSet = true;
    }
    if (cursor().shape() != shape) setCursor(shape);
}

void LabelCanvas::restorePointer()
{
    if (!m_pointerSet) return;
    m_pointerSet = false;
    // A canvas without a cursor of its own goes back to inheriting its parent's, which setting a
    // saved arrow would prevent.
    if (m_hadOwnCursor) setCursor(m_ownCursor);
    else unsetCursor();
}
