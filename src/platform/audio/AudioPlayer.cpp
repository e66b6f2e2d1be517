#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <soundtouch/SoundTouch.h>

namespace platform {

namespace {
constexpr qint64 StretchChunk = 2048;  // frames handed to SoundTouch at a time

qint16 toSample(float v)
{
    const long s = std::lrint(v * 32768.0f);
    return qint16(std::clamp<long>(s, -32768, 32767));
}

// The clip frames a stream played at `rate` has gone through once the
// listener has heard `heard` of its frames.
qint64 clipFramesAfter(qint64 heard, double rate)
{
    return rate == 1.0 ? heard : qint64(double(heard) * rate);
}

// The frames a stream at `rate` gives the sound of `clipFrames`: the fewest
// after which clipFramesAfter() reaches them, so that the position comes to
// the end of the sound just as its last frame is heard.
qint64 outputFramesFor(qint64 clipFrames, double rate)
{
    if (rate == 1.0 || clipFrames <= 0) return std::max<qint64>(clipFrames, 0);
    auto frames = qint64(std::ceil(double(clipFrames) / rate));
    while (frames > 0 && clipFramesAfter(frames - 1, rate) >= clipFrames) --frames;
    while (clipFramesAfter(frames, rate) < clipFrames) ++frames;
    return frames;
}
} // namespace

// One start's sound: the clip from a frame on, at a rate, up to the stop
// frame. It holds everything it reads, so the output may call it in its
// own thread after the player has moved on (or is gone).
class AudioPlayer::RenderJob {
public:
    RenderJob(const AudioClip &clip, qint64 from, double rate, std::shared_ptr<Controls> controls)
        : m_clip(clip), m_startFrame(from), m_feedPos(from), m_rate(rate), m_controls(std::move(controls))
    {
        if (m_rate == 1.0) return;
        m_stretch = std::make_unique<soundtouch::SoundTouch>();
        m_stretch->setSampleRate(uint(m_clip.sampleRate()));
        m_stretch->setChannels(uint(m_clip.channels()));
        m_stretch->setTempo(m_rate);
        // Only the tempo changes, nothing is resampled: the anti-alias
        // filter would only delay the sound, by 33 frames of silence at
        // its start.
        m_stretch->setSetting(SETTING_USE_AA_FILTER, 0);
    }

    qint64 render(qint16 *dst, qint64 frames)
    {
        const int channels = m_clip.channels();
        const qint64 stopAt = m_controls->stopFrame;
        const bool bounded = stopAt >= 0 && stopAt < m_clip.frames();
        // A stop frame ends the sound there but not the stream: silence
        // follows until the player is paused.
        const qint64 end = bounded ? std::max(stopAt, m_startFrame) : m_clip.frames();
        const qint16 *src = m_clip.samples();
        qint64 produced = 0;

        if (!m_stretch) {
            produced = std::clamp<qint64>(end - m_feedPos, 0, frames);
            std::copy_n(src + m_feedPos * channels, produced * channels, dst);
            m_feedPos += produced;
        } else {
            produced = renderStretched(dst, frames, end);
        }

        if (const double volume = m_controls->volume; volume < 1.0) {
            const float v = float(volume);
            for (qint64 i = 0; i < produced * channels; ++i) dst[i] = qint16(std::lrint(dst[i] * v));
        }
        if (bounded && produced < frames) {
            std::fill(dst + produced * channels, dst + frames * channels, qint16(0));
            produced = frames;
        }
        return produced;
    }

private:
    // The clip from the start frame to `end`, stretched: exactly
    // outputFramesFor() its frames, the first of them the start frame's
    // own. The stretcher sets each piece of the input up to one of its
    // sequences earlier than the rate would, so a segment simply flushed
    // at its end fell silent that much early (20 ms of a second at half
    // speed, up to 36 ms). Fed the segment's own end mirrored after it, the
    // stretcher fills the segment's time to its last frame with the
    // segment's last sound, and nothing of what follows it in the clip is
    // heard.
    qint64 renderStretched(qint16 *dst, qint64 frames, qint64 end)
    {
        const int channels = m_clip.channels();
        const qint16 *src = m_clip.samples();
        soundtouch::SoundTouch &st = *m_stretch;
        const qint64 total = outputFramesFor(end - m_startFrame, m_rate);
        qint64 produced = 0;
        while (produced < frames && m_given < total) {
            const qint64 want = std::min({frames - produced, total - m_given, StretchChunk});
            m_floatOut.resize(size_t(want * channels));
            const qint64 got = st.receiveSamples(m_floatOut.data(), uint(want));
            if (got > 0) {
                for (qint64 i = 0; i < got * channels; ++i)
                    dst[produced * channels + i] = toSample(m_floatOut[size_t(i)]);
                produced += got;
                m_given += got;
                continue;
            }
            qint64 k = StretchChunk;
            if (m_feedPos < end) {
                k = std::min(end - m_feedPos, StretchChunk);
                m_floatIn.resize(size_t(k * channels));
                const qint16 *from = src + m_feedPos * channels;
                for (qint64 i = 0; i < k * channels; ++i) m_floatIn[size_t(i)] = from[i] / 32768.0f;
                m_feedPos += k;
                m_mirrored = 0;   // a stop frame moved on: mirror the new end
            } else {
                // Back from the last frame fed to the start and forth
                // again, for as long as the stretcher asks.
                const qint64 length = m_feedPos - m_startFrame;
                m_floatIn.resize(size_t(k * channels));
                for (qint64 i = 0; i < k; ++i) {
                    const qint64 p = (m_mirrored + i) % (2 * length);
                    const qint64 frame = p < length ? m_feedPos - 1 - p : m_startFrame + (p - length);
                    for (int c = 0; c < channels; ++c)
                        m_floatIn[size_t(i * channels + c)] = src[frame * channels + c] / 32768.0f;
                }
                m_mirrored += k;
            }
            st.putSamples(m_floatIn.data(), uint(k));
        }
        return produced;
    }

