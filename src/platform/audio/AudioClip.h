#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace platform {

// What went wrong in the last step of a sound object. Every failing step
// leaves the object as it was before it and says why in errorString().
enum class AudioError {
    None,
    FileMissing,   // no such file (or a folder)
    EmptyFile,     // the file has no bytes
    Unreadable,    // the file can't be read (permissions, I/O error)
    NotSound,      // not an MP3 or WAV file libsndfile can decode, or no sound in it
    OutOfMemory,   // the decoded sound does not fit in memory
    NotOpen,       // nothing is open
    OutOfRange,    // a position before the start or past the end
    NoDevice,      // no sound output or input device, or it could not be opened
    DeviceFailed,  // the device went away while playing or recording
    BadCommand,    // a command the control does not know, or not in this state
};

class RecordedSamples;

// A whole sound file decoded into memory: 16-bit samples, interleaved when
// there are two channels. Copies share the samples.
class AudioClip {
public:
    AudioClip() = default;

    // Decodes an MP3 or WAV file (anything libsndfile reads). A failure
    // gives a null clip and sets *error and *message.
    static AudioClip load(const QString &path, AudioError *error = nullptr,
                          QString *message = nullptr);
    // A clip of samples made here (a recording).
    static AudioClip fromSamples(std::vector<qint16> samples, int sampleRate, int channels,
                                 const QString &name = QString());

    bool isNull() const { return !d; }
    QString fileName() const;
    int sampleRate() const;
    int channels() const;
    qint64 frames() const;
    double duration() const;  // seconds
    const qint16 *samples() const;  // frames() × channels() values
    // Sample frame of a time in seconds / milliseconds (rounded to the nearest).
    qint64 frameAt(double seconds) const;
    qint64 frameAtMs(qint64 ms) const;
    // The file held less sound than its header announced (a cut-off MP3):
    // the clip has what could be decoded.
    bool truncated() const;

private:
    friend class RecordedSamples;
    struct Data;
    std::shared_ptr<const Data> d;
};

// A take as it is recorded: frames appended in place, in room for the
// longest take set aside when the first ones come, so that they never move.
// A clip of what it holds so far shares its samples, copying none; what is
// appended later does not change that clip, which may be played (read in
// the sound thread) while the take grows.
class RecordedSamples {
public:
    RecordedSamples(int sampleRate, int channels, qint64 maxFrames, const QString &name);

    // Appends up to the room left; returns how many frames it took.
    qint64 append(const qint16 *frames, qint64 count);
    qint64 frames() const { return m_frames; }
    AudioClip clip() const;

private:
    std::shared_ptr<qint16[]> m_samples;   // room for m_maxFrames, made at the first append
    int m_sampleRate;
    int m_channels;
    qint64 m_maxFrames;
    qint64 m_frames = 0;
    QString m_name;
};

} // namespace platform
