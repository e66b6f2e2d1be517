// Laying a lesson out and rebuilding it gives the text back, in every window
// and mode, on small fixtures and on every demo lesson; a layout that is not
// complete never rewrites the text; new words are flags that no colour can
// add or lose; the walks and edits the windows' handlers make on a layout.
#include "DemoLessons.h"
#include "LayoutFixture.h"
#include "lessons/BookOneTables.h"
#include "support/OddLessons.h"
#include <QtTest>

using namespace lessons;

namespace {

struct Layout {
    const WindowLayout *window;
    int mode;
    int book;
    QString name() const
    {
        return QStringLiteral("%1 mode %2 book %3").arg(QLatin1String(window->name)).arg(mode).arg(book);
    }
};

// Every window, every mode it has, a book-1 lesson and another.
QList<Layout> AllLayouts()
{
    QList<Layout> all;
    for (const WindowLayout *w : {&FullTextLayout(), &TranslationLayout()})
        for (int mode = 1; mode <= 5; ++mode)
            if (w->mode(mode).style != LayoutStyle::None)
                for (int book : {1, 2}) all.append({w, mode, book});
    return all;
}

int FindWord(const LessonLayout &l, const QString &caption)
{
    for (int i = 1; i <= l.words.ubound(); ++i)
        if (l.words.exists(i) && l.words[i].caption == caption) return i;
    return 0;
}

} // namespace

class TestLessonRebuild : public QObject {
    Q_OBJECT
private slots:
    void rebuildGivesTheTextBack_data();
    void rebuildGivesTheTextBack();
    void demoLessonsComeBack();
    void oddLessonsChangeOnlyWhereMarked_data();
    void oddLessonsChangeOnlyWhereMarked();
    void incompleteLayoutKeepsTheText_data();
    void incompleteLayoutKeepsTheText();
    void newWordsAreFlags_data();
    void newWordsAreFlags();
    void sentenceWalks();
    void underlinedSentence_data();
    void underlinedSentence();
    void notes();
};

void TestLessonRebuild::rebuildGivesTheTextBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rebuilt");
    const QString mixed = Lesson({Rec("|Hello! I'm Tom☆, a new☆ student☆."),
                                  Rec("Nice to meet☆ you, ☆ too", "你好", "x"),
                                  Rec("", "空的", ""),
                                  Rec("Numbers 10 and 2.5 cost $3 – «ok»", "数字"),
                                  Rec("don't stop|go on☆", "中文#more")});
    QTest::newRow("marks, bars, notes, an empty sentence") << mixed << mixed;
    const QString verbatim = QStringLiteral("*Hello world, no fields here*") + Rec("Hi") + u'*';
    QTest::newRow("a record without # is kept as it is") << verbatim << verbatim;
    const QString fewer = QStringLiteral("*Hi#中文*Go☆#走#000*");
    QTest::newRow("records with fewer fields") << fewer << fewer;
    const QString opening = Lesson({Rec("☆Hi"), Rec("☆Go there")});
    QTest::newRow("a mark opening a sentence is kept") << opening << opening;
    QTest::newRow("doubled marks stay") << Lesson({Rec("a☆☆ b")}) << Lesson({Rec("a☆☆ b")});
    QTest::newRow("characters before the first * stay") << "ab" + Lesson({Rec("x")}) << "ab" + Lesson({Rec("x")});
}

void TestLessonRebuild::rebuildGivesTheTextBack()
{
    QFETCH(QString, text);
    QFETCH(QString, rebuilt);
    for (const Layout &k : AllLayouts()) {
        LayoutRequest q = Request(*k.window, k.mode, text);
        q.book = k.book;
        const LessonLayout l = LayOutLesson(q);
        QVERIFY2(l.complete, qPrintable(k.name() + ": " + l.missing));
        QVERIFY2(LaidOutText(l) == rebuilt, qPrintable(k.name() + ": " + LaidOutText(l)));
        QString kewen = text;
        const bool writes = k.window->mode(k.mode).writesBack;
        QCOMPARE(RebuildLessonText(l, kewen), writes);
        QCOMPARE(kewen, writes ? rebuilt : text);
    }
}

