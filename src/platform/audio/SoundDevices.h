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

// Keeps every later connection of this program to the server off shared
// memory, with the rest of the client configuration as it was. Call in the
// window thread before a sound loop starts. Over shared memory the server
// offers a ring-buffer channel as a connection starts, and libpulse 16
// loops for ever in the connection's loop thread when the server dies
// before the switch to it is done: the recorder or the player would be
// dead, and a core busy, until the program ends.
//
// The setting is a client configuration file of the program's own, in a
// fresh folder that only the user can enter (in XDG_RUNTIME_DIR, else in the
// temporary folder), which reads the learner's configuration as libpulse
// would. Where no such folder can be made, it says so once on standard error
// and the connections keep shared memory.
void KeepConnectionsOffSharedMemory();
// Takes that file and its folder away, once the sound loops have ended.
void RemoveClientConfig();

// The application is going away: no new stream or source is opened.
bool Quitting();
// Makes sure every output and input is stopped when the application is
// about to quit and when it is destroyed, their streams taken off the
// server and their loops ended.
void WatchApplicationEnd();

} // namespace platform::sounddevices
