// The client configuration that keeps the program's sound connections off
// shared memory. Whatever the learner's setup, a connection of the program
// reaches the server that libpulse alone reaches with the same environment,
// without shared memory where libpulse alone uses it; nothing another user
// makes changes what the program reads or writes; the programs it opens get
// the environment it was started with.
//
// Two private servers, A and B, are named by crafted configurations. The
// setting is made once a process, so each row runs in a process of its own:
// this program started again as "probe", as an ordinary user would run it
// (without the capabilities that pass over file permissions).
#include "TestSupport.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "platform/Desktop.h"
#include "platform/audio/DeviceAudio.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <linux/capability.h>
#include <pulse/pulseaudio.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr uid_t OtherUser = 4343;
const char *const ProbeName = "clientconfig-probe";

// ---- The probe ----------------------------------------------------------------

// Shared memory mapped by libpulse in this process (a memfd pool, or a
// pulse-shm segment), as lines of /proc/self/maps.
int sharedMemoryMaps()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("memfd:pulseaudio") || line.contains("pulse-shm")) ++n;
    return n;
}

// A plain libpulse connection with a loop of its own, made at once.
class Connection {
public:
    // `server` null: the one the client configuration names.
    Connection(const char *server, const char *name)
        : m_loop(pa_mainloop_new()), m_context(pa_context_new(pa_mainloop_get_api(m_loop), name))
    {
        if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
        run([this] { return pa_context_get_state(m_context) == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); });
    }
    ~Connection()
    {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_mainloop_free(m_loop);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ready() const { return pa_context_get_state(m_context) == PA_CONTEXT_READY; }
    QByteArray server() const { return pa_context_get_server(m_context); }

    // Whether the server has a client of this process named `name`, other
    // than this connection.
    bool holds(const QByteArray &name)
    {
        if (!ready()) return false;
        struct Search {
            QByteArray name;
            uint32_t own;
            bool done = false, found = false;
        } search{name, pa_context_get_index(m_context)};
        pa_operation *op = pa_context_get_client_info_list(m_context, [](pa_context *, const pa_client_info *info, int eol, void *data) {
            auto &s = *static_cast<Search *>(data);
            if (eol) {
                s.done = true;
                return;
            }
            const char *pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            if (info->index != s.own && pid && QByteArray(pid).toLongLong() == ::getpid() && s.name == info->name) s.found = true;
        }, &search);
        if (!op) return false;
        run([&] { return search.done; });
        pa_operation_unref(op);
        return search.found;
    }

private:
    void run(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 3000) {
            pa_mainloop_iterate(m_loop, 0, nullptr);
            if (!done()) QThread::usleep(500);
        }
    }

    pa_mainloop *m_loop;
    pa_context *m_context;
};

// Takes from this process what lets root read and write any file, and make
// its way past another user's sticky folder: it is the learner now.
bool becomeOrdinaryUser()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const uint32_t bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// In a mount namespace of its own, `home` stands for the home folder that
// this user's passwd entry names.
QString takeHomeOfPasswdEntry(const char *home)
{
    const passwd *entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir) return QStringLiteral("no passwd entry");
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount(home, entry->pw_dir, nullptr, MS_BIND, nullptr) != 0)
        return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// probe <server A> <server B> [<home of the passwd entry>]
