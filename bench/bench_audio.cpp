// Sound core figures, in one run:
//  1. open and decode a 3-minute 64 kbit/s MP3 (made here with sox and lame);
//  2. on the sound server's null sink: how late the end of a segment is
//     reported after its last sample was played, the end being seen by the
//     lesson engines' 10 ms position watch; what was played is recorded
//     from the sink's monitor with parec;
//  3. the duration of a segment at half speed over its duration at normal
//     speed;
//  4. one segment repeated 20 times in a row, as the learner repeats a
//     sentence: how long the 1st and the 20th play are heard, and the gap
//     from the end of one play to the start of the next;
//  5. a seek while playing, again and again: how long the 1.5 s segment
//     takes each time by the position clock;
//  6. per lesson engine (默认, 备选1, 备选2), driven through the segment
//     protocol as the windows drive it: how long the sound goes on past the
//     end of the segment, heard on the sink's monitor (the recording plays
//     on past that end, at a level of its own), and how late the end is
//     reported.
//
// "bench_audio busy" measures instead the sound on a busy machine: one
// segment played 40 times in a row on each lesson engine (--plays N), so
// that each load hears at least 3 minutes of sound, under these loads in
// turn: none (left out with --no-quiet); a clean clone of the project
// building on every core beside (--no-build); this build's test suite run
// over and over by ctest on every core, on the same sound server, the
// program's own sounds on a sink of their own (--no-tests). Each load runs
// twice: in a session of its own (setsid: the scheduler gives the session
// its own share, the gentle case) and in the player's own session, as a
// learner's desktop runs a build beside the program (--own-session or
// --same-session for one of them). Meanwhile the window thread is held up
// for 150 ms at random moments (left out with --no-hold), and paplay plays
// the same tone with the same 400 ms queue over and over on a sink of its
// own, recorded from that sink's monitor: a reference measured in the same
// run, under the same load. Per load: the longest hole inside a play, the
// holes over 10 ms, the plays cut short (heard more than 5 ms shorter than
// the segment), the latest start after play(), the window thread's longest
// wait for the sound, the sound server's longest answer to a connection of
// the benchmark's own (a held-up server holds up every client's sound), how
// long the plays are heard and the sound past the segment's end, the
// position's largest and mean step as the engine's 10 ms end watch sees
// it; and paplay's figures beside. The program plays on a null sink of its
// own, kept running by a stream of silence. --holes also says where in its
// play each hole over 10 ms was.
// Run with a sound server: eval "$(scripts/sound-server.sh start)".
#include "core/SettingsStore.h"
#include "platform/Paths.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/DeviceAudio.h"
#include "playback/Playback.h"
#include "playback/SoundFiles.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <csignal>
#include <unistd.h>
#include <vector>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <pulse/pulseaudio.h>

using namespace platform;

namespace {

const int MonitorRate = 22050;
const QString Segment = QStringLiteral(JUDOU_SOURCE_DIR "/tests/fixtures/audio/segment.mp3");

QElapsedTimer g_clock;
bool g_showHoles = false;
double nowMs() { return g_clock.nsecsElapsed() / 1e6; }

// CPU time of this thread: less disturbed than the wall clock when the
// machine is busy with other work.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The program keeps its own sound connections off shared memory through the
// environment (PULSE_CLIENTCONFIG), which processes started after that would
// inherit. The tools started here (the monitors' parec, paplay beside, pactl,
// the loads) are the desktop's: they get the environment the benchmark was
// started with, so that paplay beside stays the plain reference and the
// monitors weigh on the server as they do beside any player.
QProcessEnvironment g_desktopEnvironment;

void startAsOnTheDesktop(QProcess &p, const QString &program, const QStringList &args)
{
    p.setProcessEnvironment(g_desktopEnvironment);
    p.start(program, args);
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    startAsOnTheDesktop(p, program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void spin(const std::function<bool()> &done, int limitMs)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    tick.start(10);
    if (!done()) loop.exec();
}

// ---- 1. Decoding -------------------------------------------------------------

void benchDecode()
{
    if (QStandardPaths::findExecutable("sox").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty()) {
        std::printf("open+decode 3-min 64 kbit/s MP3: skipped (sox or lame missing)\n");
        return;
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath("long.wav"), mp3 = dir.filePath("long.mp3");
    // Three minutes of a varying signal, encoded as the lesson recordings are.
    if (!run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "180", "pinknoise", "vol", "0.3"})
        || !run("lame", {"--quiet", "-m", "m", "-b", "64", wav, mp3})) {
        std::printf("open+decode 3-min 64 kbit/s MP3: skipped (could not make the file)\n");
        return;
    }
    std::vector<double> times, cpu;
    qint64 frames = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        const AudioClip c = AudioClip::load(mp3);
        cpu.push_back(cpuMs() - c0);
        times.push_back(t.nsecsElapsed() / 1e6);
        frames = c.frames();
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("open+decode 3-min 64 kbit/s MP3 (%lld frames): median %.1f ms, best %.1f ms, first %.1f ms;"
                " CPU median %.1f ms  (goal <= 80 ms)\n",
                (long long)frames, times[times.size() / 2], times.front(), first, cpu[cpu.size() / 2]);
}

// ---- 2 and 3. On the null sink ---------------------------------------------------

// parec on the default sink's monitor: each sample's time of play is
// estimated from the arrival of the chunks, taking the least delayed one as
// the reference (the stream runs at the sink's clock).
struct Monitor {
    QProcess proc;
    QMetaObject::Connection reader;
    QString why;   // why start() failed
    std::vector<qint16> samples;
    double origin = 1e300;   // time of sample 0
    // Per chunk: when it came and the time of sample 0 it gives. The sink
    // hands the monitor its sound ahead of time by as much as its latency,
    // which changes as streams come and go; over a long run the least
    // delayed chunk of all is off by the longest of them.
    std::vector<std::pair<double, double>> chunks;

    // The time of sample 0 by the chunks that came within `reachMs` of `ms`.
    double originNear(double ms, double reachMs = 2000) const
    {
        double best = 1e300;
        for (const auto &[arrival, at0] : chunks)
            if (std::abs(arrival - ms) <= reachMs) best = std::min(best, at0);
        return best < 1e299 ? best : origin;
    }

    // parec's output would reach a monitor that is going: its reader ends
    // first.
    ~Monitor() { stop(); }

