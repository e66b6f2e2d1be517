/*
 * Draws the curve of a sentence's scores and the panel that holds it. CurvePlot::draw turns the
 * history text into points, and paintEvent paints them over a scale from 0 to 100. Positions are
 * reckoned in twips and divided by 15 into pixels when painted. ScoreCurvePanel sets the plot
 * among its buttons and passes their clicks on as signals, so its owner decides what closing or a
 * score request does.
 */
#include "windows/exercise/ScoreCurve.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "ui/Look.h"
#include <QCheckBox>
#include <QLabel>
#include <QPainter>

using platform::Twips;

namespace exercise {

namespace {
// Where a score stands on the plot's scale (twips from the plot's top, the
// centre of a point of that score).
double scaleY(double score, double plotHeight)
{
    // Heights grow downward, so a better score is subtracted, and 37 leads from a point's top edge
    // to its centre. At the panel's plot height of 2730 twips, score 0 stands at 2425 + 37 = 2462
    // and score 100 at 2425 - 1925 + 37 = 537, about 164 and 36 pixels down.
    return (plotHeight - 305) - score * (plotHeight - 805) / 100 + 37;
}
} // namespace

CurvePlot::CurvePlot(QWidget *parent, double templateLeft) : QWidget(parent), m_templateLeft(templateLeft)
{
    setObjectName(QStringLiteral("Picture1"));
}

// Read from the widget's present size at each call, so the plot must have its geometry before draw
// is called.
lessons::CurveGeometry CurvePlot::geometry() const
{
    lessons::CurveGeometry g;
    g.templateLeft = m_templateLeft;
    g.plotWidth = platform::ToTwips(width());
    g.plotHeight = platform::ToTwips(height());
    return g;
}

void CurvePlot::draw(const QString &history)
{
    // The points are worked out here and not while painting; after a change of size they keep
    // their old places until the next draw.
    m_points = lessons::CurvePoints(history, geometry());
    update();
}

void CurvePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xfc, 0xfa, 0xf5));
    p.setPen(QPen(QColor(0xd9, 0xcf, 0xbd), 1));
    // Moved in by half a pixel, so that the one-pixel frame lies wholly inside the widget.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    // The scale: a line every 20 points, 100 at the top.
    const double H = platform::ToTwips(height());
    QFont small = font();
    small.setPointSizeF(7.5);
    p.setFont(small);
    for (int v = 0; v <= 100; v += 20) {
        const double y = scaleY(v, H) / 15.0;
        p.setPen(QPen(QColor(0xe6, 0xdf, 0xd0), 1, v == 0 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(QPointF(22, y), QPointF(width() - 6, y));
        p.setPen(QColor(0xa0, 0x98, 0x88));
        // A box 14 pixels high around y centres the number on its line; it ends at 19, clear of
        // the line's start at 22.
        p.drawText(QRectF(0, y - 7, 19, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }

    const QColor ink = look::AccentDark();
    p.setPen(QPen(look::Accent(), 1.6));
    for (const lessons::CurvePoint &pt : std::as_const(m_points)) {
        // A point not marked as joined gets no line. The lines are drawn in a pass of their own,
        // so that the white circles drawn later cover their ends.
        if (pt.joined) p.drawLine(QPointF(pt.lineX1 / 15.0, pt.lineY1 / 15.0), QPointF(pt.lineX2 / 15.0, pt.lineY2 / 15.0));
    }
    QFont label(QStringLiteral("新宋体"));
    label.setPointSizeF(9);
    p.setFont(label);
    for (const lessons::CurvePoint &pt : std::as_const(m_points)) {
        // The point's left and top are a corner; 37 twips lead to the centre, as in scaleY, so
        // circles and scale agree.
        const QPointF centre((pt.left + 37) / 15.0, (pt.top + 37) / 15.0);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 3.5, 3.5);
        p.setPen(ink);
        // drawText wants the baseline while labelTop is the upper edge, so the font's ascent is
        // added.
        p.drawText(QPointF(pt.labelLeft / 15.0, pt.labelTop / 15.0 + QFontMetricsF(label).ascent()), pt.label);
    }
}

ScoreCurvePanel::ScoreCurvePanel(QWidget *window, double templateLeft, bool autoShowBox)
    : ui::Panel(window, QString(), true)
{
    setObjectName(QStringLiteral("Picture3"));
    setTitleHeight(Twips(420));
    resize(Twips(6090), Twips(4055));
    auto *title = look::MakeLabel(this, QStringLiteral("本句成绩进步曲线"), QPoint(Twips(120), Twips(90)), 10.5,
                                  Qt::white, true);
    title->setObjectName(QStringLiteral("Label11_3"));

    plot = new CurvePlot(this, templateLeft);
    plot->setGeometry(Twips(150), Twips(555), Twips(5760), Twips(2730));

    // A panel built without this box has none to read, so code that asks for its state needs a
    // panel built with it.
    if (autoShowBox) {
        autoShowCheckBox = new QCheckBox(QStringLiteral("拼写完成后自动显示"), this);
        autoShowCheckBox->setObjectName(QStringLiteral("Check1"));
        autoShowCheckBox->move(Twips(150), Twips(3435));
        autoShowCheckBox->adjustSize();
        autoShowCheckBox->setFocusPolicy(Qt::NoFocus);
    }
    auto button = [this](const QString &name, const QString &caption, const QRect &g, look::Face face) {
        ImageButton *b = look::MakeButton(this, name, caption, g, face, 9.5);
        // A click on a button must not take the keyboard from the window's entry.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    lessonScoreButton = button(QStringLiteral("Command11"), QStringLiteral("本课成绩"),
                       QRect(Twips(2985), Twips(3420), Twips(1380), Twips(405)), look::Face::Primary);
    closeButton = button(QStringLiteral("Command7_3"), QStringLiteral("关闭"),
                         QRect(Twips(4545), Twips(3420), Twips(1380), Twips(405)), look::Face::Quiet);
    // Placed from the right edge, in pixels, so the resize above must come first: 6090 twips are
    // 406 pixels, which puts it at 374.
    cornerCloseButton = button(QStringLiteral("Command7_2"), QStringLiteral("✕"),
                         QRect(width() - 32, 4, 28, 22), look::Face::TitleBarClose);
    closeButton->setToolTip(QStringLiteral("关闭"));
    cornerCloseButton->setToolTip(QStringLiteral("关闭"));
    auto *hint = look::MakeLabel(this, QStringLiteral("F1重做，回车下一句"), QPoint(Twips(150), Twips(3780)), 9,
                                 look::SoftInk());
    hint->setObjectName(QStringLiteral("Label11_11"));
    connect(lessonScoreButton, &ImageButton::clicked, this, &ScoreCurvePanel::lessonScoreRequested);
    // The panel doesn't hide itself; both close buttons send the same signal and the owner acts on
    // it.
    connect(closeButton, &ImageButton::clicked, this, &ScoreCurvePanel::closeRequested);
    connect(cornerCloseButton, &ImageButton::clicked, this, &ScoreCurvePanel::closeRequested);
    // Stays out of sight until the owner shows it.
    hide();
}

} // namespace exercise
