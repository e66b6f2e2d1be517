#include "platform/audio/DeviceAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <semaphore>
#include <set>
#include <thread>
#include <vector>

namespace platform {

// ---- The sound side ---------------------------------------------------------

namespace {
using SteadyClock = std::chrono::steady_clock;

// Where the program stands with the sound server, as the window thread
// reads it.
enum class LinkState { Untried, Connecting, Ready, Down, Silent };

class SoundLink;
} // namespace

// One play as the sound side runs it, from start() until its stream is
// gone. The window thread reads what is published without a lock; the rest
// belongs to the feeder thread, and to libpulse's callbacks, which run
// with the loop locked, as the feeder's steps on the stream do.
struct PulsePlay {
    enum Phase { Opening, Running, Failed };

    // Published for the window thread.
    std::atomic<int> phase{Opening};
    std::atomic<qint64> heard{0};   // frames the server has played: never ahead, never back
    std::atomic<qint64> end{-1};    // frames of sound, once the render has ended
    std::atomic<qint64> queue{0};   // the queue the server granted, in frames
    SoundProblem problem = SoundProblem::None;  // written before phase turns Failed
    QString why;
    // Set by the window thread's stop().
    std::atomic<bool> stopped{false};

    // The feeder's.
    SoundLink *link = nullptr;
    AudioOutput::Render render;
    pa_sample_spec sampleFormat{};
    int frameBytes = 2;
    pa_stream *stream = nullptr;
    SteadyClock::time_point deadline;     // for the stream to become ready
    std::vector<qint16> ahead;            // rendered, not yet handed to the server
    size_t aheadAt = 0;                   // samples of `ahead` handed over already
    bool renderEnded = false;
    qint64 rendered = 0;                  // frames of sound rendered
    qint64 written = 0;                   // frames handed over, silence after the end included
    std::atomic<size_t> wanted{0};        // bytes the server asked for and has not been given
    pa_operation *timing = nullptr;       // a timing report asked for
    SteadyClock::time_point nextTiming;

    qint64 framesAhead() const { return qint64(ahead.size() - aheadAt) / sampleFormat.channels; }
    qint64 framesOf(int ms) const { return qint64(sampleFormat.rate) * ms / 1000; }
};

namespace {

// The steps where the window thread could wait for the sound side (a lock
// shared with the feeder, a verdict on the connection), timed. Everything
// else it does with the sound reads what was published.
double g_longestWindowWaitMs = 0;

class WindowWait {
public:
    WindowWait() { m_timer.start(); }
    ~WindowWait() { g_longestWindowWaitMs = std::max(g_longestWindowWaitMs, m_timer.nsecsElapsed() / 1e6); }
    WindowWait(const WindowWait &) = delete;
    WindowWait &operator=(const WindowWait &) = delete;

private:
    QElapsedTimer m_timer;
};


// The program's one connection to the sound server for its outputs, with
// libpulse's threaded loop and the feeder thread that serves every play.
// Made once, by the first output (in the window thread), before either
// thread exists; they reach it only through the pointer they were given.
// Never destroyed, so that an output held by a static object can still
// stop at the very end.
//
// The window thread hands plays over and wakes the feeder without a lock
// (a list it pushes onto, a semaphore); it takes m_mutex only to wait for
// a verdict while the connection is being made, when nothing plays. The
// feeder takes m_mutex only to publish a new state of the connection, and
// never holds it while it waits for the loop's lock.
class SoundLink {
public:
    static SoundLink &instance()
    {
        static SoundLink *link = [] {
            auto *l = new SoundLink;
            s_made = l;
            return l;
        }();
        return *link;
    }
    // At the program's end, every output stopped: the feeder hands back
    // every stream, the connection is closed and both threads end.
    static void end()
    {
        if (SoundLink *l = s_made) l->close();
    }

    // ---- The window thread ----

