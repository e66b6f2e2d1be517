#pragma once
#include <QLabel>
#include <QWidget>

// Small widgets the windows share: labels and panels that report the mouse.
namespace ui {

// A label that reports the mouse as the window's image and label
// controls: press, release (with the button), click, double click, move.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr, const QString &text = QString());
signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void clicked();
    void doubleClicked();
    void moved();
protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
};

// A floating panel of the window: a card with an optional title band.
// `draggable` panels move inside the window from a press on their body.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent, const QString &title = QString(), bool draggable = false);
    void setTitleHeight(int px) { m_band = px; update(); }
    int titleHeight() const { return m_band; }
signals:
    void pressed();
protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
private:
    QString m_title;
    bool m_draggable;
    int m_band = 0;
};

// A plain area that reports presses and moves (cover, prompt panels).
class Area : public QWidget {
    Q_OBJECT
public:
    explicit Area(QWidget *parent, const QColor &fill = QColor(), const QColor &edge = QColor());
    void setFill(const QColor &fill) { m_fill = fill; update(); }
signals:
    void pressed();
    void clicked();
protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
private:
    QColor m_fill, m_edge;
};

// A label holding a sentence's Chinese line, as its text: one line at its
// natural width, or wrapped inside `wrapWidth` twips over the lines that
// lessons::WrappedLine gives (`lineHeight` twips each), never lower
// than its text. The label keeps its place.
void SetChineseLine(QLabel *label, const QString &text, double lineHeight, double wrapWidth);

} // namespace ui
