/*
 * Draws a push button, either from a picture strip or as a painted rounded face, and reports
 * clicks and raw mouse events as signals. The mouse, key and focus handlers keep flags and ask for
 * a repaint; state() reduces the flags, the enabled state and the focus to one State, and
 * paintEvent draws that. A click comes from releasing the left button inside, from releasing
 * Space, or from pressing Enter. Changing the caption, picture or font also renews the size hint.
 */
#include "platform/ImageButton.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

ImageButton::ImageButton(QWidget *parent, const QString &caption)
    : QWidget(parent), m_caption(caption)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

void ImageButton::setCaption(const QString &c)
{
    if (c == m_caption) return;
    m_caption = c;
    updateGeometry();
    update();
}

void ImageButton::setPicture(const QPixmap &p, int states)
{
    m_picture = p;
    // A strip has five frames or one; any other count becomes 1. sizeHint and paintEvent divide by
    // it, so it must not be 0.
    m_states = states == 5 ? 5 : 1;
    updateGeometry();
    update();
}

void ImageButton::setCaptionColor(const QColor &c)
{
    m_captionColor = c;
    update();
}

void ImageButton::copyLookFrom(const ImageButton *o)
{
    if (!o) return;
    m_caption = o->m_caption;
    m_picture = o->m_picture;
    m_states = o->m_states;
    m_captionColor = o->m_captionColor;
    updateGeometry();
    update();
}

ImageButton::State ImageButton::state() const
{
    // The first match wins: a held button shows as pressed even under the pointer, and the focus
    // look appears only when the pointer is elsewhere.
    if (!isEnabled()) return Disabled;
    if (m_pressed || m_spaceDown) return Pressed;
    if (m_hover) return Hover;
    if (hasFocus()) return Focus;
    return Normal;
}

QSize ImageButton::sizeHint() const
{
    if (!m_picture.isNull()) {
        const QSize s = m_picture.deviceIndependentSize().toSize();
        return QSize(s.width() / m_states, s.height());
    }
    const QFontMetrics fm(font());
    QString text = m_caption;
    // A doubled ampersand is parked as \x01 while the single ones, which mark the access key, are
    // removed: "A && &B" measures as "A & B".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    return QSize(fm.horizontalAdvance(text) + 24, fm.height() + 12);
}

void ImageButton::paintDefault(QPainter &p, State s)
{
    // Half a pixel in, the one-pixel border falls on whole pixels and stays sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A face whose shorter side is 12 gets radius 3; from 20 up it stays at 5.
    const qreal radius = qMin<qreal>(5.0, qMin(r.width(), r.height()) / 4.0);
    QColor top, bottom, border;
    switch (s) {
    case Disabled: top = QColor(0xf4, 0xf4, 0xf4); bottom = QColor(0xe8, 0xe8, 0xe8); border = QColor(0xc8, 0xc8, 0xc8); break;
    case Pressed:  top = QColor(0xc9, 0xd8, 0xea); bottom = QColor(0xe2, 0xea, 0xf4); border = QColor(0x3f, 0x7a, 0xb8); break;
    case Hover:    top = QColor(0xff, 0xff, 0xff); bottom = QColor(0xe3, 0xee, 0xfa); border = QColor(0x5b, 0x9b, 0xd5); break;
    default:       top = QColor(0xfd, 0xfd, 0xfd); bottom = QColor(0xe1, 0xe6, 0xed); border = QColor(0x9e, 0xa9, 0xb8); break;
    }
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, g);
    // A soft highlight along the upper half gives the face some depth.
    if (s != Disabled && s != Pressed && r.height() > 6) {
        QPainterPath gloss;
        gloss.addRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), radius - 1, radius - 1);
        p.fillPath(gloss, QColor(255, 255, 255, 70));
    }
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    if (s == Focus) {
        QPen ring(QColor(0x5b, 0x9b, 0xd5, 160), 1, Qt::DotLine);
        p.setPen(ring);
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), qMax<qreal>(radius - 2, 1), qMax<qreal>(radius - 2, 1));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const State s = state();
    if (m_picture.isNull()) {
        paintDefault(p, s);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const int frameW = m_picture.width() / m_states;
        // The state's number is the frame's place in the strip, so the order of State must match
        // the pictures.
        const int frame = m_states == 5 ? int(s) : 0;
        const QRect src(frame * frameW, 0, frameW, m_picture.height());
        // A single picture has no frame for the disabled look, so it is faded; the opacity goes
        // back to 1 before the caption.
        if (m_states == 1 && s == Disabled) p.setOpacity(0.5);
        p.drawPixmap(rect(), m_picture, src);
        p.setOpacity(1.0);
    }
    if (m_caption.isEmpty()) return;
    p.setFont(font());
    QColor c = m_captionColor;
    if (s == Disabled) c = QColor(0xa0, 0xa0, 0xa0);
    p.setPen(c);
    QRect textRect = rect().adjusted(2, 1, -2, -1);
    if (s == Pressed) textRect.translate(1, 1);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, m_caption);
}

void ImageButton::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // m_leftDown lasts until the release, wherever the pointer goes; m_pressed follows whether
        // the pointer is inside.
        m_leftDown = true;
        m_pressed = true;
        update();
    }
    emit mouseDown(e->button(), e->modifiers(), pos);
}

// Qt sends this in place of the second press; if it were not passed on, m_leftDown would stay
// unset and the second release would give no click.
void ImageButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A quick second click is another click, as on any button.
    mousePressEvent(e);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const bool click = e->button() == Qt::LeftButton && m_leftDown && rect().contains(pos);
    if (e->button() == Qt::LeftButton) {
        m_leftDown = false;
        m_pressed = false;
        update();
    }
    // A slot on mouseUp may delete or disable the button; the guarded pointer and the check after
    // it keep clicked() from being sent then.
    QPointer<ImageButton> self(this);
    emit mouseUp(e->button(), e->modifiers(), pos);
    if (self && click && isEnabled()) emit clicked();
}

void ImageButton::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_leftDown) {
        const bool inside = rect().contains(pos);
        if (inside != m_pressed) {
            m_pressed = inside;
            update();
        }
    }
    emit mouseMove(e->buttons(), e->modifiers(), pos);
}

void ImageButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void ImageButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void ImageButton::keyPressEvent(QKeyEvent *e)
{
    if (e->isAutoRepeat() && (e->key() == Qt::Key_Space)) return;
    switch (e->key()) {
    case Qt::Key_Space:
        m_spaceDown = true;
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!e->isAutoRepeat()) emit clicked();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ImageButton::keyReleaseEvent(QKeyEvent *e)
{
    // m_spaceDown makes sure the press came here too: Space pressed elsewhere, or before the focus
    // was lost, gives no click.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && m_spaceDown) {
        m_spaceDown = false;
        update();
        emit clicked();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void ImageButton::focusInEvent(QFocusEvent *e)
{
    update();
    QWidget::focusInEvent(e);
}

void ImageButton::focusOutEvent(QFocusEvent *e)
{
    // The release of Space will go to another widget, so the press is dropped here or the button
    // would stay down.
    m_spaceDown = false;
    update();
    QWidget::focusOutEvent(e);
}

void ImageButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse or key release, so flags left set would show it pressed
        // when enabled again.
        if (!isEnabled()) m_pressed = m_leftDown = m_spaceDown = false;
        update();
    } else if (e->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}
