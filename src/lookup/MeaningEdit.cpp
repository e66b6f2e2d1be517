#include "lookup/MeaningEdit.h"
#include "dictionary/Dictionary.h"
#include "platform/TextFile.h"

namespace lookup {

QString MeaningFromEditor(const QString &typed, bool *dollarReplaced)
{
    QString m = typed;
    const bool dollar = m.contains(QLatin1Char('$'));
    if (dollar) m.replace(QLatin1Char('$'), QChar(0xFF04));
    if (dollarReplaced) *dollarReplaced = dollar;
    m.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The editor's paragraph separator, should one come through.
    m.replace(QChar(0x2029), QLatin1String("\r\n"));
    return m;
}

QString MeaningForEditor(const QString &meaning)
{
    QString m = meaning;
    m.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return m;
}

SaveOutcome SaveMeaning(dictionary::Dictionary &ciku, const QString &path, const QString &entryPrefix,
                        const QString &oldMeaning, const QString &newMeaning)
{
    const QString dollar(QLatin1Char('$'));
    const QString search = dollar + entryPrefix + oldMeaning + dollar;
    if (!ciku.text().contains(search)) return SaveOutcome::EntryMissing;

    const QString before = ciku.text(); // shared, not copied, until replaceAll writes
    ciku.replaceAll(search, dollar + entryPrefix + newMeaning + dollar);
    if (!platform::SaveTextFile(path, ciku.text())) {
        ciku.setText(before);
        return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Saved;
}

} // namespace lookup
