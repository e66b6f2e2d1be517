// The sound core on the real device: test.sh starts a PulseAudio server with
// a null sink and a null source (scripts/sound-server.sh). When this program
// finds no server, it starts one with that script for its own run; the
// tests skip only when none can be started.
#include "TestSupport.h"
#include "support/SinkMonitor.h"
#include "support/SoundServer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/PlayStream.h"
#include "playback/Mmedia.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

using namespace platform;
using testsupport::SinkMonitor;
using testsupport::waitFor;

namespace {

const char *ExitChildVariable = "JUDOU_AUDIO_EXIT_CHILD";
const char *NoServerChildVariable = "JUDOU_AUDIO_NO_SERVER_CHILD";

// The test sound server, started by main() when none answers.
testsupport::SoundServer *g_server = nullptr;

#define SKIP_WITHOUT(device, what)                                                               \
    if (device.isNull()) QSKIP(qPrintable(g_server->noDevice(what)))
#define SKIP_WITHOUT_OUTPUT() SKIP_WITHOUT(QMediaDevices::defaultAudioOutput(), "output")

// The program's end with sound still running: a leaked player and a
// recorder, and a player and an effect-sound device held by static objects,
// when the application object goes. Qt 6.4's PulseAudio backend aborts when
// a stream is still open then; and its own clean-up at exit races with its
// thread, which the program's end skips.
int exitChild(int argc, char **argv)
{
    static std::unique_ptr<AudioPlayer> lateStatic;
    static playback::Mmedia effects;
    int rc = 0;
    {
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
        rc = app.exec();
    }
    // As the program ends.
    platform::EndProcess(rc);
}

// A play where no sound server answers: it fails, saying why (at once, or
// as soon as the connection has failed when that takes a busy machine
// longer than a start waits), and the program goes on to its end.
int noServerChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AudioPlayer p;
    if (!p.open(fixturePath("audio/beep.wav"))) return 3;
    if (p.play()) waitFor([&] { return !p.isPlaying(); }, 10000);
    std::printf("%s\n", qPrintable(p.errorString()));
    const int rc = p.isPlaying() || p.soundProblem() != SoundProblem::NoServer ? 1
                   : p.errorString().isEmpty()                               ? 2
                                                                             : 0;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return rc;
}

// Runs the event loop until `done` or `limitMs`, checking about every
// millisecond.
bool waitClosely(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents();
        QThread::usleep(1000);
    }
    return true;
}

// One play of a segment as the lesson engines have it: from `from` to the
// player's stop frame, where their end watch pauses it, heard on the
// monitor to its end. `atEnd` looks at the player when the watch sees the
// end, before the pause; `look`, when given, at every look of a watch that
// looks about every millisecond instead of every 10 ms. The play's sound
// is what the monitor recorded from `mark` on; false, with the test
// failed, when the play never ended or was never heard to its end.
bool playSegmentOnMonitor(AudioPlayer &p, SinkMonitor &monitor, double from, int play, qint64 *mark,
                          const std::function<void()> &atEnd = {}, const std::function<void()> &look = {})
{
    *mark = monitor.frames();
    QElapsedTimer sinceMark;
    sinceMark.start();
    if (!p.seekSeconds(from) || !p.play()) {
        QTest::qFail(qPrintable(p.errorString()), __FILE__, __LINE__);
        return false;
    }
    const auto reached = [&] {
        if (look) look();
        return p.positionFrames() >= p.stopFrame();
    };
    const bool ended = look ? waitClosely(reached, 10000) : waitFor(reached, 10000);
    if (atEnd) atEnd();
    p.pause();
    const double playedFor = sinceMark.nsecsElapsed() / 1e9;
    if (!ended) {
        QTest::qFail(qPrintable(QStringLiteral("play %1 never reached its end").arg(play)), __FILE__, __LINE__);
        return false;
    }
    if (!waitFor([&] { return monitor.caughtUp(*mark, playedFor); }, 10000)) {
        QTest::qFail(qPrintable(QStringLiteral("play %1 was never heard to its end").arg(play)), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// How long a position stood still between two moves, by looks no more than
// GapMs apart (a look held up longer says nothing of how long it stood):
// the place before its first move, where the sound has not begun, and the
// place it ends at are not counted.
class StandWatch {
public:
    static constexpr qint64 GapMs = 4;
    StandWatch() { m_clock.start(); }
    void look(qint64 position)
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_lookedNs >= 0 && now - m_lookedNs > GapMs * 1000000) m_sinceNs = -1;
        m_lookedNs = now;
        if (position == m_position) return;
        if (m_sinceNs >= 0 && m_moves > 0) m_longestNs = std::max(m_longestNs, now - m_sinceNs);
        if (m_position >= 0) ++m_moves;
        m_position = position;
        m_sinceNs = now;
    }
    double longestMs() const { return m_longestNs / 1e6; }
    int moves() const { return m_moves; }

private:
    QElapsedTimer m_clock;
    qint64 m_lookedNs = -1, m_sinceNs = -1, m_longestNs = 0, m_position = -1;
    int m_moves = 0;
};

} // namespace

