#include "AppFolder.h"
#include "TestSupport.h"
#include "app/Hub.h"
#include "app/MainWindow.h"
#include "app/SignInWindow.h"
#include "app/TerminationSignals.h"
#include "lessons/ReviewRecord.h"
#include "platform/TextCodec.h"
#include "windows/review/ReviewRecorder.h"
#include "core/SettingsStore.h"
#include "core/UserStore.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextFile.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>

// A program that saves the settings, a lesson and the dictionary over and
// over is killed at random moments: every file must then hold the whole of
// one of the two versions it alternates between, and what the kill left
// beside the files must be ours, and gone after the clean-up of the next
// start. A program killed during a new user's first sign-in never leaves a
// listed user without the whole folder, and the next sign-in completes it.

namespace {

const QString kUser = QStringLiteral("默认用户");
// Lessons in the large review record (about 90 bytes each).
constexpr int kReviewRecords = 200000;

struct Paths {
    QString ini, lesson, dictionary;
    explicit Paths(const QString &folder)
        : ini(folder + QStringLiteral("/user/") + kUser + QStringLiteral("/set.ini")),
          lesson(folder + QStringLiteral("/user/") + kUser + QStringLiteral("/book/2/15.knt")),
          dictionary(folder + QStringLiteral("/dkl.ocb"))
    {
    }
    QStringList all() const { return {ini, lesson, dictionary}; }
};

// The two versions of each file. They differ in length, so that a file cut
// short or mixed from both would show.
SettingsStore settings(int version)
{
    SettingsStore s;
    for (const Setting n : SettingsStore::all())
        s.setValue(n, QStringLiteral("%1-%2").arg(int(n)).arg(version ? QStringLiteral("新的值 new value") : QStringLiteral("1")));
    return s;
}

QString lesson(int version)
{
    QString text = QStringLiteral("*");
    for (int i = 0; i < 3000 + version * 500; ++i)
        text += QStringLiteral("Sentence %1 of version %2.#第%1句。#000# note#1.5#2.5#1.7#2.9*").arg(i).arg(version);
    return text;
}

QString dictionary(int version)
{
    QString text = QStringLiteral("$");
    for (int i = 0; i < 20000 + version * 3000; ++i)
        text += QStringLiteral("word%1[wɜːd]n. 单词 %2$").arg(i).arg(version);
    return text;
}

void saveAll(const Paths &p, int version)
{
    settings(version).writeAll(p.ini);
    platform::SaveTextFile(p.lesson, lesson(version));
    platform::SaveTextFile(p.dictionary, dictionary(version));
}

// The child that saves until it is killed, its temporary and runtime
// folders in `scratch`: a copy of this process made by fork() alone, with no
// program to load, so that however busy the machine is, each kill lands in
// its saves and a round costs little more than them. Its id once it runs,
// -1 when it could not be made.
pid_t startSaveLoop(const Paths &p, const QByteArray &scratch)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Never left saving behind a test that was cut short.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1) ::_exit(1);
        ::close(ready[0]);
        ::setenv("TMPDIR", scratch.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", scratch.constData(), 1);
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
        ::close(ready[1]);
        for (int i = 1;; ++i)
            saveAll(p, i % 2);
    }
    ::close(ready[1]);
    char c;
    const bool runs = pid > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (pid > 0 && !runs) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return runs ? pid : -1;
}

const QString kNewUser = QStringLiteral("王芳");

// The child: the sign-in window of the program folder $JUDOU_HOME; tells
// the parent it is ready, then "登录" with a new name.
int signInNewUser()
{
    appfolder::Session session;
    SignInWindow *f = Forms::get<SignInWindow>();
    f->userNameBox->setEditText(kNewUser);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QTest::mouseClick(f->signInButton, Qt::LeftButton);
    std::fputs(f->signedIn() ? "signed-in\n" : "refused\n", stdout);
    std::fflush(stdout);
    return 0;
}

const QString kUnmarked = QStringLiteral("Good morning☆, Tom.");
const QString kMarked = QStringLiteral("Good morning☆, Tom☆.");

// The child: the program on $JUDOU_HOME as it starts, signed in by itself,
// with a new word marked in the open lesson; tells the parent it is ready
// and ends as the program does on a termination signal.
int sittingEndedBySignal()
{
    qApp->setQuitOnLastWindowClosed(false);
    app::ExitOnTerminationSignals();
    QObject::connect(&app::Hub::instance(), &app::Hub::reviewDue, [] { ReviewRecorder::RecordCurrentLesson(); });
    Forms::get<SignInWindow>();
    MainWindow *main = Forms::find<MainWindow>();
    if (!main || !main->lessonText.contains(kUnmarked)) return 2;
    main->lessonText.replace(kUnmarked, kMarked);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return qApp->exec();
}

// Every file below `folder`, as paths relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TstSaveKill : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveWholeFiles_data();
    void killedSavesLeaveWholeFiles();
    void killedFirstSignInLeavesNoUserWithoutLessons_data();
    void killedFirstSignInLeavesNoUserWithoutLessons();
    void killSoonAfterTerminationKeepsTheLesson();
};

