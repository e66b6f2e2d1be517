#pragma once

namespace sentence {

// The launcher "句子": shows the sentence window, makes it the owner of the
// sound and of the tips page, and shows the tips when its flag asks for it.
void OpenSentenceWindow();
// The sentence window's next lesson.
void NextLesson();

} // namespace sentence
