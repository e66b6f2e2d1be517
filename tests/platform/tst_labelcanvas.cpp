/*
 * Tests LabelArray, which holds numbered label items made from a template at index 0, and
 * LabelCanvas, which paints such arrays and turns mouse events into signals. Items are measured in
 * twips, here 15 to a pixel, while the canvas takes and reports pixels. A canvas is given pointers
 * to arrays with an id for each, and its signals name an item by that id and its index. The tests
 * change items directly between or even during events, so the canvas has to work from the arrays'
 * current content.
 */
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"

#include <QImage>
#include <QtTest>

using platform::Twips;

namespace {

// A word label at pixel position (x, y), size w × h, given in pixels for
// readability and stored in twips as the layouts do.
LabelItem &place(LabelArray &a, int i, int x, int y, int w, int h)
{
    LabelItem &it = a.load(i);
    it.left = x * 15;
    it.top = y * 15;
    it.width = w * 15;
    it.height = h * 15;
    it.visible = true;
    return it;
}

// The value -99 means that no signal arrived. It differs from -1, which the tests use for the
// background.
struct Click {
    int id = -99, index = -99;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers mods;
    QPoint pos;
};

} // namespace

class TestLabelCanvas : public QObject {
    Q_OBJECT
private slots:
    void loadCopiesTemplateHidden();
    void unloadAndWrongIndexes();
    void hitTestTopmostFirst();
    void pressReportsItem_data();
    void pressReportsItem();
    void releaseGoesToPressedLabel();
    void doubleClickAndUnloadInHandler();
    void doubleClickIsALeftGesture_data();
    void doubleClickIsALeftGesture();
    void pointerFollowsItemUnderMouse();
    void paintsOnlyLoadedVisibleItems();
};

void TestLabelCanvas::loadCopiesTemplateHidden()
{
    LabelArray a;
    LabelItem &t = a.templ();
    t.caption = "template";
    t.width = 900;
    t.height = 300;
    t.fore = Qt::blue;
    t.back = Qt::yellow;
    t.font = QFont("DejaVu Serif", 14);
    t.pointer = Qt::PointingHandCursor;
    t.visible = true;

    // Only a change of the revision is required, not a particular step.
    const int before = a.revision();
    LabelItem &e = a.load(5);
    QVERIFY(a.revision() != before);
    QCOMPARE(e.caption, QString("template"));
    QCOMPARE(e.width, 900.0);
    QCOMPARE(e.height, 300.0);
    QCOMPARE(e.fore, QColor(Qt::blue));
    QCOMPARE(e.back, QColor(Qt::yellow));
    QCOMPARE(e.font.family(), QString("DejaVu Serif"));
    QCOMPARE(e.font.pointSize(), 14);
    QCOMPARE(e.pointer, Qt::PointingHandCursor);
    // The template itself is visible, so this is the one property set above that load() must not
    // copy.
    QVERIFY(!e.visible);
    QVERIFY(!e.newWord);

    // Loading a loaded item keeps what the layout put in it.
    e.caption = "word";
    e.newWord = true;
    // If load() copied the template again, the caption would be "template" here.
    QCOMPARE(a.load(5).caption, QString("word"));
    QVERIFY(a[5].newWord);
    QCOMPARE(a.ubound(), 5);
    QVERIFY(a.exists(5));
    QVERIFY(!a.exists(3));
}

