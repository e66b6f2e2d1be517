#pragma once
#include <QString>

// The spelling box of the new-word window: the learner types the word shown
// and ends it with a blank or a punctuation mark to have it judged.
namespace newwords {

// Whether the typed text is the word, case aside.
bool SpelledRight(const QString &word, const QString &typed);

// What the box does with `typed` when it changes.
struct SpellingJudgement {
    // The text ended in " ", ",", ".", "?" or "!" and, without that
    // character, is at least as long as the word: it is judged.
    bool judged = false;
    QString text;       // the box's text: without the judging character when judged
    // The selection from the first wrong character to the end (0-based
    // start, length 0 when nothing is wrong: the caret at the end).
    int selStart = 0;
    int selLength = 0;
    bool right = false; // judged, and the text is the word
};
SpellingJudgement JudgeSpelling(const QString &word, const QString &typed);

} // namespace newwords
