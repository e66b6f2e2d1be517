// Time from "登录" to the main window on screen, as the learner waits for
// it: the sign-in, the completion of the user's folder, the user's 78
// settings, the lesson text, the dictionary and the phrase list (all read by
// the main window's start, inside the click), the engine start that opens
// the lesson's sound, and the main window's first paint. Runs on the demo
// program folder when it has been made (build/demo, or the folder named on
// the command line), otherwise on a generated one:
// - the sign-in with the completion of the user's folder and without it,
//   for the course as it is and for one of all 276 lessons;
// - the user's set.ini as it is, and grown to 10 MB by damage from outside
//   (long values, keys of no use, a line of a megabyte) in each form the
//   program reads: code page 936, UTF-8 with and without its mark, UTF-16;
//   and the reading of the 78 keys alone from each;
// - a generated dictionary of 40,000 entries (about 4 MB), stored once as
//   plain code-page-936 text (as installed) and once as a rich-text
//   document (as after a meaning edit).
//   bench_signin [DEMO_FOLDER]      (default: build/demo)
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "core/SettingsStore.h"
#include "core/UserStore.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "Wiring.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The demo folder named on the command line, else build/demo when made.
QString demoFolder(const QStringList &args)
{
    const QString d = args.size() > 1 ? args.at(1) : QStringLiteral(JUDOU_SOURCE_DIR "/build/demo");
    // Absolute, so that the copies below land in the same places for a
    // folder named relative to here.
    return QFileInfo::exists(d + QStringLiteral("/.complete")) ? QFileInfo(d).absoluteFilePath() : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The demo as the program sees it: its files and the user folder are copied
// (the run writes the index, the settings, the lesson and the dictionary);
// its other folders (recordings, pictures, skins) are linked, so they are
// read where they are and never written.
void copyDemo(const QString &from, const QString &to)
{
    QDirIterator top(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (top.hasNext()) {
        top.next();
        const QString target = to + QLatin1Char('/') + top.fileName();
        if (top.fileInfo().isFile()) QFile::copy(top.filePath(), target);
        else if (top.fileName().compare(QLatin1String("user"), Qt::CaseInsensitive) != 0)
            QFile::link(top.fileInfo().absoluteFilePath(), target);
    }
    QDirIterator it(from + QStringLiteral("/user"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + QStringLiteral("/user/") + QDir(from + QStringLiteral("/user")).relativeFilePath(it.filePath());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(it.filePath(), target);
    }
}

void generateFolder(const QString &to)
{
    writeFile(to + QStringLiteral("/user/UserInfo.sim"), platform::Encode936(QStringLiteral("$默认用户@$")));
    writeFile(to + QStringLiteral("/user/UserIndex.sim"), "0");
    writeFile(to + QStringLiteral("/user/userauto.sim"), "0");
    QString ini;
    QString section;
    for (const Setting n : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(n);
        if (k.section != section) {
            section = k.section;
            ini += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        }
        QString v = QStringLiteral("1");
        if (n == Setting::CourseTitle) v = QStringLiteral("Lesson 1 A private conversation");
        ini += k.key + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    writeFile(to + QStringLiteral("/user/默认用户/set.ini"), platform::Encode936(ini));
    QString lesson = QStringLiteral("*");
    for (int s = 0; s < 40; ++s)
        lesson += QStringLiteral("Sentence %1 of the lesson, with a new☆ word.#第%1句。#000##%2#%3#%2#%3*")
                      .arg(s + 1).arg(s * 3).arg(s * 3 + 2.5);
    writeFile(to + QStringLiteral("/user/默认用户/book/1/1.knt"), platform::Encode936(lesson));
    writeFile(to + QStringLiteral("/ab.scc"), platform::Encode936(QStringLiteral("$good morning$thank you$")));
}

QString generatedDictionary(int entries)
{
    static const char *const syllables[] = {"ba", "ke", "lo", "mi", "nu", "ra", "se", "ti", "vo", "zu",
                                            "an", "el", "in", "or", "us", "ch", "st", "pr"};
    static const char16_t pool[] = u"看学习停止高的好快乐去做跑盒子书本人大小中国语言词典走来说话写读听问答红白黑天地水火山";
    quint32 state = 12345;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    QString text;
    text.reserve(entries * 60);
    text += QLatin1Char('$');
    for (int i = 0; i < entries; ++i) {
        QString word;
        const int n = 2 + int(next() % 3);
        for (int s = 0; s < n; ++s) word += QLatin1String(syllables[next() % std::size(syllables)]);
        word += QString::number(i);
        QString meaning = QStringLiteral("n. ");
        const int len = 30 + int(next() % 20);
        for (int c = 0; c < len; ++c) meaning += QChar(pool[next() % (std::size(pool) - 1)]);
        text += word + QLatin1Char('[') + word.left(6) + QStringLiteral("ˈ]") + meaning + QLatin1Char('$');
    }
    return text;
}

// Sees the main window's first paint: the moment it is on screen.
class PaintWatch : public QObject {
public:
    bool painted = false;
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && qobject_cast<MainWindow *>(o)) painted = true;
        return false;
    }
};

double signInOnce()
{
    SignInWindow *f = Forms::get<SignInWindow>();
    f->show();
    QCoreApplication::processEvents();
    f->userNameBox->setEditText(QStringLiteral("默认用户"));
    f->passwordBox->clear();
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    emit f->signInButton->clicked(); // "登录"
    MainWindow *main = Forms::find<MainWindow>();
    while (main && !watch.painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watch);
    const bool opened = main && main->isVisible() && watch.painted;
    Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened ? ms : -1;
}

// The settings file grown to at least `bytes` bytes around the keys it
// holds: keys of no use ahead of them in every section, some with values of
// tens of kilobytes, and a line of a megabyte at the end.
QByteArray grownSettings(const QByteArray &stored, qsizetype bytes)
{
    const QList<QByteArray> lines = stored.split('\n');
    qsizetype sections = 0;
    for (const QByteArray &line : lines) sections += line.trimmed().startsWith('[');
    const qsizetype perSection = (bytes - stored.size() - (1 << 20)) / qMax<qsizetype>(sections, 1) + 1;
    QByteArray grown;
    grown.reserve(bytes + 4096);
    for (const QByteArray &line : lines) {
        grown += line + '\n';
        if (!line.trimmed().startsWith('[')) continue;
        const qsizetype end = grown.size() + perSection;
        for (int n = 0; grown.size() < end; ++n) {
            grown += platform::Encode936(QStringLiteral("无用的键%1=").arg(n));
            grown += n % 500 == 0 ? QByteArray(40000, 'x') : QByteArray(n % 120, 'v');
            grown += "\r\n";
        }
    }
    grown += QByteArray(1 << 20, '#') + "\r\n";
    return grown;
}

// Each sign-in runs in a program of its own, as after a start: the first
// sound-device connection, the first fonts and pictures are paid as the
// learner pays them. `mode` is how the child runs (see main); its time in
// ms, or -1 when it gave none.
double once(const char *mode, const QString &folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode), folder});
    child.waitForFinished(60000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    bool ok = false;
    const double ms = out.toDouble(&ok);
    if (!ok) std::printf("  run: %s\n", out.isEmpty() ? "no answer" : qPrintable(out));
    return ok ? ms : -1;
}

