#include "AppFolder.h"
#include "TestSupport.h"
#include "support/ProgramProcess.h"
#include "app/ProgramFolderLock.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// One running program per program folder: a second start on the folder
// asks the first to come forward, tells the learner, and writes nothing;
// nothing another user of the machine makes outside the folder keeps the
// program from starting or reaches it.
//
// The learner and the other user are users of their own: the test, as root,
// runs the program as them, so that the sticky temporary folder that every
// user shares and the modes of files hold as they do on a real machine.
class TestProgramFolderLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondClaimOnTheSameFolder();
    void secondStartIsRefusedAndWritesNothing_data();
    void secondStartIsRefusedAndWritesNothing();
    void startsWhateverAnotherUserPlants_data();
    void startsWhateverAnotherUserPlants();
    void startsAfterTheFirstWasKilled();
    void runsWhereTheFolderCantHoldALock_data();
    void runsWhereTheFolderCantHoldALock();

private:
    QTemporaryDir m_bin;
    QString m_program; // the program, where every user can run it
};

namespace {

struct User {
    uid_t uid;
    gid_t gid;
    // Both are in the group a shared program folder belongs to.
    std::vector<gid_t> groups;
};
constexpr gid_t SharedGroup = 4244;
const User Learner{4242, 4242, {SharedGroup}};
const User Other{4343, 4343, {SharedGroup}};

bool root() { return ::geteuid() == 0; }

bool become(const User &u)
{
    return ::setgroups(u.groups.size(), u.groups.data()) == 0 && ::setgid(u.gid) == 0 && ::setuid(u.uid) == 0;
}

// Runs `attempt` in a child process as `u`: its exit code, or 255 when it
// could not become `u`. `attempt` makes system calls only.
int asUser(const User &u, const std::function<int()> &attempt)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(become(u) ? attempt() : 255);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

// Every file of the folder with a digest of its bytes and its time.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex() + ' '
            + QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return files;
}

// Gives the folder and everything in it to `uid`:`gid`, with these modes.
void GiveTo(const QString &folder, uid_t uid, gid_t gid, mode_t folders, mode_t files)
{
    const auto give = [&](const QString &path, bool dir) {
        const QByteArray p = QFile::encodeName(path);
        QVERIFY(::lchown(p.constData(), uid, gid) == 0);
        QVERIFY(::chmod(p.constData(), dir ? folders : files) == 0);
    };
    give(folder, true);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        give(path, it.fileInfo().isDir());
    }
}

// The name the program once gave its lock and its server in the temporary
// folder, which anyone who knows the program folder's path can work out.
QString OldName(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(folder).canonicalFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("judou-") + QString::fromLatin1(hash);
}

// The paths of a process's open descriptors (links under /proc).
QStringList Descriptors(qint64 pid)
{
    QStringList paths;
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) paths << it.next();
    return paths;
}

// The inodes of the sockets a process has open.
QSet<quint64> SocketInodes(qint64 pid)
{
    QSet<quint64> inodes;
    for (const QString &path : Descriptors(pid)) {
        char target[256] = {};
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
        if (n > 9 && !std::strncmp(target, "socket:[", 8)) inodes << QByteArray(target + 8, int(n) - 9).toULongLong();
    }
    return inodes;
}

// The paths of the local sockets the process listens on.
QStringList ListeningSockets(qint64 pid)
{
    const QSet<quint64> own = SocketInodes(pid);
    QStringList paths;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) return paths;
    table.readLine();
    while (!table.atEnd()) {
        // Num RefCount Protocol Flags Type St Inode Path
        const QList<QByteArray> f = table.readLine().simplified().split(' ');
        constexpr uint Listening = 0x10000;
        if (f.size() >= 8 && (f[3].toUInt(nullptr, 16) & Listening) && own.contains(f[6].toULongLong()) && f[7].startsWith('/'))
            paths << QString::fromLocal8Bit(f[7]);
    }
    return paths;
}

// The files the process holds a lock on, among those it has open.
QStringList LockedFiles(qint64 pid)
{
    QSet<quint64> locked;
    QFile table(QStringLiteral("/proc/locks"));
    if (table.open(QIODevice::ReadOnly))
        for (const QByteArray &line : table.readAll().split('\n')) {
            // 1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 6 && f[4].toLongLong() == pid) locked << f[5].split(':').value(2).toULongLong();
        }
    QStringList files;
    for (const QString &path : Descriptors(pid)) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && locked.contains(st.st_ino))
            files << QFile::symLinkTarget(path);
    }
    return files;
}

