// The recorder when its sound server hangs: a take started or stopped then
// never holds the window up, and fails after, saying why. Each case runs on a sound server of this test's own, which it
// stops (SIGSTOP) and lets go on; no other test hears it.
#include "TestSupport.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/MultimediaControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace platform;
using testsupport::PrivateSoundServer;
using testsupport::waitFor;

namespace {

PrivateSoundServer *g_server = nullptr;

// How long the server stands: past the time a take may take to open, so
// that the take fails while it stands.
constexpr int StandMs = DeviceAudioInput::OpenMs + 1000;
// What the window thread may wait for the recorder in any one step.
constexpr double WindowWaitLimitMs = 100;

// Stops the server now and lets it go on after `ms`, or sooner when asked
// (at the latest when destroyed): a call that waits for the server then
// returns late instead of hanging the test.
class StandingServer {
public:
    StandingServer(const PrivateSoundServer &server, int ms) : m_server(server)
    {
        m_server.pause();
        m_thread = std::thread([this, ms] {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_goOn; });
            m_server.resume();
        });
    }
    ~StandingServer() { goOn(); }
    void goOn()
    {
        {
            std::lock_guard lock(m_mutex);
            m_goOn = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    const PrivateSoundServer &m_server;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_goOn = false;
    std::thread m_thread;
};

// The time `call` took, in ms.
template <class F>
double timed(F call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return timer.nsecsElapsed() / 1e6;
}

QString said(double ms) { return QString::number(ms, 'f', 1); }

// A take of at least `ms` that the server delivered.
bool recordsAgain(AudioRecorder &rec, int ms)
{
    if (!rec.record()) return false;
    const bool heard = waitFor([&] { return rec.recordedMs() >= ms || !rec.isRecording(); }, 10000);
    rec.stop();
    return heard && rec.error() == AudioError::None && rec.recordedMs() >= ms;
}

} // namespace

class TestRecorderFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hungServerHoldsNoTakeUp_data();
    void hungServerHoldsNoTakeUp();
    void lateFragmentsJoinTheTake();
};

void TestRecorderFaults::initTestCase()
{
    if (!g_server->start()) QSKIP(qPrintable(QStringLiteral("no sound server of its own: ") + g_server->why()));
}

void TestRecorderFaults::init()
{
    // The server answers, and a take is recorded whole, before each case.
    AudioRecorder rec;
    QVERIFY2(recordsAgain(rec, 200), qPrintable(rec.errorString()));
}

void TestRecorderFaults::hungServerHoldsNoTakeUp_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stopped while opening") << true;
    QTest::newRow("left recording") << false;
}

void TestRecorderFaults::hungServerHoldsNoTakeUp()
{
    // A take started while the server stands: the window thread neither
    // asks the server for the device nor waits for the source to open.
    QFETCH(bool, stopped);
    AudioRecorder rec;
    QSignalSpy changed(&rec, &AudioRecorder::recordingChanged);
    QSignalSpy failed(&rec, &AudioRecorder::failed);
    StandingServer standing(*g_server, StandMs);
    bool started = false;
    const double startMs = timed([&] { started = rec.record(); });
    QVERIFY2(startMs < WindowWaitLimitMs, qPrintable(QStringLiteral("record() took %1 ms").arg(said(startMs))));
    QVERIFY(started);
    QVERIFY(rec.isRecording());
    if (stopped) {
        QTest::qWait(300);
        const double stopMs = timed([&] { rec.stop(); });
        QVERIFY2(stopMs < WindowWaitLimitMs, qPrintable(QStringLiteral("stop() took %1 ms").arg(said(stopMs))));
        QVERIFY(!rec.isRecording());
    }

    // The take fails once its open has waited too long, saying why; one
    // still recording ends.
    QVERIFY(waitFor([&] { return failed.count() > 0; }, DeviceAudioInput::OpenMs + 500));
    QCOMPARE(failed.count(), 1);
    QVERIFY(!rec.isRecording());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QCOMPARE(rec.error(), AudioError::NoDevice);
    QCOMPARE(rec.soundProblem(), SoundProblem::ServerSilent);
    QVERIFY2(rec.errorString().contains(QStringLiteral("does not answer")), qPrintable(rec.errorString()));
    QCOMPARE(rec.recordedFrames(), qint64(0));

    // While the server still stands a new take fails too, without waiting
    // for the open again.
    const double againMs = timed([&] { started = rec.record(); });
    QVERIFY2(againMs < WindowWaitLimitMs, qPrintable(QStringLiteral("record() took %1 ms").arg(said(againMs))));
    QVERIFY(waitFor([&] { return failed.count() == 2; }, 1000));
    QCOMPARE(rec.soundProblem(), SoundProblem::ServerSilent);
    const double stopMs = timed([&] { rec.stop(); });
    QVERIFY2(stopMs < WindowWaitLimitMs, qPrintable(QStringLiteral("stop() took %1 ms").arg(said(stopMs))));

    // Once the server goes on (and has answered the open it kept
    // waiting), takes are recorded again.
    standing.goOn();
    QVERIFY2(waitFor([&] { return recordsAgain(rec, 300); }, 5000), qPrintable(rec.errorString()));
}

void TestRecorderFaults::lateFragmentsJoinTheTake()
{
    // The sentence window's recorder device stopped while the server
    // holds the take's last fragments: the stop does not wait for them,
    // and they join the take when they come, so that the take played back
    // is whole.
    QTemporaryDir dir;
    MultimediaControl rec;
    rec.setDeviceType(QStringLiteral("WaveAudio"));
    rec.setFileName(dir.filePath(QStringLiteral("Recorder.wav")));
    rec.setCommand(QStringLiteral("open"));
    QElapsedTimer running;
    running.start();
    rec.setCommand(QStringLiteral("record"));
    QCOMPARE(rec.error(), AudioError::None);
    QVERIFY(waitFor([&] { return rec.position() >= 500; }, 10000));
    // The server stands from 300 ms before the stop to 200 ms after it.
    StandingServer standing(*g_server, 500);
    QTest::qWait(300);
    const qint64 ranMs = running.elapsed();
    const double stopMs = timed([&] { rec.setCommand(QStringLiteral("stop")); });
    QVERIFY2(stopMs < WindowWaitLimitMs, qPrintable(QStringLiteral("stop took %1 ms").arg(said(stopMs))));
    QCOMPARE(rec.mode(), QStringLiteral("stopped"));
    standing.goOn();
    // Whole, but for a fragment of the server's at either end.
    QVERIFY2(waitFor([&] { return rec.length() >= ranMs - 100; }, 2000),
             qPrintable(QStringLiteral("the take holds %1 ms of the %2 ms it ran").arg(rec.length()).arg(ranMs)));
    QCOMPARE(rec.device().player().lengthFrames(), rec.device().recorder()->recordedFrames());
    rec.setFrom(0);
    rec.setCommand(QStringLiteral("play"));
    QCOMPARE(rec.error(), AudioError::None);
    QCOMPARE(rec.device().player().lengthFrames(), rec.device().recorder()->recordedFrames());
    rec.setCommand(QStringLiteral("close"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrivateSoundServer server;
    g_server = &server;
    TestRecorderFaults t;
    const int rc = QTest::qExec(&t, argc, argv);
    DeviceAudioOutput::stopAll();
    return rc;
}

#include "tst_recorderfaults.moc"
