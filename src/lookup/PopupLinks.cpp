/*
 * Opens the pages and the chart that the popup's links lead to.
 */
#include "lookup/PopupLinks.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "ui/PhoneticChartWindow.h"
#include <QUrl>

namespace lookup {

QString OnlineDictionaryUrl(const QString &caption)
{
    // The encoded caption is plain ASCII, so Latin-1 reads it without loss: "é" has become
    // "%C3%A9".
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
    ui::ShowPhoneticChart();
}

} // namespace lookup