// The learner's and the other user's homes and runtime folders, the
// temporary folder they share, and a program folder of the learner's.
class World {
public:
    explicit World(bool shared)
    {
        QVERIFY(m_work.isValid());
        QVERIFY(QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QDir(m_work.path()).mkdir(QStringLiteral("tmp")));
        QVERIFY(::chmod(QFile::encodeName(temp()).constData(), 01777) == 0);
        for (const User *u : {&Learner, &Other}) {
            for (const QString &own : {home(*u), runtime(*u)}) {
                QVERIFY(QDir().mkpath(own));
                if (root()) QVERIFY(::chown(QFile::encodeName(own).constData(), u->uid, u->gid) == 0);
                QVERIFY(::chmod(QFile::encodeName(own).constData(), 0700) == 0);
            }
        }
        appfolder::Options o;
        o.flag = QStringLiteral("1"); // signs in by itself
        appfolder::Build(m_folder, o);
        m_index = m_folder.readBytes(QStringLiteral("\\user\\UserIndex.sim"));
        // A folder the learner shares with the other user through a group,
        // or the learner's alone that everyone may read.
        if (root()) {
            if (shared) GiveTo(m_folder.path(), Learner.uid, SharedGroup, 02775, 0664);
            else GiveTo(m_folder.path(), Learner.uid, Learner.gid, 0755, 0644);
        }
    }

    QString folder() const { return m_folder.path(); }
    QString temp() const { return m_work.filePath(QStringLiteral("tmp")); }
    QString home(const User &u) const { return m_work.filePath(QStringLiteral("%1/home").arg(u.uid)); }
    QString runtime(const User &u) const { return m_work.filePath(QStringLiteral("%1/runtime").arg(u.uid)); }
    QString at(const QString &relative) const { return m_work.filePath(relative); }

    // The user index as it was made, before the program's first start
    // writes it anew (how a test sees that the main window has started).
    void resetIndex()
    {
        const QString index = m_folder.file(QStringLiteral("\\user\\UserIndex.sim"));
        QVERIFY(writeFileBytes(index, m_index));
        if (root()) QVERIFY(::chown(QFile::encodeName(index).constData(), Learner.uid, Learner.gid) == 0);
    }
    bool mainWindowStarted() const { return m_folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")).startsWith("{\\rtf"); }

private:
    QTemporaryDir m_work;
    TempProgramFolder m_folder;
    QByteArray m_index;
};

// How the program is started: its file mode mask, and whether it has a
// runtime folder of the user's own (without one, what it makes for itself
// goes into the temporary folder every user shares).
struct Setting {
    mode_t mask = 022;
    bool runtime = true;
};

// The program on the world's program folder, as `u` (the test's own user
// when it is not root).
void Start(QProcess &program, const QString &executable, const World &w, const User &u, Setting s = {})
{
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), w.home(u));
    if (s.runtime) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), w.runtime(u));
    env.insert(QStringLiteral("TMPDIR"), w.temp());
    env.insert(QStringLiteral("JUDOU_HOME"), w.folder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // No sound server is reachable by these users.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + w.at(QStringLiteral("no-sound-server")));
    program.setProcessEnvironment(env);
    const User user = u;
    const bool change = root();
    const mode_t mask = s.mask;
    program.setChildProcessModifier([user, change, mask] {
        if (change && !become(user)) ::_exit(125);
        ::umask(mask);
    });
    program.start(executable, {});
}

// The program started on the folder and reached its main window; what it
// said in `why` when it did not.
bool StartsAndRuns(QProcess &program, const QString &executable, World &w, const User &u, QString *why, Setting s = {})
{
    w.resetIndex();
    Start(program, executable, w, u, s);
    if (!program.waitForStarted()) {
        *why = QStringLiteral("not started");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!w.mainWindowStarted() && program.state() == QProcess::Running && waited.elapsed() < 30000) program.waitForFinished(50);
    if (w.mainWindowStarted() && program.state() == QProcess::Running) return true;
    *why = QString::fromLocal8Bit(program.readAll());
    return false;
}

// The program ended by the system's termination signal, with code 0.
void EndsCleanly(QProcess &program)
{
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// A second start on the world's folder, by `u`, while `first` runs: it is
// told so, ends and writes nothing.
void RefusedWithoutWriting(QProcess &first, const QString &executable, World &w, const User &u)
{
    const QMap<QString, QByteArray> before = Snapshot(w.folder());
    QProcess second;
    Start(second, executable, w, u);
    QVERIFY(second.waitForStarted());
    const bool ended = second.waitForFinished(30000);
    const QString said = QString::fromLocal8Bit(second.readAll());
    if (!ended) second.kill();
    QVERIFY2(ended, qPrintable(said));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(said.contains(app::AlreadyRunningMessage), qPrintable(said));
    QCOMPARE(Snapshot(w.folder()), before);
    QCOMPARE(first.state(), QProcess::Running);
}

// What another user plants in the shared temporary folder before the
// learner's program starts, and what it then checks.
enum class Plant { EmptyLock, StaleLock, LinkedLock, ListeningServer, ReachesWhatRuns };

} // namespace