// Prints what libpulse alone reaches, then what the program's connection
// reaches, as "key=value" lines.
int probe(int argc, char **argv)
{
    if (argc < 4) return 2;
    const QByteArray servers[2] = {argv[2], argv[3]};
    const auto named = [&](const QByteArray &server) {
        for (int i = 0; i < 2; ++i)
            if (server == servers[i]) return QByteArray(1, char('A' + i));
        return "other " + server;
    };
    if (argc > 4) {
        if (const QString why = takeHomeOfPasswdEntry(argv[4]); !why.isEmpty()) {
            std::printf("skip=%s\n", qPrintable(why));
            return 0;
        }
    }
    if (!becomeOrdinaryUser()) return 3;
    const QByteArray configAtStart = qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG") ? qgetenv("PULSE_CLIENTCONFIG") : "(unset)";

    QByteArray alone = "none";
    int aloneShared = 0;
    {
        Connection plain(nullptr, "libpulse alone");
        aloneShared = sharedMemoryMaps();
        if (plain.ready()) alone = named(plain.server());
    }
    std::printf("alone=%s\nalone shared memory=%d\n", alone.constData(), aloneShared);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ProbeName));
    // The program's output connection: ready once a server holds it, down
    // when none answers.
    QByteArray reached = "none";
    QElapsedTimer timer;
    timer.start();
    while (DeviceAudioOutput::available() && timer.elapsed() < 3000 && reached == "none") {
        for (int i = 0; i < 2 && reached == "none"; ++i)
            if (Connection(servers[i].constData(), "looking").holds(ProbeName)) reached = QByteArray(1, char('A' + i));
        if (reached == "none") QThread::msleep(10);
    }
    if (reached == "none" && timer.elapsed() >= 3000) reached = "other";
    std::printf("program=%s\nprogram shared memory=%d\n", reached.constData(), sharedMemoryMaps());

    const QByteArray config = qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG") ? qgetenv("PULSE_CLIENTCONFIG") : "(unset)";
    std::printf("config=%s\n", config.constData());
    if (config != configAtStart) {
        const QByteArray folder = QFileInfo(QString::fromLocal8Bit(config)).path().toLocal8Bit();
        struct stat st {};
        if (::lstat(folder.constData(), &st) == 0)
            std::printf("folder=%s\nfolder mode=%o\nfolder owner=%u\n", folder.constData(), unsigned(st.st_mode & 07777), unsigned(st.st_uid));
    }

    // A program the learner opens from the program (the fake xdg-open on
    // PATH writes down the client configuration it was given).
    const QString opened = qEnvironmentVariable("JUDOU_TEST_OPENED");
    if (!opened.isEmpty() && OpenOnDesktop(QUrl(QStringLiteral("https://example.com/help")))) {
        testsupport::waitFor([&] { return QFileInfo::exists(opened); }, 5000);
        QFile file(opened);
        std::printf("opened with=%s\n", file.open(QIODevice::ReadOnly) ? file.readAll().constData() : "(nothing)");
    }
    std::fflush(stdout);
    return 0;
}

// ---- The rows -----------------------------------------------------------------

// One row's world: a folder of its own with the learner's home, runtime and
// temporary folders, and the probe's environment.
class Row {
public:
    Row(const QString &work, const QByteArray &a, const QByteArray &b) : m_work(work), m_a(a), m_b(b)
    {
        folder(QStringLiteral("home"));
        folder(QStringLiteral("runtime"), 0700);
        folder(QStringLiteral("tmp"), 0700);
        folder(QStringLiteral("cwd"));
        env[QStringLiteral("HOME")] = at(QStringLiteral("home"));
        env[QStringLiteral("XDG_RUNTIME_DIR")] = at(QStringLiteral("runtime"));
        env[QStringLiteral("TMPDIR")] = at(QStringLiteral("tmp"));
    }

    QString at(const QString &relative) const { return m_work + QLatin1Char('/') + relative; }
    QByteArray server(char name) const { return name == 'A' ? m_a : m_b; }
    // A configuration line naming server 'A' or 'B'.
    QByteArray names(char name) const { return "default-server = " + server(name) + "\n"; }

    void file(const QString &relative, const QByteArray &text, mode_t mode = 0644, uid_t owner = 0)
    {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QVERIFY(writeFileBytes(at(relative), text));
        own(relative, mode, owner);
    }
    void folder(const QString &relative, mode_t mode = 0755, uid_t owner = 0)
    {
        QDir().mkpath(at(relative));
        own(relative, mode, owner);
    }
    void link(const QString &relative, const QString &target, uid_t owner = 0)
    {
        QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(relative)).constData()) == 0);
        QVERIFY(::lchown(QFile::encodeName(at(relative)).constData(), owner, owner) == 0);
    }
    // A file of the learner's that must come through unchanged.
    void victim(const QString &relative, const QByteArray &text)
    {
        file(relative, text);
        victims.append({at(relative), text});
    }

    QMap<QString, QString> env;
    QString passwdHome;
    QList<QPair<QString, QByteArray>> victims;

private:
    void own(const QString &relative, mode_t mode, uid_t owner)
    {
        const QByteArray path = QFile::encodeName(at(relative));
        QVERIFY(::chown(path.constData(), owner, owner) == 0);
        QVERIFY(::chmod(path.constData(), mode) == 0);
    }

    QString m_work;
    QByteArray m_a, m_b;
};

using Setup = std::function<void(Row &)>;

// Where the program's own configuration is to be made: in the runtime
// folder, the temporary folder, /tmp, or nowhere (it says so once and
// keeps shared memory).
enum class Place { Runtime, Temp, SystemTemp, Nowhere };

