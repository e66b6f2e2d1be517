#include "platform/audio/AudioOutput.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/DeviceAudioInput.h"


namespace platform {

namespace {
// Never destroyed, so that a test's clock held by a static object can
// still restore the makers at the very end.
AudioDeviceMakers &makers()
{
    static auto *m = new AudioDeviceMakers;
    return *m;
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
    return DeviceAudioOutput::available();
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
