/*
 * Tests the tips window through the settings store and tip files of a fresh Folder. A test writes
 * a page's file or flag, opens the window with show(), drives it by clicks or direct handler
 * calls, and compares the labels, the box and the stored flags. The files go in before show(), and
 * a window still open is reused by the next show(), so a test that changes pages gets the same
 * Form10. Folder's destructor unloads what is left.
 */
#include "UiFolder.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "ui/Form10.h"
#include "ui/Tips.h"
#include <QLabel>
#include <QtTest>

using namespace uitest;

namespace {

// The counter line as it reads: 共, the count, 条，当前是第, the number, 条.
QString counter(Form10 *f)
{
    return f->Label3[0]->text() + f->Label5->text() + f->Label3[1]->text() + f->Label6->text()
           + f->Label3[2]->text();
}

// The window's state in one line: number, tip, and "<" when "上一条" is enabled.
QString state(Form10 *f)
{
    return f->Label6->text() + ":" + f->Label4->text() + (f->Command2->isEnabled() ? " <" : "");
}

// Returns the window that is open after the call, whether new or reused; null when there is none.
Form10 *show(Folder &folder, int page, QWidget *owner = nullptr)
{
    ui::ShowTipsWindow(page, folder.settings, owner);
    return Forms::find<Form10>();
}

void setFlags(Folder &folder, const QString &value)
{
    for (int page = 1; page <= 7; ++page) folder.settings.setValue(*SettingsStore::tipsAtStart(page), value);
}

} // namespace

class TestForm10 : public QObject {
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

void TestForm10::stepsThroughTheTips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicks"); // n: 下一条, p: 上一条
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("states"); // at the opening, then after each click
    // Tips lie between the marks, so four marks make three tips. Each row lists one state more
    // than it has clicks: here tip 3 is followed by tip 1 again.
    QTest::newRow("three tips, next wraps to the first")
        << "$T1$T2$T3$" << "nnn" << "共3条，当前是第1条"
        << QStringList{"1:T1", "2:T2 <", "3:T3 <", "1:T1"};
    // The second p comes at tip 1, where the button is disabled, so the state repeats: 1, 2, 1, 1,
    // 2, 3.
    QTest::newRow("previous stops at the first")
        << "$T1$T2$T3$" << "nppnn" << "共3条，当前是第1条"
        << QStringList{"1:T1", "2:T2 <", "1:T1", "1:T1", "2:T2 <", "3:T3 <"};
    QTest::newRow("one tip") << "$T1$" << "nnp" << "共1条，当前是第1条"
                             << QStringList{"1:T1", "1:T1", "1:T1", "1:T1"};
    QTest::newRow("a tip of several lines")
        << "$第一行\r\n第二行$T2$" << "n" << "共2条，当前是第1条"
        << QStringList{"1:第一行\n第二行", "2:T2 <"};
    QTest::newRow("an empty tip") << "$$T2$" << "n" << "共2条，当前是第1条" << QStringList{"1:", "2:T2 <"};
    // Text after the last mark is no tip, so the count stays 2.
    QTest::newRow("a line break after the last mark")
        << "$T1$T2$\r\n" << "nn" << "共2条，当前是第1条" << QStringList{"1:T1", "2:T2 <", "1:T1"};
    QTest::newRow("markup is text") << "$<b>T1</b>$" << "" << "共1条，当前是第1条"
                                    << QStringList{"1:<b>T1</b>"};
}

void TestForm10::stepsThroughTheTips()
{
    QFETCH(QString, text);
    QFETCH(QString, clicks);
    QFETCH(QString, count);
    QFETCH(QStringList, states);
    Folder folder;
    QVERIFY(folder.dir.writeText936("\\help\\2.knt", text));
    Form10 *f = show(folder, 2);
    QVERIFY(f && f->isVisible());
    QCOMPARE(counter(f), count);
    QCOMPARE(f->Label4->textFormat(), Qt::PlainText);
    QStringList seen{state(f)};
    for (QChar c : clicks) {
        ImageButton *b = c == 'n' ? f->Command1 : f->Command2;
        QTest::mouseClick(b, Qt::LeftButton);
        seen << state(f);
        // Cuts the number out of the count line: in 共3条 the 条 is at index 2, so mid(1, 1) gives 3.
        // The total must not change while stepping.
        QCOMPARE(f->Label5->text(), count.mid(1, count.indexOf("条") - 1));
    }
    QCOMPARE(seen, states);
}

