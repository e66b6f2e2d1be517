#include "platform/Screen.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"

#include <algorithm>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>

namespace platform {

namespace {

int g_dpiOverride = 0;
std::optional<Qt::MouseButtons> g_pointerOverride;
constexpr char kAutoSize[] = "AutoSize";

// Watches the application's mouse events: remembers where the last button
// went down, and moves the target of a DragWindow until the button is up.
class MouseWatch : public QObject {
public:
    QPointF lastPress;
    quint64 lastPressTime = 0;
    bool havePress = false;
    Qt::MouseButtons buttons;  // held, as the events handled so far say
    quint64 dragPressTime = 0;

    QPointer<QWidget> target;
    bool dragging = false;
    QPoint grab;          // the mouse's position relative to the target's top-left
    bool topLevel = false;

    void start(QWidget *w, const QPoint &global)
    {
        target = w;
        topLevel = w->isWindow();
        if (topLevel) {
            grab = global - w->frameGeometry().topLeft();
        } else {
            grab = w->parentWidget()->mapFromGlobal(global) - w->pos();
        }
        dragging = true;
        dragPressTime = lastPressTime;
    }

    void stop()
    {
        dragging = false;
        target = nullptr;
    }

    void follow(const QPoint &global)
    {
        if (!target) {
            stop();
            return;
        }
        if (topLevel) {
            target->move(global - grab);
            return;
        }
        // A panel stays where the mouse can reach it inside its window's
        // client area: the point held is kept inside that area.
        QWidget *parent = target->parentWidget();
        if (!parent) {
            stop();
            return;
        }
        QPoint local = parent->mapFromGlobal(global);
        local.setX(qBound(0, local.x(), qMax(0, parent->width() - 1)));
        local.setY(qBound(0, local.y(), qMax(0, parent->height() - 1)));
        target->move(local - grab);
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (obj->isWidgetType()) {
                auto *me = static_cast<QMouseEvent *>(e);
                // A new press (not the one that started the move, seen
                // again as it goes up to the parents) ends a move whose
                // release never came.
                if (dragging && me->timestamp() != dragPressTime) stop();
                lastPress = me->globalPosition();
                lastPressTime = me->timestamp();
                havePress = true;
                buttons = me->buttons();
            }
            break;
        case QEvent::MouseMove:
            if (dragging && obj->isWidgetType()) {
                auto *me = static_cast<QMouseEvent *>(e);
                if (me->buttons() == Qt::NoButton) {
                    stop(); // the release went elsewhere
                    break;
                }
                follow(me->globalPosition().toPoint());
                return true; // the move belongs to the drag, not to the widgets
            }
            break;
        case QEvent::MouseButtonRelease:
            if (obj->isWidgetType()) buttons = static_cast<QMouseEvent *>(e)->buttons();
            if (dragging && obj->isWidgetType()) {
                auto *me = static_cast<QMouseEvent *>(e);
                follow(me->globalPosition().toPoint());
                if (me->buttons() == Qt::NoButton) stop();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

MouseWatch *watch()
{
    static QPointer<MouseWatch> w;
    if (!w && qApp) {
        w = new MouseWatch;
        w->setParent(qApp);
        qApp->installEventFilter(w);
    }
    return w;
}

// Sets a widget's font to `designSize` (its point size before any scaling)
// × f. A control's own font may leave the size to its container (a font that
// names only a family): once the container is scaled it already has the new
// size, and multiplying what it shows would scale it twice.
void scaleFont(QWidget *w, double designSize, double f)
{
    if (designSize <= 0) return; // a pixel-size font doesn't depend on the resolution
    const double size = designSize * f;
    if (qAbs(w->font().pointSizeF() - size) < 1e-6) return;
    QFont font = w->font();
    font.setPointSizeF(size);
    w->setFont(font);
}

void scaleControl(QWidget *w, double f, double designFontSize)
{
    // Fonts: every control's ends at its design size × f. Most inherit it
    // from their container, scaled just before; one that doesn't follow its
    // container (a style sheet of its own stops that) gets it set.
    scaleFont(w, designFontSize, f);

    // An image takes the size of its own picture, whatever its design size.
    if (w->objectName().startsWith(QLatin1String("Image"))) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QPixmap pm = label->pixmap();
            if (!pm.isNull() && !label->hasScaledContents())
                label->resize(pm.deviceIndependentSize().toSize());
        }
    }
}

} // namespace

namespace detail {
void ensurePressTracking() { watch(); }
}

int ScreenDpiX()
{
    if (g_dpiOverride > 0) return g_dpiOverride;
    if (g_dpiOverride < 0) return 0;
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? qRound(s->logicalDotsPerInchX()) : 0;
}

void SetScreenDpiForTests(int dpi) { g_dpiOverride = dpi > 0 ? dpi : (dpi < 0 ? -1 : 0); }

float ScaleFactorForDpi(int dpi)
{
    if (dpi <= 0) return 1.0f;
    return float(1440.0 / dpi / 15.0);
}

float ScaleForDpi(QWidget *window, bool show)
{
    watch();
    if (!window) return 1.0f;
    const int dpi = ScreenDpiX();
    const float factor = ScaleFactorForDpi(dpi);
    if (auto *form = qobject_cast<VbForm *>(window)) form->setScaleFactor(factor);
    if (dpi <= 0 || dpi == 96 || factor == 1.0f) return factor;

    // Fonts are multiplied by the exact ratio; the single-precision factor
    // would make 12 points 9.6000001.
    const double f = 1440.0 / dpi / 15.0;
    // The controls of this window only: child windows (menus, dialogs) scale
    // themselves when they load.
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!w->isWindow() && w->window() == window) controls.append(w);

