#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/SoundDevices.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace platform {

using sounddevices::Quitting;
using Clock = std::chrono::steady_clock;

namespace {

// Never destroyed: an input held by a static object is destroyed after
// every function-local static, and still unregisters itself then.
std::set<DeviceAudioInput *> &liveInputs()
{
    static auto *s = new std::set<DeviceAudioInput *>;
    return *s;
}

// The loop every input's connection and streams live in, apart from the
// output's so that a take never wakes the thread that feeds a play. Made
// by the first input, never destroyed.
std::atomic<PulseLoop *> g_loop{nullptr};

PulseLoop &inputLoop()
{
    static PulseLoop *loop = [] {
        sounddevices::KeepConnectionsOffSharedMemory();
        auto *l = new PulseLoop("sound-in");
        g_loop = l;
        return l;
    }();
    return *loop;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A stream's callbacks are cleared before it is let go, so that nothing
// of it calls back into a reader that has moved on.
void forget(pa_stream *stream)
{
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

} // namespace

// What an input and its reader share across the two threads: which take
// the input wants, which the reader has ended, the fragments captured
// until the window thread takes them, whether the server keeps a request
// unanswered, and the way back to the input while it exists.
struct InputLink {
    std::mutex lock;
    DeviceAudioInput *owner = nullptr;   // null once the input is gone
    int wanted = 0;                      // the take the input wants running; 0: none
    std::vector<std::pair<int, QByteArray>> pending;
    bool deliveryPosted = false;
    // Since when (steady-clock ns) the server leaves a request of the
    // reader's unanswered; 0 while it leaves none.
    std::atomic<qint64> waitingSince{0};
    // The wait that a take's open gave up on: while the server still
    // leaves that request unanswered, a new take would wait as long.
    std::atomic<qint64> givenUpOn{0};

    // Runs `f` on the input in the window thread, later, if it is still there.
    template <class F>
    void post(F f)
    {
        std::lock_guard guard(lock);
        if (!owner) return;
        QMetaObject::invokeMethod(owner, [owner = owner, f] { f(owner); }, Qt::QueuedConnection);
    }

    void want(int take)
    {
        std::lock_guard guard(lock);
        wanted = take;
    }

    bool wants(int take)
    {
        std::lock_guard guard(lock);
        return wanted == take;
    }

    void push(int take, QByteArray bytes)
    {
        std::lock_guard guard(lock);
        pending.emplace_back(take, std::move(bytes));
        if (deliveryPosted || !owner) return;
        deliveryPosted = true;
        QMetaObject::invokeMethod(owner, [owner = owner] { owner->deliver(); }, Qt::QueuedConnection);
    }

    // The fragments of `take` captured since the last call; those of an
    // earlier take are dropped.
    std::vector<QByteArray> takeCaptured(int take)
    {
        std::lock_guard guard(lock);
        deliveryPosted = false;
        std::vector<QByteArray> out;
        std::vector<std::pair<int, QByteArray>> later;
        for (auto &[t, bytes] : pending) {
            if (t == take) out.push_back(std::move(bytes));
            else if (t > take) later.emplace_back(t, std::move(bytes));
        }
        pending = std::move(later);
        return out;
    }

    void markEnded(int take)
    {
        post([take](DeviceAudioInput *in) { in->onEnded(take); });
    }

    void waiting()
    {
        qint64 none = 0;
        waitingSince.compare_exchange_strong(none, nowNs());
    }
    void answered() { waitingSince = 0; }
    void giveUp()
    {
        if (const qint64 since = waitingSince) givenUpOn = since;
    }
    bool stillGivenUp() const
    {
        const qint64 since = waitingSince;
        return since != 0 && since == givenUpOn;
    }
};

// ---- The stream, in the input's loop ----------------------------------------

// Everything of one input that lives in the input's loop: its connection
// to the server and the take's record stream, read as soon as the server
// hands it sound. Every call here returns at once; the server's answers
// come back through libpulse's callbacks.
class SourceReader {
public:
    SourceReader(std::shared_ptr<InputLink> link, PulseLoop &loop, QByteArray name)
        : m_link(std::move(link)), m_loop(loop), m_name(std::move(name))
    {
    }
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;

    // Opens a record stream of the default input for `take`, unless the
    // input has given the take up meanwhile. A take still ending is cut
    // where it stands: a new one replaces it.
    void begin(int take, const pa_sample_spec &format)
    {
        endTake();
        if (!m_link->wants(take)) {
            m_link->markEnded(take);
            return;
        }
        m_take = take;
        m_active = true;
        m_format = format;
        if (!m_context && !connect()) return;
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY) openStream();
        // Else the stream is asked for once the connection is made.
    }

    // Ends `take`, stopped at `stoppedAt`, once what was read covers the
    // time it ran, by the clock. The server may hand its last fragments
    // over well after the stop (on a busy machine, after a restart, while
    // it stands), and what it then says it still holds can be too little
    // (takes ended by that came short right after a restart): the take
    // waits for them as long as a take may wait to open, at the most, and
    // nothing the server sends after that joins it. A take that lacks more
    // sound than that wait could bring in ends at once: its server stood
    // through the stop, and what it owes is the backlog of a time it did
    // not answer (a sound card loses that time, a null source makes it
    // up), which would only keep the take open. A take whose stream is not
    // open yet ends when the server answers; until then its open may fail.
    void finish(int take, Clock::time_point stoppedAt)
    {
        if (take != m_take || !m_active) {
            m_link->markEnded(take);
            return;
        }
        if (!m_open) return;
        const qint64 ranUs = std::chrono::duration_cast<std::chrono::microseconds>(stoppedAt - m_began).count();
        m_wantedBytes = qint64(pa_usec_to_bytes(pa_usec_t(std::max<qint64>(ranUs - SourceSlackMs * 1000, 0)), &m_format));
        m_ending = true;
        readAvailable();
        if (!m_active) return;
        const qint64 waitBytes = qint64(pa_usec_to_bytes(pa_usec_t(EndWaitMs) * PA_USEC_PER_MSEC, &m_format));
        if (m_wantedBytes - m_readBytes > waitBytes) {
            endTake();
            return;
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stoppedAt).count();
        m_patience = m_loop.startTimer(int(std::max<qint64>(EndWaitMs - waited, 0)), [this] { endTake(); });
    }

    // Ends the take with what was read. A stream the server has not made
    // yet is kept until it answers, so that the server keeps no stream
    // that nobody reads, and so that its answer tells that it answers.
    void endTake()
    {
        if (!m_active) return;
        m_active = false;
        m_ending = false;
        m_loop.cancelTimer(m_patience);
        if (m_stream) {
            if (m_open) {
                readOnce();
                forget(m_stream);
            } else {
                abandon(m_stream);
            }
            m_stream = nullptr;
        }
        m_open = false;
        m_link->markEnded(m_take);
    }

    // The input is going: the take ends, and the connection with every
    // stream on it.
    void release()
    {
        endTake();
        dropConnection();
    }

private:
    bool connect()
    {
        m_context = pa_context_new(m_loop.api(), m_name.constData());
        if (!m_context) {
            failTake(SoundProblem::NoServer, QStringLiteral("no connection to the sound server can be made"));
            return false;
        }
        pa_context_set_state_callback(m_context, &SourceReader::onContextState, this);
        m_link->waiting();
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            const QString why = sounddevices::ContextError(m_context);
            m_link->answered();
            dropConnection();
            failTake(SoundProblem::NoServer, QStringLiteral("no sound server: ") + why);
            return false;
        }
        return true;
    }

