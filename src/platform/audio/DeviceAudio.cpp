#include "platform/audio/DeviceAudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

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

void stopEverything()
{
    g_quitting = true;
    DeviceAudioOutput::stopAll();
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

DeviceAudioOutput::DeviceAudioOutput(QObject *parent) : AudioOutput(parent)
{
    liveOutputs().insert(this);
    watchApplicationEnd();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DeviceAudioOutput::feed);
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    stop();
    releaseSink();
    liveOutputs().erase(this);
}

void DeviceAudioOutput::releaseSink()
{
    if (!m_sink) return;
    m_sink->disconnect(this);
    m_sink->stop();
    // The PulseAudio sink runs the event loop in its destructor; deleting it
    // later keeps that out of whatever handler stopped the sound.
    if (!g_quitting && QCoreApplication::instance()) m_sink->deleteLater();
    m_sink = nullptr;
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
    // Every stream gets a sink of its own: a sink stopped and started again
    // at once (a seek while playing) plays each later stream with growing
    // gaps, until 1.5 s of sound take several seconds.
    releaseSink();
    m_sink = new QAudioSink(device, format);
    m_format = format;
    m_sink->setBufferSize(qsizetype(format.bytesForDuration(qint64(BufferMs) * 1000)));
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State s) {
        if (m_io && s == QAudio::StoppedState && deviceError(m_sink->error())) {
            stop();
            emit failed();
        }
    });
    QIODevice *io = m_sink->start();
    if (!io || deviceError(m_sink->error())) {
        m_error = QStringLiteral("the sound output device could not be opened");
        m_sink->stop();
        return false;
    }
    m_io = io;
    m_render = std::move(render);
    m_written = 0;
    m_end = -1;
    m_tickedMs = 0;
    m_serverReading = false;
    m_drained = false;
    ++m_stream;
    feed();
    m_timer.start();
    return true;
}

void DeviceAudioOutput::stop()
{
    ++m_stream;
    m_timer.stop();
    if (!m_io) return;
    m_io = nullptr;
    m_render = {};
    if (m_sink) m_sink->stop();
}

qint64 DeviceAudioOutput::heardFrames() const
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

qint64 DeviceAudioOutput::bufferFrames() const
{
    return m_io && m_sink ? m_sink->bufferSize() / m_format.bytesPerFrame() : 0;
}

void DeviceAudioOutput::feed()
{
    if (!m_io) return;
    const int stream = m_stream;
    const int channels = m_format.channelCount();
    const int bytesPerFrame = m_format.bytesPerFrame();
    // Note whether the server has started reading before the buffer is
    // topped up again.
    heardFrames();
    const qint64 freeFrames = m_sink->bytesFree() / bytesPerFrame;
    if (freeFrames > 0) {
        m_buffer.resize(size_t(freeFrames * channels));
        qint64 n = 0;
        if (m_end < 0) {
            n = std::clamp<qint64>(m_render(m_buffer.data(), freeFrames), 0, freeFrames);
            if (n < freeFrames) m_end = m_written + n;
        }
        // After the end the stream goes on with silence until the last of
        // the sound has been heard, so that even a clip shorter than the
        // server's start threshold is played.
        std::fill(m_buffer.begin() + n * channels, m_buffer.end(), qint16(0));
        const qint64 bytes = m_io->write(reinterpret_cast<const char *>(m_buffer.data()),
                                         freeFrames * bytesPerFrame);
        if (bytes > 0) m_written += bytes / bytesPerFrame;
    }
    if (!m_timer.isActive()) return;  // the first fill, from start()

    const qint64 heard = heardFrames();
    const qint64 ms = heard * 1000 / m_format.sampleRate();
    const qint64 delta = ms - m_tickedMs;
    m_tickedMs = ms;
    QPointer<DeviceAudioOutput> self(this);
    emit ticked(delta);
    if (!self || stream != m_stream) return;
    if (m_end >= 0 && !m_drained && heardFrames() >= m_end) {
        m_drained = true;
        emit drained();
    }
}

void DeviceAudioOutput::stopAll()
{
    for (DeviceAudioOutput *o : std::set<DeviceAudioOutput *>(liveOutputs())) {
        o->stop();
        if (g_quitting) o->releaseSink();
    }
    for (DeviceAudioInput *i : std::set<DeviceAudioInput *>(liveInputs())) {
        i->stop();
        if (g_quitting) i->releaseSource();
    }
}

// ---- Input --------------------------------------------------------------

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AudioInput(parent)
{
    liveInputs().insert(this);
    watchApplicationEnd();
}

DeviceAudioInput::~DeviceAudioInput()
{
    stop();
    releaseSource();
    liveInputs().erase(this);
}

void DeviceAudioInput::releaseSource()
{
    if (!m_source) return;
    m_source->disconnect(this);
    m_source->stop();
    if (!g_quitting && QCoreApplication::instance()) m_source->deleteLater();
    m_source = nullptr;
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
    if (m_source && format != m_format) releaseSource();
    if (!m_source) {
        m_source = new QAudioSource(device, format);
        m_format = format;
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State s) {
            if (m_io && s == QAudio::StoppedState && deviceError(m_source->error())) {
                m_io = nullptr;
                m_capture = {};
                emit failed();
            }
        });
    }
    QIODevice *io = m_source->start();
    if (!io || deviceError(m_source->error())) {
        m_error = QStringLiteral("the sound input device could not be opened");
        m_source->stop();
        return false;
    }
    m_io = io;
    m_capture = std::move(capture);
    connect(m_io, &QIODevice::readyRead, this, &DeviceAudioInput::readAvailable);
    return true;
}

void DeviceAudioInput::readAvailable()
{
    if (!m_io) return;
    const QByteArray bytes = m_io->readAll();
    const qint64 frames = bytes.size() / m_format.bytesPerFrame();
    if (frames > 0 && m_capture)
        m_capture(reinterpret_cast<const qint16 *>(bytes.constData()), frames);
}

void DeviceAudioInput::stop()
{
    if (!m_io) return;
    readAvailable();
    m_io->disconnect(this);
    m_io = nullptr;
    m_capture = {};
    if (m_source) m_source->stop();
}

void EndProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
