#pragma once

// What the device output and input share about the program's end. Not for
// use outside src/platform/audio.
namespace platform::sounddevices {

// The application is going away: no new stream or source is opened.
bool Quitting();
// Makes sure every output and input is stopped when the application is
// about to quit and when it is destroyed (Qt 6.4's PulseAudio backend,
// which the inputs use, aborts when a stream is still open at the end).
void WatchApplicationEnd();

} // namespace platform::sounddevices
