// The recorder when its sound server hangs or dies: a take started or
// stopped then never holds the window up, fails after, saying why, and the
// learner is told once; once a server answers again, takes record. Each
// case runs on a sound server of this test's own, which it stops (SIGSTOP),
// lets go on, kills and starts again; no other test hears it.
#include "TestSupport.h"
#include "support/CourseFolder.h"
#include "support/PrivateServerMain.h"
#include "support/PrivateSoundServer.h"
#include "support/SinkMonitor.h"
#include "support/StandingServer.h"
#include "support/WindowDriving.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/MultimediaControl.h"
#include "ui/MenuHost.h"
#include "ui/Widgets.h"
#include "windows/sentence/SentenceWindow.h"
#include "windows/sentence/VoiceRecorder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using testsupport::PrivateSoundServer;
using testsupport::StandingServer;
using testsupport::waitFor;

namespace {

PrivateSoundServer *g_server = nullptr;

// How long the server stands: past the time a take may take to open, so
// that the take fails while it stands.
constexpr int StandMs = DeviceAudioInput::OpenMs + 1000;
// What the window thread may wait for the recorder in any one step.
constexpr double WindowWaitLimitMs = 100;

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

SentenceWindow *openSentenceWindow()
{
    MainWindow *main = testsupport::StartDefaultUser();
    if (!main) return nullptr;
    main->openSentenceWindow();
    SentenceWindow *f = Forms::find<SentenceWindow>();
    testsupport::Activate(f);
    return f;
}

} // namespace

class TestRecorderFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hungServerHoldsNoTakeUp_data();
    void hungServerHoldsNoTakeUp();
    void serverKilledAroundTakes_data();
    void serverKilledAroundTakes();
    void lateFragmentsJoinTheTake();
    void takeKeptWhileServerStandsAtItsEnd_data();
    void takeKeptWhileServerStandsAtItsEnd();
    void learnerToldOnceWhenRecordingFails();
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

void TestRecorderFaults::serverKilledAroundTakes_data()
{
    QTest::addColumn<QString>("when");
    // The server killed while it keeps the take's open waiting (stopped),
    // while the take records, and just after the take was stopped, while
    // its last fragments are awaited.
    QTest::newRow("opening") << QStringLiteral("opening");
    QTest::newRow("recording") << QStringLiteral("recording");
    QTest::newRow("ending") << QStringLiteral("ending");
}

void TestRecorderFaults::serverKilledAroundTakes()
{
    // Round after round the server dies around a take and a new one is
    // started: the program lives on, the take ends (failed, saying why,
    // unless it had been stopped), and once the new server answers, the
    // next take records sound.
    QFETCH(QString, when);
    AudioRecorder rec;
    QSignalSpy failed(&rec, &AudioRecorder::failed);
    // Each round begins with the recorder connected to the server.
    QVERIFY2(recordsAgain(rec, 200), qPrintable(rec.errorString()));
    for (int round = 1; round <= 6; ++round) {
        const QString where = QStringLiteral("%1, round %2: ").arg(when).arg(round);
        failed.clear();
        if (when == QLatin1String("opening")) g_server->pause();
        QVERIFY2(rec.record(), qPrintable(where + rec.errorString()));
        if (when == QLatin1String("opening")) {
            QTest::qWait(200 + 50 * round);
            QVERIFY2(!rec.isOpen(), qPrintable(where + QStringLiteral("opened on a stopped server")));
        } else {
            QVERIFY2(waitFor([&] { return rec.recordedMs() >= 40 * round; }, 10000), qPrintable(where + rec.errorString()));
        }
        if (when == QLatin1String("ending")) rec.stop();
        g_server->kill();
        if (when == QLatin1String("ending")) {
            QTest::qWait(200);
            QCOMPARE(failed.count(), 0);
        } else {
            QVERIFY2(waitFor([&] { return failed.count() > 0; }, DeviceAudioInput::OpenMs + 500), qPrintable(where + QStringLiteral("the take never ended")));
            QCOMPARE(failed.count(), 1);
            QVERIFY(!rec.isRecording());
            QVERIFY2(rec.soundProblem() == SoundProblem::ServerGone, qPrintable(where + rec.errorString()));
            QVERIFY2(!rec.errorString().isEmpty(), qPrintable(where));
        }
        QVERIFY2(g_server->start(), qPrintable(g_server->why()));
        QVERIFY2(recordsAgain(rec, 300), qPrintable(where + QStringLiteral("no take after the server came back: ") + rec.errorString()));
    }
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
    rec.setCommand(QStringLiteral("record"));
    QCOMPARE(rec.error(), AudioError::None);
    // The take runs from its input's opening.
    QElapsedTimer running;
    QSignalSpy opened(rec.device().recorder(), &AudioRecorder::opened);
    QVERIFY(waitFor([&] { return opened.count() > 0; }, DeviceAudioInput::OpenMs));
    running.start();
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
    // Held as it grew without a copy of what it held already.
    QCOMPARE(rec.device().player().clip().samples(), rec.device().recorder()->take().samples());
    rec.setFrom(0);
    rec.setCommand(QStringLiteral("play"));
    QCOMPARE(rec.error(), AudioError::None);
    QCOMPARE(rec.device().player().lengthFrames(), rec.device().recorder()->recordedFrames());
    rec.setCommand(QStringLiteral("close"));
}

