// How a stopped take ends after its sound server was killed, started again
// or stood: it keeps the sound of the time it ran, it takes in no backlog
// of a server that stood through its stop, and the recorder is never left
// waiting for it. The takes record what the null sink plays, from its
// monitor, on a sound server of this test's own.
#include "TestSupport.h"
#include "support/PrivateServerMain.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "support/StandingServer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/MultimediaControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using testsupport::PrivateSoundServer;
using testsupport::SinkMonitor;
using testsupport::StandingServer;
using testsupport::waitFor;

namespace {

PrivateSoundServer *g_server = nullptr;

// A take holding this much less than it ran is short; one within a
// fragment of the server's of it is whole.
constexpr qint64 ShortMs = 150, WholeMs = 50;

// The server of this test, started (again), its sink's monitor the input.
bool startServer()
{
    return g_server->start() && g_server->recordFromSinkMonitor();
}

// The sentence window's recorder device (VoiceRecorder): each take on the
// device opened afresh on its file, "record", "stop", "play" from 0.
class Recorder {
public:
    Recorder() : m_opened(&m_control, &MultimediaControl::recordingOpened), m_failed(&m_control, &MultimediaControl::recordingFailed) {}

    // A new take, running by the clock from its input's opening (false
    // when it did not open within the time an open may take).
    bool record()
    {
        m_control.setCommand(QStringLiteral("close"));
        m_control.setDeviceType(QStringLiteral("WaveAudio"));
        m_control.setFileName(m_dir.filePath(QStringLiteral("Recorder.wav")));
        m_control.setCommand(QStringLiteral("open"));
        m_opened.clear();
        m_failed.clear();
        m_control.setCommand(QStringLiteral("record"));
        if (m_control.error() != AudioError::None) return false;
        if (!waitFor([&] { return !m_opened.isEmpty() || !m_failed.isEmpty(); }, DeviceAudioInput::OpenMs + 500)) return false;
        m_running.start();
        return m_failed.isEmpty();
    }
    // Stops the take; what it ran, in ms.
    qint64 stop()
    {
        const qint64 ran = m_running.elapsed();
        m_control.setCommand(QStringLiteral("stop"));
        return ran;
    }
    // Waits until the stopped take holds `ms` at least, at most as long as
    // a take waits for its end and a little more; what it holds.
    qint64 heldOnceWhole(qint64 ms)
    {
        waitFor([&] { return m_control.length() >= ms; }, DeviceAudioInput::OpenMs + 500);
        return m_control.length();
    }
    MultimediaControl &control() { return m_control; }
    bool failed() const { return !m_failed.isEmpty(); }

private:
    QTemporaryDir m_dir;
    MultimediaControl m_control;
    QSignalSpy m_opened, m_failed;
    QElapsedTimer m_running;
};

// A loud tone of `seconds` played on the sink; played again when it stops.
struct Tone {
    AudioPlayer player;
    explicit Tone(double seconds) { player.setClip(testsupport::LoudTone(seconds)); }
    bool play() { return waitFor([&] { return player.isPlaying() || player.play(); }, 5000); }
};

} // namespace

class TestTakeEnds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recorderLivesAfterAServerStoodThroughATakesEnd();
    void takesWholeAfterRestartsAndRetakes_data();
    void takesWholeAfterRestartsAndRetakes();
};

void TestTakeEnds::initTestCase()
{
    if (!g_server->start()) QSKIP(qPrintable(QStringLiteral("no sound server of its own: ") + g_server->why()));
    QVERIFY2(g_server->recordFromSinkMonitor(), "the server's sink has no monitor to record");
}

