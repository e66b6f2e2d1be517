// Time of rendering one 40-word sentence in the sentence window: the
// whole step as a move to a new sentence runs it (fields, Chinese line and
// mask, note, segment bounds, word labels with real font metrics, edit and
// spelling boxes), and the word layout alone.
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "platform/LabelArray.h"
#include "playback/Playback.h"
#include "windows/sentence/SentenceWindow.h"
#include "windows/sentence/SentenceLayout.h"
#include "BenchProgram.h"
#include "BenchTiming.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Forty words with a leading bar and three marked words, so the layout meets plain words,
// punctuation, a bar and marks in one sentence.
const QString kEnglish = QStringLiteral(
    "|When the old man at the station finally☆ opened his heavy☆ bag, "
    "we saw that it held nothing but letters from his dear daughter, who had "
    "lived abroad for twenty years and had never once forgotten☆ to write to him.");
const QString kChinese = QStringLiteral(
    "当车站的那位老人终于打开他沉重的包时，我们看到里面装的全是他亲爱的女儿寄来的信，"
    "她在国外生活了二十年，从未忘记给他写信。");

// The book number here must agree with the one main passes to BenchProgram, and so must the lesson
// text supplied there.
QString setIni()
{
    return QStringLiteral(
        "[课程]\r\n书本=1\r\n课文=1\r\n名称=Lesson 1\r\n"
        "[课文浏览]\r\n朗读次数=0\r\n间隔时间=2\r\n英文=True\r\n中文=True\r\n注释=True\r\n自动播放=False\r\n"
        "关键词颜色=255\r\n句子=1\r\n拼写框=1\r\n英文字号=18\r\n英文字体=Times New Roman\r\n"
        "中文字号=10.5\r\n中文字体=新宋体\r\n"
        "[使用要点]\r\n要点2=0\r\n[发音方式]\r\n播放器=1\r\n语音=1\r\n速度=1\r\n自动跳转下一课=0\r\n");
}

} // namespace

// Opens the real sentence window through a sign-in, times its full render in two modes, then times
// the word layout on a separate array. Failing to sign in or to open the window ends the run with
// code 1 before anything is timed.
int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString record = kEnglish + QStringLiteral("#") + kChinese + QStringLiteral("#000# a note#1.5#9.25#1.6#9.5");
    // The record is used twice, giving a lesson of two identical sentences, with stars between
    // them and at both ends.
    BenchProgram program(setIni(), 1, QStringLiteral("*") + record + QStringLiteral("*") + record + QStringLiteral("*"));
    MainWindow *main = program.signIn();
    if (!main) {
        std::printf("sign-in failed\n");
        return 1;
    }
    main->openSentenceWindow();
    SentenceWindow *f1 = Forms::find<SentenceWindow>();
    if (!f1) {
        std::printf("sentence window did not open\n");
        return 1;
    }
    int words = 0;
    // Counted from 1, since element 0 is the template, and before the timed renders begin.
    for (int i = 1; i <= f1->wordLabels.ubound(); ++i) words += sentence::IsWordLabel(f1->wordLabels[i]);

    const Figures browse = timeRuns(300, [&](int) { f1->renderSentence(); });
    // The mode changes between the timed batches, not inside one, so each set of figures belongs
    // to a single mode. It is set back to true afterwards.
    f1->browseMode = false;
    const Figures recall = timeRuns(300, [&](int) { f1->renderSentence(); });
    f1->browseMode = true;

    LabelArray labels;
    // Copies the window's template, so the font and sizes match what renderSentence uses, while
    // the window's own labels stay untouched.
    labels.templ() = f1->wordLabels[0];
    sentence::WordLayoutOptions opt;
    opt.newWordColor = QColor(255, 0, 0);
    opt.barWidth = sentence::FontMeasure(labels.templ().font).width(QStringLiteral("|"));
    const Figures layout = timeRuns(300, [&](int) {
        // Made inside the timed run, so the cost of setting up the measure counts towards the
        // layout figure.
        const sentence::FontMeasure measure(labels.templ().font);
        sentence::LayoutWords(labels, f1->currentEnglish, opt, measure);
    });

    std::printf("sentence: %d words, %d labels\n", words, f1->wordLabels.ubound());
    std::printf("renderSentence, browse mode:  median %.3f ms, p95 %.3f ms, max %.3f ms (goal <= 2 ms)\n",
                browse.median, browse.p95, browse.max);
    std::printf("renderSentence, recall mode:  median %.3f ms, p95 %.3f ms, max %.3f ms (goal <= 2 ms)\n",
                recall.median, recall.p95, recall.max);
    std::printf("word layout alone: median %.3f ms, p95 %.3f ms, max %.3f ms\n",
                layout.median, layout.p95, layout.max);

    return 0;
}