    // The default sink's monitor, or the named sink's; false, with why,
    // when it gives no sound.
    bool start(QString sink = QString())
    {
        if (sink.isEmpty()) {
            QProcess q;
            startAsOnTheDesktop(q, "pactl", {"get-default-sink"});
            if (!q.waitForFinished(5000) || q.exitCode() != 0) return fail("pactl names no default sink");
            sink = QString::fromUtf8(q.readAllStandardOutput()).trimmed();
        }
        if (sink.isEmpty()) return fail("pactl names no default sink");
        reader = QObject::connect(&proc, &QProcess::readyReadStandardOutput, [this] {
            const QByteArray b = proc.readAllStandardOutput();
            const double t = nowMs();
            const size_t n = size_t(b.size() / 2);
            const size_t at = samples.size();
            samples.resize(at + n);
            std::memcpy(samples.data() + at, b.constData(), n * 2);
            const double at0 = t - double(samples.size()) * 1000.0 / MonitorRate;
            origin = std::min(origin, at0);
            chunks.emplace_back(t, at0);
        });
        startAsOnTheDesktop(proc, "parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--channels=1",
                             "--rate=" + QString::number(MonitorRate), "--latency-msec=5"});
        if (!proc.waitForStarted(5000)) return fail("parec does not start: " + proc.errorString());
        spin([this] { return samples.size() > size_t(MonitorRate / 5) || proc.state() == QProcess::NotRunning; }, 5000);
        if (!samples.empty()) return true;
        if (proc.state() == QProcess::NotRunning)
            return fail("parec ended: " + QString::fromLocal8Bit(proc.readAllStandardError()).trimmed());
        return fail("parec gave no sound in 5 s");
    }
    void stop()
    {
        QObject::disconnect(reader);
        proc.kill();
        proc.waitForFinished(2000);
    }
    bool fail(const QString &text)
    {
        why = text;
        stop();
        return false;
    }
    // Time at which the last sample above `level` after `afterMs` was played.
    double lastLoud(double afterMs, double *firstLoud, int level = 3000) const
    {
        qint64 first = -1, last = -1;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = origin + double(i) * 1000.0 / MonitorRate;
            if (t < afterMs || std::abs(samples[i]) < level) continue;
            if (first < 0) first = qint64(i);
            last = qint64(i);
        }
        if (firstLoud) *firstLoud = first < 0 ? -1 : origin + double(first) * 1000.0 / MonitorRate;
        return last < 0 ? -1 : origin + double(last) * 1000.0 / MonitorRate;
    }
};

double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / double(v.size());
}

struct SegmentRun {
    double play = -1, inside = -1, reported = -1;
};

// Plays [2.000 s, 3.500 s] of segment.mp3 (a tone exactly there) and
// watches the position every 10 ms, as the lesson engines do.
SegmentRun playSegment(double rate)
{
    SegmentRun r;
    AudioPlayer p;
    if (!p.open(Segment)) return r;
    p.setRate(rate);
    p.seekSeconds(2.0);
    r.play = nowMs();
    if (!p.play()) return r;
    spin([&] {
        const double pos = p.position();
        // A point well inside the segment, for the speed by the position.
        if (r.inside < 0 && pos > 2.1) r.inside = nowMs();
        if (pos > 3.5) {
            r.reported = nowMs();
            p.pause();
            return true;
        }
        return false;
    }, 15000);
    // Let the monitor catch what was still played.
    spin([] { return false; }, 400);
    return r;
}

// ---- 4. Repeats -------------------------------------------------------------

// The longest run of quiet samples on the monitor within 60 ms of `ms`, as
// [begin, end) sample indices: where one play ends and the next begins. The
// plays are told apart on the monitor's own timeline, which is exact; its
// mapping to the wall clock is only good to a few milliseconds.
std::pair<qint64, qint64> joinNear(const Monitor &mon, double ms)
{
    const qint64 at = qint64((ms - mon.origin) * MonitorRate / 1000.0), reach = MonitorRate * 60 / 1000;
    const qint64 from = std::max<qint64>(0, at - reach), to = std::min<qint64>(qint64(mon.samples.size()), at + reach);
    std::pair<qint64, qint64> best{at, at};
    qint64 run = -1;
    for (qint64 i = from; i <= to; ++i) {
        const bool quiet = i < to && std::abs(mon.samples[size_t(i)]) < 3000;
        if (quiet && run < 0) run = i;
        if (!quiet && run >= 0) {
            if (i - run > best.second - best.first) best = {run, i};
            run = -1;
        }
    }
    return best;
}

// Plays [2.000 s, 3.500 s] of segment.mp3 20 times on one player, starting
// each repeat as soon as the end of the previous play is reported.
void benchRepeats(Monitor &mon)
{
    const int plays = 20;
    AudioPlayer p;
    if (!p.open(Segment)) return;
    std::vector<double> starts;
    for (int i = 0; i < plays; ++i) {
        p.seekSeconds(2.0);
        starts.push_back(nowMs());
        if (!p.play()) return;
        spin([&] { return p.position() > 3.5; }, 15000);
        p.pause();
    }
    starts.push_back(nowMs());
    spin([] { return false; }, 400);
    std::vector<std::pair<qint64, qint64>> joins;
    for (double t : starts) joins.push_back(joinNear(mon, t));
    std::vector<double> heard, gaps;
    for (int i = 0; i < plays; ++i) {
        heard.push_back(double(joins[size_t(i) + 1].first - joins[size_t(i)].second) / MonitorRate);
        if (i > 0) gaps.push_back(double(joins[size_t(i)].second - joins[size_t(i)].first) * 1000.0 / MonitorRate);
    }
    double gapSum = 0;
    for (double g : gaps) gapSum += g;
    std::printf("20 repeats of segment 2.000-3.500 s (1.500 s) on one player: heard 1st %.3f s, 20th %.3f s"
                " (all: %.3f-%.3f s); gap from the end of one play to the start of the next: mean %.1f ms,"
                " min %.1f ms, max %.1f ms\n",
                heard.front(), heard.back(), *std::min_element(heard.begin(), heard.end()),
                *std::max_element(heard.begin(), heard.end()), gapSum / double(gaps.size()),
                *std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()));
}

