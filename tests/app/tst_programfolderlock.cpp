#include "AppFolder.h"
#include "TestSupport.h"
#include "support/ProgramProcess.h"
#include "app/ProgramFolderLock.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// One running program per program folder: a second start on the folder
// asks the first to come forward, tells the learner, and writes nothing.
class TestProgramFolderLock : public QObject {
    Q_OBJECT
private slots:
    void secondClaimOnTheSameFolder();
    void secondProgramWritesNothing();
};

namespace {

// Every file of the folder with a digest of its bytes and its time.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex() + ' '
            + QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return files;
}

} // namespace

void TestProgramFolderLock::secondClaimOnTheSameFolder()
{
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    auto first = std::make_unique<app::ProgramFolderLock>(a.path());
    QVERIFY(first->claim());
    QSignalSpy front(first.get(), &app::ProgramFolderLock::frontRequested);
    {
        // The same folder by another spelling of its path.
        app::ProgramFolderLock second(a.path() + QStringLiteral("/./"));
        QVERIFY(!second.claim());
    }
    QTRY_COMPARE(front.size(), 1);
    // Another folder has a program of its own.
    app::ProgramFolderLock other(b.path());
    QVERIFY(other.claim());
    // Once the first has ended, the folder is free again.
    first.reset();
    app::ProgramFolderLock next(a.path());
    QVERIFY(next.claim());
}

void TestProgramFolderLock::secondProgramWritesNothing()
{
    if (testsupport::ProgramExecutable().isEmpty()) QSKIP("the program is not built");
    TempProgramFolder folder;
    appfolder::Options o;
    o.flag = QStringLiteral("1"); // signs in by itself
    appfolder::Build(folder, o);
    QProcess first;
    QVERIFY(testsupport::StartProgram(first, folder.path()));
    // The index is written once the main window has started.
    QElapsedTimer waited;
    waited.start();
    while (!folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")).startsWith("{\\rtf")
           && first.state() == QProcess::Running && waited.elapsed() < 20000)
        first.waitForFinished(50);
    QVERIFY2(first.state() == QProcess::Running, first.readAll().constData());
    QTest::qWait(300);
    const QMap<QString, QByteArray> before = Snapshot(folder.path());

    QProcess second;
    QVERIFY(testsupport::StartProgram(second, folder.path()));
    const bool ended = second.waitForFinished(20000);
    const QString said = QString::fromLocal8Bit(second.readAll());
    if (!ended) second.kill();
    QVERIFY2(ended, qPrintable(said));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(said.contains(app::AlreadyRunningMessage), qPrintable(said));
    QCOMPARE(Snapshot(folder.path()), before);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
}

QTEST_MAIN(TestProgramFolderLock)
#include "tst_programfolderlock.moc"
