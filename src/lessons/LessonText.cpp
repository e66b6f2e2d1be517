/*
 * Works on a lesson kept as one string by searching for its marks afresh at each call; nothing is
 * parsed ahead or cached. The mark finders return 1-based positions with 0 for none, so a result
 * can be passed straight back to find the mark after it. FindSentence builds a span from them,
 * TextBetween reads that span and ReplaceRecord rewrites it. CutRecord and BuildRecord turn a
 * record into fields and back, and must agree on the field order. A position holds only until text
 * in front of it changes length.
 */
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include "platform/VbText.h"
#include <algorithm>
#include <cmath>

namespace lessons {

int SentenceCount(const QString &text)
{
    const int marks = int(text.count(RecordMark));
    // Neighbouring sentences share a mark: "*a*b*" has three marks and two sentences, and a lone
    // "*" has none.
    return marks > 0 ? marks - 1 : 0;
}

int NextRecordMark(const QString &text, int pos)
{
    if (pos < 0) pos = 0;
    if (pos >= text.size()) return 0;
    // A 1-based position equals the 0-based index of the character after it, so the mark at pos is
    // not found again: in "*a*", pos 1 searches from index 1 and returns 3.
    const int i = int(text.indexOf(RecordMark, pos)); // 0-based search from pos+1 (1-based)
    return i < 0 ? 0 : i + 1;
}

int PrevRecordMark(const QString &text, int pos)
{
    if (pos <= 1) return 0;
    const int from = std::min(pos - 2, int(text.size()) - 1); // 0-based index of pos-1
    // Only an empty text gets here; Qt would read a negative start as counted from the end.
    if (from < 0) return 0;
    const int i = int(text.lastIndexOf(RecordMark, from));
    return i < 0 ? 0 : i + 1;
}

int RecordMarkAt(const QString &text, int k)
{
    if (k < 1) return 0;
    int pos = 0;
    for (int n = 0; n < k; ++n) {
        pos = NextRecordMark(text, pos);
        // Stop here, since going on from 0 would start again at the first mark and count it twice.
        if (pos == 0) return 0;
    }
    return pos;
}

RecordSpan FindSentence(const QString &text, int k)
{
    RecordSpan s;
    s.start = RecordMarkAt(text, k);
    if (s.start) s.end = NextRecordMark(text, s.start);
    // The final "*" closes the last sentence but opens none, so a start without an end is cleared
    // rather than left as half a span.
    if (!s.end) s.start = 0;
    return s;
}

QString TextBetween(const QString &text, int startPos, int endPos)
{
    if (startPos < 1 || endPos <= startPos || endPos > text.size()) return QString();
    return text.mid(startPos, endPos - startPos - 1);
}

int ReplaceRecord(QString &text, int startPos, int endPos, const QString &record)
{
    // Both ends must still be marks, so positions gone stale after another edit are mostly refused
    // instead of overwriting unrelated text.
    if (startPos < 1 || endPos <= startPos || endPos > text.size()
        || text.at(startPos - 1) != RecordMark || text.at(endPos - 1) != RecordMark)
        return endPos;
    text.replace(startPos, endPos - startPos - 1, record);
    // The closing mark moves with the record's length, so it is searched for again. The record
    // must hold no "*" itself, or that inner mark would be returned.
    return NextRecordMark(text, startPos);
}

QString SentenceFields::noteShown() const
{
    return note.trimmed();
}

std::array<double, 4> SentenceFields::times() const
{
    return {TimeValue(timeText[0]), TimeValue(timeText[1]),
            TimeValue(timeText[2]), TimeValue(timeText[3])};
}

SentenceFields CutRecord(const QString &record)
{
    SentenceFields f;
    // Stored order of the fields; BuildRecord writes the same order.
    QString *parts[8] = {&f.english, &f.chinese, &f.scores, &f.note,
                         &f.timeText[0], &f.timeText[1], &f.timeText[2], &f.timeText[3]};
    qsizetype from = 0;
    for (int i = 0; i < 7; ++i) {
        const qsizetype p = record.indexOf(FieldMark, from);
        if (p < 0) {
            *parts[i] = record.mid(from);
            return f; // fewer than seven "#": the rest stays empty
        }
        *parts[i] = record.mid(from, p - from);
        from = p + 1;
    }
    *parts[7] = record.mid(from);
    f.complete = true;
    return f;
}

double TimeValue(const QString &field)
{
    return vb::Val(field);
}

QString NumberText(double v)
{
    // Zero and non-finite values have no usable logarithm for the digit count below.
    if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
    const int exp10 = int(std::floor(std::log10(std::fabs(v))));
    // Decimals left after the digits before the point: 12.5 has exponent 1, so 13 decimals are
    // printed and the zeros then trimmed.
    int decimals = 15 - 1 - exp10;
    if (decimals < 0) decimals = 0;
    if (decimals > 40) decimals = 40;
    QString s = QString::number(v, 'f', decimals);
    // Trim only behind a point; a whole number such as 1000000000000000 is printed without one and
    // must keep its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A tiny negative value can round to zero and keep its sign.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString SafeFieldText(const QString &typed, bool *changed)
{
    const bool has = typed.contains(FieldMark) || typed.contains(RecordMark);
    if (changed) *changed = has;
    if (!has) return typed;
    QString s = typed;
    s.replace(FieldMark, QChar(0xFF03));  // ＃
    s.replace(RecordMark, QChar(0xFF0A)); // ＊
    return s;
}

QString SafeNoteText(const QString &typed, bool *changed)
{
    bool separators = false;
    QString s = SafeFieldText(typed, &separators);
    const bool marks = s.contains(BarMark) || s.contains(NewWordMark);
    if (changed) *changed = separators || marks;
    if (!marks) return s;
    s.replace(BarMark, QChar(0xFF5C)); // ｜
    s.remove(NewWordMark);
    return s;
}

QString ReplacedMarksMessage()
{
    return QStringLiteral("“#”和“*”是课文的分隔符，已替换为全角的“＃”和“＊”；"
                          "注释里的“|”已替换为“｜”，生词标记“☆”不能写在注释里，已去掉。");
}

QString BuildRecord(const QString &english, const QString &chinese,
                    const QString &scores, const QString &noteShown,
                    const std::array<double, 4> &times, bool *changed)
{
    // Each call overwrites its flag, so every field needs its own.
    bool c1 = false, c2 = false, c3 = false, c4 = false;
    const QString sep(FieldMark);
    // The blank put before the note is trimmed again by noteShown(), so repeated reading and
    // saving doesn't pile up blanks.
    QString r = SafeFieldText(english, &c1) + sep + SafeFieldText(chinese, &c2) + sep
        + SafeFieldText(scores, &c3) + sep + QLatin1Char(' ') + SafeNoteText(noteShown, &c4);
    for (double t : times) r += sep + NumberText(t);
    if (changed) *changed = c1 || c2 || c3 || c4;
    return r;
}

QString PlainEnglish(const QString &english)
{
    QString s = english;
    s.remove(NewWordMark);
    s.remove(BarMark);
    return s;
}

QStringList WordTokens(const QString &english)
{
    QStringList tokens;
    const qsizetype n = english.size();
    qsizetype i = 0;
    while (i < n) {
        const bool letters = IsAsciiLetter(english.at(i));
        // Starting one past i makes every token at least one character long, so the loop always
        // advances. "looked☆ after" gives "looked", "☆ ", "after".
        qsizetype j = i + 1;
        while (j < n && IsAsciiLetter(english.at(j)) == letters) ++j;
        tokens.append(english.mid(i, j - i));
        i = j;
    }
    return tokens;
}

bool IsNewWordMarkAt(const QString &text, int pos)
{
    // The range tests come first because they guard both at() calls. In "cat☆☆" position 4 passes
    // and position 5 fails, its neighbour being a star.
    return pos >= 2 && pos <= text.size() && text.at(pos - 1) == NewWordMark && IsAsciiLetter(text.at(pos - 2));
}

int NextNewWordMark(const QString &text, int pos)
{
    for (qsizetype i = text.indexOf(NewWordMark, std::max(pos, 0)); i >= 0; i = text.indexOf(NewWordMark, i + 1))
        if (IsNewWordMarkAt(text, int(i) + 1)) return int(i) + 1;
    return 0;
}

int PrevNewWordMark(const QString &text, int pos)
{
    if (pos <= 1) return 0;
    // 0-based index of the character before `pos`, kept within the text.
    const qsizetype from = std::min<qsizetype>(pos - 2, text.size() - 1);
    // Index 0 must end the loop by hand: lastIndexOf from -1 would start over at the text's end.
    for (qsizetype i = from < 0 ? -1 : text.lastIndexOf(NewWordMark, from); i >= 0;
         i = i > 0 ? text.lastIndexOf(NewWordMark, i - 1) : -1)
        if (IsNewWordMarkAt(text, int(i) + 1)) return int(i) + 1;
    return 0;
}

QString EnglishFromLabels(const LabelArray &labels, int first, int last)
{
    QString s;
    for (int i = std::max(first, 1); i <= last; ++i) {
        if (!labels.exists(i)) continue;
        const LabelItem &it = labels[i];
        if (it.kind != LabelItem::Text) continue;
        s += it.caption;
        if (it.newWord && IsWordToken(it.caption)) s += NewWordMark;
    }
    return s;
}

} // namespace lessons
