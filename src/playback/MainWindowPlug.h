#pragma once

namespace playback {

// Plugs the engine start, the lesson chooser and the review recorder into
// the main window's hooks. Called once, before the main window loads.
void PlugIntoMainWindow();

} // namespace playback
