#include "lookup/PopupLinks.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include <QUrl>

namespace lookup {

namespace {
std::function<void()> &chartHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

QString OnlineDictionaryUrl(const QString &caption)
{
    return QString::fromUtf16(OnlineDictionaryAddress)
           + QString::fromLatin1(QUrl::toPercentEncoding(caption));
}

void OpenOnlineDictionary(const QString &caption)
{
    platform::ShellOpen(OnlineDictionaryUrl(caption));
}

void OpenWordHelp()
{
    platform::ShellOpen(platform::AppPath(QStringLiteral("\\word.htm")));
}

void ShowPhoneticChart()
{
    if (chartHandler()) chartHandler()();
}

void SetPhoneticChartHandler(std::function<void()> show)
{
    chartHandler() = std::move(show);
}

} // namespace lookup
