#pragma once
#include <QString>

// A place in a lesson text ("*" record "*" record ... "*"): the current
// sentence is the text between the "*" at start() and the one at end()
// (1-based positions, as the steps that use them), and number() its place in
// the lesson as the walk counted it. Every practice window walks its lesson
// with one; it reads the text it is given, which the window may change in
// place (replace()).
namespace lessons {

class RecordCursor {
public:
    explicit RecordCursor(const QString *text = nullptr) : m_text(text) {}
    void setText(const QString *text) { m_text = text; }

    int start() const { return m_start; }
    int end() const { return m_end; }
    int number() const { return m_number; }
    int count() const;
    // The current record, "" when the cursor is on none.
    QString record() const;
    bool onRecord() const;

    // The stored position of a window read as a sentence number within the
    // lesson: an empty, zero or non-numeric text is 1, one past the end the
    // last sentence.
    static int ClampedPosition(const QString &stored, int count);
    // Stands just before sentence `n`, so that next() shows it.
    void before(int n);

    // What next() found.
    enum class Step {
        Moved,      // onto the next sentence
        PastLast,   // the last sentence was current, and stays so: the window wraps or changes lesson
        Empty,      // the lesson holds no sentence: the cursor stands on none
    };
    // The next sentence of the lesson.
    Step next();
    // The previous one (none before the first: the cursor then stands on
    // no record).
    void previous();
    // The first sentence.
    void first();

    // The same over the sentences holding a new word only ("☆" right after
    // a word: lessons::IsNewWordMarkAt). False when there is no such sentence
    // after (before) the current one; the cursor stays.
    bool nextStarred();
    bool previousStarred();
    bool firstStarred();
    // Whether a sentence holding a new word lies before the current one.
    bool starredBefore() const;

    // Puts `record` in place of the current record and keeps the cursor on
    // it (its end moves with the record's length).
    void replace(QString &text, const QString &record);
    // The current record was rewritten in place by another writer (its
    // length may have changed): the end follows it to the "*" that closes it.
    void followRewrite();

private:
    const QString &text() const;
    // The sentence holding the new word's mark at position p (1-based).
    void onStarAt(int p);
    // The number of "*" from the text's start up to position p.
    int numberAt(int p) const;

    const QString *m_text = nullptr;
    int m_start = 0, m_end = 0, m_number = 0;
};

} // namespace lessons
