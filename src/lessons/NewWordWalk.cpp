#include "lessons/NewWordWalk.h"
#include "lessons/LessonText.h"
#include "lessons/RecordCursor.h"
#include <algorithm>

namespace lessons {

namespace {

// Word marks from the text's start up to position `pos` (1-based), all of
// them for -1.
int marksUpTo(const QString &text, int pos)
{
    int n = 0;
    for (int p = NextNewWordMark(text, 0); p > 0 && (pos < 0 || p <= pos); p = NextNewWordMark(text, p)) ++n;
    return n;
}

// The letters right before position `pos` (1-based), from the first
// character that is no ASCII letter on.
int letterRunStart(const QString &text, int pos)
{
    int i = pos - 1; // 1-based, the character before the mark
    while (i >= 1 && IsAsciiLetter(text.at(i - 1))) --i;
    return i + 1;
}

} // namespace

const QString &NewWordWalk::text() const
{
    static const QString empty;
    return m_text ? *m_text : empty;
}

int NewWordWalk::count() const
{
    return marksUpTo(text(), -1);
}

int NewWordWalk::number() const
{
    if (m_pos <= 0) return 0;
    return marksUpTo(text(), m_pos);
}

int NewWordWalk::nextPosition() const
{
    return m_pos > 0 ? NextNewWordMark(text(), m_pos) : 0;
}

bool NewWordWalk::hasPrevious() const
{
    return PrevNewWordMark(text(), m_pos) > 0;
}

bool NewWordWalk::resume(const QString &stored)
{
    return standOn(RecordCursor::ClampedPosition(stored, count()));
}

bool NewWordWalk::standOn(int n)
{
    m_pos = 0;
    if (n < 1) return false;
    int p = 0;
    for (int k = 0; k < n; ++k) {
        p = NextNewWordMark(text(), p);
        if (p == 0) return false;
    }
    m_pos = p;
    return true;
}

NewWordWalk::Step NewWordWalk::next()
{
    const int p = NextNewWordMark(text(), m_pos);
    if (p > 0) {
        m_pos = p;
        return Step::Moved;
    }
    if (IsNewWordMarkAt(text(), m_pos)) return Step::PastLast;
    m_pos = 0;
    return Step::Empty;
}

bool NewWordWalk::previous()
{
    const int p = PrevNewWordMark(text(), m_pos);
    if (p == 0) return false;
    m_pos = p;
    return true;
}

bool NewWordWalk::first()
{
    m_pos = NextNewWordMark(text(), 0);
    return m_pos > 0;
}

bool NewWordWalk::joinNext()
{
    const int p = nextPosition();
    if (p == 0) return false;
    m_pos = p;
    return true;
}

QString NewWordWalk::word() const
{
    if (m_pos <= 0) return QString();
    const int from = letterRunStart(text(), m_pos);
    return text().mid(from - 1, m_pos - from);
}

QString NewWordWalk::nextTail() const
{
    const int p = nextPosition();
    if (p == 0) return QString();
    // The separating character is the one before the next word's letters;
    // a word at the very start of the text has none.
    const int from = std::max(letterRunStart(text(), p) - 1, 1);
    return text().mid(from - 1, p - from);
}

QString NewWordWalk::record() const
{
    if (m_pos <= 0) return QString();
    return TextBetween(text(), PrevRecordMark(text(), m_pos), NextRecordMark(text(), m_pos));
}

} // namespace lessons