void TestLessonRebuild::demoLessonsComeBack()
{
    // Every demo lesson as the demo builder writes it, book 1 with the
    // builder's speaker and picture tables.
    const DemoCourse demo = LoadDemoCourse(QStringLiteral(JUDOU_SOURCE_DIR));
    QVERIFY2(demo.error.isEmpty(), qPrintable(demo.error));
    const PictureLookup pictures = [](int m) {
        return std::optional<LessonPicture>(LessonPicture{QStringLiteral("%1.gif").arg(m), 3000, 2000});
    };
    int bookOneSpeakerLayouts = 0;
    for (const DemoLesson &lesson : demo.lessons) {
        for (const Layout &k : AllLayouts()) {
            if (k.book != (lesson.book == 1 ? 1 : 2)) continue;
            LayoutRequest q = Request(*k.window, k.mode, lesson.text, 10990);
            q.book = lesson.book;
            q.lesson = lesson.number;
            q.bookOne = BookOneTables{TableSection(demo.speakerTable, lesson.number),
                                      TableSection(demo.pictureTable, lesson.number)};
            q.pictures = pictures;
            const LessonLayout l = LayOutLesson(q);
            const QString where = QStringLiteral("book %1 lesson %2, ").arg(lesson.book).arg(lesson.number) + k.name();
            QVERIFY2(l.complete, qPrintable(where + ": " + l.missing));
            QCOMPARE(l.sentenceCount(), SentenceCount(lesson.text));
            QVERIFY2(LaidOutText(l) == lesson.text, qPrintable(where));
            QString lessonText = lesson.text;
            RebuildLessonText(l, lessonText);
            QCOMPARE(lessonText, lesson.text);
            if (l.style == LayoutStyle::SpeakerText) {
                ++bookOneSpeakerLayouts;
                QCOMPARE(l.speakers.ubound(), l.sentenceCount());
                QVERIFY(l.pictures.exists(1)); // every book-1 demo lesson opens with a picture
            }
        }
    }
    QCOMPARE(bookOneSpeakerLayouts, 3);
}

void TestLessonRebuild::oddLessonsChangeOnlyWhereMarked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    for (const testsupport::OddLesson &l : testsupport::OddLessons())
        QTest::newRow(l.name) << l.text << l.word << l.from << l.to;
}

void TestLessonRebuild::oddLessonsChangeOnlyWhereMarked()
{
    // Whatever shape the text has around its records, it is laid out whole
    // and comes back byte for byte; marking or unmarking one word changes
    // the marks after that word and nothing else.
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto unmarked = [](QString t) { return t.remove(NewWordMark); };
    for (const Layout &k : AllLayouts()) {
        LayoutRequest q = Request(*k.window, k.mode, text);
        q.book = k.book;
        LessonLayout l = LayOutLesson(q);
        QVERIFY2(l.complete, qPrintable(k.name() + ": " + l.missing));
        QVERIFY(LayoutProblem(l).isEmpty());
        QVERIFY2(LaidOutText(l) == text, qPrintable(k.name()));
        QString lessonText = text;
        QCOMPARE(RebuildLessonText(l, lessonText), k.window->mode(k.mode).writesBack);
        QCOMPARE(lessonText, text);

        const int clicked = FindWord(l, word);
        SetNewWord(l, clicked, !l.words[clicked].newWord);
        QString expected = text;
        expected.replace(expected.indexOf(from), from.size(), to);
        QVERIFY2(LaidOutText(l) == expected, qPrintable(k.name() + ": " + LaidOutText(l)));
        SetNewWord(l, clicked, !l.words[clicked].newWord);
        QVERIFY2(LaidOutText(l) == text, qPrintable(k.name()));

        // Every word in turn: only marks change, and the text laid out
        // again has exactly the flags the labels had.
        for (int i = 1; i <= l.words.ubound(); ++i) {
            if (l.kind(LayoutArray::Words, i) != ItemKind::Word) continue;
            SetNewWord(l, i, !l.words[i].newWord);
            const QString changed = LaidOutText(l);
            QVERIFY2(changed != text && unmarked(changed) == unmarked(text), qPrintable(k.name() + ": " + changed));
            const LessonLayout again = LayOutLesson(Request(*k.window, k.mode, changed));
            for (int j = 1; j <= l.words.ubound(); ++j)
                QVERIFY2(again.words[j].newWord == l.words[j].newWord, qPrintable(k.name() + ": " + changed));
            SetNewWord(l, i, !l.words[i].newWord);
        }
        QVERIFY(LaidOutText(l) == text);
    }
}

void TestLessonRebuild::incompleteLayoutKeepsTheText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fellBack");
    QTest::addColumn<int>("sentences"); // laid out all the same
    const QString two = Lesson({Rec("Hi you"), Rec("Go")});
    QTest::newRow("full text mode 0") << "full text" << 0 << two << true << 2;
    QTest::newRow("full text mode 5") << "full text" << 5 << two << true << 2;
    QTest::newRow("translation mode 6") << "translation" << 6 << two << true << 2;
    QTest::newRow("text after the last *") << "full text" << 2 << two + "Go on" << false << 2;
    QTest::newRow("no * at all") << "full text" << 2 << "Hi you#中文" << false << 0;
    QTest::newRow("only *") << "translation" << 3 << "*" << false << 0;
    QTest::newRow("empty text") << "full text" << 1 << "" << false << 0;
}

