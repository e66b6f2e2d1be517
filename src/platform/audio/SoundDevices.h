#pragma once

// What the device output and input share about the program's end. Not for
// use outside src/platform/audio.
namespace platform::sounddevices {

// The application is going away: no new stream or source is opened.
bool Quitting();
// Makes sure every output and input is stopped when the application is
// about to quit and when it is destroyed, their streams taken off the
// server and their loops ended.
void WatchApplicationEnd();

} // namespace platform::sounddevices
