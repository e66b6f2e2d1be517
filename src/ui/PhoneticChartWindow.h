#pragma once
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include <QPixmap>
#include <QWidget>

class QFrame;

// An invisible area over one symbol of the chart: reports presses and
// releases of any button, and a click of the left one.
class PhoneticHotSpot : public QWidget {
    Q_OBJECT
public:
    explicit PhoneticHotSpot(QWidget *parent = nullptr);
signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
};

// "音标": the chart of the 48 English phonetic symbols; a click on a symbol
// plays its sample, "\pron\<name>.mp3", on the second player of the engine
// in use.
class PhoneticChartWindow : public VbForm {
    Q_OBJECT
public:
    explicit PhoneticChartWindow(QWidget *parent = nullptr);
    ~PhoneticChartWindow() override;

    void formLoad() override;

    // The sample of hot spot 1..48 as stored ("\pron\e-sound.mp3"); empty
    // for any other index.
    static QString SampleFile(int index);
    // The phonetic symbol of hot spot 1..48.
    static QString Symbol(int index);

    void symbolPressed(int index, Qt::MouseButton button);
    void symbolReleased(int index, Qt::MouseButton button);
    void playSymbolSample(int index);

    ControlArray<PhoneticHotSpot> symbolSpots; // (1) .. (48), one over each symbol
    QFrame *pressedFrame = nullptr;             // the frame shown while a symbol is pressed
    QString SamplePath;                   // the sample of the last click, as stored

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void paintChart(QPainter &p);
    QPixmap m_chart;
};

namespace ui {
// Shows the phonetic chart, without owner; an open chart only comes forward.
void ShowPhoneticChart();
}
