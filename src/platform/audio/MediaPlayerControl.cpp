/*
 * Plays one file at a time through an AudioPlayer and keeps the outcome of the last step that
 * reports one. setUrl() stops the old sound, opens the new one and, with auto start on, goes
 * straight on to play.
 */
#include "platform/audio/MediaPlayerControl.h"

#include <algorithm>

namespace platform {

MediaPlayerControl::MediaPlayerControl(QObject *parent) : QObject(parent)
{
    connect(&m_player, &AudioPlayer::finished, this, &MediaPlayerControl::finished);
}

MediaPlayerControl::~MediaPlayerControl() = default;

// Copies the player's error at the moment of the call, so it has to run right after the step it
// reports on.
void MediaPlayerControl::result(bool ok)
{
    m_error = ok ? AudioError::None : m_player.error();
    m_errorString = ok ? QString() : m_player.errorString();
}

void MediaPlayerControl::setUrl(const QString &path)
{
    m_url = path;
    m_player.stop();
    if (path.isEmpty()) {
        m_player.close();
        result(true);
        return;
    }
    if (!m_player.open(path)) {
        // Taken before close(), while the player still holds the failed open's reason.
        result(false);
        m_player.close();
        return;
    }
    if (m_autoStart) {
        result(m_player.play());
        return;
    }
    result(true);
}

void MediaPlayerControl::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    // The player takes a fraction: 35 becomes 0.35, and 150 is first clamped to 100, giving 1.0.
    m_player.setVolume(m_volume / 100.0);
}

void MediaPlayerControl::setRate(double rate)
{
    m_player.setRate(rate);
}

void MediaPlayerControl::play()
{
    if (m_player.isOpen() && m_player.positionFrames() >= m_player.lengthFrames()) m_player.seek(0);
    result(m_player.play());
}

void MediaPlayerControl::pause()
{
    m_player.pause();
    result(true);
}

void MediaPlayerControl::setCurrentPosition(double seconds)
{
    result(m_player.seekSeconds(seconds));
}

} // namespace platform
