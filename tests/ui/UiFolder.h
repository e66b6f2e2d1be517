#pragma once
#include "TestSupport.h"
#include "core/SettingsStore.h"
#include "platform/audio/ManualAudio.h"
#include <QString>

// A program folder for the shared windows: scripted dialogs, the manual
// sound clock, and the playback layer on a settings store of its own,
// started on an engine when asked (with a lesson sound to open).
namespace uitest {

class Folder {
public:
    Folder();
    ~Folder();
    // Sets the engine code ([发音方式] 播放器) and runs the engine start.
    void start(const QString &engine);
    // Advances the sound clock by `ms`.
    void advance(int ms) { clock.advance(ms); }

    SettingsStore settings;
    TempProgramFolder dir;
    platform::ManualAudioClock clock;
};

// A 16-bit mono WAV file of `ms` milliseconds at one constant sample value,
// so that what a player plays tells which file it was.
QByteArray ConstantWave(qint16 level, int ms = 400);

// Streams started so far on all manual outputs.
int Starts(const platform::ManualAudioClock &clock);

} // namespace uitest
