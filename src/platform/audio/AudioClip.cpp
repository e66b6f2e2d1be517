#include "platform/audio/AudioClip.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <new>
#include <sndfile.h>

namespace platform {

struct AudioClip::Data {
    QString fileName;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0;
    bool truncated = false;
    std::vector<qint16> samples;
};

namespace {

// Longer than any lesson; a header claiming more is damaged, and decoding
// stops there instead of exhausting memory.
constexpr qint64 MaxFrames = qint64(4) * 3600 * 48000;

void fail(AudioError *error, QString *message, AudioError e, const QString &text)
{
    if (error) *error = e;
    if (message) *message = text;
}

} // namespace

AudioClip AudioClip::load(const QString &path, AudioError *error, QString *message)
{
    fail(error, message, AudioError::None, QString());
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile()) {
        fail(error, message, AudioError::FileMissing, QStringLiteral("file not found: %1").arg(path));
        return {};
    }
    if (fi.size() == 0) {
        fail(error, message, AudioError::EmptyFile, QStringLiteral("empty file: %1").arg(path));
        return {};
    }

    SF_INFO info = {};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f) {
        fail(error, message, AudioError::NotSound,
             QStringLiteral("not a sound file: %1 (%2)").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
        return {};
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 192000) {
        sf_close(f);
        fail(error, message, AudioError::NotSound,
             QStringLiteral("unsupported sound format (%1 channels, %2 Hz): %3")
                 .arg(info.channels).arg(info.samplerate).arg(path));
        return {};
    }

    auto data = std::make_shared<Data>();
    data->fileName = path;
    data->sampleRate = info.samplerate;
    data->channels = info.channels;
    const qint64 announced = info.frames > 0 && info.frames < MaxFrames ? info.frames : 0;
    try {
        // The header's length is a guess for some MP3s: read until the
        // decoder has nothing more, growing the buffer when needed.
        // A damaged header may announce far more than the file holds: the
        // first guess is capped, and the buffer grows as the sound comes.
        const qint64 cap = qint64(info.samplerate) * 20 * 60;
        qint64 capacity = announced > 0 ? std::min(announced + 4096, cap) : qint64(info.samplerate) * 60;
        data->samples.resize(size_t(capacity * info.channels));
        qint64 got = 0;
        for (;;) {
            if (got == capacity) {
                if (capacity >= MaxFrames) break;
                capacity = std::min(MaxFrames, capacity * 2);
                data->samples.resize(size_t(capacity * info.channels));
            }
            const sf_count_t n = sf_readf_short(f, data->samples.data() + got * info.channels,
                                                capacity - got);
            if (n <= 0) break;
            got += n;
        }
        data->samples.resize(size_t(got * info.channels));
        data->samples.shrink_to_fit();
        data->frames = got;
    } catch (const std::bad_alloc &) {
        sf_close(f);
        fail(error, message, AudioError::OutOfMemory, QStringLiteral("sound too long to load: %1").arg(path));
        return {};
    }
    sf_close(f);

    if (data->frames == 0) {
        fail(error, message, AudioError::NotSound, QStringLiteral("no sound in file: %1").arg(path));
        return {};
    }
    // An MP3 frame's worth of difference is the decoder's rounding, not a
    // missing part.
    data->truncated = announced > 0 && data->frames + 2304 < announced;

    AudioClip clip;
    clip.d = std::move(data);
    return clip;
}

AudioClip AudioClip::fromSamples(std::vector<qint16> samples, int sampleRate, int channels,
                                 const QString &name)
{
    if (sampleRate <= 0 || channels < 1 || channels > 2) return {};
    auto data = std::make_shared<Data>();
    data->fileName = name;
    data->sampleRate = sampleRate;
    data->channels = channels;
    data->frames = qint64(samples.size()) / channels;
    samples.resize(size_t(data->frames * channels));
    data->samples = std::move(samples);
    AudioClip clip;
    clip.d = std::move(data);
    return clip;
}

QString AudioClip::fileName() const { return d ? d->fileName : QString(); }
int AudioClip::sampleRate() const { return d ? d->sampleRate : 0; }
int AudioClip::channels() const { return d ? d->channels : 0; }
qint64 AudioClip::frames() const { return d ? d->frames : 0; }
double AudioClip::duration() const { return d ? double(d->frames) / d->sampleRate : 0.0; }
const qint16 *AudioClip::samples() const { return d ? d->samples.data() : nullptr; }
bool AudioClip::truncated() const { return d && d->truncated; }

qint64 AudioClip::frameAt(double seconds) const
{
    if (!d || !std::isfinite(seconds)) return -1;
    const double f = seconds * d->sampleRate;
    if (f > double(MaxFrames)) return MaxFrames + 1;
    if (f < -double(MaxFrames)) return -1;
    return std::llround(f);
}

qint64 AudioClip::frameAtMs(qint64 ms) const
{
    if (!d) return -1;
    if (ms > MaxFrames || ms < -MaxFrames) return ms < 0 ? -1 : MaxFrames + 1;
    // Integer arithmetic, rounded to the nearest frame.
    const qint64 num = ms * d->sampleRate;
    return num >= 0 ? (num + 500) / 1000 : -((-num + 500) / 1000);
}

} // namespace platform
