/*
 * Finds or builds the demo folder and copies it, leaving the work to bash and cp as child
 * processes. A folder counts as built when it holds the file .complete, whether JUDOU_DEMO_FOLDER
 * names it or the build made it. The temporary folder and the build's error text are statics of
 * DemoFolder(), so later calls answer from the first attempt.
 */
#include "support/DemoFolder.h"
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

namespace {

bool Complete(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/.complete"));
}

// Runs a program to its end; its output when it failed.
bool Run(const QString &program, const QStringList &args, QString *why)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        if (why) *why = program + QStringLiteral(" did not start");
        return false;
    }
    const bool finished = p.waitForFinished(9 * 60 * 1000);
    // Keeps the end of a long log: with 10000 characters written, the first 7000 are dropped.
    const QString output = QString::fromLocal8Bit(p.readAll()).right(3000);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    if (why) *why = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(" failed:\n") + output;
    return false;
}

} // namespace

QString DemoFolder(QString *why)
{
    const QString shared = qEnvironmentVariable("JUDOU_DEMO_FOLDER");
    if (Complete(shared)) return shared;
    // Built once per test program, removed at its end.
    static std::unique_ptr<QTemporaryDir> own;
    static QString ownWhy;
    // `own` is set even when the build fails, so a later call does not build again but reports the
    // same `ownWhy`.
    if (!own) {
        own = std::make_unique<QTemporaryDir>();
        const QString root = own->path() + QStringLiteral("/demo");
        if (own->isValid())
            Run(QStringLiteral("bash"), {QStringLiteral(JUDOU_SOURCE_DIR "/data/build-demo.sh"), root}, &ownWhy);
        else
            ownWhy = QStringLiteral("no temporary folder");
    }
    const QString root = own->path() + QStringLiteral("/demo");
    if (Complete(root)) return root;
    // `ownWhy` is empty here when the script ended with code 0 and yet left no marker.
    if (why) *why = ownWhy.isEmpty() ? QStringLiteral("no .complete after the demo build") : ownWhy;
    return QString();
}

bool CopyDemoFolder(const QString &target, QString *why)
{
    const QString demo = DemoFolder(why);
    if (demo.isEmpty()) return false;
    // cp gives the copy the name `target` only while nothing is there; inside an existing folder
    // it would land one level deeper.
    return Run(QStringLiteral("cp"), {QStringLiteral("-a"), demo, target}, why);
}

} // namespace testsupport
