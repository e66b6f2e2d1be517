// A lock file held by one process at a time: never two holders, however
// the takers and the holders letting go (which takes the file away) meet.
#include "platform/LockFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::LockFile;

class TestLockFile : public QObject {
    Q_OBJECT
private slots:
    void oneHolderAtATime();
    void outcomes_data();
    void outcomes();
};

// Processes take and let go of the lock on one folder as fast as they can;
// each marks its turn with a file only one can make. A second holder finds
// the mark.
void TestLockFile::oneHolderAtATime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mark = QFile::encodeName(dir.filePath(QStringLiteral("holder")));
    const QByteArray tally = QFile::encodeName(dir.filePath(QStringLiteral("tally")));
    constexpr int Processes = 6, Rounds = 400;
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int turns = ::open(tally.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            for (int round = 0; round < Rounds; ++round) {
                LockFile lock(dir.path(), QStringLiteral(".lock"));
                QString why;
                const LockFile::State state = lock.take(&why);
                if (state == LockFile::State::Unavailable) ::_exit(2);
                if (state != LockFile::State::Held) continue;
                const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0) ::_exit(errno == EEXIST ? 1 : 3);
                ::close(fd);
                if (::write(turns, "+", 1) != 1) ::_exit(3);
                ::usleep(50);
                ::unlink(mark.constData());
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    QStringList faults;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            faults << QStringLiteral("process %1: %2").arg(pid).arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    // 1: two holders at once; 2: the folder could not hold it.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    const qint64 turns = QFileInfo(QFile::decodeName(tally)).size();
    qInfo("%lld turns of %d", turns, Processes * Rounds);
    QVERIFY(turns > 0);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".lock"))));
}

void TestLockFile::outcomes_data()
{
    QTest::addColumn<QString>("atName");
    QTest::addColumn<int>("state");
    QTest::newRow("nothing there") << QString() << int(LockFile::State::Held);
    QTest::newRow("a file left by a program that died") << QStringLiteral("file") << int(LockFile::State::Held);
    QTest::newRow("a folder") << QStringLiteral("folder") << int(LockFile::State::Unavailable);
    QTest::newRow("a link to a file") << QStringLiteral("link") << int(LockFile::State::Unavailable);
    QTest::newRow("a pipe") << QStringLiteral("pipe") << int(LockFile::State::Unavailable);
}

// What stands at the lock's name decides whether it can be held; nothing is
// written through a link, and a pipe doesn't make the taker wait.
void TestLockFile::outcomes()
{
    QFETCH(QString, atName);
    QFETCH(int, state);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(".lock"));
    const QString target = dir.filePath(QStringLiteral("target"));
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly) && t.write("kept") == 4);
    t.close();
    if (atName == QLatin1String("file")) QVERIFY(QFile::copy(target, path));
    if (atName == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
    if (atName == QLatin1String("link")) QVERIFY(QFile::link(target, path));
    if (atName == QLatin1String("pipe")) QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    {
        LockFile lock(dir.path(), QStringLiteral(".lock"));
        QString why;
        QCOMPARE(int(lock.take(&why)), state);
        if (state == int(LockFile::State::Unavailable)) {
            QVERIFY2(why.contains(path), qPrintable(why));
        } else {
            QVERIFY(lock.say("/run/way\n"));
            // The lock file is the holder's alone in a folder only it may write.
            QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
            LockFile second(dir.path(), QStringLiteral(".lock"));
            QCOMPARE(second.take(&why), LockFile::State::HeldElsewhere);
            QCOMPARE(second.said(), QByteArray("/run/way\n"));
        }
    }
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    // Held and let go: the file is gone; else what stood there stays.
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), state == int(LockFile::State::Unavailable));
}

QTEST_APPLESS_MAIN(TestLockFile)
#include "tst_lockfile.moc"
