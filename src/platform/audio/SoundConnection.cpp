#include "platform/audio/SoundConnection.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/SoundDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// The steps where the window thread could wait for the sound side (a
// verdict on the connection, a hand-over), timed. Everything else it does
// with the sound reads what was published.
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

std::atomic<SoundConnection *> g_made{nullptr};
std::atomic<int> g_streamsLeft{0};

} // namespace

double DeviceAudioOutput::longestWindowWaitMs() { return g_longestWindowWaitMs; }
void DeviceAudioOutput::resetWindowWaits() { g_longestWindowWaitMs = 0; }

SoundConnection &SoundConnection::instance()
{
    static SoundConnection *connection = [] {
        sounddevices::KeepConnectionsOffSharedMemory();
        auto *c = new SoundConnection;
        g_made = c;
        return c;
    }();
    return *connection;
}

SoundConnection::SoundConnection() : m_loop(*new PulseLoop("sound-out")) {}

int SoundConnection::threadId()
{
    const SoundConnection *c = g_made;
    return c ? c->m_loop.threadId() : 0;
}

void SoundConnection::end()
{
    SoundConnection *c = g_made;
    if (!c) return;
    // A render that never returns must not keep the program from ending:
    // the loop is waited for a while, then left.
    c->m_loop.finish([c] {
        for (const auto &play : std::exchange(c->m_plays, {}))
            if (pa_stream *s = play->close()) pa_stream_unref(s);
        c->drop();
    }, std::chrono::seconds(2));
}

int SoundConnection::streamsLeft() { return g_streamsLeft; }

// ---- The window thread ----

bool SoundConnection::verdict(SoundProblem *problem, QString *why)
{
    WindowWait timed;
    if (m_state == State::Ready) return true;
    if (!m_loop.running()) {
        *problem = SoundProblem::NoServer;
        *why = QStringLiteral("no sound server: the sound thread does not start");
        return false;
    }
    std::unique_lock lock(m_mutex);
    const auto waiting = [this] { return m_state == State::Connecting; };
    if (m_state == State::Untried || m_state == State::Down) {
        m_state = State::Connecting;
        m_loop.post([this, name = QCoreApplication::applicationName().toUtf8()] { connect(name); });
    }
    if (waiting())
        m_verdict.wait_for(lock, std::chrono::milliseconds(DeviceAudioOutput::VerdictMs), [&] { return !waiting(); });
    switch (m_state.load()) {
    case State::Down:
        *problem = SoundProblem::NoServer;
        *why = QStringLiteral("no sound server: ") + m_why;
        return false;
    case State::Silent:
        *problem = SoundProblem::ServerSilent;
        *why = QStringLiteral("the sound server does not answer");
        return false;
    default:
        return true;
    }
}

void SoundConnection::start(const std::shared_ptr<PlayStream> &play)
{
    WindowWait timed;
    m_loop.post([this, play] { add(play); });
}

void SoundConnection::stop(const std::shared_ptr<PlayStream> &play)
{
    WindowWait timed;
    play->stopped = true;
    m_loop.post([this, play] { remove(*play); });
}

void SoundConnection::setState(State s, const QString &why)
{
    std::lock_guard lock(m_mutex);
    m_state = s;
    if (s == State::Down) m_why = why;
    m_verdict.notify_all();
}

// ---- The loop's thread ----

void SoundConnection::connect(const QByteArray &name)
{
    if (!name.isEmpty()) m_name = name;
    if (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        contextChanged();
        return;
    }
    drop();
    m_context = pa_context_new(m_loop.api(), m_name.constData());
    if (!m_context) {
        setState(State::Down, QStringLiteral("no connection to the sound server can be made"));
        return;
    }
    pa_context_set_state_callback(m_context, &SoundConnection::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString why = sounddevices::ContextError(m_context);
        drop();
        setState(State::Down, why);
        for (const auto &play : std::exchange(m_plays, {})) play->fail(SoundProblem::NoServer, QStringLiteral("no sound server: ") + why);
        publishStreams();
        return;
    }
    if (m_state != State::Silent) setState(State::Connecting);
}

// Closing the connection takes every stream of it off the server, those it
// does not know of too.
void SoundConnection::drop()
{
    for (pa_stream *s : std::exchange(m_abandoned, {})) {
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_unref(s);
    }
    m_unaskedStream = false;
    if (m_probe) {
        pa_operation_cancel(m_probe);
        pa_operation_unref(std::exchange(m_probe, nullptr));
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(std::exchange(m_context, nullptr));
    }
    publishStreams();
}

void SoundConnection::onContextState(pa_context *, void *self)
{
    static_cast<SoundConnection *>(self)->contextChanged();
}

