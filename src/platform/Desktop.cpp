#include "platform/Desktop.h"

#include <QCoreApplication>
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

namespace {

// The desktop's program for `url`, with the words it takes before it; the
// same choice as Qt's own opener makes (xdg-open; for a web address the
// browser $DEFAULT_BROWSER or else $BROWSER names; the desktop's own
// opener; a browser known by name), searched on the starting PATH. Qt's
// opener can't be used: it hands the program this one's environment.
QStringList desktopOpener(const QUrl &url, const QProcessEnvironment &env)
{
    const QStringList path = env.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto find = [&](const QString &name) { return QStandardPaths::findExecutable(name, path); };
    if (const QString found = find(QStringLiteral("xdg-open")); !found.isEmpty()) return {found};
    if (!url.isLocalFile() && url.scheme() != QLatin1String("mailto")) {
        QString named = env.value(QStringLiteral("DEFAULT_BROWSER"));
        if (named.isEmpty()) named = env.value(QStringLiteral("BROWSER"));
        if (const QString found = named.isEmpty() ? QString() : find(named); !found.isEmpty()) return {found};
    }
    // "KDE", "GNOME", or a list such as "ubuntu:GNOME".
    const QString current = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).toUpper();
    const QStringList desktops = current.split(QLatin1Char(':'));
    const bool kde = !current.isEmpty() ? desktops.contains(QLatin1String("KDE"))
                                        : !env.value(QStringLiteral("KDE_FULL_SESSION")).isEmpty();
    const bool gnome = !current.isEmpty() ? desktops.contains(QLatin1String("GNOME"))
                                          : !env.value(QStringLiteral("GNOME_DESKTOP_SESSION_ID")).isEmpty();
    if (kde) {
        if (const QString found = find(QStringLiteral("kde-open5")); !found.isEmpty()) return {found};
        if (const QString found = find(QStringLiteral("kfmclient")); !found.isEmpty()) return {found, QStringLiteral("exec")};
    } else if (gnome) {
        if (const QString found = find(QStringLiteral("gnome-open")); !found.isEmpty()) return {found};
    }
    for (const char *browser : {"google-chrome", "firefox", "mozilla", "opera"})
        if (const QString found = find(QString::fromLatin1(browser)); !found.isEmpty()) return {found};
    return {};
}

} // namespace

bool OpenOnDesktop(const QUrl &url)
{
    // The program opened is the learner's, not ours: it gets the environment
    // the program was started with, not the settings made for this one.
    const QProcessEnvironment env = StartingEnvironment();
    QStringList command = desktopOpener(url, env);
    if (command.isEmpty()) return false;
    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command << QString::fromLatin1(url.toEncoded()));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace platform