void TestLabelCanvas::unloadAndWrongIndexes()
{
    LabelArray a;
    a.load(1).caption = "one";
    a.load(2);
    a.load(3);
    a.unload(3);
    // The highest index drops from 3 to 2 because the last item went. Unloading item 1 further
    // down leaves it at 2, since item 2 is still there.
    QCOMPARE(a.ubound(), 2);
    a.unload(0); // the template stays
    QVERIFY(a.exists(0));
    // After an unload a new load starts from the template again.
    a.unload(1);
    QVERIFY(!a.exists(1));
    QCOMPARE(a.load(1).caption, QString());

    // Wrong indexes neither crash nor touch real items.
    a[-1].caption = "x";
    a[100000].caption = "y";
    a.load(-3).caption = "z";
    a.load(LabelArray::MaxIndex + 1).caption = "w";
    // Still 2, so none of the bad loads created an item.
    QCOMPARE(a.ubound(), 2);
    QCOMPARE(a.templ().caption, QString());
    QCOMPARE(a[99].caption, QString());

    a.unloadAll();
    QCOMPARE(a.ubound(), 0);
    QVERIFY(a.exists(0));

    // Indexes far apart: the gap between them holds no item, and unloading
    // one keeps the others as they are.
    LabelArray g;
    g.load(2).caption = "two";
    g.load(900).caption = "nine hundred";
    // Loaded after 900 on purpose: filling a lower index must not disturb the higher item.
    g.load(40).caption = "forty";
    QVERIFY(!g.exists(41));
    g[41].caption = "gap";
    // The text written to the empty slot is not kept.
    QCOMPARE(g[41].caption, QString());
    g.unload(2);
    QCOMPARE(g[900].caption, QString("nine hundred"));
    QCOMPARE(g[40].caption, QString("forty"));
    g.unload(900);
    // With 900 and 2 gone, 40 is the highest item left. size() counts the slots from 0 to
    // ubound(), 41 here, and not the items that exist.
    QCOMPARE(g.ubound(), 40);
    QCOMPARE(g.size(), 41);
    QCOMPARE(g.load(2).caption, QString());
}

void TestLabelCanvas::hitTestTopmostFirst()
{
    LabelArray a;
    place(a, 1, 0, 0, 100, 20);
    place(a, 2, 50, 0, 100, 20);          // overlaps 1 on the right
    place(a, 3, 0, 40, 100, 20).visible = false;
    place(a, 4, 0, 80, 100, 20).kind = LabelItem::Line;
    place(a, 5, 0, 120, 100, 20).enabled = false;
    // The template spans 100 × 100 pixels, so the probes at y = 50 and y = 85 fall inside it and
    // still have to give -1.
    a.templ().width = 100 * 15;
    a.templ().height = 100 * 15;
    // hitTest() takes twips. x = 900 lies in item 1 (0 to 1499) and in item 2 (750 to 2249), and
    // the higher index wins.
    QCOMPARE(a.hitTest(60 * 15, 10 * 15), 2);
    QCOMPARE(a.hitTest(10 * 15, 10 * 15), 1);
    QCOMPARE(a.hitTest(10 * 15, 50 * 15), -1); // hidden
    QCOMPARE(a.hitTest(10 * 15, 85 * 15), -1); // a line takes no clicks
    QCOMPARE(a.hitTest(10 * 15, 125 * 15), -1); // disabled
    QCOMPARE(a.hitTest(100 * 15, 10 * 15), 2); // the right edge belongs to the next pixel
    // x = 2250 is the first twip past item 2, which starts at 750 and is 1500 wide.
    QCOMPARE(a.hitTest(150 * 15, 10 * 15), -1);
}

void TestLabelCanvas::pressReportsItem_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");   // -1: background
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("left on word 1") << QPoint(10, 10) << Qt::LeftButton << none << 7 << 1;
    QTest::newRow("ctrl+left on word 2") << QPoint(120, 10) << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 7 << 2;
    QTest::newRow("right on word 2") << QPoint(120, 10) << Qt::RightButton << none << 7 << 2;
    QTest::newRow("shift+alt+middle") << QPoint(10, 10) << Qt::MiddleButton
                                      << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << 7 << 1;
    // x = 60 lies in word 1 and in the first cover, which spans pixels 50 to 69. The array added
    // later wins.
    QTest::newRow("second array on top") << QPoint(60, 10) << Qt::LeftButton << none << 9 << 1;
    QTest::newRow("hidden word") << QPoint(10, 50) << Qt::LeftButton << none << 0 << -1;
    // The hidden cover lies exactly over word 4 and must let the press through to the array below.
    QTest::newRow("hidden word over another") << QPoint(210, 10) << Qt::LeftButton << none << 7 << 4;
    // Row 21 is just below word 1, whose rows are 0 to 19, and holds only the line item.
    QTest::newRow("underline") << QPoint(10, 21) << Qt::LeftButton << none << 0 << -1;
    QTest::newRow("empty area") << QPoint(300, 150) << Qt::RightButton << none << 0 << -1;
    // The template is visible and covers this point, yet the press must count as background.
    QTest::newRow("template's place") << QPoint(300, 100) << Qt::LeftButton << none << 0 << -1;
}