// The median of the times, or -1 when there are none; printed with the
// best and the worst.
double median(const char *label, std::vector<double> times)
{
    times.erase(std::remove(times.begin(), times.end(), -1.0), times.end());
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", label, times[times.size() / 2],
                times.front(), times.back());
    return times[times.size() / 2];
}

// Seven sign-ins; the median, or -1 when no run opened the main window.
double run(const char *label, const QString &folder)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) times.push_back(once("--once", folder));
    return median(label, times);
}

// Every lesson of the four books in the program folder and in the user's
// folder, as after the first sign-in on a full course: the lessons the
// folders hold stay, the others are made (in a books folder of its own, not
// through a link into the demo).
void fillCourse(const QString &folder)
{
    const QFileInfo books(folder + QStringLiteral("/book"));
    if (books.isSymLink()) {
        const QString demoBooks = books.symLinkTarget();
        QFile::remove(books.filePath());
        QDirIterator it(demoBooks, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString target = books.filePath() + QLatin1Char('/') + QDir(demoBooks).relativeFilePath(it.filePath());
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(it.filePath(), target);
        }
    }
    for (int book = 1; book <= 4; ++book) {
        for (int n : users::TemplateLessons(book)) {
            const QString name = QStringLiteral("/book/%1/%2.knt").arg(book).arg(n);
            const QByteArray lesson = platform::Encode936(
                QStringLiteral("*Lesson %1 of book %2.#第%2册第%1课。#000##0.5#2.1#0.4#2.0*").arg(n).arg(book));
            for (const QString &base : {folder, folder + QStringLiteral("/user/默认用户")}) {
                if (!QFileInfo::exists(base + name)) writeFile(base + name, lesson);
            }
        }
    }
}

// The sign-in with the completion of the user's folder and without it, by
// turns, so that a machine busy in between weighs on both alike; and the
// completion alone, in a program of its own.
void completion(const char *course, const QString &folder)
{
    std::vector<double> with, without, alone;
    for (int i = 0; i < 11; ++i) {
        with.push_back(once("--once", folder));
        without.push_back(once("--once-without-completion", folder));
        alone.push_back(once("--completion", folder));
    }
    const double a = median(qPrintable(QStringLiteral("sign-in, %1, with completion").arg(course)), with);
    const double b = median(qPrintable(QStringLiteral("sign-in, %1, without completion").arg(course)), without);
    median(qPrintable(QStringLiteral("completion alone, %1").arg(course)), alone);
    if (a > 0 && b > 0)
        std::printf("with against without completion, %s: %+.1f ms (goal: a few ms at most)\n", course, a - b);
}

// The settings in a form the program reads.
QByteArray inForm(const QByteArray &cp936, platform::TextEncoding form)
{
    return form == platform::TextEncoding::Cp936 ? cp936 : platform::EncodeText(platform::Decode936(cp936), form);
}

