// A learner's whole day on the demo course, through the real launchers and
// windows, with the lesson sound on the sound device: a new user signs in,
// uses every practice window in turn (two sentences heard, the window's own
// work done, a setting changed, on to the next lesson, closed), leaves each
// at a place of its own and ends the program by its close button. Then
// every file must be right; the program started again must read it all back
// unchanged and open each window where it was left.
#include "Sitting.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "platform/ImageButton.h"
#include "support/ProgramProcess.h"
#include "support/SoundServer.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QtTest>

using namespace e2e;

class TestSitting : public QObject {
    Q_OBJECT
private slots:
    void everyLauncherIsInTheSitting();
    void initTestCase();
    // The steps build on each other: each needs the one before it.
    void sittingEndedByTheCloseButton();
    void programStartedAgainKeepsTheFiles();
    void windowsOpenWhereTheyWereLeft();

private:
    void needTheSitting();
    std::unique_ptr<Sitting> m_sitting;
    bool m_sat = false;
};

void TestSitting::everyLauncherIsInTheSitting()
{
    // The sitting clicks every launcher it uses and needs a window from it.
    const QList<Visit> visits = Visits();
    const QList<QPair<ImageButton *MainWindow::*, QString>> launchers = {
        {&MainWindow::sentenceButton, QStringLiteral("句子")},  {&MainWindow::newWordsButton, QStringLiteral("生词")},
        {&MainWindow::fullTextButton, QStringLiteral("全文")},  {&MainWindow::translationButton, QStringLiteral("互译")},
        {&MainWindow::fillInButton, QStringLiteral("填空")},  {&MainWindow::dictationButton, QStringLiteral("听写")},
        {&MainWindow::miniBarButton, QStringLiteral("迷你")},
    };
    for (const auto &[launcher, caption] : launchers) {
        const bool used = std::any_of(visits.cbegin(), visits.cend(), [&](const Visit &v) { return v.launcher == launcher; });
        QVERIFY2(used, qPrintable(QStringLiteral("the sitting does not use \"%1\"").arg(caption)));
    }
}

void TestSitting::initTestCase()
{
    m_sitting = std::make_unique<Sitting>();
    QVERIFY2(m_sitting->unavailable().isEmpty(), qPrintable(m_sitting->unavailable()));
    if (!m_sitting->noSound().isEmpty()) QSKIP(qPrintable(m_sitting->noSound()));
}

void TestSitting::needTheSitting()
{
    if (!m_sat) QFAIL("the sitting before did not end well");
}

void TestSitting::sittingEndedByTheCloseButton()
{
    Sitting &s = *m_sitting;
    E2E_STEP(s.run(Ending::CloseButton));
    s.stop();
    E2E_STEP(s.checkFiles());
    m_sat = true;
}

void TestSitting::programStartedAgainKeepsTheFiles()
{
    E2E_STEP(needTheSitting());
    Sitting &s = *m_sitting;
    if (testsupport::ProgramExecutable().isEmpty()) QSKIP("the program is not built");
    // The program signs the learner in by itself and writes the index of
    // the last user once its main window has started; it then ends by the
    // system's signal and writes the learner's files back: each is written
    // again, holding what it held.
    const QStringList written = {s.path(QStringLiteral("\\user\\UserIndex.sim")), s.userFile(QStringLiteral("set.ini")),
                                 s.userFile(QStringLiteral("review.sim"))};
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    for (const QString &file : written) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QString why;
    QVERIFY2(testsupport::RunProgramUntilTerminated(
                 s.root(), [&] { return QFileInfo(written[0]).lastModified() > old; }, 20000, &why),
             qPrintable(why));
    for (const QString &file : written) QVERIFY2(QFileInfo(file).lastModified() > old, qPrintable(file + " was not written"));
    s.checkFiles();
}

void TestSitting::windowsOpenWhereTheyWereLeft()
{
    E2E_STEP(needTheSitting());
    Sitting &s = *m_sitting;
    MainWindow *main = s.start();
    QVERIFY2(main, "nobody was signed in");
    QCOMPARE(Forms::find<SignInWindow>()->userNameBox->currentText(), Sitting::User);
    for (const Visit &v : Visits()) {
        E2E_STEP(s.open(v));
        if (v.place)
            QVERIFY2(v.place() == s.places.value(v.caption),
                     qPrintable(QStringLiteral("\"%1\" opens on %2, left on %3")
                                    .arg(v.caption).arg(v.place()).arg(s.places.value(v.caption))));
        E2E_STEP(v.close(s));
        E2E_STEP(s.verifyClosed(v));
    }
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(s.ended(), 1);
    s.stop();
    s.checkFiles();
}

E2E_MAIN(TestSitting)
#include "tst_sitting.moc"
