/*
 * Passes a sound path straight to the shared interface sound player.
 */
#include "windows/sentence/SentenceEffects.h"
#include "platform/audio/InterfaceSound.h"

namespace sentence {

void PlayEffect(const QString &path)
{
    platform::InterfaceSound::play(path);
}

} // namespace sentence
