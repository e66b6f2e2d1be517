#pragma once
#include <functional>

// The steps every practice window takes to move to the next (or previous)
// lesson without going back to the main window: close the window, save the
// lesson, move the lesson chooser's selection one title on (or back), open
// that lesson, open the window again. Each window's next-lesson procedure
// passes only its own close and reopen steps.
namespace practice {

enum class LessonStep { Next, Previous };

// `close` is the window's close procedure (it stops the sound and stores
// its position); `reopen` shows the window again and makes it the owner of
// the sound and tips page; it is told whether the new lesson opened.
// Returns the same. When no lesson can be opened (an empty title list, a
// missing lesson file) the chooser is cancelled and the window reopens on
// the lesson it left; so it does, with its changes kept, when that lesson
// could not be saved.
// Asked for while a modal dialog is open (a window's timer fires inside the
// dialog's loop), the step waits until the dialogs have closed, and then
// runs only when `stillOpen` (if given) says the window is still there;
// false is returned then. One such step waits at a time.
bool ChangeLesson(LessonStep step, const std::function<void()> &close,
                  const std::function<void(bool opened)> &reopen,
                  const std::function<bool()> &stillOpen = {});

} // namespace practice
