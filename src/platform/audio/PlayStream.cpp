#include "platform/audio/PlayStream.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/SoundDevices.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
using SteadyClock = std::chrono::steady_clock;
std::atomic<qint64> g_longestWriteGapUs{0};

qint64 nsOf(SteadyClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
} // namespace

PlayStream::PlayStream(const pa_sample_spec &format, AudioOutput::Render render)
    : m_format(format), m_frameBytes(int(pa_frame_size(&format))), m_render(std::move(render))
{
}

double PlayStream::longestWriteGapMs() { return g_longestWriteGapUs / 1000.0; }
void PlayStream::resetWriteGaps() { g_longestWriteGapUs = 0; }

void PlayStream::await(PulseLoop &loop, Owner &owner)
{
    m_loop = &loop;
    m_owner = &owner;
    m_openTimer = loop.startTimer(DeviceAudioOutput::OpenMs, [this] {
        m_loop->cancelTimer(m_openTimer);
        if (phase == Opening) m_owner->openTimedOut(*this);
    });
}

bool PlayStream::open(pa_context *context)
{
    m_stream = pa_stream_new(context, "sound", &m_format, nullptr);
    if (!m_stream) {
        fail(SoundProblem::NoOutput, sounddevices::ContextError(context));
        return false;
    }
    pa_stream_set_state_callback(m_stream, &PlayStream::onState, this);
    pa_stream_set_write_callback(m_stream, &PlayStream::onWrite, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(framesOf(DeviceAudioOutput::BufferMs) * m_frameBytes);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(framesOf(DeviceAudioOutput::RequestMs) * m_frameBytes);
    attr.fragsize = uint32_t(-1);
    // Without PA_STREAM_ADJUST_LATENCY: the server keeps the whole queue
    // asked for filled, instead of sizing the sink's buffer from it and
    // holding only what is left for the stream. Early requests size the
    // sink's buffer by the request alone (RequestMs), so a start or a stop
    // is heard at once even on a sink that can't rewind what it has
    // buffered; with neither flag that buffer is most of the queue (on the
    // test server's null sink the plays of a segment were then heard up to
    // 25 ms shorter or longer). No interpolated timing from libpulse: it
    // would be read in the loop's thread; the window thread runs the last
    // report on by itself (heardAt()).
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_EARLY_REQUESTS, nullptr, nullptr) < 0) {
        fail(SoundProblem::NoOutput, sounddevices::ContextError(context));
        return false;
    }
    return true;
}

pa_stream_state_t PlayStream::streamState() const
{
    return m_stream ? pa_stream_get_state(m_stream) : PA_STREAM_UNCONNECTED;
}

void PlayStream::started()
{
    if (phase != Opening) return;
    if (m_loop) m_loop->cancelTimer(m_openTimer);
    if (const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream))
        queue = m_queue = attr->tlength / uint32_t(m_frameBytes);
    m_lastWrite = SteadyClock::now();
    phase = Running;
}

pa_stream *PlayStream::fail(SoundProblem problem, const QString &why)
{
    if (phase != Failed) {
        this->problem = problem;
        this->why = why;
        phase.store(Failed, std::memory_order_release);
    }
    return close();
}

pa_stream *PlayStream::close()
{
    if (m_loop) m_loop->cancelTimer(m_openTimer);
    if (m_timing) {
        pa_operation_cancel(m_timing);
        pa_operation_unref(std::exchange(m_timing, nullptr));
    }
    // Let go of the clip here, in the loop's thread, now that nothing
    // renders any more.
    AudioOutput::Render released = std::exchange(m_render, {});
    pa_stream *s = std::exchange(m_stream, nullptr);
    if (!s) return nullptr;
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_set_state_callback(s, nullptr, nullptr);
    const pa_stream_state_t state = pa_stream_get_state(s);
    // One still being made can't be disconnected yet.
    if (state == PA_STREAM_CREATING) return s;
    // The server drops what is queued and takes the stream off the sink
    // at once.
    if (state == PA_STREAM_READY) pa_stream_disconnect(s);
    pa_stream_unref(s);
    return nullptr;
}