    void dropConnection()
    {
        for (pa_stream *s : std::exchange(m_abandoned, {})) forget(s);
        if (!m_context) return;
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) pa_context_disconnect(m_context);
        pa_context_unref(std::exchange(m_context, nullptr));
    }

    static void onContextState(pa_context *, void *self) { static_cast<SourceReader *>(self)->contextChanged(); }

    void contextChanged()
    {
        switch (pa_context_get_state(m_context)) {
        case PA_CONTEXT_READY:
            m_link->answered();
            m_connected = true;
            if (!m_active || m_stream) break;
            if (m_link->wants(m_take)) openStream();
            else endTake();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: {
            // The server went away, or never answered the connection: the
            // take ends where it stands, and the next one connects afresh.
            m_link->answered();
            const QString why = sounddevices::ContextError(m_context);
            const bool wasConnected = std::exchange(m_connected, false);
            if (wasConnected) failTake(SoundProblem::ServerGone, QStringLiteral("the sound server went away: ") + why);
            else failTake(SoundProblem::NoServer, QStringLiteral("no sound server: ") + why);
            dropConnection();
            break;
        }
        default:
            break;
        }
    }

    void openStream()
    {
        m_stream = pa_stream_new(m_context, "recording", &m_format, nullptr);
        if (!m_stream) {
            failTake(SoundProblem::NoOutput,
                     QStringLiteral("the sound input device could not be opened: ") + sounddevices::ContextError(m_context));
            return;
        }
        pa_stream_set_state_callback(m_stream, &SourceReader::onStreamState, this);
        pa_stream_set_read_callback(m_stream, &SourceReader::onRead, this);
        // Fragments of 50 ms: the server hands the take over as it goes.
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(pa_usec_to_bytes(FragmentMs * PA_USEC_PER_MSEC, &m_format));
        m_link->waiting();
        if (pa_stream_connect_record(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
            m_link->answered();
            failTake(SoundProblem::NoOutput,
                     QStringLiteral("the sound input device could not be opened: ") + sounddevices::ContextError(m_context));
        }
    }

    static void onStreamState(pa_stream *, void *self) { static_cast<SourceReader *>(self)->streamChanged(); }

    void streamChanged()
    {
        switch (pa_stream_get_state(m_stream)) {
        case PA_STREAM_READY: {
            m_link->answered();
            m_open = true;
            m_began = Clock::now();
            m_readBytes = 0;
            if (const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream)) m_fragmentBytes = attr->fragsize;
            const int take = m_take;
            m_link->post([take](DeviceAudioInput *in) { in->onOpened(take); });
            // Stopped, or given up, while the server made the stream.
            if (!m_link->wants(take)) endTake();
            break;
        }
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: {
            m_link->answered();
            const int error = pa_context_errno(m_context);
            const QString why = QString::fromUtf8(pa_strerror(error));
            if (m_open)
                failTake(SoundProblem::ServerGone, QStringLiteral("the sound input device went away: ") + why);
            else if (error == PA_ERR_NOENTITY)
                failTake(SoundProblem::NoOutput, QStringLiteral("no sound input device"));
            else
                failTake(SoundProblem::NoOutput, QStringLiteral("the sound input device could not be opened: ") + why);
            break;
        }
        default:
            break;
        }
    }

    // The server may hand a fragment over in pieces (`length` is all it
    // has handed over unread): it is read whole.
    static void onRead(pa_stream *, size_t length, void *self)
    {
        auto *reader = static_cast<SourceReader *>(self);
        if (reader->m_ending || length >= reader->m_fragmentBytes) reader->readAvailable();
    }

    // What the server has handed over, as one fragment; a hole it reports
    // is silence, so that the take keeps its time.
    void readOnce()
    {
        if (!m_open) return;
        QByteArray bytes;
        const void *data = nullptr;
        size_t length = 0;
        while (pa_stream_peek(m_stream, &data, &length) == 0 && length > 0) {
            if (data) bytes.append(static_cast<const char *>(data), qsizetype(length));
            else bytes.append(qsizetype(length), '\0');
            pa_stream_drop(m_stream);
        }
        if (bytes.isEmpty()) return;
        m_readBytes += bytes.size();
        m_link->push(m_take, std::move(bytes));
    }

    void readAvailable()
    {
        readOnce();
        if (m_ending && m_readBytes >= m_wantedBytes) endTake();
    }

    // The take has failed: its stream, failed or not yet made, is let go
    // unread. What was read before is the take.
    void failTake(SoundProblem problem, const QString &why)
    {
        if (!m_active) return;
        const int take = m_take;
        m_active = false;
        m_ending = false;
        m_loop.cancelTimer(m_patience);
        if (m_stream) forget(std::exchange(m_stream, nullptr));
        m_open = false;
        m_link->post([take, problem, why](DeviceAudioInput *in) { in->onFailed(take, problem, why); });
        m_link->markEnded(take);
    }

    void abandon(pa_stream *stream)
    {
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, &SourceReader::onAbandonedState, this);
        m_abandoned.push_back(stream);
    }

    static void onAbandonedState(pa_stream *stream, void *self)
    {
        auto *reader = static_cast<SourceReader *>(self);
        if (pa_stream_get_state(stream) == PA_STREAM_CREATING) return;
        reader->m_link->answered();
        std::erase(reader->m_abandoned, stream);
        forget(stream);
    }

    std::shared_ptr<InputLink> m_link;
    PulseLoop &m_loop;
    const QByteArray m_name;
    pa_context *m_context = nullptr;
    bool m_connected = false;          // m_context has been ready
    pa_stream *m_stream = nullptr;     // the take's; null while it waits for the connection
    std::vector<pa_stream *> m_abandoned;
    pa_time_event *m_patience = nullptr;   // the end's wait
    pa_sample_spec m_format{};
    int m_take = 0;
    bool m_active = false;             // m_take is being opened, recorded or ended
    bool m_open = false;               // m_stream is made: the take runs
    qint64 m_readBytes = 0;            // of this take
    Clock::time_point m_began;         // when this take's stream was made
    bool m_ending = false;             // stopped: waiting for the last fragments
    qint64 m_wantedBytes = 0;
    size_t m_fragmentBytes = 0;        // what the server hands over at a time
    static constexpr int FragmentMs = 50, SourceSlackMs = 10;
    // The longest a take's end waits for the server, as its open does.
    static constexpr int EndWaitMs = DeviceAudioInput::OpenMs;
};

