#pragma once
#include <QWidget>

class ImageButton;

namespace ui {

class Area;

// The viewport of a reading window's text panel (full text, translation),
// with the window's own scroll bar at its right edge: an up button, a down
// button and a thumb on a track. The panel, a child of the viewport, moves
// up inside it: its Top is 0 at the start of the text and goes negative as
// the text moves up. Lengths are twips; the steps' constants are
// multiplied by the window's ScaleFactor (setScale). Moving the panel never
// touches what is laid out on it, so scrolling costs the same for any
// lesson.
class TextViewport : public QWidget {
    Q_OBJECT
public:
    explicit TextViewport(QWidget *parent = nullptr);

    // The panel that scrolls; it becomes a child of the viewport, at the
    // start of the text.
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    void setScale(double scale);

    double panelTop() const { return m_top; }
    void setPanelTop(double twips);
    double thumbTop() const { return m_thumbTop; }

    // The layout shows the bar's buttons, track and thumb exactly when the
    // panel is higher than the viewport.
    void setBarShown(bool shown);
    bool thumbShown() const;

    // The up button and the up arrow: 500 up, or to the start.
    void ScrollTextUp();
    // The down button and the down arrow: 500 down, or to the end.
    void ScrollTextDown();
    // The thumb where the panel stands, in whole percents of the track.
    void PlaceScrollThumb();
    // A key in the window's focus holder: the up and down arrows scroll
    // while the thumb shows; the thumb is placed again for any key.
    void scrollKey(int key);
    // The move to the next sentence: when a label whose top is `top` (in
    // the panel) ends below the viewport, the panel moves up by half a
    // viewport, or to its end when less than that is left; never up.
    void scrollToShow(double top);

    // The bar's controls, named as the windows name them.
    ImageButton *scrollUpButton = nullptr;  // up
    ImageButton *scrollDownButton = nullptr;  // down
    Area *scrollTrack = nullptr;           // track
    Area *scrollThumb = nullptr;           // thumb
    Area *scrollBarEnd = nullptr;           // end piece while the down button is hidden

signals:
    // An up or down button was clicked.
    void scrollButtonClicked();
    // A press and a left click on the bare viewport (not on the panel or
    // the bar).
    void pressed(Qt::MouseButton button);
    void clicked();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double s(double twips) const { return twips * m_scale; }
    double heightTwips() const;
    double panelHeight() const;
    double downTop() const;
    void placeBar();
    void applyPanelTop();
    void applyThumbTop();
    void dragThumb(double y);

    QWidget *m_panel = nullptr;
    double m_scale = 1;
    double m_top = 0;
    double m_thumbTop = 255;
    double m_grabY = 0;
};

} // namespace ui
