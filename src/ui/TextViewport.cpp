/*
 * Scrolls a panel inside a fixed view by moving the whole panel, and keeps a hand-made scroll bar
 * in step with it. Two positions in twips are the shared state: m_top, the panel's top, and
 * m_thumbTop, the thumb's. Buttons, keys and scrollToShow change m_top first and then have
 * PlaceScrollThumb derive the thumb from it; dragging goes the other way and derives m_top from
 * the thumb. Code that calls setPanelTop, ScrollTextUp or ScrollTextDown directly has to call
 * PlaceScrollThumb itself.
 */
#include "ui/TextViewport.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/Units.h"
#include "ui/Look.h"
#include "ui/Widgets.h"
#include <QMouseEvent>
#include <cmath>

using platform::SetTwipsGeometry;
using platform::ToTwips;
using platform::Twips;

namespace ui {

namespace {

// Design sizes, twips.
constexpr double Step = 500;          // one click or arrow key
constexpr double ThumbFirstTop = 255; // the thumb's highest place, under the up button
constexpr double ButtonWidth = 240, ButtonHeight = 255;
constexpr double ThumbHeight = 555;
constexpr double TrackWidth = 270;
constexpr double EndPieceHeight = 765;

} // namespace

TextViewport::TextViewport(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    scrollTrack = new Area(this, QColor(0xf1, 0xed, 0xe4), QColor(0xe2, 0xdb, 0xcd));
    scrollTrack->setObjectName(QStringLiteral("Image32"));
    scrollBarEnd = new Area(this);
    scrollBarEnd->setObjectName(QStringLiteral("Image14"));
    scrollThumb = new Area(this, look::Accent().lighter(135), look::Accent());
    scrollThumb->setObjectName(QStringLiteral("Image33"));
    scrollThumb->installEventFilter(this);
    // The size given here is provisional; placeBar sets the real one from the scale and the
    // viewport.
    scrollUpButton = look::MakeButton(this, QStringLiteral("Command32"), QStringLiteral("▲"), QRect(0, 0, 16, 17),
                                 look::Face::Quiet, 6.5);
    scrollDownButton = look::MakeButton(this, QStringLiteral("Command33"), QStringLiteral("▼"), QRect(0, 0, 16, 17),
                                 look::Face::Quiet, 6.5);
    connect(scrollUpButton, &ImageButton::clicked, this, [this] {
        ScrollTextUp();
        PlaceScrollThumb();
        // Emitted last, so that listeners find the panel and the thumb already in their new
        // places.
        emit scrollButtonClicked();
    });
    connect(scrollDownButton, &ImageButton::clicked, this, [this] {
        ScrollTextDown();
        PlaceScrollThumb();
        emit scrollButtonClicked();
    });
    setBarShown(false);
    placeBar();
}

void TextViewport::setPanel(QWidget *panel)
{
    m_panel = panel;
    if (!panel) return;
    panel->setParent(this);
    panel->show();
    // A child that gets a new parent lands on top of its siblings and would cover the scroll bar.
    panel->lower();
    m_top = 0;
    applyPanelTop();
}

void TextViewport::setScale(double scale)
{
    m_scale = scale;
    // The thumb goes back to its first place while m_top stays, so a panel already scrolled needs
    // PlaceScrollThumb afterwards.
    m_thumbTop = s(ThumbFirstTop);
    placeBar();
}

double TextViewport::heightTwips() const
{
    return ToTwips(height());
}

double TextViewport::panelHeight() const
{
    return m_panel ? ToTwips(m_panel->height()) : 0;
}

double TextViewport::downTop() const
{
    return heightTwips() - s(ButtonHeight);
}

void TextViewport::setPanelTop(double twips)
{
    m_top = twips;
    applyPanelTop();
}

void TextViewport::applyPanelTop()
{
    if (m_panel) m_panel->move(0, Twips(m_top));
}

void TextViewport::applyThumbTop()
{
    scrollThumb->move(scrollThumb->x(), Twips(m_thumbTop));
}

void TextViewport::placeBar()
{
    const double trackLeft = ToTwips(width()) - s(TrackWidth);
    SetTwipsGeometry(scrollTrack, trackLeft, s(15), s(TrackWidth), heightTwips() - s(30));
    SetTwipsGeometry(scrollUpButton, trackLeft + s(15), 0, s(ButtonWidth), s(ButtonHeight));
    SetTwipsGeometry(scrollDownButton, trackLeft + s(15), downTop(), s(ButtonWidth), s(ButtonHeight));
    SetTwipsGeometry(scrollThumb, trackLeft + s(15), m_thumbTop, s(ButtonWidth), s(ThumbHeight));
    SetTwipsGeometry(scrollBarEnd, trackLeft, heightTwips() - s(EndPieceHeight), s(TrackWidth), s(EndPieceHeight));
    // isHidden() reports the button's own state even while the viewport is not on screen yet,
    // where isVisible() would be false in any case.
    scrollBarEnd->setVisible(scrollDownButton->isHidden());
    // The widget lowered last ends up at the bottom: the panel lies under the end piece, and both
    // lie under the rest of the bar.
    scrollBarEnd->lower();
    if (m_panel) m_panel->lower();
}

void TextViewport::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeBar();
}

