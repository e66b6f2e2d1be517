#pragma once
#include <QString>

namespace exercise {

// The fill-in window needs new words: what the launcher and the next lesson
// say to a lesson without one (lessons::HasNewWords).
inline const QString NoNewWordsMessage =
    QStringLiteral("本课暂无用于做填空的生词，请在“课文初记”或“全文浏览”界面按Ctrl+鼠标点击添加。");

// The launcher "填空": the fill-in window on a lesson holding new words, the
// message otherwise (nothing opens, the owners stay as they were).
void OpenFillInWindow();
// The fill-in window's next lesson: the window closes, the
// lesson changes and the window opens again where it was when the new
// lesson holds new words; otherwise the message, and the main window stays.
void FillInNextLesson();

// The launcher "听写": the dictation window, owner of the sound and of the
// tips page 5.
void OpenDictationWindow();
// The dictation window's next lesson: the window closes,
// the lesson changes and the window opens again where it was.
void DictationNextLesson();
// "清除本课成绩" (rl): every score history of the lesson back to "000", and
// the dictation window loaded again on it.
void ClearLessonScores();

} // namespace exercise
