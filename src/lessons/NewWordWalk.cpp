#include "lessons/NewWordWalk.h"
#include "lessons/LessonText.h"
#include "lessons/RecordCursor.h"
#include <algorithm>

namespace lessons {

namespace {

// A new word is a run of ASCII letters with "☆" right after it; marks that
// follow it further ("☆☆", as a hand-edited or older lesson may hold) add
// nothing, and a mark after no letter marks no word. The walk stands on the
// first mark after each new word. (1-based position.)
bool wordMarkAt(const QString &text, int pos)
{
    return pos >= 2 && pos <= text.size() && text.at(pos - 1) == NewWordMark && IsAsciiLetter(text.at(pos - 2));
}

// 1-based position of the first word's mark after `pos`, 0 when none.
int markAfter(const QString &text, int pos)
{
    if (pos < 0) pos = 0;
    for (int i = int(text.indexOf(NewWordMark, pos)); i >= 0; i = int(text.indexOf(NewWordMark, i + 1)))
        if (wordMarkAt(text, i + 1)) return i + 1;
    return 0;
}

// 1-based position of the last word's mark before `pos`, 0 when none.
int markBefore(const QString &text, int pos)
{
    if (pos <= 1) return 0;
    const int from = std::min(pos - 2, int(text.size()) - 1);
    for (int i = from < 0 ? -1 : int(text.lastIndexOf(NewWordMark, from)); i >= 0;
         i = i > 0 ? int(text.lastIndexOf(NewWordMark, i - 1)) : -1)
        if (wordMarkAt(text, i + 1)) return i + 1;
    return 0;
}

// Word marks from the text's start up to position `pos` (1-based), all of
// them for -1.
int marksUpTo(const QString &text, int pos)
{
    int n = 0;
    for (int p = markAfter(text, 0); p > 0 && (pos < 0 || p <= pos); p = markAfter(text, p)) ++n;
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
    if (wordMarkAt(text(), m_pos)) return Step::PastLast;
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
