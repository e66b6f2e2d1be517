#pragma once
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// Twips of a 96-dpi screen to Qt logical pixels (n / 15).
constexpr int Twips(double twips) { return int(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
constexpr double ToTwips(int px) { return px * 15.0; }

// The screen's horizontal dots per inch as the window sees it (Qt logical
// dpi); tests can override it.
int ScreenDpiX();
void SetScreenDpiForTests(int dpi); // 0 clears the override

// Rescales a window laid out for 96 dpi so that it keeps its 96-dpi pixel
// sizes on this screen; returns the window's ScaleFactor (1440 / dpi / 15).
// Geometry and fonts of the window and all child widgets are multiplied when
// the factor is not 1. `show` makes the window visible at the end (all
// windows but the lesson chooser).
float ScaleForDpi(QWidget *window, bool show = true);

// Starts moving `target` with the mouse: a top-level window through the
// window system's interactive move, a panel inside its parent's client area.
// Call from a mouse-press handler, any button.
void DragWindow(QWidget *target);

// Work area of the screen (without panels/taskbar) and the cursor position.
QRect WorkArea();
QPoint CursorPos();

// Keeps a window above all others, and its opacity (0..255 as the original).
void SetTopmost(QWidget *window, bool on);
void SetWindowAlpha(QWidget *window, int alpha);

} // namespace platform
