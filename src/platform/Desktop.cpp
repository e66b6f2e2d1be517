#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <map>
#include <optional>

namespace platform {

bool SetUpChineseDesktop()
{
    MapStoredFontNames();
    // "qt" names the catalogues of every Qt module the program uses.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void MapStoredFontNames()
{
    const QString song = QStringLiteral("Noto Serif CJK SC");
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("新宋体"), song);
    QFont::insertSubstitution(QStringLiteral("宋体"), song);
    QFont::insertSubstitution(QStringLiteral("pron"), QStringLiteral("DejaVu Sans"));
}

QString DrawnFamily(const QFont &font)
{
    return QFontInfo(font).family();
}

QFont FontForDialog(const QFont &stored)
{
    QFont f = stored;
    const QFontInfo drawn(stored);
    f.setFamily(drawn.family());
    // The dialog looks the face's style up by its name; without one it asks
    // for "Normal", which the translated dialog never finds among "Regular",
    // "Book" …, and it would select its first style, often "Italic".
    f.setStyleName(drawn.styleName());
    return f;
}

QFont ChosenFont(const QFont &chosen, const QFont &stored)
{
    QFont f = chosen;
    if (chosen.family() == DrawnFamily(stored)) f.setFamily(stored.family());
    return f;
}

namespace {

// The values the variables set by SetOwnEnvironmentVariable had at start;
// nothing for one that was not set.
std::map<QByteArray, std::optional<QByteArray>> &startingValues()
{
    static std::map<QByteArray, std::optional<QByteArray>> values;
    return values;
}

} // namespace

void SetOwnEnvironmentVariable(const char *name, const QByteArray &value)
{
    startingValues().try_emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value);
}

QProcessEnvironment StartingEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : startingValues()) {
        const QString key = QString::fromLocal8Bit(name);
        if (value)
            env.insert(key, QString::fromLocal8Bit(*value));
        else
            env.remove(key);
    }
    return env;
}

bool OpenOnDesktop(const QUrl &url)
{
    // Qt's own launcher would hand the program this one's environment. Where
    // there is no xdg-open, Qt's other ways ($BROWSER, a desktop's own
    // opener) are still better than none.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    QProcess process;
    process.setProgram(opener);
    process.setArguments({QString::fromLatin1(url.toEncoded())});
    process.setProcessEnvironment(StartingEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace platform
