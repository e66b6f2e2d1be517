#pragma once
#include "TestSupport.h"
#include "core/SettingsStore.h"
#include "platform/audio/ManualAudio.h"
#include <QString>

namespace playback { enum class Engine; }

// A program folder with the 4-second recording of book 2, lesson 5 in both
// voices ("\sound\2\5.mp3", "\sound\第2册\II-05.mp3"), the manual sound clock,
// scripted dialogs, and the playback layer started on a settings store with
// the given engine, voice and speed codes.
namespace playbacktest {

// "…#1.5#2.5#1.7#2.9": British 1.5–2.5 s, American 1.7–2.9 s.
QString Record();

class Folder {
public:
    Folder();
    ~Folder();
    // Sets the [发音方式] codes and runs the engine start.
    void start(const QString &engine, const QString &voice = QStringLiteral("1"),
               const QString &speed = QStringLiteral("1"), const QString &autoNext = QStringLiteral("1"));
    // Advances the sound clock by `ms` in 10 ms steps, ticking the end
    // watches of the media player and the multimedia control after each
    // step as their 10 ms timers would.
    void advance(int ms);
    // The component file of the second engine.
    void installSecondEngine();

    TempProgramFolder dir;
    platform::ManualAudioClock clock;
    SettingsStore settings;
};

} // namespace playbacktest