void TestLabelCanvas::pressReportsItem()
{
    QFETCH(QPoint, point);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, id);
    QFETCH(int, index);

    LabelArray words, covers;
    words.templ().left = 300 * 15; // the template is never an item on screen
    words.templ().top = 100 * 15;
    words.templ().width = 50 * 15;
    words.templ().height = 20 * 15;
    words.templ().visible = true;
    place(words, 1, 0, 0, 100, 20);
    place(words, 2, 110, 0, 60, 20);
    place(words, 3, 0, 40, 60, 20).visible = false;
    place(words, 4, 200, 0, 40, 20);
    place(words, 5, 0, 21, 100, 1).kind = LabelItem::Line;
    place(covers, 1, 50, 0, 20, 20);
    place(covers, 2, 200, 0, 40, 20).visible = false;

    LabelCanvas canvas;
    canvas.resize(400, 200);
    canvas.addArray(&words, 7);
    // The order of these calls is the stacking order: covers lies above words.
    canvas.addArray(&covers, 9);
    QCOMPARE(canvas.arrays(), QList<LabelArray *>({&words, &covers}));

    Click label, background;
    connect(&canvas, &LabelCanvas::labelPressed, this,
            [&](int i, int n, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { label = {i, n, b, m, p}; });
    connect(&canvas, &LabelCanvas::backgroundPressed, this,
            [&](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { background = {0, -1, b, m, p}; });
    // The position has to come back in canvas pixels, not in twips and not relative to the label.
    QTest::mousePress(&canvas, button, mods, point);
    const Click &got = index >= 0 ? label : background;
    QCOMPARE(got.id, id);
    QCOMPARE(got.index, index);
    QCOMPARE(got.button, button);
    QCOMPARE(got.mods, mods);
    QCOMPARE(got.pos, point);
    // The record of the other signal must be untouched, so one press never reports both a label
    // and the background.
    QCOMPARE(index >= 0 ? background.index : label.index, -99); // nothing else reported
    QTest::mouseRelease(&canvas, button, mods, point);

    int hitId, hitIndex;
    // Both variables start uninitialised. On a miss itemAt() returns false but still has to set
    // the index to -1, as the next check relies on it.
    QCOMPARE(canvas.itemAt(point, &hitId, &hitIndex), index >= 0);
    QCOMPARE(hitIndex, index);
}

void TestLabelCanvas::releaseGoesToPressedLabel()
{
    LabelArray words;
    place(words, 1, 0, 0, 100, 20);
    place(words, 2, 110, 0, 60, 20);
    LabelCanvas canvas;
    canvas.resize(300, 100);
    canvas.addArray(&words, 1);

    QList<int> released, clicked, moved;
    QList<Qt::KeyboardModifiers> releaseMods;
    int backgroundReleases = 0;
    connect(&canvas, &LabelCanvas::labelReleased, this,
            [&](int, int n, Qt::MouseButton, Qt::KeyboardModifiers m, QPoint) { released << n; releaseMods << m; });
    connect(&canvas, &LabelCanvas::labelClicked, this, [&](int, int n) { clicked << n; });
    connect(&canvas, &LabelCanvas::labelMoved, this,
            [&](int, int n, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) { moved << n; });
    connect(&canvas, &LabelCanvas::backgroundReleased, this, [&] { ++backgroundReleases; });

    // Press on 1, drag over 2, release over 2: all of it goes to 1, no click.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 120 is inside word 2, but the press has tied the mouse to word 1 until the release, so
    // the move is reported for 1.
    QTest::mouseMove(&canvas, QPoint(120, 10));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(120, 10));
    QCOMPARE(moved, QList<int>({1}));
    QCOMPARE(released, QList<int>({1}));
    QCOMPARE(releaseMods.last(), Qt::KeyboardModifiers(Qt::ShiftModifier)); // the event's own state
    QVERIFY(clicked.isEmpty());

    // Press and release on 2: a click.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(120, 10));
    QCOMPARE(released.last(), 2);
    QCOMPARE(clicked, QList<int>({2}));

    // A right click reports press and release but no click.
    QTest::mouseClick(&canvas, Qt::RightButton, {}, QPoint(120, 10));
    // The list is now 1, 2, 2. The last value alone would not tell the two releases over word 2
    // apart, and the size check at the end of this test covers that.
    QCOMPARE(released.last(), 2);
    QCOMPARE(clicked.size(), 1);

    // A press on the background releases on the background, even over a label.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(250, 50));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(backgroundReleases, 1);
    QCOMPARE(released.size(), 3);
}