void PlayStream::onState(pa_stream *, void *self)
{
    auto &play = *static_cast<PlayStream *>(self);
    play.m_owner->streamChanged(play);
}

void PlayStream::onWrite(pa_stream *, size_t bytes, void *self)
{
    static_cast<PlayStream *>(self)->feed(bytes);
}

// Hands the server what it asked for, rendered now: the render is quick
// next to the queue the server holds, so the loop's thread needs a core
// only about every RequestMs, and is woken by the server's request itself.
// After the end, silence, until the last of the sound has been heard, so
// that even a clip shorter than the server's start threshold is played.
void PlayStream::feed(size_t)
{
    if (!m_stream || stopped) return;
    if (phase == Opening && pa_stream_get_state(m_stream) == PA_STREAM_READY) started();
    if (phase != Running) return;
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == size_t(-1)) return;
    const qint64 frames = qint64(writable) / m_frameBytes;
    if (frames <= 0) return;
    const int channels = m_format.channels;
    m_buffer.resize(size_t(frames * channels));
    qint64 got = 0;
    if (!m_renderEnded && m_render) {
        got = std::clamp<qint64>(m_render(m_buffer.data(), frames), 0, frames);
        m_rendered += got;
        if (got < frames) {
            m_renderEnded = true;
            end = m_rendered;
        }
    }
    std::fill(m_buffer.begin() + qsizetype(got * channels), m_buffer.end(), qint16(0));
    if (pa_stream_write(m_stream, m_buffer.data(), size_t(frames * m_frameBytes), nullptr, 0, PA_SEEK_RELATIVE) != 0)
        return;
    const bool first = m_written == 0;
    m_written += frames;
    const auto now = SteadyClock::now();
    if (m_queue > 0) publishRequest({std::max<qint64>(m_written - m_queue, 0), nsOf(now)});
    const qint64 gap = std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastWrite).count();
    m_lastWrite = now;
    for (qint64 longest = g_longestWriteGapUs; gap > longest && !g_longestWriteGapUs.compare_exchange_weak(longest, gap);) {}
    // Not with the first write, which fills the queue before the sink has
    // taken anything: that report would say only that nothing plays yet,
    // and the position would stand until the next. The server's next
    // request comes once the sink plays.
    if (!first) askTiming();
}

// A timing report with a write, TimingMs apart at the least: each report
// wakes the sound thread once more, and one with every write would nearly
// double its wake-ups; between reports the window thread runs the last one
// on by the clock while the server's requests show that the sink plays on.
void PlayStream::askTiming()
{
    const auto now = SteadyClock::now();
    if (m_timing || now < m_nextTiming) return;
    m_nextTiming = now + std::chrono::milliseconds(TimingMs);
    m_timing = pa_stream_update_timing_info(m_stream, &PlayStream::onTiming, this);
}

// The server's report: its read position and what the sink still holds of
// it, both taken together in the server when the report was, and the
// report's time on our steady clock. Between reports the window thread
// runs it on by the clock (heardAt()), as libpulse interpolates a stream's
// time, so the position moves on at every look while the sound thread
// sleeps; a report is asked only with a write (askTiming()).
void PlayStream::onTiming(pa_stream *stream, int success, void *self)
{
    auto &play = *static_cast<PlayStream *>(self);
    pa_operation_unref(std::exchange(play.m_timing, nullptr));
    const pa_timing_info *t = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (!t || t->read_index_corrupt) return;
    Report report;
    report.read = std::min(qint64(t->read_index / play.m_frameBytes), play.m_written);
    report.held = qint64((t->sink_usec * play.m_format.rate + PA_USEC_PER_SEC - 1) / PA_USEC_PER_SEC);
    // The report's timestamp is on the wall clock; how old it is now places
    // it on the steady clock, which no clock setting moves.
    timeval wall;
    pa_gettimeofday(&wall);
    const pa_usec_t age = pa_timeval_cmp(&wall, &t->timestamp) > 0 ? pa_timeval_diff(&wall, &t->timestamp) : 0;
    const auto at = SteadyClock::now() - std::chrono::microseconds(std::min<pa_usec_t>(age, PA_USEC_PER_SEC));
    report.atNs = nsOf(at);
    report.playing = t->playing != 0;
    play.publishReport(report);
}