class TestAudioDevice : public QObject {
    Q_OBJECT
private slots:
    void playsMp3SegmentOnTheSink();
    void shortClipIsHeardToItsEnd();
    void recordsFromTheDefaultInput();
    void repeatedPlaysSoundTheSame();
    void halfSpeedPlayIsHeardWhole();
    void heldUpGuiThreadIsNotHeard();
    void positionMovesOnBetweenReports_data();
    void positionMovesOnBetweenReports();
    void positionFromAReportNeverLeadsTheSound_data();
    void positionFromAReportNeverLeadsTheSound();
    void positionFollowsASinkThatTakesInSteps_data();
    void positionFollowsASinkThatTakesInSteps();
    void serverHoldsTheWholeQueue();
    void repeatedTakesKeepTheirLength();
    void programEndsCleanlyWithSoundRunning();
    void playWithoutServerFailsCleanly();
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
    // The take runs once the input is open; after the stop its last
    // fragments may still join it, and then it grows no more.
    AudioRecorder rec;
    QSignalSpy opened(&rec, &AudioRecorder::opened);
    QVERIFY2(rec.record(), qPrintable(rec.errorString()));
    QVERIFY(rec.isRecording());
    QVERIFY(waitFor([&] { return opened.count() == 1; }, DeviceAudioInput::OpenMs));
    QVERIFY(rec.isOpen());
    QVERIFY(waitFor([&] { return rec.recordedMs() >= 200; }, 10000));
    rec.stop();
    QVERIFY(!rec.isRecording());
    QVERIFY(!rec.isOpen());
    QTest::qWait(600);
    const qint64 frames = rec.recordedFrames();
    QTest::qWait(200);
    QCOMPARE(rec.recordedFrames(), frames);
    QCOMPARE(opened.count(), 1);
    AudioPlayer p;
    p.setClip(rec.take());
    QCOMPARE(p.lengthFrames(), frames);
    QVERIFY(p.play());
    p.stop();
}

void TestAudioDevice::repeatedPlaysSoundTheSame()
{
    // A sentence played again and again, as the learner repeats it: every
    // play is heard at its length and the device keeps its buffer. A sink
    // started again after stop() used to be given less buffer each time,
    // until the sound came slowed and choppy.
    SKIP_WITHOUT_OUTPUT();
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    auto *device = qobject_cast<DeviceAudioOutput *>(p.output());
    QVERIFY(device);
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    // One second of the tone: 2.500 s to its end at 3.500 s, where the
    // sound stops by itself as the lesson engines have it.
    const double from = 2.5, to = 3.5;
    // A period of the server's clock: the sound is cut where the stop frame
    // is, the monitor may round the span to its fragments.
    const double periodSeconds = 0.02;
    p.setStopFrame(p.clip().frameAt(to));
    qint64 firstBuffer = 0;
    for (int play = 1; play <= 20; ++play) {
        qint64 mark = 0, buffer = 0;
        if (!playSegmentOnMonitor(p, monitor, from, play, &mark, [&] { buffer = device->bufferFrames(); })) return;
        if (play == 1) firstBuffer = buffer;
        const double heard = monitor.loudSpan(mark);
        QVERIFY2(std::abs(heard - (to - from)) <= periodSeconds,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s, not %3 s")
                                .arg(play).arg(heard, 0, 'f', 3).arg(to - from, 0, 'f', 3)));
        QVERIFY2(buffer > 0 && buffer == firstBuffer,
                 qPrintable(QStringLiteral("play %1 ran with a buffer of %2 ms, the first with %3 ms")
                                .arg(play).arg(buffer * 1000.0 / p.clip().sampleRate(), 0, 'f', 1)
                                .arg(firstBuffer * 1000.0 / p.clip().sampleRate(), 0, 'f', 1)));
    }
}