void benchDevice()
{
    if (!DeviceAudioOutput::available()) {
        std::printf("null sink figures: skipped (no sound server; eval \"$(scripts/sound-server.sh start)\")\n");
        return;
    }
    Monitor mon;
    const bool monitored = mon.start();
    if (!monitored) std::printf("(parec on the sink's monitor: %s; end errors not measured)\n", qPrintable(mon.why));

    // Per rate: the segment from its first sample played (on the monitor) to
    // its end reported, and from position 2.100 s to the end reported.
    std::vector<double> errors, heard[2], byPosition[2], firstSound;
    // A first play wakes the server up; it is not counted.
    playSegment(1.0);
    for (int i = 0; i < 5; ++i) {
        for (int slow : {0, 1}) {
            const SegmentRun r = playSegment(slow ? 0.5 : 1.0);
            if (r.reported < 0 || r.inside < 0) continue;
            byPosition[slow].push_back(r.reported - r.inside);
            if (!monitored) continue;
            double toneStart = -1;
            const double toneEnd = mon.lastLoud(r.play, &toneStart);
            if (toneEnd < 0 || toneStart < 0) continue;
            heard[slow].push_back(r.reported - toneStart);
            firstSound.push_back(toneStart - r.play);
            if (!slow) errors.push_back(r.reported - toneEnd);
        }
    }
    if (monitored) benchRepeats(mon);
    mon.stop();
    if (!errors.empty()) {
        std::printf("end of segment 2.000-3.500 s reported after its last sample was played on the null sink"
                    " (10 ms watch): mean %.1f ms, min %.1f ms, max %.1f ms over %zu runs  (goal <= 15 ms)\n",
                    mean(errors), *std::min_element(errors.begin(), errors.end()),
                    *std::max_element(errors.begin(), errors.end()), errors.size());
    }
    if (!heard[0].empty() && !heard[1].empty()) {
        std::printf("segment from its first sample played to its end reported: normal %.1f ms, half speed"
                    " %.1f ms, ratio slow/normal %.3f  (goal 2.00 +- 0.01)\n",
                    mean(heard[0]), mean(heard[1]), mean(heard[1]) / mean(heard[0]));
    }
    if (!byPosition[0].empty() && !byPosition[1].empty()) {
        std::printf("position clock from 2.100 s to the end reported: normal %.1f ms, half speed %.1f ms,"
                    " ratio %.3f\n",
                    mean(byPosition[0]), mean(byPosition[1]), mean(byPosition[1]) / mean(byPosition[0]));
    }
    if (!firstSound.empty())
        std::printf("from play() to the first sample played: mean %.1f ms\n", mean(firstSound));
}

// ---- 4. A seek while playing --------------------------------------------------------

void benchSeekWhilePlaying()
{
    if (!DeviceAudioOutput::available()) return;
    AudioPlayer p;
    if (!p.open(Segment)) return;
    std::vector<double> took;
    for (int i = 0; i < 6; ++i) {
        // Started where it stood, then moved while playing: the stream is
        // stopped and started again at once.
        p.stop();
        const double play = nowMs();
        p.play();
        p.seekSeconds(2.0);
        spin([&] { return p.position() > 3.5; }, 10000);
        took.push_back(nowMs() - play);
        p.pause();
        spin([] { return false; }, 300);
    }
    std::printf("segment of 1500 ms played after a seek while playing, 6 times: %.1f .. %.1f ms"
                "  (goal 1500 each time)\n",
                *std::min_element(took.begin(), took.end()), *std::max_element(took.begin(), took.end()));
}

// ---- 5. The lesson engines --------------------------------------------------------

// A program folder with book 1, lesson 1's British recording: silence, the
// segment 2.000-3.500 s as a loud tone, then a quiet tone to 5 s: whatever
// is heard at the quiet level was played past the segment's end. And the
// second engine's component.
// With `quietBefore` the quiet tone comes before the segment too, so that
// a start too early is heard as well.
bool makeEngineFolder(const QString &folder, bool quietBefore = false)
{
    const QString wav = folder + "/lesson.wav", mp3 = platform::AppPath(playback::BritishSoundStoredPath(1, 1));
    QDir().mkpath(QFileInfo(mp3).absolutePath());
    if (!run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "2", "sine", "440", "vol",
                     quietBefore ? "0.25" : "0", ":", "synth", "1.5", "sine", "440", "vol", "0.8", ":", "synth",
                     "1.5", "sine", "440", "vol", "0.25"})
        || !run("lame", {"--quiet", "-m", "m", "-b", "64", wav, mp3}))
        return false;
    QFile component(platform::AppPath(playback::Playback::SecondEngineComponent()));
    return component.open(QIODevice::WriteOnly) && component.write("[engine2]\r\ninstalled=1\r\n") > 0;
}

// The three lesson engines, by their stored code.
const struct { const char *code, *name; } engines[] = {
    {"1", "默认 (media player)"}, {"3", "备选1 (multimedia control)"}, {"2", "备选2 (second engine)"}};

// A fresh playback on book 1, lesson 1 with the engine `code`, normal speed;
// `settings` must outlive it.
playback::Playback &startEngine(SettingsStore &settings, const char *code)
{
    settings.setValue(Setting::SoundEngine, QString::fromLatin1(code));
    settings.setValue(Setting::SoundVoice, "1");
    settings.setValue(Setting::SoundSpeed, "1");
    settings.setValue(Setting::AutoNextLesson, "1");
    playback::Playback::destroy();
    playback::Playback &pb = playback::Playback::instance();
    pb.setSettings(&settings);
    pb.currentBook = [] { return 1; };
    pb.currentLesson = [] { return 1; };
    pb.StartEngine();
    return pb;
}

void benchEngines()
{
    if (!DeviceAudioOutput::available()) {
        std::printf("engines: skipped (no sound server)\n");
        return;
    }
    if (QStandardPaths::findExecutable("sox").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty()) {
        std::printf("engines: skipped (sox or lame missing)\n");
        return;
    }
    QTemporaryDir dir;
    platform::SetProgramFolderForTests(dir.path());
    if (!makeEngineFolder(dir.path())) {
        std::printf("engines: skipped (could not make the recording)\n");
        return;
    }
    Monitor mon;
    if (!mon.start()) {
        std::printf("engines: skipped (parec on the sink's monitor: %s)\n", qPrintable(mon.why));
        return;
    }
    for (const auto &e : engines) {
        SettingsStore settings;
        playback::Playback &pb = startEngine(settings, e.code);
        bool ended = false;
        QObject::connect(&pb, &playback::Playback::segmentEnded, [&] { ended = true; });
        std::vector<double> past, reported, heard;
        for (int i = 0; i < 6; ++i) {
            ended = false;
            pb.SetBounds(2.0, 3.5);
            const double play = nowMs();
            pb.PlaySegment();
            spin([&] { return ended; }, 5000);
            const double seen = nowMs();
            spin([] { return false; }, 400);
            if (!ended || i == 0) continue; // the first wakes the server up
            double loudStart = -1;
            const double loudEnd = mon.lastLoud(play, &loudStart, 16000);
            const double soundEnd = mon.lastLoud(play, nullptr, 3000);
            if (loudEnd < 0 || soundEnd < 0) continue;
            past.push_back(soundEnd - loudEnd);
            reported.push_back(seen - loudEnd);
            heard.push_back(loudEnd - loudStart);
        }
        pb.StopPlayback();
        playback::Playback::destroy();
        if (past.empty()) {
            std::printf("engine %s: no segment heard\n", e.name);
            continue;
        }
        std::printf("engine %s: sound past the segment end mean %.1f ms, max %.1f ms  (goal <= 15 ms); end"
                    " reported after the last sample of the segment mean %.1f ms; the 1500 ms segment heard in"
                    " %.1f .. %.1f ms; over %zu plays\n",
                    e.name, mean(past), *std::max_element(past.begin(), past.end()), mean(reported),
                    *std::min_element(heard.begin(), heard.end()), *std::max_element(heard.begin(), heard.end()),
                    past.size());
    }
    mon.stop();
    platform::SetProgramFolderForTests(QString());
}


