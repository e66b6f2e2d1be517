// The sitting of tst_sitting, ended by the system's termination signal
// while the last window is still open: the files are the same as after the
// close button.
#include "Sitting.h"
#include "support/SoundServer.h"
#include <QApplication>
#include <QtTest>

using namespace e2e;

class TestSittingSignal : public QObject {
    Q_OBJECT
private slots:
    void sittingEndedByTheSignal();
};

void TestSittingSignal::sittingEndedByTheSignal()
{
    Sitting s;
    QVERIFY2(s.unavailable().isEmpty(), qPrintable(s.unavailable()));
    if (!s.noSound().isEmpty()) QSKIP(qPrintable(s.noSound()));
    E2E_STEP(s.run(Ending::TerminationSignal));
    s.stop();
    s.checkFiles();
}

E2E_MAIN(TestSittingSignal)
#include "tst_sittingsignal.moc"