// The median time of reading the 78 keys from `path`, in this process.
double readSettings(const QString &path)
{
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        SettingsStore store;
        QElapsedTimer t;
        t.start();
        store.readAll(path);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::DialogScript::enable();
    core::SetEndProgramHandlerForTests([] {});

    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--completion")) {
        // The completion of a sign-in, alone.
        platform::SetProgramFolderForTests(args.at(2));
        QElapsedTimer t;
        t.start();
        users::CompleteUserFolder(QStringLiteral("默认用户"));
        std::printf("%.3f\n", t.nsecsElapsed() / 1e6);
        return 0;
    }
    if (args.size() == 3 && args.at(1).startsWith(QLatin1String("--once"))) {
        users::SetFolderCompletionForBenchmarks(args.at(1) == QLatin1String("--once"));
        // As the program does: the engine start, the lesson chooser, the review record.
        wiring::Install();
        platform::SetProgramFolderForTests(args.at(2));
        const double ms = signInOnce();
        if (ms < 0) std::printf("the main window did not open\n");
        else std::printf("%.3f\n", ms);
        platform::SetProgramFolderForTests(QString());
        return 0;
    }

    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString demo = demoFolder(args);
    if (!demo.isEmpty()) copyDemo(demo, folder);
    else generateFolder(folder);
    std::printf("program folder: %s\n", demo.isEmpty() ? "generated" : qPrintable(demo));

    const QString ini = folder + QStringLiteral("/user/默认用户/set.ini");
    QByteArray settings;
    platform::ReadWholeFile(ini, &settings);
    run("sign-in to main window, set.ini as it is", folder);

    // The completion of the user's folder at every sign-in, on the course
    // as it is and on one of every lesson.
    completion(demo.isEmpty() ? "generated course" : "demo course", folder);
    QTemporaryDir fullDir;
    const QString full = fullDir.path();
    if (!demo.isEmpty()) copyDemo(demo, full);
    else generateFolder(full);
    fillCourse(full);
    completion("course of 276 lessons", full);

    // The settings grown to 10 MB on disk, in each form the program reads
    // (in UTF-16 that is half the characters of the others).
    const qsizetype tenMB = 10 * 1024 * 1024;
    const QByteArray grown = grownSettings(settings, tenMB), grownHalf = grownSettings(settings, tenMB / 2);
    const auto grownIn = [&](platform::TextEncoding form) {
        return inForm(form == platform::TextEncoding::Utf16LE ? grownHalf : grown, form);
    };
    const struct {
        const char *name;
        platform::TextEncoding form;
    } forms[] = {
        {"code page 936", platform::TextEncoding::Cp936},
        {"UTF-8", platform::TextEncoding::Utf8},
        {"UTF-8 with its mark", platform::TextEncoding::Utf8WithBom},
        {"UTF-16", platform::TextEncoding::Utf16LE},
    };
    std::printf("reading the 78 keys of set.ini as it is: %.2f ms\n", readSettings(ini));
    for (const auto &f : forms) {
        const QByteArray bytes = grownIn(f.form);
        writeFile(ini, bytes);
        std::printf("reading the 78 keys of set.ini of %.1f MB, %s: %.1f ms\n", bytes.size() / 1048576.0, f.name,
                    readSettings(ini));
    }
    // The start with the grown file and with the file as it is, by turns.
    for (const auto &f : forms) {
        const QByteArray bytes = grownIn(f.form);
        std::vector<double> normalTimes, largeTimes;
        for (int i = 0; i < 7; ++i) {
            writeFile(ini, settings);
            normalTimes.push_back(once("--once", folder));
            writeFile(ini, bytes);
            largeTimes.push_back(once("--once", folder));
        }
        const double normal = median("sign-in to main window, set.ini as it is", normalTimes);
        const double large = median(qPrintable(QStringLiteral("sign-in to main window, set.ini of %1 MB, %2")
                                                   .arg(bytes.size() / 1048576.0, 0, 'f', 1)
                                                   .arg(QLatin1String(f.name))),
                                    largeTimes);
        if (normal > 0 && large > 0)
            std::printf("set.ini of %.1f MB, %s: %.1f ms against %.1f ms, ratio %.2f (goal: at most 2)\n",
                        bytes.size() / 1048576.0, f.name, large, normal, large / normal);
    }
    writeFile(ini, settings);

    const QString dict = generatedDictionary(40000);
    const QByteArray plain = platform::Encode936(dict);
    const QByteArray rtf = platform::PlainTextToRtf(dict);
    std::printf("dictionary: 40000 entries, %.1f MB plain, %.1f MB rich text\n", plain.size() / 1048576.0,
                rtf.size() / 1048576.0);

    if (QFileInfo::exists(folder + QStringLiteral("/dkl.ocb")))
        run("sign-in to main window, demo dictionary", folder);
    writeFile(folder + QStringLiteral("/dkl.ocb"), plain);
    run("sign-in to main window, plain dictionary", folder);
    writeFile(folder + QStringLiteral("/dkl.ocb"), rtf);
    run("sign-in to main window, rich-text dictionary", folder);
    std::printf("goal: at most 150 ms\n");
    return 0;
}
