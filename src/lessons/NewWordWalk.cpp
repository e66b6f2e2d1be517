#include "lessons/NewWordWalk.h"
#include "lessons/LessonText.h"
#include "lessons/RecordCursor.h"
#include <algorithm>

namespace lessons {

namespace {

// 1-based position of the first mark after `pos`, 0 when none.
int markAfter(const QString &text, int pos)
{
    if (pos < 0) pos = 0;
    if (pos >= text.size()) return 0;
    const int i = int(text.indexOf(NewWordMark, pos));
    return i < 0 ? 0 : i + 1;
}

// 1-based position of the last mark before `pos`, 0 when none.
int markBefore(const QString &text, int pos)
{
    if (pos <= 1) return 0;
    const int from = std::min(pos - 2, int(text.size()) - 1);
    if (from < 0) return 0;
    const int i = int(text.lastIndexOf(NewWordMark, from));
    return i < 0 ? 0 : i + 1;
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
    return int(text().count(NewWordMark));
}

int NewWordWalk::number() const
{
    if (m_pos <= 0) return 0;
    return int(QStringView(text()).left(m_pos).count(NewWordMark));
}

int NewWordWalk::nextPosition() const
{
    return m_pos > 0 ? markAfter(text(), m_pos) : 0;
}

bool NewWordWalk::hasPrevious() const
{
    return markBefore(text(), m_pos) > 0;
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
        p = markAfter(text(), p);
        if (p == 0) return false;
    }
    m_pos = p;
    return true;
}

NewWordWalk::Step NewWordWalk::next()
{
    const int p = markAfter(text(), m_pos);
    if (p > 0) {
        m_pos = p;
        return Step::Moved;
    }
    if (m_pos > 0 && m_pos <= text().size() && text().at(m_pos - 1) == NewWordMark) return Step::PastLast;
    m_pos = 0;
    return Step::Empty;
}

bool NewWordWalk::previous()
{
    const int p = markBefore(text(), m_pos);
    if (p == 0) return false;
    m_pos = p;
    return true;
}

bool NewWordWalk::first()
{
    m_pos = markAfter(text(), 0);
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