// ---- Busy machine ------------------------------------------------------------------

// Work started beside the plays, in a process group of its own so that all
// of it is ended after the run.
class BesideLoad {
public:
    virtual ~BesideLoad() { stop(); }
    bool running() const { return m_proc.state() == QProcess::Running; }
    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning) return;
        ::kill(-pid_t(m_proc.processId()), SIGKILL);
        m_proc.waitForFinished(10000);
    }

protected:
    static bool fail(QString *why, const QString &text)
    {
        *why = text;
        return false;
    }
    // In a session of its own, or in the player's (a process group of its
    // own either way, so that all of it is ended after the run).
    bool launch(const QString &program, const QStringList &args, const QString &outputFile, bool ownSession,
                QString *why)
    {
        if (ownSession) m_proc.setChildProcessModifier([] { ::setsid(); });
        else m_proc.setChildProcessModifier([] { ::setpgid(0, 0); });
        // Their sound goes to the server's default sink, not the measured one.
        QProcessEnvironment env = g_desktopEnvironment;
        env.remove("PULSE_SINK");
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
        m_proc.start(program, args);
        if (!m_proc.waitForStarted(5000)) return fail(why, program + " does not start");
        return true;
    }
    QTemporaryDir m_dir;
    QProcess m_proc;
};

// A clean clone of the project built on every core.
class BesideBuild : public BesideLoad {
public:
    bool start(bool ownSession, QString *why)
    {
        if (!m_dir.isValid()) return fail(why, "no temporary folder");
        const QString src = m_dir.filePath("src"), build = m_dir.filePath("build");
        if (!run("git", {"clone", "-q", "--no-hardlinks", QStringLiteral(JUDOU_SOURCE_DIR), src}))
            return fail(why, "git clone failed");
        if (!run("cmake", {"-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"}))
            return fail(why, "cmake configure failed");
        return launch("cmake", {"--build", build, "-j", QString::number(QThread::idealThreadCount())}, QString(),
                      ownSession, why);
    }
    QString report() const
    {
        return running() ? QStringLiteral("the build beside ran all along")
                         : QStringLiteral("the build beside had ended before the last play");
    }
};

// A null sink of this program's own, made its default (PULSE_SINK) before
// its first stream: what is measured is heard there alone, whatever the
// programs beside play on the server's default sink. (Moving their streams
// off it once they were made let a few milliseconds of each one through.)
class MeasuredSink {
public:
    static constexpr const char *Name = "measured";
    ~MeasuredSink()
    {
        m_keepalive.kill();
        m_keepalive.waitForFinished(5000);
        if (!m_module.isEmpty()) run("pactl", {"unload-module", m_module});
    }
    bool start()
    {
        QProcess load;
        startAsOnTheDesktop(load, "pactl", {"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(Name)});
        if (!load.waitForFinished(10000) || load.exitCode() != 0) return false;
        m_module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        qputenv("PULSE_SINK", Name);
        // A null sink with nothing else on it suspends and resumes between
        // plays, and the monitor then loses the last few milliseconds of a
        // play that was played out whole; a stream of silence keeps it
        // running, as a desktop's sink runs with other programs on it (with
        // a short queue, so that the sink's own stays as short as a sound
        // card's and the server's reports come as often).
        m_keepalive.setStandardInputFile("/dev/zero");
        startAsOnTheDesktop(m_keepalive, "pacat", {"--playback", "--raw", QStringLiteral("--device=%1").arg(Name), "--format=s16le",
                                    "--rate=8000", "--channels=1", "--latency-msec=5"});
        return m_keepalive.waitForStarted(5000);
    }

private:
    QString m_module;
    QProcess m_keepalive;
};

// How long the sound server itself takes to answer, on a connection of its
// own asked for the server's details every 20 ms: when the server is held
// up, every client's sound is (paplay's too), whatever the client does.
class ServerProbe {
public:
    ServerProbe()
    {
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "judou server probe");
        pa_context_set_state_callback(m_context, [](pa_context *, void *loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        }, m_loop);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return;
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        for (;;) {
            const pa_context_state_t st = pa_context_get_state(m_context);
            if (st == PA_CONTEXT_READY) m_ready = true;
            if (st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st)) break;
            pa_threaded_mainloop_wait(m_loop);
        }
        pa_threaded_mainloop_unlock(m_loop);
        if (!m_ready) return;
        m_thread = std::thread([this] { ask(); });
    }
    ~ServerProbe()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        pa_threaded_mainloop_stop(m_loop);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_free(m_loop);
    }
    bool ready() const { return m_ready; }
    // The longest answer since the last reset, in milliseconds.
    double longestMs() const { return m_longest.load() / 1e6; }
    void reset() { m_longest = 0; }

