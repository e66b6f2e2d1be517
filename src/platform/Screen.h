#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>
#include <optional>
#include "platform/Units.h"

class QWidget;

namespace platform {

// The screen's horizontal dots per inch as the window sees it (Qt logical
// dpi); tests can override it.
int ScreenDpiX();
void SetScreenDpiForTests(int dpi); // 0 clears the override; -1: unreadable (0)

// The factor of a screen resolution: 1440 / dpi / 15, in single precision
// (1 at 96 dpi, 0.8 at 120); 1 when the resolution is unknown (0). A font of
// N points × the factor has the pixel height of N points at 96 dpi.
float ScaleFactorForDpi(int dpi);

// Fits a window laid out for 96 dpi to this screen so that it looks as at
// 96 dpi; returns the window's ScaleFactor (also stored in a VbForm). The
// geometry stays as designed (logical pixels are 96-dpi pixels already).
// When the factor is not 1: the point-size fonts of the window and of every
// control in it (not in other windows), whether their own or their
// container's, and those of the template items of every LabelCanvas's label
// arrays, end at their design size × the factor, multiplied once; a control
// sized to its text (AutoSize) is sized to it again; a QLabel named
// "Image..." takes the size of its picture; and `show` makes the window
// visible at the end (all windows but the lesson chooser). At 96 dpi, or
// when the resolution is unknown, nothing changes and nothing is shown. A
// font the window makes after this step is multiplied by its ScaleFactor
// where it is made.
float ScaleForDpi(QWidget *window, bool show = true);

// Places a control by its design lengths in twips; a negative width or
// height becomes 0, so a piece measured at nothing shows nothing.
void SetTwipsGeometry(QWidget *control, double left, double top, double width, double height);

// Sizes a control to its text, now and again when ScaleForDpi changes its
// font (a label's AutoSize): design code that fits a control to its text
// measures the font before it is fitted to the screen.
void AutoSize(QWidget *control);

// Starts moving `target` with the mouse: a top-level window through the
// window system's interactive move (or, where the window system offers none,
// by following the mouse itself), a panel inside its parent's client area,
// following the mouse until the button is released. Call from a mouse-press
// handler, any button. A move starts only while a button is still held
// (PointerButtons): a press handled after its release, because the program
// was busy, moves nothing. While a move follows the mouse, mouse moves don't
// reach the widgets; the release does.
void DragWindow(QWidget *target);
// Whether a DragWindow move is following the mouse.
bool IsDragging();

// The mouse buttons held down now. On X11 the X server is asked, so a
// release still waiting in the program's queue counts; elsewhere the mouse
// events handled so far say. Tests can set what the pointer holds
// (std::nullopt: as the events say).
Qt::MouseButtons PointerButtons();
void SetPointerButtonsForTests(std::optional<Qt::MouseButtons> buttons);

namespace detail {
// Records where mouse buttons go down, so a move started from a press
// handler knows its starting point. VbForm and ScaleForDpi install it.
void ensurePressTracking();
}

// Work area of the screen (without panels/taskbar) and the cursor position.
QRect WorkArea();
// Tests set the work area (a taskbar of their own); std::nullopt: the
// screen's.
void SetWorkAreaForTests(std::optional<QRect> area);
// The whole screen, panels included (logical pixels; empty when there is
// no screen).
QSize ScreenSize();
QPoint CursorPos();

// Keeps a window above all others, and its opacity (0..255 as the original).
void SetTopmost(QWidget *window, bool on);
void SetWindowAlpha(QWidget *window, int alpha);

} // namespace platform