void TextViewport::setBarShown(bool shown)
{
    for (QWidget *w : {static_cast<QWidget *>(scrollUpButton), static_cast<QWidget *>(scrollDownButton),
                       static_cast<QWidget *>(scrollTrack), static_cast<QWidget *>(scrollThumb)})
        w->setVisible(shown);
    scrollBarEnd->setVisible(!shown);
}

bool TextViewport::thumbShown() const
{
    return !scrollThumb->isHidden();
}

void TextViewport::ScrollTextUp()
{
    // Less than a full step from the start, the panel stops at 0: from -300 it goes to 0, not to
    // 200.
    if (m_top <= -s(Step)) m_top += s(Step);
    else m_top = 0;
    applyPanelTop();
}

void TextViewport::ScrollTextDown()
{
    // What is still hidden below the view. With a panel of 10000, a view of 6000 and m_top at
    // -3800, 200 is left, less than a step of 500, so m_top becomes -4000, the end.
    const double rest = panelHeight() + m_top - heightTwips();
    if (s(Step) > rest) m_top = heightTwips() - panelHeight();
    else m_top -= s(Step);
    applyPanelTop();
}

void TextViewport::PlaceScrollThumb()
{
    const double overflow = panelHeight() - heightTwips();
    // Rounding to float before the floor keeps a whole percent whole: 0.29 * 100 is a hair under
    // 29 as a double and would drop to 28.
    const double p = overflow > 0 ? std::floor(float(-m_top / overflow * 100)) : 0;
    const double track = downTop() - 0 - s(ThumbHeight) - s(ThumbFirstTop);
    // With scale 1, a view of 6000, a panel of 10000 and m_top at -1000, p is 25 and the track
    // 5745 - 555 - 255 = 4935, so the thumb stands at 1488.75.
    m_thumbTop = p * track / 100 + s(ThumbFirstTop);
    applyThumbTop();
}

void TextViewport::scrollKey(int key)
{
    // Without this test, the down key would push a panel shorter than the view downwards, since
    // ScrollTextDown aligns its bottom with the view's.
    if (thumbShown()) {
        if (key == Qt::Key_Up) ScrollTextUp();
        else if (key == Qt::Key_Down) ScrollTextDown();
    }
    PlaceScrollThumb();
}

void TextViewport::scrollToShow(double top)
{
    const double view = heightTwips();
    // The label counts as 315 twips high, times the scale; one that already ends inside the view
    // moves nothing.
    if (m_top + top + s(315) <= view) return;
    // Whole-number division drops the odd twip: a view of 5985 gives 2992.
    const double half = double(std::llround(view) / 2);
    const double rest = panelHeight() - view + m_top;
    if (rest >= half) m_top -= half;
    else m_top = view - panelHeight();
    applyPanelTop();
    PlaceScrollThumb();
}

void TextViewport::dragThumb(double y)
{
    // y is measured inside the thumb, which moves along with the mouse, so y - m_grabY is the
    // distance still to go and not the distance since the press.
    m_thumbTop = m_thumbTop - m_grabY + y;
    if (s(ThumbFirstTop) > m_thumbTop) m_thumbTop = s(ThumbFirstTop);
    // The lower limit is applied second and wins when the track is too short for both.
    if (downTop() < m_thumbTop + s(ThumbHeight)) m_thumbTop = downTop() - s(ThumbHeight);
    applyThumbTop();
    const double track = downTop() - s(ThumbHeight) - s(ThumbFirstTop);
    const double p = track > 0 ? std::floor(float((m_thumbTop - s(ThumbFirstTop)) / track * 100)) : 0;
    // The panel moves in whole percents of its overflow: p = 25 with 4000 twips of overflow gives
    // -1000. The thumb itself stays where the mouse put it.
    m_top = p * (heightTwips() - panelHeight()) / 100;
    applyPanelTop();
}

bool TextViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scrollThumb) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_grabY = ToTwips(int(static_cast<QMouseEvent *>(event)->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            // The left button alone drags.
            if (e->buttons() == Qt::LeftButton) dragThumb(ToTwips(int(e->position().y())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextViewport::mousePressEvent(QMouseEvent *e)
{
    emit pressed(e->button());
    e->accept();
}

void TextViewport::mouseReleaseEvent(QMouseEvent *e)
{
    // The press grabs the mouse, so a release outside arrives here too and must not count as a
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    e->accept();
}

} // namespace ui