private:
    void ask()
    {
        while (!m_stop) {
            QElapsedTimer t;
            t.start();
            pa_threaded_mainloop_lock(m_loop);
            bool answered = false;
            struct Wait {
                pa_threaded_mainloop *loop;
                bool *answered;
            } wait{m_loop, &answered};
            pa_operation *op = pa_context_get_server_info(m_context, [](pa_context *, const pa_server_info *, void *w) {
                auto *wt = static_cast<Wait *>(w);
                *wt->answered = true;
                pa_threaded_mainloop_signal(wt->loop, 0);
            }, &wait);
            while (op && !answered && pa_operation_get_state(op) == PA_OPERATION_RUNNING
                   && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
                pa_threaded_mainloop_wait(m_loop);
            if (op) pa_operation_unref(op);
            pa_threaded_mainloop_unlock(m_loop);
            if (!answered) return;
            const qint64 ns = t.nsecsElapsed();
            for (qint64 cur = m_longest.load(); ns > cur && !m_longest.compare_exchange_weak(cur, ns);) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_longest{0};
    std::thread m_thread;
};

// The whole test suite of this build run over and over, on every core and
// on the same sound server: many short programs starting and ending beside
// the plays, a good many of them playing sound (on the server's default
// sink, not the measured one). Left out is only the sound device test,
// which runs alone and would stop the others while it runs.
class BesideTests : public BesideLoad {
public:
    static constexpr const char *Excluded = "tst_audiodevice$";

    bool start(bool ownSession, QString *why)
    {
        if (!m_dir.isValid()) return fail(why, "no temporary folder");
        m_build = QCoreApplication::applicationDirPath();
        if (!QFile::exists(m_build + "/CTestTestfile.cmake")) return fail(why, "no CTest file beside the benchmark");
        QProcess list;
        startAsOnTheDesktop(list, "ctest", {"--test-dir", m_build, "-N", "-E", Excluded});
        if (!list.waitForFinished(30000)) return fail(why, "ctest -N does not answer");
        const QRegularExpression total(QStringLiteral("Total Tests: (\\d+)"));
        m_selected = total.match(QString::fromUtf8(list.readAllStandardOutput())).captured(1).toInt();
        if (m_selected == 0) return fail(why, "ctest lists no tests");
        m_log = m_dir.filePath("ctest.log");
        // The demo course is made once, before the rounds.
        return launch("bash",
                      {"-c",
                       "ctest --test-dir \"$0\" -R make-demo >/dev/null;"
                       " while :; do ctest --test-dir \"$0\" -j \"$1\" -E \"$2\" -FS demo; done",
                       m_build, QString::number(QThread::idealThreadCount()), Excluded},
                      m_log, ownSession, why);
    }
    QString report() const
    {
        QFile f(m_log);
        int finished = 0, passed = 0;
        if (f.open(QIODevice::ReadOnly)) {
            const QRegularExpression line(QStringLiteral("Test +#\\d+: \\S+ \\.*\\** *(\\w+)"));
            for (auto it = line.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
                ++finished;
                if (it.next().captured(1) == "Passed") ++passed;
            }
        }
        // A test program that is not built fails at once and loads nothing.
        return QStringLiteral("%1 test programs ended beside the plays, %2 of them passed (%3 in a round)")
            .arg(finished).arg(passed).arg(m_selected);
    }

private:
    QString m_build, m_log;
    int m_selected = 0;
};

// Two busy loops per core, in the player's session (a process group of
// their own, so that all of them are ended after the run): the programs a
// learner leaves running beside a build.
class BusyLoops : public BesideLoad {
public:
    bool start(QString *why)
    {
        const int loops = 2 * QThread::idealThreadCount();
        return launch("bash", {"-c", "for i in $(seq \"$0\"); do (while :; do :; done) & done; wait",
                               QString::number(loops)},
                      QString(), false, why);
    }
};

// Times the threads of a process went to sleep and were woken
// (voluntary context switches), from /proc: of one thread (`tid` > 0) or
// of all of them.
qint64 wakeUps(qint64 pid, qint64 tid = 0)
{
    const auto of = [](const QString &status) -> qint64 {
        QFile f(status);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLongLong();
        return -1;
    };
    if (tid > 0) return of(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid));
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    qint64 sum = -1;
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const qint64 n = of(tasks.filePath(t + "/status")); n >= 0) sum = std::max<qint64>(sum, 0) + n;
    return sum;
}

// Holds the window thread up for 150 ms at random moments, 100 to 600 ms
// apart: a stand-in for a long layout or repaint.
class WindowThreadHolder {
public:
    explicit WindowThreadHolder(bool on) : m_on(on)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 150) {}
            ++m_holds;
            arm();
        });
        arm();
    }
    int holds() const { return m_holds; }

private:
    void arm()
    {
        if (m_on) m_timer.start(std::uniform_int_distribution<int>(100, 600)(m_random));
    }
    bool m_on;
    QTimer m_timer;
    std::mt19937 m_random{20261213};
    int m_holds = 0;
};

// What one play sounded like on the monitor.
struct PlayHeard {
    double length = -1;        // the loud segment, first to last loud sample
    double first = 0;          // from play() to its first sound
    double early = 0;          // the quiet tone heard before the segment
    double late = 0;           // the quiet tone heard past its end
    double hole = 0;           // the longest silence between first and last sound
    int holes = 0;             // silences over 10 ms between them
    double reportedLate = 0;   // from the last loud sample to the end reported
};

// The monitor's sample heard at wall time `ms`, by the chunks that came
// near it: the monitor's clock drifts from the wall clock by some tens of
// milliseconds over a minute, so the mapping of the whole run would place a
// late play's start well off its sound.
qint64 monitorIndex(const Monitor &mon, double ms)
{
    return std::clamp<qint64>(qint64((ms - mon.originNear(ms)) * MonitorRate / 1000.0), 0, qint64(mon.samples.size()));
}

// Where each play begins on the monitor, and where the last one's sound is
// over. The monitor's mapping to the wall clock is good to some
// milliseconds only; a play begins where the sound comes back after the
// silence between two plays: the first such place from a little before
// play() was called (a play sounds no earlier; the one before it has fallen
// silent by then), up to 300 ms after.
std::vector<qint64> playCuts(const Monitor &mon, const std::vector<double> &starts)
{
    const qint64 before = MonitorRate * 40 / 1000, after = MonitorRate * 300 / 1000, minSilence = MonitorRate * 2 / 1000;
    std::vector<qint64> cuts;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const qint64 at = monitorIndex(mon, starts[k]);
        qint64 cut = at, run = 0;
        for (qint64 i = std::max<qint64>(0, at - before); i < std::min<qint64>(qint64(mon.samples.size()), at + after); ++i) {
            if (std::abs(int(mon.samples[size_t(i)])) < 3000) {
                ++run;
                continue;
            }
            if (run >= minSilence) {
                cut = i;
                break;
            }
            run = 0;
        }
        cuts.push_back(cut);
    }
    cuts.push_back(monitorIndex(mon, starts.back() + 40));
    return cuts;
}

// One play on the monitor, samples [a, b), play() called at `started`.
PlayHeard analysePlay(const Monitor &mon, qint64 a, qint64 b, double started, double reported)
{
    PlayHeard h;
    qint64 soundFirst = -1, soundLast = -1, loudFirst = -1, loudLast = -1;
    for (qint64 i = a; i < b; ++i) {
        const int v = std::abs(int(mon.samples[size_t(i)]));
        if (v >= 3000) {
            if (soundFirst < 0) soundFirst = i;
            soundLast = i;
        }
        if (v >= 16000) {
            if (loudFirst < 0) loudFirst = i;
            loudLast = i;
        }
    }
    if (loudFirst < 0) return h;
    const auto ms = [](qint64 frames) { return double(frames) * 1000.0 / MonitorRate; };
    h.length = ms(loudLast - loudFirst);
    h.first = mon.originNear(started) + ms(soundFirst) - started;
    h.early = ms(loudFirst - soundFirst);
    h.late = ms(soundLast - loudLast);
    h.reportedLate = reported - (mon.originNear(reported) + ms(loudLast));
    const qint64 over = MonitorRate / 100;   // 10 ms
    qint64 run = 0, worst = 0;
    for (qint64 i = soundFirst; i <= soundLast; ++i) {
        if (std::abs(int(mon.samples[size_t(i)])) < 3000) {
            ++run;
            continue;
        }
        if (run > over) {
            ++h.holes;
            if (g_showHoles)
                std::printf("  hole %.1f ms ending %.1f ms after the first sound\n", ms(run), ms(i - soundFirst));
        }
        worst = std::max(worst, run);
        run = 0;
    }
    h.hole = ms(worst);
    return h;
}