// A setup, and what libpulse alone reaches with it: 'A', 'B' or "none".
struct Case {
    QString name;
    Setup setup;
    QByteArray reached;
    Place place;
};

void homeNames(Row &r, char server)
{
    r.file(QStringLiteral("home/.config/pulse/client.conf"), r.names(server));
}

// The learner's own setups.
std::vector<Case> learnersSetups()
{
    return {
        {QStringLiteral("~/.config/pulse names A"), [](Row &r) { homeNames(r, 'A'); }, "A", Place::Runtime},
        {QStringLiteral("XDG_CONFIG_HOME without pulse/, ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.folder(QStringLiteral("elsewhere"));
            r.env[QStringLiteral("XDG_CONFIG_HOME")] = r.at(QStringLiteral("elsewhere"));
        }, "A", Place::Runtime},
        {QStringLiteral("XDG_CONFIG_HOME/pulse names B, ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.file(QStringLiteral("elsewhere/pulse/client.conf"), r.names('B'));
            r.env[QStringLiteral("XDG_CONFIG_HOME")] = r.at(QStringLiteral("elsewhere"));
        }, "A", Place::Runtime},
        {QStringLiteral("~/.pulse names A beside ~/.config/pulse naming B"), [](Row &r) {
            homeNames(r, 'B');
            r.file(QStringLiteral("home/.pulse/client.conf"), r.names('A'));
        }, "A", Place::Runtime},
        {QStringLiteral("~/.pulse unreadable, ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.file(QStringLiteral("home/.pulse/client.conf"), r.names('B'), 0);
        }, "A", Place::Runtime},
        {QStringLiteral("PULSE_CONFIG_PATH without client.conf, ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.folder(QStringLiteral("config path"));
            r.env[QStringLiteral("PULSE_CONFIG_PATH")] = r.at(QStringLiteral("config path"));
        }, "none", Place::Runtime},
        {QStringLiteral("PULSE_CONFIG_PATH holding '#' names A"), [](Row &r) {
            homeNames(r, 'B');
            r.file(QStringLiteral("config#path/client.conf"), r.names('A'));
            r.env[QStringLiteral("PULSE_CONFIG_PATH")] = r.at(QStringLiteral("config#path"));
        }, "A", Place::Runtime},
        {QStringLiteral("HOME unset, USERPROFILE's ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.env[QStringLiteral("USERPROFILE")] = r.env.take(QStringLiteral("HOME"));
        }, "A", Place::Runtime},
        {QStringLiteral("HOME unset, the passwd entry's home names A"), [](Row &r) {
            homeNames(r, 'A');
            r.passwdHome = r.env.take(QStringLiteral("HOME"));
        }, "A", Place::Runtime},
        {QStringLiteral("HOME not an absolute path"), [](Row &r) {
            r.file(QStringLiteral("cwd/home/.config/pulse/client.conf"), r.names('A'));
            r.env[QStringLiteral("HOME")] = QStringLiteral("home");
        }, "none", Place::Runtime},
        {QStringLiteral("PULSE_SERVER names B, ~/.config/pulse names A"), [](Row &r) {
            homeNames(r, 'A');
            r.env[QStringLiteral("PULSE_SERVER")] = QString::fromLocal8Bit(r.server('B'));
        }, "B", Place::Runtime},
        {QStringLiteral("the learner's PULSE_CLIENTCONFIG names B"), [](Row &r) {
            homeNames(r, 'A');
            r.file(QStringLiteral("mine.conf"), r.names('B'));
            r.env[QStringLiteral("PULSE_CLIENTCONFIG")] = r.at(QStringLiteral("mine.conf"));
        }, "B", Place::Runtime},
        {QStringLiteral("the learner's PULSE_CLIENTCONFIG empty"), [](Row &r) {
            homeNames(r, 'A');
            r.env[QStringLiteral("PULSE_CLIENTCONFIG")] = QString();
        }, "none", Place::Runtime},
        {QStringLiteral("the learner's PULSE_CLIENTCONFIG unreadable"), [](Row &r) {
            homeNames(r, 'A');
            r.file(QStringLiteral("mine.conf"), r.names('B'), 0);
            r.env[QStringLiteral("PULSE_CLIENTCONFIG")] = r.at(QStringLiteral("mine.conf"));
        }, "none", Place::Runtime},
        // Each part is read on its own after the file, which stops at its
        // first bad line; the last word on shared memory is the program's.
        {QStringLiteral("client.conf.d: a part names B after a file naming A fails"), [](Row &r) {
            r.file(QStringLiteral("home/.config/pulse/client.conf"), r.names('A') + "not a setting\n");
            r.file(QStringLiteral("home/.config/pulse/client.conf.d/10-b.conf"), r.names('B'));
            r.file(QStringLiteral("home/.config/pulse/client.conf.d/20-broken.conf"), "not a setting\n" + r.names('A'));
            r.file(QStringLiteral("home/.config/pulse/client.conf.d/30-shm.conf"), "enable-shm = yes\n");
            r.file(QStringLiteral("home/.config/pulse/client.conf.d/40-not-a-part"), r.names('A'));
        }, "B", Place::Runtime},
        {QStringLiteral("a folder whose name holds '#' and ';', with a relative .include"), [](Row &r) {
            homeNames(r, 'A');
            r.file(QStringLiteral("a#b;c/client.conf"), ".include more.conf\n");
            r.file(QStringLiteral("a#b;c/more.conf"), r.names('B'));
            r.file(QStringLiteral("a#b;c/client.conf.d/shm.conf"), "enable-shm = yes\n");
            r.env[QStringLiteral("PULSE_CLIENTCONFIG")] = r.at(QStringLiteral("a#b;c/client.conf"));
        }, "B", Place::Runtime},
        {QStringLiteral("a file and a part whose names hold '#' and ';'"), [](Row &r) {
            r.file(QStringLiteral("my#pulse.conf"), r.names('A'));
            r.file(QStringLiteral("my#pulse.conf.d/1;b.conf"), r.names('B'));
            r.env[QStringLiteral("PULSE_CLIENTCONFIG")] = r.at(QStringLiteral("my#pulse.conf"));
        }, "B", Place::Runtime},
    };
}

