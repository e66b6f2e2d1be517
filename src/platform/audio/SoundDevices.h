#pragma once
#include <QString>
#include <optional>
#include <pulse/context.h>
#include <pulse/sample.h>

// What the device output and input share: the program's end, and the form
// of their sound. Not for use outside src/platform/audio.
namespace platform::sounddevices {

// 16-bit samples at `sampleRate` in `channels`, as the server takes them;
// nothing when the server can't take that form.
std::optional<pa_sample_spec> PcmFormat(int sampleRate, int channels);

// The server's words for the connection's last error.
QString ContextError(pa_context *context);

// The application is going away: no new stream or source is opened.
bool Quitting();
// Makes sure every output and input is stopped when the application is
// about to quit and when it is destroyed, their streams taken off the
// server and their loops ended.
void WatchApplicationEnd();

} // namespace platform::sounddevices
