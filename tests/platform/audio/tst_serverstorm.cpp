// The sound loops after a storm of server deaths: inputs and plays started,
// stopped and deleted while the server is killed or stopped, also in the
// first moments of their connections. Once a server answers again, a take
// records and a play is heard, and no sound thread uses the processor
// while nothing plays or records. Runs on a sound server of its own.
#include "TestSupport.h"
#include "support/PrivateServerMain.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtTest>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;
using testsupport::PrivateSoundServer;
using testsupport::SinkMonitor;
using testsupport::waitFor;

namespace {

PrivateSoundServer *g_server = nullptr;

// The storm's draws: from JUDOU_STORM_SEED when set, to replay a failed
// run's storm (its timing aside), else fresh.
unsigned g_seed = 0;

// Processor time, in ms, that the threads of this program named "sound-in"
// or "sound-out" have used so far; `found` gets the names seen.
double soundThreadsCpuMs(QSet<QByteArray> *found)
{
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    double ms = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "sound-in" && name != "sound-out") continue;
        found->insert(name);
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // The fields after the name, which may hold blanks: state is the
        // first, utime and stime the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) ms += (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(ticksPerSecond);
    }
    return ms;
}

// Inputs, each recording into nothing, started and left as the storm goes.
struct Inputs {
    std::vector<std::unique_ptr<DeviceAudioInput>> live;
    void startOne()
    {
        live.push_back(std::make_unique<DeviceAudioInput>());
        live.back()->start(22050, 1, [](const qint16 *, qint64) {});
    }
};

} // namespace

class TestServerStorm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stormOfDeaths_data();
    void stormOfDeaths();

private:
    void checkSoundWorks(const QString &where);
};

void TestServerStorm::initTestCase()
{
    bool given = false;
    g_seed = qEnvironmentVariable("JUDOU_STORM_SEED").toUInt(&given);
    if (!given) g_seed = std::random_device{}();
    qInfo("seed %u (JUDOU_STORM_SEED=%u replays the storm's draws)", g_seed, g_seed);
    if (!g_server->start()) QSKIP(qPrintable(QStringLiteral("no sound server of its own: ") + g_server->why()));
}

void TestServerStorm::cleanupTestCase()
{
    // Every server of the storm ended whole, its keep-alive stream too,
    // even those killed while a connection was being made.
    g_server->stop();
    QVERIFY2(g_server->leftBehind().isEmpty(), qPrintable(g_server->leftBehind().join(QLatin1Char('\n'))));
}

void TestServerStorm::stormOfDeaths_data()
{
    QTest::addColumn<QString>("kind");
    // The server, stopped while connections are asked for, goes on and is
    // killed a few milliseconds later: every connection is somewhere in
    // its first exchanges with it.
    QTest::newRow("killed as connections start") << QStringLiteral("starts");
    // Inputs and a play started, stopped and deleted every 0 to 15 ms, the
    // server killed or stopped now and then.
    QTest::newRow("killed and stopped at random") << QStringLiteral("random");
}

void TestServerStorm::stormOfDeaths()
{
    QFETCH(QString, kind);
    std::mt19937 random(g_seed);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    AudioPlayer player;
    player.setClip(testsupport::LoudTone(2.0));
    Inputs inputs;
    int kills = 0;
    if (kind == QLatin1String("starts")) {
        for (int round = 0; round < 25; ++round) {
            g_server->pause();
            for (int i = 0; i < 6; ++i) inputs.startOne();
            player.play();
            // The connections are asked for while the server stands.
            QTest::qWait(30);
            g_server->resume();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
            g_server->kill();
            ++kills;
            QTest::qWait(int(random() % 20));
            player.stop();
            inputs.live.clear();
            QVERIFY2(g_server->start(), qPrintable(g_server->why()));
        }
    } else {
        bool paused = false;
        QElapsedTimer storm;
        storm.start();
        while (storm.elapsed() < 12000) {
            if (inputs.live.size() < 4) inputs.startOne();
            const auto picked = inputs.live.begin() + long(random() % inputs.live.size());
            switch (random() % 3) {
            case 0: (*picked)->start(22050, 1, [](const qint16 *, qint64) {}); break;
            case 1: (*picked)->stop(); break;
            default: inputs.live.erase(picked); break;
            }
            if (chance(20)) {
                if (player.isPlaying()) player.stop();
                else player.play();
            }
            if (chance(2)) {
                g_server->kill();
                ++kills;
                QVERIFY2(g_server->start(), qPrintable(g_server->why()));
                paused = false;
            } else if (chance(2)) {
                if (paused) g_server->resume();
                else g_server->pause();
                paused = !paused;
            }
            QTest::qWait(int(random() % 16));
        }
        g_server->resume();
        player.stop();
        inputs.live.clear();
    }
    qInfo("%d kills", kills);
    checkSoundWorks(kind);
}

void TestServerStorm::checkSoundWorks(const QString &where)
{
    // A take records.
    AudioRecorder rec;
    const auto recordsAgain = [&] {
        if (!rec.record()) return false;
        const bool heard = waitFor([&] { return rec.recordedMs() >= 300 || !rec.isRecording(); }, 5000);
        rec.stop();
        return heard && rec.error() == AudioError::None && rec.recordedMs() >= 300;
    };
    QVERIFY2(waitFor(recordsAgain, 15000), qPrintable(where + QStringLiteral(": no take after the storm: ") + rec.errorString()));

    // A play is heard whole.
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    p.setClip(testsupport::LoudTone(0.5));
    const qint64 mark = monitor.frames();
    QElapsedTimer sinceMark;
    sinceMark.start();
    QVERIFY2(waitFor([&] { return p.play(); }, 5000), qPrintable(where + QStringLiteral(": no play after the storm: ") + p.errorString()));
    QVERIFY2(waitFor([&] { return !p.isPlaying(); }, 10000), qPrintable(where + QStringLiteral(": the play never ended")));
    QVERIFY2(p.errorString().isEmpty(), qPrintable(where + QStringLiteral(": ") + p.errorString()));
    QVERIFY(waitFor([&] { return monitor.caughtUp(mark, sinceMark.nsecsElapsed() / 1e9); }, 10000));
    const double heard = monitor.loudSpan(mark);
    QVERIFY2(heard >= 0.45, qPrintable(where + QStringLiteral(": the play was heard for %1 s").arg(heard, 0, 'f', 3)));

    // Nothing plays or records: the sound threads sleep.
    QTest::qWait(300);
    QSet<QByteArray> threads;
    const double before = soundThreadsCpuMs(&threads);
    QElapsedTimer idle;
    idle.start();
    QTest::qWait(1000);
    const double used = soundThreadsCpuMs(&threads) - before;
    QVERIFY2(threads.contains("sound-in") && threads.contains("sound-out"),
             qPrintable(where + QStringLiteral(": the sound threads were not all found (%1)")
                                    .arg(QString::fromLatin1(QList<QByteArray>(threads.begin(), threads.end()).join(' ')))));
    QVERIFY2(used <= 50, qPrintable(where + QStringLiteral(": the sound threads used %1 ms of processor in %2 ms of quiet")
                                               .arg(used, 0, 'f', 0).arg(idle.elapsed())));
}

int main(int argc, char **argv)
{
    return testsupport::runAgainstPrivateServer<QCoreApplication, TestServerStorm>(argc, argv, g_server);
}

#include "tst_serverstorm.moc"
