/*
 * Ends the program through the event loop, or through a replacement handler when one is set, and
 * shows the box for a file that could not be written.
 */
#include "core/Program.h"
#include "platform/Dialogs.h"
#include <QCoreApplication>
#include <QDir>

namespace core {

namespace {
std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    // Only asks the event loop to stop: the caller's remaining statements still run.
    QCoreApplication::exit(0);
}

void SetEndProgramHandlerForTests(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void ReportUnwritable(const QString &path)
{
    platform::MsgBox(QStringLiteral("无法保存文件：\n%1\n\n请检查磁盘空间和文件夹的写入权限。")
                         .arg(QDir::toNativeSeparators(path)),
                     platform::vbOKOnly | platform::vbExclamation, QStringLiteral("提示"));
}

} // namespace core
