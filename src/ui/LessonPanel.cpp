/*
 * Paints a laid-out lesson in two passes: the LabelCanvas base paints and hit-tests the layout's
 * arrays as labels, then this panel draws lesson pictures, play buttons and note markers on top.
 * showLayout registers each array under its LayoutArray number, and the same number comes back
 * from hit tests and keys the table of item pictures. The layout is borrowed and read again at
 * each paint, so it has to stay alive while it is shown.
 */
#include "ui/LessonPanel.h"
#include "platform/ImageFile.h"
#include "platform/Units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

using lessons::LayoutArray;

namespace ui {

namespace {

// Used both to register the arrays with the canvas and, filtered by IsPictureArray, to order the
// picture pass: lesson pictures come first, so a play button or note marker that overlaps one is
// drawn over it.
constexpr LayoutArray PaintOrder[] = {LayoutArray::Pictures, LayoutArray::Chinese, LayoutArray::Words,
                                      LayoutArray::Underlines, LayoutArray::Covers, LayoutArray::Bands,
                                      LayoutArray::Numbers, LayoutArray::PlayButtons, LayoutArray::NoteMarkers,
                                      LayoutArray::Speakers};

bool IsPictureArray(LayoutArray a)
{
    return a == LayoutArray::Pictures || a == LayoutArray::PlayButtons || a == LayoutArray::NoteMarkers;
}

// The look of a play button or note marker until the window gives one.
void DrawGlyph(QPainter &p, const QRect &r, LayoutArray a)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (a == LayoutArray::PlayButtons) {
        p.setPen(QColor(90, 120, 170));
        p.setBrush(QColor(225, 235, 250));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const double h = r.height() * 0.5;
        // QRect's centre is a whole pixel and its bottom is top + height - 1, hence the half
        // pixel: a 21 high rectangle at 0 has centre 10 and true middle 10.5. With a height of 20,
        // h is 10 and the triangle runs from 3.5 left of c to 5 right of it.
        const QPointF c(r.left() + r.height() * 0.7, r.center().y() + 0.5);
        QPainterPath tri;
        tri.moveTo(c.x() - h * 0.35, c.y() - h / 2);
        tri.lineTo(c.x() + h * 0.5, c.y());
        tri.lineTo(c.x() - h * 0.35, c.y() + h / 2);
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 90, 160));
        p.drawPath(tri);
    } else {
        p.setPen(QColor(170, 140, 60));
        p.setBrush(QColor(255, 240, 170));
        const QRectF sheet = QRectF(r).adjusted(r.width() * 0.2, 0.5, -r.width() * 0.2, -0.5);
        p.drawRect(sheet);
        for (int i = 1; i <= 3; ++i) {
            const double y = sheet.top() + sheet.height() * i / 4.0;
            p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
        }
    }
    p.restore();
}

} // namespace

LessonPanel::LessonPanel(QWidget *parent) : LabelCanvas(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void LessonPanel::showLayout(lessons::LessonLayout *layout)
{
    // The canvas was given the addresses of the old layout's arrays, so they are dropped before
    // the pointer changes. With a null layout it is left with no arrays, and the panel keeps its
    // size.
    clearArrays();
    m_layout = layout;
    if (!layout) {
        update();
        return;
    }
    for (LayoutArray a : PaintOrder) addArray(&layout->array(a), int(a));
    resize(platform::Twips(layout->panelWidth), platform::Twips(layout->panelHeight));
    update();
}

void LessonPanel::setItemPicture(LayoutArray array, const QPixmap &picture)
{
    // A second call for the same array replaces its picture; a null pixmap brings the drawn glyph
    // back.
    m_itemPictures.insert(int(array), picture);
    update();
}

bool LessonPanel::itemAt(const QPoint &px, LayoutArray *array, int *index) const
{
    int id = 0, i = -1;
    const bool found = LabelCanvas::itemAt(px, &id, &i);
    // Both outputs are written even when nothing was hit, so go by the return value before using
    // them. Either pointer may be null.
    if (array) *array = LayoutArray(id);
    if (index) *index = i;
    return found;
}

QPixmap LessonPanel::lessonPicture(const QString &path)
{
    auto it = m_lessonPictures.find(path);
    // A null result is cached too, so a path that gives no picture is not loaded again at each
    // repaint.
    if (it == m_lessonPictures.end())
        it = m_lessonPictures.insert(path, QPixmap::fromImage(platform::LoadImageFile(path)));
    return *it;
}

void LessonPanel::paintPictures(QPainter &p, const QRect &dirty, LayoutArray array)
{
    const lessons::LessonLayout &l = *m_layout;
    const LabelArray &items = l.array(array);
    const QPixmap given = m_itemPictures.value(int(array));
    // Arrays count from 1 up to and including ubound() and may have gaps, so exists() has to come
    // before the item is read.
    for (int i = 1; i <= items.ubound(); ++i) {
        if (!items.exists(i) || !items[i].visible) continue;
        const QRect r = itemRect(items[i]);
        if (r.isEmpty() || !r.intersects(dirty)) continue;
        if (array == LayoutArray::Pictures) {
            // For lesson pictures the item's tagText is the path of the image file.
            const QPixmap pic = lessonPicture(items[i].tagText);
            if (!pic.isNull()) p.drawPixmap(r, pic);
        } else if (!given.isNull()) {
            p.drawPixmap(r, given);
        } else {
            DrawGlyph(p, r, array);
        }
    }
}

void LessonPanel::paintEvent(QPaintEvent *e)
{
    LabelCanvas::paintEvent(e);
    if (!m_layout) return;
    // The picture items are captionless labels to the canvas, which hit-tests
    // them; their pictures go on top.
    QPainter p(this);
    for (LayoutArray a : PaintOrder)
        if (IsPictureArray(a)) paintPictures(p, e->rect(), a);
}

} // namespace ui