void TestAudioDevice::halfSpeedPlayIsHeardWhole()
{
    // The same second of tone at half speed is heard for two seconds, to
    // its last sample: the time-stretched sound used to end 20 ms early
    // (1,979.8 ms), the stretcher's last sequence placed before its time
    // and silence flushed after it.
    SKIP_WITHOUT_OUTPUT();
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    const double from = 2.5, to = 3.5, rate = 0.5;
    const double wanted = (to - from) / rate;
    p.setRate(rate);
    p.setStopFrame(p.clip().frameAt(to));
    for (int play = 1; play <= 5; ++play) {
        qint64 mark = 0;
        if (!playSegmentOnMonitor(p, monitor, from, play, &mark)) return;
        // From the tone's first crest to its last; no more, but for the
        // silences a busy machine may leave in it.
        const double heard = monitor.loudSpan(mark), silent = monitor.silenceInside(mark);
        QVERIFY2(heard >= wanted - 0.003,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s, cut %3 ms short (longest hole %4 ms)")
                                .arg(play).arg(heard, 0, 'f', 4).arg((wanted - heard) * 1000, 0, 'f', 1)
                                .arg(monitor.longestHole(mark) * 1000, 0, 'f', 1)));
        QVERIFY2(heard <= wanted + silent + 0.003,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s with %3 s of silence in it, past its end")
                                .arg(play).arg(heard, 0, 'f', 4).arg(silent, 0, 'f', 4)));
    }
}

void TestAudioDevice::heldUpGuiThreadIsNotHeard()
{
    // A long layout or repaint holds the GUI thread up while a sentence
    // plays: the sound goes on without a hole and still stops at its end.
    SKIP_WITHOUT_OUTPUT();
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    const double from = 2.0, to = 3.5;
    p.setStopFrame(p.clip().frameAt(to));
    QVERIFY(p.seekSeconds(from));
    const qint64 mark = monitor.frames();
    QElapsedTimer sinceMark;
    sinceMark.start();
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    // Held up in the middle of the sound, and again across its end.
    QTest::qWait(300);
    QThread::msleep(400);
    QTest::qWait(300);
    QThread::msleep(700);
    QVERIFY(waitFor([&] { return p.positionFrames() >= p.stopFrame(); }, 10000));
    QCOMPARE(p.positionFrames(), p.stopFrame());
    p.pause();
    const double playedFor = sinceMark.nsecsElapsed() / 1e9;
    QVERIFY2(waitFor([&] { return monitor.caughtUp(mark, playedFor); }, 10000),
             "the sound was never heard to its end");
    const double hole = monitor.longestHole(mark);
    QVERIFY2(hole < 0.01, qPrintable(QStringLiteral("a hole of %1 ms").arg(hole * 1000, 0, 'f', 1)));
    const double heard = monitor.loudSpan(mark);
    QVERIFY2(std::abs(heard - (to - from)) <= 0.02,
             qPrintable(QStringLiteral("heard for %1 s, not %2 s").arg(heard, 0, 'f', 3).arg(to - from, 0, 'f', 3)));
}

void TestAudioDevice::positionMovesOnBetweenReports_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("normal speed") << 1.0;
    QTest::newRow("half speed") << 0.5;
}