    // Whether a play can be started now: true when connected, or when the
    // connection is still being made after VerdictMs (it may yet come).
    // False, with why, when no server answers or it stopped answering.
    bool verdict(SoundProblem *problem, QString *why)
    {
        WindowWait timed;
        if (m_state == LinkState::Ready) return true;
        std::unique_lock lock(m_mutex);
        const auto waiting = [this] { return m_state == LinkState::Connecting; };
        if (m_state == LinkState::Untried || m_state == LinkState::Down) {
            m_state = LinkState::Connecting;
            m_connectWanted = true;
            m_clientName = QCoreApplication::applicationName().toUtf8();
            m_wake.release();
        }
        if (waiting()) m_verdict.wait_for(lock, std::chrono::milliseconds(DeviceAudioOutput::VerdictMs),
                                          [&] { return !waiting(); });
        switch (m_state.load()) {
        case LinkState::Down:
            *problem = SoundProblem::NoServer;
            *why = QStringLiteral("no sound server: ") + m_linkWhy;
            return false;
        case LinkState::Silent:
            *problem = SoundProblem::ServerSilent;
            *why = QStringLiteral("the sound server does not answer");
            return false;
        default:
            return true;
        }
    }

    void post(const std::shared_ptr<PulsePlay> &play)
    {
        WindowWait timed;
        play->link = this;
        auto *posted = new Posted{play, m_posted.load()};
        while (!m_posted.compare_exchange_weak(posted->next, posted)) {}
        m_wake.release();
    }

    // A play stopped.
    void pokeFromWindow()
    {
        WindowWait timed;
        poke();
    }

    // From libpulse's callbacks too.
    void poke() { m_wake.release(); }

private:
    SoundLink()
    {
        m_loop = pa_threaded_mainloop_new();
        if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
        }
        m_feeder = std::thread([this] { run(); });
    }

    void close()
    {
        if (m_quit.exchange(true)) return;
        m_wake.release();
        // A render that never returns must not keep the program from
        // ending: the feeder is waited for a while, then left.
        std::unique_lock lock(m_mutex);
        if (m_ended.wait_for(lock, std::chrono::seconds(2), [this] { return m_feederEnded; })) {
            lock.unlock();
            m_feeder.join();
            if (m_loop) pa_threaded_mainloop_stop(m_loop);
        } else {
            lock.unlock();
            m_feeder.detach();
        }
    }

    void setState(LinkState s, const QString &why = QString())
    {
        if (s == LinkState::Down) m_downWhy = why;
        std::lock_guard lock(m_mutex);
        m_state = s;
        if (s == LinkState::Down) m_linkWhy = why;
        m_verdict.notify_all();
    }

    // ---- The feeder thread ----

    class LoopLock {
    public:
        explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
        ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
        LoopLock(const LoopLock &) = delete;
        LoopLock &operator=(const LoopLock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    void run()
    {
        for (;;) {
            if (m_plays.empty()) m_wake.acquire();
            else (void)m_wake.try_acquire_until(m_nextDue);
            // Every wake-up since is served by this round.
            while (m_wake.try_acquire()) {}
            std::vector<std::shared_ptr<PulsePlay>> commands;
            for (Posted *p = m_posted.exchange(nullptr); p;) {
                commands.push_back(std::move(p->play));
                delete std::exchange(p, p->next);
            }
            std::reverse(commands.begin(), commands.end());
            const bool connect = m_connectWanted.exchange(false);
            if (connect) {
                std::lock_guard lock(m_mutex);
                if (!m_clientName.isEmpty()) m_name = m_clientName;
            }
            const bool quit = m_quit;
            serve(commands, connect, quit);
            if (quit) {
                std::lock_guard lock(m_mutex);
                m_feederEnded = true;
                m_ended.notify_all();
                return;
            }
        }
    }

    // One round: the commands, the connection, every stream's state and
    // writes under the loop's lock; then the renders without it, and what
    // they gave handed over at once.
    void serve(const std::vector<std::shared_ptr<PulsePlay>> &commands, bool connect, bool quit)
    {
        std::vector<AudioOutput::Render> released;   // let go of outside the loop's lock
        if (!m_loop) {
            for (const auto &play : commands) fail(*play, SoundProblem::NoServer, QStringLiteral("the sound thread does not start"), &released);
            if (quit) return;
            if (connect) setState(LinkState::Down, QStringLiteral("the sound thread does not start"));
            return;
        }
        {
            LoopLock loopLock(m_loop);
            for (const auto &play : commands) {
                if (std::find(m_plays.begin(), m_plays.end(), play) != m_plays.end()) continue;
                play->deadline = SteadyClock::now() + std::chrono::milliseconds(DeviceAudioOutput::OpenMs);
                m_plays.push_back(play);
            }
            if (quit) {
                for (const auto &play : m_plays) closePlay(*play, &released);
                m_plays.clear();
                dropContext();
                return;
            }
            if (connect || (!m_plays.empty() && !m_context)) connectContext();
            watchContext(&released);
            const auto now = SteadyClock::now();
            for (const auto &play : m_plays) step(*play, now, &released);
            std::erase_if(m_plays, [](const auto &play) { return play->stream == nullptr && play->phase == PulsePlay::Failed; });
            sweepAbandoned();
        }
        released.clear();
        bool rendered = false;
        for (const auto &play : m_plays) rendered = renderAhead(*play) || rendered;
        if (rendered) {
            LoopLock loopLock(m_loop);
            for (const auto &play : m_plays) write(*play);
        }
        m_nextDue = SteadyClock::now() + std::chrono::milliseconds(TimingMs);
    }

    void connectContext()
    {
        if (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) return;
        dropContext();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), m_name.constData());
        if (!m_context) {
            setState(LinkState::Down, QStringLiteral("no connection to the sound server can be made"));
            return;
        }
        pa_context_set_state_callback(m_context, [](pa_context *, void *link) {
            static_cast<SoundLink *>(link)->poke();
        }, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            dropContext();
            setState(LinkState::Down, why);
            return;
        }
        if (m_state != LinkState::Silent) setState(LinkState::Connecting);
    }

