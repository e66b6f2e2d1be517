#pragma once
#include <QString>

namespace platform {

class AudioPlayer;

// Interface sounds (clicks, right/wrong signals): a sound file played at
// once on a player of its own, without waiting for it. A new sound replaces
// the one still playing; a missing or unreadable file (or an empty path)
// plays nothing, with no default sound in its place.
class InterfaceSound {
public:
    // Returns whether the sound started.
    static bool play(const QString &path);
    // The same for a stored path of the program folder ("\\soundeffect\\Type.wav").
    static bool playStored(const QString &stored);
    // Silences the sound still playing.
    static void stop();
    // The interface sounds' player, made on first use (for tests).
    static AudioPlayer *player();
};

} // namespace platform
