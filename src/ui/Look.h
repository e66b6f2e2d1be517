#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPainter;
class QWidget;
class ImageButton;

// The painted look of the borderless windows of the start: their colours,
// the title band and the pictures of the image buttons, drawn in code so the
// windows look finished without picture files.
namespace look {

// Colours shared by the sign-in and main windows.
QColor Ink();          // body text
QColor SoftInk();      // hints
QColor Accent();       // title band, button faces
QColor AccentDark();
QColor Paper();        // window body
QColor PaperEdge();

// Window background: a paper body with a title band `bandHeight` pixels high
// carrying the program's seal and `title` (none when empty), and a thin frame.
// The seal is SealWidth(bandHeight) + 20 pixels wide with its margins.
int SealWidth(int bandHeight);
void PaintWindow(QPainter &p, const QRect &r, int bandHeight, const QString &title);

// Picture strip (normal, hover, pressed, disabled, focus) for an image
// button of the given size. `quiet` gives the light face of secondary buttons.
enum class Face { Primary, Quiet, TitleBar, TitleBarClose };
QPixmap ButtonStrip(const QSize &size, Face face);

// A label of plain text in the parent's font at `pointSize`, bold or not,
// in `color`: placed at `geometry`, or at `at` and sized to its text.
QLabel *MakeLabel(QWidget *parent, const QString &text, const QRect &geometry, double pointSize,
                  const QColor &color, bool bold = false);
QLabel *MakeLabel(QWidget *parent, const QString &text, const QPoint &at, double pointSize,
                  const QColor &color, bool bold = false);

// A plain-text box named `name` at `geometry`, in the parent's font at
// `pointSize`; Tab moves on instead of typing a tab.
QPlainTextEdit *MakeBox(QWidget *parent, const QString &name, const QRect &geometry, double pointSize);

// A font of `family` at `points`, bold or not.
QFont PointFont(const QString &family, double points, bool bold = false);

// Gives a button its painted face and caption colour.
void StyleButton(ImageButton *button, Face face);
// An image button named `name` with its caption in `pointSize`, placed at
// `geometry` and given the painted face.
ImageButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry,
                        Face face, double pointSize = 10.5);
// The colour of a control's text (labels and boxes alike).
void SetTextColor(QWidget *control, const QColor &color);

// Gives a button the five-state picture strip of the program folder when
// there is one (dark caption on it), else the painted face.
void SkinButton(ImageButton *button, const QString &stored, Face fallback);

// An open book with lines of text, drawn into `r`.
void PaintOpenBook(QPainter &p, const QRectF &r);

} // namespace look
