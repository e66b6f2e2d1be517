// Time from the "全文" click to the laid-out full-text window on a lesson of
// 200 sentences, in each display mode, with real font metrics: the window
// made, its settings read, the lesson laid out and its panel sized (and, as
// a second figure, painted once). Goal: at most 100 ms from the click to the
// laid-out window.
#include "BenchProgram.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "ui/LessonPanel.h"
#include "windows/fulltext/FullTextWindow.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString setIni(int mode)
{
    return QStringLiteral(
               "[课程]\r\n书本=2\r\n课文=1\r\n名称=Lesson 1 A long lesson 长课文\r\n"
               "[全文模式]\r\n学习模式=%1\r\n朗读次数=1\r\n间隔时间=0\r\n中文=1\r\n自动播放=False\r\n显示生词=1\r\n"
               "生词颜色=255\r\n窗口最大化=False\r\n英文字号=14.25\r\n英文字体=Times New Roman\r\n中文字号=10.5\r\n"
               "中文字体=新宋体\r\n显示句子序号=False\r\n"
               "[使用要点]\r\n要点1=0\r\n[发音方式]\r\n播放器=1\r\n语音=1\r\n速度=1\r\n自动跳转下一课=0\r\n")
        .arg(mode);
}

// 200 sentences of 15 to 40 words, with new words, bars and notes.
QString Lesson()
{
    const QStringList words = QString::fromLatin1(
        "the old man at station finally opened his heavy bag and we saw that it held nothing but "
        "letters from dear daughter who had lived abroad for twenty years never once forgotten to write him")
        .split(u' ');
    QStringList records;
    for (int s = 0; s < 200; ++s) {
        QString english = s % 3 == 0 ? QStringLiteral("|") : QString();
        const int n = 15 + (s * 7) % 26;
        for (int w = 0; w < n; ++w) {
            english += words.at((s * 5 + w * 3) % words.size());
            if (w % 9 == 4) english += QChar(0x2606);
            english += w + 1 < n ? QStringLiteral(" ") : QStringLiteral(".");
        }
        const QString chinese = QStringLiteral("当车站的那位老人终于打开他沉重的包时，我们看到里面装的全是信。").repeated(1 + s % 2);
        records << english + u'#' + chinese + QStringLiteral("#000#") + (s % 4 ? QStringLiteral(" ") : QStringLiteral(" 注释"))
                       + QStringLiteral("#%1#%2#%1#%2").arg(s * 2.0).arg(s * 2.0 + 1.5);
    }
    return u'*' + records.join(u'*') + u'*';
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchProgram program(setIni(1), 2, Lesson());
    program.write(QStringLiteral("Title/2.knt"), QStringLiteral("^Lesson 1 A long lesson 长课文^"));
    MainWindow *main = program.signIn();
    if (!main) {
        std::printf("sign-in failed\n");
        return 1;
    }

    const char *names[] = {"", "running text", "bilingual", "Chinese hidden", "English hidden"};
    for (int mode = 1; mode <= 4; ++mode) {
        main->settings.setValue(Setting::FullTextMode, QString::number(mode));
        int labels = 0;
        auto close = [&] {
            if (FullTextWindow *f = Forms::find<FullTextWindow>()) f->exitToMainWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            main->settings.setValue(Setting::FullTextMode, QString::number(mode));
        };
        // The first opening loads fonts and pictures once; it is not timed.
        main->openFullTextWindow();
        close();
        std::vector<double> open, painted;
        for (int i = 0; i < 40; ++i) {
            QElapsedTimer t;
            t.start();
            main->openFullTextWindow();
            FullTextWindow *f = Forms::find<FullTextWindow>();
            if (f) labels = f->lessonLayout.words.ubound();
            open.push_back(t.nsecsElapsed() / 1e6);
            if (f) f->grab();
            painted.push_back(t.nsecsElapsed() / 1e6);
            close();
        }
        std::sort(open.begin(), open.end());
        std::sort(painted.begin(), painted.end());
        std::printf("%-15s %5d labels: click to laid-out window median %.2f ms, p95 %.2f ms, max %.2f ms (goal <= 100 ms); "
                    "painted too median %.2f ms\n",
                    names[mode], labels, open[open.size() / 2], open[open.size() * 95 / 100], open.back(),
                    painted[painted.size() / 2]);
    }

    return 0;
}
