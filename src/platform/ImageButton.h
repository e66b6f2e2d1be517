#pragma once
#include <QPixmap>
#include <QWidget>

// The image buttons of every window: a picture (optionally a strip of five
// states: normal, hover, pressed, disabled, focus) with a caption drawn over
// it; reports click and mouse events like the original control. Without a
// picture it draws a rounded, softly shaded button of its own.
//
// clicked: left button pressed and released inside, or Space/Enter while it
// has the focus. mouseDown/mouseUp: any button; mouseMove: moves over it and
// moves while a button is held. Positions are pixels in the button.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3, Focus = 4 };

    explicit ImageButton(QWidget *parent = nullptr, const QString &caption = QString());

    QString caption() const { return m_caption; }
    // "&" marks the access letter as in the original ("&&" is an "&").
    void setCaption(const QString &c);
    void setPicture(const QPixmap &p, int states = 1); // states: 1 or 5 (horizontal strip)
    QPixmap picture() const { return m_picture; }
    int pictureStates() const { return m_states; }
    void setCaptionColor(const QColor &c);
    QColor captionColor() const { return m_captionColor; }
    // Enabled/font/visibility are QWidget's.

    // The state the button shows now.
    State state() const;

    // Takes caption, picture and caption colour of another button (a
    // control array's template).
    void copyLookFrom(const ImageButton *other);

    QSize sizeHint() const override;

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
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void paintDefault(QPainter &p, State s);
    QString m_caption;
    QPixmap m_picture;
    int m_states = 1;
    QColor m_captionColor = Qt::black;
    bool m_hover = false, m_pressed = false, m_leftDown = false, m_spaceDown = false;
};