void TestAudioDevice::positionMovesOnBetweenReports()
{
    // An A-B point is the position when the key is pressed, and the end
    // watch ends a segment once the position passes its end: a position
    // that stood still between the server's timing reports (every 40 ms or
    // so, and longer whenever a report came late) set points that much
    // early and let the watch see an end late. The position moves on by
    // the clock while the sound plays, and never ahead of the sound: it
    // stands only where the server's next request for sound is overdue
    // (it asks as the sink takes), and a play paused as soon as the
    // position reaches its stop frame, looked at about every millisecond,
    // is heard whole.
    QFETCH(double, rate);
    SKIP_WITHOUT_OUTPUT();
    SinkMonitor monitor;
    QVERIFY2(monitor.start(), qPrintable(monitor.why()));
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    const double from = 2.5, to = 3.5;
    const double wanted = (to - from) / rate;
    p.setRate(rate);
    p.setStopFrame(p.clip().frameAt(to));
    for (int play = 1; play <= 3; ++play) {
        StandWatch stands;
        qint64 mark = 0;
        DeviceAudioOutput::resetWriteGaps();
        if (!playSegmentOnMonitor(p, monitor, from, play, &mark, {}, [&] { stands.look(p.positionFrames()); }))
            return;
        // The server asks for sound every RequestMs as the sink takes it;
        // a sound thread that waited for a core answered later.
        const double asked = std::max<double>(DeviceAudioOutput::RequestMs, DeviceAudioOutput::longestWriteGapMs());
        QVERIFY2(stands.longestMs() <= asked + 8,
                 qPrintable(QStringLiteral("play %1: the position stood still for %2 ms while the sound played"
                                           " (%3 moves; the server's requests %4 ms apart at the most)")
                                .arg(play).arg(stands.longestMs(), 0, 'f', 1).arg(stands.moves())
                                .arg(asked, 0, 'f', 1)));
        const double heard = monitor.loudSpan(mark);
        QVERIFY2(heard >= wanted - 0.003,
                 qPrintable(QStringLiteral("play %1 was heard for %2 s, cut %3 ms short: the position ran ahead")
                                .arg(play).arg(heard, 0, 'f', 4).arg((wanted - heard) * 1000, 0, 'f', 1)));
    }
}

void TestAudioDevice::positionFromAReportNeverLeadsTheSound_data()
{
    // A sink holding 20 ms, as a sound card's does (the test server's null
    // sink holds about 1 ms, too little to show a lead). Times in ms of the
    // stream: the report's read position and what the sink held of it, the
    // read position at the server's last request and when that came after
    // the report (0: the report was asked with its answer), the look after
    // the report, and what was heard then: by the clock, and surely.
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("requestedAt");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("lookAfter");
    QTest::addColumn<int>("heard");
    QTest::addColumn<int>("surely");
    QTest::newRow("runs on by the clock") << 1000 << 20 << 1060 << 20 << true << 30 << 1010 << 1010;
    QTest::newRow("server stands after the report") << 1000 << 20 << 1000 << 0 << true << 200 << 980 << 980;
    QTest::newRow("server stands after a request") << 1000 << 20 << 1040 << 40 << true << 200 << 1020 << 1020;
    QTest::newRow("sink does not play") << 1000 << 20 << 1060 << 20 << false << 200 << 980 << 980;
    QTest::newRow("sink still plays what it held before") << 10 << 20 << 10 << 0 << true << 5 << 0 << 0;
    QTest::newRow("sink holds nothing") << 1000 << 0 << 1000 << 0 << true << 200 << 1000 << 1000;
    // The report, 2 ms after a take, says the sink holds 18 ms; it takes
    // 20 ms more 18 ms later, and the server asks at once. Surely heard
    // stands at what that request told until the next; by the clock the
    // position runs on while the next request may yet come.
    QTest::newRow("runs on past what the last request told") << 1000 << 18 << 1020 << 18 << true << 30 << 1012 << 1002;
    QTest::newRow("server stands: its next request is overdue") << 1000 << 18 << 1020 << 18 << true << 60 << 1002 << 1002;
}