void TestRecorderFaults::takeKeptWhileServerStandsAtItsEnd_data()
{
    QTest::addColumn<int>("beforeMs");   // the server stands this long before the stop
    QTest::addColumn<int>("afterMs");    // and this long after it
    QTest::addColumn<bool>("again");     // a new take is started while it stands
    // The server owes the take what it held back before the stop, and
    // hands it over well after the stop: the take waits for it.
    QTest::newRow("stands 300 ms before to 600 ms after") << 300 << 600 << false;
    QTest::newRow("stands 800 ms before to 900 ms after") << 800 << 900 << false;
    // A take started meanwhile replaces the one ending at once.
    QTest::newRow("new take while it stands") << 300 << 600 << true;
    // A server that stands longer than a take may take to open: the take
    // ends within that time with what was read, and nothing joins it after.
    QTest::newRow("stands past the open's wait") << 300 << DeviceAudioInput::OpenMs + 700 << false;
}

void TestRecorderFaults::takeKeptWhileServerStandsAtItsEnd()
{
    // The null source hands over, once the server goes on, all the sound
    // it owes for the time it stood, so the take can hold all its time.
    QFETCH(int, beforeMs);
    QFETCH(int, afterMs);
    QFETCH(bool, again);
    AudioRecorder rec;
    QSignalSpy opened(&rec, &AudioRecorder::opened);
    QSignalSpy failed(&rec, &AudioRecorder::failed);
    QVERIFY(rec.record());
    QVERIFY(waitFor([&] { return opened.count() > 0; }, DeviceAudioInput::OpenMs));
    QElapsedTimer running;
    running.start();
    QVERIFY(waitFor([&] { return rec.recordedMs() >= 500; }, 10000));
    StandingServer standing(*g_server, beforeMs + afterMs);
    QTest::qWait(beforeMs);
    const qint64 ranMs = running.elapsed();
    const double stopMs = timed([&] { rec.stop(); });
    QVERIFY2(stopMs < WindowWaitLimitMs, qPrintable(QStringLiteral("stop() took %1 ms").arg(said(stopMs))));
    const qint64 heldAtStop = rec.recordedMs();
    const auto told = [&] {
        return QStringLiteral("the take holds %1 ms of the %2 ms it ran (%3 ms at the stop)")
            .arg(rec.recordedMs()).arg(ranMs).arg(heldAtStop);
    };

    if (again) {
        QTest::qWait(100);
        const double recordMs = timed([&] { QVERIFY(rec.record()); });
        QVERIFY2(recordMs < WindowWaitLimitMs, qPrintable(QStringLiteral("record() took %1 ms").arg(said(recordMs))));
        QCOMPARE(rec.recordedFrames(), qint64(0));
        standing.goOn();
        // The new take opens once the server answers, and is recorded.
        QVERIFY(waitFor([&] { return opened.count() == 2; }, DeviceAudioInput::OpenMs));
        QElapsedTimer second;
        second.start();
        QTest::qWait(400);
        const qint64 secondMs = second.elapsed();
        rec.stop();
        QVERIFY2(waitFor([&] { return rec.recordedMs() >= secondMs - 100; }, 2000),
                 qPrintable(QStringLiteral("the new take holds %1 ms of the %2 ms it ran").arg(rec.recordedMs()).arg(secondMs)));
        QCOMPARE(failed.count(), 0);
        return;
    }

    if (afterMs > DeviceAudioInput::OpenMs) {
        // Ended with what was read by then: what the server hands over on
        // going on no longer joins it.
        QTest::qWait(DeviceAudioInput::OpenMs + 300);
        standing.goOn();
        QTest::qWait(500);
        QVERIFY2(rec.recordedMs() < ranMs - beforeMs / 2, qPrintable(told()));
        QCOMPARE(failed.count(), 0);
        QVERIFY2(recordsAgain(rec, 300), qPrintable(rec.errorString()));
        return;
    }

    // Whole, but for a fragment of the server's at either end.
    QVERIFY2(waitFor([&] { return rec.recordedMs() >= ranMs - 100; }, afterMs + 1000), qPrintable(told()));
    QCOMPARE(failed.count(), 0);
    QVERIFY2(recordsAgain(rec, 300), qPrintable(rec.errorString()));
}

