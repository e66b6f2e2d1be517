#include "EngineHosts.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioPlayer.h"
#include <QFileInfo>
#include <algorithm>

namespace playback {

using platform::AudioPlayer;

namespace {

// Opens a file on a player; a file that can't be opened leaves the player
// closed, so that it never goes on with the sound it had before.
bool openOrClose(AudioPlayer &player, const QString &path)
{
    if (player.open(path)) return true;
    player.close();
    return false;
}

// A seek clamped to the sound: a place past its end plays nothing.
void seekWithin(AudioPlayer &player, qint64 frame)
{
    if (!player.isOpen()) return;
    player.seek(std::clamp<qint64>(frame, 0, player.lengthFrames()));
}

bool finishedAtEnd(const AudioPlayer &player)
{
    return player.isOpen() && !player.isPlaying() && player.positionFrames() >= player.lengthFrames();
}

} // namespace

// ---- Media player ---------------------------------------------------------------

struct MediaPlayerHost::Players {
    AudioPlayer lesson;   // WindowsMediaPlayer1
    AudioPlayer second;   // WindowsMediaPlayer2
    bool autoStart = true;
};

MediaPlayerHost::MediaPlayerHost() : m_p(std::make_unique<Players>()) {}
MediaPlayerHost::~MediaPlayerHost() = default;

std::unique_ptr<MediaPlayerHost> MediaPlayerHost::load()
{
    // The media player cannot start when there is no sound output to open.
    if (!platform::AudioOutputAvailable()) return nullptr;
    return std::unique_ptr<MediaPlayerHost>(new MediaPlayerHost());
}

void MediaPlayerHost::setAutoStart(bool on) { m_p->autoStart = on; }

void MediaPlayerHost::setVolume(int volume)
{
    m_p->lesson.setVolume(volume / 100.0);
    m_p->second.setVolume(volume / 100.0);
}

void MediaPlayerHost::setUrl(const QString &path)
{
    if (openOrClose(m_p->lesson, path) && m_p->autoStart) m_p->lesson.play();
}

void MediaPlayerHost::setRate(double rate) { m_p->lesson.setRate(rate); }
void MediaPlayerHost::pause() { m_p->lesson.pause(); }
void MediaPlayerHost::play() { m_p->lesson.play(); }
double MediaPlayerHost::currentPosition() const { return m_p->lesson.position(); }

void MediaPlayerHost::setCurrentPosition(double seconds)
{
    const AudioPlayer &p = m_p->lesson;
    if (p.isOpen()) seekWithin(m_p->lesson, qint64(seconds * p.clip().sampleRate() + 0.5));
}

bool MediaPlayerHost::isOpen() const { return m_p->lesson.isOpen(); }
bool MediaPlayerHost::finished() const { return finishedAtEnd(m_p->lesson); }

void MediaPlayerHost::playSecond(const QString &path)
{
    if (openOrClose(m_p->second, path)) m_p->second.play();
}

// ---- Second engine ----------------------------------------------------------------

struct RealAudioHost::Players {
    AudioPlayer lesson;   // RealAudio1
    AudioPlayer second;   // RealAudio2
};

RealAudioHost::RealAudioHost() : m_p(std::make_unique<Players>())
{
    // The position event: raised as the lesson player's clock moves on.
    QObject::connect(&m_p->lesson, &AudioPlayer::ticked, [this](qint64) {
        if (onPosition) onPosition();
    });
    // The last event comes when the sound has played to its end.
    QObject::connect(&m_p->lesson, &AudioPlayer::finished, [this] {
        if (onPosition) onPosition();
    });
}

RealAudioHost::~RealAudioHost() = default;

void RealAudioHost::setSource(const QString &path) { openOrClose(m_p->lesson, path); }

void RealAudioHost::setVolume(int volume)
{
    m_p->lesson.setVolume(volume / 100.0);
    m_p->second.setVolume(volume / 100.0);
}

void RealAudioHost::play() { m_p->lesson.play(); }
void RealAudioHost::stop() { m_p->lesson.stop(); }
long RealAudioHost::positionMs() const { return long(m_p->lesson.positionMs()); }

void RealAudioHost::setPositionMs(long ms)
{
    const AudioPlayer &p = m_p->lesson;
    if (p.isOpen()) seekWithin(m_p->lesson, p.clip().frameAtMs(ms));
}

bool RealAudioHost::isOpen() const { return m_p->lesson.isOpen(); }
bool RealAudioHost::finished() const { return finishedAtEnd(m_p->lesson); }

void RealAudioHost::playSecond(const QString &path)
{
    if (openOrClose(m_p->second, path)) m_p->second.play();
}

// ---- Multimedia control -------------------------------------------------------------

struct MciHost::Players {
    AudioPlayer lesson;   // MMControl1
    AudioPlayer second;   // MMControl2
    QString fileName;
    qint64 from = -1;     // start of the next "play", in ms
};

MciHost::MciHost() : m_p(std::make_unique<Players>()) {}
MciHost::~MciHost() = default;

void MciHost::command(const QString &cmd)
{
    AudioPlayer &p = m_p->lesson;
    if (cmd == QLatin1String("open")) {
        openOrClose(p, m_p->fileName);
    } else if (cmd == QLatin1String("close")) {
        p.close();
    } else if (cmd == QLatin1String("stop")) {
        p.pause();
    } else if (cmd == QLatin1String("play")) {
        if (!p.isOpen()) return;
        if (m_p->from >= 0) seekWithin(p, p.clip().frameAtMs(m_p->from));
        m_p->from = -1;
        p.play();
    }
}

void MciHost::setFileName(const QString &path) { m_p->fileName = path; }
void MciHost::setFrom(long ms) { m_p->from = ms; }
long MciHost::positionMs() const { return long(m_p->lesson.positionMs()); }
bool MciHost::isOpen() const { return m_p->lesson.isOpen(); }
bool MciHost::finished() const { return finishedAtEnd(m_p->lesson); }

void MciHost::playSecond(const QString &path)
{
    AudioPlayer &p = m_p->second;
    p.close();
    if (openOrClose(p, path)) p.play();
}

} // namespace playback