void TestAudioDevice::positionFromAReportNeverLeadsTheSound()
{
    // Between the server's timing reports the position runs on by the
    // clock, up to what the sink has taken; but the sink plays what it
    // takes only after what it holds, so while the server or the sink
    // stands a position run on to what was taken leads the sound by all the
    // sink holds: A-B points set that much late and segments ended early.
    QFETCH(int, read);
    QFETCH(int, held);
    QFETCH(int, requested);
    QFETCH(int, requestedAt);
    QFETCH(bool, playing);
    QFETCH(int, lookAfter);
    QFETCH(int, heard);
    QFETCH(int, surely);
    constexpr int Rate = 48000;
    constexpr qint64 PerMs = Rate / 1000, NsPerMs = 1'000'000;
    constexpr qint64 At = 5'000'000'000;   // ns, any time on the steady clock
    const PlayStream::Report report{read * PerMs, held * PerMs, At, playing};
    const PlayStream::Request request{requested * PerMs, At + requestedAt * NsPerMs};
    const PlayStream::Heard frames = PlayStream::heardBy(report, request, At + lookAfter * NsPerMs, Rate);
    QCOMPARE(frames.byClock, heard * PerMs);
    QCOMPARE(frames.surely, surely * PerMs);
}

void TestAudioDevice::positionFollowsASinkThatTakesInSteps_data()
{
    // How far past the sound heard the sink's takes reach, the longest
    // take, and how late the server's request is answered at the most (it
    // is 0.5 ms at the least).
    QTest::addColumn<int>("aheadMs");
    QTest::addColumn<int>("longestTakeMs");
    QTest::addColumn<int>("latestAnswerMs");
    // The test server's null sink takes what it has played, 20 to 21 ms at
    // a time, and says it holds nothing.
    QTest::newRow("null sink") << 0 << 21 << 0;
    QTest::newRow("sink that takes a request ahead") << 20 << 20 << 0;
    QTest::newRow("sound card: a request ahead and 20 ms buffered") << 40 << 20 << 0;
    QTest::newRow("requests answered up to 4 ms late") << 0 << 21 << 4;
}

void TestAudioDevice::positionFollowsASinkThatTakesInSteps()
{
    // A sink takes a request's time of sound at once, plays it, and takes
    // again; the server asks for more after each take, and a timing report
    // comes with an answer 30 ms or more after the last, as the output asks
    // for them. Looked at every millisecond, as a watch that keeps the
    // largest position: while the sink plays, the position by the clock
    // moves at every look and never leads the sound; when the server
    // stands, it stops at most RunOnMs ahead of the sound, and what is
    // surely heard never leads it. The cap at what was taken less what was
    // held at the report held the position still for most of every take
    // once the clock reached it.
    QFETCH(int, aheadMs);
    QFETCH(int, longestTakeMs);
    QFETCH(int, latestAnswerMs);
    constexpr int Rate = 48000;
    constexpr qint64 PerMs = Rate / 1000, NsPerMs = 1'000'000, Origin = 7'000'000'000;
    constexpr int Step = DeviceAudioOutput::RequestMs;
    std::mt19937 random(53);
    for (int standsAt = 400; standsAt < 400 + 2 * Step; ++standsAt) {
        PlayStream::Report report;
        PlayStream::Request request;
        double reportedAt = -1000;
        qint64 position = 0, surely = 0, stoodSince = 0, longestStand = 0, lead = 0;
        // The sound heard by `ms`, the sink standing with the server.
        const auto heardBy = [&](double ms) { return std::min(ms, double(standsAt)); };
        // The answers to the requests the takes make, up to the stand: when,
        // and how far the sink had taken.
        std::vector<std::pair<double, qint64>> answers;
        for (qint64 takeAt = 0; takeAt < standsAt; takeAt += Step + int(random() % (longestTakeMs - Step + 1))) {
            const double at = takeAt + 0.5 + int(random() % (latestAnswerMs + 1));
            if (at < standsAt) answers.emplace_back(at, takeAt + aheadMs);
        }
        size_t answered = 0;
        for (double look = 100.25; look < standsAt + 100; look += 1) {
            for (; answered < answers.size() && answers[answered].first <= look; ++answered) {
                const auto [at, taken] = answers[answered];
                request = {taken * PerMs, Origin + qint64(at * NsPerMs)};
                if (at - reportedAt >= 30) {
                    const double held = std::max(0.0, taken - heardBy(at));
                    report = {taken * PerMs, qint64(held * PerMs), request.atNs, true};
                    reportedAt = at;
                }
            }
            const PlayStream::Heard heard = PlayStream::heardBy(report, request, Origin + qint64(look * NsPerMs), Rate);
            const qint64 seen = heard.byClock;
            const qint64 ms = std::max(position, seen) / PerMs;
            surely = std::max(surely, heard.surely);
            QVERIFY2(surely / PerMs <= heardBy(look),
                     qPrintable(QStringLiteral("stand at %1 ms: at %2 ms what was surely heard led the sound by %3 ms")
                                    .arg(standsAt).arg(look).arg(surely / PerMs - heardBy(look))));
            if (look < standsAt) {
                QVERIFY2(ms <= look, qPrintable(QStringLiteral("stand at %1 ms: at %2 ms the position led the"
                                                                " playing sink by %3 ms")
                                                    .arg(standsAt).arg(look).arg(ms - look)));
                if (ms == position / PerMs) longestStand = std::max(longestStand, qint64(look) - stoodSince);
                else stoodSince = qint64(look);
            } else {
                lead = std::max(lead, ms - standsAt);
            }
            position = std::max(position, seen);
        }
        // A report taken later after its take says less of what was heard:
        // the next, taken sooner, may leave the position behind the largest
        // so far for that long.
        QVERIFY2(longestStand <= latestAnswerMs + 1,
                 qPrintable(QStringLiteral("stand at %1 ms: the position stood still for %2 ms while the sink played")
                                .arg(standsAt).arg(longestStand)));
        QVERIFY2(lead <= DeviceAudioOutput::RunOnMs,
                 qPrintable(QStringLiteral("the position ran %1 ms past the sound of a server that stood at %2 ms")
                                .arg(lead).arg(standsAt)));
    }
}

