/*
 * Links the sentence window's word labels to its look-up popup and gathers their captions for
 * copying sounds, keeping no state of its own.
 */
#include "windows/sentence/SentenceWordClicks.h"
#include "dictionary/WordSounds.h"
#include "lookup/WordDataTools.h"
#include "windows/sentence/SentenceWindow.h"

namespace sentence {

lookup::PopupPolicy SentencePopupPolicy()
{
    return lookup::PopupPolicy(); // the defaults are the sentence window's
}

void SentenceWordPressed(SentenceWindow &window)
{
    if (auto *popup = qobject_cast<lookup::WordPopup *>(window.wordPopup)) popup->wordPressed();
}

void SentenceWordLookup(SentenceWindow &window, int labelIndex, Qt::MouseButton)
{
    auto *popup = qobject_cast<lookup::WordPopup *>(window.wordPopup);
    // Label 0 is the template, never a word, so it is refused even where it exists.
    if (!popup || !window.wordLabels.exists(labelIndex) || labelIndex < 1) return;
    popup->lookUp(lookup::ClickOn(window.wordLabels, labelIndex));
}

QPushButton *AddCopyWordSoundsButton(SentenceWindow &window)
{
    return lookup::AddWordDataButton(&window, QStringLiteral("Command3"), QRectF(19065, 6870, 495, 315), [&window] {
        QStringList tokens;
        // Read at the click, so the labels then present count; gaps in the indices are skipped.
        for (int i = 1; i <= window.wordLabels.ubound(); ++i)
            if (window.wordLabels.exists(i)) tokens << window.wordLabels[i].caption;
        dictionary::CopyWordSounds(tokens);
    });
}

} // namespace sentence
