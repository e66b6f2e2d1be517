#include "AppFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/audio/ManualAudio.h"
#include "support/ProgramSession.h"
#include "support/WindowDriving.h"
#include "ui/TipsWindow.h"
#include "ui/MenuHost.h"
#include <QAction>
#include <QDir>
#include <QtTest>

// What the wiring brings from the main window's start to the windows above
// it, in a program started as the learner starts it.
class TstWiring : public QObject {
    Q_OBJECT
private slots:
    void maximiseTickReachesBothMenus_data();
    void maximiseTickReachesBothMenus();
    void unreadableTipsFlag_data();
    void unreadableTipsFlag();
    void lessonWithoutItsRecording_data();
    void lessonWithoutItsRecording();
};

namespace {
// The launch button of a practice mode, by its control name.
ImageButton *launcher(MainWindow *main, const QString &name)
{
    return main->findChild<ImageButton *>(name);
}
} // namespace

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
    MenuHost *menus = Forms::get<MenuHost>();
    QCOMPARE(menus->fullTextMaximiseItem->isChecked(), ticked);
    QCOMPARE(menus->translationMaximiseItem->isChecked(), ticked);
}

void TstWiring::unreadableTipsFlag_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("shown");
    QTest::newRow("全文") << "Command5" << 1 << true;
    QTest::newRow("填空") << "Command4" << 3 << true;
    QTest::newRow("听写") << "Command13" << 5 << true;
    QTest::newRow("互译") << "Command14" << 7 << true;
    QTest::newRow("句子: no tips") << "Command1" << 2 << false;
    QTest::newRow("迷你: no tips") << "Command8" << 6 << false;
}

void TstWiring::unreadableTipsFlag()
{
    // A show-at-start flag that does not read as a number: the tips of the
    // full-text, fill-in, dictation and translation windows still open at
    // their start; the sentence and mini windows open without them.
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(bool, shown);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::SetKey(folder, QStringLiteral("默认用户"), QStringLiteral("使用要点"),
                      QStringLiteral("要点%1").arg(page), QStringLiteral("yes"));
    platform::ManualAudioClock clock;
    testsupport::ProgramSession session;
    MainWindow *main = testsupport::SignIn();
    QVERIFY(main);
    QTest::mouseClick(launcher(main, button), Qt::LeftButton);
    QVERIFY(!main->isVisible()); // the practice window opened
    TipsWindow *tips = Forms::find<TipsWindow>();
    QCOMPARE(tips != nullptr && tips->isVisible(), shown);
    if (!shown) return;
    QCOMPARE(tips->pageCode(), page);
    QCOMPARE(main->settings.value(*SettingsStore::tipsAtStart(page)), QStringLiteral("yes")); // the flag as it was
}

void TstWiring::lessonWithoutItsRecording_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("recording");
    for (const char *name : {"Command1", "Command5", "Command4", "Command12", "Command13", "Command8", "Command14"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("Command5, the recording in place") << "Command5" << true;
}

void TstWiring::lessonWithoutItsRecording()
{
    // A practice window opened on a lesson whose recording is not there
    // tells the learner which file it would play, once, and opens.
    QFETCH(QString, button);
    QFETCH(bool, recording);
    TempProgramFolder folder;
    appfolder::Build(folder);
    if (recording) folder.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\2\\15.mp3"));
    platform::ManualAudioClock clock;
    testsupport::ProgramSession session;
    MainWindow *main = testsupport::SignIn();
    QVERIFY(main);
    QVERIFY(platform::DialogScript::messages().isEmpty()); // the start says nothing of it
    QTest::mouseClick(launcher(main, button), Qt::LeftButton);
    QVERIFY(!main->isVisible());
    // The sound plays for a while: nothing more is said.
    testsupport::Advance(clock, 3000);
    const QString file = QDir::toNativeSeparators(folder.file(QStringLiteral("\\sound\\2\\15.mp3")));
    const QStringList expected{QStringLiteral("找不到本课的录音文件：\n%1\n课文可以学习，但暂时不能播放。").arg(file)};
    QCOMPARE(platform::DialogScript::messages(), recording ? QStringList() : expected);
}

QTEST_MAIN(TstWiring)
#include "tst_wiring.moc"
