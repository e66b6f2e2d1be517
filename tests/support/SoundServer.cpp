#include "support/SoundServer.h"
#include "TestSupport.h"
#include "platform/audio/DeviceAudio.h"
#include <QDir>
#include <QProcess>

namespace testsupport {

namespace {

QString soundServerScript()
{
    return QDir(fixturePath(QString())).absoluteFilePath(QStringLiteral("../../scripts/sound-server.sh"));
}

bool serverReachable()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

} // namespace

SoundServer::SoundServer()
{
    if (serverReachable()) return;
    QProcess script;
    script.start(QStringLiteral("bash"), {soundServerScript(), QStringLiteral("start")});
    if (!script.waitForFinished(30000)) {
        script.kill();
        script.waitForFinished();
    }
    // On success the script prints the line that points a shell at the
    // server; on failure a line that says why.
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
    const QString prefix = QStringLiteral("export XDG_RUNTIME_DIR='");
    if (out.startsWith(prefix) && out.endsWith(QLatin1Char('\''))) {
        qputenv("XDG_RUNTIME_DIR", out.mid(prefix.size(), out.size() - prefix.size() - 1).toLocal8Bit());
        m_own = true;
        if (!serverReachable()) m_noServer = QStringLiteral("the sound server started but does not answer");
        return;
    }
    // "echo 'why' >&2": the text between the quotes.
    const qsizetype from = out.indexOf(QLatin1Char('\'')), to = out.lastIndexOf(QLatin1Char('\''));
    m_noServer = from >= 0 && to > from ? out.mid(from + 1, to - from - 1)
               : out.isEmpty()         ? QStringLiteral("scripts/sound-server.sh gave no answer")
                                       : out;
}

SoundServer::~SoundServer()
{
    // Qt's PulseAudio backend aborts when a stream outlives its server.
    platform::DeviceAudioOutput::stopAll();
    if (!m_own) return;
    QProcess script;
    script.start(QStringLiteral("bash"), {soundServerScript(), QStringLiteral("stop")});
    // The script says what of the server it could not end.
    if (!script.waitForFinished(30000) || script.exitCode() != 0)
        qWarning("%s", script.readAllStandardError().constData());
}

QString SoundServer::noDevice(const char *what) const
{
    const QString device = QStringLiteral("no sound %1 device").arg(QLatin1String(what));
    return m_noServer.isEmpty() ? device + QStringLiteral(" on the running sound server")
                                : device + QStringLiteral(", and no sound server could be started: ") + m_noServer;
}

} // namespace testsupport
