/*
 * Checks the tips window from the file it reads to the flag it stores. Most tests write a tips
 * file into a Folder, open the window for a page through show(), then click or call its slots and
 * compare the text on its labels. The page number picks both the file, such as \help\2.knt for
 * page 2, and the setting that holds the show-at-start flag. That flag changes in the window first
 * and reaches the settings when the window closes, moves to another page or goes with its owner.
 */
#include "UiFolder.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "ui/TipsWindow.h"
#include "ui/Tips.h"
#include <QLabel>
#include <QtTest>

using namespace uitest;

namespace {

// The counter line as it reads: 共, the count, 条，当前是第, the number, 条.
QString counter(TipsWindow *f)
{
    // Three fixed texts alternate with two numbers: count 3 and number 1 read 共3条，当前是第1条.
    return f->counterTextLabels[0]->text() + f->tipCountLabel->text() + f->counterTextLabels[1]->text() + f->tipNumberLabel->text()
           + f->counterTextLabels[2]->text();
}

// The window's state in one line: number, tip, and "<" when "上一条" is enabled.
QString state(TipsWindow *f)
{
    return f->tipNumberLabel->text() + ":" + f->tipLabel->text() + (f->previousButton->isEnabled() ? " <" : "");
}

// The window is looked up through Forms after the call, so comparing two results shows whether the
// same window was used again.
TipsWindow *show(Folder &folder, int page, QWidget *owner = nullptr)
{
    ui::ShowTipsWindow(page, folder.settings, owner);
    return Forms::find<TipsWindow>();
}

// Gives the flags of pages 1 to 7 one known value, so a later comparison shows which of them a
// test changed.
void setFlags(Folder &folder, const QString &value)
{
    for (int page = 1; page <= 7; ++page) folder.settings.setValue(*SettingsStore::tipsAtStart(page), value);
}

} // namespace

class TestTipsWindow : public QObject {
    Q_OBJECT
private slots:
    void stepsThroughTheTips_data();
    void stepsThroughTheTips();
    void textWithoutTipsShowsNone_data();
    void textWithoutTipsShowsNone();
    void tipsFileInAnyEncoding_data();
    void tipsFileInAnyEncoding();
    void flagStoredOnClose_data();
    void flagStoredOnClose();
    void showingForAnotherPageTakesItsTips();
    void ownerWindow();
};

void TestTipsWindow::stepsThroughTheTips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicks"); // n: 下一条, p: 上一条
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("states"); // at the opening, then after each click
    // The state list is one longer than the clicks: "nnn" gives the opening state and three more,
    // the last back at tip 1.
    QTest::newRow("three tips, next wraps to the first")
        << "$T1$T2$T3$" << "nnn" << "共3条，当前是第1条"
        << QStringList{"1:T1", "2:T2 <", "3:T3 <", "1:T1"};
    // The second p finds tip 1 already showing and stays there, so the numbers run 1, 2, 1, 1, 2,
    // 3.
    QTest::newRow("previous stops at the first")
        << "$T1$T2$T3$" << "nppnn" << "共3条，当前是第1条"
        << QStringList{"1:T1", "2:T2 <", "1:T1", "1:T1", "2:T2 <", "3:T3 <"};
    QTest::newRow("one tip") << "$T1$" << "nnp" << "共1条，当前是第1条"
                             << QStringList{"1:T1", "1:T1", "1:T1", "1:T1"};
    // The file's \r\n must arrive in the label as a plain \n.
    QTest::newRow("a tip of several lines")
        << "$第一行\r\n第二行$T2$" << "n" << "共2条，当前是第1条"
        << QStringList{"1:第一行\n第二行", "2:T2 <"};
    // Two marks side by side enclose an empty tip, which still counts, so the total is 2.
    QTest::newRow("an empty tip") << "$$T2$" << "n" << "共2条，当前是第1条" << QStringList{"1:", "2:T2 <"};
    // The line break behind the closing mark neither adds a third tip nor makes the text invalid.
    QTest::newRow("a line break after the last mark")
        << "$T1$T2$\r\n" << "nn" << "共2条，当前是第1条" << QStringList{"1:T1", "2:T2 <", "1:T1"};
    QTest::newRow("markup is text") << "$<b>T1</b>$" << "" << "共1条，当前是第1条"
                                    << QStringList{"1:<b>T1</b>"};
}