void TestTakeEnds::recorderLivesAfterAServerStoodThroughATakesEnd()
{
    // The server is killed in a take and started again, and the next take
    // is whole. Then it stands from 1.5 s into a take, "结束" is pressed
    // while it stands, and it goes on 0.5 s later, owing the take all the
    // time it stood.
    Recorder rec;
    QVERIFY(rec.record());
    QTest::qWait(300);
    g_server->kill();
    QVERIFY(waitFor([&] { return rec.failed(); }, DeviceAudioInput::OpenMs + 500));
    QVERIFY2(startServer(), qPrintable(g_server->why()));
    QVERIFY2(rec.record(), qPrintable(rec.control().errorMessage()));
    QTest::qWait(500);
    qint64 ranMs = rec.stop();
    QVERIFY2(rec.heldOnceWhole(ranMs - ShortMs) >= ranMs - ShortMs,
             qPrintable(QStringLiteral("the take after the restart holds %1 ms of the %2 ms it ran").arg(rec.control().length()).arg(ranMs)));

    constexpr int StoodBeforeStopMs = DeviceAudioInput::OpenMs + 1000;
    QVERIFY2(rec.record(), qPrintable(rec.control().errorMessage()));
    QTest::qWait(1500);
    qint64 heldAtStop = 0;
    {
        StandingServer standing(*g_server, StoodBeforeStopMs + 2000);
        QTest::qWait(StoodBeforeStopMs);
        ranMs = rec.stop();
        heldAtStop = rec.control().length();
        QTest::qWait(500);
    }

    // The stopped take takes in no backlog of the time the server stood,
    // and is not kept open for it: once the server has gone on, it holds
    // what it held at the stop and a fragment more.
    QTest::qWait(1000);
    const qint64 held = rec.control().length();
    QVERIFY2(held < ranMs - StoodBeforeStopMs / 2 && held <= heldAtStop + 200,
             qPrintable(QStringLiteral("the take holds %1 ms of the %2 ms it ran, %3 ms at the stop, after the server stood %4 ms")
                            .arg(held).arg(ranMs).arg(heldAtStop).arg(StoodBeforeStopMs)));
    QCOMPARE(rec.control().device().player().lengthFrames(), rec.control().device().recorder()->recordedFrames());
    QVERIFY(!rec.failed());

    // "录音" records the lesson played meanwhile ("原音", heard whole), and
    // "播放" plays the take, which is heard.
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    Tone lesson(1.0);
    QVERIFY2(rec.record(), qPrintable(QStringLiteral("no take after the server stood: ") + rec.control().errorMessage()));
    qint64 mark = monitor.frames();
    QElapsedTimer sinceMark;
    sinceMark.start();
    QVERIFY2(lesson.play(), qPrintable(lesson.player.errorString()));
    QVERIFY(waitFor([&] { return !lesson.player.isPlaying(); }, 5000));
    double playedFor = sinceMark.nsecsElapsed() / 1e9;
    QTest::qWait(200);
    ranMs = rec.stop();
    QVERIFY(waitFor([&] { return monitor.caughtUp(mark, playedFor); }, 5000));
    const double lessonHeard = monitor.loudSpan(mark);
    QVERIFY2(lessonHeard >= 0.95, qPrintable(QStringLiteral("the lesson was heard for %1 s").arg(lessonHeard, 0, 'f', 3)));
    QVERIFY2(rec.heldOnceWhole(ranMs - ShortMs) >= ranMs - ShortMs,
             qPrintable(QStringLiteral("the take holds %1 ms of the %2 ms it ran").arg(rec.control().length()).arg(ranMs)));

    QSignalSpy finished(&rec.control(), &MultimediaControl::finished);
    mark = monitor.frames();
    sinceMark.restart();
    rec.control().setFrom(0);
    rec.control().setCommand(QStringLiteral("play"));
    QCOMPARE(rec.control().error(), AudioError::None);
    QVERIFY(waitFor([&] { return !finished.isEmpty(); }, int(ranMs) + 5000));
    playedFor = sinceMark.nsecsElapsed() / 1e9;
    QVERIFY(waitFor([&] { return monitor.caughtUp(mark, playedFor); }, 5000));
    const double takeHeard = monitor.loudSpan(mark);
    QVERIFY2(takeHeard >= 0.9, qPrintable(QStringLiteral("the take, which recorded the lesson, was heard for %1 s").arg(takeHeard, 0, 'f', 3)));
}

void TestTakeEnds::takesWholeAfterRestartsAndRetakes_data()
{
    QTest::addColumn<bool>("restart");   // the server killed and started again before each take
    QTest::addColumn<int>("takes");
    // Right after a restart the server may hand a take's last fragments
    // over late, and say it holds less than it does.
    QTest::newRow("right after a restart") << true << 4;
    QTest::newRow("retakes on a server that answers") << false << 4;
}

void TestTakeEnds::takesWholeAfterRestartsAndRetakes()
{
    // A tone plays on the sink all along, and each take records it for a
    // while: a take that holds noticeably less than it ran is short.
    QFETCH(bool, restart);
    QFETCH(int, takes);
    Tone tone(60.0);
    Recorder rec;
    QStringList heldOfRan, shorts;
    for (int i = 1; i <= takes; ++i) {
        if (restart) {
            g_server->kill();
            QVERIFY2(startServer(), qPrintable(g_server->why()));
        }
        QVERIFY2(tone.play(), qPrintable(tone.player.errorString()));
        QVERIFY2(rec.record(), qPrintable(QStringLiteral("take %1: ").arg(i) + rec.control().errorMessage()));
        QTest::qWait(500);
        const qint64 ranMs = rec.stop();
        const qint64 held = rec.heldOnceWhole(ranMs - WholeMs);
        heldOfRan << QStringLiteral("%1/%2").arg(held).arg(ranMs);
        if (held < ranMs - ShortMs) shorts << QString::number(i);
        QVERIFY(!rec.failed());
        if (!restart) QTest::qWait(500);
    }
    qInfo("%d of %d takes short (ms held of ran: %s)", int(shorts.size()), takes, qPrintable(heldOfRan.join(QStringLiteral(", "))));
    QVERIFY2(shorts.isEmpty(), qPrintable(QStringLiteral("short: take ") + shorts.join(QStringLiteral(", "))));
}

int main(int argc, char **argv)
{
    return testsupport::runAgainstPrivateServer<QApplication, TestTakeEnds>(argc, argv, g_server);
}

#include "tst_takeends.moc"
