/*
 * Turns Qt mouse events into signals for the windows that use these widgets, and sizes a label for
 * a wrapped Chinese line. The mouse handlers accept their events, so a press on a widget does not
 * travel on to its parent; the owner reacts in connected slots. Panel and Area also paint their
 * own rounded background, while SetChineseLine works on the label it is given and keeps no state.
 */
#include "ui/Widgets.h"
#include "lessons/WordLabels.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

ClickLabel::ClickLabel(QWidget *parent, const QString &text) : QLabel(text, parent)
{
    // Without tracking, Qt sends move events only while a button is held, and moved() would miss
    // plain hovering.
    setMouseTracking(true);
}

void ClickLabel::mousePressEvent(QMouseEvent *e)
{
    emit pressed(e->button(), e->modifiers());
    e->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // Qt sends the release to the widget that took the press, wherever the pointer is by then, so
    // leaving the label before letting go cancels the click.
    const bool inside = rect().contains(e->position().toPoint());
    emit released(e->button(), e->modifiers());
    if (inside && e->button() == Qt::LeftButton) emit clicked();
    e->accept();
}

// Qt sends this in place of the second press, so a double click gives pressed, released, clicked,
// doubleClicked, released, clicked.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    emit doubleClicked();
    e->accept();
}

void ClickLabel::mouseMoveEvent(QMouseEvent *e)
{
    emit moved();
    e->accept();
}

Panel::Panel(QWidget *parent, const QString &title, bool draggable)
    : QWidget(parent), m_title(title), m_draggable(draggable)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xc9, 0xbf, 0xab), 1));
    p.setBrush(QColor(0xff, 0xfd, 0xf7));
    p.drawRoundedRect(r, 7, 7);
    if (m_band > 0) {
        QPainterPath clip;
        clip.addRoundedRect(r, 7, 7);
        // The clip keeps the square band inside the card's rounded corners.
        p.setClipPath(clip);
        QLinearGradient g(0, 0, 0, m_band);
        g.setColorAt(0, QColor(0x3a, 0x8c, 0x9b));
        g.setColorAt(1, QColor(0x1f, 0x5a, 0x66));
        p.fillRect(QRectF(0, 0, width(), m_band), g);
        p.setClipping(false);
    }
}

void Panel::mousePressEvent(QMouseEvent *e)
{
    emit pressed();
    if (m_draggable) platform::DragWindow(this);
    e->accept();
}

Area::Area(QWidget *parent, const QColor &fill, const QColor &edge)
    : QWidget(parent), m_fill(fill), m_edge(edge)
{
}

void Area::paintEvent(QPaintEvent *)
{
    // With neither colour valid nothing is painted and the parent shows through.
    if (!m_fill.isValid() && !m_edge.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_edge.isValid() ? QPen(m_edge, 1) : Qt::NoPen);
    p.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void Area::mousePressEvent(QMouseEvent *e)
{
    emit pressed();
    e->accept();
}

void Area::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    e->accept();
}

void SetChineseLine(QLabel *label, const QString &text, double lineHeight, double wrapWidth)
{
    label->setWordWrap(false);
    label->setText(text);
    const platform::FontMeasure measure(label->font());
    const lessons::WrappedLineBox box = lessons::WrappedLine(measure.width(text), lineHeight, wrapWidth);
    label->setWordWrap(box.wrapped);
    // At least one pixel wide, even for an empty text.
    const int w = std::max(1, platform::Twips(box.width) + 2);
    // Glyphs from a fallback font can make a line taller than the font
    // says: the label is never made lower than its text.
    const int h = std::max(platform::Twips(box.height),
                           box.wrapped ? label->heightForWidth(w) : label->sizeHint().height());
    label->resize(w, std::max(1, h));
}

} // namespace ui
