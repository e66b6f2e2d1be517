#pragma once
#include "lookup/WordPopup.h"
#include <Qt>

class QPushButton;

class SentenceWindow;

// The look-up popup of the sentence window: the window's release handler
// decides (browse mode any button, recall mode the right button, on a word
// label, without Ctrl) and calls SentenceWordLookup.
namespace sentence {

// The sentence window's popup: beside the word and turned to its left at
// the window's right edge, sound before the phrase search, shown only for a
// word in the plain colour, not draggable, the press sound "moudown.wav".
lookup::PopupPolicy SentencePopupPolicy();

// A press on any word label: click sound, popup hidden.
void SentenceWordPressed(SentenceWindow &window);
// The look-up of word label `labelIndex` of the window.
void SentenceWordLookup(SentenceWindow &window, int labelIndex, Qt::MouseButton button);

// The word-data tool of the sentence window: a plain button "Command3" right
// of the window's area, reached only by Tab; Space or Enter copies the keyed
// sound files of the sentence's words from "\wordsd\" to "\words\"
// (dictionary::CopyWordSounds). Make it with the window's other controls.
QPushButton *AddCopyWordSoundsButton(SentenceWindow &window);

} // namespace sentence
