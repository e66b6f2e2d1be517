/*
 * Drives the mini bar's playback settings dialog through the real windows. A test sets up a
 * Folder, opens the bar and triggers playbackSettingsItem, then works the scroll bars and buttons
 * of the dialog it finds through Forms. Values go from the user's stored keys to the bar's texts,
 * from there into the scroll bars, and back to the bar when the dialog is accepted. The main
 * window's settings receive them when the bar exits. Timers are ticked by hand, so no test waits
 * for real pauses.
 */
#include "MiniFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "windows/mini/MiniBar.h"
#include "windows/mini/MiniPlaybackDialog.h"
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace minitest;
using platform::DialogScript;

namespace {
// The bar opened by "迷你", then its dialog by "播放设置".
MiniPlaybackDialog *openDialog(MiniBar *&bar)
{
    // The bar is handed out through the reference because the tests compare its values after the
    // dialog has closed; callers check both pointers.
    bar = OpenMini();
    if (!bar) return nullptr;
    bar->playbackSettingsItem->trigger();
    return Forms::find<MiniPlaybackDialog>();
}
} // namespace

// The playback settings dialog of the mini window: what it shows of the
// bar's repeat count and pause, kept within its ranges, and what 确定,
// 取消 and the close mark give back.
class TestMiniPlaybackDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so scripted answers and
    // messages do not carry over.
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void showsTheBarsValues_data();
    void showsTheBarsValues();
    void okGivesTheValuesToTheBar();
    void cancelAndCloseMarkGiveNothing_data();
    void cancelAndCloseMarkGiveNothing();
    void openedAgainWhileOpen();
};

void TestMiniPlaybackDialog::showsTheBarsValues_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("shownCount");
    QTest::addColumn<int>("shownInterval");
    QTest::newRow("3 and 2") << "3" << "2" << 3 << 2;
    QTest::newRow("at the top") << "100" << "60" << 100 << 60;
    QTest::newRow("above the ranges") << "150" << "75" << 100 << 60;
    QTest::newRow("below") << "-2" << "-3" << 0 << 0;
    // Rounded to the nearest whole number with halves going to the even one: 2.5 gives 2, and 1.6
    // also gives 2, which cutting off the fraction would not.
    QTest::newRow("fractions") << "2.5" << "1.6" << 2 << 2;
    // Text that holds no number counts as 0, here and in the next row.
    QTest::newRow("empty") << "" << "" << 0 << 0;
    QTest::newRow("not numbers") << "many" << "long" << 0 << 0;
}

void TestMiniPlaybackDialog::showsTheBarsValues()
{
    QFETCH(QString, count);
    QFETCH(QString, interval);
    QFETCH(int, shownCount);
    QFETCH(int, shownInterval);
    Folder folder;
    folder.setKey("小窗口", "朗读次数", count);
    folder.setKey("小窗口", "间隔时间", interval);
    MiniBar *f = OpenMini();
    QVERIFY(f);
    // The bar keeps the stored text as it is, even "150" or "many"; the limits apply only to what
    // the dialog shows.
    QCOMPARE(f->repeatCountText(), count);
    // A known position lets the dialog's expected place be worked out from it.
    f->move(200, 30);
    f->playbackSettingsItem->trigger();
    MiniPlaybackDialog *d = Forms::find<MiniPlaybackDialog>();
    QVERIFY(d && d->isVisible());
    // Under the bar's top edge, flush with its left.
    QCOMPARE(d->pos(), QPoint(200, 30 + platform::Twips(900)));
    QCOMPARE(d->countScrollBar->maximum(), 100);
    QCOMPARE(d->intervalScrollBar->maximum(), 60);
    QCOMPARE(d->countScrollBar->value(), shownCount);
    QCOMPARE(d->intervalScrollBar->value(), shownInterval);
    QCOMPARE(d->countValueLabel->text(), QString::number(shownCount));
    QCOMPARE(d->intervalValueLabel->text(), QString::number(shownInterval));
    // 确定 untouched gives the numbers shown.
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QVERIFY(!Forms::find<MiniPlaybackDialog>());
    // In the row "150" and "75" the bar's texts thus change to 100 and 60 although no scroll bar
    // was moved.
    QCOMPARE(f->repeatCountText(), QString::number(shownCount));
    QCOMPARE(f->repeatIntervalText(), QString::number(shownInterval));
}

