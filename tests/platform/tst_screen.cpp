#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

using namespace platform;

// A floating panel that starts a move from its body, as the windows' panels do.
class Panel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int moves = 0;
protected:
    void mousePressEvent(QMouseEvent *) override { DragWindow(this); }
    void mouseMoveEvent(QMouseEvent *) override { ++moves; }
};

// A borderless window that moves from a press anywhere on its body.
class BodyForm : public VbForm {
    Q_OBJECT
protected:
    void mousePressEvent(QMouseEvent *) override { DragWindow(this); }
};

// A window laid out in twips at 96 dpi, as the windows are built.
struct DesignWindow {
    VbForm form;
    QLabel *label;
    QLabel *plain;          // no font of its own
    QLabel *familyOnly;     // a font of its own that leaves the size to the window
    QLabel *autoSized;      // sized to its text
    QLabel *emptyAutoSized; // sized to a text it doesn't have yet, at a fixed width
    QLineEdit *styled;      // a style sheet of its own, the window's font
    QWidget *frame;
    QLabel *inFrame;
    ImageButton *command;
    QWidget *line;
    QLabel *image;
    QDialog *childWindow;
    LabelCanvas *canvas;
    LabelArray words;

    DesignWindow()
    {
        form.setObjectName("Form9");
        form.setGeometry(Twips(3000), Twips(1500), Twips(6000), Twips(4500));
        QFont windowFont("DejaVu Sans");
        windowFont.setPointSizeF(10);
        form.setFont(windowFont);

        label = new QLabel("Label1", &form);
        label->setObjectName("Label1");
        label->setGeometry(Twips(1500), Twips(300), Twips(900), Twips(450));
        QFont f("DejaVu Sans");
        f.setPointSizeF(12);
        label->setFont(f);

        plain = new QLabel("Label2", &form);
        plain->setObjectName("Label2");
        familyOnly = new QLabel("Label4", &form);
        familyOnly->setObjectName("Label4");
        familyOnly->setFont(QFont("DejaVu Serif"));
        autoSized = new QLabel("sized to this text", &form);
        autoSized->move(Twips(300), Twips(3600));
        AutoSize(autoSized);
        emptyAutoSized = new QLabel(&form);
        emptyAutoSized->move(Twips(300), Twips(3900));
        emptyAutoSized->setFixedWidth(Twips(3000));
        AutoSize(emptyAutoSized);
        styled = new QLineEdit(&form);
        styled->setObjectName("Text1");
        styled->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
        styled->setGeometry(Twips(3000), Twips(3600), Twips(1500), Twips(375));

        frame = new QWidget(&form);
        frame->setObjectName("Picture2");
        frame->setGeometry(Twips(3000), Twips(1500), Twips(2400), Twips(1500));
        QFont frameFont("DejaVu Sans");
        frameFont.setPointSizeF(11);
        frame->setFont(frameFont);
        inFrame = new QLabel("in frame", frame);
        inFrame->setObjectName("Label3");
        inFrame->setGeometry(Twips(300), Twips(150), Twips(1200), Twips(300));
        QFont bold;
        bold.setBold(true);
        inFrame->setFont(bold);

        command = new ImageButton(&form, QStringLiteral("确定"));
        command->setObjectName("Command1");
        command->setGeometry(Twips(600), Twips(3000), Twips(1200), Twips(450));
        QFont cf("DejaVu Sans");
        cf.setPointSizeF(9);
        command->setFont(cf);
        command->setEnabled(false);

        line = new QWidget(&form);
        line->setObjectName("Line1");
        line->setProperty("X1", 0.0);
        line->setProperty("Y1", 0.0);
        line->setProperty("X2", 1500.0);
        line->setProperty("Y2", 750.0);

        image = new QLabel(&form);
        image->setObjectName("Image1");
        QPixmap pm(40, 30);
        pm.fill(Qt::green);
        image->setPixmap(pm);
        image->setGeometry(0, 0, 200, 100);

        childWindow = new QDialog(&form);
        childWindow->setObjectName("Dialog");
        childWindow->resize(300, 200);

        canvas = new LabelCanvas(&form);
        canvas->setObjectName("Picture1");
        canvas->setGeometry(0, 0, Twips(6000), Twips(3000));
        words.templ().left = 1500;
        words.templ().width = 900;
        QFont wf("DejaVu Sans");
        wf.setPointSizeF(12);
        words.templ().font = wf;
        canvas->addArray(&words, 1);
    }
};

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void scaleFactor_data();
    void scaleFactor();
    void at96DpiNothingChanges_data();
    void at96DpiNothingChanges();
    void keeps96DpiPixels_data();
    void keeps96DpiPixels();
    void showIsLeftToCallerWhenAsked();
    void panelDragNeverMovesWindow_data();
    void panelDragNeverMovesWindow();
    void panelStaysReachableInsideWindow();
    void moveWithoutReleaseEndsAtNextPress();
    void windowDragFollowsMouseWithoutWindowManager();
    void noMoveOnceTheButtonIsUp_data();
    void noMoveOnceTheButtonIsUp();
    void topmostAndAlpha();
};

