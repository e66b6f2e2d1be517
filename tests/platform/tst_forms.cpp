/*
 * Checks how windows are loaded, found, shown and unloaded through Forms, and how ControlArray
 * makes and drops numbered copies of a template widget. The small form classes record what their
 * load and unload steps do in static members, because an instance may be gone by the time a test
 * looks. init() resets the counters before each test, and cleanup() unloads what is left and
 * flushes pending deletes, so that each test starts with an empty registry.
 */
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QtTest>

// A window with a load step that counts and an unload step that can refuse.
class FormA : public VbForm {
    Q_OBJECT
public:
    static inline int loads = 0, unloads = 0;
    static inline bool refuse = false;
    static inline QString storedPosition; // outlives an unload, as static members do
    QString state = "design";
    void formLoad() override { ++loads; state = "loaded"; }
    // storedPosition is written even when the unload is refused, and it takes the state of the
    // very instance being unloaded.
    void formUnload(bool &cancel) override { ++unloads; cancel = refuse; storedPosition = state; }
};

// Unloads itself from its load step (a window that gives up at load).
class FormB : public VbForm {
    Q_OBJECT
public:
    void formLoad() override { Forms::Unload(this); }
};

// Its unload step unloads it again and loads another window.
class FormC : public VbForm {
    Q_OBJECT
public:
    static inline int unloads = 0;
    // The nested Unload must return without entering this step again, or the counter would pass 1.
    // Loading FormA from here changes the registry in the middle of an unload, which Forms has to
    // cope with.
    void formUnload(bool &) override { ++unloads; Forms::Unload(this); Forms::get<FormA>(); }
};

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadOnFirstUseOnce();
    void unloadThenGetMakesNewWindowAndLoadsAgain();
    void cancelledUnloadKeepsWindow();
    void closeBoxRunsUnload_data();
    void closeBoxRunsUnload();
    void windowUnloadingItselfInLoad();
    void unloadStepIsNotRunTwice();
    void unloadAllRespectsCancel();
    void showAndHide();
    void controlArrayLoadsCopiesOfTemplate();
    void controlArrayUnloadFromOwnHandler();
};

// Unloaded windows and array elements are deleted later, not on the spot. processEvents() alone
// does not deliver DeferredDelete events, so they are sent explicitly first. Pointers to unloaded
// objects dangle after this call.
static void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void TestForms::init()
{
    FormA::loads = FormA::unloads = 0;
    FormA::refuse = false;
    FormC::unloads = 0;
}

void TestForms::cleanup()
{
    // Must come before UnloadAll(): a FormA that still refuses would stay loaded and fail the
    // check below.
    FormA::refuse = false;
    Forms::UnloadAll();
    flushDeletes();
    QVERIFY(Forms::loaded().isEmpty());
}

void TestForms::loadOnFirstUseOnce()
{
    QVERIFY(!Forms::isLoaded<FormA>());
    QVERIFY(!Forms::find<FormA>());
    FormA *a = Forms::get<FormA>();
    QVERIFY(a);
    QCOMPARE(FormA::loads, 1);
    QCOMPARE(Forms::get<FormA>(), a);
    QCOMPARE(FormA::loads, 1);
    QVERIFY(Forms::isLoaded<FormA>());
    QVERIFY(!a->isVisible()); // loading doesn't show
}

void TestForms::unloadThenGetMakesNewWindowAndLoadsAgain()
{
    FormA *a = Forms::get<FormA>();
    // Becomes null when the window is destroyed, so the test can tell unloaded from deleted.
    QPointer<FormA> old(a);
    a->state = "changed";
    QVERIFY(Forms::Unload<FormA>());
    QCOMPARE(FormA::unloads, 1);
    QCOMPARE(FormA::storedPosition, QString("changed"));
    QVERIFY(a->isUnloaded());
    QVERIFY(!a->isVisible());
    // Out of the registry at once, before the old one is deleted.
    QVERIFY(!Forms::isLoaded<FormA>());
    FormA *b = Forms::get<FormA>();
    // The old window must still exist here. Otherwise its address could be reused and the
    // comparison of b with a would prove nothing.
    QVERIFY(!old.isNull());
    QVERIFY(b != a);
    QCOMPARE(FormA::loads, 2);
    QCOMPARE(b->state, QString("loaded")); // design state again, then its load
    flushDeletes();
    QVERIFY(old.isNull());
    // Deleting the old window must not remove the new one of the same class from the registry.
    QCOMPARE(Forms::find<FormA>(), b);
}

void TestForms::cancelledUnloadKeepsWindow()
{
    FormA *a = Forms::Show<FormA>();
    QVERIFY(a->isVisible());
    FormA::refuse = true;
    QVERIFY(!Forms::Unload(a));
    QCOMPARE(FormA::unloads, 1);
    // Shows that the refused unload left no delete pending: if it had, the window would go here
    // and the lookup below would fail.
    flushDeletes();
    QCOMPARE(Forms::find<FormA>(), a);
    QVERIFY(a->isVisible());
    QVERIFY(!a->isUnloaded());
    QCOMPARE(Forms::get<FormA>(), a);
    QCOMPARE(FormA::loads, 1);
}

void TestForms::closeBoxRunsUnload_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("unloads") << false;
    QTest::newRow("refuses") << true;
}

void TestForms::closeBoxRunsUnload()
{
    QFETCH(bool, refuse);
    FormA *a = Forms::Show<FormA>();
    QPointer<FormA> guard(a);
    FormA::refuse = refuse;
    // close() returns whether the close event was accepted, so a refusing unload step has to end
    // up as an ignored event.
    const bool closed = a->close();
    QCOMPARE(closed, !refuse);
    QCOMPARE(FormA::unloads, 1);
    QCOMPARE(Forms::isLoaded<FormA>(), refuse);
    flushDeletes();
    QCOMPARE(guard.isNull(), !refuse);
    // Only the refusing row may touch a, since in the other row the flush has deleted it.
    if (refuse) QVERIFY(a->isVisible());
}