void TestMiniPlaybackDialog::okGivesTheValuesToTheBar()
{
    Folder folder;
    MiniBar *f = nullptr;
    MiniPlaybackDialog *d = openDialog(f);
    QVERIFY(f && d);
    d->countScrollBar->setValue(5);
    d->intervalScrollBar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(d->countValueLabel->text(), QString("5"));
    QCOMPARE(d->intervalValueLabel->text(), QString("0"));
    // The bar plays on meanwhile.
    EndOfPlay();
    // The play ended before the settings were accepted, so this timer already runs with the old
    // pause of 2 seconds.
    QVERIFY(f->repeatTimer->enabled());
    d->acceptSettings();
    QVERIFY(!Forms::find<MiniPlaybackDialog>());
    QCOMPARE(f->repeatCountText(), QString("5"));
    QCOMPARE(f->repeatIntervalText(), QString("0"));
    // The count holds at the next repeat decision: five plays in all; the
    // pause from the next sentence on.
    QCOMPARE(f->repeatTimer->interval(), 2010);
    // One play has ended before the loop and four more end in it, 1 + 4 = 5, all on sentence 5;
    // the tick after the loop moves on to sentence 6.
    for (int play = 1; play < 5; ++play) {
        QVERIFY(f->repeatTimer->tick());
        QCOMPARE(f->sentenceNumberLabel->text(), QString("5"));
        EndOfPlay();
    }
    QVERIFY(f->repeatTimer->tick());
    QCOMPARE(f->sentenceNumberLabel->text(), QString("6"));
    // The interval is the pause in milliseconds plus 10: 2 seconds gave 2010 above, 0 gives 10.
    QCOMPARE(f->repeatTimer->interval(), 10);
    // The close stores them.
    f->exitBar();
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatCount), QString("5"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatInterval), QString("0"));
}

void TestMiniPlaybackDialog::cancelAndCloseMarkGiveNothing_data()
{
    // The column holds an index into cancelButtons; both buttons must behave alike.
    QTest::addColumn<int>("button");
    QTest::newRow("取消") << 0;
    QTest::newRow("close mark") << 1;
}

void TestMiniPlaybackDialog::cancelAndCloseMarkGiveNothing()
{
    QFETCH(int, button);
    Folder folder;
    MiniBar *f = nullptr;
    MiniPlaybackDialog *d = openDialog(f);
    QVERIFY(f && d);
    QCOMPARE(d->cancelButtons[0]->caption(), QString("取消"));
    // 9 differs from the bar's 3 and 2, so a value that leaked through would show below.
    d->countScrollBar->setValue(9);
    d->intervalScrollBar->setValue(9);
    QTest::mouseClick(d->cancelButtons[button], Qt::LeftButton);
    QVERIFY(!Forms::find<MiniPlaybackDialog>());
    QCOMPARE(f->repeatCountText(), QString("3"));
    QCOMPARE(f->repeatIntervalText(), QString("2"));
}

void TestMiniPlaybackDialog::openedAgainWhileOpen()
{
    Folder folder;
    MiniBar *f = nullptr;
    MiniPlaybackDialog *d = openDialog(f);
    QVERIFY(f && d);
    d->countScrollBar->setValue(7);
    // The bar now holds 4 while the dialog holds 7; a dialog that read the bar again would show 4.
    f->setPlaybackSettings("4", "4");
    f->playbackSettingsItem->trigger(); // brought forward, not read again
    QCOMPARE(Forms::find<MiniPlaybackDialog>(), d);
    QCOMPARE(d->countValueLabel->text(), QString("7"));
    // A dialog left open after the bar closed tells nobody.
    f->exitBar();
    d->acceptSettings();
    QVERIFY(!Forms::find<MiniPlaybackDialog>());
    // The 4 was stored as the bar closed; a 7 here would mean that the dialog still reached the
    // settings.
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatCount), QString("4"));
}

QTEST_MAIN(TestMiniPlaybackDialog)
#include "tst_miniplaybackdialog.moc"