void DeviceAudioInput::stopAll()
{
    for (DeviceAudioInput *i : std::set<DeviceAudioInput *>(liveInputs())) {
        i->stop();
        if (Quitting()) {
            SourceReader *reader = i->m_reader;
            inputLoop().post([reader] { reader->release(); });
        }
    }
}

void DeviceAudioInput::endAll()
{
    static bool ended = false;
    if (std::exchange(ended, true)) return;
    stopAll();
    // After the releases handed over before.
    if (PulseLoop *loop = g_loop) loop->finish([] {}, std::chrono::seconds(2));
}

// ---- Input --------------------------------------------------------------

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AudioInput(parent), m_link(std::make_shared<InputLink>())
{
    liveInputs().insert(this);
    sounddevices::WatchApplicationEnd();
    m_link->owner = this;
    m_reader = new SourceReader(m_link, inputLoop(), (QCoreApplication::applicationName() + QStringLiteral(" recorder")).toUtf8());
    m_openWatch.setSingleShot(true);
    connect(&m_openWatch, &QTimer::timeout, this, [this] {
        m_link->giveUp();
        onFailed(m_take, SoundProblem::ServerSilent, QStringLiteral("the sound server does not answer"));
    });
}

DeviceAudioInput::~DeviceAudioInput()
{
    m_active = false;
    m_delivering = false;
    m_capture = {};
    {
        std::lock_guard guard(m_link->lock);
        m_link->owner = nullptr;
        m_link->wanted = 0;
    }
    SourceReader *reader = m_reader;
    inputLoop().post([reader] {
        reader->release();
        delete reader;
    });
    liveInputs().erase(this);
}