    void dropContext()
    {
        for (pa_stream *s : m_abandoned) pa_stream_unref(s);
        m_abandoned.clear();
        if (m_probe) {
            pa_operation_cancel(m_probe);
            pa_operation_unref(m_probe);
            m_probe = nullptr;
        }
        if (!m_context) return;
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }

    // The connection's news: ready, answering again, or gone (every play
    // on it fails, a play that was heard as the server going away).
    void watchContext(std::vector<AudioOutput::Render> *released)
    {
        if (!m_context) return;
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            if (m_state == LinkState::Connecting || (m_state == LinkState::Silent && m_answered))
                setState(LinkState::Ready);
            if (m_state == LinkState::Silent && !m_probe) {
                m_answered = false;
                m_probe = pa_context_get_server_info(m_context, [](pa_context *, const pa_server_info *, void *self) {
                    auto *link = static_cast<SoundLink *>(self);
                    pa_operation_unref(std::exchange(link->m_probe, nullptr));
                    link->m_answered = true;
                    link->poke();
                }, this);
            }
            return;
        }
        if (PA_CONTEXT_IS_GOOD(state)) return;
        const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        for (const auto &play : m_plays) {
            const bool wasHeard = play->phase == PulsePlay::Running;
            fail(*play, wasHeard ? SoundProblem::ServerGone : SoundProblem::NoServer,
                 (wasHeard ? QStringLiteral("the sound server went away: ") : QStringLiteral("no sound server: ")) + why,
                 released);
        }
        dropContext();
        setState(LinkState::Down, why);
    }

