#include "platform/audio/DeviceAudioInput.h"
#include "platform/audio/SoundDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>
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

// Runs `f` in the sound thread, after what was handed to it before, and
// returns without waiting for it; once that thread has ended (the program
// is ending, every stream stopped), here and now.
template <class F>
void inSoundThread(F f)
{
    if (QThread::currentThread() == soundThread() || !soundThread()->isRunning()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(soundContext(), std::move(f), Qt::QueuedConnection);
}

// When the sound thread went into the call that may wait for the server
// that it is in (asking for the device, opening or closing a source), in
// steady-clock nanoseconds; 0 while it is in none.
std::atomic<qint64> g_inServerSince{0};
// The call (by g_inServerSince) that a take's open gave up waiting for: a
// start sees from it that the thread is still held up by the server.
std::atomic<qint64> g_givenUpOn{0};

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class InServer {
public:
    InServer() { g_inServerSince = nowNs(); }
    ~InServer() { g_inServerSince = 0; }
    InServer(const InServer &) = delete;
    InServer &operator=(const InServer &) = delete;
};

void giveUpOnTheServer()
{
    if (const qint64 since = g_inServerSince) g_givenUpOn = since;
}

bool stillGivenUp()
{
    const qint64 since = g_inServerSince;
    return since != 0 && since == g_givenUpOn;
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

// What an input and its reader share across the two threads: which take
// the input wants, which the reader has ended, the fragments captured
// until the window thread takes them, and the way back to the input while
// it exists.
struct InputLink {
    std::mutex lock;
    std::condition_variable endedChanged;
    DeviceAudioInput *owner = nullptr;   // null once the input is gone
    int wanted = 0;                      // the take the input wants running; 0: none
    int ended = 0;                       // the last take the reader has ended
    std::vector<std::pair<int, QByteArray>> pending;
    bool deliveryPosted = false;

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
        {
            std::lock_guard guard(lock);
            ended = std::max(ended, take);
        }
        endedChanged.notify_all();
        post([take](DeviceAudioInput *in) { in->onEnded(take); });
    }

    bool waitEnded(int take, int ms)
    {
        std::unique_lock guard(lock);
        return endedChanged.wait_for(guard, std::chrono::milliseconds(ms), [&] { return ended >= take; });
    }
};

// ---- The source, in the sound thread --------------------------------------

// Everything of one input that lives in the sound thread: the source, read
// as soon as the server hands it sound. Every call into the server is made
// here, where its waiting holds up no window.
class SourceReader : public QObject {
public:
    explicit SourceReader(std::shared_ptr<InputLink> link) : m_link(std::move(link)), m_patience(new QTimer(this))
    {
        m_patience->setSingleShot(true);
        connect(m_patience, &QTimer::timeout, this, [this] { endTake(); });
    }

    // Asks for the default input and opens it for `take`, unless the input
    // has given the take up meanwhile. A take still ending is cut where it
    // stands: a new one replaces it.
    void begin(int take, const QAudioFormat &format)
    {
        endTake();
        if (!m_link->wants(take)) {
            m_link->markEnded(take);
            return;
        }
        QAudioDevice device;
        bool anyDevice = true;
        {
            InServer waiting;
            device = QMediaDevices::defaultAudioInput();
            if (device.isNull()) anyDevice = !QMediaDevices::audioOutputs().isEmpty();
        }
        if (device.isNull()) {
            // With no device at all, no server answers.
            fail(take, anyDevice ? SoundProblem::NoOutput : SoundProblem::NoServer,
                 QStringLiteral("no sound input device"));
            return;
        }
        if (m_source && (format != m_format || device != m_device)) release();
        if (!m_source) {
            m_source = new QAudioSource(device, format);
            m_device = device;
            m_format = format;
            connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State s) {
                if (m_io && s == QAudio::StoppedState && deviceError(m_source->error())) {
                    dropIo();
                    fail(m_take, SoundProblem::ServerGone, QStringLiteral("the sound input device went away"));
                }
            });
        }
        QIODevice *io = nullptr;
        {
            InServer waiting;
            io = m_source->start();
            if (!io || deviceError(m_source->error())) {
                m_source->stop();
                io = nullptr;
            }
        }
        if (!io) {
            fail(take, SoundProblem::NoOutput, QStringLiteral("the sound input device could not be opened"));
            return;
        }
        m_io = io;
        m_take = take;
        m_readBytes = 0;
        m_began = Clock::now();
        connect(m_io, &QIODevice::readyRead, this, &SourceReader::readAvailable);
        m_link->post([take](DeviceAudioInput *in) { in->onOpened(take); });
        // Stopped, or given up, while the server kept the open waiting.
        if (!m_link->wants(take)) endTake();
    }

    // Ends `take`, stopped at `stoppedAt`: once what was read covers the
    // time it ran (on a busy machine the server hands its fragments over
    // late), or after a patience at the most.
    void finish(int take, Clock::time_point stoppedAt)
    {
        if (take != m_take || !m_io) {
            m_link->markEnded(take);
            return;
        }
        const qint64 ranUs = std::chrono::duration_cast<std::chrono::microseconds>(stoppedAt - m_began).count();
        m_wantedBytes = m_format.bytesForDuration(std::max<qint64>(ranUs, 0))
                        - m_format.bytesForDuration(SourceSlackMs * 1000);
        m_ending = true;
        readAvailable();
        if (!m_io) return;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stoppedAt).count();
        m_patience->start(int(std::max<qint64>(SourcePatienceMs - waited, 0)));
    }

    // Ends the running take with what was read: the source stops.
    void endTake()
    {
        if (!m_io) return;
        readOnce();
        dropIo();
        {
            InServer waiting;
            m_source->stop();
        }
        m_link->markEnded(m_take);
    }

    void release()
    {
        endTake();
        if (!m_source) return;
        m_source->disconnect(this);
        {
            InServer waiting;
            m_source->stop();
        }
        if (!Quitting()) m_source->deleteLater();
        m_source = nullptr;
    }

