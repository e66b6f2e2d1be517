/*
 * Adapts three kinds of player control to one set of roles, each host owning a lesson player and a
 * second player for short sounds. Calls pass nearly straight through to the controls; what the
 * code adds is done by the helpers at the top, which work on the AudioPlayer beneath each control:
 * they clamp start places, turn a segment end into a stop frame, and read errors and the end of
 * the sound. So the hosts agree on these edges although their units and commands differ.
 */
#include "playback/EngineHosts.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MediaPlayerControl.h"
#include "platform/audio/MultimediaControl.h"
#include "platform/audio/SecondEngineControl.h"
#include <algorithm>
#include <cmath>

namespace playback {

using platform::AudioPlayer;

namespace {

// A start past the end of the recording goes to its last frame: the
// segment then plays nothing and ends with the recording, instead of the
// control ignoring the place and playing on from where it stood.
qint64 clampedMs(const AudioPlayer &player, qint64 ms)
{
    // With a 5000 ms recording, 6000 becomes 4999 and -20 becomes 0. The inner max keeps the upper
    // bound at 0 for an empty recording, since std::clamp needs a lower bound no greater than the
    // upper one.
    return std::clamp<qint64>(ms, 0, std::max<qint64>(0, player.lengthMs() - 1));
}

void stopPlayerAfter(AudioPlayer &player, double seconds)
{
    // These values mean no stop, so -1 also clears a stop left by an earlier segment. The finite
    // and range checks must come before the arithmetic, because converting NaN or a huge double to
    // an integer is undefined.
    if (!player.isOpen() || !std::isfinite(seconds) || seconds < 0 || seconds > 1e7) {
        player.setStopFrame(-1);
        return;
    }
    // Floor plus one always lands strictly past the end, even on a whole millisecond: 2.5 s gives
    // 2501 ms. At 44100 Hz that is 110294.1 frames, rounded up to 110295, so the position in
    // milliseconds can reach 2501 before silence falls.
    const double ms = std::floor(seconds * 1000.0) + 1.0;
    const auto frame = qint64(std::ceil(ms * player.clip().sampleRate() / 1000.0));
    // A stop at or beyond the last frame is dropped, as the recording ends there by itself.
    player.setStopFrame(frame < player.lengthFrames() ? frame : -1);
}

// Reports only failures of the output device. Any other error gives None, as does a player that is
// playing, and then `why` is left untouched. A device error for which the player names no problem
// still comes back as NoOutput, so the caller never takes it for success.
platform::SoundProblem problemOf(const AudioPlayer &player, QString *why)
{
    const platform::AudioError e = player.error();
    if (player.isPlaying() || (e != platform::AudioError::NoDevice && e != platform::AudioError::DeviceFailed))
        return platform::SoundProblem::None;
    if (why) *why = player.errorString();
    const platform::SoundProblem p = player.soundProblem();
    return p == platform::SoundProblem::None ? platform::SoundProblem::NoOutput : p;
}

// A pause or stop before the last frame is not an end. The open check matters because a player
// with no sound could otherwise satisfy the comparison with both numbers at 0.
bool finishedAtEnd(const AudioPlayer &player)
{
    return player.isOpen() && !player.isPlaying() && player.positionFrames() >= player.lengthFrames();
}

} // namespace

// ---- Media player ---------------------------------------------------------------

struct MediaPlayerHost::Players {
    platform::MediaPlayerControl lesson;   // WindowsMediaPlayer1
    platform::MediaPlayerControl second;   // WindowsMediaPlayer2
};

MediaPlayerHost::MediaPlayerHost() : m_p(std::make_unique<Players>()) {}
// Defaulted here rather than in the header because unique_ptr can delete Players only where the
// struct is complete; the other hosts do the same.
MediaPlayerHost::~MediaPlayerHost() = default;

std::unique_ptr<MediaPlayerHost> MediaPlayerHost::load()
{
    // The media player cannot start when there is no sound output to open.
    if (!platform::AudioOutputAvailable()) return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<MediaPlayerHost>(new MediaPlayerHost());
}

// Reaches the lesson player only; playSecond relies on the second player's own auto start.
void MediaPlayerHost::setAutoStart(bool on) { m_p->lesson.setAutoStart(on); }

void MediaPlayerHost::setVolume(int volume)
{
    m_p->lesson.setVolume(volume);
    m_p->second.setVolume(volume);
}

void MediaPlayerHost::setUrl(const QString &path) { m_p->lesson.setUrl(path); }
void MediaPlayerHost::setRate(double rate) { m_p->lesson.setRate(rate); }
void MediaPlayerHost::pause() { m_p->lesson.pause(); }
void MediaPlayerHost::play() { m_p->lesson.play(); }
double MediaPlayerHost::currentPosition() const { return m_p->lesson.currentPosition(); }

void MediaPlayerHost::setCurrentPosition(double seconds)
{
    AudioPlayer &p = m_p->lesson.player();
    if (!p.isOpen()) return;
    // The last frame's time in seconds: 44100 frames at 44100 Hz give 44099/44100, just under 1.
    // The cast makes the division a floating one, and an empty sound, which would give a negative
    // time, is held at 0.
    const double last = std::max(0.0, double(p.lengthFrames() - 1) / p.clip().sampleRate());
    m_p->lesson.setCurrentPosition(std::clamp(seconds, 0.0, last));
}

void MediaPlayerHost::stopAfter(double seconds) { stopPlayerAfter(m_p->lesson.player(), seconds); }

bool MediaPlayerHost::isOpen() const { return m_p->lesson.isOpen(); }
bool MediaPlayerHost::finished() const { return finishedAtEnd(m_p->lesson.player()); }
void MediaPlayerHost::playSecond(const QString &path) { m_p->second.setUrl(path); }

platform::SoundProblem MediaPlayerHost::soundProblem(QString *why) const
{
    return problemOf(m_p->lesson.player(), why);
}

platform::SoundProblem MediaPlayerHost::secondSoundProblem(QString *why) const
{
    return problemOf(m_p->second.player(), why);
}

// ---- Second engine ----------------------------------------------------------------

struct SecondEngineHost::Players {
    platform::SecondEngineControl lesson;
    platform::SecondEngineControl second;   // word sounds
};

SecondEngineHost::SecondEngineHost() : m_p(std::make_unique<Players>())
{
    // The lambdas capture this without a context object. That holds because the sender is owned by
    // the host and the host can be neither copied nor moved. onPosition is tested at each event,
    // so it may be set later or left empty.
    QObject::connect(&m_p->lesson, &platform::SecondEngineControl::positionChanged, [this] {
        if (onPosition) onPosition();
    });
    // The last event comes when the sound has played to its end.
    QObject::connect(&m_p->lesson, &platform::SecondEngineControl::finished, [this] {
        // Passed on as one more position event, so a listener that checks for the end on these
        // events gets a last chance to see it.
        if (onPosition) onPosition();
    });
}

SecondEngineHost::~SecondEngineHost() = default;

void SecondEngineHost::setSource(const QString &path) { m_p->lesson.setSource(path); }

void SecondEngineHost::setVolume(int volume)
{
    m_p->lesson.setVolume(volume);
    m_p->second.setVolume(volume);
}

void SecondEngineHost::play() { m_p->lesson.play(); }
void SecondEngineHost::stop() { m_p->lesson.stop(); }
long SecondEngineHost::positionMs() const { return long(m_p->lesson.position()); }

void SecondEngineHost::setPositionMs(long ms)
{
    // The clamp needs the length of the loaded sound, so a place set before a file is open is
    // ignored.
    if (m_p->lesson.isOpen()) m_p->lesson.setPosition(clampedMs(m_p->lesson.player(), ms));
}

void SecondEngineHost::stopAfter(double seconds) { stopPlayerAfter(m_p->lesson.player(), seconds); }

bool SecondEngineHost::isOpen() const { return m_p->lesson.isOpen(); }
bool SecondEngineHost::finished() const { return finishedAtEnd(m_p->lesson.player()); }

platform::SoundProblem SecondEngineHost::soundProblem(QString *why) const
{
    return problemOf(m_p->lesson.player(), why);
}

platform::SoundProblem SecondEngineHost::secondSoundProblem(QString *why) const
{
    return problemOf(m_p->second.player(), why);
}

void SecondEngineHost::playSecond(const QString &path)
{
    // Setting the source is followed by an explicit play, unlike the media player, where setting
    // the URL is enough.
    m_p->second.setSource(path);
    m_p->second.play();
}

// ---- Multimedia control -------------------------------------------------------------

struct MciHost::Players {
    platform::MultimediaControl lesson;   // MMControl1
    platform::MultimediaControl second;   // MMControl2
};

MciHost::MciHost() : m_p(std::make_unique<Players>()) {}
MciHost::~MciHost() = default;

void MciHost::command(const QString &cmd) { m_p->lesson.setCommand(cmd); }
void MciHost::setFileName(const QString &path) { m_p->lesson.setFileName(path); }

void MciHost::setFrom(long ms)
{
    // Clamped against the length at the time of this call, so the file has to be opened first.
    m_p->lesson.setFrom(clampedMs(m_p->lesson.device().player(), ms));
}

void MciHost::stopAfter(double seconds) { stopPlayerAfter(m_p->lesson.device().player(), seconds); }

long MciHost::positionMs() const { return long(m_p->lesson.position()); }
bool MciHost::isOpen() const { return m_p->lesson.isOpen(); }
bool MciHost::finished() const { return finishedAtEnd(m_p->lesson.device().player()); }

platform::SoundProblem MciHost::soundProblem(QString *why) const
{
    return problemOf(m_p->lesson.device().player(), why);
}

platform::SoundProblem MciHost::secondSoundProblem(QString *why) const
{
    return problemOf(m_p->second.device().player(), why);
}

void MciHost::playSecond(const QString &path)
{
    platform::MultimediaControl &c = m_p->second;
    // The order matters: the previous sound is closed before the name changes, and open then takes
    // up the new name.
    c.setCommand(QStringLiteral("close"));
    c.setFileName(path);
    c.setCommand(QStringLiteral("open"));
    c.setCommand(QStringLiteral("play"));
}

} // namespace playback