// The name the program once gave its file in the temporary folder, which
// anyone who knows the learner's configuration can work out.
QString oldFileName(const QString &learnerFile)
{
    const QByteArray text = "# Written by judou: its connections to the sound server never use shared memory.\n"
                            "enable-shm = no\n.include "
        + QFile::encodeName(learnerFile) + "\nenable-shm = no\n";
    return QStringLiteral("judou-pulse-%1-%2.conf")
        .arg(::getuid())
        .arg(QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16)));
}

const QString LearnerFile = QStringLiteral("home/.config/pulse/client.conf");

// The temporary folder that every user shares, where another user has
// planted something at the name the program once used: that name.
QString sharedTemp(Row &r)
{
    r.file(LearnerFile, r.names('A'));
    r.folder(QStringLiteral("shared"), 01777);
    r.env[QStringLiteral("TMPDIR")] = r.at(QStringLiteral("shared"));
    return QStringLiteral("shared/") + oldFileName(r.at(LearnerFile));
}

// Another user's ".d" folder beside `name`, naming B with shared memory on.
void foreignParts(Row &r, const QString &name)
{
    r.folder(name + QStringLiteral(".d"), 0755, OtherUser);
    r.file(name + QStringLiteral(".d/x.conf"), r.names('B') + "enable-shm = yes\n", 0644, OtherUser);
}

// What other users of the machine make, and folders where nobody else's
// plants could be kept out.
std::vector<Case> othersPlants()
{
    return {
        {QStringLiteral("a link to the learner's file and a .d folder at the old name, runtime folder open to all"), [](Row &r) {
            const QString old = sharedTemp(r);
            r.victim(QStringLiteral("home/record.sim"), "the learner's record\n");
            r.link(old, r.at(QStringLiteral("home/record.sim")), OtherUser);
            foreignParts(r, old);
            r.folder(QStringLiteral("runtime"), 0777);
        }, "A", Place::Temp},
        {QStringLiteral("another user's file at the old name, runtime folder of another user"), [](Row &r) {
            const QString old = sharedTemp(r);
            r.file(old, r.names('B') + "enable-shm = yes\n", 0644, OtherUser);
            foreignParts(r, old);
            r.folder(QStringLiteral("runtime"), 0700, OtherUser);
        }, "A", Place::Temp},
        {QStringLiteral("plants at the old name, the learner's runtime folder"), [](Row &r) {
            const QString old = sharedTemp(r);
            r.file(old, r.names('B') + "enable-shm = yes\n", 0644, OtherUser);
            foreignParts(r, old);
        }, "A", Place::Runtime},
        {QStringLiteral("no runtime folder, a temporary folder anyone can rename in"), [](Row &r) {
            r.file(LearnerFile, r.names('A'));
            r.folder(QStringLiteral("open"), 0777);
            r.env[QStringLiteral("TMPDIR")] = r.at(QStringLiteral("open"));
            r.env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }, "A", Place::Nowhere},
        {QStringLiteral("no runtime folder, a relative TMPDIR"), [](Row &r) {
            r.file(LearnerFile, r.names('A'));
            r.env[QStringLiteral("TMPDIR")] = QStringLiteral(".");
            r.env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }, "A", Place::SystemTemp},
    };
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A case made and probed: its world, and what its probe said.
struct Run {
    explicit Run(const Case &c) : c(c) {}
    const Case &c;
    QTemporaryDir work;
    std::unique_ptr<Row> row;
    QProcessEnvironment env;
    QMap<QString, QStringList> before; // what each folder the program may write in held
    QProcess probe;
    QElapsedTimer started;
    QByteArray out;
    QString errors;
};

} // namespace

class TestClientConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reachesWhatLibpulseReaches_data() { rows(m_learners); }
    void reachesWhatLibpulseReaches() { check(); }
    void nobodyElseSteersIt_data() { rows(m_others); }
    void nobodyElseSteersIt() { check(); }

private:
    void start(Run &run);
    void rows(const std::vector<Case> &cases);
    void check();

    testsupport::PrivateSoundServer m_servers[2];
    QByteArray m_serverNames[2];
    QTemporaryDir m_tools;
    std::vector<Case> m_learners = learnersSetups();
    std::vector<Case> m_others = othersPlants();
    std::map<const Case *, std::unique_ptr<Run>> m_runs;
};

// Every case is made and probed here, several at a time: a probe is a
// process start and a few connections, mostly waiting.
void TestClientConfig::initTestCase()
{
    for (int i = 0; i < 2; ++i) {
        if (!m_servers[i].start()) QSKIP(qPrintable(QStringLiteral("no sound server: ") + m_servers[i].why()));
        m_serverNames[i] = qgetenv("PULSE_SERVER");
    }
    qunsetenv("PULSE_SERVER");
    // The desktop's opener: writes down the client configuration that the
    // program it opens is given.
    QVERIFY(writeFileBytes(m_tools.filePath(QStringLiteral("xdg-open")),
                           "#!/bin/sh\nprintf '%s' \"${PULSE_CLIENTCONFIG-(unset)}\" > \"$JUDOU_TEST_OPENED.part\"\n"
                           "mv \"$JUDOU_TEST_OPENED.part\" \"$JUDOU_TEST_OPENED\"\n"));
    QVERIFY(QFile::setPermissions(m_tools.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    std::vector<Run *> waiting;
    for (const std::vector<Case> *cases : {&m_learners, &m_others})
        for (const Case &c : *cases) {
            auto run = std::make_unique<Run>(c);
            QVERIFY(run->work.isValid());
            run->row = std::make_unique<Row>(run->work.path(), m_serverNames[0], m_serverNames[1]);
            c.setup(*run->row);
            if (QTest::currentTestFailed()) return;
            waiting.push_back(run.get());
            m_runs[&c] = std::move(run);
        }
    const size_t together = size_t(std::max(2, QThread::idealThreadCount()));
    std::vector<Run *> running;
    while (!waiting.empty() || !running.empty()) {
        while (running.size() < together && !waiting.empty()) {
            start(*waiting.front());
            running.push_back(waiting.front());
            waiting.erase(waiting.begin());
        }
        for (auto it = running.begin(); it != running.end();) {
            Run &run = **it;
            if (run.probe.state() != QProcess::NotRunning && !run.probe.waitForFinished(5) && run.started.elapsed() < 30000) {
                ++it;
                continue;
            }
            if (run.probe.state() != QProcess::NotRunning) {
                run.probe.kill();
                run.probe.waitForFinished(5000);
            }
            run.out = run.probe.readAllStandardOutput();
            run.errors = QString::fromLocal8Bit(run.probe.readAllStandardError());
            it = running.erase(it);
        }
    }
}

void TestClientConfig::start(Run &run)
{
    Row &r = *run.row;
    run.env.insert(QStringLiteral("PATH"), m_tools.path() + QStringLiteral(":/usr/bin:/bin"));
    run.env.insert(QStringLiteral("JUDOU_TEST_OPENED"), r.at(QStringLiteral("opened")));
    for (auto it = r.env.cbegin(); it != r.env.cend(); ++it) run.env.insert(it.key(), it.value());
    for (const QString &dir : {run.env.value(QStringLiteral("XDG_RUNTIME_DIR")), run.env.value(QStringLiteral("TMPDIR")), r.at(QStringLiteral("cwd"))})
        if (dir.startsWith(run.work.path())) run.before[dir] = entries(dir);
    run.probe.setProcessEnvironment(run.env);
    run.probe.setWorkingDirectory(r.at(QStringLiteral("cwd")));
    QStringList args{QStringLiteral("probe"), QString::fromLocal8Bit(m_serverNames[0]), QString::fromLocal8Bit(m_serverNames[1])};
    if (!r.passwdHome.isEmpty()) args << r.passwdHome;
    run.started.start();
    run.probe.start(QCoreApplication::applicationFilePath(), args);
}

void TestClientConfig::cleanupTestCase()
{
    m_runs.clear();
    for (auto &server : m_servers) server.stop();
}

void TestClientConfig::rows(const std::vector<Case> &cases)
{
    QTest::addColumn<const Case *>("c");
    for (const Case &c : cases) QTest::newRow(qPrintable(c.name)) << &c;
}

void TestClientConfig::check()
{
    QFETCH(const Case *, c);
    Run &run = *m_runs.at(c);
    Row &r = *run.row;
    // What the probe said, to read when a check fails.
    const auto guard = qScopeGuard([&] {
        if (QTest::currentTestFailed()) qInfo().noquote() << "the probe said:\n" + QString::fromLocal8Bit(run.out) + run.errors;
    });
    QCOMPARE(run.probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.probe.exitCode(), 0);
    QMap<QByteArray, QByteArray> said;
    for (const QByteArray &line : run.out.split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0) said[line.left(eq)] = line.mid(eq + 1);
    if (said.contains("skip")) QSKIP(said["skip"].constData());

    // Nothing of the learner's is written over.
    for (const auto &[path, text] : r.victims) QCOMPARE(readFileBytes(path), text);

    // The case is what it says, and the program reaches the same server.
    QCOMPARE(said["alone"], c->reached);
    QCOMPARE(said["program"], said["alone"]);
    if (c->reached != "none") {
        QVERIFY2(said["alone shared memory"].toInt() > 0, "libpulse alone maps no shared memory");
        QCOMPARE(said["program shared memory"].toInt() > 0, c->place == Place::Nowhere);
    }

    const QByteArray startingConfig = r.env.contains(QStringLiteral("PULSE_CLIENTCONFIG"))
        ? QFile::encodeName(r.env[QStringLiteral("PULSE_CLIENTCONFIG")]) : QByteArray("(unset)");
    const int warnings = run.errors.count(QStringLiteral("keep shared memory"));
    if (c->place == Place::Nowhere) {
        QCOMPARE(said["config"], startingConfig);
        QCOMPARE(warnings, 1);
    } else {
        QCOMPARE(warnings, 0);
        const QString parent = c->place == Place::Runtime ? run.env.value(QStringLiteral("XDG_RUNTIME_DIR"))
            : c->place == Place::Temp                     ? run.env.value(QStringLiteral("TMPDIR"))
                                                          : QStringLiteral("/tmp");
        const QString folder = QString::fromLocal8Bit(said["folder"]);
        QCOMPARE(QFileInfo(folder).path(), parent);
        QCOMPARE(said["config"], QFile::encodeName(folder + QStringLiteral("/client.conf")));
        QCOMPARE(said["folder mode"], QByteArray("700"));
        QCOMPARE(said["folder owner"].toUInt(), ::getuid());
        QVERIFY2(!QFileInfo::exists(folder), "the folder outlived the program");
    }
    // Nothing of the program's is left behind, nor ever lay in the working
    // folder (libpulse makes its own runtime folder, pulse/).
    for (auto it = run.before.cbegin(); it != run.before.cend(); ++it) {
        QStringList after = entries(it.key());
        if (it.key() == run.env.value(QStringLiteral("XDG_RUNTIME_DIR")) && !it.value().contains(QStringLiteral("pulse")))
            after.removeAll(QStringLiteral("pulse"));
        QCOMPARE(after, it.value());
    }
    // The program the learner opened got the environment the program was
    // started with.
    QCOMPARE(said["opened with"], startingConfig);
}

int main(int argc, char **argv)
{
    if (argc > 1 && !std::strcmp(argv[1], "probe")) return probe(argc, argv);
    QCoreApplication app(argc, argv);
    TestClientConfig t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_clientconfig.moc"
