// Where the reading windows put the look-up popup: at the mouse pointer,
// turned left of it or above it at the window's edges.
#include "lookup/PopupPlacement.h"
#include "lookup/WordPopup.h"
#include <QtTest>

class TestPopupPlacement : public QObject {
    Q_OBJECT
private slots:
    void placedAtThePointer_data();
    void placedAtThePointer();
};

void TestPopupPlacement::placedAtThePointer_data()
{
    // The window is 12000 × 9000 twips; the popup 1918 wide and 900 high.
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("place");
    QTest::newRow("right of and below") << QPointF(3000, 2000) << 1.0 << QPointF(3230, 2230);
    QTest::newRow("scaled gap") << QPointF(3000, 2000) << 0.8 << QPointF(3184, 2184);
    QTest::newRow("right edge: its right edge at the pointer") << QPointF(10000, 2000) << 1.0 << QPointF(8082, 2230);
    QTest::newRow("just fits at the right edge") << QPointF(9852, 2000) << 1.0 << QPointF(10082, 2230);
    QTest::newRow("bottom edge: above the pointer") << QPointF(3000, 8000) << 1.0 << QPointF(3230, 6890);
    QTest::newRow("both edges") << QPointF(11000, 8500) << 1.0 << QPointF(9082, 7390);
    QTest::newRow("no clamp at the top left") << QPointF(-500, -400) << 1.0 << QPointF(-270, -170);
}

void TestPopupPlacement::placedAtThePointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(double, scale);
    QFETCH(QPointF, place);
    QWidget window;
    window.resize(800, 600);
    lookup::WordPopup popup(&window, lookup::PopupPolicy());
    QCOMPARE(popup.widthTwips(), 1918.0);
    QCOMPARE(popup.heightTwips(), 900.0);
    lookup::PlacePopup(popup, pointer, QSizeF(12000, 9000), scale);
    QCOMPARE(QPointF(popup.leftTwips(), popup.topTwips()), place);
    // Placing shows nothing.
    QVERIFY(popup.isHidden());
}

QTEST_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
