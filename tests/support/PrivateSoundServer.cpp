/*
 * Runs the sound server through scripts/sound-server.sh and steers it with signals. start() takes
 * the runtime folder from the script's answer and the process number from the server's pid file,
 * then sets PULSE_SERVER for this process and its later children. The folder marks what stop()
 * still has to end, and the number is what pause(), resume() and kill() signal.
 */
#include "support/PrivateSoundServer.h"
#include "TestSupport.h"
#include "support/SinkMonitor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

namespace testsupport {

namespace {

QString scriptPath()
{
    return QDir(fixturePath(QString())).absoluteFilePath(QStringLiteral("../../scripts/sound-server.sh"));
}

} // namespace

bool PrivateSoundServer::start()
{
    stop();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A former start() may have left PULSE_SERVER in this process's environment; the script must
    // not inherit the old address.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {scriptPath(), QStringLiteral("start")});
    script.waitForFinished(30000);
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
    const QString prefix = QStringLiteral("export XDG_RUNTIME_DIR='");
    if (!out.startsWith(prefix)) {
        m_why = out.isEmpty() ? QStringLiteral("scripts/sound-server.sh gave no answer") : out;
        return false;
    }
    // Cuts the path out of the quotes: export XDG_RUNTIME_DIR='/tmp/x' gives /tmp/x, the last 1
    // taking off the closing quote.
    m_dir = out.mid(prefix.size(), out.size() - prefix.size() - 1);
    QFile pidFile(m_dir + QStringLiteral("/pulse/pid"));
    m_pid = pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toLongLong()) : 0;
    // `m_dir` stays set on this failure, so that a later stop() still runs the script for the
    // folder.
    if (m_pid <= 0) {
        m_why = QStringLiteral("the server wrote no pid file");
        return false;
    }
    qputenv("PULSE_SERVER", "unix:" + m_dir.toLocal8Bit() + "/pulse/native");
    return true;
}

void PrivateSoundServer::stop()
{
    if (m_dir.isEmpty()) return;
    // A server held by SIGSTOP could not act on a request to end, so it is let go on first.
    resume();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir);
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {scriptPath(), QStringLiteral("stop")});
    if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
        // A failed stop is only noted here; the object forgets the server either way and can start
        // a new one.
        m_leftBehind << (said.isEmpty() ? QStringLiteral("scripts/sound-server.sh stop failed for %1").arg(m_dir) : said);
    }
    m_dir.clear();
    m_pid = 0;
}

void PrivateSoundServer::pause() const
{
    // The number must be above 0: kill() with 0 would signal this program's own process group.
    if (m_pid > 0) ::kill(m_pid, SIGSTOP);
}

void PrivateSoundServer::resume() const
{
    if (m_pid > 0) ::kill(m_pid, SIGCONT);
}

void PrivateSoundServer::kill()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    // Gone, or a zombie that nobody reaps.
    waitFor([this] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
        // In the stat file the state letter follows the process name in parentheses, hence the
        // search for ") Z ".
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    }, 5000);
    // `m_dir` is kept, so stop() still runs the script for the killed server's folder.
    m_pid = 0;
}

bool PrivateSoundServer::recordFromSinkMonitor() const
{
    const auto pactl = [](const QStringList &args) {
        QProcess q;
        q.start(QStringLiteral("pactl"), args);
        const bool ok = q.waitForFinished(5000) && q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0;
        return ok ? QString::fromUtf8(q.readAllStandardOutput()).trimmed() : QString();
    };
    const QString sink = pactl({QStringLiteral("get-default-sink")});
    if (sink.isEmpty()) return false;
    pactl({QStringLiteral("set-default-source"), sink + QStringLiteral(".monitor")});
    // The helper gives an empty string both for a failure and for a command that prints nothing,
    // so success is judged by reading the default source back.
    return pactl({QStringLiteral("get-default-source")}) == sink + QStringLiteral(".monitor");
}

} // namespace testsupport
