#pragma once
// Lesson texts shaped as hand-edited or foreign files are: text before the
// first "*", doubled marks, marks after punctuation, lines ended by a lone
// CR, empty fields and records, line breaks and blanks after the last "*".
// A window that only shows such a lesson hands it back byte for byte; one
// Ctrl+click on `word` turns `from` into `to` and changes nothing else.
#include <QList>
#include <QString>
#include <QTest>

namespace testsupport {

struct OddLesson {
    const char *name;
    QString text;
    QString word; // a word that occurs once as a label
    QString from; // the text round it, once in `text`
    QString to;   // the same after the click
};

// A full record (times of a 4-second recording) with the English given.
inline QString OddRecord(const QString &english, const QString &note = QStringLiteral(" "))
{
    return english + QStringLiteral("#中文#000#") + note + QStringLiteral("#0.2#0.8#0.3#0.9");
}

inline QList<OddLesson> OddLessons()
{
    const QString two = u'*' + OddRecord(QStringLiteral("Hello, Ann.")) + u'*'
        + OddRecord(QStringLiteral("It is a new☆ desk."), QStringLiteral(" a note")) + u'*';
    return {
        {"a title line before the first *", QStringLiteral("Lesson 1 Hello\r\n") + two,
         QStringLiteral("Ann"), QStringLiteral("Ann."), QStringLiteral("Ann☆.")},
        {"a byte-order mark", QChar(0xFEFF) + two, QStringLiteral("Hello"), QStringLiteral("Hello,"),
         QStringLiteral("Hello☆,")},
        {"a blank line before the first *", QStringLiteral("\r\n\r\n") + two, QStringLiteral("new"),
         QStringLiteral("new☆ desk"), QStringLiteral("new desk")},
        {"doubled marks", u'*' + OddRecord(QStringLiteral("Hi☆☆ you.")) + u'*'
                              + OddRecord(QStringLiteral("A new☆☆ desk☆☆?")) + u'*',
         QStringLiteral("desk"), QStringLiteral("desk☆☆?"), QStringLiteral("desk?")},
        {"a mark after punctuation", u'*' + OddRecord(QStringLiteral("Yes,☆ it is.☆")) + u'*'
                                         + OddRecord(QStringLiteral("No.")) + u'*',
         QStringLiteral("it"), QStringLiteral(" it "), QStringLiteral(" it☆ ")},
        {"lines ended by a lone CR", u'*' + OddRecord(QStringLiteral("Good morning.")) + QStringLiteral("\r*")
                                         + OddRecord(QStringLiteral("Good\rnight.")) + QStringLiteral("\r*\r"),
         QStringLiteral("night"), QStringLiteral("night."), QStringLiteral("night☆.")},
        {"empty fields and an empty record",
         QStringLiteral("*Hello####0.2#0.8#0.3#0.9*#空的#000# #1#1.5#1#1.5**Bye#再见#000##1.6#2#1.6#2*"),
         QStringLiteral("Bye"), QStringLiteral("Bye#"), QStringLiteral("Bye☆#")},
        {"a line break after the last *", two + u'\n', QStringLiteral("Ann"), QStringLiteral("Ann."),
         QStringLiteral("Ann☆.")},
        {"blanks and CR LF after the last *", two + QStringLiteral(" \t\r\n"), QStringLiteral("desk"),
         QStringLiteral("desk."), QStringLiteral("desk☆.")},
    };
}

// The rows of a window's table: every odd lesson in each of its display
// modes 1 to `modes`.
inline void AddOddLessonRows(int modes)
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    for (const OddLesson &l : OddLessons())
        for (int mode = 1; mode <= modes; ++mode)
            QTest::addRow("%s, mode %d", l.name, mode) << mode << l.text << l.word << l.from << l.to;
}

} // namespace testsupport
