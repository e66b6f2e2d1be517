#include "platform/audio/AudioOutput.h"
#include "platform/audio/DeviceAudio.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace platform {

namespace {
AudioDeviceMakers &makers()
{
    static AudioDeviceMakers m;
    return m;
}
int g_generation = 0;
} // namespace

std::unique_ptr<AudioOutput> CreateAudioOutput()
{
    if (makers().output) return makers().output();
    return std::make_unique<DeviceAudioOutput>();
}

std::unique_ptr<AudioInput> CreateAudioInput()
{
    if (makers().input) return makers().input();
    return std::make_unique<DeviceAudioInput>();
}

bool AudioOutputAvailable()
{
    if (makers().outputAvailable) return makers().outputAvailable();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

AudioDeviceMakers SetAudioDeviceMakers(AudioDeviceMakers m)
{
    AudioDeviceMakers previous = std::move(makers());
    makers() = std::move(m);
    ++g_generation;
    return previous;
}

int AudioDeviceMakersGeneration() { return g_generation; }

} // namespace platform
