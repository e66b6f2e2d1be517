/*
 * Drives ImageButton with simulated mouse, keyboard, enter, leave and focus events, then checks
 * the signals it emits, the state it reports and the pixels it paints. Signal tests collect what
 * arrives in lists or counters and compare it afterwards. Painting tests render the button into a
 * QImage and sample colours, using a strip with one plain colour per state so that a single pixel
 * tells which frame was drawn.
 */
#include "platform/ImageButton.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A five-state strip: each 20 × 10 frame in its own colour.
const QColor stateColours[5] = {Qt::red, Qt::green, Qt::blue, Qt::gray, Qt::cyan};

// Frame i starts at x = i * 20, so frame 3 covers columns 60 to 79. A QPixmap needs a running GUI
// application, so this has to be built on call and cannot be a global.
QPixmap strip()
{
    QPixmap pm(100, 10);
    QPainter p(&pm);
    for (int i = 0; i < 5; ++i) p.fillRect(i * 20, 0, 20, 10, stateColours[i]);
    return pm;
}

QColor cornerColour(ImageButton &b)
{
    QImage img(b.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    // render() paints synchronously, so the pixel shows the state at this moment without waiting
    // for a repaint.
    b.render(&img);
    return QColor(img.pixel(1, 1));
}

// One record type for the different signals, so that a single list keeps their relative order.
// Fields a signal does not carry stay empty or NoButton.
struct Event {
    QString kind;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    QPoint pos;
};

} // namespace

class TestImageButton : public QObject {
    Q_OBJECT
private slots:
    void mouseEventsAndClick_data();
    void mouseEventsAndClick();
    void disabledTakesNoEvents();
    void keyboardClicksWhenFocused();
    void fiveStateStrip();
    void defaultLookWithoutPicture();
};

void TestImageButton::mouseEventsAndClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QPoint>("releaseAt");
    // Whether a click must follow. It takes both the left button and a release inside the 80 × 30
    // button, so (200, 10) gives none.
    QTest::addColumn<bool>("clicks");
    QTest::newRow("left inside") << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(30, 10) << true;
    QTest::newRow("ctrl+left inside") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(5, 5) << true;
    QTest::newRow("left released outside") << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(200, 10) << false;
    QTest::newRow("right inside") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(30, 10) << false;
}

void TestImageButton::mouseEventsAndClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, clicks);

    ImageButton b(nullptr, QStringLiteral("播放"));
    b.resize(80, 30);
    QList<Event> events;
    connect(&b, &ImageButton::mouseDown, this, [&](Qt::MouseButton bt, Qt::KeyboardModifiers m, QPoint p) { events.append({"down", bt, m, p}); });
    connect(&b, &ImageButton::mouseUp, this, [&](Qt::MouseButton bt, Qt::KeyboardModifiers m, QPoint p) { events.append({"up", bt, m, p}); });
    connect(&b, &ImageButton::mouseMove, this, [&](Qt::MouseButtons, Qt::KeyboardModifiers m, QPoint p) { events.append({"move", Qt::NoButton, m, p}); });
    connect(&b, &ImageButton::clicked, this, [&] { events.append({"click", Qt::NoButton, {}, {}}); });

    QTest::mousePress(&b, button, mods, QPoint(10, 10));
    if (button == Qt::LeftButton) QCOMPARE(b.state(), ImageButton::Pressed);
    QTest::mouseMove(&b, releaseAt);
    // Dragging off the button has to end the pressed look already before the release.
    if (button == Qt::LeftButton && !clicks) QVERIFY(b.state() != ImageButton::Pressed); // left the button
    QTest::mouseRelease(&b, button, mods, releaseAt);

    QStringList kinds;
    for (const Event &e : events) kinds << e.kind;
    // Exactly one move is expected, which puts the press at index 0 and the release at index 2 for
    // the checks below. The release is reported even when it falls outside the button.
    QStringList expected{"down", "move", "up"};
    if (clicks) expected << "click"; // after the mouse-up, as the original
    QCOMPARE(kinds, expected);
    QCOMPARE(events[0].button, button);
    QCOMPARE(events[0].mods, mods);
    QCOMPARE(events[0].pos, QPoint(10, 10));
    QCOMPARE(events[2].button, button);
    QCOMPARE(events[2].pos, releaseAt);
    QVERIFY(b.state() != ImageButton::Pressed);
}