    // A play's round under the loop's lock.
    void step(PulsePlay &play, SteadyClock::time_point now, std::vector<AudioOutput::Render> *released)
    {
        if (play.stopped) {
            closePlay(play, released);
            play.phase = PulsePlay::Failed;   // done with: nothing reads it any more
            return;
        }
        if (play.phase == PulsePlay::Failed) return;
        if (!play.stream && !m_context) {
            fail(play, SoundProblem::NoServer, QStringLiteral("no sound server: ") + m_downWhy, released);
            return;
        }
        if (!play.stream && pa_context_get_state(m_context) == PA_CONTEXT_READY) openStream(play, released);
        if (play.phase == PulsePlay::Failed) return;
        const pa_stream_state_t state = play.stream ? pa_stream_get_state(play.stream) : PA_STREAM_UNCONNECTED;
        if (state == PA_STREAM_READY) {
            if (play.phase == PulsePlay::Opening) {
                if (const pa_buffer_attr *attr = pa_stream_get_buffer_attr(play.stream))
                    play.queue = attr->tlength / uint32_t(play.frameBytes);
                play.phase = PulsePlay::Running;
            }
            write(play);
            if (!play.timing && now >= play.nextTiming) {
                play.nextTiming = now + std::chrono::milliseconds(TimingMs);
                play.timing = pa_stream_update_timing_info(play.stream, &SoundLink::timingReported, &play);
            }
            return;
        }
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            fail(play, SoundProblem::NoOutput,
                 QString::fromUtf8(pa_strerror(pa_context_errno(m_context))), released);
            return;
        }
        if (now >= play.deadline) {
            // Nothing from the server in all that time: it is stopped or
            // hung. Later starts fail at once until it answers again.
            fail(play, SoundProblem::ServerSilent, QStringLiteral("the sound server does not answer"), released);
            m_answered = false;
            setState(LinkState::Silent);
        }
    }

    void openStream(PulsePlay &play, std::vector<AudioOutput::Render> *released)
    {
        const auto refuse = [&](const QString &why) { fail(play, SoundProblem::NoOutput, why, released); };
        play.stream = pa_stream_new(m_context, "sound", &play.sampleFormat, nullptr);
        if (!play.stream) {
            refuse(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
            return;
        }
        pa_stream_set_state_callback(play.stream, [](pa_stream *, void *self) {
            static_cast<PulsePlay *>(self)->link->poke();
        }, &play);
        pa_stream_set_write_callback(play.stream, [](pa_stream *, size_t bytes, void *self) {
            auto *p = static_cast<PulsePlay *>(self);
            p->wanted = bytes;
            p->link->poke();
        }, &play);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(play.framesOf(DeviceAudioOutput::BufferMs) * play.frameBytes);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(play.framesOf(DeviceAudioOutput::RequestMs) * play.frameBytes);
        attr.fragsize = uint32_t(-1);
        // Without PA_STREAM_ADJUST_LATENCY: the server keeps the whole
        // queue asked for filled, instead of sizing the sink's buffer from
        // it and holding only what is left for the stream. Early requests
        // size the sink's buffer by the request alone (RequestMs), so a
        // start or a stop is heard at once even on a sink that can't
        // rewind what it has buffered; with neither flag that buffer is
        // most of the queue (on the test server's null sink the plays of a
        // segment were then heard up to 25 ms shorter or longer). No
        // interpolated timing: the position is the server's last report.
        if (pa_stream_connect_playback(play.stream, nullptr, &attr, PA_STREAM_EARLY_REQUESTS, nullptr, nullptr) < 0)
            refuse(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    }

    // What the server played by its report: its read position less what
    // the sink still holds of it. Both were taken together in the server,
    // so what is heard by now is at least that.
    static void timingReported(pa_stream *stream, int success, void *self)
    {
        auto &play = *static_cast<PulsePlay *>(self);
        pa_operation_unref(std::exchange(play.timing, nullptr));
        play.link->m_answered = true;
        const pa_timing_info *t = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (!t || t->read_index_corrupt) return;
        const qint64 read = t->read_index / play.frameBytes;
        const auto held = qint64((t->sink_usec * play.sampleFormat.rate + PA_USEC_PER_SEC - 1) / PA_USEC_PER_SEC);
        const qint64 heard = std::clamp<qint64>(read - held, 0, play.written);
        if (heard > play.heard) play.heard = heard;
    }

    // Renders what the server will ask for next, without the loop's lock:
    // at first the whole queue, then what it asked for and a request more.
    bool renderAhead(PulsePlay &play)
    {
        if (play.phase == PulsePlay::Failed || play.stopped || play.renderEnded || !play.render) return false;
        const qint64 request = play.framesOf(DeviceAudioOutput::RequestMs);
        const qint64 target = play.written == 0
                                  ? play.framesOf(DeviceAudioOutput::BufferMs) + request
                                  : qint64(play.wanted) / play.frameBytes + request;
        const qint64 have = play.framesAhead();
        if (have >= target) return false;
        const int channels = play.sampleFormat.channels;
        play.ahead.erase(play.ahead.begin(), play.ahead.begin() + qsizetype(play.aheadAt));
        play.aheadAt = 0;
        const qint64 missing = target - have;
        play.ahead.resize(size_t((have + missing) * channels));
        const qint64 got = std::clamp<qint64>(play.render(play.ahead.data() + have * channels, missing), 0, missing);
        play.ahead.resize(size_t((have + got) * channels));
        play.rendered += got;
        if (got < missing) {
            play.renderEnded = true;
            play.end = play.rendered;
        }
        return got > 0 || play.renderEnded;
    }

    // Hands the server what it asked for, under the loop's lock: what was
    // rendered, and after the end silence, until the last of the sound has
    // been heard, so that even a clip shorter than the server's start
    // threshold is played.
    void write(PulsePlay &play)
    {
        if (!play.stream || play.phase == PulsePlay::Failed || pa_stream_get_state(play.stream) != PA_STREAM_READY)
            return;
        const size_t writable = pa_stream_writable_size(play.stream);
        if (writable == size_t(-1)) return;
        qint64 frames = qint64(writable) / play.frameBytes;
        if (!play.renderEnded) frames = std::min(frames, play.framesAhead());
        if (frames > 0) {
            const int channels = play.sampleFormat.channels;
            if (play.framesAhead() < frames)
                play.ahead.resize(play.aheadAt + size_t(frames * channels), qint16(0));
            if (pa_stream_write(play.stream, play.ahead.data() + play.aheadAt, size_t(frames * play.frameBytes),
                                nullptr, 0, PA_SEEK_RELATIVE) == 0) {
                play.written += frames;
                play.aheadAt += size_t(frames * channels);
            }
        }
        const size_t left = pa_stream_writable_size(play.stream);
        play.wanted = left == size_t(-1) ? 0 : left;
    }

    void fail(PulsePlay &play, SoundProblem problem, const QString &why, std::vector<AudioOutput::Render> *released)
    {
        if (play.phase != PulsePlay::Failed) {
            play.problem = problem;
            play.why = why;
            play.phase.store(PulsePlay::Failed, std::memory_order_release);
        }
        closePlay(play, released);
    }

    // Takes the play's stream off the server. One still being created
    // can't be disconnected yet: it is kept aside and ended as soon as the
    // server makes it (or dropped with the connection).
    void closePlay(PulsePlay &play, std::vector<AudioOutput::Render> *released)
    {
        if (play.timing) {
            pa_operation_cancel(play.timing);
            pa_operation_unref(std::exchange(play.timing, nullptr));
        }
        if (play.render) released->push_back(std::exchange(play.render, {}));
        pa_stream *s = std::exchange(play.stream, nullptr);
        if (!s) return;
        pa_stream_set_write_callback(s, nullptr, nullptr);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_CREATING) {
            pa_stream_set_state_callback(s, [](pa_stream *, void *self) {
                auto *link = static_cast<SoundLink *>(self);
                link->m_answered = true;
                link->poke();
            }, this);
            m_abandoned.push_back(s);
            return;
        }
        pa_stream_set_state_callback(s, nullptr, nullptr);
        // The server drops what is queued and takes the stream off the
        // sink at once.
        if (state == PA_STREAM_READY) pa_stream_disconnect(s);
        pa_stream_unref(s);
    }

    void sweepAbandoned()
    {
        std::erase_if(m_abandoned, [](pa_stream *s) {
            const pa_stream_state_t state = pa_stream_get_state(s);
            if (state == PA_STREAM_CREATING) return false;
            pa_stream_set_state_callback(s, nullptr, nullptr);
            if (state == PA_STREAM_READY) pa_stream_disconnect(s);
            pa_stream_unref(s);
            return true;
        });
    }

    static constexpr int TimingMs = 10;
    static inline std::atomic<SoundLink *> s_made{nullptr};

    pa_threaded_mainloop *m_loop = nullptr;
    std::thread m_feeder;

    // Shared with the window thread.
    struct Posted {
        std::shared_ptr<PulsePlay> play;
        Posted *next;
    };
    std::atomic<Posted *> m_posted{nullptr};   // newest first
    std::counting_semaphore<> m_wake{0};       // the feeder's
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_connectWanted{false};
    std::mutex m_mutex;
    std::condition_variable m_verdict;   // the window thread's, in verdict()
    std::condition_variable m_ended;     // the program's end, in close()
    bool m_feederEnded = false;
    QByteArray m_clientName;    // the application's name, as the server lists the program
    std::atomic<LinkState> m_state{LinkState::Untried};
    QString m_linkWhy;

    // The feeder's (and the loop's callbacks', under the loop's lock).
    pa_context *m_context = nullptr;
    std::vector<std::shared_ptr<PulsePlay>> m_plays;
    std::vector<pa_stream *> m_abandoned;
    pa_operation *m_probe = nullptr;
    bool m_answered = false;    // the server said something since it was found silent
    QString m_downWhy;          // why the last connection failed
    QByteArray m_name = "judou";
    SteadyClock::time_point m_nextDue;
};

} // namespace