    const AudioClip m_clip;
    const qint64 m_startFrame;
    qint64 m_feedPos;
    const double m_rate;
    const std::shared_ptr<Controls> m_controls;
    std::unique_ptr<soundtouch::SoundTouch> m_stretch;
    qint64 m_given = 0;      // stretched frames rendered
    qint64 m_mirrored = 0;   // frames of the mirrored end fed
    std::vector<float> m_floatIn;
    std::vector<float> m_floatOut;
};

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent)
{
    m_outputFromMakers = true;
    m_makersGeneration = AudioDeviceMakersGeneration();
    setOutput(CreateAudioOutput());
}

AudioPlayer::AudioPlayer(std::unique_ptr<AudioOutput> output, QObject *parent) : QObject(parent)
{
    setOutput(std::move(output));
}

AudioPlayer::~AudioPlayer()
{
    if (m_output) {
        m_output->disconnect(this);
        m_output->stop();
    }
}

void AudioPlayer::setOutput(std::unique_ptr<AudioOutput> output)
{
    if (m_output) {
        m_output->disconnect(this);
        m_output->stop();
    }
    m_output = std::move(output);
    connect(m_output.get(), &AudioOutput::ticked, this, &AudioPlayer::onTicked);
    connect(m_output.get(), &AudioOutput::drained, this, &AudioPlayer::onDrained);
    connect(m_output.get(), &AudioOutput::failed, this, &AudioPlayer::onFailed);
}

void AudioPlayer::refreshOutput()
{
    // A test installed or removed its manual clock since this player was
    // made: follow it, so long-lived players take part too.
    if (m_outputFromMakers && m_makersGeneration != AudioDeviceMakersGeneration()) {
        m_makersGeneration = AudioDeviceMakersGeneration();
        setOutput(CreateAudioOutput());
    }
}

void AudioPlayer::setState(State s)
{
    if (m_state == s) return;
    m_state = s;
    emit stateChanged(s);
}

void AudioPlayer::setError(AudioError e, const QString &text, SoundProblem problem)
{
    m_error = e;
    m_errorString = text;
    m_problem = problem;
}

bool AudioPlayer::open(const QString &path)
{
    AudioError e = AudioError::None;
    QString text;
    const AudioClip clip = AudioClip::load(path, &e, &text);
    if (clip.isNull()) {
        setError(e, text);
        return false;
    }
    setClip(clip);
    return true;
}

void AudioPlayer::setClip(const AudioClip &clip)
{
    haltOutput();
    m_clip = clip;
    m_pos = 0;
    m_lastPosition = 0;
    setStopFrame(-1);
    setError(AudioError::None);
    setState(Stopped);
}

void AudioPlayer::close() { setClip(AudioClip()); }

void AudioPlayer::haltOutput()
{
    if (m_output) m_output->stop();
}

bool AudioPlayer::startOutput(qint64 from)
{
    m_startFrame = from;
    m_lastPosition = from;
    auto job = std::make_shared<RenderJob>(m_clip, from, m_rate, m_controls);
    if (!m_output->start(m_clip.sampleRate(), m_clip.channels(),
                         [job](qint16 *dst, qint64 frames) { return job->render(dst, frames); })) {
        setError(AudioError::NoDevice, m_output->errorString(), m_output->problem());
        return false;
    }
    return true;
}

