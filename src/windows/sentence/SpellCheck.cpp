/*
 * Reduces sentence and typed text to lower-case letters and compares them in step, keeping the
 * typed position for the selection.
 */
#include "windows/sentence/SpellCheck.h"

namespace sentence {

static inline QChar LowerLetter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') return QChar(char16_t(u + 32));
    if (u >= u'a' && u <= u'z') return c;
    return QChar();
}

QString SpellLetters(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        const QChar l = LowerLetter(c);
        if (!l.isNull()) s += l;
    }
    return s;
}

SpellVerdict CheckSpelling(const QString &sentence, const QString &typed)
{
    const QString target = SpellLetters(sentence);
    QString letters;
    const int n = int(typed.size());
    int j = 0; // 0-based index of the character the check stopped on
    for (; j < n; ++j) {
        const QChar l = LowerLetter(typed.at(j));
        if (l.isNull()) continue;
        letters += l;
        const int at = int(letters.size()) - 1;
        // For "It's" and typed "itz", z meets s at index 2: j stays 2 and one character is
        // selected.
        if (at >= target.size() || target.at(at) != l) break;
    }
    SpellVerdict v;
    v.selStart = j;
    v.selLength = j < n ? 1 : 0;
    // A correct beginning, "it" for "its", selects nothing but is not yet right.
    v.right = letters == target;
    return v;
}

} // namespace sentence
