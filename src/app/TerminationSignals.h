#pragma once

// A termination request (logout, Ctrl+C, kill: SIGTERM, SIGINT, SIGHUP)
// closes the windows opened from the main window, then the main window the
// way its close button does, so nothing of the learner's run is lost;
// before the main window is there, the program just ends. The signal is only noted in its handler; the closing runs in the
// event loop. Open dialogs are closed first, and from then on no message box
// waits for an answer: what it would say goes to standard error.
namespace app {

// Installs the handlers; once per process (later calls do nothing).
void ExitOnTerminationSignals();

} // namespace app
