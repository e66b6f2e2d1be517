/*
 * Plays sound files one at a time on a single shared player: a new request stops the current sound
 * before its own path is tried, so a failed open leaves silence.
 */
#include "platform/audio/InterfaceSound.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

AudioPlayer *InterfaceSound::player()
{
    // The application owns the player; once it is deleted the QPointer reads null and the next
    // call makes another.
    static QPointer<AudioPlayer> p;
    if (!p) p = new AudioPlayer(QCoreApplication::instance());
    return p;
}

bool InterfaceSound::play(const QString &path)
{
    AudioPlayer *p = player();
    p->stop();
    if (path.isEmpty() || !p->open(path)) return false;
    return p->play();
}

bool InterfaceSound::playStored(const QString &stored)
{
    return play(stored.isEmpty() ? QString() : AppPath(stored));
}

void InterfaceSound::stop()
{
    player()->stop();
}

} // namespace platform
