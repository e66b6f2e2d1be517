/*
 * Carries a meaning between the dictionary's form and the editor's, and stores an edited one.
 * SaveMeaning changes the text in memory first and then writes the file, undoing the change when
 * the write fails.
 */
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
    // Every break is first reduced to LF; expanding LF directly would turn an existing CR LF into
    // CR CR LF.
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

SaveOutcome SaveMeaning(dictionary::Dictionary &dict, const QString &path, const QString &entryPrefix,
                        const QString &oldMeaning, const QString &newMeaning)
{
    const QString dollar(QLatin1Char('$'));
    // The closing "$" makes the whole meaning match, so an entry whose meaning merely begins with
    // the old one is left alone.
    const QString search = dollar + entryPrefix + oldMeaning + dollar;
    if (!dict.text().contains(search)) return SaveOutcome::EntryMissing;

    const QString before = dict.text(); // shared, not copied, until replaceAll writes
    dict.replaceAll(search, dollar + entryPrefix + newMeaning + dollar);
    if (!platform::SaveTextFile(path, dict.text())) {
        dict.setText(before);
        return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Saved;
}

} // namespace lookup
