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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <pulse/pulseaudio.h>
#include <set>
#include <vector>

namespace platform {

// ---- The connection to the sound server -------------------------------------

namespace {

// The program's one connection to the sound server for its outputs, run
// by libpulse in a thread of its own. Everything of it, and of every
// stream on it, is touched only with the loop locked (the callbacks run
// locked); never destroyed, so that an output held by a static object can
// still stop at the very end.
class PulseLink {
public:
    static PulseLink &instance()
    {
        if (!s_link) s_link = new PulseLink;
        return *s_link;
    }
    // At the program's end, every stream stopped: the connection is
    // closed and the thread ended.
    static void end()
    {
        if (s_link) s_link->close();
    }

    pa_threaded_mainloop *loop() const { return m_loop; }

    // With the loop locked: the connection, made (again) when there is
    // none or the server went away. Null, with `why`, when no server
    // answers.
    pa_context *context(QString *why)
    {
        if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY) return m_context;
        drop();
        if (!m_loop) {
            *why = QStringLiteral("the sound thread does not start");
            return nullptr;
        }
        QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (name.isEmpty()) name = "judou";
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.constData());
        if (!m_context) {
            *why = QStringLiteral("no connection to the sound server can be made");
            return nullptr;
        }
        pa_context_set_state_callback(m_context, [](pa_context *, void *loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        }, m_loop);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            *why = QStringLiteral("no sound server: ") + QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            drop();
            return nullptr;
        }
        const auto state = [this] { return pa_context_get_state(m_context); };
        waitLocked(ConnectMs, [&] { return !PA_CONTEXT_IS_GOOD(state()) || state() == PA_CONTEXT_READY; });
        if (state() != PA_CONTEXT_READY) {
            *why = PA_CONTEXT_IS_GOOD(state())
                       ? QStringLiteral("the sound server does not answer")
                       : QStringLiteral("no sound server: ") + QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            drop();
            return nullptr;
        }
        return m_context;
    }

    // With the loop locked: waits until `done` or `ms` have passed; the
    // loop signals at every change of state.
    bool waitLocked(int ms, const std::function<bool()> &done)
    {
        if (done()) return true;
        struct Alarm {
            pa_threaded_mainloop *loop;
            bool rang = false;
        } alarm{m_loop};
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        timeval at;
        pa_gettimeofday(&at);
        pa_timeval_add(&at, pa_usec_t(ms) * PA_USEC_PER_MSEC);
        pa_time_event *timer = api->time_new(api, &at, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *data) {
            auto *a = static_cast<Alarm *>(data);
            a->rang = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        }, &alarm);
        while (!done() && !alarm.rang) pa_threaded_mainloop_wait(m_loop);
        api->time_free(timer);
        return done();
    }

private:
    PulseLink()
    {
        m_loop = pa_threaded_mainloop_new();
        if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
        }
    }

    void close()
    {
        if (!m_loop) return;
        pa_threaded_mainloop_lock(m_loop);
        drop();
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
    }

    void drop()
    {
        if (!m_context) return;
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }

    static constexpr int ConnectMs = 5000;
    static inline PulseLink *s_link = nullptr;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

// Holds the loop's lock for a scope (nothing when the loop could not be
// made).
class LinkLock {
public:
    LinkLock() : m_loop(PulseLink::instance().loop())
    {
        if (m_loop) pa_threaded_mainloop_lock(m_loop);
    }
    ~LinkLock()
    {
        if (m_loop) pa_threaded_mainloop_unlock(m_loop);
    }
    LinkLock(const LinkLock &) = delete;
    LinkLock &operator=(const LinkLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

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
    PulseLink::end();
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

// ---- One play on the server -------------------------------------------------

// The stream of one start of an output, from start() until stop(). Its
// callbacks run in the loop's thread; the window thread reaches it under
// the loop's lock.
class PulseStream {
public:
    PulseStream(DeviceAudioOutput *owner, int id, AudioOutput::Render render)
        : m_owner(owner), m_id(id), m_render(std::move(render))
    {
    }
    ~PulseStream()
    {
        if (!m_stream) return;
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        // The server drops what is queued and takes the stream off the
        // sink at once.
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }

    // Connects the stream and fills its queue. False, with `why`, when
    // the server refuses it or there is no sink.
    bool open(pa_context *context, int sampleRate, int channels, QString *why)
    {
        m_spec.format = PA_SAMPLE_S16NE;
        m_spec.rate = uint32_t(sampleRate);
        m_spec.channels = uint8_t(channels);
        if (!pa_sample_spec_valid(&m_spec)) {
            *why = QStringLiteral("the sound device can't play %1 Hz, %2 channels").arg(sampleRate).arg(channels);
            return false;
        }
        m_bytesPerFrame = int(pa_frame_size(&m_spec));
        m_stream = pa_stream_new(context, "sound", &m_spec, nullptr);
        if (!m_stream) {
            *why = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
            return false;
        }
        pa_stream_set_state_callback(m_stream, [](pa_stream *, void *self) {
            static_cast<PulseStream *>(self)->stateChanged();
        }, this);
        pa_stream_set_write_callback(m_stream, [](pa_stream *, size_t bytes, void *self) {
            static_cast<PulseStream *>(self)->fill(bytes);
        }, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(DeviceAudioOutput::BufferMs) * PA_USEC_PER_MSEC, &m_spec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(pa_usec_to_bytes(pa_usec_t(DeviceAudioOutput::RequestMs) * PA_USEC_PER_MSEC, &m_spec));
        attr.fragsize = uint32_t(-1);
        // Without PA_STREAM_ADJUST_LATENCY: the server keeps the whole
        // queue asked for filled, instead of sizing the sink's buffer from
        // it and holding only what is left for the stream. Early requests
        // size the sink's buffer by the request alone (RequestMs), so a
        // start or a stop is heard at once even on a sink that can't
        // rewind what it has buffered; with neither flag that buffer is
        // most of the queue (on the test server's null sink the plays of a
        // segment were then heard up to 25 ms shorter or longer).
        const auto flags =
            pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_EARLY_REQUESTS);
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            *why = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
            return false;
        }
        const auto state = [this] { return pa_stream_get_state(m_stream); };
        PulseLink::instance().waitLocked(OpenMs, [&] { return state() != PA_STREAM_CREATING; });
        if (state() != PA_STREAM_READY) {
            *why = state() == PA_STREAM_CREATING ? QStringLiteral("the sound server does not answer")
                                                 : QString::fromUtf8(pa_strerror(pa_context_errno(context)));
            return false;
        }
        // The queue was filled in the loop's thread as the stream became
        // ready; this is only in case the server's request came late.
        fill(pa_stream_writable_size(m_stream));
        return true;
    }

    qint64 heard() const
    {
        if (!m_ready) return 0;
        pa_usec_t played = 0;
        if (pa_stream_get_time(m_stream, &played) < 0) return 0;
        return std::clamp<qint64>(qint64(played * m_spec.rate / PA_USEC_PER_SEC), 0, m_written);
    }
    qint64 end() const { return m_end; }
    qint64 queueFrames() const
    {
        const pa_buffer_attr *attr = m_ready ? pa_stream_get_buffer_attr(m_stream) : nullptr;
        return attr ? attr->tlength / m_bytesPerFrame : 0;
    }

private:
    void stateChanged()
    {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY) m_ready = true;
        pa_threaded_mainloop_signal(PulseLink::instance().loop(), 0);
        if (!m_ready || m_failed || PA_STREAM_IS_GOOD(state)) return;
        // The sink or the server went away while playing.
        m_failed = true;
        QMetaObject::invokeMethod(m_owner, [owner = m_owner, id = m_id] { owner->onStreamFailed(id); },
                                  Qt::QueuedConnection);
    }

