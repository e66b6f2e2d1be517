// The sound output when its server misbehaves: stopped for a moment (as a
// server waiting for a core on a busy machine is), hung, or killed in a
// play. Each case runs on a sound server of this test's own, which it stops,
// kills and starts again; no other test hears it.
#include "TestSupport.h"
#include "support/PrivateServerMain.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/DeviceAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

using namespace platform;
using testsupport::SinkMonitor;
using testsupport::waitFor;

namespace {

using PrivateServer = testsupport::PrivateSoundServer;

PrivateServer *g_server = nullptr;

// Stops the server for 100 to 300 ms at random moments, 200 to 900 ms
// apart, and at once when asked, until it is destroyed; the server is left
// running.
class Staller {
public:
    explicit Staller(const PrivateServer &server) : m_server(server), m_thread([this] { run(); }) {}
    ~Staller()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
        m_server.resume();
    }
    void stallNow()
    {
        {
            std::lock_guard lock(m_mutex);
            m_now = true;
        }
        m_wake.notify_all();
    }
    int stalls() const { return m_stalls; }

private:
    void run()
    {
        std::mt19937 random(20261213);
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            const int apart = std::uniform_int_distribution<int>(200, 900)(random);
            m_wake.wait_for(lock, std::chrono::milliseconds(apart), [this] { return m_quit || m_now; });
            if (m_quit) break;
            m_now = false;
            const int ms = std::uniform_int_distribution<int>(100, 300)(random);
            lock.unlock();
            m_server.pause();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            m_server.resume();
            ++m_stalls;
            lock.lock();
        }
    }

    const PrivateServer &m_server;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_now = false;
    std::atomic<int> m_stalls{0};
    std::thread m_thread;
};

// Guards calls of the window thread that must not wait for the sound, and
// times them: the longest is what the window waited. When a call has not
// returned after 1.5 s, the watchdog lets go of what it waits for (resumes
// the server, releases a render), so that a fault fails the test instead
// of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> release) : m_release(std::move(release)) {}
    ~Watchdog() { disarm(); }
    template <class F>
    auto guard(F call)
    {
        arm();
        QElapsedTimer timer;
        timer.start();
        auto result = call();
        m_longestMs = std::max(m_longestMs, timer.nsecsElapsed() / 1e6);
        disarm();
        return result;
    }
    double longestMs() const { return m_longestMs; }

private:
    void arm()
    {
        disarm();
        m_armed = true;
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, std::chrono::milliseconds(1500), [this] { return !m_armed; })) m_release();
        });
    }
    void disarm()
    {
        {
            std::lock_guard lock(m_mutex);
            m_armed = false;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    std::function<void()> m_release;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_armed = false;
    std::thread m_thread;
    double m_longestMs = 0;
};

// Runs the event loop until `done` or `limitMs`, looking every millisecond
// (waitFor() looks every 10 ms: too coarse to stand the server a few
// milliseconds before a play's end).
bool lookEveryMs(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer limit;
    limit.start();
    for (; !done(); std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        if (limit.elapsed() > limitMs) return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// What the window thread may wait for the sound in any one step: a few tens
// of milliseconds (a start waits up to VerdictMs for a connection being
// made), never the server's or the render's time.
constexpr double WindowWaitLimitMs = 100;

// The streams this program has on the server, by pactl.
int ourStreamsOnServer()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000)) return -1;
    const QString mine = QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    return int(QString::fromUtf8(pactl.readAllStandardOutput()).count(mine));
}

// Times the threads of this program other than the window thread went to
// sleep and were woken: the sound threads', as nothing else runs.
qint64 wakeUpsBesideTheWindow()
{
    qint64 sum = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid.toLongLong() == QCoreApplication::applicationPid()) continue;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) sum += line.mid(24).trimmed().toLongLong();
    }
    return sum;
}

} // namespace

class TestSoundServerFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stalledServerCutsNoPlay();
    void serverStandingAtAPlaysEndCutsNothing_data();
    void serverStandingAtAPlaysEndCutsNothing();
    void windowNeverWaitsForTheRender();
    void soundThreadsSleepWhilePlaying();
    void hungServerHoldsNothingUp();
    void killedServerKeepsWhatWasHeard();
};

void TestSoundServerFaults::initTestCase()
{
    if (!g_server->start()) QSKIP(qPrintable(QStringLiteral("no sound server of its own: ") + g_server->why()));
}

