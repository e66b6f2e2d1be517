#pragma once
#include <QString>

namespace sentence {

// Plays an interface sound (a short WAV) asynchronously: it starts at once,
// a missing file is silent, a new sound replaces one still playing.
void PlayEffect(const QString &path);

} // namespace sentence
