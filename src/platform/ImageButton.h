#pragma once
#include <QPixmap>
#include <QWidget>

// The image buttons of every window: a picture (optionally a strip of five
// states: normal, hover, pressed, disabled, focus) with a caption drawn over
// it; reports click and mouse events like the original control.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr, const QString &caption = QString());

    QString caption() const { return m_caption; }
    void setCaption(const QString &c);
    void setPicture(const QPixmap &p, int states = 1); // states: 1 or 5 (horizontal strip)
    QPixmap picture() const { return m_picture; }
    void setCaptionColor(const QColor &c);
    QColor captionColor() const { return m_captionColor; }
    // Enabled/font/visibility are QWidget's.

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    QString m_caption;
    QPixmap m_picture;
    int m_states = 1;
    QColor m_captionColor = Qt::black;
    bool m_hover = false, m_pressed = false;
};