void TestSoundServerFaults::stalledServerCutsNoPlay()
{
    // A server that waits for a core (here: stopped for 100 to 300 ms, at
    // random and once near each play's end) reports the played position
    // late. The play must still be heard to its last sample: a position
    // that runs on while the server stands ends the play early, and the
    // pause then drops what the server had not yet played.
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    const double from = 2.0, to = 3.5;
    p.setStopFrame(p.clip().frameAt(to));
    Staller staller(*g_server);
    for (int play = 1; play <= 10; ++play) {
        QVERIFY(p.seekSeconds(from));
        const qint64 mark = monitor.frames();
        QElapsedTimer sinceMark;
        sinceMark.start();
        QVERIFY2(p.play(), qPrintable(p.errorString()));
        bool stalled = false;
        // The lesson engines' end watch.
        const bool ended = waitFor([&] {
            if (!stalled && p.position() > to - 0.08) {
                staller.stallNow();
                stalled = true;
            }
            return p.positionFrames() >= p.stopFrame();
        }, 20000);
        p.pause();
        const double playedFor = sinceMark.nsecsElapsed() / 1e9;
        QVERIFY2(ended, qPrintable(QStringLiteral("play %1 never reached its end").arg(play)));
        QVERIFY2(waitFor([&] { return monitor.caughtUp(mark, playedFor); }, 10000),
                 qPrintable(QStringLiteral("play %1 was never heard to its end").arg(play)));
        // The loud samples of the tone, from its first to its last: the
        // whole segment, to the tone's first and last crest; and no more,
        // but for the silences a busy machine may leave in it.
        const double heard = monitor.loudSpan(mark), silent = monitor.silenceInside(mark);
        QVERIFY2(heard >= to - from - 0.003,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s, cut %3 ms short (longest hole %4 ms)")
                                .arg(play).arg(heard, 0, 'f', 4).arg((to - from - heard) * 1000, 0, 'f', 1)
                                .arg(monitor.longestHole(mark) * 1000, 0, 'f', 1)));
        QVERIFY2(heard <= to - from + silent + 0.003,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s with %3 s of silence in it, past its end")
                                .arg(play).arg(heard, 0, 'f', 4).arg(silent, 0, 'f', 4)));
    }
    QVERIFY(staller.stalls() >= 10);
}

void TestSoundServerFaults::serverStandingAtAPlaysEndCutsNothing_data()
{
    // Where the play ends: at its stop frame (the lesson engines' end
    // watch pauses it there) or at the clip's end (the output says it has
    // drained); and how far before it the position was when the server
    // stood.
    QTest::addColumn<bool>("atStopFrame");
    QTest::addColumn<int>("beforeEndMs");
    QTest::newRow("stop frame, 10 ms") << true << 10;
    QTest::newRow("stop frame, 5 ms") << true << 5;
    QTest::newRow("clip's end, 10 ms") << false << 10;
    QTest::newRow("clip's end, 5 ms") << false << 5;
}

void TestSoundServerFaults::serverStandingAtAPlaysEndCutsNothing()
{
    // A server that stands in a play's last milliseconds has not played
    // them: the position may run on a little by the clock, but it comes to
    // the play's end only once the sound is surely heard, or whoever
    // watches for the end stops the play with its last sound unplayed
    // (the stop reaches the server as it goes on, before the sink has
    // played the rest). Looked at every millisecond, the server stood at
    // once, for 150 ms or until the end is seen. The end may yet be seen
    // in the stand when the server had played it: what it said before it
    // stood comes in late on a busy machine.
    QFETCH(bool, atStopFrame);
    QFETCH(int, beforeEndMs);
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    p.setClip(testsupport::LoudTone(0.9));
    const double from = atStopFrame ? 0.3 : 0.6, to = atStopFrame ? 0.6 : 0.9;
    const qint64 end = p.clip().frameAt(to);
    if (atStopFrame) p.setStopFrame(end);
    const qint64 standAt = end - qint64(beforeEndMs) * p.clip().sampleRate() / 1000;
    QSignalSpy finished(&p, &AudioPlayer::finished);
    const auto ended = [&] { return p.positionFrames() >= end || !finished.isEmpty(); };
    for (int play = 1; play <= 4; ++play) {
        QVERIFY(p.seekSeconds(from));
        finished.clear();
        const qint64 mark = monitor.frames();
        QElapsedTimer sinceMark;
        sinceMark.start();
        QVERIFY2(p.play(), qPrintable(p.errorString()));
        QVERIFY(lookEveryMs([&] { return p.positionFrames() >= standAt || ended(); }, 10000));
        g_server->pause();
        lookEveryMs(ended, 150);
        g_server->resume();
        const bool reached = lookEveryMs(ended, 10000);
        if (p.isPlaying()) p.pause();
        const double playedFor = sinceMark.nsecsElapsed() / 1e9;
        QVERIFY2(reached, qPrintable(QStringLiteral("play %1 never reached its end").arg(play)));
        QVERIFY2(waitFor([&] { return monitor.caughtUp(mark, playedFor); }, 10000),
                 qPrintable(QStringLiteral("play %1 was never heard to its end").arg(play)));
        const double heard = monitor.loudSpan(mark);
        QVERIFY2(heard >= to - from - 0.003,
                 qPrintable(QStringLiteral("play %1, the server stood %2 ms before its end: heard for %3 s, cut %4 ms short")
                                .arg(play).arg(beforeEndMs).arg(heard, 0, 'f', 4).arg((to - from - heard) * 1000, 0, 'f', 1)));
    }
}

