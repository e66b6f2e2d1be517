#pragma once
#include "TestSupport.h"
#include "support/ProgramSession.h"
#include "platform/audio/ManualAudio.h"
#include <QString>
#include <QStringList>
#include <Qt>

class SentenceWindow;
class MainWindow;
namespace lookup { class WordPopup; }

// A program folder with the default user on book 1, lesson 1 of
// tests/fixtures/lookup/lesson1.knt (four sentences), the dictionary
// tests/fixtures/lookup/dkl.ocb, the sentence window's settings of
// tests/fixtures/sentence/set.ini, scripted dialogs, the manual sound clock,
// and the word sounds recorded instead of played.
namespace lookuptest {

class Folder {
public:
    Folder();
    ~Folder();
    // Sets a key of the user's set.ini before the start.
    void setKey(const QString &section, const QString &key, const QString &value);
    TempProgramFolder dir;
    platform::ManualAudioClock clock;
    // Paths of the word sounds played, in order.
    QStringList sounds;
    // Last, so that the windows go before the clock and the folder.
    testsupport::ProgramSession session;
};

// Signs the default user in and opens the sentence window on sentence
// `sentence`.
SentenceWindow *OpenSentence(int sentence = 1);
lookup::WordPopup *Popup(SentenceWindow *f);
// Index of the first word label with this caption (-1 when none).
int WordIndex(SentenceWindow *f, const QString &caption);
// A click on word label i, released with the button and modifiers given.
void ClickLabel(SentenceWindow *f, int index, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier);
void ClickWord(SentenceWindow *f, const QString &caption, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
// A click on the first meaning character of the popup.
void ClickMeaning(lookup::WordPopup *p);
// Text typed into the focused control, key by key (any characters).
void Type(const QString &text);

} // namespace lookuptest