void TestForms::windowUnloadingItselfInLoad()
{
    // The window is already unloaded when its load step returns, so get() gives null and not a
    // pointer to a window about to be deleted.
    QCOMPARE(Forms::get<FormB>(), nullptr);
    QVERIFY(!Forms::isLoaded<FormB>());
    flushDeletes();
}

void TestForms::unloadStepIsNotRunTwice()
{
    FormC *c = Forms::get<FormC>();
    QVERIFY(Forms::Unload(c));
    QCOMPARE(FormC::unloads, 1);
    // c can still be passed because no flushDeletes() has run since the first unload.
    QVERIFY(Forms::Unload(c)); // already unloaded: nothing runs again
    QCOMPARE(FormC::unloads, 1);
    QVERIFY(Forms::isLoaded<FormA>()); // loaded by FormC's unload step
    QVERIFY(!Forms::isLoaded<FormC>());
}

void TestForms::unloadAllRespectsCancel()
{
    Forms::get<FormA>();
    Forms::get<FormC>(); // its unload loads FormA again if missing
    QCOMPARE(Forms::loaded().size(), 2);
    FormA::refuse = true;
    // FormA refuses and stays, but that must not stop FormC from being unloaded. One window of the
    // two is left.
    Forms::UnloadAll();
    QCOMPARE(Forms::loaded().size(), 1);
    QVERIFY(Forms::isLoaded<FormA>());
    FormA::refuse = false;
    Forms::UnloadAll();
    QVERIFY(Forms::loaded().isEmpty());
}

void TestForms::showAndHide()
{
    FormA *a = Forms::Show<FormA>();
    QCOMPARE(FormA::loads, 1);
    QVERIFY(a->isVisible());
    Forms::Hide<FormA>();
    QVERIFY(!a->isVisible());
    QVERIFY(Forms::isLoaded<FormA>());
    Forms::Hide<FormC>(); // not loaded: nothing happens, nothing loads
    QVERIFY(!Forms::isLoaded<FormC>());
}

void TestForms::controlArrayLoadsCopiesOfTemplate()
{
    // Declared before the array, so the array is destroyed first, while the widgets owned by w
    // still exist.
    QWidget w;
    auto *templ = new ImageButton(&w, "Go");
    templ->setObjectName("Command3");
    templ->setGeometry(10, 20, 80, 30);
    templ->setFont(QFont("DejaVu Sans", 15));
    templ->setCaptionColor(Qt::blue);
    templ->setEnabled(false);
    ControlArray<ImageButton> arr(templ);
    int loadedIndex = -1;
    arr.onLoad = [&](int i, ImageButton *) { loadedIndex = i; };

    ImageButton *e = arr.load(3);
    QVERIFY(e);
    QCOMPARE(loadedIndex, 3);
    QCOMPARE(e->parentWidget(), &w);
    QCOMPARE(e->objectName(), QString("Command3"));
    QCOMPARE(e->geometry(), templ->geometry());
    QCOMPARE(e->font().pointSize(), 15);
    QCOMPARE(e->caption(), QString("Go"));
    QCOMPARE(e->captionColor(), QColor(Qt::blue));
    QVERIFY(!e->isEnabled());
    // w is never shown, so isVisible() would be false anyway. isHidden() tests the element's own
    // state.
    QVERIFY(e->isHidden());
    QCOMPARE(e->property("index").toInt(), 3);
    QCOMPARE(arr.load(3), e); // loaded already: the same element
    // Index 0 is the template, so after load(3) the highest index is 3 but only two elements
    // exist, 0 and 3. Reading the gap at 2 gives null and creates nothing.
    QCOMPARE(arr.ubound(), 3);
    QCOMPARE(arr.count(), 2);
    QVERIFY(!arr.exists(2));
    QCOMPARE(arr[2], nullptr);
    QCOMPARE(arr.load(-1), nullptr);
    QCOMPARE(arr.load(40000), nullptr);

    // QLabel elements take the template's text.
    auto *lt = new QLabel("word", &w);
    ControlArray<QLabel> labels(lt);
    QCOMPARE(labels.load(1)->text(), QString("word"));
}

void TestForms::controlArrayUnloadFromOwnHandler()
{
    QWidget w;
    auto *templ = new ImageButton(&w, "x");
    ControlArray<ImageButton> arr(templ);
    ImageButton *e = arr.load(1);
    e->show();
    QPointer<ImageButton> guard(e);
    // The element unloads itself while it is still emitting clicked, so it may be hidden and
    // dropped from the array at once, but must not be deleted until control has left its own event
    // handler.
    connect(e, &ImageButton::clicked, this, [&] { arr.unload(1); });
    w.show();
    QTest::mouseClick(e, Qt::LeftButton);
    QVERIFY(!arr.exists(1));
    QVERIFY(e->isHidden());
    flushDeletes();
    QVERIFY(guard.isNull());
    arr.unload(0); // the template stays
    QCOMPARE(arr[0], templ);
    QCOMPARE(arr.ubound(), 0);

    // An element deleted elsewhere reads as missing.
    ImageButton *e2 = arr.load(2);
    // Bypasses unload(), so the array has to notice by itself that the widget is gone, and
    // ubound() falls back to the template's 0.
    delete e2;
    QVERIFY(!arr.exists(2));
    QCOMPARE(arr.ubound(), 0);
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