void TestScreen::cleanup()
{
    SetScreenDpiForTests(0);
    SetPointerButtonsForTests(std::nullopt);
}

void TestScreen::scaleFactor_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<float>("factor");
    QTest::newRow("96") << 96 << 1.0f;
    QTest::newRow("120") << 120 << 0.8f;
    QTest::newRow("144") << 144 << 0.6666667f;
    QTest::newRow("192") << 192 << 0.5f;
    QTest::newRow("unknown") << -1 << 1.0f;
}

void TestScreen::scaleFactor()
{
    QFETCH(int, dpi);
    QFETCH(float, factor);
    SetScreenDpiForTests(dpi);
    QCOMPARE(ScreenDpiX(), qMax(dpi, 0));
    QCOMPARE(ScaleFactorForDpi(ScreenDpiX()), factor);
    VbForm form;
    QCOMPARE(ScaleForDpi(&form, false), factor);
    QCOMPARE(form.scaleFactor(), factor);
}

void TestScreen::at96DpiNothingChanges_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("resolution unknown") << -1;
}

void TestScreen::at96DpiNothingChanges()
{
    QFETCH(int, dpi);
    SetScreenDpiForTests(dpi);
    DesignWindow w;
    const QRect formGeometry = w.form.geometry();
    const QRect labelGeometry = w.label->geometry();
    QCOMPARE(ScaleForDpi(&w.form), 1.0f);
    QCOMPARE(w.form.geometry(), formGeometry);
    QCOMPARE(w.label->geometry(), labelGeometry);
    QCOMPARE(w.label->font().pointSizeF(), 12.0);
    QCOMPARE(w.image->size(), QSize(200, 100));
    QVERIFY(!w.form.isVisible()); // its caller shows it
}

void TestScreen::keeps96DpiPixels_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<float>("factor");
    QTest::newRow("120 dpi") << 120 << 0.8f;
    QTest::newRow("144 dpi") << 144 << 0.6666667f;
}

