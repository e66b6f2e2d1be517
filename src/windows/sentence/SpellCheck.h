#pragma once
#include <QString>

// The spelling check of the sentence window: only the letters a to z count,
// in either case; blanks, digits, punctuation, marks and any other
// characters are skipped on both sides.
namespace sentence {

// The letters of a text, lower-cased, in order.
QString SpellLetters(const QString &text);

struct SpellVerdict {
    bool right = false;
    // Selection in the typed text (0-based start): the first character whose
    // letter parts from the sentence, or the caret at the end (length 0).
    int selStart = 0;
    int selLength = 0;
};

// Compares the typed text with the sentence (its plain English).
SpellVerdict CheckSpelling(const QString &sentence, const QString &typed);

} // namespace sentence
