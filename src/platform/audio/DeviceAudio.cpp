#include "platform/audio/DeviceAudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace platform {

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

// Once the application is going away, sinks and sources are stopped and
// left alone: deleting one then would run the backend's clean-up without
// its event loop.
bool g_quitting = false;

// The one thread that feeds every sink and reads every source. It ends with
// the application object, after every stream has been stopped.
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

// ---- The sink, in the sound thread ----------------------------------------

// Everything of one output that lives in the sound thread: the sink of the
// running stream and the timer that keeps its buffer full. The window
// thread reads the clock through heard() and end(), under the lock.
class SinkFeeder : public QObject {
public:
    explicit SinkFeeder(DeviceAudioOutput *owner) : m_owner(owner), m_timer(this)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &SinkFeeder::feed);
    }

    // In the sound thread. Starts a stream on a sink of its own and fills
    // its buffer.
    bool open(const QAudioDevice &device, const QAudioFormat &format, AudioOutput::Render render, int stream)
    {
        close();
        // Every stream gets a sink of its own: a sink stopped and started
        // again at once (a seek while playing) plays each later stream with
        // growing gaps, until 1.5 s of sound take several seconds.
        release();
        auto *sink = new QAudioSink(device, format);
        sink->setBufferSize(qsizetype(format.bytesForDuration(qint64(DeviceAudioOutput::BufferMs) * 1000)));
        connect(sink, &QAudioSink::stateChanged, this, [this, stream](QAudio::State s) {
            if (m_io && m_stream == stream && s == QAudio::StoppedState && deviceError(m_sink->error())) {
                close();
                QMetaObject::invokeMethod(m_owner, [owner = m_owner, stream] { owner->onFeederFailed(stream); },
                                          Qt::QueuedConnection);
            }
        });
        QIODevice *io = sink->start();
        QMutexLocker lock(&m_lock);
        m_sink = sink;
        if (!io || deviceError(sink->error())) {
            sink->stop();
            return false;
        }
        m_io = io;
        m_format = format;
        m_render = std::move(render);
        m_stream = stream;
        m_written = 0;
        m_end = -1;
        m_serverReading = false;
        lock.unlock();
        feed();
        m_timer.start();
        return true;
    }

    // In the sound thread: silences the stream at once; the render is not
    // called again.
    void close()
    {
        m_timer.stop();
        QMutexLocker lock(&m_lock);
        m_render = {};
        if (!m_io) return;
        m_io = nullptr;
        if (m_sink) m_sink->stop();
    }

    void release()
    {
        close();
        QMutexLocker lock(&m_lock);
        if (!m_sink) return;
        m_sink->disconnect(this);
        m_sink->stop();
        // The PulseAudio sink runs the event loop in its destructor; deleting
        // it later keeps that out of the step that stopped the sound.
        if (!g_quitting) m_sink->deleteLater();
        m_sink = nullptr;
    }

    // Any thread.
    qint64 heard() const
    {
        QMutexLocker lock(&m_lock);
        return heardLocked();
    }
    qint64 end() const
    {
        QMutexLocker lock(&m_lock);
        return m_io ? m_end : -1;
    }
    qint64 bufferFrames() const
    {
        QMutexLocker lock(&m_lock);
        return m_io && m_sink ? m_sink->bufferSize() / m_format.bytesPerFrame() : 0;
    }

private:
    qint64 heardLocked() const
    {
        if (!m_io || !m_sink) return 0;
        const int bytesPerFrame = m_format.bytesPerFrame();
        if (!m_serverReading) {
            // Before the server reads, the sink's processed time only
            // interpolates the wall clock; it would run ahead of the sound.
            const qint64 queued = (m_sink->bufferSize() - m_sink->bytesFree()) / bytesPerFrame;
            if (m_written - queued <= 0) return 0;
            m_serverReading = true;
        }
        const qint64 frames = m_sink->processedUSecs() * m_format.sampleRate() / 1000000;
        return std::clamp<qint64>(frames, 0, m_written);
    }

    void feed()
    {
        QMutexLocker lock(&m_lock);
        if (!m_io) return;
        const int channels = m_format.channelCount();
        const int bytesPerFrame = m_format.bytesPerFrame();
        // Note whether the server has started reading before the buffer is
        // topped up again.
        heardLocked();
        const qint64 freeFrames = m_sink->bytesFree() / bytesPerFrame;
        if (freeFrames <= 0) return;
        const bool ended = m_end >= 0;
        lock.unlock();
        m_buffer.resize(size_t(freeFrames * channels));
        qint64 n = 0;
        if (!ended) n = std::clamp<qint64>(m_render(m_buffer.data(), freeFrames), 0, freeFrames);
        // After the end the stream goes on with silence until the last of
        // the sound has been heard, so that even a clip shorter than the
        // server's start threshold is played.
        std::fill(m_buffer.begin() + n * channels, m_buffer.end(), qint16(0));
        lock.relock();
        if (!m_io) return;
        if (!ended && n < freeFrames) m_end = m_written + n;
        const qint64 bytes = m_io->write(reinterpret_cast<const char *>(m_buffer.data()),
                                         freeFrames * bytesPerFrame);
        if (bytes > 0) m_written += bytes / bytesPerFrame;
    }

    DeviceAudioOutput *m_owner;
    QTimer m_timer;
    mutable QMutex m_lock;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QAudioFormat m_format;
    AudioOutput::Render m_render;
    std::vector<qint16> m_buffer;
    int m_stream = 0;
    qint64 m_written = 0;       // frames handed to the sink, silence after the end included
    qint64 m_end = -1;          // frames of real sound, once the render has ended
    mutable bool m_serverReading = false;
};

// ---- Output -------------------------------------------------------------

DeviceAudioOutput::DeviceAudioOutput(QObject *parent) : AudioOutput(parent)
{
    liveOutputs().insert(this);
    watchApplicationEnd();
    m_feeder = new SinkFeeder(this);
    m_feeder->moveToThread(soundThread());
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DeviceAudioOutput::tick);
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    stop();
    SinkFeeder *feeder = m_feeder;
    inSoundThread([feeder] {
        feeder->release();
        // Events the feeder posted to this output are dropped with it.
        if (!g_quitting) feeder->deleteLater();
    });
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
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_error = QStringLiteral("no sound output device");
        return false;
    }
    const QAudioFormat format = pcmFormat(sampleRate, channels);
    const int stream = ++m_stream;
    bool opened = false;
    SinkFeeder *feeder = m_feeder;
    inSoundThread([&] { opened = feeder->open(device, format, std::move(render), stream); });
    if (!opened) {
        m_error = QStringLiteral("the sound output device could not be opened");
        return false;
    }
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
    SinkFeeder *feeder = m_feeder;
    inSoundThread([feeder] { feeder->close(); });
}

void DeviceAudioOutput::onFeederFailed(int stream)
{
    if (!m_active || stream != m_stream) return;
    stop();
    emit failed();
}

qint64 DeviceAudioOutput::heardFrames() const
{
    return m_active ? m_feeder->heard() : 0;
}

qint64 DeviceAudioOutput::bufferFrames() const
{
    return m_active ? m_feeder->bufferFrames() : 0;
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
    const qint64 end = m_feeder->end();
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
    for (DeviceAudioOutput *o : std::set<DeviceAudioOutput *>(liveOutputs())) {
        o->stop();
        if (g_quitting) {
            SinkFeeder *feeder = o->m_feeder;
            inSoundThread([feeder] { feeder->release(); });
        }
    }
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
