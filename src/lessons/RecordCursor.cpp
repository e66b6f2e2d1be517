/*
 * Walks a lesson by the positions of its "*" marks. The mark that closes one sentence opens the
 * next, so a step hands one end of the span to the other and searches for a single new mark. The
 * text is read through a pointer at each call, so it must outlive its use here, and a rewrite of
 * the current record has to be followed by a new search for its end.
 */
#include "lessons/RecordCursor.h"
#include "lessons/LessonText.h"
#include "platform/VbText.h"
#include <algorithm>
#include <cmath>

namespace lessons {

const QString &RecordCursor::text() const
{
    static const QString empty;
    return m_text ? *m_text : empty;
}

int RecordCursor::count() const
{
    return SentenceCount(text());
}

QString RecordCursor::record() const
{
    return TextBetween(text(), m_start, m_end);
}

bool RecordCursor::onRecord() const
{
    return m_start > 0 && m_end > m_start;
}

int RecordCursor::ClampedPosition(const QString &stored, int count)
{
    int n = 1;
    if (vb::IsNumeric(stored)) {
        const double v = vb::Val(stored);
        // Clamped while still a double, so a huge number can't overflow the int; with three
        // sentences, 9 becomes 3. The inner max keeps the range valid for an empty lesson.
        if (std::isfinite(v)) n = int(std::clamp<double>(std::round(v), 1, std::max(count, 1)));
    }
    return count == 0 ? 1 : n;
}

void RecordCursor::before(int n)
{
    // Only the end is set, as next() turns it into the start: for n = 2 in "*a*b*" the end is 3,
    // and next() then spans 3 to 5.
    m_start = 0;
    m_end = RecordMarkAt(text(), n);
    m_number = n - 1;
}

RecordCursor::Step RecordCursor::next()
{
    // Kept because the step is made before it is known whether a sentence is there.
    const RecordCursor last = *this;
    m_start = m_end;
    m_end = NextRecordMark(text(), m_start);
    ++m_number;
    const int n = count();
    if (n >= m_number) return Step::Moved;
    if (n == 0) {
        m_start = NextRecordMark(text(), 0);
        m_end = 0;
        m_number = 0;
        return Step::Empty;
    }
    // No sentence past the last one to stand on: a window whose lesson
    // change waits (under a message box) still counts its last sentence.
    *this = last;
    return Step::PastLast;
}

void RecordCursor::previous()
{
    // From the first sentence this leaves start 0 and number 0, the same state as before(1), so
    // next() returns to it.
    m_end = m_start;
    m_start = PrevRecordMark(text(), m_end);
    --m_number;
}

void RecordCursor::first()
{
    m_start = NextRecordMark(text(), 0);
    m_end = NextRecordMark(text(), m_start);
    m_number = 1;
}

int RecordCursor::numberAt(int p) const
{
    int n = 0;
    // The count of marks up to an opening "*" is that sentence's number: position 3 in "*a*b*"
    // gives 2.
    for (int pos = NextRecordMark(text(), 0); pos > 0 && pos <= p; pos = NextRecordMark(text(), pos)) ++n;
    return n;
}

void RecordCursor::onStarAt(int p)
{
    m_start = PrevRecordMark(text(), p);
    m_end = NextRecordMark(text(), p);
    m_number = numberAt(m_start);
}

bool RecordCursor::nextStarred()
{
    // Searching from the closing mark skips further new words in the current sentence.
    const int p = NextNewWordMark(text(), m_end);
    if (p == 0) return false;
    onStarAt(p);
    return true;
}

bool RecordCursor::previousStarred()
{
    const int p = PrevNewWordMark(text(), m_start);
    if (p == 0) return false;
    onStarAt(p);
    return true;
}

bool RecordCursor::firstStarred()
{
    const int p = NextNewWordMark(text(), 0);
    if (p == 0) return false;
    onStarAt(p);
    return true;
}

bool RecordCursor::starredBefore() const
{
    return PrevNewWordMark(text(), m_start) > 0;
}

void RecordCursor::replace(QString &text, const QString &record)
{
    // The start stays put, as only text behind it changes; `text` must be the string this cursor
    // reads.
    m_end = ReplaceRecord(text, m_start, m_end, record);
}

void RecordCursor::followRewrite()
{
    if (m_start > 0) m_end = NextRecordMark(text(), m_start);
}

} // namespace lessons
