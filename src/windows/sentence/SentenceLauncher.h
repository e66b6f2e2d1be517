#pragma once

// The main window's steps for the sentence window: the launcher "句子" and
// the move to the next lesson from the sentence window's last sentence.
namespace sentence {

// "句子": shows the sentence window, makes it the owner of the sound and of
// the tips page, and opens the tips when their show-at-start flag is 1.
void OpenSentenceWindow();

// The next lesson from the sentence window: the window closes (storing its
// position), the lesson is saved, the next title of the book opens, and the
// window opens again at its place on the new lesson's first sentence.
void SenNextLesson();

} // namespace sentence