// Rounds of kills, each with a seed of its own: 300 kills in all.
void TstSaveKill::killedSavesLeaveWholeFiles_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("kills");
    for (int row = 0; row < 6; ++row)
        QTest::addRow("kills %d to %d", row * 50 + 1, row * 50 + 50) << quint32(20240607 + row) << 50;
}

void TstSaveKill::killedSavesLeaveWholeFiles()
{
    QFETCH(quint32, seed);
    QFETCH(int, kills);
    TempProgramFolder folder;
    const Paths p(folder.path());
    QVERIFY(QDir().mkpath(QFileInfo(p.lesson).absolutePath()));

    // The bytes of each version, as the program writes them.
    QList<QByteArray> versions[3];
    QElapsedTimer cycle;
    cycle.start();
    for (int version : {1, 0}) {
        saveAll(p, version);
        for (int f = 0; f < 3; ++f)
            versions[f] << readFileBytes(p.all()[f]);
    }
    const qint64 cycleMs = qMax<qint64>(cycle.elapsed() / 2, 1);
    for (int f = 0; f < 3; ++f)
        QVERIFY(versions[f][0] != versions[f][1]);
    // The child's temporary and runtime folders: a save must use neither.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());

    QRandomGenerator rng(seed);
    int debris = 0;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = startSaveLoop(p, QFile::encodeName(scratch.path()));
        QVERIFY(child > 0);
        // Anywhere in the first few saves of the three files.
        QThread::usleep(rng.bounded(quint32(3 * cycleMs * 1000)));
        ::kill(child, SIGKILL);
        QCOMPARE(::waitpid(child, nullptr, 0), child);

        for (int f = 0; f < 3; ++f) {
            const QByteArray now = readFileBytes(p.all()[f]);
            QVERIFY2(versions[f].contains(now), qPrintable(QStringLiteral("round %1: %2 is neither version")
                                                               .arg(round).arg(p.all()[f])));
        }
        // Whatever is beside a file is a temporary file of ours, which the
        // next start removes.
        for (const QString &file : p.all()) {
            const QFileInfo info(file);
            for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden)) {
                if (name == info.fileName())
                    continue;
                QVERIFY2(platform::IsSaveLeftoverName(name), qPrintable(name));
                ++debris;
            }
        }
        users::RemoveSaveLeftovers(kUser);
        for (const QString &file : p.all()) {
            const QFileInfo info(file);
            QCOMPARE(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{info.fileName()});
        }
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
    qInfo("%d kills, %d temporary files left by them and removed, one save cycle %lld ms",
          kills, debris, cycleMs);
}

// Two rounds of kills, each with a seed of its own: 12 kills in all.
void TstSaveKill::killedFirstSignInLeavesNoUserWithoutLessons_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("kills");
    QTest::newRow("kills 1 to 6") << quint32(20240611) << 6;
    QTest::newRow("kills 7 to 12") << quint32(20240612) << 6;
}

