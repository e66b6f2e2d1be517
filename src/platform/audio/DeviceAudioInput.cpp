#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/SoundDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <set>
#include <vector>

namespace platform {

using sounddevices::Quitting;

namespace {

// Never destroyed: an input held by a static object is destroyed after
// every function-local static, and still unregisters itself then.
std::set<DeviceAudioInput *> &liveInputs()
{
    static auto *s = new std::set<DeviceAudioInput *>;
    return *s;
}

// The one thread that reads every source. It ends with the application
// object, after every stream has been stopped.
QThread *soundThread()
{
    static QThread *thread = [] {
        auto *t = new QThread;
        t->setObjectName(QStringLiteral("sound-in"));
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
        if (!Quitting()) m_source->deleteLater();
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

void DeviceAudioInput::stopAll()
{
    for (DeviceAudioInput *i : std::set<DeviceAudioInput *>(liveInputs())) {
        i->stop();
        if (Quitting()) {
            SourceReader *reader = i->m_reader;
            inSoundThread([reader] { reader->release(); });
        }
    }
}

void DeviceAudioInput::endAll()
{
    stopAll();
    soundThread()->quit();
    soundThread()->wait(2000);
}

// ---- Input --------------------------------------------------------------

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AudioInput(parent)
{
    liveInputs().insert(this);
    sounddevices::WatchApplicationEnd();
    m_reader = new SourceReader(this);
    m_reader->moveToThread(soundThread());
}

DeviceAudioInput::~DeviceAudioInput()
{
    stop();
    SourceReader *reader = m_reader;
    inSoundThread([reader] {
        reader->release();
        if (!Quitting()) reader->deleteLater();
    });
    liveInputs().erase(this);
}

bool DeviceAudioInput::start(int sampleRate, int channels, Capture capture)
{
    stop();
    m_error.clear();
    sounddevices::WatchApplicationEnd();
    if (Quitting()) {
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

} // namespace platform
