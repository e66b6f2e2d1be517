#include "AppFolder.h"
#include "app/Form6.h"
#include "platform/Forms.h"
#include "platform/audio/ManualAudio.h"
#include "support/ProgramSession.h"
#include "ui/Form18.h"
#include <QAction>
#include <QtTest>

// What the wiring brings from the main window's start to the windows above
// it, in a program started as the learner starts it.
class TstWiring : public QObject {
    Q_OBJECT
private slots:
    void maximiseTickReachesBothMenus_data();
    void maximiseTickReachesBothMenus();
};

void TstWiring::maximiseTickReachesBothMenus_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("not a truth value: the menus' own state") << "maybe" << true;
}

void TstWiring::maximiseTickReachesBothMenus()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, QStringLiteral("默认用户"), QStringLiteral("全文模式"), QStringLiteral("窗口最大化"), stored);
    platform::ManualAudioClock clock;   // the engine starts on no real device
    testsupport::ProgramSession session;
    QVERIFY(testsupport::SignIn());
    Form18 *menus = Forms::get<Form18>();
    QCOMPARE(menus->WinMax->isChecked(), ticked);
    QCOMPARE(menus->ClickMax->isChecked(), ticked);
}

QTEST_MAIN(TstWiring)
#include "tst_wiring.moc"
