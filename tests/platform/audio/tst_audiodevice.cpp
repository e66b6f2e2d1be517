// The sound core on the real device: test.sh starts a PulseAudio server with
// a null sink and a null source (scripts/sound-server.sh). Without a server
// these tests skip.
#include "TestSupport.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "playback/Mmedia.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace platform;

namespace {

const char *ExitChildVariable = "JUDOU_AUDIO_EXIT_CHILD";

#define SKIP_WITHOUT_OUTPUT()                                                                    \
    if (QMediaDevices::defaultAudioOutput().isNull())                                            \
        QSKIP("no sound output device: no PulseAudio server (run through test.sh, or "           \
              "eval \"$(scripts/sound-server.sh start)\")")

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
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    QCOMPARE(p.position(), 2.0);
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
    QVERIFY2(last < 3.6, qPrintable(QString::number(last)));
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
    if (QMediaDevices::defaultAudioInput().isNull())
        QSKIP("no sound input device: no PulseAudio server (run through test.sh)");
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
    TestAudioDevice t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_audiodevice.moc"