void TestLessonRebuild::incompleteLayoutKeepsTheText()
{
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(bool, fellBack);
    QFETCH(int, sentences);
    const WindowLayout &w = window == QLatin1String("translation") ? TranslationLayout() : FullTextLayout();
    LessonLayout l = LayOutLesson(Request(w, mode, text));
    QVERIFY(!l.complete);
    QCOMPARE(l.fellBack, fellBack);
    if (fellBack) QCOMPARE(l.style, w.mode(w.fallbackMode).style);
    QCOMPARE(l.sentenceCount(), sentences);
    QVERIFY(!l.missing.isEmpty());
    QVERIFY(!LayoutProblem(l).isEmpty());
    SetNewWord(l, 1, true);
    QString lessonText = text;
    QVERIFY(!RebuildLessonText(l, lessonText));
    QCOMPARE(lessonText, text);
}

void TestLessonRebuild::newWordsAreFlags_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << QColor(255, 0, 0);
    QTest::newRow("the plain colour") << QColor(0, 0, 0);
    QTest::newRow("hidden new words") << HiddenNewWordColour;
    QTest::newRow("no colour set") << QColor();
}

void TestLessonRebuild::newWordsAreFlags()
{
    // Whatever colour shows new words, the marks come back as they were,
    // and only the words marked or unmarked change.
    QFETCH(QColor, colour);
    const QString text = Lesson({Rec("A new☆ word and an old one."), Rec("Last☆")});
    for (const Layout &k : {Layout{&FullTextLayout(), 2, 2}, Layout{&TranslationLayout(), 3, 2}}) {
        LayoutRequest q = Request(*k.window, k.mode, text);
        q.newWordColour = colour;
        LessonLayout l = LayOutLesson(q);
        QString lessonText;
        QVERIFY(RebuildLessonText(l, lessonText));
        QCOMPARE(lessonText, text);

        const int old = FindWord(l, "old");
        SetNewWord(l, old, true);
        SetNewWord(l, FindWord(l, "."), true); // not a word: no mark
        SetNewWord(l, FindWord(l, "new"), false);
        QVERIFY(RebuildLessonText(l, lessonText));
        QCOMPARE(lessonText, Lesson({Rec("A new word and an old☆ one."), Rec("Last☆")}));

        // Hiding the new words and showing them again in another colour
        // keeps the marks; plain words keep their colour.
        SetNewWordColour(l, HiddenNewWordColour);
        SetNewWordColour(l, QColor(0, 128, 0));
        QCOMPARE(l.words[old].fore, QColor(0, 128, 0));
        QCOMPARE(l.words[FindWord(l, "word")].fore, QColor(Qt::black));
        QVERIFY(RebuildLessonText(l, lessonText));
        QCOMPARE(lessonText, Lesson({Rec("A new word and an old☆ one."), Rec("Last☆")}));
    }
}

void TestLessonRebuild::sentenceWalks()
{
    // Sentences "Hi you" (words 1-3, tail 4), "" (tail 5), "Go" (6, tail 7),
    // and a record without "#" (tail 8).
    const QString text = Lesson({Rec("Hi you"), Rec(""), Rec("Go", "走")}) + QStringLiteral("No fields*");
    const LessonLayout l = LayOutLesson(Request(FullTextLayout(), 2, text));
    QVERIFY(l.complete);
    QCOMPARE(Tails(l), (QList<int>{4, 5, 7, 8}));
    const auto span = [&](int i) {
        const SentenceSpan s = SentenceAt(l, i);
        return QStringLiteral("%1-%2").arg(s.first).arg(s.tail);
    };
    QCOMPARE((QStringList{span(0), span(1), span(3), span(4), span(5), span(6), span(7), span(8), span(9)}),
             (QStringList{"1-4", "1-4", "1-4", "1-4", "5-5", "6-7", "6-7", "8-8", "0-0"}));
    QCOMPARE((QList<int>{NextSentenceTail(l, 0), NextSentenceTail(l, 4), NextSentenceTail(l, 5),
                         NextSentenceTail(l, 7), NextSentenceTail(l, 8)}),
             (QList<int>{4, 5, 7, 8, 0}));
    // A play button's index (the sentence's first word) finds its sentence.
    QCOMPARE(SentenceAt(l, 6).tail, 7);
    QVERIFY(l.playButtons.exists(6));

    const SentenceFields go = FieldsAt(l, 7);
    QCOMPARE(go.english, QString("Go"));
    QCOMPARE(go.chinese, QString("走"));
    QCOMPARE(go.timeText[3], QString("4.5"));
    QCOMPARE(FieldsAt(l, 8).english, QString("No fields"));
    QVERIFY(FieldsAt(l, 3).english.isEmpty()); // not a tail
}