// What the sound server holds queued of this program's playing stream, in
// ms, as pactl reports it (the sink input's buffer latency); -1 when it
// lists none.
double queuedOnServerMs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000)) return -1;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QString &input : QString::fromUtf8(pactl.readAllStandardOutput()).split(QStringLiteral("Sink Input #"))) {
        if (!input.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid))) continue;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Buffer Latency: (\\d+) usec")).match(input);
        if (m.hasMatch()) return m.captured(1).toDouble() / 1000;
    }
    return -1;
}

void TestAudioDevice::serverHoldsTheWholeQueue()
{
    // On a busy machine the thread that renders the sound waits its turn
    // for a core, now and then for a few hundred milliseconds, while a
    // parallel build or dozens of short programs run beside it. What the
    // server holds queued of the stream carries the sound over that wait:
    // the whole queue the output asks for, refilled whenever a request's
    // worth of it has been played. A stream that lets the server adjust
    // its latency is left about half of it there, and a parallel test run
    // beside made holes of over 200 ms in its sound.
    SKIP_WITHOUT_OUTPUT();
    AudioPlayer p;
    QVERIFY(p.open(fixturePath("audio/segment.mp3")));
    QVERIFY2(p.play(), qPrintable(p.errorString()));
    QTest::qWait(300);
    // Looked at a few times: a look may fall just before a refill, or
    // while this program waits for a core.
    double most = 0;
    for (int look = 0; look < 5; ++look) {
        const double queued = queuedOnServerMs();
        QVERIFY2(queued >= 0, "pactl lists no stream of this program");
        most = std::max(most, queued);
        QTest::qWait(40);
    }
    p.stop();
    const double wanted = DeviceAudioOutput::BufferMs - 2 * DeviceAudioOutput::RequestMs;
    QVERIFY2(most >= wanted,
             qPrintable(QStringLiteral("the server held at most %1 ms of the stream, not %2 ms or more")
                            .arg(most, 0, 'f', 1).arg(wanted, 0, 'f', 1)));
}

