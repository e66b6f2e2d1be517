/*
 * Draws the look of windows and buttons in code and builds labels, text boxes and buttons that
 * wear it. For a button, paintFace renders one state, ButtonStrip sets the five states side by
 * side, and StyleButton hands the strip to the button at its current size, so the geometry has to
 * be set before styling. SkinButton prefers a stored picture and falls back to StyleButton. No
 * state is kept between calls, and the widgets made here belong to the parent passed in.
 */
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPen>

namespace look {

QColor Ink() { return QColor(0x2b, 0x33, 0x3b); }
QColor SoftInk() { return QColor(0x6f, 0x7a, 0x84); }
QColor Accent() { return QColor(0x2f, 0x7d, 0x8c); }
QColor AccentDark() { return QColor(0x1f, 0x5a, 0x66); }
QColor Paper() { return QColor(0xfa, 0xf6, 0xee); }
QColor PaperEdge() { return QColor(0xd9, 0xcf, 0xbd); }

// The seal leaves 7 pixels above and below it in the band, but is at least 16: a band of 40 gives
// 26, a band of 24 gives 16 instead of 10.
int SealWidth(int bandHeight) { return qMax(16, bandHeight - 14); }

void PaintWindow(QPainter &p, const QRect &r, int bandHeight, const QString &title)
{
    // Pen, brush, font and render hint all change below; save and restore give the caller its
    // painter back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Paper());
    body.setColorAt(1, QColor(0xf1, 0xea, 0xdc));
    p.fillRect(r, body);

    const QRect band(r.left(), r.top(), r.width(), bandHeight);
    QLinearGradient bg(band.topLeft(), band.bottomLeft());
    bg.setColorAt(0, Accent().lighter(112));
    bg.setColorAt(1, AccentDark());
    p.fillRect(band, bg);
    // A light rule under the band, like the edge of a page.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // bottomLeft() is the last pixel row inside the band, so one more puts the rule on the first
    // row of the body.
    p.drawLine(band.bottomLeft() + QPoint(0, 1), band.bottomRight() + QPoint(0, 1));

    {
        // The seal: a small rounded square with the program's first character.
        const int s = SealWidth(bandHeight);
        const QRect seal(r.left() + 10, r.top() + (bandHeight - s) / 2, s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc8, 0x4b, 0x31));
        p.drawRoundedRect(seal, 4, 4);
        QFont f = p.font();
        f.setPixelSize(int(s * 0.62));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(seal, Qt::AlignCenter, QStringLiteral("句"));

        if (!title.isEmpty()) {
            // The title reuses the seal's bold font at 42 percent of the band's height, at least
            // 12 pixels: a band of 40 gives 16, a band of 24 would give 10 and is raised to 12.
            f.setPixelSize(qMax(12, int(bandHeight * 0.42)));
            p.setFont(f);
            p.drawText(QRect(seal.right() + 10, band.top(), band.width() / 2, band.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, title);
        }
    }

    p.setPen(QPen(AccentDark(), 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so without
    // the -1 the right and bottom edges would fall outside r. It comes last so that neither band
    // nor body covers it.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

namespace {

// Picks the face's normal colours, lets the state change them, then fills a rounded rectangle with
// the result. The state numbers are also the cell positions in the strip, so their order cannot
// change alone.
void paintFace(QPainter &p, const QRectF &r, Face face, int state)
{
    // state: 0 normal, 1 hover, 2 pressed, 3 disabled, 4 focus
    QColor top, bottom, edge;
    switch (face) {
    case Face::Primary:
        top = Accent().lighter(118); bottom = Accent(); edge = AccentDark();
        break;
    case Face::Quiet:
        top = QColor(0xff, 0xfd, 0xf8); bottom = QColor(0xee, 0xe6, 0xd6); edge = PaperEdge().darker(110);
        break;
    case Face::TitleBar:
    case Face::TitleBarClose:
        // Title-bar faces are fully transparent at rest, so the band shows through; the zero alpha
        // of edge also turns the outline off below.
        top = QColor(255, 255, 255, 0); bottom = top; edge = top;
        break;
    }
    if (state == 1) {
        if (face == Face::TitleBarClose) { top = bottom = QColor(0xd9, 0x4f, 0x3d); }
        else if (face == Face::TitleBar) { top = bottom = QColor(255, 255, 255, 50); }
        else { top = top.lighter(108); bottom = bottom.lighter(108); }
    } else if (state == 2) {
        if (face == Face::TitleBarClose) { top = bottom = QColor(0xb0, 0x3a, 0x2b); }
        else if (face == Face::TitleBar) { top = bottom = QColor(0, 0, 0, 40); }
        else { std::swap(top, bottom); top = top.darker(106); }
    } else if (state == 3) {
        top = QColor(0xe4, 0xe0, 0xd8); bottom = QColor(0xd8, 0xd3, 0xca); edge = QColor(0xc8, 0xc2, 0xb8);
        if (face == Face::TitleBar || face == Face::TitleBarClose) top = bottom = edge = QColor(0, 0, 0, 0);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    const qreal radius = (face == Face::TitleBar || face == Face::TitleBarClose) ? 3 : 5;
    p.setPen(edge.alpha() ? QPen(edge, 1) : Qt::NoPen);
    p.setBrush(g);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside its
    // own cell of the strip.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Focus keeps the normal colours and adds a ring inside the outline; title-bar faces get none
    // and look the same as at rest.
    if (state == 4 && face != Face::TitleBar && face != Face::TitleBarClose) {
        p.setPen(QPen(QColor(0xe8, 0xb0, 0x4a), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }
}

} // namespace

QPixmap ButtonStrip(const QSize &size, Face face)
{
    // An empty or unset size becomes 1, so there is always a pixmap to paint on. A size of 80 by
    // 24 gives a strip of 400 by 24, with the pressed state at x 160 to 239.
    const int w = qMax(1, size.width()), h = qMax(1, size.height());
    QPixmap strip(w * 5, h);
    // A new pixmap has undefined contents; clearing it first keeps the rounded corners and the
    // title-bar faces see-through.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 5; ++s) paintFace(p, QRectF(s * w, 0, w, h), face, s);
    return strip;
}

namespace {

QLabel *plainLabel(QWidget *parent, const QString &text, double pointSize, const QColor &color, bool bold)
{
    auto *l = new QLabel(text, parent);
    // QLabel otherwise guesses the format, and text that looks like markup would be rendered
    // instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace

QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &geometry, double pointSize,
                  const QColor &color, bool bold)
{
    QLabel *l = plainLabel(parent, text, pointSize, color, bold);
    l->setGeometry(geometry);
    return l;
}

QLabel *MakeLabel(QWidget *parent, const QString &text, const QPoint &at, double pointSize,
                  const QColor &color, bool bold)
{
    QLabel *l = plainLabel(parent, text, pointSize, color, bold);
    l->move(at);
    // Comes after the font is set, because the size of the text depends on it.
    platform::AutoSize(l);
    return l;
}

void StyleButton(ImageButton *button, Face face)
{
    // The strip is rendered for the size the button has now; a later resize does not render it
    // again, so call this once more after one.
    button->setPicture(ButtonStrip(button->size(), face), 5);
    switch (face) {
    case Face::Primary: button->setCaptionColor(Qt::white); break;
    case Face::Quiet: button->setCaptionColor(Ink()); break;
    case Face::TitleBar:
    case Face::TitleBarClose: button->setCaptionColor(Qt::white); break;
    }
}

ImageButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry,
                        Face face, double pointSize)
{
    auto *b = new ImageButton(parent, caption);
    b->setObjectName(name);
    b->setGeometry(geometry);
    QFont f = b->font();
    f.setPointSizeF(pointSize);
    b->setFont(f);
    StyleButton(b, face);
    return b;
}

QPlainTextEdit *MakeBox(QWidget *parent, const QString &name, const QRect &geometry, double pointSize)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setGeometry(geometry);
    t->setTabChangesFocus(true);
    QFont f = t->font();
    f.setPointSizeF(pointSize);
    t->setFont(f);
    return t;
}

QFont PointFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void SetTextColor(QWidget *control, const QColor &color)
{
    // Labels draw their text with the WindowText role and text boxes with Text, so both are set.
    // Starting from the control's own palette leaves its other colours alone.
    QPalette pal = control->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    control->setPalette(pal);
}

void SkinButton(ImageButton *button, const QString &stored, Face fallback)
{
    const QPixmap strip = ui::LoadPicture(stored);
    // The width has to divide into five equal cells: 400 is taken, 402 is not and the painted face
    // is used. A stored strip for a Primary button gets a dark caption, unlike the white one of
    // StyleButton.
    if (!strip.isNull() && strip.width() % 5 == 0) {
        button->setPicture(strip, 5);
        button->setCaptionColor(fallback == Face::TitleBar || fallback == Face::TitleBarClose ? Qt::white : Ink());
        return;
    }
    StyleButton(button, fallback);
}

void PaintOpenBook(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cx = r.center().x();
    const qreal top = r.top(), bottom = r.bottom();
    const qreal half = r.width() / 2;
    const QColor page(0xff, 0xfd, 0xf6), edge = Accent();
    // Each pass draws one page; side mirrors the x offsets about the spine at cx. The outer edges
    // sit 12 percent of the height above the spine.
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(cx, top + r.height() * 0.12);
        leaf.lineTo(cx + side * half, top);
        leaf.lineTo(cx + side * half, bottom - r.height() * 0.12);
        leaf.lineTo(cx, bottom);
        leaf.closeSubpath();
        // Line widths grow with the book but have a floor: 100 wide gives 2.5, and anything under
        // 60 gives 1.5.
        p.setPen(QPen(edge, qMax(1.5, r.width() / 40), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(page);
        p.drawPath(leaf);
        // Lines of text, parallel to the page's upper edge.
        p.setPen(QPen(PaperEdge(), qMax(1.2, r.width() / 50), Qt::SolidLine, Qt::RoundCap));
        // Height of the page's upper edge at x: 12 percent down at the spine, 0 at the outer edge.
        // In a book 100 high the first text line is 28 below that edge, so it runs from 37.6 near
        // the spine to 30.4 near the outside.
        auto edgeY = [&](qreal x) { return top + r.height() * 0.12 * (1 - qAbs(x - cx) / half); };
        for (int i = 0; i < 3; ++i) {
            const qreal d = r.height() * (0.28 + i * 0.17);
            const qreal x1 = cx + side * half * 0.2, x2 = cx + side * half * 0.8;
            p.drawLine(QPointF(x1, edgeY(x1) + d), QPointF(x2, edgeY(x2) + d));
        }
    }
    p.restore();
}

} // namespace look
