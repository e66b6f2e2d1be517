#pragma once

class NewWordWindow;

namespace newwords {

// The launcher "生词": the window is the sound's owner (code 2) even when it
// does not open; it opens only on a lesson with new words, and otherwise
// says how to mark some. The tips page stays as it is. The window, or
// nullptr when it did not open.
NewWordWindow *OpenNewWordWindow();
// The new-word window's next lesson: the window closes
// keeping its place, the next lesson opens, and the launcher opens the window
// again there when that lesson has new words.
void NextLesson();

} // namespace newwords