    // Hands the server what it asked for: sound from the render, and after
    // its end silence, until the last of the sound has been heard, so that
    // even a clip shorter than the server's start threshold is played.
    void fill(size_t bytes)
    {
        if (!m_ready || m_failed || bytes == size_t(-1)) return;
        const qint64 frames = qint64(bytes) / m_bytesPerFrame;
        if (frames <= 0) return;
        const int channels = m_spec.channels;
        m_buffer.resize(size_t(frames * channels));
        qint64 n = 0;
        if (m_end < 0) {
            n = std::clamp<qint64>(m_render(m_buffer.data(), frames), 0, frames);
            if (n < frames) m_end = m_written + n;
        }
        std::fill(m_buffer.begin() + n * channels, m_buffer.end(), qint16(0));
        if (pa_stream_write(m_stream, m_buffer.data(), size_t(frames * m_bytesPerFrame), nullptr, 0,
                            PA_SEEK_RELATIVE) == 0)
            m_written += frames;
    }

    static constexpr int OpenMs = 5000;
    DeviceAudioOutput *m_owner;
    int m_id;
    AudioOutput::Render m_render;
    pa_sample_spec m_spec{};
    int m_bytesPerFrame = 2;
    pa_stream *m_stream = nullptr;
    bool m_ready = false;
    bool m_failed = false;
    std::vector<qint16> m_buffer;
    qint64 m_written = 0;       // frames handed to the server, silence after the end included
    qint64 m_end = -1;          // frames of real sound, once the render has ended
};

// ---- Output -------------------------------------------------------------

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
    watchApplicationEnd();
    if (g_quitting) {
        m_error = QStringLiteral("the program is ending");
        return false;
    }
    const int stream = ++m_stream;
    LinkLock lock;
    QString why;
    pa_context *context = PulseLink::instance().context(&why);
    if (!context) {
        m_error = QStringLiteral("no sound output device (%1)").arg(why);
        return false;
    }
    auto play = std::make_unique<PulseStream>(this, stream, std::move(render));
    if (!play->open(context, sampleRate, channels, &why)) {
        m_error = QStringLiteral("the sound output device could not be opened (%1)").arg(why);
        return false;
    }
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
    LinkLock lock;
    m_play.reset();
}

void DeviceAudioOutput::onStreamFailed(int stream)
{
    if (!m_active || stream != m_stream) return;
    stop();
    emit failed();
}

qint64 DeviceAudioOutput::heardFrames() const
{
    if (!m_active) return 0;
    LinkLock lock;
    return m_play->heard();
}

qint64 DeviceAudioOutput::bufferFrames() const
{
    if (!m_active) return 0;
    LinkLock lock;
    return m_play->queueFrames();
}

void DeviceAudioOutput::tick()
{
    if (!m_active) return;
    const int stream = m_stream;
    const qint64 heard = heardFrames();
    const qint64 ms = heard * 1000 / m_sampleRate;
    const qint64 delta = ms - m_tickedMs;
    m_tickedMs = ms;
    QPointer<DeviceAudioOutput> self(this);
    emit ticked(delta);
    if (!self || stream != m_stream) return;
    qint64 end = -1;
    {
        LinkLock lock;
        end = m_play->end();
    }
    if (end >= 0 && !m_drained && heardFrames() >= end) {
        m_drained = true;
        emit drained();
    }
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