bool DeviceAudioInput::start(int sampleRate, int channels, Capture capture)
{
    stop();
    m_error.clear();
    m_problem = SoundProblem::None;
    sounddevices::WatchApplicationEnd();
    if (Quitting() || !inputLoop().running()) {
        m_error = Quitting() ? QStringLiteral("the program is ending")
                             : QStringLiteral("no sound server: the sound input's thread does not start");
        m_problem = Quitting() ? SoundProblem::NoOutput : SoundProblem::NoServer;
        return false;
    }
    const std::optional<pa_sample_spec> format = sounddevices::PcmFormat(sampleRate, channels);
    if (!format) {
        m_error = QStringLiteral("the sound input device can't record %1 Hz, %2 channels").arg(sampleRate).arg(channels);
        m_problem = SoundProblem::NoOutput;
        return false;
    }
    const int take = ++m_take;
    m_link->want(take);
    m_active = true;
    m_opening = true;
    m_delivering = true;
    m_channels = channels;
    m_capture = std::move(capture);
    if (m_link->stillGivenUp()) {
        // The server still leaves an earlier take's request unanswered:
        // this one could not open before it answers.
        QMetaObject::invokeMethod(this, [this, take] {
            onFailed(take, SoundProblem::ServerSilent, QStringLiteral("the sound server does not answer"));
        }, Qt::QueuedConnection);
        return true;
    }
    SourceReader *reader = m_reader;
    inputLoop().post([reader, take, format = *format] { reader->begin(take, format); });
    m_openWatch.start(OpenMs);
    return true;
}

void DeviceAudioInput::deliver()
{
    const int take = m_take;
    const int bytesPerFrame = int(sizeof(qint16)) * m_channels;
    for (const QByteArray &bytes : m_link->takeCaptured(take)) {
        // The capture may stop or restart the input; what is left is then dropped.
        if (!m_delivering || !m_capture || take != m_take) return;
        const qint64 frames = bytes.size() / bytesPerFrame;
        if (frames > 0) m_capture(reinterpret_cast<const qint16 *>(bytes.constData()), frames);
    }
}

void DeviceAudioInput::stop()
{
    if (!m_active) return;
    m_active = false;
    const int take = m_take;
    m_link->want(0);
    SourceReader *reader = m_reader;
    const Clock::time_point stoppedAt = Clock::now();
    inputLoop().post([reader, take, stoppedAt] { reader->finish(take, stoppedAt); });
    // What came so far joins the take now; the rest as it comes.
    deliver();
}

void DeviceAudioInput::onOpened(int take)
{
    if (take != m_take || !m_opening) return;
    m_opening = false;
    m_openWatch.stop();
    if (m_active) emit opened();
}

void DeviceAudioInput::onEnded(int take)
{
    if (take != m_take || m_active) return;
    deliver();
    m_delivering = false;
    m_capture = {};
    // Stopped before the loop came to open it: nothing was opened, and
    // nothing failed.
    m_opening = false;
    m_openWatch.stop();
}

void DeviceAudioInput::onFailed(int take, SoundProblem problem, const QString &why)
{
    // A take stopped before its open answered still fails: nothing of it
    // was recorded.
    if (take != m_take || !(m_active || m_opening)) return;
    deliver();
    m_active = false;
    m_opening = false;
    m_delivering = false;
    m_capture = {};
    m_openWatch.stop();
    m_link->want(0);
    m_error = why;
    m_problem = problem;
    emit failed();
}

} // namespace platform