double loadAverage()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// The figures of one engine or of a whole load.
struct BusyFigures {
    static constexpr double SegmentMs = 1500, CutShortMs = 5;
    int plays = 0, missing = 0, holes = 0, cutShort = 0;
    double worstHole = 0, firstSum = 0, firstMax = 0, early = 0, late = 0, reportedLate = 0;
    double minLen = 1e9, maxLen = 0, lastLen = -1;
    // The largest step of the position between two looks of the 10 ms
    // watch no more than StepLookMs apart (a look held up longer says
    // nothing of the position): how early an A-B point or an end can land.
    double positionStep = 0;
    static constexpr double StepLookMs = 15;
    // Its steps where it moved on a running stream (after its first move),
    // summed and counted: their mean is how far it moves at a time, the
    // time between looks when it moves at every look, more where it stood
    // still at some.
    double positionStepSum = 0;
    int positionSteps = 0;
    double positionStepMean() const { return positionSteps ? positionStepSum / positionSteps : 0; }
    // The time between those looks, summed and counted: a watch held up
    // now and then looks less often than every 10 ms.
    double lookGapSum = 0;
    int lookGaps = 0;
    double lookGapMean() const { return lookGaps ? lookGapSum / lookGaps : 0; }

    void add(const PlayHeard &h)
    {
        ++plays;
        if (h.length < 0) {
            ++missing;
            return;
        }
        holes += h.holes;
        if (h.length < SegmentMs - CutShortMs) ++cutShort;
        worstHole = std::max(worstHole, h.hole);
        firstSum += h.first;
        firstMax = std::max(firstMax, h.first);
        early = std::max(early, h.early);
        late = std::max(late, h.late);
        reportedLate = std::max(reportedLate, h.reportedLate);
        minLen = std::min(minLen, h.length);
        maxLen = std::max(maxLen, h.length);
        lastLen = h.length;
    }
    void add(const BusyFigures &o)
    {
        plays += o.plays;
        missing += o.missing;
        holes += o.holes;
        cutShort += o.cutShort;
        worstHole = std::max(worstHole, o.worstHole);
        firstSum += o.firstSum;
        firstMax = std::max(firstMax, o.firstMax);
        early = std::max(early, o.early);
        late = std::max(late, o.late);
        reportedLate = std::max(reportedLate, o.reportedLate);
        minLen = std::min(minLen, o.minLen);
        maxLen = std::max(maxLen, o.maxLen);
        lastLen = o.lastLen;
        positionStep = std::max(positionStep, o.positionStep);
        positionStepSum += o.positionStepSum;
        positionSteps += o.positionSteps;
        lookGapSum += o.lookGapSum;
        lookGaps += o.lookGaps;
    }
    double firstMean() const { return plays > missing ? firstSum / (plays - missing) : 0; }
    void print(const QString &what) const
    {
        std::printf("%s: longest hole %.1f ms, %d holes over 10 ms in %d plays, %d plays cut short (heard over 5 ms"
                    " shorter than the segment); first sound after play() mean %.1f ms, latest %.1f ms; past the"
                    " segment end at most %.1f ms (goal <= 15 ms), before it at most %.1f ms; the 1500 ms segment"
                    " heard %.1f .. %.1f ms, the last play %.1f ms; end reported at most %.1f ms after its last"
                    " sample; %d plays without sound; the position's largest step %.1f ms, mean step %.2f ms (looks %.2f ms apart)\n",
                    qPrintable(what), worstHole, holes, plays, cutShort, firstMean(), firstMax, late, early, minLen,
                    maxLen, lastLen, reportedLate, missing, positionStep, positionStepMean(), lookGapMean());
    }
};

// The segment 2.000-3.500 s played `plays` times in a row on the engine
// `code`, each play started as soon as the end of the one before is reported.
BusyFigures playOnEngine(Monitor &mon, const char *code, int plays, bool hold, int *holds)
{
    SettingsStore settings;
    playback::Playback &pb = startEngine(settings, code);
    bool ended = false;
    double endedAt = 0;
    QObject::connect(&pb, &playback::Playback::segmentEnded, [&] {
        ended = true;
        endedAt = nowMs();
    });
    // A first play wakes the server up; it is not counted.
    pb.SetBounds(2.0, 3.5);
    pb.PlaySegment();
    spin([&] { return ended; }, 5000);
    spin([] { return false; }, 300);
    std::vector<double> starts, reports;
    double step = 0, stepSum = 0, lookGapSum = 0;
    int steps = 0, lookGaps = 0;
    {
        WindowThreadHolder holder(hold);
        for (int i = 0; i < plays; ++i) {
            ended = false;
            pb.SetBounds(2.0, 3.5);
            starts.push_back(nowMs());
            pb.PlaySegment();
            // The position as the engine's end watch reads it, at the same
            // pace.
            // The mean counts the running stream's steps: from the
            // position's first move on, which says only when the first
            // report came.
            double lookedAt = -1, looked = 0;
            bool running = false;
            spin([&] {
                if (ended) return true;
                const double at = nowMs(), position = pb.LessonPosition() * 1000;
                if (lookedAt >= 0 && at - lookedAt <= BusyFigures::StepLookMs) {
                    if (position > looked) step = std::max(step, position - looked);
                    if (running) {
                        lookGapSum += at - lookedAt;
                        ++lookGaps;
                        if (position > looked) {
                            stepSum += position - looked;
                            ++steps;
                        }
                    }
                }
                running = running || (lookedAt >= 0 && position > looked);
                lookedAt = at;
                looked = position;
                return false;
            }, 8000);
            reports.push_back(ended ? endedAt : -1);
        }
        *holds += holder.holds();
    }
    starts.push_back(nowMs());
    pb.StopPlayback();
    spin([] { return false; }, 400);
    playback::Playback::destroy();
    const std::vector<qint64> cuts = playCuts(mon, starts);
    BusyFigures f;
    for (int i = 0; i < plays; ++i)
        f.add(analysePlay(mon, cuts[size_t(i)], cuts[size_t(i) + 1], starts[size_t(i)], reports[size_t(i)]));
    f.positionStep = step;
    f.positionStepSum = stepSum;
    f.positionSteps = steps;
    f.lookGapSum = lookGapSum;
    f.lookGaps = lookGaps;
    return f;
}

