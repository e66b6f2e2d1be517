/*
 * Runs the judou executable from the test program's own folder and judges how it ended.
 * RunProgramUntilTerminated() starts it through StartProgram(), polls the caller's condition, asks
 * the program to end and then checks three things in order: that it ended, that the condition was
 * reached, and that the exit was normal with code 0. The first that does not hold gives the text
 * of `why`.
 */
#include "support/ProgramProcess.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace testsupport {

QString ProgramExecutable()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/judou");
    return QFileInfo(program).isExecutable() ? program : QString();
}

bool StartProgram(QProcess &judou, const QString &folder)
{
    const QString program = ProgramExecutable();
    if (program.isEmpty()) return false;
    judou.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JUDOU_HOME"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    judou.setProcessEnvironment(env);
    judou.start(program, {});
    return judou.waitForStarted();
}

bool RunProgramUntilTerminated(const QString &folder, const std::function<bool()> &started, int limitMs,
                               QString *why, QString *written)
{
    auto fail = [why](const QString &text) {
        if (why) *why = text;
        return false;
    };
    if (ProgramExecutable().isEmpty()) return fail(QStringLiteral("the program is not built"));
    QProcess judou;
    if (!StartProgram(judou, folder)) return fail(QStringLiteral("the program did not start"));
    QElapsedTimer waited;
    waited.start();
    // Waiting on the process keeps its output flowing.
    while (!started() && judou.state() == QProcess::Running && waited.elapsed() < limitMs) judou.waitForFinished(50);
    // Asked once more, since the condition may have come true during the last wait or just before
    // the program ended.
    const bool reached = started();
    if (judou.state() != QProcess::NotRunning) judou.terminate();
    // waitForFinished() returns false for a process that has already ended, so the state is looked
    // at first.
    const bool ended = judou.state() == QProcess::NotRunning || judou.waitForFinished(20000);
    const QString all = QString::fromLocal8Bit(judou.readAll());
    // Handed over before the checks, so the caller has the whole output on failure too; `why`
    // carries its last 3000 characters.
    if (written) *written = all;
    const QString output = all.right(3000);
    if (!ended) {
        // After 20 seconds without an end the child is killed and waited for, so that it does not
        // outlive the call.
        judou.kill();
        judou.waitForFinished();
        return fail(QStringLiteral("the program did not end after the termination signal:\n") + output);
    }
    // Comes before the exit code: a program that crashed early is reported as not having got far
    // enough.
    if (!reached) return fail(QStringLiteral("the program did not get as far as expected:\n") + output);
    if (judou.exitStatus() != QProcess::NormalExit || judou.exitCode() != 0)
        return fail(QStringLiteral("the program ended with status %1, code %2:\n").arg(judou.exitStatus()).arg(judou.exitCode())
                    + output);
    return true;
}

} // namespace testsupport