template<typename Write> void PlayStream::publish(Write write)
{
    const quint32 seq = m_publishedSeq.load(std::memory_order_relaxed);
    m_publishedSeq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    write();
    m_publishedSeq.store(seq + 2, std::memory_order_release);
}

void PlayStream::publishReport(const Report &report)
{
    publish([&] {
        m_reportRead.store(report.read, std::memory_order_relaxed);
        m_reportHeld.store(report.held, std::memory_order_relaxed);
        m_reportAtNs.store(report.atNs, std::memory_order_relaxed);
        m_reportPlaying.store(report.playing, std::memory_order_relaxed);
    });
}

void PlayStream::publishRequest(const Request &request)
{
    publish([&] {
        m_requestTaken.store(request.taken, std::memory_order_relaxed);
        m_requestAtNs.store(request.atNs, std::memory_order_relaxed);
    });
}

PlayStream::Heard PlayStream::heardAt(SteadyClock::time_point now) const
{
    Report report;
    Request request;
    for (;;) {
        const quint32 seq = m_publishedSeq.load(std::memory_order_acquire);
        report.read = m_reportRead.load(std::memory_order_relaxed);
        report.held = m_reportHeld.load(std::memory_order_relaxed);
        report.atNs = m_reportAtNs.load(std::memory_order_relaxed);
        report.playing = m_reportPlaying.load(std::memory_order_relaxed);
        request.taken = m_requestTaken.load(std::memory_order_relaxed);
        request.atNs = m_requestAtNs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (!(seq & 1) && seq == m_publishedSeq.load(std::memory_order_relaxed)) break;
    }
    return heardBy(report, request, nsOf(now), int(m_format.rate));
}

PlayStream::Heard PlayStream::heardBy(const Report &report, const Request &request, qint64 nowNs, int rate)
{
    const auto framesBetween = [rate](qint64 fromNs, qint64 toNs) {
        return toNs > fromNs ? qint64(double(toNs - fromNs) * rate / 1e9) : 0;
    };
    // Below 0 at first: a stream that has just begun is heard only once the
    // sink has played what it held before it.
    const auto byClock = [&](qint64 atNs) {
        return report.read - report.held + (report.playing ? framesBetween(report.atNs, atNs) : 0);
    };
    // What the sink takes it plays only after what it holds already: past
    // what it has taken less that, the clock would run ahead of a server
    // or a sink that stands, by as much as the sink holds (tens of ms on a
    // sound card).
    const qint64 ofTaken = std::max(report.read, request.taken) - report.held;
    // But what the sink has taken is told only at the requests (and the
    // reports asked with them), and a sink takes on as it plays: on a
    // running stream the clock reaches what was told before the next
    // request, and stands there until it comes (most of every 20 ms on
    // the test server's null sink, which takes as it plays and holds next
    // to nothing). The requests are the evidence that the sink plays on:
    // within RunOnMs of the server's last word the clock runs on from where
    // it was then.
    qint64 runOn = ofTaken;
    const qint64 lastWordNs = std::max(report.atNs, request.atNs);
    if (const qint64 since = framesBetween(lastWordNs, nowNs); since <= qint64(rate) * DeviceAudioOutput::RunOnMs / 1000)
        runOn = std::max(runOn, std::min(byClock(lastWordNs), ofTaken) + since);
    const qint64 now = byClock(nowNs);
    return {std::max<qint64>(std::min(now, ofTaken), 0), std::max<qint64>(std::min(now, runOn), 0)};
}

} // namespace platform