// ---- What the outputs and inputs share ---------------------------------------

namespace {


// Never destroyed: a player held by a static object is destroyed after
// every function-local static, and still unregisters itself then.
std::set<DeviceAudioOutput *> &liveOutputs()
{
    static auto *s = new std::set<DeviceAudioOutput *>;
    return *s;
}
std::set<DeviceAudioInput *> &liveInputs()
{
    static auto *s = new std::set<DeviceAudioInput *>;
    return *s;
}

// Once the application is going away, streams are stopped and sources
// left alone: deleting one then would run the backend's clean-up without
// its event loop.
bool g_quitting = false;

// The one thread that reads every source. It ends with the application
// object, after every stream has been stopped.
QThread *soundThread()
{
    static QThread *thread = [] {
        auto *t = new QThread;
        t->setObjectName(QStringLiteral("sound"));
        t->start();
        return t;
    }();
    return thread;
}

QObject *soundContext()
{
    static QObject *context = [] {
        auto *o = new QObject;
        o->moveToThread(soundThread());
        return o;
    }();
    return context;
}

// Runs `f` in the sound thread and waits for it; once that thread has
// ended (the program is ending, every stream stopped), here.
template <class F>
void inSoundThread(F f)
{
    if (QThread::currentThread() == soundThread() || !soundThread()->isRunning()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(soundContext(), std::move(f), Qt::BlockingQueuedConnection);
}

void stopEverything()
{
    g_quitting = true;
    DeviceAudioOutput::stopAll();
    SoundLink::end();
    soundThread()->quit();
    soundThread()->wait(2000);
}

void watchApplicationEnd()
{
    static bool postRoutine = false;
    if (!postRoutine) {
        postRoutine = true;
        qAddPostRoutine(stopEverything);
    }
    static QPointer<QCoreApplication> watched;
    if (QCoreApplication *app = QCoreApplication::instance(); app && watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { DeviceAudioOutput::stopAll(); });
    }
}

QAudioFormat pcmFormat(int sampleRate, int channels)
{
    QAudioFormat f;
    f.setSampleRate(sampleRate);
    f.setChannelCount(channels);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

bool deviceError(QAudio::Error e)
{
    return e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError;
}

} // namespace

// ---- Output -------------------------------------------------------------

double DeviceAudioOutput::longestWindowWaitMs() { return g_longestWindowWaitMs; }
void DeviceAudioOutput::resetWindowWaits() { g_longestWindowWaitMs = 0; }

bool DeviceAudioOutput::available()
{
    if (g_quitting) return false;
    SoundProblem problem = SoundProblem::None;
    QString why;
    return SoundLink::instance().verdict(&problem, &why) || problem != SoundProblem::NoServer;
}

DeviceAudioOutput::DeviceAudioOutput(QObject *parent) : AudioOutput(parent)
{
    liveOutputs().insert(this);
    watchApplicationEnd();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DeviceAudioOutput::tick);
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    stop();
    liveOutputs().erase(this);
}

