/*
 * Drives an AudioPlayer with volume in percent and positions in milliseconds, and turns its ticks
 * into position events spaced by the time they report. setSource(), play(), stop() and
 * setPosition() pass their outcome through result(), so the error kept is that of the latest of
 * these calls.
 */
#include "platform/audio/SecondEngineControl.h"

#include <algorithm>

namespace platform {

SecondEngineControl::SecondEngineControl(QObject *parent) : QObject(parent)
{
    connect(&m_player, &AudioPlayer::finished, this, &SecondEngineControl::finished);
    connect(&m_player, &AudioPlayer::ticked, this, [this](qint64 ms) {
        m_sinceEvent += ms;
        if (m_sinceEvent < PositionEventMs) return;
        // The remainder carries over: ticks of 40 ms raise an event at 120 and leave 20, while a
        // single tick of 250 raises one event and leaves 50.
        m_sinceEvent %= PositionEventMs;
        emit positionChanged(position(), length());
    });
    connect(&m_player, &AudioPlayer::stateChanged, this, [this](AudioPlayer::State s) {
        if (s == AudioPlayer::Playing) m_sinceEvent = 0;
    });
}

SecondEngineControl::~SecondEngineControl() = default;

void SecondEngineControl::result(bool ok)
{
    m_error = ok ? AudioError::None : m_player.error();
    m_errorString = ok ? QString() : m_player.errorString();
}

void SecondEngineControl::setSource(const QString &path)
{
    m_source = path;
    m_player.stop();
    if (path.isEmpty()) {
        m_player.close();
        result(true);
        return;
    }
    const bool ok = m_player.open(path);
    // Takes the player's error before the close below; m_source keeps the path even when the open
    // failed.
    result(ok);
    if (!ok) m_player.close();
}

void SecondEngineControl::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    m_player.setVolume(m_volume / 100.0);
}

void SecondEngineControl::play()
{
    if (m_player.isOpen() && m_player.positionFrames() >= m_player.lengthFrames()) m_player.seek(0);
    result(m_player.play());
}

void SecondEngineControl::stop()
{
    m_player.stop();
    result(true);
}

void SecondEngineControl::setPosition(qint64 ms)
{
    result(m_player.seekMs(ms));
}

} // namespace platform