void TestLessonRebuild::underlinedSentence_data()
{
    // Sentences "Hi you" (words 1-3, tail 4), "Go on" (5-7, tail 8).
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown");   // -1: visibility untouched, 0 hidden, 1 shown
    QTest::addColumn<int>("tail");
    QTest::addColumn<QList<int>>("underlined");
    QTest::newRow("a middle word") << 6 << -1 << 8 << QList<int>{5, 6, 7};
    QTest::newRow("the first label") << 1 << -1 << 4 << QList<int>{1, 2, 3};
    QTest::newRow("a first word after a tail") << 5 << -1 << 8 << QList<int>{5, 6, 7};
    QTest::newRow("words hidden again") << 6 << 0 << 8 << QList<int>{5, 6, 7};
    QTest::newRow("words shown") << 2 << 1 << 4 << QList<int>{1, 2, 3};
    QTest::newRow("past the last tail") << 9 << -1 << 0 << QList<int>{};
}

void TestLessonRebuild::underlinedSentence()
{
    QFETCH(int, index);
    QFETCH(int, shown);
    QFETCH(int, tail);
    QFETCH(QList<int>, underlined);
    LessonLayout l = LayOutLesson(Request(FullTextLayout(), 4, Lesson({Rec("Hi you"), Rec("Go on")})));
    l.underlines[2].visible = true; // left from before: it goes
    l.words[3].visible = true;      // shown before: only the asked visibility changes it
    const int got = UnderlineSentence(l, index, shown < 0 ? std::nullopt : std::optional<bool>(shown == 1));
    QCOMPARE(got, tail);
    QList<int> lines, visible;
    for (int i = 1; i <= l.words.ubound(); ++i) {
        if (l.underlines[i].visible) lines << i;
        if (l.words[i].visible && !l.words[i].recordTail) visible << i;
    }
    QCOMPARE(lines, underlined);
    if (shown == 1) QCOMPARE(visible, underlined);
    else if (shown == 0) QVERIFY(!visible.contains(5) && !visible.contains(6) && !visible.contains(7));
    else QCOMPARE(visible, QList<int>{3}); // the English stays under its covers
}

void TestLessonRebuild::notes()
{
    // A note typed with the record's separators cannot split the record.
    const QString text = Lesson({Rec("Hi"), Rec("Go")});
    LessonLayout l = LayOutLesson(Request(FullTextLayout(), 1, text));
    bool replaced = false;
    QVERIFY(SetSentenceNote(l, 2, QStringLiteral("a#b*c"), &replaced));
    QVERIFY(replaced);
    QCOMPARE(FieldsAt(l, 2).note, QString(" a＃b＊c"));
    QString lessonText;
    QVERIFY(RebuildLessonText(l, lessonText));
    QCOMPARE(lessonText, Lesson({Rec("Hi", "中文", " a＃b＊c"), Rec("Go")}));
    QCOMPARE(SentenceCount(lessonText), 2);

    // The note as the box shows it (no blanks round it) leaves the record
    // as stored; text before the first "*" stays.
    const QString bare = "title\n" + Lesson({Rec("Hi", "中文", "kept as is "), Rec("Go", "走", "")});
    LessonLayout b = LayOutLesson(Request(FullTextLayout(), 2, bare));
    QVERIFY(SetSentenceNote(b, 2, QStringLiteral("kept as is")));
    QVERIFY(SetSentenceNote(b, 4, QString()));
    QCOMPARE(LaidOutText(b), bare);
    QVERIFY(SetSentenceNote(b, 4, QStringLiteral("new")));
    QCOMPARE(LaidOutText(b), "title\n" + Lesson({Rec("Hi", "中文", "kept as is "), Rec("Go", "走", " new")}));

    QVERIFY(!SetSentenceNote(l, 1, QStringLiteral("x")));  // a word, not a tail
    LessonLayout few = LayOutLesson(Request(FullTextLayout(), 1, QStringLiteral("*Hi#中文*")));
    QVERIFY(!SetSentenceNote(few, 2, QStringLiteral("x"))); // no note field
    QCOMPARE(LaidOutText(few), QString("*Hi#中文*"));
}

QTEST_MAIN(TestLessonRebuild)
#include "tst_lessonrebuild.moc"
