#pragma once

class FullTextWindow;

namespace fulltext {

// The launcher "全文": shows the full-text window, makes it the owner of the
// sound and of tips page 1, and shows the tips when their flag asks for it.
FullTextWindow *OpenFullTextWindow();
// The full-text window's next and previous lesson: the window
// closes, the lesson changes, and the window
// opens again at its place; before the first lesson the learner is told
// "当前已经是第1课" and the first lesson opens again.
void NextLesson();
void PreviousLesson();

} // namespace fulltext
