// Time to lay out a whole lesson and to rebuild its text, in every mode of
// the full-text and translation windows, with real font metrics: the longest
// demo lesson and a generated lesson of 200 sentences. Goal: at most 20 ms
// to lay out 200 sentences, a rebuild at most a tenth of that.
#include "../tests/lessons/DemoLessons.h"
#include "BenchTiming.h"
#include "lessons/BookOneTables.h"
#include "lessons/LayoutTables.h"
#include "lessons/LessonLayout.h"
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lessons;

namespace {

// 200 sentences of 15 to 40 words with new-word marks, bars, apostrophes,
// notes and long Chinese lines.
QString GeneratedLesson(int sentences)
{
    // The list holds 38 distinct words, "don't" among them so that the apostrophe case is laid out
    // too. Its size feeds the index arithmetic below, so adding a word changes the whole generated
    // text.
    const QStringList words = QString::fromLatin1(
        "the old man at station finally opened his heavy bag and we saw that it held nothing but "
        "letters from dear daughter who had lived abroad for twenty years never once forgotten to "
        "write him don't of off").split(u' ');
    QStringList records;
    for (int s = 0; s < sentences; ++s) {
        QString english = s % 3 == 0 ? QStringLiteral("|") : QString();
        // The length depends on s alone, so runs are comparable: s = 0 gives 15 words, s = 3 gives
        // 36, s = 4 gives 17. As 7 and 26 share no factor, 26 sentences in a row cover the lengths
        // from 15 to 40.
        const int n = 15 + (s * 7) % 26;
        for (int w = 0; w < n; ++w) {
            // The separator goes in front of a word, not behind it, so the full stop added after
            // the loop follows the last word directly. Commas come before words 9, 18, 27 and 36,
            // counted from 0.
            if (w) english += (w % 9 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
            // Steps of 5 through 38 words visit the whole list before repeating. Sentence 1 starts
            // at index 13 and goes on to 18: "that letters".
            english += words.at((s * 13 + w * 5) % words.size());
            // The mark sits directly behind its word, ahead of the next separator. Sentence 0 has
            // it on words 0 and 11, sentence 1 on words 10 and 21.
            if ((s + w) % 11 == 0) english += NewWordMark;
        }
        english += u'.';
        // The Chinese line runs from 10 to 67 characters: s = 19 gives 67, and s = 20 is back at
        // 10.
        const QString chinese = QString(10 + (s * 3) % 60, QChar(0x4E2D));
        const QString note = s % 5 == 0 ? QStringLiteral(" a note") : QStringLiteral(" ");
        records << english + "#" + chinese + "#000#" + note + "#1.5#2.5#3.5#4.5";
    }
    // Stars separate the records and also close both ends, so 200 sentences carry 201 stars.
    return u'*' + records.join(u'*') + u'*';
}

// One text to time, with the book, number and tables its layout request needs. The name serves
// only as the printed heading.
struct Lesson {
    QString name;
    QString text;
    int book;
    int number;
    BookOneTables tables;
};

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when the application object is made, so this must come first. A value
    // already in the environment wins.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const DemoCourse demo = LoadDemoCourse(QStringLiteral(JUDOU_SOURCE_DIR));
    if (!demo.error.isEmpty()) {
        std::printf("%s\n", qPrintable(demo.error));
        return 1;
    }
    // Taken after the error check, since front() needs a non-empty list. Length is counted in
    // characters of text, not in sentences, and of equal lengths the first lesson stays.
    const DemoLesson *longest = &demo.lessons.front();
    for (const DemoLesson &l : demo.lessons)
        if (l.text.size() > longest->text.size()) longest = &l;

    QList<Lesson> lessons;
    lessons.append({QStringLiteral("longest demo lesson (book %1 lesson %2, %3 sentences)")
                        .arg(longest->book).arg(longest->number).arg(SentenceCount(longest->text)),
                    longest->text, longest->book, longest->number,
                    BookOneTables{TableSection(demo.speakerTable, longest->number),
                                  TableSection(demo.pictureTable, longest->number)}});
    QString speakers = QStringLiteral("*");
    // Builds "*Tom*Li Ming*Tom*..." with 200 names, one for each generated sentence.
    for (int i = 0; i < 200; ++i) speakers += (i % 2 ? QStringLiteral("Li Ming") : QStringLiteral("Tom")) + u'*';
    const QString generated = GeneratedLesson(200);
    lessons.append({QStringLiteral("generated lesson, 200 sentences"), generated, 2, 1, {}});
    // The same text again as book 1, so a difference from the entry above comes from the book and
    // its tables. The picture string is 101 characters long, with a 1 at each end.
    lessons.append({QStringLiteral("generated lesson, 200 sentences, book 1"), generated, 1, 1,
                    BookOneTables{speakers, QStringLiteral("1") + QString(99, u'0') + QStringLiteral("1")}});

    QFont english(QStringLiteral("Times New Roman"));
    english.setPointSizeF(14.25);
    QFont chinese(QStringLiteral("新宋体"));
    chinese.setPointSizeF(10.5);

    std::printf("lay out and rebuild, real font metrics, panel 10990 twips\n");
    double worstLayout200 = 0, worstRebuild200 = 0;
    for (const Lesson &lesson : lessons) {
        std::printf("\n%s\n", qPrintable(lesson.name));
        for (const WindowLayout *w : {&FullTextLayout(), &TranslationLayout()}) {
            for (int mode = 1; mode <= 5; ++mode) {
                if (w->mode(mode).style == LayoutStyle::None) continue;
                // Book 1 lessons are timed in mode 1 of the full-text window only.
                if (lesson.book == 1 && !(w == &FullTextLayout() && mode == 1)) continue;
                LayoutRequest q;
                q.window = w;
                q.mode = mode;
                q.text = lesson.text;
                q.book = lesson.book;
                q.lesson = lesson.number;
                q.englishFont = english;
                q.chineseFont = chinese;
                q.panelWidth = 10990;
                q.viewportHeight = 6630;
                q.newWordColour = QColor(255, 0, 0);
                q.bookOne = lesson.tables;
                // Answers for whatever number is asked with a fixed size and reads no file, so
                // disk time stays out of the figures.
                q.pictures = [](int m) {
                    return std::optional<LessonPicture>(LessonPicture{QStringLiteral("%1.gif").arg(m), 4500, 3000});
                };
                // Layouts are kept until after the timing: dropping one is
                // the closing window's work, not the layout's.
                std::vector<LessonLayout> kept;
                // Room for the 50 timed runs, so that push_back does not move earlier layouts to
                // new storage inside a timed run.
                kept.reserve(50);
                const Figures layout = timeRuns(50, [&](int) { kept.push_back(LayOutLesson(q)); });
                const LessonLayout &laidOut = kept.back();
                QString lessonText;
                const Figures rebuild = timeRuns(200, [&](int) { lessonText = LaidOutText(laidOut); });
                // The rebuild must give back the input exactly, and the layout must be complete. A
                // mismatch is printed beside the figures and leaves the exit code at 0.
                const bool same = lessonText == lesson.text && laidOut.complete;
                std::printf("  %-12s mode %d: %5d labels  lay out median %6.3f ms, p95 %6.3f, max %6.3f  |"
                            "  rebuild median %6.3f ms, p95 %6.3f%s\n",
                            w->name, mode, laidOut.words.ubound(), layout.median, layout.p95, layout.max,
                            rebuild.median, rebuild.p95, same ? "" : "  (TEXT DIFFERS)");
                // Compared by text, so both generated entries count, book 2 and book 1, while the
                // demo lesson is left out. The worst is the highest median, not the highest single
                // run.
                if (lesson.text == generated) {
                    worstLayout200 = std::max(worstLayout200, layout.median);
                    worstRebuild200 = std::max(worstRebuild200, rebuild.median);
                }
            }
        }
    }
    std::printf("\n200 sentences, slowest mode: lay out %.3f ms (goal <= 20 ms), rebuild %.3f ms (goal <= 2 ms)\n",
                worstLayout200, worstRebuild200);
    return 0;
}
