/*
 * Passes presses and look-ups on the sentence window's word labels to the popup held in Picture1.
 */
#include "lookup/SentenceWordClicks.h"
#include "windows/sentence/Form1.h"

namespace lookup {

PopupPolicy SentencePopupPolicy()
{
    return PopupPolicy(); // the defaults are the sentence window's
}

void SentenceWordPressed(Form1 &window)
{
    if (auto *popup = qobject_cast<WordPopup *>(window.Picture1)) popup->wordPressed();
}

void SentenceWordLookup(Form1 &window, int labelIndex, Qt::MouseButton)
{
    auto *popup = qobject_cast<WordPopup *>(window.Picture1);
    // Element 0 is the template and no word; ClickOn reads its label without checking that it
    // exists.
    if (!popup || !window.Label1.exists(labelIndex) || labelIndex < 1) return;
    popup->lookUp(ClickOn(window.Label1, labelIndex));
}

} // namespace lookup
