#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

} // namespace platform