void TestSoundServerFaults::windowNeverWaitsForTheRender()
{
    // The render (a time-stretch, a thread waiting for a core) may take
    // long; the window thread reads the position, ticks, stops and starts
    // meanwhile without waiting for it.
    DeviceAudioOutput out;
    // The render may still be called after stop() has returned: it holds
    // what it reads.
    struct Gate {
        std::atomic<bool> entered{false}, release{false};
    };
    const auto gate = std::make_shared<Gate>();
    const auto slowRender = [gate](qint16 *dst, qint64 frames) -> qint64 {
        if (!gate->entered.exchange(true))
            while (!gate->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::fill_n(dst, frames, qint16(0));
        return frames;
    };
    const auto quiet = [](qint16 *dst, qint64 frames) -> qint64 {
        std::fill_n(dst, frames, qint16(0));
        return frames;
    };
    Watchdog watchdog([gate] { gate->release = true; });
    DeviceAudioOutput::resetWindowWaits();
    QVERIFY(watchdog.guard([&] { return out.start(22050, 1, slowRender); }));
    QVERIFY(watchdog.guard([&] { return waitFor([&] { return gate->entered.load(); }, 5000); }));
    watchdog.guard([&] { return out.heardFrames(); });
    QTest::qWait(100);   // the output's ticks
    watchdog.guard([&] { return out.bufferFrames(); });
    watchdog.guard([&] {
        out.stop();
        return 0;
    });
    QVERIFY(watchdog.guard([&] { return out.start(22050, 1, quiet); }));
    watchdog.guard([&] {
        out.stop();
        return 0;
    });
    const double waited = std::max(watchdog.longestMs(), DeviceAudioOutput::longestWindowWaitMs());
    gate->release = true;
    QVERIFY2(waited < WindowWaitLimitMs,
             qPrintable(QStringLiteral("the window thread waited %1 ms for the render").arg(waited, 0, 'f', 1)));
}

void TestSoundServerFaults::soundThreadsSleepWhilePlaying()
{
    // The sound side sleeps until the server asks for sound: a thread that
    // polls instead is starved on a busy machine, and the sound breaks up.
    AudioPlayer p;
    p.setClip(testsupport::LoudTone(6.0));
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    QVERIFY(waitFor([&] { return p.position() >= 0.5; }, 10000));
    const qint64 before = wakeUpsBesideTheWindow();
    QElapsedTimer timer;
    timer.start();
    QTest::qWait(3000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double perSecond = (wakeUpsBesideTheWindow() - before) / seconds;
    QVERIFY(p.isPlaying());
    p.stop();
    qInfo("the sound threads woke %.0f times a second while playing", perSecond);
    QVERIFY2(perSecond <= 150,
             qPrintable(QStringLiteral("the sound threads woke %1 times a second while playing").arg(perSecond, 0, 'f', 0)));
}

void TestSoundServerFaults::hungServerHoldsNothingUp()
{
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    QVERIFY(waitFor([&] { return p.positionFrames() > 0; }, 10000));
    p.stop();
    QVERIFY(waitFor([] { return ourStreamsOnServer() == 0; }, 5000));

    g_server->pause();
    Watchdog watchdog([] { g_server->resume(); });
    DeviceAudioOutput::resetWindowWaits();
    // A start hands the stream over and returns; nothing plays while the
    // server stands.
    QVERIFY(watchdog.guard([&] { return p.play(); }));
    // The stream never becomes ready: the play fails, saying why.
    QVERIFY(waitFor([&] { return !p.isPlaying(); }, DeviceAudioOutput::OpenMs + 5000));
    QCOMPARE(p.state(), AudioPlayer::Paused);
    QCOMPARE(p.error(), AudioError::DeviceFailed);
    QCOMPARE(p.soundProblem(), SoundProblem::ServerSilent);
    QCOMPARE(p.positionFrames(), 0);
    // Until the server answers again, a start fails at once, and opening a
    // window (which asks whether sound can be played) does not wait either.
    QVERIFY(!watchdog.guard([&] { return p.play(); }));
    QCOMPARE(p.soundProblem(), SoundProblem::ServerSilent);
    QVERIFY(watchdog.guard([] { return AudioOutputAvailable(); }));
    const double waited = std::max(watchdog.longestMs(), DeviceAudioOutput::longestWindowWaitMs());
    QVERIFY2(waited < WindowWaitLimitMs,
             qPrintable(QStringLiteral("the window thread waited %1 ms for the stopped server").arg(waited, 0, 'f', 1)));

    // Stopped for longer than libpulse waits for the server to make a
    // stream (30 s): the server still makes it once it goes on, unknown to
    // the program's side of the connection.
    QTest::qWait(32000);
    g_server->resume();
    // Counted once the output says it has ended every stream it began,
    // and again once the server has had time to make a late one.
    QVERIFY2(waitFor([] { return DeviceAudioOutput::streamsLeft() == 0; }, 15000),
             qPrintable(QStringLiteral("the output has %1 streams left").arg(DeviceAudioOutput::streamsLeft())));
    QVERIFY2(waitFor([] { return ourStreamsOnServer() == 0; }, 5000),
             qPrintable(QStringLiteral("%1 streams left on the server").arg(ourStreamsOnServer())));
    QTest::qWait(1000);
    QCOMPARE(ourStreamsOnServer(), 0);
    // And sound plays again.
    QVERIFY(waitFor([&] { return p.play(); }, 5000));
    QVERIFY(waitFor([&] { return p.positionFrames() > 0; }, 10000));
    p.stop();
    QVERIFY(waitFor([] { return DeviceAudioOutput::streamsLeft() == 0 && ourStreamsOnServer() == 0; }, 5000));
}

void TestSoundServerFaults::killedServerKeepsWhatWasHeard()
{
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    p.setClip(testsupport::LoudTone(8.0));
    QList<qint64> ticks;
    connect(&p, &AudioPlayer::ticked, [&](qint64 ms) { ticks.append(ms); });
    const qint64 mark = monitor.frames();
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    QVERIFY(waitFor([&] { return p.position() >= 1.5; }, 10000));
    const double shown = p.position();
    // A server that stops answering and is then ended (as a learner does
    // with a hung one), or dies in a play.
    g_server->pause();
    QTest::qWait(200);
    g_server->kill();
    QVERIFY(waitFor([&] { return !p.isPlaying(); }, 5000));
    QCOMPARE(p.state(), AudioPlayer::Paused);
    QCOMPARE(p.error(), AudioError::DeviceFailed);
    QCOMPARE(p.soundProblem(), SoundProblem::ServerGone);

    // Kept: what was heard, never more (the monitor records what the sink
    // rendered, which is ahead of what it played, but may lose its last
    // fragment with the server), and nothing of what the player had shown
    // before the server stood. How far the position lags the sound depends
    // on how soon a busy machine lets this program read the server's
    // reports, not on the player.
    const double kept = p.position(), heard = monitor.loudSpan(mark);
    QVERIFY2(kept <= heard + 0.03 && kept >= shown,
             qPrintable(QStringLiteral("kept %1 s after %2 s were heard, %3 s shown before the server stood")
                            .arg(kept, 0, 'f', 3).arg(heard, 0, 'f', 3).arg(shown, 0, 'f', 3)));
    qint64 sum = 0;
    for (qint64 ms : std::as_const(ticks)) {
        QVERIFY2(ms >= 0, qPrintable(QStringLiteral("a tick of %1 ms").arg(ms)));
        sum += ms;
    }
    QVERIFY(std::abs(sum - p.positionMs()) <= 1);

    // No server: a play fails, saying so (at once, or once the connection
    // has failed when that takes longer than a start waits).
    if (p.play()) QVERIFY(waitFor([&] { return !p.isPlaying(); }, 5000));
    QCOMPARE(p.soundProblem(), SoundProblem::NoServer);
    QVERIFY(p.errorString().contains(QStringLiteral("no sound output device")));

    // A server again: the next play reaches it.
    QVERIFY2(g_server->start(), qPrintable(g_server->why()));
    QVERIFY(waitFor([&] { return p.play(); }, 5000));
    QVERIFY(waitFor([&] { return p.position() > kept; }, 10000));
    p.stop();
}

int main(int argc, char **argv)
{
    return testsupport::runAgainstPrivateServer<QCoreApplication, TestSoundServerFaults>(argc, argv, g_server);
}

#include "tst_soundserverfaults.moc"
