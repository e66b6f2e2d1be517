/*
 * Turns a play into signals in the window thread: start() hands a PlayStream to the shared
 * SoundConnection, and tick() reads what that stream publishes and emits ticked(), drained() or
 * failed(). An output is idle while m_active is false, and m_play may be used only while it is
 * true. Live outputs are kept in a set so that stopAll() can reach them at the program's end,
 * which the inputs share. Once g_quitting is set, start() refuses.
 */
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/PlayStream.h"
#include "platform/audio/SoundConnection.h"
#include "platform/audio/SoundDevices.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pulse/pulseaudio.h>
#include <set>
#include <utility>

namespace platform {

// ---- What the outputs and inputs share ---------------------------------------

namespace {

// Never destroyed: a player held by a static object is destroyed after
// every function-local static, and still unregisters itself then.
std::set<DeviceAudioOutput *> &liveOutputs()
{
    static auto *s = new std::set<DeviceAudioOutput *>;
    return *s;
}

// Once the application is going away, streams are stopped and sources
// left alone: deleting one then would run the backend's clean-up without
// its event loop.
bool g_quitting = false;

// The order matters. The flag comes first, so that no output starts again and the stopAll() of the
// inputs also releases their readers. The client configuration goes last, since libpulse reads it
// at each new connection and both sides have been told to end by then.
void stopEverything()
{
    g_quitting = true;
    DeviceAudioOutput::stopAll();
    SoundConnection::end();
    DeviceAudioInput::endAll();
    sounddevices::RemoveClientConfig();
}

} // namespace

bool sounddevices::Quitting() { return g_quitting; }

// The clamps keep the narrowing casts from wrapping: 257 channels would become 1 and pass as mono.
// Clamped to 255 they stay out of range, and a negative rate becomes 0, which is refused too.
std::optional<pa_sample_spec> sounddevices::PcmFormat(int sampleRate, int channels)
{
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16NE;
    format.rate = uint32_t(std::max(sampleRate, 0));
    format.channels = uint8_t(std::clamp(channels, 0, 255));
    if (!pa_sample_spec_valid(&format) || channels > 255) return std::nullopt;
    return format;
}

// Reads the context's latest error, so call it before the context is let go.
QString sounddevices::ContextError(pa_context *context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

// Called again at each start because an output can exist before the application object does. The
// post routine is added once; the aboutToQuit connection is made once for each application object,
// and the QPointer empties itself when that object is destroyed.
void sounddevices::WatchApplicationEnd()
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

using sounddevices::WatchApplicationEnd;

// ---- Output -------------------------------------------------------------

double DeviceAudioOutput::longestWriteGapMs() { return PlayStream::longestWriteGapMs(); }
void DeviceAudioOutput::resetWriteGaps() { PlayStream::resetWriteGaps(); }
int DeviceAudioOutput::streamsLeft() { return SoundConnection::streamsLeft(); }
int DeviceAudioOutput::soundThreadId() { return SoundConnection::threadId(); }

bool DeviceAudioOutput::available()
{
    if (g_quitting) return false;
    SoundProblem problem = SoundProblem::None;
    QString why;
    return SoundConnection::instance().verdict(&problem, &why) || problem != SoundProblem::NoServer;
}

DeviceAudioOutput::DeviceAudioOutput(QObject *parent) : AudioOutput(parent)
{
    liveOutputs().insert(this);
    WatchApplicationEnd();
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
    WatchApplicationEnd();
    if (g_quitting) {
        m_error = QStringLiteral("the program is ending");
        m_problem = SoundProblem::NoOutput;
        return false;
    }
    // A refusal below returns with m_active still false, so the output then counts as idle.
    ++m_stream;
    const std::optional<pa_sample_spec> format = sounddevices::PcmFormat(sampleRate, channels);
    if (!format) {
        m_error = QStringLiteral("the sound output device can't play %1 Hz, %2 channels").arg(sampleRate).arg(channels);
        m_problem = SoundProblem::NoOutput;
        return false;
    }
    SoundConnection &connection = SoundConnection::instance();
    QString why;
    if (!connection.verdict(&m_problem, &why)) {
        m_error = QStringLiteral("no sound output device (%1)").arg(why);
        return false;
    }
    m_play = std::make_shared<PlayStream>(*format, std::move(render));
    connection.start(m_play);
    m_active = true;
    m_sampleRate = sampleRate;
    m_tickedMs = 0;
    m_heard = 0;
    m_surely = 0;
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
    SoundConnection::instance().stop(std::exchange(m_play, nullptr));
}

void DeviceAudioOutput::look() const
{
    const PlayStream::Heard now = m_play->heardAt(std::chrono::steady_clock::now());
    // Both figures only grow within a play, and m_heard is never below m_surely: with surely 950
    // and byClock 880, both read 950.
    m_surely = std::max(m_surely, now.surely);
    m_heard = std::max({m_heard, now.byClock, m_surely});
}

qint64 DeviceAudioOutput::heardFrames() const
{
    if (!m_active) return 0;
    look();
    return m_surely;
}

qint64 DeviceAudioOutput::heardByClockFrames() const
{
    if (!m_active) return 0;
    look();
    return m_heard;
}

qint64 DeviceAudioOutput::bufferFrames() const
{
    return m_active ? m_play->queue.load() : 0;
}

void DeviceAudioOutput::tick()
{
    if (!m_active) return;
    const int stream = m_stream;
    qint64 delta = 0, heard = 0, surely = 0, end = -1;
    bool failed = false;
    {
        failed = m_play->phase.load(std::memory_order_acquire) == PlayStream::Failed;
        heard = heardByClockFrames();
        // Up to date only because heardByClockFrames() has just called look().
        surely = m_surely;
        end = m_play->end;
        const qint64 ms = heard * 1000 / m_sampleRate;
        // Taking the difference of whole positions loses nothing to rounding: at 22050 Hz, 220
        // frames give 9 ms and 440 give 19, so the second tick reports 10.
        delta = ms - m_tickedMs;
        m_tickedMs = ms;
    }
    QPointer<DeviceAudioOutput> self(this);
    // Also the last tick before a failure: what was heard up to it.
    emit ticked(delta);
    // A receiver of ticked() may have deleted this output, so self is tested before m_stream is
    // read; a changed count means it stopped or restarted the play.
    if (!self || stream != m_stream) return;
    if (failed) {
        fail();
        return;
    }
    // Only once surely heard: the clock may have run on past a server that
    // has just stood, and whoever hears of the end stops the stream.
    if (end >= 0 && !m_drained && surely >= end) {
        m_drained = true;
        emit drained();
    }
}

void DeviceAudioOutput::fail()
{
    // The problem and its text are copied before stop(), which gives m_play away.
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

void DeviceAudioOutput::stopAll()
{
    for (DeviceAudioOutput *o : std::set<DeviceAudioOutput *>(liveOutputs())) o->stop();
    DeviceAudioInput::stopAll();
}

void EndProcess(int code)
{
    // Flushed by hand because _Exit runs no exit handlers or static destructors and need not write
    // out buffered output.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