void TestScreen::keeps96DpiPixels()
{
    QFETCH(int, dpi);
    QFETCH(float, factor);
    const double f = 96.0 / dpi;
    SetScreenDpiForTests(dpi);
    DesignWindow w;
    const QRect formGeometry = w.form.geometry();
    QHash<QWidget *, QRect> designed;
    for (QWidget *c : w.form.findChildren<QWidget *>())
        if (c->testAttribute(Qt::WA_Resized) && c != w.image && c != w.autoSized && c != w.emptyAutoSized)
            designed.insert(c, c->geometry());
    QCOMPARE(ScaleForDpi(&w.form), factor);
    QCOMPARE(w.form.scaleFactor(), factor);
    QVERIFY(w.form.isVisible());

    // Logical pixels are 96-dpi pixels: every place and size stays as
    // designed (Left 1500, Width 900 twips: 100 and 60 pixels).
    QCOMPARE(w.form.geometry(), formGeometry);
    QCOMPARE(w.label->geometry(), QRect(100, 20, 60, 30));
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) QCOMPARE(it.key()->geometry(), it.value());

    // Fonts keep their 96-dpi pixel height: 12 points become 9.6 at 120 dpi;
    // a control without its own font, or with one that doesn't name a size,
    // follows its container's, scaled once.
    QCOMPARE(w.label->font().pointSizeF(), 12 * f);
    QCOMPARE(w.form.font().pointSizeF(), 10 * f);
    QCOMPARE(w.plain->font().pointSizeF(), 10 * f);
    QCOMPARE(w.familyOnly->font().pointSizeF(), 10 * f);
    QCOMPARE(w.familyOnly->font().family(), QString("DejaVu Serif"));
    QCOMPARE(w.frame->font().pointSizeF(), 11 * f);
    QCOMPARE(w.inFrame->font().pointSizeF(), 11 * f);
    QVERIFY(w.inFrame->font().bold());
    QCOMPARE(w.styled->font().pointSizeF(), 10 * f);

    // A control sized to its text is sized to it again in its new font, in
    // its place; one without text yet takes the height of a line of it.
    QLabel reference(w.autoSized->text());
    reference.setFont(w.autoSized->font());
    QCOMPARE(w.autoSized->pos(), QPoint(Twips(300), Twips(3600)));
    QCOMPARE(w.autoSized->size(), reference.sizeHint());
    QLabel empty;
    empty.setFont(w.emptyAutoSized->font());
    QCOMPARE(w.emptyAutoSized->geometry(), QRect(Twips(300), Twips(3900), Twips(3000), empty.sizeHint().height()));

    // A disabled image button stays disabled, its caption at the new size.
    QVERIFY(!w.command->isEnabled());
    QCOMPARE(w.command->font().pointSizeF(), 9 * f);
    QCOMPARE(w.command->caption(), QStringLiteral("确定"));
    QCOMPARE(w.command->state(), ImageButton::Disabled);

    // A line from (0, 0) to (1500, 750) twips still ends 100 by 50 pixels away.
    QCOMPARE(w.line->property("X2").toDouble(), 1500.0);
    QCOMPARE(w.line->property("Y2").toDouble(), 750.0);
    QCOMPARE(w.line->property("X1").toDouble(), 0.0);

    // An image ends at the size of its picture.
    QCOMPARE(w.image->size(), QSize(40, 30));

    // The label array's template is a control of the window too: its place
    // stays, its font follows the screen, and elements loaded afterwards
    // start from it.
    QCOMPARE(w.words.templ().left, 1500.0);
    QCOMPARE(w.words.templ().width, 900.0);
    QCOMPARE(w.words.templ().font.pointSizeF(), 12 * f);
    QCOMPARE(w.words.load(1).width, 900.0);
    QCOMPARE(w.words[1].font.pointSizeF(), 12 * f);

    // Other windows are fitted when they load.
    QCOMPARE(w.childWindow->size(), QSize(300, 200));
}

void TestScreen::showIsLeftToCallerWhenAsked()
{
    SetScreenDpiForTests(144);
    DesignWindow w;
    QCOMPARE(ScaleForDpi(&w.form, false), 0.6666667f);
    QVERIFY(!w.form.isVisible());
    QCOMPARE(w.label->width(), 60);
}

void TestScreen::panelDragNeverMovesWindow_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("shift+middle") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestScreen::panelDragNeverMovesWindow()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    VbForm window;
    window.setGeometry(100, 100, 400, 300);
    auto *panel = new Panel(&window);
    panel->setGeometry(50, 40, 120, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint windowPos = window.pos();

    QTest::mousePress(panel, button, mods, QPoint(10, 10)); // window point (60, 50)
    QVERIFY(IsDragging());
    QTest::mouseMove(&window, QPoint(90, 70));
    QCOMPARE(panel->pos(), QPoint(80, 60));
    QTest::mouseMove(&window, QPoint(160, 150));
    QTest::mouseRelease(&window, button, mods, QPoint(160, 150));
    QVERIFY(!IsDragging());
    QCOMPARE(panel->pos(), QPoint(150, 140));
    QCOMPARE(window.pos(), windowPos);
    QCOMPARE(panel->moves, 0); // the moves belonged to the drag

    // After the release the panel stays put.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(&window, QPoint(250, 250));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(250, 250));
    QCOMPARE(panel->pos(), QPoint(150, 140));
}

