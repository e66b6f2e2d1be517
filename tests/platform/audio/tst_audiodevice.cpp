// The sound core on the real device: test.sh starts a PulseAudio server with
// a null sink and a null source (scripts/sound-server.sh). When this program
// finds no server, it starts one with that script for its own run; the
// tests skip only when none can be started.
#include "TestSupport.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "playback/Mmedia.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace platform;

namespace {

const char *ExitChildVariable = "JUDOU_AUDIO_EXIT_CHILD";

// Why there is no sound server, when none could be started.
QString g_noServer;

QString soundServerScript()
{
    return QDir(fixturePath(QString())).absoluteFilePath(QStringLiteral("../../scripts/sound-server.sh"));
}

bool serverReachable()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0;
}

// Starts the test sound server when no server answers, before anything
// talks to the sound system. Returns whether this run started it.
bool startOwnServer()
{
    if (serverReachable()) return false;
    QProcess script;
    script.start(QStringLiteral("bash"), {soundServerScript(), QStringLiteral("start")});
    if (!script.waitForFinished(30000)) {
        script.kill();
        script.waitForFinished();
    }
    // On success the script prints the line that points a shell at the
    // server; on failure a line that says why.
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
    const QString prefix = QStringLiteral("export XDG_RUNTIME_DIR='");
    if (out.startsWith(prefix) && out.endsWith(QLatin1Char('\''))) {
        qputenv("XDG_RUNTIME_DIR", out.mid(prefix.size(), out.size() - prefix.size() - 1).toLocal8Bit());
        if (serverReachable()) return true;
        g_noServer = QStringLiteral("the sound server started but does not answer");
        return true;
    }
    // "echo 'why' >&2": the text between the quotes.
    const qsizetype from = out.indexOf(QLatin1Char('\'')), to = out.lastIndexOf(QLatin1Char('\''));
    g_noServer = from >= 0 && to > from ? out.mid(from + 1, to - from - 1)
               : out.isEmpty()         ? QStringLiteral("scripts/sound-server.sh gave no answer")
                                       : out;
    return false;
}

void stopOwnServer()
{
    QProcess script;
    script.start(QStringLiteral("bash"), {soundServerScript(), QStringLiteral("stop")});
    script.waitForFinished(30000);
}

QString noDevice(const char *what)
{
    const QString device = QStringLiteral("no sound %1 device").arg(QLatin1String(what));
    return g_noServer.isEmpty() ? device + QStringLiteral(" on the running sound server")
                                : device + QStringLiteral(", and no sound server could be started: ") + g_noServer;
}

#define SKIP_WITHOUT(device, what)                                                               \
    if (device.isNull()) QSKIP(qPrintable(noDevice(what)))
#define SKIP_WITHOUT_OUTPUT() SKIP_WITHOUT(QMediaDevices::defaultAudioOutput(), "output")

// Runs the event loop until `done` or `limitMs`, checking every 10 ms.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// The program's end with sound still running: a leaked player and a
// recorder, and a player and an effect-sound device destroyed only with the
// static objects. Qt 6.4's PulseAudio backend aborts when a stream is still
// open then.
int exitChild(int argc, char **argv)
{
    static std::unique_ptr<AudioPlayer> lateStatic;
    static playback::Mmedia effects;
    QCoreApplication app(argc, argv);
    auto *leaked = new AudioPlayer;
    leaked->open(fixturePath("audio/segment.mp3"));
    leaked->play();
    lateStatic = std::make_unique<AudioPlayer>();
    lateStatic->open(fixturePath("audio/segment.mp3"));
    lateStatic->play();
    auto *rec = new AudioRecorder;
    rec->record();
    effects.mmOpen(fixturePath("audio/beep.wav"));
    effects.mmPlay();
    QTimer::singleShot(400, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

class TestAudioDevice : public QObject {
    Q_OBJECT
private slots:
    void playsMp3SegmentOnTheSink();
    void shortClipIsHeardToItsEnd();
    void recordsFromTheDefaultInput();
    void programEndsCleanlyWithSoundRunning();
};

void TestAudioDevice::playsMp3SegmentOnTheSink()
{
    SKIP_WITHOUT_OUTPUT();
    AudioPlayer p;
    QVERIFY(qobject_cast<DeviceAudioOutput *>(p.output()));
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    QVERIFY(p.seekSeconds(2.0));
    QCOMPARE(p.position(), 2.0);
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    // The lesson engines' end watch: the position moves on from the start,
    // never back, until it is beyond the end.
    double last = 2.0;
    bool monotonic = true;
    const bool ended = waitFor([&] {
        const double now = p.position();
        monotonic = monotonic && now >= last;
        last = now;
        return now > 3.5;
    }, 10000);
    QVERIFY(ended);
    QVERIFY(monotonic);
    p.pause();
    const qint64 at = p.positionFrames();
    QTest::qWait(100);
    QCOMPARE(p.positionFrames(), at);
    QCOMPARE(p.state(), AudioPlayer::Paused);
    // Half speed plays too, positions in the file's time.
    p.setRate(0.5);
    QVERIFY(p.seekSeconds(2.0));
    QVERIFY(p.play());
    QVERIFY(waitFor([&] { return p.position() > 2.2; }, 10000));
    p.stop();
}

void TestAudioDevice::shortClipIsHeardToItsEnd()
{
    // 0.2 s: shorter than what the server buffers before it starts.
    SKIP_WITHOUT_OUTPUT();
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/beep.wav")));
    QSignalSpy finished(&p, &AudioPlayer::finished);
    QVERIFY(p.play());
    QVERIFY(waitFor([&] { return finished.count() > 0; }, 10000));
    QCOMPARE(p.state(), AudioPlayer::Stopped);
    QCOMPARE(p.positionFrames(), p.lengthFrames());
}

void TestAudioDevice::recordsFromTheDefaultInput()
{
    SKIP_WITHOUT(QMediaDevices::defaultAudioInput(), "input");
    AudioRecorder rec;
    QVERIFY2(rec.record(), qPrintable(rec.errorString()));
    QVERIFY(rec.isRecording());
    QVERIFY(waitFor([&] { return rec.recordedMs() >= 200; }, 10000));
    rec.stop();
    QVERIFY(!rec.isRecording());
    const qint64 frames = rec.recordedFrames();
    QTest::qWait(50);
    QCOMPARE(rec.recordedFrames(), frames);
    AudioPlayer p;
    p.setClip(rec.take());
    QCOMPARE(p.lengthFrames(), frames);
    QVERIFY(p.play());
    p.stop();
}

void TestAudioDevice::programEndsCleanlyWithSoundRunning()
{
    SKIP_WITHOUT_OUTPUT();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ExitChildVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(ExitChildVariable)) return exitChild(argc, argv);
    QCoreApplication app(argc, argv);
    const bool ownServer = startOwnServer();
    int result = 0;
    {
        TestAudioDevice t;
        result = QTest::qExec(&t, argc, argv);
    }
    if (ownServer) {
        DeviceAudioOutput::stopAll();
        stopOwnServer();
    }
    return result;
}

#include "tst_audiodevice.moc"