void TestTipsWindow::stepsThroughTheTips()
{
    QFETCH(QString, text);
    QFETCH(QString, clicks);
    QFETCH(QString, count);
    QFETCH(QStringList, states);
    Folder folder;
    // The file has to exist before show(), which is when the first tip is expected on the label.
    QVERIFY(folder.dir.writeText936("\\help\\2.knt", text));
    TipsWindow *f = show(folder, 2);
    QVERIFY(f && f->isVisible());
    QCOMPARE(counter(f), count);
    QCOMPARE(f->tipLabel->textFormat(), Qt::PlainText);
    QStringList seen{state(f)};
    for (QChar c : clicks) {
        ImageButton *b = c == 'n' ? f->nextButton : f->previousButton;
        QTest::mouseClick(b, Qt::LeftButton);
        seen << state(f);
        // Cuts the number out of the expected line: in 共3条 the 条 is at index 2, so mid(1, 1) gives
        // "3". Stepping must leave the total alone.
        QCOMPARE(f->tipCountLabel->text(), count.mid(1, count.indexOf("条") - 1));
    }
    QCOMPARE(seen, states);
}

void TestTipsWindow::textWithoutTipsShowsNone_data()
{
    // A null array and an empty one differ here: the first writes no file, the second writes a
    // file of zero bytes.
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    // Without the closing mark the whole text is rejected; T1 is not kept although it stands
    // between two marks.
    QTest::newRow("no closing mark") << QByteArray("$T1$T2");
    QTest::newRow("no opening mark") << QByteArray("T1$T2$");
    QTest::newRow("one mark") << QByteArray("$");
    QTest::newRow("no marks") << QByteArray("just text");
    QTest::newRow("blanks only") << QByteArray(" \r\n ");
}

void TestTipsWindow::textWithoutTipsShowsNone()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    if (!bytes.isNull()) QVERIFY(folder.dir.writeBytes("\\help\\5.knt", bytes));
    TipsWindow *f = show(folder, 5);
    QVERIFY(f && f->isVisible());
    QCOMPARE(counter(f), QString("共0条，当前是第0条"));
    QCOMPARE(f->tipLabel->text(), QString());
    // Neither button leads anywhere; a click on them changes nothing.
    QVERIFY(!f->nextButton->isEnabled());
    QVERIFY(!f->previousButton->isEnabled());
    // Called directly because a disabled button passes no click on; the slots themselves must cope
    // with an empty list.
    f->nextTip();
    f->previousTip();
    QCOMPARE(counter(f), QString("共0条，当前是第0条"));
    // The flag is still the page's own to set.
    QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    f->closeTipsWindow();
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage5), QString("1"));
}

void TestTipsWindow::tipsFileInAnyEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Three marks enclose two tips. Each row holds this same text in another encoding, so one
    // expected result serves them all.
    const QString text = "$按F12键再听一遍。$按PageDown键进入下一句。$";
    QTest::newRow("code page 936") << platform::Encode936(text);
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("rtf") << platform::PlainTextToRtf(text);
}

void TestTipsWindow::tipsFileInAnyEncoding()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    QVERIFY(folder.dir.writeBytes("\\help\\1.knt", bytes));
    TipsWindow *f = show(folder, 1);
    QCOMPARE(counter(f), QString("共2条，当前是第1条"));
    QCOMPARE(f->tipLabel->text(), QString("按F12键再听一遍。"));
}

void TestTipsWindow::flagStoredOnClose_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<bool>("ticked"); // the box at the opening
    QTest::addColumn<QString>("stored");
    QTest::newRow("on, kept") << "1" << 0 << true << "1";
    QTest::newRow("on, cleared") << "1" << 1 << true << "0";
    QTest::newRow("off, ticked") << "0" << 1 << false << "1";
    QTest::newRow("off, twice") << "0" << 2 << false << "0";
    // The flag is read as a number and written back as "1" even when nobody touches the box.
    QTest::newRow("a number written otherwise") << "1.0" << 0 << true << "1";
    QTest::newRow("not a number: off") << "yes" << 0 << false << "0";
    QTest::newRow("empty: off") << "" << 1 << false << "1";
}

