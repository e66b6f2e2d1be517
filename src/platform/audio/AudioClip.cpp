#include "platform/audio/AudioClip.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sndfile.h>
#include <sys/mman.h>

namespace platform {

namespace {
struct FreeSamples {
    void operator()(qint16 *p) const { std::free(p); }
};
using Samples = std::unique_ptr<qint16[], FreeSamples>;
} // namespace

struct AudioClip::Data {
    QString fileName;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0;
    bool truncated = false;
    // Left uninitialised until decoded into: clearing and then copying
    // megabytes of samples costs more than decoding them. A recorded take
    // shares them with its later clips, which hold more frames.
    std::shared_ptr<qint16[]> samples;
};

namespace {

// A buffer of `size` samples. A lesson's megabytes are asked for in huge
// pages where the system offers them: a fault per 4 KB page costs as much
// as decoding them.
Samples allocSamples(qint64 size)
{
    const size_t bytes = size_t(std::max<qint64>(size, 1)) * sizeof(qint16);
    constexpr size_t Huge = size_t(2) << 20;
    void *p = nullptr;
    if (bytes >= 2 * Huge) {
        const size_t rounded = (bytes + Huge - 1) / Huge * Huge;
        p = std::aligned_alloc(Huge, rounded);
#ifdef MADV_HUGEPAGE
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
#endif
    }
    if (!p) p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return Samples(static_cast<qint16 *>(p));
}

// Moves the first `keep` samples into a new buffer of `size` samples.
Samples regrow(Samples old, qint64 keep, qint64 size)
{
    Samples grown = allocSamples(size);
    if (keep > 0) std::memcpy(grown.get(), old.get(), size_t(keep) * sizeof(qint16));
    return grown;
}

} // namespace

namespace {

// Longer than any lesson; a header claiming more is damaged, and decoding
// stops there instead of exhausting memory.
constexpr qint64 MaxFrames = qint64(4) * 3600 * 48000;

// Files up to this size are read whole and decoded from memory: the MP3
// decoder reads frame by frame, and a system call per frame costs more
// than the decoding itself.
constexpr qint64 MaxInMemory = 256 * 1024 * 1024;

struct MemoryFile {
    QByteArray bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void *user) { return static_cast<MemoryFile *>(user)->bytes.size(); }

sf_count_t memSeek(sf_count_t offset, int whence, void *user)
{
    auto *m = static_cast<MemoryFile *>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->bytes.size();
    const sf_count_t to = base + offset;
    if (to < 0 || to > m->bytes.size()) return -1;
    m->pos = to;
    return to;
}

sf_count_t memRead(void *ptr, sf_count_t count, void *user)
{
    auto *m = static_cast<MemoryFile *>(user);
    const sf_count_t n = std::clamp<sf_count_t>(m->bytes.size() - m->pos, 0, count);
    std::memcpy(ptr, m->bytes.constData() + m->pos, size_t(n));
    m->pos += n;
    return n;
}

sf_count_t memWrite(const void *, sf_count_t, void *) { return 0; }
sf_count_t memTell(void *user) { return static_cast<MemoryFile *>(user)->pos; }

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
    SNDFILE *f = nullptr;
    MemoryFile memory;
    if (fi.size() <= MaxInMemory) {
        if (!ReadWholeFile(path, &memory.bytes, MaxInMemory)) {
            fail(error, message, AudioError::Unreadable, QStringLiteral("cannot read %1").arg(path));
            return {};
        }
        SF_VIRTUAL_IO io = {memLength, memSeek, memRead, memWrite, memTell};
        f = sf_open_virtual(&io, SFM_READ, &info, &memory);
    } else {
        f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    }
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
        const int ch = info.channels;
        Samples samples = regrow(nullptr, 0, capacity * ch);
        qint64 got = 0;
        for (;;) {
            if (got == capacity) {
                if (capacity >= MaxFrames) break;
                capacity = std::min(MaxFrames, capacity * 2);
                samples = regrow(std::move(samples), got * ch, capacity * ch);
            }
            const sf_count_t n = sf_readf_short(f, samples.get() + got * ch, capacity - got);
            if (n <= 0) break;
            got += n;
        }
        // Give back a large unused part (a header that announced too much).
        if (capacity - got > qint64(info.samplerate) * 10)
            samples = regrow(std::move(samples), got * ch, got * ch);
        data->samples = std::move(samples);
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
    data->samples = regrow(nullptr, 0, data->frames * channels);
    if (data->frames > 0)
        std::memcpy(data->samples.get(), samples.data(), size_t(data->frames * channels) * sizeof(qint16));
    AudioClip clip;
    clip.d = std::move(data);
    return clip;
}

RecordedSamples::RecordedSamples(int sampleRate, int channels, qint64 maxFrames, const QString &name)
    : m_sampleRate(sampleRate), m_channels(channels), m_maxFrames(maxFrames), m_name(name)
{
}

qint64 RecordedSamples::append(const qint16 *frames, qint64 count)
{
    const qint64 taken = std::clamp<qint64>(count, 0, m_maxFrames - m_frames);
    if (taken == 0) return 0;
    // Only the pages written to are ever backed by memory.
    if (!m_samples) m_samples = allocSamples(m_maxFrames * m_channels);
    std::memcpy(m_samples.get() + m_frames * m_channels, frames, size_t(taken * m_channels) * sizeof(qint16));
    m_frames += taken;
    return taken;
}

AudioClip RecordedSamples::clip() const
{
    if (!m_samples) return AudioClip::fromSamples({}, m_sampleRate, m_channels, m_name);
    auto data = std::make_shared<AudioClip::Data>();
    data->fileName = m_name;
    data->sampleRate = m_sampleRate;
    data->channels = m_channels;
    data->frames = m_frames;
    data->samples = m_samples;
    AudioClip clip;
    clip.d = std::move(data);
    return clip;
}

QString AudioClip::fileName() const { return d ? d->fileName : QString(); }
int AudioClip::sampleRate() const { return d ? d->sampleRate : 0; }
int AudioClip::channels() const { return d ? d->channels : 0; }
qint64 AudioClip::frames() const { return d ? d->frames : 0; }
double AudioClip::duration() const { return d ? double(d->frames) / d->sampleRate : 0.0; }
const qint16 *AudioClip::samples() const { return d ? d->samples.get() : nullptr; }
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