// The connection's news: ready (the plays waiting for it are opened), or
// gone (every play on it fails, a play that was heard as the server going
// away).
void SoundConnection::contextChanged()
{
    if (!m_context) return;
    const pa_context_state_t state = pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY) {
        // A connection made is the server's answer, whatever was said of it.
        if (m_state != State::Ready) setState(State::Ready);
        for (const auto &play : std::vector(m_plays))
            if (!play->hasStream() && play->phase == PlayStream::Opening) play->open(m_context);
        forgetFailedPlays();
        return;
    }
    if (PA_CONTEXT_IS_GOOD(state)) return;
    const QString why = sounddevices::ContextError(m_context);
    for (const auto &play : std::exchange(m_plays, {})) {
        const bool wasHeard = play->phase == PlayStream::Running;
        pa_stream *s = play->fail(wasHeard ? SoundProblem::ServerGone : SoundProblem::NoServer,
                                  (wasHeard ? QStringLiteral("the sound server went away: ") : QStringLiteral("no sound server: ")) + why);
        if (s) pa_stream_unref(s);
    }
    // Let go of it later, not from inside its own callback.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    m_loop.post([this] {
        if (m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) drop();
    });
    setState(State::Down, why);
}

// Asks the server something, to hear when it answers again.
void SoundConnection::probe()
{
    if (m_probe || !m_context || pa_context_get_state(m_context) != PA_CONTEXT_READY) return;
    m_probe = pa_context_get_server_info(m_context, [](pa_context *, const pa_server_info *info, void *self) {
        auto &c = *static_cast<SoundConnection *>(self);
        pa_operation_unref(std::exchange(c.m_probe, nullptr));
        // No info: libpulse gave up waiting; the server has still not
        // answered.
        if (!info) {
            c.m_loop.post([&c] { c.probe(); });
            return;
        }
        if (c.m_state == State::Silent) c.setState(State::Ready);
        c.m_loop.post([&c] { c.tidy(); });
    }, this);
}

void SoundConnection::add(const std::shared_ptr<PlayStream> &play)
{
    if (play->stopped) return;
    play->await(m_loop, *this);
    if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        std::unique_lock lock(m_mutex);
        const QString why = m_why;
        lock.unlock();
        play->fail(SoundProblem::NoServer, QStringLiteral("no sound server: ") + why);
        return;
    }
    m_plays.push_back(play);
    if (pa_context_get_state(m_context) == PA_CONTEXT_READY && !play->open(m_context)) m_plays.pop_back();
    publishStreams();
}

void SoundConnection::remove(PlayStream &play)
{
    const auto it = std::find_if(m_plays.begin(), m_plays.end(), [&](const auto &p) { return p.get() == &play; });
    if (it == m_plays.end()) return;
    const std::shared_ptr<PlayStream> held = *it;
    m_plays.erase(it);
    if (pa_stream *s = play.close()) abandon(s);
    publishStreams();
    tidy();
}

// A stream given up while the server was still making it is ended as soon
// as the server has made it.
void SoundConnection::abandon(pa_stream *stream)
{
    pa_stream_set_state_callback(stream, &SoundConnection::onAbandonedState, this);
    m_abandoned.push_back(stream);
}

void SoundConnection::onAbandonedState(pa_stream *, void *self)
{
    auto &c = *static_cast<SoundConnection *>(self);
    std::erase_if(c.m_abandoned, [&c](pa_stream *s) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED) return false;
        pa_stream_set_state_callback(s, nullptr, nullptr);
        if (state == PA_STREAM_READY) pa_stream_disconnect(s);
        // Failed here (libpulse stopped waiting for the server) while the
        // connection lives: the server may make it later all the same.
        else if (state == PA_STREAM_FAILED && c.m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(c.m_context)))
            c.m_unaskedStream = true;
        pa_stream_unref(s);
        return true;
    });
    c.publishStreams();
    if (!c.m_tidyPosted) {
        c.m_tidyPosted = true;
        c.m_loop.post([&c] {
            c.m_tidyPosted = false;
            c.tidy();
        });
    }
}

// When a stream the server may have made unasked is left over, and nothing
// plays, the connection is made anew once the server answers: closing the
// old one takes that stream off.
void SoundConnection::tidy()
{
    if (!m_unaskedStream || !m_plays.empty() || !m_abandoned.empty() || m_state != State::Ready) return;
    drop();
    setState(State::Connecting);
    connect(QByteArray());
}

// Failed plays have let go of their streams; the window thread still
// holds them for what they published.
void SoundConnection::forgetFailedPlays()
{
    std::erase_if(m_plays, [](const auto &play) { return play->phase == PlayStream::Failed; });
    publishStreams();
}

void SoundConnection::publishStreams()
{
    int left = int(m_abandoned.size()) + (m_unaskedStream ? 1 : 0);
    for (const auto &play : m_plays) left += play->hasStream() ? 1 : 0;
    g_streamsLeft = left;
}

void SoundConnection::streamChanged(PlayStream &play)
{
    switch (play.streamState()) {
    case PA_STREAM_READY:
        play.started();
        return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // A connection that went away fails its plays itself.
        if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) return;
        play.fail(SoundProblem::NoOutput, sounddevices::ContextError(m_context));
        forgetFailedPlays();
        return;
    default:
        return;
    }
}

// Nothing from the server in all that time: it is stopped or hung. Later
// starts fail at once until it answers again.
void SoundConnection::openTimedOut(PlayStream &play)
{
    if (pa_stream *s = play.fail(SoundProblem::ServerSilent, QStringLiteral("the sound server does not answer"))) abandon(s);
    forgetFailedPlays();
    if (m_state != State::Silent) setState(State::Silent);
    probe();
}

} // namespace platform
