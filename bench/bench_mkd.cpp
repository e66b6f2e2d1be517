// Time of laying out one 40-word sentence of the sentence window: the word
// labels with real font metrics, as every move to a new sentence does.
#include "platform/LabelArray.h"
#include "windows/sentence/SentenceLayout.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

// Lays out the same marked sentence again and again into one label array and prints how long that
// takes. A template label is filled in first from measured font sizes, then one layout is timed by
// itself, and 400 more give the sorted figures. The array is reused throughout, so runs after the
// first start with labels already in it.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString english = QStringLiteral(
        "|When the old man at the station finally☆ opened his heavy☆ bag, "
        "we saw that it held nothing but letters from his dear daughter, who had "
        "lived abroad for twenty years and had never once forgotten☆ to write to him.");
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(18);
    LabelArray labels;
    sentence::FontMeasure probe(font);
    labels.templ().font = font;
    labels.templ().caption = QStringLiteral("n");
    labels.templ().width = probe.width(QStringLiteral("n"));
    // Puts the template's right edge at 600, whatever the width of "n" in this font.
    labels.templ().left = 600 - labels.templ().width;
    labels.templ().top = 1110;
    labels.templ().height = probe.height();
    sentence::WordLayoutOptions opt;
    opt.newWordColor = QColor(255, 0, 0);
    opt.barWidth = probe.width(QStringLiteral("|"));

    int words = 0;
    {
        QElapsedTimer t;
        t.start();
        sentence::FontMeasure measure(font);
        sentence::LayoutWords(labels, english, opt, measure);
        std::printf("first layout (fonts loaded): %.3f ms\n", t.nsecsElapsed() / 1e6);
    }
    std::vector<double> ms;
    for (int run = 0; run < 400; ++run) {
        QElapsedTimer t;
        t.start();
        sentence::FontMeasure measure(font); // the window measures with its current font
        // Alternates the two modes, 200 runs each; the printed figures cover both together.
        opt.browse = run % 2 == 0;
        sentence::LayoutWords(labels, english, opt, measure);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    // Element 0 is skipped because the laid-out labels start at 1. Each word label adds 1, other
    // labels add 0.
    for (int i = 1; i <= labels.ubound(); ++i) words += sentence::IsWordLabel(labels[i]);
    std::sort(ms.begin(), ms.end());
    std::printf("mkd word layout, %d words, %d labels: median %.3f ms, p95 %.3f ms, max %.3f ms (goal <= 2 ms)\n",
                words, labels.ubound(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    return 0;
}