bool AudioPlayer::play()
{
    if (!isOpen()) {
        setError(AudioError::NotOpen, QStringLiteral("no sound is open"));
        return false;
    }
    setError(AudioError::None);
    if (m_state == Playing) return true;
    refreshOutput();
    if (m_pos >= m_clip.frames()) {
        m_pos = m_clip.frames();
        setState(Stopped);
        return true;
    }
    if (!startOutput(m_pos)) return false;
    setState(Playing);
    return true;
}

void AudioPlayer::pause()
{
    if (m_state != Playing) return;
    m_pos = positionFrames();
    haltOutput();
    setState(Paused);
}

void AudioPlayer::stop()
{
    haltOutput();
    m_pos = 0;
    m_lastPosition = 0;
    setState(Stopped);
}

bool AudioPlayer::seek(qint64 frame)
{
    if (!isOpen()) {
        setError(AudioError::NotOpen, QStringLiteral("no sound is open"));
        return false;
    }
    if (frame < 0 || frame > m_clip.frames()) {
        // A cut-off file says so: the place may well be inside the sound
        // its header announced.
        const QString cut = m_clip.truncated() ? QStringLiteral("; the file is cut short") : QString();
        setError(AudioError::OutOfRange,
                 QStringLiteral("position %1 s is outside the sound (0 .. %2 s%3)")
                     .arg(frame < 0 ? -1.0 : double(frame) / m_clip.sampleRate())
                     .arg(m_clip.duration())
                     .arg(cut));
        return false;
    }
    setError(AudioError::None);
    if (m_state == Playing) {
        haltOutput();
        m_pos = frame;
        if (frame >= m_clip.frames()) {
            setState(Stopped);
            return true;
        }
        if (!startOutput(frame)) {
            setState(Paused);
            return false;
        }
        return true;
    }
    m_pos = frame;
    m_lastPosition = frame;
    return true;
}

bool AudioPlayer::seekSeconds(double seconds)
{
    return seek(isOpen() ? m_clip.frameAt(seconds) : 0);
}

bool AudioPlayer::seekMs(qint64 ms)
{
    return seek(isOpen() ? m_clip.frameAtMs(ms) : 0);
}

qint64 AudioPlayer::positionFrames() const
{
    if (m_state != Playing) return m_pos;
    const qint64 moved = clipFramesAfter(m_output->heardByClockFrames(), m_rate);
    qint64 last = m_clip.frames();
    // What is heard past the stop frame is silence.
    if (const qint64 stopAt = m_stopFrame; stopAt >= 0) last = std::min(last, std::max(stopAt, m_startFrame));
    const qint64 at = std::min(m_startFrame + moved, last);
    // The last frame only once it has surely been heard: the clock may run
    // a little ahead of a server that has just stood, and the pause at the
    // end (the lesson engines' end watch) would drop what it had not yet
    // played.
    if (at == last && at > m_startFrame && m_startFrame + clipFramesAfter(m_output->heardFrames(), m_rate) < last)
        return last - 1;
    return at;
}

double AudioPlayer::position() const
{
    return isOpen() ? double(positionFrames()) / m_clip.sampleRate() : 0.0;
}

qint64 AudioPlayer::positionMs() const
{
    return isOpen() ? positionFrames() * 1000 / m_clip.sampleRate() : 0;
}

qint64 AudioPlayer::lengthMs() const
{
    return isOpen() ? m_clip.frames() * 1000 / m_clip.sampleRate() : 0;
}

void AudioPlayer::setRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0) return;
    rate = std::clamp(rate, 0.25, 4.0);
    if (rate == m_rate) return;
    if (m_state != Playing) {
        m_rate = rate;
        return;
    }
    const qint64 at = positionFrames();
    haltOutput();
    m_rate = rate;
    m_pos = at;
    if (!startOutput(at)) setState(Paused);
}

void AudioPlayer::setVolume(double volume)
{
    if (!std::isfinite(volume)) return;
    m_volume = std::clamp(volume, 0.0, 1.0);
    m_controls->volume = m_volume;
}

void AudioPlayer::setStopFrame(qint64 frame)
{
    m_stopFrame = frame < 0 ? -1 : frame;
    m_controls->stopFrame = m_stopFrame;
}

void AudioPlayer::onTicked(qint64 ms)
{
    if (m_state != Playing) return;
    m_lastPosition = positionFrames();
    emit ticked(ms);
}

void AudioPlayer::onDrained()
{
    if (m_state != Playing) return;
    haltOutput();
    m_pos = m_clip.frames();
    setState(Stopped);
    emit finished();
}

void AudioPlayer::onFailed()
{
    if (m_state != Playing) return;
    // What was heard up to the failure: the output's last tick.
    m_pos = m_lastPosition;
    const QString why = m_output->errorString();
    setError(AudioError::DeviceFailed, why.isEmpty() ? QStringLiteral("the sound device went away") : why,
             m_output->problem());
    setState(Paused);
}

} // namespace platform