void TestForm10::textWithoutTipsShowsNone_data()
{
    // QByteArray() is null but QByteArray("") is only empty, so isNull() can tell a missing file
    // from an empty one.
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    // T1 lies between two marks here, but without a mark at the end the whole text counts as
    // having no tips.
    QTest::newRow("no closing mark") << QByteArray("$T1$T2");
    QTest::newRow("no opening mark") << QByteArray("T1$T2$");
    QTest::newRow("one mark") << QByteArray("$");
    QTest::newRow("no marks") << QByteArray("just text");
    QTest::newRow("blanks only") << QByteArray(" \r\n ");
}

void TestForm10::textWithoutTipsShowsNone()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    if (!bytes.isNull()) QVERIFY(folder.dir.writeBytes("\\help\\5.knt", bytes));
    Form10 *f = show(folder, 5);
    QVERIFY(f && f->isVisible());
    QCOMPARE(counter(f), QString("共0条，当前是第0条"));
    QCOMPARE(f->Label4->text(), QString());
    // Neither button leads anywhere; a click on them changes nothing.
    QVERIFY(!f->Command1->isEnabled());
    QVERIFY(!f->Command2->isEnabled());
    // Called directly, since a disabled button ignores mouse clicks and the handlers themselves
    // would not run.
    f->Command1_Click();
    f->Command2_Click();
    QCOMPARE(counter(f), QString("共0条，当前是第0条"));
    // The flag is still the page's own to set.
    QTest::mouseClick(f->Label7, Qt::LeftButton);
    f->Command5_Click();
    // One toggle from a flag that was never set gives 1, so unset counts as off.
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage5), QString("1"));
}

void TestForm10::tipsFileInAnyEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Chinese text makes a wrong decoding show in the label, not only in the count.
    const QString text = "$按F12键再听一遍。$按PageDown键进入下一句。$";
    QTest::newRow("code page 936") << platform::Encode936(text);
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("rtf") << platform::PlainTextToRtf(text);
}

void TestForm10::tipsFileInAnyEncoding()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    QVERIFY(folder.dir.writeBytes("\\help\\1.knt", bytes));
    Form10 *f = show(folder, 1);
    QCOMPARE(counter(f), QString("共2条，当前是第1条"));
    QCOMPARE(f->Label4->text(), QString("按F12键再听一遍。"));
}

void TestForm10::flagStoredOnClose_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<bool>("ticked"); // the box at the opening
    QTest::addColumn<QString>("stored");
    QTest::newRow("on, kept") << "1" << 0 << true << "1";
    QTest::newRow("on, cleared") << "1" << 1 << true << "0";
    QTest::newRow("off, ticked") << "0" << 1 << false << "1";
    QTest::newRow("off, twice") << "0" << 2 << false << "0";
    // Flags are read as numbers and written back in plain form: 1.0 becomes 1, and yes becomes 0
    // even with no toggle.
    QTest::newRow("a number written otherwise") << "1.0" << 0 << true << "1";
    QTest::newRow("not a number: off") << "yes" << 0 << false << "0";
    QTest::newRow("empty: off") << "" << 1 << false << "1";
}

