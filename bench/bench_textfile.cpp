// Time of LoadTextFile on a 4 MB RTF document in code page 936, against the
// time of reading the same file's raw bytes. Goal: at most 60 ms, ratio at
// most 20.
#include "platform/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lesson-like records: English, Chinese, scores, a note and times.
QString lessonLikeText(qsizetype rtfBytes)
{
    static const char *english[] = {
        "Excuse me!", "Yes?", "Is this your handbag?", "Pardon?", "Thank you very much.",
        "This is not my umbrella.", "Whose shirt is that?", "Is this your car?",
        "What's your job?", "I am a policewoman.", "How do you do?", "Nice to meet you.",
    };
    static const char *chinese[] = {
        "对不起！", "什么事？", "这是您的手提包吗？", "请再说一遍。", "非常感谢！",
        "这不是我的伞。", "那是谁的衬衫？", "这是你的汽车吗？", "你是做什么工作的？",
        "我是一名女警察。", "你好。", "很高兴见到你。",
    };
    // The fixed seed gives the same text on every run, so timings from different builds are
    // comparable.
    QRandomGenerator rng(4);
    // This star opens the first record; each later record is opened by the star that ends the one
    // before it. For 4 MB the loop aims at 4404019 RTF bytes, 5 % over, and so stops at the first
    // record end past about 1.6 million characters.
    QString text = QStringLiteral("*");
    // About 2.75 RTF bytes per character of this mix.
    while (qsizetype(text.size()) * 11 / 4 < rtfBytes * 105 / 100) {
        // Both bounds must equal the lengths of the arrays above. The two draws are independent,
        // so a sentence seldom stands beside its own translation.
        const int e = int(rng.bounded(12));
        const int c = int(rng.bounded(12));
        text += QString::fromUtf8(english[e]);
        if (rng.bounded(3) == 0)
            text += QStringLiteral("☆");
        text += QLatin1Char('#') + QString::fromUtf8(chinese[c]) + QStringLiteral("#085090#");
        text += QStringLiteral("注释：单词和短语|%1#%2#%3#%4#%5*\r\n")
                    .arg(rng.bounded(100)).arg(rng.bounded(1000) / 10.0).arg(rng.bounded(1000) / 10.0)
                    .arg(rng.bounded(1000) / 10.0).arg(rng.bounded(1000) / 10.0);
    }
    return text;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with 15 runs the
// result is element 7, the true middle.
double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lesson.rtf");
    const QString text = lessonLikeText(4 * 1024 * 1024);
    if (!platform::SaveTextFile(path, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 size = QFileInfo(path).size();

    const int runs = 15;
    std::vector<double> raw, load;
    qsizetype sink = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        // Opening the file is timed too, since LoadTextFile starts from a path as well.
        t.start();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            sink += f.readAll().size();
        raw.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        const QString got = platform::LoadTextFile(path);
        load.push_back(t.nsecsElapsed() / 1e6);
        // Compared after the time is taken, so the check costs the figure nothing. The final line
        // break must survive the round trip too.
        if (got != text) {
            std::fprintf(stderr, "text read back differs\n");
            return 1;
        }
        sink += got.size();
    }
    const double rawMs = medianMs(raw);
    const double loadMs = medianMs(load);
    std::printf("file: %.2f MB RTF, %lld characters of text\n", size / 1048576.0, (long long)text.size());
    std::printf("raw read:     %.2f ms (median of %d)\n", rawMs, runs);
    std::printf("LoadTextFile: %.2f ms (median of %d)  goal <= 60 ms\n", loadMs, runs);
    std::printf("ratio:        %.1f  goal <= 20\n", loadMs / rawMs);
    // The goals are only printed: missing them doesn't change the exit code.
    return sink > 0 ? 0 : 1;
}