bool DeviceAudioOutput::start(int sampleRate, int channels, Render render)
{
    stop();
    m_error.clear();
    m_problem = SoundProblem::None;
    watchApplicationEnd();
    if (g_quitting) {
        m_error = QStringLiteral("the program is ending");
        m_problem = SoundProblem::NoOutput;
        return false;
    }
    ++m_stream;
    auto play = std::make_shared<PulsePlay>();
    play->sampleFormat.format = PA_SAMPLE_S16NE;
    play->sampleFormat.rate = uint32_t(std::max(sampleRate, 0));
    play->sampleFormat.channels = uint8_t(std::clamp(channels, 0, 255));
    if (!pa_sample_spec_valid(&play->sampleFormat) || channels > 255) {
        m_error = QStringLiteral("the sound output device can't play %1 Hz, %2 channels").arg(sampleRate).arg(channels);
        m_problem = SoundProblem::NoOutput;
        return false;
    }
    play->frameBytes = int(pa_frame_size(&play->sampleFormat));
    play->render = std::move(render);
    SoundLink &link = SoundLink::instance();
    QString why;
    if (!link.verdict(&m_problem, &why)) {
        m_error = QStringLiteral("no sound output device (%1)").arg(why);
        return false;
    }
    link.post(play);
    m_play = std::move(play);
    m_active = true;
    m_sampleRate = sampleRate;
    m_tickedMs = 0;
    m_drained = false;
    m_timer.start();
    return true;
}

