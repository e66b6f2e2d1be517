#pragma once
#include <QString>

// The walk over a lesson's new words, in text order, by the one rule of what
// a new word is (lessons::IsNewWordMarkAt: "☆" right after a letter). The
// walk stands on a word's first mark: its 1-based position in the text and its
// number among the new words, the next and previous one, the word before it
// and the sentence record that holds it. The new-word window steps through a
// lesson with one. It reads the text it is given, and counts again at every
// step, so a number never drifts from the mark it stands on.
namespace lessons {

class NewWordWalk {
public:
    explicit NewWordWalk(const QString *text = nullptr) : m_text(text) {}
    void setText(const QString *text) { m_text = text; }

    // New words in the whole text.
    int count() const;
    // The current mark: its position (0 on none) and number (0 on none).
    int position() const { return m_pos; }
    int number() const;
    bool onMark() const { return m_pos > 0; }
    // Position of the first mark after the current one, 0 when there is none.
    int nextPosition() const;
    bool isLast() const { return nextPosition() == 0; }
    // Whether a mark lies before the current one.
    bool hasPrevious() const;

    // Stands on stored mark number `stored`, kept within the lesson: an
    // empty, zero or non-numeric text is the first mark, a number past the
    // count the last. False when the text holds no mark.
    bool resume(const QString &stored);
    // Stands on mark number n (1 .. count); false, standing on none, when
    // there is no such mark.
    bool standOn(int n);

    enum class Step {
        Moved,     // onto the next mark
        PastLast,  // the current mark was the last: the walk stays on it
        Empty,     // the text holds no mark: the walk stands on none
    };
    Step next();
    // The mark before the current one; false (the walk stays) when none.
    bool previous();
    // The first mark; false when the text holds none.
    bool first();
    // A phrase of two marked words is one step: the next mark is taken
    // together with the current one and the walk stands on it. False when
    // there is no next mark.
    bool joinNext();

    // The run of ASCII letters right before the current mark ("" for none).
    QString word() const;
    // The word of the next mark with the one character before it (" after"
    // for "looked☆ after☆"): what joins the current word into a phrase. ""
    // when there is no next mark.
    QString nextTail() const;
    // The sentence record holding the current mark ("" when it lies in no
    // record).
    QString record() const;

private:
    const QString &text() const;
    const QString *m_text = nullptr;
    int m_pos = 0;
};

} // namespace lessons
