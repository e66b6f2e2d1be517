/*
 * Simulates sound streams whose time moves only through advance(). The clock installs makers, and
 * the streams these build share one ManualAudioState with the clock: device availability, input
 * level and the lists of streams. Each clock step of at most 10 ms goes to the inputs first, which
 * push constant samples into their capture callback, then to the outputs, which pull frames from
 * their render callback and report ticked() and drained(). Destroying the clock puts the earlier
 * makers back.
 */
#include "platform/audio/ManualAudio.h"

#include <algorithm>

namespace platform {

struct ManualAudioState {
    bool outputAvailable = true;
    bool inputAvailable = true;
    qint16 inputLevel = 1000;
    // The lists don't own the streams: a deleted one leaves a null entry, which the loops over
    // these lists skip.
    QList<QPointer<ManualAudioOutput>> outputs;
    QList<QPointer<ManualAudioInput>> inputs;
};

namespace {
constexpr qint64 StepMs = 10;
}

// ---- Output -------------------------------------------------------------

ManualAudioOutput::ManualAudioOutput(QObject *parent)
    : ManualAudioOutput(std::make_shared<ManualAudioState>(), parent)
{
}

ManualAudioOutput::ManualAudioOutput(std::shared_ptr<ManualAudioState> state, QObject *parent)
    : AudioOutput(parent), m_state(std::move(state))
{
}

ManualAudioOutput::~ManualAudioOutput() = default;

// The flag belongs to the shared state, so it counts for the other outputs on it too; start()
// reads it, and a stream already running goes on.
void ManualAudioOutput::setAvailable(bool on) { m_state->outputAvailable = on; }

bool ManualAudioOutput::start(int sampleRate, int channels, Render render)
{
    stop();
    m_error.clear();
    m_problem = SoundProblem::None;
    if (!m_state->outputAvailable) {
        m_error = QStringLiteral("no sound output device");
        m_problem = SoundProblem::NoServer;
        return false;
    }
    m_render = std::move(render);
    m_rate = sampleRate;
    m_channels = channels;
    m_active = true;
    m_ended = false;
    m_drained = false;
    m_clockMs = 0;
    m_heard = 0;
    // Stays -1 until the render callback returns fewer frames than asked for.
    m_end = -1;
    m_heardSamples.clear();
    ++m_starts;
    ++m_stream;
    return true;
}

void ManualAudioOutput::stop()
{
    ++m_stream;
    m_active = false;
    m_render = {};
}

void ManualAudioOutput::fail(SoundProblem problem)
{
    if (!m_active) return;
    m_error = QStringLiteral("the sound server went away");
    m_problem = problem;
    // stop() leaves m_error and m_problem as they are, so handlers of failed() can read them, and
    // they find the stream already inactive.
    stop();
    emit failed();
}

void ManualAudioOutput::advance(qint64 ms)
{
    // A handler may stop the stream during a step; the rest of the time is then dropped.
    // advance(25) makes steps of 10, 10 and 5 ms.
    while (ms > 0 && m_active) {
        const qint64 s = std::min(ms, StepMs);
        ms -= s;
        step(s);
    }
}

void ManualAudioOutput::step(qint64 ms)
{
    // start() and stop() both change this number, so a step can tell after ticked() whether its
    // stream is still the current one.
    const int stream = m_stream;
    m_clockMs += ms;
    // Counted from the stream's start, so that rounding doesn't add up: at 11025 Hz the 10 ms
    // steps reach 110, 220, 330 and 441 frames.
    const qint64 target = m_clockMs * m_rate / 1000;
    const qint64 want = target - m_heard;
    if (want > 0 && !m_ended) {
        const size_t at = m_heardSamples.size();
        m_heardSamples.resize(at + size_t(want * m_channels));
        const qint64 got = std::clamp<qint64>(m_render(m_heardSamples.data() + at, want), 0, want);
        m_heardSamples.resize(at + size_t(got * m_channels));
        // A short answer ends the stream: with 4410 frames heard, 441 wanted and 100 delivered,
        // m_end becomes 4510. The render callback isn't asked again, while m_heard keeps following
        // the clock.
        if (got < want) {
            m_ended = true;
            m_end = m_heard + got;
        }
    }
    m_heard = target;
    QPointer<ManualAudioOutput> self(this);
    emit ticked(ms);
    if (!self || stream != m_stream) return;
    // Comes after ticked(), and m_drained keeps it to once per stream.
    if (m_ended && !m_drained && m_heard >= m_end) {
        m_drained = true;
        emit drained();
    }
}

// ---- Input --------------------------------------------------------------

ManualAudioInput::ManualAudioInput(QObject *parent)
    : ManualAudioInput(std::make_shared<ManualAudioState>(), parent)
{
}

ManualAudioInput::ManualAudioInput(std::shared_ptr<ManualAudioState> state, QObject *parent)
    : AudioInput(parent), m_state(std::move(state))
{
}

ManualAudioInput::~ManualAudioInput() = default;

void ManualAudioInput::setAvailable(bool on) { m_state->inputAvailable = on; }

bool ManualAudioInput::start(int sampleRate, int channels, Capture capture)
{
    stop();
    m_error.clear();
    if (!m_state->inputAvailable) {
        m_error = QStringLiteral("no sound input device");
        return false;
    }
    m_capture = std::move(capture);
    m_rate = sampleRate;
    m_channels = channels;
    m_clockMs = 0;
    m_captured = 0;
    m_active = true;
    return true;
}

void ManualAudioInput::stop()
{
    m_active = false;
    m_capture = {};
}

void ManualAudioInput::advance(qint64 ms)
{
    if (!m_active || ms <= 0) return;
    m_clockMs += ms;
    // As for outputs, the frames due come from the total time; a step too short for a whole frame
    // captures nothing, and its time counts towards the next.
    const qint64 target = m_clockMs * m_rate / 1000;
    const qint64 n = target - m_captured;
    m_captured = target;
    if (n <= 0) return;
    const std::vector<qint16> frames(size_t(n * m_channels), m_state->inputLevel);
    m_capture(frames.data(), n);
}

// ---- Clock --------------------------------------------------------------

ManualAudioClock::ManualAudioClock() : m_state(std::make_shared<ManualAudioState>())
{
    // The makers hold the state weakly, so they don't keep it alive. Called after it is gone, they
    // build a stream on a fresh default state that no clock advances.
    std::weak_ptr<ManualAudioState> weak = m_state;
    AudioDeviceMakers makers;
    makers.output = [weak]() -> std::unique_ptr<AudioOutput> {
        auto state = weak.lock();
        if (!state) state = std::make_shared<ManualAudioState>();
        auto out = std::make_unique<ManualAudioOutput>(state);
        state->outputs.append(out.get());
        return out;
    };
    makers.input = [weak]() -> std::unique_ptr<AudioInput> {
        auto state = weak.lock();
        if (!state) state = std::make_shared<ManualAudioState>();
        auto in = std::make_unique<ManualAudioInput>(state);
        state->inputs.append(in.get());
        return in;
    };
    makers.outputAvailable = [weak] {
        auto state = weak.lock();
        return !state || state->outputAvailable;
    };
    // The makers replaced here return in the destructor, so clocks that overlap must end in the
    // reverse order of their making.
    m_previous = SetAudioDeviceMakers(std::move(makers));
}

ManualAudioClock::~ManualAudioClock() { SetAudioDeviceMakers(std::move(m_previous)); }

void ManualAudioClock::advance(qint64 ms)
{
    // Step every stream together, so that players on the same clock stay
    // in step with each other as they would on the device.
    while (ms > 0) {
        const qint64 s = std::min(ms, StepMs);
        ms -= s;
        // Loops over a copy, because callbacks may make new streams, which append to the list;
        // those get their first time in the next step.
        for (const QPointer<ManualAudioInput> &in : QList<QPointer<ManualAudioInput>>(m_state->inputs))
            if (in) in->advance(s);
        for (const QPointer<ManualAudioOutput> &out : QList<QPointer<ManualAudioOutput>>(m_state->outputs))
            if (out) out->advance(s);
    }
}

void ManualAudioClock::setOutputAvailable(bool on) { m_state->outputAvailable = on; }
void ManualAudioClock::setInputAvailable(bool on) { m_state->inputAvailable = on; }
void ManualAudioClock::setInputLevel(qint16 level) { m_state->inputLevel = level; }

void ManualAudioClock::failPlaying(SoundProblem problem)
{
    // isActive() is asked just before each failure, since a failed() handler may have stopped
    // other outputs; outputs made by a handler aren't in the copy.
    for (const QPointer<ManualAudioOutput> &out : QList<QPointer<ManualAudioOutput>>(m_state->outputs))
        if (out && out->isActive()) out->fail(problem);
}

QList<ManualAudioOutput *> ManualAudioClock::outputs() const
{
    QList<ManualAudioOutput *> list;
    for (const auto &o : m_state->outputs)
        if (o) list.append(o.data());
    return list;
}

QList<ManualAudioInput *> ManualAudioClock::inputs() const
{
    QList<ManualAudioInput *> list;
    for (const auto &i : m_state->inputs)
        if (i) list.append(i.data());
    return list;
}

} // namespace platform