Q_DECLARE_METATYPE(Plant)

void TestProgramFolderLock::initTestCase()
{
    const QString built = testsupport::ProgramExecutable();
    if (built.isEmpty()) return;
    // The build folder need not be open to the learner's and the other
    // user's uids: the program is run from a copy that is.
    QVERIFY(m_bin.isValid());
    QVERIFY(QFile::setPermissions(m_bin.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                                   | QFile::ReadGroup | QFile::ExeGroup));
    m_program = m_bin.filePath(QStringLiteral("judou"));
    QVERIFY(QFile::copy(built, m_program));
    QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                                 | QFile::ReadGroup | QFile::ExeGroup));
}

void TestProgramFolderLock::secondClaimOnTheSameFolder()
{
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    const QStringList empty = QDir(a.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
    // Once the first has ended, the folder is free again, and holds what
    // it held before.
    first.reset();
    QCOMPARE(QDir(a.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), empty);
    app::ProgramFolderLock next(a.path());
    QVERIFY(next.claim());
}

void TestProgramFolderLock::secondStartIsRefusedAndWritesNothing_data()
{
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("byOtherUser");
    QTest::newRow("the same learner") << false << false;
    QTest::newRow("another user sharing the folder") << true << true;
}

void TestProgramFolderLock::secondStartIsRefusedAndWritesNothing()
{
    QFETCH(bool, sharedFolder);
    QFETCH(bool, byOtherUser);
    if (m_program.isEmpty()) QSKIP("the program is not built");
    if (byOtherUser && !root()) QSKIP("only root can run the program as another user");
    World w(sharedFolder);
    const QStringList names = QDir(w.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QProcess first;
    QString why;
    QVERIFY2(StartsAndRuns(first, m_program, w, Learner, &why), qPrintable(why));
    QTest::qWait(300);
    RefusedWithoutWriting(first, m_program, w, byOtherUser ? Other : Learner);
    if (QTest::currentTestFailed()) return;
    EndsCleanly(first);
    // Nothing of the lock's is left behind in the folder.
    QCOMPARE(QDir(w.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
}

void TestProgramFolderLock::startsWhateverAnotherUserPlants_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::newRow("an empty file at the lock's name") << Plant::EmptyLock;
    QTest::newRow("a lock of a process that no longer runs") << Plant::StaleLock;
    QTest::newRow("a link at the lock's name") << Plant::LinkedLock;
    QTest::newRow("a listening socket at the server's name") << Plant::ListeningServer;
    QTest::newRow("umask 000, no runtime folder: the way to the program and its lock") << Plant::ReachesWhatRuns;
}

void TestProgramFolderLock::startsWhateverAnotherUserPlants()
{
    QFETCH(Plant, plant);
    if (m_program.isEmpty()) QSKIP("the program is not built");
    if (!root()) QSKIP("only root can act as another user and run the program as the learner");
    World w(false);
    const QString old = w.temp() + QLatin1Char('/') + OldName(w.folder());
    const auto plantFile = [&](const QString &path, const QByteArray &text) {
        QVERIFY(writeFileBytes(path, text));
        QVERIFY(::chown(QFile::encodeName(path).constData(), Other.uid, Other.gid) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    };
    // A file of the learner's that nothing may be written into.
    const QString victim = w.home(Learner) + QStringLiteral("/notes.txt");
    QVERIFY(writeFileBytes(victim, "mine\n"));
    QVERIFY(::chown(QFile::encodeName(victim).constData(), Learner.uid, Learner.gid) == 0);
    QLocalServer planted;
    switch (plant) {
    case Plant::EmptyLock:
        plantFile(old + QStringLiteral(".lock"), QByteArray());
        break;
    case Plant::StaleLock: {
        const pid_t gone = ::fork();
        if (gone == 0) ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        plantFile(old + QStringLiteral(".lock"), QByteArray::number(gone) + "\njudou\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        break;
    }
    case Plant::LinkedLock:
        QVERIFY(QFile::link(victim, old + QStringLiteral(".lock")));
        QVERIFY(::lchown(QFile::encodeName(old + QStringLiteral(".lock")).constData(), Other.uid, Other.gid) == 0);
        break;
    case Plant::ListeningServer:
        planted.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(planted.listen(old));
        QVERIFY(::lchown(QFile::encodeName(old).constData(), Other.uid, Other.gid) == 0);
        break;
    case Plant::ReachesWhatRuns:
        break;
    }
    if (QTest::currentTestFailed()) return;
    const QStringList planted0 = QDir(w.temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QProcess first;
    Setting setting;
    if (plant == Plant::ReachesWhatRuns) setting = {0, false};
    QString why;
    QVERIFY2(StartsAndRuns(first, m_program, w, Learner, &why, setting), qPrintable(why));
    QTest::qWait(300);
    if (plant == Plant::ReachesWhatRuns) {
        // The way a later start reaches the program, and the lock it holds:
        // neither is open to the other user.
        const QStringList ways = ListeningSockets(first.processId());
        QVERIFY2(!ways.isEmpty(), "the program listens for later starts nowhere");
        for (const QString &way : ways) {
            QVERIFY2(QFileInfo(way).exists(), qPrintable(way));
            const std::string path = QFile::encodeName(way).toStdString();
            const int reached = asUser(Other, [&] {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 1 : 0;
            });
            QVERIFY2(reached == 0, qPrintable(QStringLiteral("the other user reaches %1 (%2)").arg(way).arg(reached)));
        }
        const QStringList locks = LockedFiles(first.processId());
        QVERIFY2(!locks.isEmpty(), "the program holds no lock");
        for (const QString &lock : locks) {
            const std::string path = QFile::encodeName(lock).toStdString();
            const int opened = asUser(Other, [&] {
                const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
                return fd >= 0 ? 1 : 0;
            });
            QVERIFY2(opened == 0, qPrintable(QStringLiteral("the other user opens %1 (%2)").arg(lock).arg(opened)));
        }
    }
    RefusedWithoutWriting(first, m_program, w, Learner);
    if (QTest::currentTestFailed()) return;
    if (plant == Plant::ListeningServer) {
        QCoreApplication::processEvents();
        QVERIFY2(!planted.hasPendingConnections(), "the learner's program talked to the other user's server");
    }
    EndsCleanly(first);
    QCOMPARE(readFileBytes(victim), QByteArray("mine\n"));
    // What the other user planted is where it was; the program left nothing.
    // (Qt makes its own runtime folder there when the user has none.)
    QStringList left = QDir(w.temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("runtime-"));
    QCOMPARE(left, planted0);
}

void TestProgramFolderLock::startsAfterTheFirstWasKilled()
{
    if (m_program.isEmpty()) QSKIP("the program is not built");
    World w(false);
    QProcess first;
    QString why;
    QVERIFY2(StartsAndRuns(first, m_program, w, Learner, &why), qPrintable(why));
    QTest::qWait(300);
    first.kill();
    QVERIFY(first.waitForFinished(20000));
    QProcess next;
    QVERIFY2(StartsAndRuns(next, m_program, w, Learner, &why), qPrintable(why));
    RefusedWithoutWriting(next, m_program, w, Learner);
    if (QTest::currentTestFailed()) return;
    EndsCleanly(next);
}

void TestProgramFolderLock::runsWhereTheFolderCantHoldALock_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a folder at the lock's name") << QStringLiteral("folder");
    QTest::newRow("a link at the lock's name") << QStringLiteral("link");
}

void TestProgramFolderLock::runsWhereTheFolderCantHoldALock()
{
    QFETCH(QString, what);
    if (m_program.isEmpty()) QSKIP("the program is not built");
    World w(false);
    const QString lock = w.folder() + QStringLiteral("/.judou.lock");
    const QString victim = w.home(Learner) + QStringLiteral("/notes.txt");
    QVERIFY(writeFileBytes(victim, "mine\n"));
    if (what == QLatin1String("folder")) QVERIFY(QDir().mkdir(lock));
    else QVERIFY(QFile::link(victim, lock));
    if (root()) QVERIFY(::lchown(QFile::encodeName(lock).constData(), Learner.uid, Learner.gid) == 0);
    QProcess first;
    QString why;
    QVERIFY2(StartsAndRuns(first, m_program, w, Learner, &why), qPrintable(why));
    EndsCleanly(first);
    const QString said = QString::fromLocal8Bit(first.readAll());
    QVERIFY2(said.count(QStringLiteral("would not be noticed")) == 1, qPrintable(said));
    QCOMPARE(readFileBytes(victim), QByteArray("mine\n"));
}

QTEST_MAIN(TestProgramFolderLock)
#include "tst_programfolderlock.moc"