private:
    void readOnce()
    {
        if (!m_io) return;
        QByteArray bytes = m_io->readAll();
        if (bytes.isEmpty()) return;
        m_readBytes += bytes.size();
        m_link->push(m_take, std::move(bytes));
    }

    void readAvailable()
    {
        readOnce();
        if (m_ending && m_readBytes >= m_wantedBytes) endTake();
    }

    void dropIo()
    {
        if (m_io) m_io->disconnect(this);
        m_io = nullptr;
        m_ending = false;
        m_patience->stop();
    }

    void fail(int take, SoundProblem problem, const QString &why)
    {
        m_link->post([take, problem, why](DeviceAudioInput *in) { in->onFailed(take, problem, why); });
        m_link->markEnded(take);
    }

    std::shared_ptr<InputLink> m_link;
    QTimer *m_patience;
    QAudioSource *m_source = nullptr;
    QAudioDevice m_device;
    QAudioFormat m_format;
    QIODevice *m_io = nullptr;
    int m_take = 0;
    qint64 m_readBytes = 0;     // of this take
    Clock::time_point m_began;  // when this take's source started
    bool m_ending = false;      // stopped: waiting for the last fragments
    qint64 m_wantedBytes = 0;
    static constexpr int SourceSlackMs = 10, SourcePatienceMs = 400;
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
    // After the releases handed over before; a thread still held up by the
    // server is left behind.
    inSoundThread([] { soundThread()->quit(); });
    soundThread()->wait(2000);
}

// ---- Input --------------------------------------------------------------

DeviceAudioInput::DeviceAudioInput(QObject *parent) : AudioInput(parent), m_link(std::make_shared<InputLink>())
{
    liveInputs().insert(this);
    sounddevices::WatchApplicationEnd();
    m_link->owner = this;
    m_reader = new SourceReader(m_link);
    m_reader->moveToThread(soundThread());
    m_openWatch.setSingleShot(true);
    connect(&m_openWatch, &QTimer::timeout, this, [this] {
        giveUpOnTheServer();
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
    m_problem = SoundProblem::None;
    sounddevices::WatchApplicationEnd();
    if (Quitting()) {
        m_error = QStringLiteral("the program is ending");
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
    if (stillGivenUp()) {
        // The input thread still waits for the server on an earlier take:
        // this one could not open before the server answers.
        QMetaObject::invokeMethod(this, [this, take] {
            onFailed(take, SoundProblem::ServerSilent, QStringLiteral("the sound server does not answer"));
        }, Qt::QueuedConnection);
        return true;
    }
    SourceReader *reader = m_reader;
    const QAudioFormat format = pcmFormat(sampleRate, channels);
    inSoundThread([reader, take, format] { reader->begin(take, format); });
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
    inSoundThread([reader, take, stoppedAt] { reader->finish(take, stoppedAt); });
    const bool ended = m_link->waitEnded(take, StopWaitMs);
    deliver();
    if (ended) {
        m_delivering = false;
        m_capture = {};
    }
}

void DeviceAudioInput::onOpened(int take)
{
    if (take != m_take || !m_opening) return;
    m_opening = false;
    m_openWatch.stop();
}

void DeviceAudioInput::onEnded(int take)
{
    if (take != m_take || m_active) return;
    deliver();
    m_delivering = false;
    m_capture = {};
    // Stopped before the input thread came to open it: nothing was
    // opened, and nothing failed.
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
