/*
 * Drives one sound device by combining a player, which holds the current clip, with a recorder
 * that is made on the first record(). While recording, position and length come from the recorder;
 * stop() then moves the take into the player, so playing and seeking work on it like on a file.
 * Pieces of the take may still arrive after the stop, and m_holdsTake says whether they belong to
 * what the device holds. Steps end in ok() or fail(), which leave the result for error() and
 * errorString().
 */
#include "platform/audio/MciDevice.h"
#include "platform/audio/AudioRecorder.h"

#include <QFileInfo>
#include <algorithm>

namespace platform {

MciDevice::MciDevice(QObject *parent) : QObject(parent)
{
    connect(&m_player, &AudioPlayer::finished, this, &MciDevice::finished);
}

// Defined here because the header only forward-declares AudioRecorder, and unique_ptr needs the
// complete type to delete it.
MciDevice::~MciDevice() = default;

bool MciDevice::fail(AudioError e, const QString &text)
{
    m_error = e;
    m_errorString = text;
    return false;
}

// Clears the recording problem too, so soundProblem() lasts only until the next step that works.
bool MciDevice::ok()
{
    m_error = AudioError::None;
    m_errorString.clear();
    m_problem = SoundProblem::None;
    return true;
}

void MciDevice::holdTake()
{
    // Measured before setClip() swaps the sound. With 800 frames held and a take grown to 1000, a
    // position of 800 moves on to 1000, while one of 300 stays at 300.
    const bool atEnd = m_player.positionFrames() >= m_player.lengthFrames();
    const qint64 position = m_player.positionFrames();
    m_player.setClip(m_recorder->take());
    m_player.seek(atEnd ? m_player.lengthFrames() : std::min(position, m_player.lengthFrames()));
}

bool MciDevice::open(const QString &file, const QString &deviceType)
{
    close();
    const bool wave = deviceType.compare(QLatin1String("WaveAudio"), Qt::CaseInsensitive) == 0;
    if (wave) {
        // The recording device: the file only gives what it holds at first.
        const QFileInfo fi(file);
        // A missing or empty file becomes a mono clip of no frames at the recorder's rate, so the
        // device opens with length 0.
        if (!fi.isFile() || fi.size() == 0) {
            m_player.setClip(AudioClip::fromSamples({}, AudioRecorder::SampleRate, 1, file));
        } else if (!m_player.open(file)) {
            return fail(m_player.error(), m_player.errorString());
        }
    } else if (!m_player.open(file)) {
        return fail(m_player.error(), m_player.errorString());
    }
    m_file = file;
    m_open = true;
    m_waveAudio = wave;
    return ok();
}

void MciDevice::close()
{
    if (m_recorder) m_recorder->stop();
    // From here, pieces of an earlier take that come late no longer reach the player, though the
    // recorder object is kept for the next record().
    m_holdsTake = false;
    m_player.close();
    m_file.clear();
    m_open = false;
    m_waveAudio = false;
    m_paused = false;
    ok();
}

bool MciDevice::play(qint64 fromMs)
{
    if (!m_open) return fail(AudioError::NotOpen, QStringLiteral("the device is not open"));
    if (isRecording()) return fail(AudioError::BadCommand, QStringLiteral("the device is recording"));
    // Fragments that came after the stop belong to the take played back.
    if (m_holdsTake && m_player.lengthFrames() != m_recorder->recordedFrames()) holdTake();
    // The default of -1 skips the seek and plays from where the player stands.
    if (fromMs >= 0) {
        if (!m_player.seekMs(fromMs)) return fail(m_player.error(), m_player.errorString());
    }
    if (!m_player.play()) return fail(m_player.error(), m_player.errorString());
    m_paused = false;
    return ok();
}

bool MciDevice::stop()
{
    if (!m_open) return fail(AudioError::NotOpen, QStringLiteral("the device is not open"));
    if (isRecording()) {
        m_recorder->stop();
        m_player.setClip(m_recorder->take());
        // Puts the position at the end of the take, so a play() without a start position has
        // nothing left to play; seek or pass fromMs to hear it.
        m_player.seek(m_player.lengthFrames());
        return ok();
    }
    m_player.pause();
    m_paused = false;
    return ok();
}

bool MciDevice::pause()
{
    if (!m_open) return fail(AudioError::NotOpen, QStringLiteral("the device is not open"));
    if (isRecording()) return stop();
    // m_paused is set only if something was playing, so pausing a stopped device leaves mode() at
    // "stopped".
    if (m_player.isPlaying()) {
        m_player.pause();
        m_paused = true;
    }
    return ok();
}

bool MciDevice::isPaused() const { return m_open && m_paused && !m_player.isPlaying(); }

bool MciDevice::seek(qint64 ms)
{
    if (!m_open) return fail(AudioError::NotOpen, QStringLiteral("the device is not open"));
    // Ended first so that the range check below measures the finished take, not the empty clip
    // record() put in the player.
    if (isRecording()) stop();
    const qint64 frame = m_player.clip().frameAtMs(ms);
    // A frame equal to the length is allowed: it is the end position.
    if (frame < 0 || frame > m_player.lengthFrames())
        return fail(AudioError::OutOfRange,
                    QStringLiteral("position %1 ms is outside the sound (0 .. %2 ms)").arg(ms).arg(lengthMs()));
    m_player.pause();
    m_player.seek(frame);
    m_paused = false;
    return ok();
}

bool MciDevice::record()
{
    if (!m_open) return fail(AudioError::NotOpen, QStringLiteral("the device is not open"));
    if (!m_waveAudio)
        return fail(AudioError::BadCommand, QStringLiteral("only the wave-audio device records"));
    m_player.stop();
    m_paused = false;
    // Made and connected once, then reused; connecting on each record() would repeat the signals.
    if (!m_recorder) {
        m_recorder = std::make_unique<AudioRecorder>();
        connect(m_recorder.get(), &AudioRecorder::failed, this, [this] {
            m_error = m_recorder->error();
            m_errorString = m_recorder->errorString();
            m_problem = m_recorder->soundProblem();
            if (m_holdsTake) holdTake();
            emit recordingFailed();
        });
        connect(m_recorder.get(), &AudioRecorder::opened, this, &MciDevice::recordingOpened);
        connect(m_recorder.get(), &AudioRecorder::takeGrew, this, [this] {
            // A clip being played is not swapped under the listener; the next play() sees the
            // differing lengths and fetches the rest.
            if (m_holdsTake && !isRecording() && !m_player.isPlaying()) holdTake();
        });
    }
    // The old clip is replaced only after the recorder has started, so a refused start leaves it
    // in the player.
    if (!m_recorder->record()) {
        fail(m_recorder->error(), m_recorder->errorString());
        m_problem = m_recorder->soundProblem();
        return false;
    }
    // The take replaces what the device held.
    m_player.setClip(AudioClip::fromSamples({}, AudioRecorder::SampleRate, 1, m_file));
    m_holdsTake = true;
    return ok();
}

bool MciDevice::isRecording() const { return m_recorder && m_recorder->isRecording(); }
bool MciDevice::isRecordingOpen() const { return isRecording() && m_recorder->isOpen(); }

qint64 MciDevice::positionMs() const
{
    if (!m_open) return 0;
    if (isRecording()) return m_recorder->recordedMs();
    return m_player.positionMs();
}

qint64 MciDevice::lengthMs() const
{
    if (!m_open) return 0;
    if (isRecording()) return m_recorder->recordedMs();
    return m_player.lengthMs();
}

QString MciDevice::mode() const
{
    if (!m_open) return QStringLiteral("not open");
    if (isRecording()) return QStringLiteral("recording");
    if (m_player.isPlaying()) return QStringLiteral("playing");
    return m_paused ? QStringLiteral("paused") : QStringLiteral("stopped");
}

} // namespace platform
