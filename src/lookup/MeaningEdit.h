#pragma once
#include <QString>

namespace dictionary { class Dictionary; }

// Saving a meaning edited in the look-up popup: the entry changes in the
// dictionary text and the whole dictionary file is written again at once.
namespace lookup {

// The editor's text as a meaning: "$" (the entry separator) becomes "＄",
// and line breaks become CR LF, the form the dictionary file gives back when
// it is read again. `dollarReplaced` tells whether a "$" was replaced.
QString MeaningFromEditor(const QString &typed, bool *dollarReplaced = nullptr);
// A stored meaning as the editor shows it (its line breaks as LF).
QString MeaningForEditor(const QString &meaning);

enum class SaveOutcome {
    Saved,        // the entry changed in `dict` and the file holds the new text
    EntryMissing, // the entry isn't in `dict` as shown (changed elsewhere): nothing changed
    WriteFailed,  // the file could not be written: `dict` and the file are as before
};

// Replaces every "$" + entryPrefix + oldMeaning + "$" of `dict` by
// "$" + entryPrefix + newMeaning + "$" (left to right, never overlapping),
// then writes `dict` as an RTF document to `path`, atomically. When the
// write fails, `dict` gets its old text back, so memory and file agree.
// entryPrefix is the entry's headword "[" phonetic "]" as the dictionary
// spells it.
SaveOutcome SaveMeaning(dictionary::Dictionary &dict, const QString &path, const QString &entryPrefix,
                        const QString &oldMeaning, const QString &newMeaning);

} // namespace lookup