// The reference: paplay plays the loud tone of the segment (1.5 s, with
// 50 ms of silence on either side) over and over, with the same 400 ms
// queue as the program's stream, on a null sink of its own whose monitor
// is recorded, for as long as the program's plays run beside it. paplay is
// started here, in the player's session, as the loads beside are.
class ReferencePlayer {
public:
    static constexpr const char *Sink = "reference";

    ~ReferencePlayer()
    {
        stop();
        {
            std::lock_guard lock(m_sampleMutex);
            m_quitSampler = true;
        }
        if (m_sampler.joinable()) m_sampler.join();
        if (!m_module.isEmpty()) run("pactl", {"unload-module", m_module});
    }
    bool start(QString *why)
    {
        if (QStandardPaths::findExecutable("paplay").isEmpty()) return fail(why, "paplay missing (pulseaudio-utils)");
        m_wav = m_dir.filePath("segment.wav");
        if (!run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", m_wav, "synth", "0.05", "sine", "440", "vol", "0",
                         ":", "synth", "1.5", "sine", "440", "vol", "0.8", ":", "synth", "0.05", "sine", "440", "vol",
                         "0"}))
            return fail(why, "could not make the tone");
        QProcess load;
        startAsOnTheDesktop(load, "pactl", {"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(Sink)});
        if (!load.waitForFinished(10000) || load.exitCode() != 0) return fail(why, "pactl load-module fails");
        m_module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        if (!m_monitor.start(Sink)) return fail(why, "parec on the reference sink's monitor: " + m_monitor.why);
        QObject::connect(&m_proc, &QProcess::finished, [this] { next(); });
        m_running = true;
        next();
        return true;
    }
    void stop()
    {
        if (!m_running) return;
        m_running = false;
        // The play under way ends by itself; its end closes the list.
        if (m_proc.state() == QProcess::NotRunning || !m_proc.waitForFinished(5000)) m_starts.push_back(nowMs());
        spin([] { return false; }, 300);
        m_monitor.stop();
    }
    // paplay's wake-ups a second, over every play it made (each read until
    // shortly before its process ended).
    double wakeUpsPerSecond() const
    {
        std::lock_guard lock(m_sampleMutex);
        return m_playedMs > 0 ? double(m_wakeUps) * 1000 / m_playedMs : 0;
    }
    BusyFigures figures()
    {
        BusyFigures f;
        if (m_starts.size() < 2) return f;
        const std::vector<qint64> cuts = playCuts(m_monitor, m_starts);
        for (size_t i = 0; i + 1 < m_starts.size(); ++i) f.add(analysePlay(m_monitor, cuts[i], cuts[i + 1], m_starts[i], 0));
        return f;
    }

private:
    static bool fail(QString *why, const QString &text)
    {
        *why = text;
        return false;
    }
    void next()
    {
        {
            std::lock_guard lock(m_sampleMutex);
            if (m_pid > 0) {
                m_wakeUps += m_lastWakeUps;
                m_playedMs += nowMs() - m_startedMs;
            }
            m_pid = 0;
            m_lastWakeUps = 0;
        }
        m_starts.push_back(nowMs());
        if (!m_running) return;
        startAsOnTheDesktop(m_proc, "paplay", {QStringLiteral("--device=%1").arg(Sink), "--latency-msec=400", m_wav});
        std::lock_guard lock(m_sampleMutex);
        m_pid = m_proc.processId();
        m_startedMs = nowMs();
        if (!m_sampler.joinable()) m_sampler = std::thread([this] { sample(); });
    }
    // Reads the running paplay's wake-ups every 20 ms, in a thread of its
    // own: its process is gone (and its figures with it) once it has ended.
    void sample()
    {
        for (;;) {
            qint64 pid;
            {
                std::lock_guard lock(m_sampleMutex);
                if (m_quitSampler) return;
                pid = m_pid;
            }
            if (pid > 0) {
                const qint64 n = wakeUps(pid);
                std::lock_guard lock(m_sampleMutex);
                if (pid == m_pid && n > m_lastWakeUps) m_lastWakeUps = n;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QTemporaryDir m_dir;
    QString m_wav, m_module;
    Monitor m_monitor;
    QProcess m_proc;
    bool m_running = false;
    std::vector<double> m_starts;
    mutable std::mutex m_sampleMutex;
    qint64 m_pid = 0, m_lastWakeUps = 0, m_wakeUps = 0;
    double m_startedMs = 0, m_playedMs = 0;
    bool m_quitSampler = false;
    std::thread m_sampler;
};

enum class Load { None, Build, Tests, BuildAndLoops };

struct BusyOptions {
    bool quiet = true, build = true, tests = true, loops = true, hold = true, ownSession = true, sameSession = true;
    int plays = 40;
};

struct LoadFigures {
    QString name;
    BusyFigures program, reference;
    double windowWait = 0;
    double serverWait = 0;
    double wakeUps = -1, referenceWakeUps = 0;   // a second, while playing
    double writeGap = 0;   // the sound thread's longest time without a write
};

// One load: every engine plays the segment `plays` times while it runs,
// and paplay beside them.
LoadFigures runUnder(Monitor &mon, ServerProbe &probe, Load load, bool ownSession, const BusyOptions &o, bool *ok)
{
    LoadFigures r;
    r.name = load == Load::None    ? QStringLiteral("quiet")
             : load == Load::Build ? QStringLiteral("build beside")
             : load == Load::Tests ? QStringLiteral("tests beside")
                                   : QStringLiteral("build, 2 loops a core");
    if (load != Load::None) r.name += ownSession ? QStringLiteral(", own session") : QStringLiteral(", player's session");
    BesideBuild build;
    BesideTests tests;
    BusyLoops loops;
    QString why;
    const bool building = load == Load::Build || load == Load::BuildAndLoops;
    if ((building && !build.start(ownSession, &why)) || (load == Load::Tests && !tests.start(ownSession, &why)) ||
        (load == Load::BuildAndLoops && !loops.start(&why))) {
        std::printf("%s: could not start (%s)\n", qPrintable(r.name), qPrintable(why));
        *ok = false;
        return r;
    }
    // Let the load spread over every core first.
    if (load != Load::None) spin([] { return false; }, 8000);
    std::printf("%s: load average %.1f at the start%s\n", qPrintable(r.name), loadAverage(),
                o.hold ? "; the window thread held up 150 ms at random moments" : "");
    ReferencePlayer reference;
    const bool referenced = reference.start(&why);
    if (!referenced) std::printf("  (no reference: %s)\n", qPrintable(why));
    DeviceAudioOutput::resetWindowWaits();
    DeviceAudioOutput::resetWriteGaps();
    probe.reset();
    int holds = 0;
    // The sound thread's wake-ups over the plays, the pauses between them
    // included.
    const qint64 soundThread = DeviceAudioOutput::soundThreadId();
    const qint64 wakeUpsBefore = wakeUps(QCoreApplication::applicationPid(), soundThread);
    const double playsFrom = nowMs();
    for (const auto &e : engines) {
        const BusyFigures f = playOnEngine(mon, e.code, o.plays, o.hold, &holds);
        f.print(QStringLiteral("  engine %1").arg(QString::fromUtf8(e.name)));
        r.program.add(f);
    }
    if (soundThread > 0 && wakeUpsBefore >= 0)
        r.wakeUps = double(wakeUps(QCoreApplication::applicationPid(), soundThread) - wakeUpsBefore) * 1000 /
                    (nowMs() - playsFrom);
    r.writeGap = DeviceAudioOutput::longestWriteGapMs();
    r.windowWait = DeviceAudioOutput::longestWindowWaitMs();
    r.serverWait = probe.longestMs();
    reference.stop();
    if (referenced) {
        r.reference = reference.figures();
        r.referenceWakeUps = reference.wakeUpsPerSecond();
    }
    std::printf("  load average %.1f at the end; window thread held %d times; its longest wait for the sound"
                " %.2f ms; the server's longest answer %.1f ms", loadAverage(), holds, r.windowWait, r.serverWait);
    if (building) std::printf("; %s", qPrintable(build.report()));
    if (load == Load::Tests) std::printf("; %s", qPrintable(tests.report()));
    std::printf("\n");
    r.program.print(r.name);
    if (referenced) r.reference.print(QStringLiteral("  paplay beside"));
    return r;
}

int benchBusy(const BusyOptions &o)
{
    MeasuredSink measured;
    if (!measured.start()) {
        std::printf("busy: skipped (no sound server, or pactl can't load a null sink; eval"
                    " \"$(scripts/sound-server.sh start)\")\n");
        return 1;
    }
    if (!DeviceAudioOutput::available()) {
        std::printf("busy: skipped (no sound server; eval \"$(scripts/sound-server.sh start)\")\n");
        return 1;
    }
    if (QStandardPaths::findExecutable("sox").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty()) {
        std::printf("busy: skipped (sox or lame missing)\n");
        return 1;
    }
    QTemporaryDir dir;
    platform::SetProgramFolderForTests(dir.path());
    if (!makeEngineFolder(dir.path(), true)) {
        std::printf("busy: skipped (could not make the recording)\n");
        return 1;
    }
    Monitor mon;
    if (!mon.start(MeasuredSink::Name)) {
        std::printf("busy: skipped (parec on the sink's monitor: %s)\n", qPrintable(mon.why));
        return 1;
    }
    std::printf("one segment 2.000-3.500 s (1500 ms) played %d times in a row per engine (%.0f s of sound per"
                " load); paplay plays the same tone beside on a sink of its own\n",
                o.plays, 3 * o.plays * 1.5);
    ServerProbe probe;
    if (!probe.ready()) std::printf("(the server's answer times are not measured: no second connection)\n");
    bool ok = true;
    std::vector<LoadFigures> rows;
    if (o.quiet) rows.push_back(runUnder(mon, probe, Load::None, false, o, &ok));
    for (Load load : {Load::Build, Load::Tests}) {
        if ((load == Load::Build && !o.build) || (load == Load::Tests && !o.tests)) continue;
        if (o.ownSession) rows.push_back(runUnder(mon, probe, load, true, o, &ok));
        if (o.sameSession) rows.push_back(runUnder(mon, probe, load, false, o, &ok));
    }
    // As a learner's desktop has it: the busy programs in the player's session.
    if (o.loops) rows.push_back(runUnder(mon, probe, Load::BuildAndLoops, false, o, &ok));
    mon.stop();
    platform::SetProgramFolderForTests(QString());
    std::printf("\n%-37s %21s %15s %10s %13s %12s %12s %8s %15s %17s %10s %9s %9s\n", "load", "longest hole (paplay)",
                "holes >10 ms", "cut short", "latest start", "window wait", "server wait", "past end", "heard",
                "wake-ups/s (paplay)", "write gap", "pos step", "mean step");
    int result = ok ? 0 : 1;
    for (const LoadFigures &r : rows) {
        const BusyFigures &f = r.program, &ref = r.reference;
        std::printf("%-37s %7.1f ms (%7.1f ms) %6d (%6d) %4d (%3d) %10.1f ms %9.2f ms %9.1f ms %5.1f ms %6.1f..%.1f ms"
                    " %8.0f (%6.0f) %7.1f ms %6.1f ms %6.2f ms\n",
                    qPrintable(r.name), f.worstHole, ref.worstHole, f.holes, ref.holes, f.cutShort, ref.cutShort,
                    f.firstMax, r.windowWait, r.serverWait, f.late, f.minLen, f.maxLen, r.wakeUps,
                    r.referenceWakeUps, r.writeGap, f.positionStep, f.positionStepMean());
        // The goal: no more holes than paplay beside, no play cut short, no
        // window-thread wait for the sound over 10 ms.
        if (f.missing || f.holes > ref.holes || f.cutShort > 0 || r.windowWait > 10 || f.late > 15) result = 2;
    }
    std::printf("(in brackets: paplay beside, in the same run; its start includes starting the process; server wait:"
                " the sound server's longest answer to a second connection, which holds up every client's sound; wake-ups/s:"
                " how often the program's sound thread (paplay: all its threads) was woken a second while playing;"
                " write gap: the program's longest time between two writes to the server in a play; pos step: the"
                " position's largest step between two looks of the 10 ms watch; mean step: its mean step where it moved"
                " once it had begun to move, 10 ms when it moves at every look)\n");
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    g_desktopEnvironment = QProcessEnvironment::systemEnvironment();
    QCoreApplication app(argc, argv);
    g_clock.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    g_showHoles = args.contains("--holes");
    if (args.contains("busy")) {
        BusyOptions o;
        o.quiet = !args.contains("--no-quiet");
        o.build = !args.contains("--no-build");
        o.tests = !args.contains("--no-tests");
        o.loops = !args.contains("--no-loops");
        o.hold = !args.contains("--no-hold");
        o.ownSession = !args.contains("--same-session");
        o.sameSession = !args.contains("--own-session");
        if (const qsizetype at = args.indexOf("--plays"); at >= 0 && at + 1 < args.size())
            o.plays = std::max(1, args.at(at + 1).toInt());
        return benchBusy(o);
    }
    benchDecode();
    benchDevice();
    benchSeekWhilePlaying();
    benchEngines();
    return 0;
}
