#include "SentenceFolder.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "lookup/WordPopup.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "windows/sentence/SentenceWindow.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The windows on screens of other resolutions, each run in a program of its
// own started at that resolution (as the learner's desktop would), compared
// with a run at 96 dpi: every control keeps its pixel place and size, and
// every text its pixel height and width.

using namespace sentencetest;

namespace {

QString Number(double v) { return QString::number(v, 'f', 1); }

// Every control of a window: its path, place, size, whether it is shown,
// and its font's pixel height; then the boxes of the items of every label
// array the window paints.
void AddLayout(QStringList &out, QWidget *window)
{
    const std::function<void(QWidget *, const QString &)> walk = [&](QWidget *w, const QString &path) {
        const QRect g = w->geometry();
        out << QStringLiteral("%1 %2,%3 %4x%5 %6 %7px")
                   .arg(path)
                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                   .arg(w == window || w->isVisibleTo(window) ? "shown" : "hidden")
                   .arg(QFontInfo(w->font()).pixelSize());
        if (auto *canvas = qobject_cast<LabelCanvas *>(w)) {
            for (LabelArray *a : canvas->arrays()) {
                for (int i = 0; i <= a->ubound(); ++i) {
                    if (!a->exists(i)) continue;
                    const LabelItem &it = (*a)[i];
                    out << QStringLiteral("%1[%2] %3,%4 %5x%6 %7px")
                               .arg(path).arg(i)
                               .arg(Number(it.left), Number(it.top), Number(it.width), Number(it.height))
                               .arg(QFontInfo(it.font).pixelSize());
                }
            }
        }
        // The parts of Qt's composite controls (a combo box's editor, a text
        // box's scroll bars) are the style's, which sizes some to the screen.
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractScrollArea *>(w)) return;
        int n = 0;
        for (QObject *o : w->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow()) continue;
            const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                            : c->objectName();
            walk(c, path + QLatin1Char('/') + name + QLatin1Char('#') + QString::number(n++));
        }
    };
    walk(window, window->objectName());
}

// The sign-in window, the main window, and the sentence window with the
// look-up popup of a word.
QStringList WindowsLayout()
{
    QStringList out;
    Folder folder;
    AddLayout(out, Forms::get<SignInWindow>());
    MainWindow *main = StartMain();
    if (!main) return {QStringLiteral("no main window")};
    AddLayout(out, main);
    main->openSentenceWindow();
    SentenceWindow *f = Forms::find<SentenceWindow>();
    if (!f) return {QStringLiteral("no sentence window")};
    const int word = Captions(f).indexOf(QStringLiteral("Excuse")) + 1;
    if (word < 1) return {QStringLiteral("no word to look up")};
    ClickWordLabel(f, word);
    out << QStringLiteral("popup %1").arg(f->wordPopup->isVisible() ? "shown" : "hidden");
    AddLayout(out, f);
    return out;
}

// The layout as a program started at `dpi` sees it.
QStringList LayoutAt(int dpi, QString *error)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layout.txt"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--layout"), file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("the run at %1 dpi failed: %2").arg(dpi).arg(QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the run at %1 dpi wrote nothing").arg(dpi);
        return {};
    }
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace

class TestScreenLayout : public QObject {
    Q_OBJECT
private slots:
    void sameLayoutAtEveryResolution_data();
    void sameLayoutAtEveryResolution();
};

void TestScreenLayout::sameLayoutAtEveryResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("120 dpi") << 120;
    QTest::newRow("144 dpi") << 144;
}

void TestScreenLayout::sameLayoutAtEveryResolution()
{
    QFETCH(int, dpi);
    static QStringList at96;
    QString error;
    if (at96.isEmpty()) at96 = LayoutAt(96, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(at96.contains(QStringLiteral("popup shown")));
    const QStringList there = LayoutAt(dpi, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (qsizetype i = 0; i < qMin(at96.size(), there.size()); ++i) QCOMPARE(there[i], at96[i]);
    QCOMPARE(there.size(), at96.size());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The child run: write the layout as this screen shows it.
    if (argc == 3 && QByteArray(argv[1]) == "--layout") {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::WriteOnly)) return 2;
        f.write(WindowsLayout().join(QLatin1Char('\n')).toUtf8());
        return 0;
    }
    TestScreenLayout t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screenlayout.moc"
