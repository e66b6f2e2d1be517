// The reading windows' viewport and its own scroll bar: the steps of the
// buttons and arrow keys, the thumb in whole percents, the drag of the
// thumb, and the move that brings the sentence being played into view.
#include "platform/ImageButton.h"
#include "platform/Units.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include <QtTest>
#include <cmath>

using platform::ToTwips;
using platform::Twips;

namespace {

// A viewport 3000 twips high over a panel `panel` twips high.
struct Fixture {
    ui::TextViewport view;
    QWidget *panel = new QWidget;
    explicit Fixture(double panelHeight, double top = 0)
    {
        view.resize(400, Twips(3000));
        panel->resize(300, Twips(panelHeight));
        view.setPanel(panel);
        view.setBarShown(panelHeight > 3000);
        view.setPanelTop(top);
        view.show(); // the bar takes its place
    }
    double track() const { return ToTwips(view.scrollDownButton->y()) - 555 - 255; }
};

} // namespace

class TestTextViewport : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void thumbInWholePercents_data();
    void thumbInWholePercents();
    void thumbDrag();
    void keys();
    void scrollToShow_data();
    void scrollToShow();
};

void TestTextViewport::steps_data()
{
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("down");
    QTest::addColumn<double>("after");
    QTest::newRow("up at the start stays") << 9000.0 << 0.0 << false << 0.0;
    QTest::newRow("up less than a step snaps to the start") << 9000.0 << -300.0 << false << 0.0;
    QTest::newRow("up a step") << 9000.0 << -1200.0 << false << -700.0;
    QTest::newRow("down a step") << 9000.0 << 0.0 << true << -500.0;
    QTest::newRow("down less than a step left snaps to the end") << 9000.0 << -5700.0 << true << -6000.0;
    QTest::newRow("down at the end stays") << 9000.0 << -6000.0 << true << -6000.0;
}

void TestTextViewport::steps()
{
    QFETCH(double, panel);
    QFETCH(double, top);
    QFETCH(bool, down);
    QFETCH(double, after);
    Fixture f(panel, top);
    QSignalSpy clicked(&f.view, &ui::TextViewport::scrollButtonClicked);
    QTest::mouseClick(down ? f.view.scrollDownButton : f.view.scrollUpButton, Qt::LeftButton);
    QCOMPARE(f.view.panelTop(), after);
    QCOMPARE(f.panel->y(), Twips(after));
    QCOMPARE(clicked.size(), 1);
}

void TestTextViewport::thumbInWholePercents_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << 0.0 << 0;
    QTest::newRow("half the overflow") << -3000.0 << 50;
    QTest::newRow("a little below a third") << -1990.0 << 33;
    QTest::newRow("end") << -6000.0 << 100;
}

void TestTextViewport::thumbInWholePercents()
{
    QFETCH(double, top);
    QFETCH(int, percent);
    Fixture f(9000, top);
    f.view.PlaceScrollThumb();
    QCOMPARE(f.view.thumbTop(), percent * f.track() / 100 + 255);
    QCOMPARE(f.view.scrollThumb->y(), Twips(f.view.thumbTop()));
}

void TestTextViewport::thumbDrag()
{
    Fixture f(9000);
    QWidget *thumb = f.view.scrollThumb;
    auto move = [thumb](int y, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(4, y), thumb->mapToGlobal(QPointF(4, y)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(thumb, &e);
    };
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    // Half the track down: the text half its overflow, in whole percents.
    const int half = Twips(f.track() / 2);
    move(10 + half, Qt::LeftButton);
    const double p = std::floor(float((f.view.thumbTop() - 255) / f.track() * 100));
    QVERIFY(qAbs(p - 50) <= 1);
    QCOMPARE(f.view.panelTop(), p * (3000 - 9000) / 100);
    // Past the ends the thumb stops at them.
    move(5000, Qt::LeftButton);
    QCOMPARE(f.view.thumbTop(), f.track() + 255);
    QCOMPARE(f.view.panelTop(), -6000.0);
    move(-5000, Qt::LeftButton);
    QCOMPARE(f.view.thumbTop(), 255.0);
    QCOMPARE(f.view.panelTop(), 0.0);
    // Another button, or two, moves nothing.
    move(200, Qt::RightButton);
    move(200, Qt::LeftButton | Qt::RightButton);
    QCOMPARE(f.view.panelTop(), 0.0);
}

void TestTextViewport::keys()
{
    Fixture f(9000);
    f.view.scrollKey(Qt::Key_Down);
    QCOMPARE(f.view.panelTop(), -500.0);
    f.view.scrollKey(Qt::Key_Up);
    QCOMPARE(f.view.panelTop(), 0.0);
    // Any other key only places the thumb.
    f.view.setPanelTop(-3000);
    f.view.scrollKey(Qt::Key_A);
    QCOMPARE(f.view.panelTop(), -3000.0);
    QCOMPARE(f.view.thumbTop(), 50 * f.track() / 100 + 255);
    // A text that fits: the arrows do nothing.
    Fixture small(2000);
    QVERIFY(!small.view.thumbShown());
    QVERIFY(small.view.scrollBarEnd->isVisibleTo(&small.view));
    small.view.scrollKey(Qt::Key_Down);
    QCOMPARE(small.view.panelTop(), 0.0);
}

void TestTextViewport::scrollToShow_data()
{
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("label");
    QTest::addColumn<double>("after");
    // The viewport is 3000 high: a label is in view while its top + 315
    // lies at the viewport's bottom or above.
    QTest::newRow("at the bottom: stays") << 9000.0 << 0.0 << 2685.0 << 0.0;
    QTest::newRow("one twip lower: half a viewport") << 9000.0 << 0.0 << 2686.0 << -1500.0;
    QTest::newRow("less than half left: to the end") << 9000.0 << -5000.0 << 8000.0 << -6000.0;
    QTest::newRow("above the viewport: never up") << 9000.0 << -3000.0 << 100.0 << -3000.0;
}

void TestTextViewport::scrollToShow()
{
    QFETCH(double, panel);
    QFETCH(double, top);
    QFETCH(double, label);
    QFETCH(double, after);
    Fixture f(panel, top);
    f.view.scrollToShow(label);
    QCOMPARE(f.view.panelTop(), after);
}

QTEST_MAIN(TestTextViewport)
#include "tst_textviewport.moc"