void DeviceAudioOutput::stop()
{
    ++m_stream;
    m_timer.stop();
    if (!m_active) return;
    m_active = false;
    m_play->stopped = true;
    m_play->link->pokeFromWindow();
    m_play.reset();
}

qint64 DeviceAudioOutput::heardFrames() const
{
    return m_active ? m_play->heard.load() : 0;
}

qint64 DeviceAudioOutput::bufferFrames() const
{
    return m_active ? m_play->queue.load() : 0;
}

void DeviceAudioOutput::tick()
{
    if (!m_active) return;
    const int stream = m_stream;
    qint64 delta = 0, heard = 0, end = -1;
    bool failed = false;
    {
        failed = m_play->phase.load(std::memory_order_acquire) == PulsePlay::Failed;
        heard = m_play->heard;
        end = m_play->end;
        const qint64 ms = heard * 1000 / m_sampleRate;
        delta = ms - m_tickedMs;
        m_tickedMs = ms;
    }
    QPointer<DeviceAudioOutput> self(this);
    // Also the last tick before a failure: what was heard up to it.
    emit ticked(delta);
    if (!self || stream != m_stream) return;
    if (failed) {
        fail();
        return;
    }
    if (end >= 0 && !m_drained && heard >= end) {
        m_drained = true;
        emit drained();
    }
}

void DeviceAudioOutput::fail()
{
    m_problem = m_play->problem;
    switch (m_problem) {
    case SoundProblem::NoServer:
    case SoundProblem::ServerSilent:
        m_error = QStringLiteral("no sound output device (%1)").arg(m_play->why);
        break;
    case SoundProblem::ServerGone:
        m_error = m_play->why;
        break;
    default:
        m_error = QStringLiteral("the sound output device could not be opened (%1)").arg(m_play->why);
        break;
    }
    stop();
    emit failed();
}

// ---- The source, in the sound thread --------------------------------------

// Everything of one input that lives in the sound thread: the source, read
// as soon as the server hands it sound, and what it captured until the
// window thread takes it.
class SourceReader : public QObject {
public:
    explicit SourceReader(DeviceAudioInput *owner) : m_owner(owner) {}

    // In the sound thread.
    bool open(const QAudioDevice &device, const QAudioFormat &format, int take)
    {
        close();
        if (m_source && format != m_format) release();
        if (!m_source) {
            m_source = new QAudioSource(device, format);
            m_format = format;
            connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State s) {
                if (m_io && s == QAudio::StoppedState && deviceError(m_source->error())) {
                    m_io->disconnect(this);
                    m_io = nullptr;
                    QMetaObject::invokeMethod(m_owner, [owner = m_owner, take = m_take] { owner->onReaderFailed(take); },
                                              Qt::QueuedConnection);
                }
            });
        }
        {
            QMutexLocker lock(&m_lock);
            m_pending.clear();
        }
        QIODevice *io = m_source->start();
        if (!io || deviceError(m_source->error())) {
            m_source->stop();
            return false;
        }
        m_io = io;
        m_take = take;
        m_readBytes = 0;
        m_running.start();
        connect(m_io, &QIODevice::readyRead, this, &SourceReader::readAvailable);
        return true;
    }

    // In the sound thread: reads what is still buffered, then stops. On a
    // busy machine the server hands its fragments over late; the last of
    // them is waited for (briefly), so a take is not cut short.
    void close()
    {
        if (!m_io) return;
        readAvailable();
        const qint64 wanted = m_format.bytesForDuration(m_running.elapsed() * 1000);
        const qint64 slack = m_format.bytesForDuration(SourceSlackMs * 1000);
        QDeadlineTimer patience(SourcePatienceMs);
        while (m_io && m_readBytes + slack < wanted && !patience.hasExpired()) {
            QThread::msleep(5);
            readAvailable();
        }
        if (!m_io) return;
        m_io->disconnect(this);
        m_io = nullptr;
        if (m_source) m_source->stop();
    }

    void release()
    {
        close();
        if (!m_source) return;
        m_source->disconnect(this);
        m_source->stop();
        if (!g_quitting) m_source->deleteLater();
        m_source = nullptr;
    }

    // Any thread: the fragments captured since the last call.
    std::vector<QByteArray> takeCaptured()
    {
        QMutexLocker lock(&m_lock);
        m_deliveryPosted = false;
        return std::exchange(m_pending, {});
    }

