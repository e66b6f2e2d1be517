#pragma once
// Shared by the lesson-layout tests: a fixed text measure, requests on it and
// small lesson texts.
#include "lessons/LayoutTables.h"
#include "lessons/LessonLayout.h"
#include "platform/TextMeasure.h"
#include <QStringList>
#include <memory>

// 100 twips a character, lines 240 high, whatever the font.
class GridMeasure : public platform::TextMeasure {
public:
    double width(const QString &t) const override { return 100.0 * t.size(); }
    double height() const override { return 240; }
};

// A record: English # Chinese # scores # note # four times.
inline QString Rec(const QString &english, const QString &chinese = QStringLiteral("中文"),
                   const QString &note = QStringLiteral(" "))
{
    return english + u'#' + chinese + QStringLiteral("#000#") + note + QStringLiteral("#1.5#2.5#3.5#4.5");
}

inline QString Lesson(const QStringList &records)
{
    return u'*' + records.join(u'*') + u'*';
}

// A lesson of `n` one-word sentences "a", "b", ...
inline QString OneWordLesson(int n)
{
    QStringList recs;
    for (int i = 0; i < n; ++i) recs << Rec(QString(QChar(u'a' + i % 26)));
    return Lesson(recs);
}

inline lessons::LayoutRequest Request(const lessons::WindowLayout &w, int mode, const QString &text,
                                     double panelWidth = 6000)
{
    lessons::LayoutRequest q;
    q.window = &w;
    q.mode = mode;
    q.text = text;
    q.book = 2;
    q.lesson = 1;
    q.measureOf = [](const QFont &) { return std::make_unique<GridMeasure>(); };
    q.panelWidth = panelWidth;
    q.viewportHeight = 2000;
    q.newWordColour = QColor(255, 0, 0);
    q.bookOne = lessons::BookOneTables();
    q.pictures = [](int) { return std::optional<lessons::LessonPicture>(); };
    return q;
}

// "caption@left,top" of words first..last, tails left out.
inline QStringList Places(const LabelArray &a, int first, int last)
{
    QStringList s;
    for (int i = first; i <= last; ++i) {
        if (!a.exists(i) || a[i].recordTail) continue;
        s << QStringLiteral("%1@%2,%3").arg(a[i].caption).arg(a[i].left).arg(a[i].top);
    }
    return s;
}

// Indexes of the record tails, in order.
inline QList<int> Tails(const lessons::LessonLayout &l)
{
    QList<int> t;
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (l.words.exists(i) && l.words[i].recordTail) t << i;
    return t;
}