void TestAudioDevice::repeatedTakesKeepTheirLength()
{
    // The recorder's stream is made again for every take, as the sink is
    // for every play: each take holds the time it ran, from its input's
    // opening to its stop, delivered in the fragments the first take was
    // given.
    SKIP_WITHOUT(QMediaDevices::defaultAudioInput(), "input");
    const int rate = AudioRecorder::SampleRate;
    DeviceAudioInput in;
    QSignalSpy opened(&in, &AudioInput::opened);
    std::vector<qint64> chunks;
    const auto recorded = [&] { return std::accumulate(chunks.begin(), chunks.end(), qint64(0)); };
    // A take left running `ms` once open. It ran at least from when the
    // window saw the input open, at most from the start; the stop returns
    // at once, and the take's last fragments follow it.
    struct Ran {
        qint64 fromOpen = 0, fromStart = 0;
    };
    auto takeOf = [&](int ms, Ran *ran) {
        chunks.clear();
        opened.clear();
        QElapsedTimer sinceStart, sinceOpen;
        sinceStart.start();
        if (!in.start(rate, 1, [&](const qint16 *, qint64 n) { chunks.push_back(n); })) return false;
        if (!waitFor([&] { return opened.count() > 0; }, DeviceAudioInput::OpenMs) || !in.isOpen()) return false;
        sinceOpen.start();
        QTest::qWait(ms);
        ran->fromOpen = sinceOpen.elapsed() * rate / 1000;
        ran->fromStart = sinceStart.elapsed() * rate / 1000;
        in.stop();
        return true;
    };
    // The test server's null source hands a new recording what it made
    // while nobody listened, up to two seconds of it. One take first lets
    // it catch up.
    Ran ran;
    QVERIFY2(takeOf(100, &ran), qPrintable(in.errorString()));
    qint64 fragment = 0;
    for (int take = 1; take <= 20; ++take) {
        QVERIFY2(takeOf(300, &ran), qPrintable(QStringLiteral("take %1 did not open: %2").arg(take).arg(in.errorString())));
        // Its last fragments, as the server hands them over. The next take
        // starts at once: the server hands a new stream what its source
        // made since it last handed anything over.
        waitFor([&] { return recorded() >= ran.fromOpen; }, 1000);
        QVERIFY2(chunks.size() >= 2, qPrintable(QStringLiteral("take %1 delivered nothing").arg(take)));
        std::vector<qint64> sorted = chunks;
        std::nth_element(sorted.begin(), sorted.begin() + qsizetype(sorted.size() / 2), sorted.end());
        const qint64 median = sorted[sorted.size() / 2];
        if (take == 1) fragment = median;
        const auto ms = [rate](qint64 frames) { return QString::number(frames * 1000 / rate); };
        // The server hands the sound over in fragments of its own timing,
        // later ones when the machine is busy; a fragment shrinking from
        // take to take is the fault the sink had.
        QVERIFY2(median * 2 >= fragment && median <= fragment * 2,
                 qPrintable(QStringLiteral("take %1 came in fragments of %2 ms, the first in %3 ms")
                                .arg(take).arg(ms(median), ms(fragment))));
        // A fragment at either end may fall outside the take: the server
        // cuts the sound where its fragments end, not where the take did.
        QVERIFY2(recorded() >= ran.fromOpen - fragment && recorded() <= ran.fromStart + 2 * fragment,
                 qPrintable(QStringLiteral("take %1 recorded %2 ms; it ran %3 ms once open, %4 ms from its start")
                                .arg(take).arg(ms(recorded()), ms(ran.fromOpen), ms(ran.fromStart))));
    }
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

void TestAudioDevice::playWithoutServerFailsCleanly()
{
    QTemporaryDir nowhere;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(NoServerChildVariable, "1");
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("none")));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(20000));
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1 (1: it played, or not for want of a server; 2: no error string): %2").arg(child.exitCode()).arg(said)));
    QVERIFY2(said.contains(QStringLiteral("no sound output device")), qPrintable(said));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(ExitChildVariable)) return exitChild(argc, argv);
    if (qEnvironmentVariableIsSet(NoServerChildVariable)) return noServerChild(argc, argv);
    QCoreApplication app(argc, argv);
    testsupport::SoundServer server;
    g_server = &server;
    TestAudioDevice t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_audiodevice.moc"