private:
    void readAvailable()
    {
        if (!m_io) return;
        QByteArray bytes = m_io->readAll();
        if (bytes.isEmpty()) return;
        m_readBytes += bytes.size();
        QMutexLocker lock(&m_lock);
        m_pending.push_back(std::move(bytes));
        if (m_deliveryPosted) return;
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(m_owner, [owner = m_owner] { owner->deliver(); }, Qt::QueuedConnection);
    }

    DeviceAudioInput *m_owner;
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    int m_take = 0;
    qint64 m_readBytes = 0;      // of this take
    QElapsedTimer m_running;     // since this take began
    static constexpr int SourceSlackMs = 10, SourcePatienceMs = 400;
    QMutex m_lock;
    std::vector<QByteArray> m_pending;
    bool m_deliveryPosted = false;
};

void DeviceAudioOutput::stopAll()
{
    for (DeviceAudioOutput *o : std::set<DeviceAudioOutput *>(liveOutputs())) o->stop();
    for (DeviceAudioInput *i : std::set<DeviceAudioInput *>(liveInputs())) {
        i->stop();
        if (g_quitting) {
            SourceReader *reader = i->m_reader;
            inSoundThread([reader] { reader->release(); });
        }
    }
}

// ---- Input --------------------------------------------------------------

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AudioInput(parent)
{
    liveInputs().insert(this);
    watchApplicationEnd();
    m_reader = new SourceReader(this);
    m_reader->moveToThread(soundThread());
}

DeviceAudioInput::~DeviceAudioInput()
{
    stop();
    SourceReader *reader = m_reader;
    inSoundThread([reader] {
        reader->release();
        if (!g_quitting) reader->deleteLater();
    });
    liveInputs().erase(this);
}

bool DeviceAudioInput::start(int sampleRate, int channels, Capture capture)
{
    stop();
    m_error.clear();
    watchApplicationEnd();
    if (g_quitting) {
        m_error = QStringLiteral("the program is ending");
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        m_error = QStringLiteral("no sound input device");
        return false;
    }
    const QAudioFormat format = pcmFormat(sampleRate, channels);
    const int take = ++m_take;
    bool opened = false;
    SourceReader *reader = m_reader;
    inSoundThread([&] { opened = reader->open(device, format, take); });
    if (!opened) {
        m_error = QStringLiteral("the sound input device could not be opened");
        return false;
    }
    m_active = true;
    m_channels = channels;
    m_capture = std::move(capture);
    return true;
}

void DeviceAudioInput::deliver()
{
    if (!m_active) return;
    const int bytesPerFrame = int(sizeof(qint16)) * m_channels;
    for (const QByteArray &bytes : m_reader->takeCaptured()) {
        // The capture may stop the input; what is left is then dropped.
        if (!m_active || !m_capture) return;
        const qint64 frames = bytes.size() / bytesPerFrame;
        if (frames > 0) m_capture(reinterpret_cast<const qint16 *>(bytes.constData()), frames);
    }
}

void DeviceAudioInput::stop()
{
    if (!m_active) return;
    SourceReader *reader = m_reader;
    inSoundThread([reader] { reader->close(); });
    deliver();
    m_active = false;
    m_capture = {};
}

void DeviceAudioInput::onReaderFailed(int take)
{
    if (!m_active || take != m_take) return;
    deliver();
    m_active = false;
    m_capture = {};
    emit failed();
}

void EndProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
