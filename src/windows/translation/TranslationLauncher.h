#pragma once

class TranslationWindow;

namespace translation {

// The launcher "互译": shows the translation window, makes it the owner of
// the sound and of tips page 7, and shows the tips when their flag asks for
// it.
TranslationWindow *OpenTranslationWindow();
// The translation window's next and previous lesson: the window
// closes, the lesson changes, and the window
// opens again where its opening places it; before the first lesson the
// learner is told "当前已经是第1课" and the first lesson opens again.
void NextLesson();
void PreviousLesson();

} // namespace translation
