/*
 * Loads pictures from the program folder and paints small ones in code. CheckPicture joins the two
 * ways: it asks LoadPicture for the file CheckPictureFile names and paints a box only when that
 * comes back null. Each painted picture starts out transparent, so the window behind shows around
 * its round edges.
 */
#include "ui/Pictures.h"
#include "platform/ImageFile.h"
#include "platform/Paths.h"
#include "ui/Look.h"
#include <QPainter>
#include <cmath>

namespace ui {

QPixmap LoadPicture(const QString &stored)
{
    return QPixmap::fromImage(platform::LoadImageFile(platform::AppPath(stored)));
}

QString CheckPictureFile(bool on)
{
    return on ? QStringLiteral("\\Bitmap\\checked.bmp") : QStringLiteral("\\Bitmap\\unchecked.bmp");
}

QPixmap CheckPicture(bool on)
{
    QPixmap pm = LoadPicture(CheckPictureFile(on));
    if (!pm.isNull()) return pm;
    pm = QPixmap(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x5a, 0x66), 1));
    p.setBrush(on ? QColor(0x2f, 0x7d, 0x8c) : QColor(255, 255, 255));
    // The half-pixel inset puts the 1-pixel outline on whole pixels: starting at 0.5 and 15 long,
    // it covers pixels 0 to 15 of the 16.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    if (on) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12.5, 5)}));
    }
    return pm;
}

QPixmap SettingsIcon(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 22-pixel grid, scaled to the size asked for.
    p.scale(side / 22.0, side / 22.0);
    p.setPen(QPen(look::AccentDark(), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart, run from radius 6 to radius 9 around the centre (11, 11):
        // for i = 2 the line goes from (11, 17) to (11, 20).
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(11 + 6 * std::cos(a), 11 + 6 * std::sin(a)),
                   QPointF(11 + 9 * std::cos(a), 11 + 9 * std::sin(a)));
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(11, 11), 5.5, 5.5);
    p.drawEllipse(QPointF(11, 11), 1.8, 1.8);
    return pm;
}

// The play button beside each sentence (945 × 270 twips).
QPixmap ReadButtonPicture()
{
    // Twice the pixels at a ratio of 2: the painting below works in 63 × 18 units and stays sharp
    // on dense screens.
    QPixmap pm(63 * 2, 18 * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 18);
    g.setColorAt(0, look::Accent().lighter(115));
    g.setColorAt(1, look::AccentDark());
    p.setPen(QPen(look::AccentDark(), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 62, 17), 8.5, 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(8, 4.5), QPointF(15, 9), QPointF(8, 13.5)}));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(18, 0, 42, 18), Qt::AlignCenter, QStringLiteral("朗读"));
    return pm;
}

} // namespace ui