void TestRecorderFaults::learnerToldOnceWhenRecordingFails()
{
    // The sentence window's "录音对比" on the device's input (its sound on
    // the manual clock): a take the server keeps from opening puts the
    // buttons back and tells the learner why, once in the sitting.
    testsupport::CourseFolder folder(QStringLiteral("sentence/set.ini"), QString(), {1});
    folder.dir.copyFixture(QStringLiteral("sentence/title1.knt"), QStringLiteral("\\Title\\1.knt"));
    folder.dir.copyFixture(QStringLiteral("sentence/lesson1.knt"), testsupport::DefaultUserLesson(1));
    AudioDeviceMakers makers = SetAudioDeviceMakers({});
    makers.input = nullptr;
    SetAudioDeviceMakers(makers);
    DialogScript::enable();
    DialogScript::clear();
    SentenceWindow *f = openSentenceWindow();
    QVERIFY(f);
    Forms::get<MenuHost>()->recordCompareItem->trigger();
    QVERIFY(f->recorderPanel->isVisible());
    auto states = [f] {
        return QStringLiteral("%1%2%3").arg(f->recorderButtons[0]->isEnabled()).arg(f->recorderButtons[1]->isEnabled())
            .arg(f->recorderButtons[2]->isEnabled());
    };
    const QString told = QStringLiteral("无法录音：声音服务没有响应。");

    // The take shows as running only once its input is open: while the
    // server keeps the open waiting, "结束" can't be pressed.
    ImageButton *record = f->recorderButtons[0], *stop = f->recorderButtons[1];
    StandingServer standing(*g_server, StandMs);
    const double recordMs = timed([&] { QTest::mouseClick(record, Qt::LeftButton); });
    QVERIFY2(recordMs < WindowWaitLimitMs, qPrintable(QStringLiteral("the window waited %1 ms to record").arg(said(recordMs))));
    QVERIFY(f->voiceRecorder->isRecording());
    QTest::qWait(300);
    QCOMPARE(states(), QStringLiteral("000"));
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(f->voiceRecorder->isRecording());
    QVERIFY(waitFor([] { return !DialogScript::messages().isEmpty(); }, DeviceAudioInput::OpenMs + 500));
    QStringList messages = DialogScript::messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(told), qPrintable(messages.first()));
    QCOMPARE(states(), QStringLiteral("100"));
    QVERIFY(!f->voiceRecorder->isRecording());

    // Again while the server stands: the take fails, nothing more is said.
    QTest::mouseClick(record, Qt::LeftButton);
    QVERIFY2(waitFor([&] { return states() == QStringLiteral("100"); }, 1000), qPrintable(states() + DialogScript::messages().join("|")));
    QVERIFY(!f->voiceRecorder->isRecording());
    QTest::qWait(100);
    QCOMPARE(DialogScript::messages().size(), 1);

    // The server goes on: a take runs once its input is open, is recorded
    // and can be played back.
    standing.goOn();
    QTest::qWait(1000);
    QTest::mouseClick(record, Qt::LeftButton);
    QVERIFY2(waitFor([&] { return states() == QStringLiteral("010"); }, DeviceAudioInput::OpenMs), qPrintable(states()));
    QVERIFY(f->voiceRecorder->isRunning());
    QTest::qWait(400);
    const double stopMs = timed([&] { QTest::mouseClick(stop, Qt::LeftButton); });
    QVERIFY2(stopMs < WindowWaitLimitMs, qPrintable(QStringLiteral("the window waited %1 ms to stop").arg(said(stopMs))));
    QCOMPARE(states(), QStringLiteral("101"));
    QVERIFY(f->voiceRecorder->play());
    QTest::qWait(100);
    QCOMPARE(DialogScript::messages().size(), 1);
}

int main(int argc, char **argv)
{
    return testsupport::runAgainstPrivateServer<QApplication, TestRecorderFaults>(argc, argv, g_server);
}

#include "tst_recorderfaults.moc"
