/*
 * Labels an inflected word by its ending alone, using the meaning only to choose among the labels
 * for "s", and returns label and word in full-width brackets.
 */
#include "dictionary/WordFormNote.h"

namespace dictionary {

QString GetWordFormNote(const QString &c, const QString &m)
{
    auto formOf = [&](const char *ending) {
        const QLatin1String e(ending);
        return c.endsWith(e) || c.contains(e + QLatin1Char(' '));
    };
    const bool nounAndVerb = m.contains(QLatin1Char('n')) && m.contains(QLatin1Char('v'));

    QString label;
    // Later tests overwrite earlier ones: "used cars" first matches through "d " and then through
    // its final "s", so the "s" label stays.
    if (formOf("d"))
        label = QStringLiteral("过去式/过去分词：");
    if (formOf("s")) {
        if (m.startsWith(QLatin1Char('v')))
            label = nounAndVerb ? QStringLiteral("第三人称单数/复数：") : QStringLiteral("第三人称单数：");
        else
            label = nounAndVerb ? QStringLiteral("复数/第三人称单数：") : QStringLiteral("复数：");
    }
    if (formOf("ing"))
        label = QStringLiteral("现在分词：");
    if (c.endsWith(QLatin1String("er")))
        label = QStringLiteral("比较级：");
    if (c.endsWith(QLatin1String("est")))
        label = QStringLiteral("最高级：");

    if (label.isEmpty())
        return QStringLiteral("（）");
    return QStringLiteral("（") + label + c + QStringLiteral("）");
}

} // namespace dictionary