void TestScreen::panelStaysReachableInsideWindow()
{
    VbForm window;
    window.setGeometry(100, 100, 400, 300);
    auto *panel = new Panel(&window);
    panel->setGeometry(50, 40, 120, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&window, QPoint(900, -500)); // far outside the window
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(900, -500));
    // The point held stays inside the client area: (399, 0) less the grab.
    QCOMPARE(panel->pos(), QPoint(389, -10));
}

void TestScreen::moveWithoutReleaseEndsAtNextPress()
{
    VbForm window;
    window.setGeometry(100, 100, 400, 300);
    auto *panel = new Panel(&window);
    panel->setGeometry(50, 40, 120, 80);
    auto *other = new QWidget(&window);
    other->setGeometry(300, 200, 50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The release went somewhere else (another program took the mouse).
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&window, QPoint(70, 60));
    QCOMPARE(panel->pos(), QPoint(60, 50));
    QTest::mousePress(other, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!IsDragging());
    QTest::mouseMove(&window, QPoint(200, 200));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(panel->pos(), QPoint(60, 50));
}

void TestScreen::windowDragFollowsMouseWithoutWindowManager()
{
    BodyForm form;
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.setGeometry(100, 100, 300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();

    QTest::mousePress(&form, Qt::RightButton, {}, QPoint(20, 20));
    const QPoint pressGlobal = start + QPoint(20, 20);
    const QPoint target = pressGlobal + QPoint(35, 25);
    QTest::mouseMove(&form, form.mapFromGlobal(target));
    QTest::mouseRelease(&form, Qt::RightButton, {}, form.mapFromGlobal(target));
    // Offscreen there is no window system to hand the move to: the program
    // moves the window itself. A real desktop may take the move over.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && form.pos() == start)
        QSKIP("the window system took over the move");
    QCOMPARE(form.pos(), start + QPoint(35, 25));
    QVERIFY(!IsDragging());
}

void TestScreen::noMoveOnceTheButtonIsUp_data()
{
    QTest::addColumn<bool>("panel");
    QTest::newRow("window") << false;
    QTest::newRow("panel") << true;
}

void TestScreen::noMoveOnceTheButtonIsUp()
{
    // The program was busy: the press on the body is handled only after
    // the learner let the button go and moved on towards a button.
    QFETCH(bool, panel);
    BodyForm form;
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.setGeometry(100, 100, 300, 200);
    auto *body = new Panel(&form);
    body->setGeometry(20, 20, 100, 80);
    auto *button = new ImageButton(&form, QStringLiteral("OK"));
    button->setGeometry(200, 150, 60, 30);
    int clicks = 0;
    QObject::connect(button, &ImageButton::clicked, [&] { ++clicks; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint formAt = form.pos(), panelAt = body->pos();

    SetPointerButtonsForTests(Qt::NoButton);
    QWidget *pressed = panel ? static_cast<QWidget *>(body) : &form;
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!IsDragging());
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mouseMove(&form, QPoint(220, 160));
    QCOMPARE(form.pos(), formAt);
    QCOMPARE(body->pos(), panelAt);
    // The next click is the button's.
    SetPointerButtonsForTests(std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(form.pos(), formAt);

    // With the button still held, the same press moves as before.
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(IsDragging());
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(10, 10));
}

void TestScreen::topmostAndAlpha()
{
    QWidget w;
    w.show();
    SetTopmost(&w, true);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.isVisible());
    SetTopmost(&w, false);
    QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());

    QWidget hidden;
    SetTopmost(&hidden, true);
    QVERIFY(!hidden.isVisible());

    SetWindowAlpha(&w, 255);
    QCOMPARE(w.windowOpacity(), 1.0);
    SetWindowAlpha(&w, 0);
    QCOMPARE(w.windowOpacity(), 0.0);
    SetWindowAlpha(&w, 300); // out of range is clamped
    QCOMPARE(w.windowOpacity(), 1.0);

    QVERIFY(WorkArea().isValid());
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