void TstSaveKill::killedFirstSignInLeavesNoUserWithoutLessons()
{
    QFETCH(quint32, seed);
    QFETCH(int, kills);
    TempProgramFolder folder;
    appfolder::Options o;
    o.templates = true;
    appfolder::Build(folder, o);
    const QString home = folder.file(QStringLiteral("\\user\\") + kNewUser);
    const QString tablePath = folder.file(QStringLiteral("\\user\\UserInfo.sim"));
    const QString indexPath = folder.file(QStringLiteral("\\user\\UserIndex.sim"));
    const QByteArray table = readFileBytes(tablePath), index = readFileBytes(indexPath);
    qint64 signInUs = 0;
    // What a whole folder holds: the 276 lessons, set.ini and review.sim.
    QStringList whole;
    for (int book = 1; book <= 4; ++book)
        for (int n : users::TemplateLessons(book)) whole << QStringLiteral("book/%1/%2.knt").arg(book).arg(n);
    whole << QStringLiteral("review.sim") << QStringLiteral("set.ini");
    whole.sort();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JUDOU_HOME"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto start = [&](QProcess &child) {
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setProcessEnvironment(env);
        child.setArguments({QStringLiteral("--sign-in-new-user")});
        child.start();
        return child.waitForStarted() && child.waitForReadyRead(20000)
            && child.readLine().startsWith("ready");
    };
    auto reset = [&] {
        QVERIFY(QDir(home).removeRecursively());
        QVERIFY(writeFileBytes(tablePath, table));
        QVERIFY(writeFileBytes(indexPath, index));
    };

    // How long a whole sign-in takes, from the press of "登录".
    QElapsedTimer clock;
    {
        QProcess child;
        QVERIFY(start(child));
        clock.start();
        QByteArray said;
        while (!said.contains('\n') && child.waitForReadyRead(60000)) said += child.readAll();
        const qint64 us = clock.nsecsElapsed() / 1000;
        QVERIFY2(said.startsWith("signed-in"), "the sign-in of a new user did not succeed");
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(filesBelow(home), whole);
        clock.invalidate();
        signInUs = qMax<qint64>(us, 1000);
    }

    QRandomGenerator rng(seed);
    int listed = 0;
    for (int round = 0; round < kills; ++round) {
        reset();
        QProcess child;
        QVERIFY(start(child));
        // Anywhere from the press of "登录" to the end of the sign-in.
        QThread::usleep(rng.bounded(quint32(signInUs)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        // A listed user has its whole folder; what else the kill left there
        // is a temporary file of ours.
        const bool isListed = users::UserNames(appfolder::Text(tablePath)).contains(kNewUser);
        if (isListed) {
            ++listed;
            QStringList files = filesBelow(home), leftovers;
            for (const QString &file : files)
                if (platform::IsSaveLeftoverName(QFileInfo(file).fileName())) leftovers << file;
            for (const QString &file : leftovers) files.removeOne(file);
            QVERIFY2(files == whole, qPrintable(QStringLiteral("round %1: a listed user with %2 of the %3 files")
                                                    .arg(round).arg(files.size()).arg(whole.size())));
        }

        // The next sign-in of the same name, listed or not, ends with the
        // name listed once and the folder whole, with nothing beside it.
        QProcess again;
        QVERIFY(start(again));
        QVERIFY(again.waitForFinished(60000));
        QVERIFY2(again.readAll().contains("signed-in"), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(users::UserNames(appfolder::Text(tablePath)).count(kNewUser), 1);
        QCOMPARE(filesBelow(home), whole);
    }
    qInfo("%d kills within %lld ms of the press, %d of them after the name was listed", kills,
          signInUs / 1000, listed);
}

void TstSaveKill::killSoonAfterTerminationKeepsTheLesson()
{
    // The sitting ends on a termination signal with a large review record
    // to rewrite, and the system kills the program soon after (a logout
    // that does not wait). The lesson, with the word marked in the sitting,
    // is written before the review record is begun: the kill can't cost it.
    TempProgramFolder folder;
    appfolder::Options o;
    o.flag = QStringLiteral("1"); // signs in by itself
    appfolder::Build(folder, o);
    const QString lessonFile = folder.file(QStringLiteral("\\user\\") + kUser + QStringLiteral("\\book\\2\\15.knt"));
    const QString review = folder.file(QStringLiteral("\\user\\") + kUser + QStringLiteral("\\review.sim"));
    // The records of many lessons: reading and rewriting them takes the
    // program a while, far longer than writing the lesson.
    const QString dates = lessons::MakeReviewRecord(QStringLiteral("3"), QStringLiteral("#"), QDate(2024, 5, 5)).section(QLatin1Char('#'), 2);
    QString records;
    for (int n = 0; n < kReviewRecords; ++n)
        records += QStringLiteral("第3册 Lesson %1 第%1课#").arg(n) + dates;
    const QByteArray record = platform::Encode936(records);
    QVERIFY(writeFileBytes(review, record));
    const QDateTime recordWritten = QFileInfo(review).lastModified();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JUDOU_HOME"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--sitting-ended-by-signal")});
    child.start();
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(60000)) said += child.readAll();
    QVERIFY2(said.startsWith("ready"), said.constData());

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(child.processId()), SIGTERM);
    // Watched until the lesson holds the mark; the kill follows at once.
    bool marked = false, ended = false;
    const QDeadlineTimer limit(120000);
    while (!marked && !ended && !limit.hasExpired()) {
        marked = platform::LoadTextFile(lessonFile).contains(kMarked);
        if (!marked) ended = child.waitForFinished(5);
    }
    const QFileInfo recordAtTheMark(review);
    const bool recordUntouched = recordAtTheMark.size() == record.size() && recordAtTheMark.lastModified() == recordWritten;
    const qint64 markedMs = clock.elapsed();
    const bool runningAtTheKill = child.state() != QProcess::NotRunning;
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000) || child.state() == QProcess::NotRunning);
    QVERIFY2(marked, qPrintable(QStringLiteral("the lesson was not written in %1 ms").arg(clock.elapsed())));
    QVERIFY2(recordUntouched, "the review record was rewritten before the lesson");
    // The record is whole: the old one, or the new one with the lesson.
    const QByteArray left = readFileBytes(review);
    QVERIFY(left == record
            || (left.startsWith("{\\rtf") && platform::LoadTextFile(review).startsWith(platform::Decode936(record))));
    qInfo("the lesson written %lld ms after the signal; %s", markedMs,
          runningAtTheKill ? "the kill came while the review record was handled" : "the program had ended");
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--sign-in-new-user") == 0) {
        QApplication app(argc, argv);
        return signInNewUser();
    }
    if (argc == 2 && qstrcmp(argv[1], "--sitting-ended-by-signal") == 0) {
        QApplication app(argc, argv);
        return sittingEndedBySignal();
    }
    // A kill is judged by what the killed process leaves in the files, which
    // is the same whether or not it has reached the disk yet: the folders are
    // made in memory where the system has such a place, so that a disk kept
    // busy by other work (a kill waits for a flush under way) does not hold
    // up hundreds of rounds.
    if (!qEnvironmentVariableIsSet("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QCoreApplication app(argc, argv);
    TstSaveKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savekill.moc"
