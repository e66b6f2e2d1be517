#pragma once
#include <QString>
#include <functional>

class QProcess;

// The program itself (the judou executable built beside the tests) run as a
// child process on a program folder (JUDOU_HOME), on the offscreen screen,
// and ended by the system's termination signal.
namespace testsupport {

// The executable, "" when it is not built.
QString ProgramExecutable();

// Starts the program on `folder`, waits until `started()` holds (it is
// asked every 50 ms, at most `limitMs`), sends SIGTERM and waits for the
// end. True when the program started, got that far and then ended by
// itself with exit code 0; otherwise false with `why`. `output`, when
// given, receives what the program wrote (standard output and error).
bool RunProgramUntilTerminated(const QString &folder, const std::function<bool()> &started, int limitMs,
                               QString *why, QString *output = nullptr);

// Starts the program on `folder` in `process` (its output channels merged);
// false when it did not start.
bool StartProgram(QProcess &process, const QString &folder);

} // namespace testsupport