void TestLabelCanvas::doubleClickAndUnloadInHandler()
{
    LabelArray words;
    place(words, 1, 0, 0, 100, 20);
    LabelCanvas canvas;
    canvas.resize(300, 100);
    canvas.addArray(&words, 3);

    int presses = 0, doubles = 0, releases = 0, backgroundReleases = 0;
    connect(&canvas, &LabelCanvas::labelPressed, this, [&] { ++presses; });
    connect(&canvas, &LabelCanvas::labelDoubleClicked, this, [&](int id, int n) {
        // A failing QCOMPARE returns from the lambda only, so doubles is then not counted and the
        // check further down fails too.
        QCOMPARE(id, 3);
        QCOMPARE(n, 1);
        ++doubles;
    });
    connect(&canvas, &LabelCanvas::labelReleased, this, [&] { ++releases; });
    connect(&canvas, &LabelCanvas::backgroundReleased, this, [&] { ++backgroundReleases; });

    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    // On a widget, mouseDClick() sends just the double-click event, so the release that ends it
    // has to be sent separately. With the one from the plain click before it, that makes two
    // releases.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(presses, 1); // the second press of a double click is the double click
    QCOMPARE(doubles, 1);
    QCOMPARE(releases, 2);

    // A handler that unloads the pressed word: the release has no word left.
    connect(&canvas, &LabelCanvas::labelPressed, this, [&](int, int n) { words.unload(n); });
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(releases, 2);
    // The release is dropped altogether: it does not turn into a background release, although
    // nothing is left under the mouse.
    QCOMPARE(backgroundReleases, 1);
}

void TestLabelCanvas::doubleClickIsALeftGesture_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("doubles");
    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 1;
    // For the other buttons the second press of a double click is reported as an ordinary press,
    // which makes two presses and no double click.
    QTest::newRow("right") << int(Qt::RightButton) << 2 << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 2 << 0;
}

void TestLabelCanvas::doubleClickIsALeftGesture()
{
    QFETCH(int, button);
    QFETCH(int, presses);
    QFETCH(int, doubles);
    LabelArray words;
    place(words, 1, 0, 0, 100, 20);
    LabelCanvas canvas;
    canvas.resize(300, 100);
    canvas.addArray(&words, 3);
    QList<int> pressed;
    int doubled = 0, released = 0;
    connect(&canvas, &LabelCanvas::labelPressed, this,
            [&](int, int n, Qt::MouseButton b) { if (b == Qt::MouseButton(button)) pressed << n; });
    connect(&canvas, &LabelCanvas::labelDoubleClicked, this, [&] { ++doubled; });
    connect(&canvas, &LabelCanvas::labelReleased, this, [&] { ++released; });
    const auto b = Qt::MouseButton(button);
    QTest::mouseClick(&canvas, b, {}, QPoint(10, 10));
    QTest::mouseDClick(&canvas, b, {}, QPoint(10, 10));
    QTest::mouseRelease(&canvas, b, {}, QPoint(10, 10));
    // The parentheses build a list of as many entries as presses says, each being word index 1,
    // for example {1, 1} for the right button. Braces would make a different list.
    QCOMPARE(pressed, QList<int>(presses, 1));
    QCOMPARE(doubled, doubles);
    // Each of the two gestures ends in a release, whichever button is used.
    QCOMPARE(released, 2);
}

void TestLabelCanvas::pointerFollowsItemUnderMouse()
{
    LabelArray words;
    place(words, 1, 0, 0, 100, 20).pointer = Qt::PointingHandCursor;
    place(words, 2, 110, 0, 60, 20); // default pointer
    LabelCanvas canvas;
    canvas.setCursor(Qt::IBeamCursor); // the panel's own pointer
    canvas.resize(300, 100);
    canvas.addArray(&words, 1);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    // Sends a move with no button held straight to the canvas, so the test neither moves the real
    // cursor nor starts a drag.
    auto moveTo = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, canvas.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &e);
    };
    moveTo(QPoint(10, 10));
    QCOMPARE(canvas.cursor().shape(), Qt::PointingHandCursor);
    moveTo(QPoint(120, 10));
    // Word 2 has no pointer of its own, so the canvas must go back to the one set before the first
    // move, not keep the hand of word 1.
    QCOMPARE(canvas.cursor().shape(), Qt::IBeamCursor);
    // Goes back to word 1 first, so that leaving a label for the empty area is tested with the
    // hand pointer active.
    moveTo(QPoint(10, 10));
    moveTo(QPoint(250, 80));
    QCOMPARE(canvas.cursor().shape(), Qt::IBeamCursor);
}