void TestForm10::flagStoredOnClose()
{
    QFETCH(QString, flag);
    QFETCH(int, toggles);
    QFETCH(bool, ticked);
    QFETCH(QString, stored);
    Folder folder;
    // The dash is a marker: after the close, pages 1 to 6 must still hold it, which shows that the
    // close wrote none of them.
    setFlags(folder, "-");
    folder.settings.setValue(Setting::TipsAtStartPage7, flag);
    Form10 *f = show(folder, 7);
    QCOMPARE(f->Check1, ticked ? 1 : 0);
    // Kept to compare with: an even number of toggles must bring this picture back, an odd number
    // must not.
    const QImage openedWith = f->Image2->pixmap().toImage();
    for (int i = 0; i < toggles; ++i) QTest::mouseClick(f->Label7, Qt::LeftButton);
    // The picture follows the box; nothing is stored before the close.
    QCOMPARE(f->Image2->pixmap().toImage() == openedWith, toggles % 2 == 0);
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage7), flag);
    QTest::mouseClick(f->Command5, Qt::LeftButton);
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage7), stored);
    for (int page = 1; page <= 6; ++page) QCOMPARE(folder.settings.value(*SettingsStore::tipsAtStart(page)), QString("-"));
    // The close leaves the deletion to a deferred event, which is delivered here before find() is
    // expected to come back empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Forms::find<Form10>());
}

void TestForm10::showingForAnotherPageTakesItsTips()
{
    Folder folder;
    setFlags(folder, "1");
    QVERIFY(folder.dir.writeText936("\\help\\2.knt", "$S1$S2$"));
    QVERIFY(folder.dir.writeText936("\\help\\6.knt", "$M1$M2$M3$"));
    Form10 *f = show(folder, 2);
    // Moves to tip 2 and unticks the box, so a reload would show up as tip 1 or a ticked box.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QTest::mouseClick(f->Label7, Qt::LeftButton);
    // Shown again for the same page, it keeps the tip and the box it has.
    QCOMPARE(show(folder, 2), f);
    QCOMPARE(state(f), QString("2:S2 <"));
    QCOMPARE(f->Check1, 0);

    // Shown for the mini window: its tips and its flag; the sentence page
    // keeps the choice made for it.
    folder.settings.setValue(Setting::TipsAtStartPage6, "0");
    QCOMPARE(show(folder, 6), f);
    QCOMPARE(f->pageCode(), 6);
    QCOMPARE(counter(f), QString("共3条，当前是第1条"));
    QCOMPARE(state(f), QString("1:M1"));
    QCOMPARE(f->Check1, 0);
    // The page 2 flag went from 1 to 0 with no close in between: changing pages stores the box of
    // the page left.
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage2), QString("0"));
    QTest::mouseClick(f->Label7, Qt::LeftButton);
    f->Command5_Click();
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage6), QString("1"));
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage2), QString("0"));

    // A page without a mode writes no flag.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setFlags(folder, "1");
    f = show(folder, 0);
    QCOMPARE(f->Check1, 0);
    QTest::mouseClick(f->Label7, Qt::LeftButton);
    f->Command5_Click();
    for (int page = 1; page <= 7; ++page) QCOMPARE(folder.settings.value(*SettingsStore::tipsAtStart(page)), QString("1"));
}

void TestForm10::ownerWindow()
{
    Folder folder;
    setFlags(folder, "1");
    QVERIFY(folder.dir.writeText936("\\help\\3.knt", "$K1$"));
    // The mini window's tips have no owner.
    Form10 *f = show(folder, 6, nullptr);
    QVERIFY(!f->parentWidget());
    QVERIFY(f->isWindow() && f->isVisible());
    // A practice window's tips are a window of their own in front of it.
    auto *owner = new QWidget;
    owner->show();
    // The open window is handed to the owner. Qt hides a widget when its parent changes, so the
    // visible check proves it was shown again.
    QCOMPARE(show(folder, 3, owner), f);
    QCOMPARE(f->parentWidget(), owner);
    QVERIFY(f->isWindow() && f->isVisible());
    QCOMPARE(f->Label4->text(), QString("K1"));
    // They go with their owner, keeping the learner's choice.
    QTest::mouseClick(f->Label7, Qt::LeftButton);
    // Deleting the owner deletes f as its child, so f must not be used afterwards. The box was
    // unticked from 1, and 0 is stored although Command5 was never clicked.
    delete owner;
    QVERIFY(!Forms::find<Form10>());
    QCOMPARE(folder.settings.value(Setting::TipsAtStartPage3), QString("0"));
}

QTEST_MAIN(TestForm10)
#include "tst_form10.moc"
