#pragma once
#include <QString>
#include <functional>

namespace core {

// Ends the program at once: the event loop returns from exec() and no window
// runs its own close handling. Tests install a handler instead, so that a
// test can see the program would have ended.
void EndProgram();
void SetEndProgramHandlerForTests(std::function<void()> handler); // empty: the real end

// Tells the learner that a file could not be written (message box titled
// "提示" naming the file); `path` is the real path.
void ReportUnwritable(const QString &path);

} // namespace core
