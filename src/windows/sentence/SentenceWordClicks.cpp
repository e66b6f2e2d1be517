#include "windows/sentence/SentenceWordClicks.h"
#include "dictionary/WordSounds.h"
#include "platform/Screen.h"
#include "windows/sentence/Form1.h"
#include <QPushButton>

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
    auto *button = new QPushButton(QStringLiteral("Command3"), &window);
    button->setObjectName(QStringLiteral("Command3"));
    button->setGeometry(platform::Twips(19065), platform::Twips(6870), platform::Twips(495), platform::Twips(315));
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true); // Enter runs it as Space does
    QObject::connect(button, &QPushButton::clicked, &window, [&window] {
        QStringList tokens;
        for (int i = 1; i <= window.Label1.ubound(); ++i)
            if (window.Label1.exists(i)) tokens << window.Label1[i].caption;
        dictionary::CopyWordSounds(tokens);
    });
    return button;
}

} // namespace sentence