void TestTipsWindow::flagStoredOnClose()
{
    QFETCH(QString, flag);
    QFETCH(int, toggles);
    QFETCH(bool, ticked);
    QFETCH(QString, stored);
    Folder folder;
    // The dash is a value the window never stores in these rows, so finding it later proves the
    // other six pages were left alone.
    setFlags(folder, "-");
    folder.settings.setValue(Setting::TipsAtStartPage7, flag);
    TipsWindow *f = show(folder, 7);
    QCOMPARE(f->showAtStartFlag, ticked ? 1 : 0);
    // Taken before the clicks: an even number of toggles must bring this picture back, an odd
    // number must not.
    const QImage openedWith = f->showAtStartBoxImage->pixmap().toImage();
    for (int i = 0; i < toggles; ++i) QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    // The picture follows the box; nothing is stored before the close.
    QCOMPARE(f->showAtStartBoxImage->pixmap().toImage() == openedWith, toggles % 2 == 0);
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage7), flag);
    QTest::mouseClick(f->closeButton, Qt::LeftButton);
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage7), stored);
    for (int page = 1; page <= 6; ++page) QCOMPARE(folder.settings.value(*SettingsStore::tipsAtStart(page)), QString("-"));
    // Deferred deletion waits for an event loop that is not running here, so it is carried out by
    // hand before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Forms::find<TipsWindow>());
}

void TestTipsWindow::showingForAnotherPageTakesItsTips()
{
    Folder folder;
    setFlags(folder, "1");
    QVERIFY(folder.dir.writeText936("\\help\\2.knt", "$S1$S2$"));
    QVERIFY(folder.dir.writeText936("\\help\\6.knt", "$M1$M2$M3$"));
    TipsWindow *f = show(folder, 2);
    QTest::mouseClick(f->nextButton, Qt::LeftButton);
    QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    // Shown again for the same page, it keeps the tip and the box it has.
    QCOMPARE(show(folder, 2), f);
    QCOMPARE(state(f), QString("2:S2 <"));
    QCOMPARE(f->showAtStartFlag, 0);

    // Shown for the mini window: its tips and its flag; the sentence page
    // keeps the choice made for it.
    folder.settings.setValue(Setting::TipsAtStartPage6, "0");
    QCOMPARE(show(folder, 6), f);
    QCOMPARE(f->pageCode(), 6);
    QCOMPARE(counter(f), QString("共3条，当前是第1条"));
    QCOMPARE(state(f), QString("1:M1"));
    QCOMPARE(f->showAtStartFlag, 0);
    // Page 2's cleared flag is already stored at this point, by the switch and not by a close.
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage2), QString("0"));
    QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    f->closeTipsWindow();
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage6), QString("1"));
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage2), QString("0"));

    // A page without a mode writes no flag.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With all flags at "1", a stray write of page 0's box would have to put "0" somewhere to go
    // unnoticed as a change; its box opens unticked and is then ticked.
    setFlags(folder, "1");
    f = show(folder, 0);
    QCOMPARE(f->showAtStartFlag, 0);
    QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    f->closeTipsWindow();
    for (int page = 1; page <= 7; ++page) QCOMPARE(folder.settings.value(*SettingsStore::tipsAtStart(page)), QString("1"));
}

void TestTipsWindow::ownerWindow()
{
    Folder folder;
    setFlags(folder, "1");
    QVERIFY(folder.dir.writeText936("\\help\\3.knt", "$K1$"));
    // The mini window's tips have no owner.
    TipsWindow *f = show(folder, 6, nullptr);
    QVERIFY(!f->parentWidget());
    QVERIFY(f->isWindow() && f->isVisible());
    // A practice window's tips are a window of their own in front of it.
    auto *owner = new QWidget;
    owner->show();
    // The open window is taken over by the new owner, not replaced, and must stay a top-level
    // window despite having a parent.
    QCOMPARE(show(folder, 3, owner), f);
    QCOMPARE(f->parentWidget(), owner);
    QVERIFY(f->isWindow() && f->isVisible());
    QCOMPARE(f->tipLabel->text(), QString("K1"));
    // They go with their owner, keeping the learner's choice.
    QTest::mouseClick(f->showAtStartLabel, Qt::LeftButton);
    // Deleting a parent deletes its children at once, so no deferred deletion has to be run. From
    // here f points to a destroyed window.
    delete owner;
    QVERIFY(!Forms::find<TipsWindow>());
    // The flag began as "1" and was toggled once; it must be stored although closeTipsWindow() was
    // not called by the test.
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage3), QString("0"));
}

QTEST_MAIN(TestTipsWindow)
#include "tst_tipswindow.moc"