void TestLabelCanvas::paintsOnlyLoadedVisibleItems()
{
    LabelArray words;
    words.templ().back = Qt::magenta;           // the template is not painted
    words.templ().width = 300 * 15;
    words.templ().height = 100 * 15;
    words.templ().visible = true;
    // These references are each used up before the next place() call, so nothing here relies on
    // them staying valid while the array grows.
    LabelItem &a = place(words, 1, 10, 10, 40, 20);
    a.back = Qt::yellow;
    // Without a caption the sampled pixel can only show the fill.
    a.caption = "";
    LabelItem &b = place(words, 2, 60, 10, 40, 20);
    b.back = Qt::red;
    b.visible = false;
    LabelItem &line = place(words, 3, 10, 40, 80, 1);
    line.kind = LabelItem::Line;
    line.back = Qt::transparent;
    line.fore = Qt::blue;                        // transparent back: fore colour
    LabelItem &thin = place(words, 4, 10, 50, 80, 0);
    // In twips this is 7 / 15, about half a pixel. Plain rounding down would give a height of 0
    // and the line would vanish, so row 50 is checked for green.
    thin.height = 7;                             // less than a pixel still shows
    thin.kind = LabelItem::Line;
    thin.back = Qt::green;
    LabelItem &text = place(words, 5, 110, 10, 60, 30);
    text.caption = QStringLiteral("Hello");
    text.back = Qt::transparent;
    text.fore = Qt::black;                       // transparent back: text only
    text.font.setPointSize(14);
    LabelItem &boxed = place(words, 6, 200, 10, 40, 20);
    boxed.back = Qt::transparent;
    boxed.borderSingle = true;

    LabelCanvas canvas;
    canvas.resize(300, 100);
    canvas.setAutoFillBackground(true);
    QPalette pal;
    // The white window colour stands for whatever lies behind the items, and transparent items
    // must let it through.
    pal.setColor(QPalette::Window, Qt::white);
    canvas.setPalette(pal);
    canvas.addArray(&words);
    QImage img(canvas.size(), QImage::Format_RGB32);
    canvas.render(&img);

    QCOMPARE(QColor(img.pixel(20, 20)), QColor(Qt::yellow));
    QCOMPARE(QColor(img.pixel(70, 20)), QColor(Qt::white));  // hidden
    // The template would cover this point in magenta if it were painted.
    QCOMPARE(QColor(img.pixel(5, 5)), QColor(Qt::white));    // template
    QCOMPARE(QColor(img.pixel(50, 40)), QColor(Qt::blue));
    // The line is 15 twips high, exactly one pixel, so row 41 must be free again.
    QCOMPARE(QColor(img.pixel(50, 41)), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(50, 50)), QColor(Qt::green));
    QCOMPARE(QColor(img.pixel(215, 25)), QColor(Qt::white)); // inside the border
    // Column 200 is the left edge of the boxed item. The exact border colour is left open, only
    // that something is drawn there.
    QVERIFY(QColor(img.pixel(200, 20)) != QColor(Qt::white)); // the border
    int dark = 0, white = 0;
    // Scans the whole text item, 60 × 30 = 1800 pixels. More than a third of them must stay white,
    // which a filled box would not allow.
    for (int y = 10; y < 40; ++y)
        for (int x = 110; x < 170; ++x) {
            const QColor c(img.pixel(x, y));
            if (c.lightness() < 100) ++dark;
            if (c == QColor(Qt::white)) ++white;
        }
    QVERIFY(dark > 20);   // the caption is drawn
    QVERIFY(white > 600); // over the canvas, not over a filled box
}

QTEST_MAIN(TestLabelCanvas)
#include "tst_labelcanvas.moc"
