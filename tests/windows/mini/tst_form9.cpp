#include "MiniFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "windows/mini/Form3.h"
#include "windows/mini/Form9.h"
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace minitest;
using platform::DialogScript;

namespace {
// The bar opened by "迷你", then its dialog by "播放设置".
Form9 *openDialog(Form3 *&bar)
{
    bar = OpenMini();
    if (!bar) return nullptr;
    bar->AR4->trigger();
    return Forms::find<Form9>();
}
} // namespace

// The playback settings dialog of the mini window: what it shows of the
// bar's repeat count and pause, kept within its ranges, and what 确定,
// 取消 and the close mark give back.
class TestForm9 : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }

    void showsTheBarsValues_data();
    void showsTheBarsValues();
    void okGivesTheValuesToTheBar();
    void cancelAndCloseMarkGiveNothing_data();
    void cancelAndCloseMarkGiveNothing();
    void openedAgainWhileOpen();
};

void TestForm9::showsTheBarsValues_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("shownCount");
    QTest::addColumn<int>("shownInterval");
    QTest::newRow("3 and 2") << "3" << "2" << 3 << 2;
    QTest::newRow("at the top") << "100" << "60" << 100 << 60;
    QTest::newRow("above the ranges") << "150" << "75" << 100 << 60;
    QTest::newRow("below") << "-2" << "-3" << 0 << 0;
    QTest::newRow("fractions") << "2.5" << "1.6" << 2 << 2;
    QTest::newRow("empty") << "" << "" << 0 << 0;
    QTest::newRow("not numbers") << "many" << "long" << 0 << 0;
}

void TestForm9::showsTheBarsValues()
{
    QFETCH(QString, count);
    QFETCH(QString, interval);
    QFETCH(int, shownCount);
    QFETCH(int, shownInterval);
    Folder folder;
    folder.setKey("小窗口", "朗读次数", count);
    folder.setKey("小窗口", "间隔时间", interval);
    Form3 *f = OpenMini();
    QVERIFY(f);
    QCOMPARE(f->mcr(), count);
    f->move(200, 30);
    f->AR4->trigger();
    Form9 *d = Forms::find<Form9>();
    QVERIFY(d && d->isVisible());
    // Under the bar's top edge, flush with its left.
    QCOMPARE(d->pos(), QPoint(200, 30 + platform::Twips(900)));
    QCOMPARE(d->HScroll1->maximum(), 100);
    QCOMPARE(d->HScroll2->maximum(), 60);
    QCOMPARE(d->HScroll1->value(), shownCount);
    QCOMPARE(d->HScroll2->value(), shownInterval);
    QCOMPARE(d->Label3->text(), QString::number(shownCount));
    QCOMPARE(d->Label4->text(), QString::number(shownInterval));
    // 确定 untouched gives the numbers shown.
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    QVERIFY(!Forms::find<Form9>());
    QCOMPARE(f->mcr(), QString::number(shownCount));
    QCOMPARE(f->mco(), QString::number(shownInterval));
}

void TestForm9::okGivesTheValuesToTheBar()
{
    Folder folder;
    Form3 *f = nullptr;
    Form9 *d = openDialog(f);
    QVERIFY(f && d);
    d->HScroll1->setValue(5);
    d->HScroll2->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(d->Label3->text(), QString("5"));
    QCOMPARE(d->Label4->text(), QString("0"));
    // The bar plays on meanwhile.
    EndOfPlay();
    QVERIFY(f->Timer1->enabled());
    d->Command2_Click();
    QVERIFY(!Forms::find<Form9>());
    QCOMPARE(f->mcr(), QString("5"));
    QCOMPARE(f->mco(), QString("0"));
    // The count holds at the next repeat decision: five plays in all; the
    // pause from the next sentence on.
    QCOMPARE(f->Timer1->interval(), 2010);
    for (int play = 1; play < 5; ++play) {
        QVERIFY(f->Timer1->tick());
        QCOMPARE(f->Label2->text(), QString("5"));
        EndOfPlay();
    }
    QVERIFY(f->Timer1->tick());
    QCOMPARE(f->Label2->text(), QString("6"));
    QCOMPARE(f->Timer1->interval(), 10);
    // The close stores them.
    f->AR5_Click();
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatCount), QString("5"));
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatInterval), QString("0"));
}

void TestForm9::cancelAndCloseMarkGiveNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("取消") << 0;
    QTest::newRow("close mark") << 1;
}

void TestForm9::cancelAndCloseMarkGiveNothing()
{
    QFETCH(int, button);
    Folder folder;
    Form3 *f = nullptr;
    Form9 *d = openDialog(f);
    QVERIFY(f && d);
    QCOMPARE(d->Command1[0]->caption(), QString("取消"));
    d->HScroll1->setValue(9);
    d->HScroll2->setValue(9);
    QTest::mouseClick(d->Command1[button], Qt::LeftButton);
    QVERIFY(!Forms::find<Form9>());
    QCOMPARE(f->mcr(), QString("3"));
    QCOMPARE(f->mco(), QString("2"));
}

void TestForm9::openedAgainWhileOpen()
{
    Folder folder;
    Form3 *f = nullptr;
    Form9 *d = openDialog(f);
    QVERIFY(f && d);
    d->HScroll1->setValue(7);
    f->setPlaybackSettings("4", "4");
    f->AR4->trigger(); // brought forward, not read again
    QCOMPARE(Forms::find<Form9>(), d);
    QCOMPARE(d->Label3->text(), QString("7"));
    // A dialog left open after the bar closed tells nobody.
    f->AR5_Click();
    d->Command2_Click();
    QVERIFY(!Forms::find<Form9>());
    QCOMPARE(Forms::find<MainWindow>()->settings.value(Setting::MiniBarRepeatCount), QString("4"));
}

QTEST_MAIN(TestForm9)
#include "tst_form9.moc"
