/*
 * Feeds key and mouse events to a window's controls and steps the sound by hand. The key functions
 * share one choice of target, the focused control or else the window. Clicks on labels and hit
 * tests use label centres converted by platform::Twips. Advance() moves the clock and then ticks
 * the engine watches, and EndOfPlay() repeats it until a play is counted.
 */
#include "support/WindowDriving.h"
#include "lessons/LessonLayout.h"
#include "platform/LabelArray.h"
#include "platform/LabelCanvas.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "platform/audio/ManualAudio.h"
#include "playback/Playback.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace testsupport {

namespace {
// The focus widget is the application's, not this window's: focus in another window, or none,
// falls back to the window itself.
QWidget *keyTarget(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && window->isAncestorOf(focus) ? focus : window;
}
} // namespace

void Activate(QWidget *window)
{
    if (!window) return;
    QApplication::setActiveWindow(window);
    window->activateWindow();
}

void HoldKey(QWidget *window, Qt::Key key)
{
    QTest::keyPress(keyTarget(window), key);
}

void ReleaseKey(QWidget *window, Qt::Key key)
{
    QTest::keyRelease(keyTarget(window), key);
}

void AddAltGestureRows()
{
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("slow");
    // Each text must match a branch of AltGesture(); one that matches none would act as Alt alone.
    QTest::newRow("Alt alone") << "" << true;
    QTest::newRow("Alt+Tab") << "Tab" << false;
    QTest::newRow("Alt+F4") << "F4" << false;
    QTest::newRow("Alt with a click") << "click" << false;
    QTest::newRow("Alt, the window left") << "leave" << false;
}

void AltGesture(QWidget *window, const QString &with)
{
    // QTest::keyClick with the Alt modifier would press and release Alt itself and so end the held
    // Alt early.
    auto keyWithAlt = [window](Qt::Key key) {
        QWidget *target = keyTarget(window);
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
        QApplication::sendEvent(target, &release);
    };
    QWidget elsewhere;
    HoldKey(window, Qt::Key_Alt);
    if (with == QLatin1String("Tab")) keyWithAlt(Qt::Key_Tab);
    else if (with == QLatin1String("F4")) keyWithAlt(Qt::Key_F4);
    else if (with == QLatin1String("click")) QTest::mouseClick(window, Qt::LeftButton, Qt::AltModifier, QPoint(300, 20));
    else if (with == QLatin1String("leave")) {
        elsewhere.show();
        Activate(&elsewhere);
        Activate(window);
    }
    ReleaseKey(window, Qt::Key_Alt);
}

void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods, const QString &text)
{
    QWidget *target = keyTarget(window);
    if (text.isEmpty()) {
        QTest::keyClick(target, key, mods);
        return;
    }
    // keyClick makes up its text from the key code, so a given text needs events built by hand.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget *window, const QString &text)
{
    QTest::keyClicks(keyTarget(window), text);
}

void ClickItem(LabelCanvas *canvas, const LabelArray &labels, int index, Qt::MouseButton button,
               Qt::KeyboardModifiers mods)
{
    const LabelItem &it = labels[index];
    QTest::mouseClick(canvas, button, mods,
                      QPoint(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2)));
}

int FirstReachable(const LabelCanvas *canvas, const LabelArray &labels, int arrayId)
{
    for (int i = 1; i <= labels.ubound(); ++i) {
        if (!labels.exists(i) || !labels[i].visible) continue;
        const LabelItem &it = labels[i];
        int hitArray = -1, hitIndex = -1;
        const QPoint centre(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2));
        // Both the array and the index must match, as a label of another array at the same point
        // can carry the same index.
        if (canvas->itemAt(centre, &hitArray, &hitIndex) && hitArray == arrayId && hitIndex == i) return i;
    }
    return 0;
}

QPoint BarePoint(const LabelCanvas *canvas)
{
    int arrayId = -1, index = -1;
    // Scans from the top right corner leftwards and then down in 4-pixel steps, so a narrower gap
    // can be missed. The null point (0, 0) is never scanned, as y starts at 2.
    for (int y = 2; y < canvas->height(); y += 4)
        for (int x = canvas->width() - 2; x > 0; x -= 4)
            if (!canvas->itemAt(QPoint(x, y), &arrayId, &index)) return QPoint(x, y);
    return QPoint();
}

void Advance(platform::ManualAudioClock &clock, int ms)
{
    playback::Playback &pb = playback::Playback::instance();
    // Whole steps only: 25 ms runs three of them, 30 ms on the clock. The clock moves first, so
    // each watch sees the new time.
    for (int t = 0; t < ms; t += 10) {
        clock.advance(10);
        pb.mediaPlayerWatch()->tick();
        pb.mciWatch()->tick();
        pb.secondEngineWatch()->tick();
    }
}

void EndOfPlay(platform::ManualAudioClock &clock)
{
    playback::Playback &pb = playback::Playback::instance();
    const int before = pb.playCount();
    // One step per check stops the clock right after the play is counted; 6000 ms bounds the wait.
    // A failed QVERIFY2 returns from this function only, and the caller runs on.
    for (int t = 0; t < 6000 && pb.playCount() == before; t += 10) Advance(clock, 10);
    QVERIFY2(pb.playCount() == before + 1, "the end of the segment was not seen");
}

QStringList UnderlinedWords(const lessons::LessonLayout &l)
{
    QStringList s;
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (l.underlines.exists(i) && l.underlines[i].visible && !l.words[i].recordTail) s << l.words[i].caption;
    return s;
}

QList<int> RecordTails(const lessons::LessonLayout &l)
{
    QList<int> t;
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (l.words[i].recordTail) t << i;
    return t;
}

int FirstLabel(const lessons::LessonLayout &l, const QString &caption)
{
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (l.words[i].caption == caption) return i;
    return 0;
}

} // namespace testsupport
