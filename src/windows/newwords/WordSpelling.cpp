/*
 * Decides when a typed word is ready to be judged and which part of it to select as wrong.
 */
#include "windows/newwords/WordSpelling.h"

namespace newwords {

bool SpelledRight(const QString &word, const QString &typed)
{
    return typed.compare(word, Qt::CaseInsensitive) == 0;
}

SpellingJudgement JudgeSpelling(const QString &word, const QString &typed)
{
    SpellingJudgement j;
    j.text = typed;
    j.selStart = int(typed.size());
    // Size less one leaves out the mark: for "cat", "ca " gives 2 < 3 and waits, while "cut " is
    // judged and selects 2 characters from 1.
    if (typed.isEmpty() || !QStringLiteral(" ,.?!").contains(typed.back()) || typed.size() - 1 < word.size())
        return j;
    j.judged = true;
    j.text.chop(1);
    j.selStart = int(j.text.size());
    // The first character that differs, case aside; one past the word's end
    // differs too.
    for (int i = 0; i < j.text.size(); ++i) {
        if (i >= word.size() || j.text.at(i).toLower() != word.at(i).toLower()) {
            j.selStart = i;
            j.selLength = int(j.text.size()) - i;
            break;
        }
    }
    j.right = j.selLength == 0;
    return j;
}

} // namespace newwords
