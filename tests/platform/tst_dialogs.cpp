/*
 * Checks the message boxes, the font and colour choosers and ShellOpen with nobody at the screen.
 * A test queues answers or sets a result in DialogScript, calls the dialog function, and then
 * reads back the calls that were logged. The script is shared by the whole process, so it is
 * enabled and emptied before each test and emptied again afterwards. The last test switches it off
 * to see that a box still returns on the headless platform.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QtTest>

using namespace platform;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // MsgBox falls back to this name when it is given no title, which
    // msgBoxAnswersInOrderAndRecords checks.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("句读")); }
    // Runs before every data row too. Enabling here also brings the script back if a test failed
    // while it was switched off.
    void init() { DialogScript::enable(); DialogScript::clear(); }
    void cleanup() { DialogScript::clear(); }

    void msgBoxDefaultAnswers_data();
    void msgBoxDefaultAnswers();
    void msgBoxAnswersInOrderAndRecords();
    void fontAndColourDialogs();
    void shellOpenRecordsTarget();
    void shellOpenFailureIsTold_data();
    void shellOpenFailureIsTold();
    void offscreenWithoutScriptNeverBlocks();
};

void TestDialogs::msgBoxDefaultAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK only") << int(vbOKOnly) << int(vbOK);
    QTest::newRow("OK cancel") << int(vbOKCancel | vbQuestion) << int(vbOK);
    QTest::newRow("abort retry ignore") << int(vbAbortRetryIgnore) << int(vbAbort);
    QTest::newRow("yes no cancel") << int(vbYesNoCancel) << int(vbYes);
    // The default-button flag moves the expected answer along the row of buttons: the second of
    // Yes and No is No.
    QTest::newRow("yes no, second default") << int(vbYesNo | vbDefaultButton2) << int(vbNo);
    QTest::newRow("yes no cancel, third default") << int(vbYesNoCancel | vbDefaultButton3) << int(vbCancel);
    QTest::newRow("retry cancel") << int(vbRetryCancel | vbExclamation) << int(vbRetry);
    // A default that points past the last button falls back to the first: the third of one button
    // gives OK.
    QTest::newRow("default beyond the buttons") << int(vbOKOnly | vbDefaultButton3) << int(vbOK);
}

// Nothing is queued here, so the answer has to come from the flags alone, and the log must hold
// the same flags and answer.
void TestDialogs::msgBoxDefaultAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    QCOMPARE(MsgBox("?", buttons), answer);
    QCOMPARE(DialogScript::last().buttons, buttons);
    QCOMPARE(DialogScript::last().result, answer);
}

void TestDialogs::msgBoxAnswersInOrderAndRecords()
{
    // Answers are used in the order they were pushed. Two are queued for three boxes, so the third
    // has to do without.
    DialogScript::pushMsgBoxAnswer(vbNo);
    DialogScript::pushMsgBoxAnswer(vbCancel);
    QCOMPARE(MsgBox(QStringLiteral("要删除吗？"), vbYesNo + vbQuestion), int(vbNo));
    QCOMPARE(MsgBox("second", vbOKCancel, QStringLiteral("错误提示")), int(vbCancel));
    QCOMPARE(MsgBox("third"), int(vbOK)); // queue empty: the default button

    const QList<DialogCall> calls = DialogScript::calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].kind, QString("msgbox"));
    QCOMPARE(calls[0].title, QStringLiteral("句读")); // the program's title
    QCOMPARE(calls[0].buttons, int(vbYesNo + vbQuestion));
    QCOMPARE(calls[1].title, QStringLiteral("错误提示"));
    QCOMPARE(DialogScript::messages(), QStringList({QStringLiteral("要删除吗？"), "second", "third"}));

    DialogScript::clear();
    QVERIFY(DialogScript::calls().isEmpty());
    // last() may be asked on an empty log; it gives a call whose kind is empty.
    QCOMPARE(DialogScript::last().kind, QString());
}

void TestDialogs::fontAndColourDialogs()
{
    QFont f("Times New Roman", 12);
    QFont chosen("DejaVu Sans", 20);
    DialogScript::pushFont(chosen);
    // The false makes this a cancelled dialog: its font must not reach the caller's variable.
    DialogScript::pushFont(QFont("Other", 30), false);
    QVERIFY(ChooseFont(f));
    QCOMPARE(f.family(), chosen.family());
    QCOMPARE(f.pointSize(), 20);
    QVERIFY(!ChooseFont(f));          // cancelled: unchanged
    QCOMPARE(f.pointSize(), 20);
    QVERIFY(!ChooseFont(f));          // nothing queued: cancelled
    QCOMPARE(f.pointSize(), 20);

    QColor c(Qt::red);
    DialogScript::pushColor(QColor(1, 2, 3));
    QVERIFY(ChooseColor(c));
    QCOMPARE(c, QColor(1, 2, 3));
    DialogScript::pushColor(QColor(9, 9, 9), false);
    QVERIFY(!ChooseColor(c));
    QCOMPARE(c, QColor(1, 2, 3));

    const QList<DialogCall> calls = DialogScript::calls();
    // Three font calls and two colour calls. Cancelled ones are logged as well, with result 0, so
    // the first colour call is at index 3.
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls[0].kind, QString("font"));
    QCOMPARE(calls[0].result, 1);
    QCOMPARE(calls[1].result, 0);
    QCOMPARE(calls[3].kind, QString("color"));
    // messages() lists the texts of message boxes only, so the choosers leave it empty.
    QVERIFY(DialogScript::messages().isEmpty());
}

void TestDialogs::shellOpenRecordsTarget()
{
    QVERIFY(ShellOpen("/some/where/word.htm"));
    DialogScript::setShellOpenResult(false);
    QVERIFY(!ShellOpen("http://www.example.com/dict?q=word"));
    const QList<DialogCall> calls = DialogScript::calls();
    // The two opens come first and the box about the failure after them, so indexes 0 and 1 are
    // both of kind "shell".
    QCOMPARE(calls.size(), 3); // the second told the learner
    QCOMPARE(calls[0].kind, QString("shell"));
    QCOMPARE(calls[0].text, QString("/some/where/word.htm"));
    QCOMPARE(calls[1].text, QString("http://www.example.com/dict?q=word"));
    QCOMPARE(calls[1].result, 0);
}

void TestDialogs::shellOpenFailureIsTold_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why"); // "" when it opens
    // The test's own executable is a file sure to exist, so its failing row must blame the missing
    // handler and not a missing file.
    const QString here = QCoreApplication::applicationFilePath();
    QTest::newRow("opened") << here << "";
    QTest::newRow("web address, no handler") << "http://www.example.com/dict?q=word" << "没有能打开它的程序";
    QTest::newRow("file, no handler") << here << "没有能打开它的程序";
    QTest::newRow("missing file") << "/no/such/folder/home.htm" << "找不到这个文件或文件夹";
}

void TestDialogs::shellOpenFailureIsTold()
{
    // Every failed open tells the learner what could not be opened.
    QFETCH(QString, target);
    // The reason also steers the test: an empty one scripts a successful open and expects no
    // message.
    QFETCH(QString, why);
    DialogScript::setShellOpenResult(why.isEmpty());
    QCOMPARE(ShellOpen(target), why.isEmpty());
    if (why.isEmpty()) {
        QVERIFY(DialogScript::messages().isEmpty());
        return;
    }
    QCOMPARE(DialogScript::messages().size(), 1);
    // The box is logged after the failed open, so it is the last call. Its text has to name both
    // the target and the reason.
    const DialogCall told = DialogScript::last();
    QVERIFY2(told.text.contains(target) && told.text.contains(why), qPrintable(told.text));
    QCOMPARE(told.title, QStringLiteral("提示"));
    QCOMPARE(told.buttons, vbOKOnly | vbExclamation);
}

void TestDialogs::offscreenWithoutScriptNeverBlocks()
{
    // On a real display a box without the script could wait for a click and hang the run.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only on the headless platform");
    DialogScript::disable();
    // Has to be announced before the call that warns. Qt Test also fails the test if the warning
    // never comes, so this checks that it is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without DialogScript"));
    QCOMPARE(MsgBox("forgotten script", vbYesNo), int(vbYes));
    // The call is logged even while the script is off.
    QCOMPARE(DialogScript::last().text, QString("forgotten script"));
    DialogScript::enable();
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