void TestImageButton::disabledTakesNoEvents()
{
    QWidget w;
    auto *b = new ImageButton(&w, "x");
    b->resize(80, 30);
    b->setEnabled(false);
    w.show();
    int events = 0;
    connect(b, &ImageButton::mouseDown, this, [&] { ++events; });
    connect(b, &ImageButton::clicked, this, [&] { ++events; });
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(events, 0);
    // Neither the click nor the key may have moved the button out of its disabled state.
    QCOMPARE(b->state(), ImageButton::Disabled);
}

void TestImageButton::keyboardClicksWhenFocused()
{
    QWidget w;
    auto *b = new ImageButton(&w, "OK");
    b->resize(80, 30);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    b->setFocus();
    int clicks = 0;
    connect(b, &ImageButton::clicked, this, [&] { ++clicks; });
    // Space works like the mouse: the key press only shows the button as pressed, and the click
    // comes with the key release.
    QTest::keyPress(b, Qt::Key_Space);
    QCOMPARE(b->state(), ImageButton::Pressed);
    QCOMPARE(clicks, 0);
    QTest::keyRelease(b, Qt::Key_Space);
    QCOMPARE(clicks, 1);
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter);
    // One click from Space and one each from Return and Enter.
    QCOMPARE(clicks, 3);
    QTest::keyClick(b, Qt::Key_A);
    QCOMPARE(clicks, 3);
}

void TestImageButton::fiveStateStrip()
{
    QWidget w;
    auto *b = new ImageButton(&w);
    b->setGeometry(0, 0, 40, 20);          // frames are stretched to the button
    b->setPicture(strip(), 5);
    // The hint is the size of one frame, 100 / 5 = 20 by 10, and not the 40 × 20 the button has
    // been given.
    QCOMPARE(b->sizeHint(), QSize(20, 10));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QEvent leave(QEvent::Leave); // the headless cursor may rest on the new window
    QCoreApplication::sendEvent(b, &leave);
    b->clearFocus();             // the only control of the window took the focus
    QCOMPARE(cornerColour(*b), stateColours[ImageButton::Normal]);
    // Sent directly, so the hover state does not depend on where the real cursor is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(b, &enter);
    QCOMPARE(cornerColour(*b), stateColours[ImageButton::Hover]);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(cornerColour(*b), stateColours[ImageButton::Pressed]);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    // Leaves before the focus check, so that the hover look cannot stand in for the focus look.
    QCoreApplication::sendEvent(b, &leave);
    b->setFocus();
    QCOMPARE(cornerColour(*b), stateColours[ImageButton::Focus]);
    b->setEnabled(false);
    QCOMPARE(cornerColour(*b), stateColours[ImageButton::Disabled]);

    // A single picture shows in every state.
    QPixmap one(10, 10);
    one.fill(Qt::yellow);
    // A disabled button would not take the press below.
    b->setEnabled(true);
    b->setPicture(one);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(cornerColour(*b), QColor(Qt::yellow));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
}

void TestImageButton::defaultLookWithoutPicture()
{
    ImageButton b(nullptr, QStringLiteral("下一课"));
    b.resize(100, 32);
    b.setCaptionColor(Qt::red);
    QImage img(b.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    b.render(&img, QPoint(), QRegion(), QWidget::DrawChildren); // what is behind shows
    // Rounded: the very corner is left to what is behind the button.
    QCOMPARE(QColor(img.pixel(0, 0)), QColor(Qt::black));
    // Shaded: the face is lighter at the top than at the bottom.
    const QColor top(img.pixel(4, 6)), bottom(img.pixel(4, 27));
    QVERIFY(top.lightness() > bottom.lightness());
    QVERIFY(bottom.lightness() > 180);
    // The caption is drawn in its colour, in the middle.
    int red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c(img.pixel(x, y));
            // Counts nearly pure caption pixels. A half-covered edge pixel, say red mixed evenly
            // with a face of (220, 220, 220), is about (237, 110, 110) and is left out.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                ++red;
                QVERIFY(x > 20 && x < 80);
            }
        }
    QVERIFY(red > 10);

    // The caption can change, and the disabled look greys it.
    b.setCaption("&Next");
    // The ampersand stays in the stored text.
    QCOMPARE(b.caption(), QString("&Next"));
    b.setEnabled(false);
    // Painted over the old image, the button would leave earlier pixels showing wherever it does
    // not draw, so the image is cleared first.
    img.fill(Qt::black);
    b.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c(img.pixel(x, y));
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
        }
    // The caption colour is still set to red, so the disabled look must override it.
    QCOMPARE(red, 0);
}

QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
