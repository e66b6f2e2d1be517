#include "windows/sentence/SentenceWordClicks.h"
#include "dictionary/WordSounds.h"
#include "lookup/WordDataTools.h"
#include "windows/sentence/Form1.h"

namespace sentence {

lookup::PopupPolicy SentencePopupPolicy()
{
    return lookup::PopupPolicy(); // the defaults are the sentence window's
}

void SentenceWordPressed(Form1 &window)
{
    if (auto *popup = qobject_cast<lookup::WordPopup *>(window.Picture1)) popup->wordPressed();
}

void SentenceWordLookup(Form1 &window, int labelIndex, Qt::MouseButton)
{
    auto *popup = qobject_cast<lookup::WordPopup *>(window.Picture1);
    if (!popup || !window.Label1.exists(labelIndex) || labelIndex < 1) return;
    popup->lookUp(lookup::ClickOn(window.Label1, labelIndex));
}

QPushButton *AddCopyWordSoundsButton(Form1 &window)
{
    return lookup::AddWordDataButton(&window, QStringLiteral("Command3"), QRectF(19065, 6870, 495, 315), [&window] {
        QStringList tokens;
        for (int i = 1; i <= window.Label1.ubound(); ++i)
            if (window.Label1.exists(i)) tokens << window.Label1[i].caption;
        dictionary::CopyWordSounds(tokens);
    });
}

} // namespace sentence