    // Font sizes as designed, read before any container's font changes.
    QList<double> designFontSizes;
    for (QWidget *w : controls) designFontSizes.append(w->font().pointSizeF());

    // Containers come before what they hold, so inherited sizes are in place
    // by the time a control is reached.
    scaleControl(window, f, window->font().pointSizeF());
    QSet<LabelArray *> arrays;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget *w = controls[i];
        scaleControl(w, f, designFontSizes[i]);
        if (auto *canvas = qobject_cast<LabelCanvas *>(w))
            for (LabelArray *a : canvas->arrays()) arrays.insert(a);
    }
    for (LabelArray *a : arrays) a->scaleFonts(f);
    // Sized to their text once every font, inherited ones too, is in place.
    for (QWidget *w : controls) {
        if (!w->property(kAutoSize).toBool()) continue;
        // A label that has had no text yet keeps the size of its old font
        // (Qt renews it only with the text); laying it out again renews it.
        if (auto *label = qobject_cast<QLabel *>(w)) label->setIndent(label->indent());
        w->adjustSize();
    }
    for (QWidget *w : controls) w->update();

    if (show) window->show();
    return factor;
}

void SetTwipsGeometry(QWidget *control, double left, double top, double width, double height)
{
    control->setGeometry(Twips(left), Twips(top), std::max(0, Twips(width)), std::max(0, Twips(height)));
}

void AutoSize(QWidget *control)
{
    if (!control) return;
    control->setProperty(kAutoSize, true);
    control->adjustSize();
}

namespace {

// The buttons the X server says are held, or nothing off X11.
std::optional<Qt::MouseButtons> x11Buttons()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screen.rem) return std::nullopt;
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen.data->root), nullptr);
    if (!reply) return std::nullopt;
    Qt::MouseButtons held;
    if (reply->mask & XCB_BUTTON_MASK_1) held |= Qt::LeftButton;
    if (reply->mask & XCB_BUTTON_MASK_2) held |= Qt::MiddleButton;
    if (reply->mask & XCB_BUTTON_MASK_3) held |= Qt::RightButton;
    std::free(reply);
    return held;
}

} // namespace

Qt::MouseButtons PointerButtons()
{
    if (g_pointerOverride) return *g_pointerOverride;
    if (const std::optional<Qt::MouseButtons> held = x11Buttons()) return *held;
    MouseWatch *w = watch();
    return w ? w->buttons : Qt::MouseButtons();
}

void SetPointerButtonsForTests(std::optional<Qt::MouseButtons> buttons)
{
    g_pointerOverride = buttons;
}

void DragWindow(QWidget *target)
{
    MouseWatch *w = watch();
    if (!target || !w) return;
    // A press handled after its release (the program was busy) must not
    // start a move: the window system would then carry the window with no
    // button held, and the next click, meant for a control, would only
    // drop it.
    if (PointerButtons() == Qt::NoButton) return;
    const QPoint start = w->havePress ? w->lastPress.toPoint() : QCursor::pos();

    if (target->isWindow()) {
        if (QWidget *grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
        QWindow *handle = target->windowHandle();
        if (handle && handle->startSystemMove()) return;
        w->start(target, start);
        return;
    }
    if (!target->parentWidget()) return;
    w->start(target, start);
}

bool IsDragging()
{
    MouseWatch *w = watch();
    return w && w->dragging;
}

namespace {
std::optional<QRect> g_workAreaOverride;
}

void SetWorkAreaForTests(std::optional<QRect> area)
{
    g_workAreaOverride = area;
}

QRect WorkArea()
{
    if (g_workAreaOverride) return *g_workAreaOverride;
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QSize ScreenSize()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize();
}

QPoint CursorPos() { return QCursor::pos(); }

void SetTopmost(QWidget *window, bool on)
{
    if (!window) return;
    window = window->window();
    if (bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
    // Changing a window flag hides the window; it comes back as it was.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) window->show();
}

void SetWindowAlpha(QWidget *window, int alpha)
{
    if (!window) return;
    window->window()->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

} // namespace platform
