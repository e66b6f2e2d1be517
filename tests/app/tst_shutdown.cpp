#include "AppFolder.h"
#include "TestSupport.h"
#include "support/ProgramProcess.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "app/Hub.h"
#include "core/SettingsStore.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "app/OptionsPanel.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QtTest>

using appfolder::Options;
using appfolder::Session;
using platform::DialogScript;

namespace {

const QString kIni = QStringLiteral("\\user\\默认用户\\set.ini");
const QString kLesson = QStringLiteral("\\user\\默认用户\\book\\2\\15.knt");

QString ini(TempProgramFolder &folder, const QString &section, const QString &key)
{
    return appfolder::Ini(folder.file(kIni), section, key);
}

// The holder of the first of the 78 keys that the file lacks in its own
// section, "" when all are there.
QString missingKey(const QByteArray &ini)
{
    const QString text = QStringLiteral("\r\n") + platform::Decode936(ini);
    for (const Setting n : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(n);
        const int start = text.indexOf(QStringLiteral("\r\n[") + k.section + QStringLiteral("]\r\n"));
        if (start < 0) return k.holder;
        int end = text.indexOf(QStringLiteral("\r\n["), start + 2);
        if (end < 0) end = text.size();
        const int at = text.indexOf(QStringLiteral("\r\n") + k.key + QLatin1Char('='), start);
        if (at < 0 || at >= end) return k.holder;
    }
    return QString();
}

// A run that changed the lesson text, a setting and the lesson title.
MainWindow *runWithChanges(TempProgramFolder &folder)
{
    MainWindow *main = appfolder::StartMain();
    main->lessonText.replace(QStringLiteral("Good morning☆"), QStringLiteral("Good☆ morning"));
    main->settings.setValue(Setting::SentencePosition, QStringLiteral("2"));
    main->settings.setValue(Setting::SoundEngine, QStringLiteral("3"));
    main->lessonTitleLabel->setText(QStringLiteral("Lesson 15 改过的标题"));
    Q_UNUSED(folder);
    return main;
}

// A window opened above the main window: its unload step hands a setting
// and a note being typed back to the main window, as a practice window's
// does.
class WindowAbove : public VbForm {
public:
    void formUnload(bool &) override
    {
        if (MainWindow *main = Forms::find<MainWindow>()) {
            main->settings.setValue(Setting::SentenceRepeatCount, QStringLiteral("9"));
            main->lessonText.replace(QStringLiteral("Tom☆."), QStringLiteral("Tom☆. "));
        }
    }
};

// An X server of the test's own, for the program with its windows on it, and
// the input the learner gives there (xdotool).
class XServer {
public:
    ~XServer()
    {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) m_server.kill();
        m_server.waitForFinished(5000);
    }
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
    }
    // Starts Xvfb on a display it chooses; ready once it has named it.
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000)) return false;
        QByteArray out;
        QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(200);
            out += m_server.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok) return false;
        m_display = QStringLiteral(":%1").arg(n);
        return true;
    }
    QString display() const { return m_display; }
    // Runs xdotool on this display; its output, or a null string on failure.
    QString xdo(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QStringLiteral(" ");
    }
    // The shown windows titled `title`, newest last.
    QStringList windows(const QString &title) const
    {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^") + title + QStringLiteral("$")})
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    // A click at a point of a window, in its own pixels.
    bool click(const QString &window, int x, int y) const
    {
        return !xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                     QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
                    .isNull();
    }
    bool type(const QString &text) const
    {
        return !xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}).isNull();
    }
    // The pixels of a part of a window as it is shown now (ImageMagick).
    QByteArray grab(const QString &window, const QRect &r) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("-crop"),
                                           QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()),
                                           QStringLiteral("rgb:-")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return QByteArray();
        return p.readAllStandardOutput();
    }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace

class TstShutdown : public QObject {
    Q_OBJECT
private slots:
    void closePaths_data();
    void closePaths();
    void terminationSignal();
    void terminationSignalWithPracticeWindowOpen();
    void terminationSignalWithFailingSaves();
    void writesMissingKeysBack();
    void saveAndLoadRoundTrip();
    void lessonTextWrittenAsHeld_data();
    void lessonTextWrittenAsHeld();
    void emptyLessonReplacesNothing();
    void unwritableLessonStillWritesSettings();
    void unwritableFlagStillWritesTheRest();
    void unwritableSettingsStillSaveLesson();
    void minimiseSavesNothing();
    void chooserButtonSavesFirst();
    void chooserButtonKeepsAnUnsavedLesson();
    void untouchedLessonIsNotWritten_data();
    void untouchedLessonIsNotWritten();
    void changedLessonOfAnEditorIsSaved_data();
    void changedLessonOfAnEditorIsSaved();
};

void TstShutdown::closePaths_data()
{
    QTest::addColumn<int>("path");
    QTest::newRow("close button") << 0;
    QTest::newRow("window system close") << 1;
    QTest::newRow("ExitMain called") << 2;
}

void TstShutdown::closePaths()
{
    QFETCH(int, path);
    TempProgramFolder folder;
    appfolder::Build(folder);
    appfolder::AddUser(folder, QStringLiteral("默认用户"), 3, 7);
    const QString kOpen = QStringLiteral("\\user\\默认用户\\book\\3\\7.knt");
    Session session;
    int reviews = 0;
    QString lessonAtReview, lessonNumberAtReview;
    QObject::connect(&app::Hub::instance(), &app::Hub::reviewDue, [&] {
        ++reviews;
        lessonAtReview = appfolder::Text(folder.file(kOpen));
        lessonNumberAtReview = ini(folder, QStringLiteral("课程"), QStringLiteral("课文"));
    });
    MainWindow *main = runWithChanges(folder);
    // The learner went on to book 3, lesson 7, as a lesson change leaves it.
    main->CurrentBook = 3;
    main->CurrentLesson = 7;
    main->lessonText = appfolder::LessonText(3, 7).replace(QStringLiteral("Tom."), QStringLiteral("Tom☆."));
    main->lessonTitleLabel->setText(QStringLiteral("Lesson 7 改过的标题"));
    const QString changed = QString(main->lessonText).replace(QStringLiteral("Tom☆."), QStringLiteral("Tom☆. "));
    const QByteArray leftLesson = folder.readBytes(kLesson);
    main->optionsPanel->autoSignInBox->setChecked(true);
    // A window above the main one is open: it goes first, and what its
    // unload step hands back is written with the rest.
    QVERIFY(Forms::Show<WindowAbove>());
    QObject::connect(&app::Hub::instance(), &app::Hub::reviewDue,
                     [&] { QVERIFY(!Forms::isLoaded<WindowAbove>()); });
    SettingsStore expected = main->settings;
    expected.setValue(Setting::SentenceRepeatCount, QStringLiteral("9"));
    expected.setValue(Setting::CourseBook, QStringLiteral("3"));
    expected.setValue(Setting::CourseLesson, QStringLiteral("7"));
    expected.setValue(Setting::CourseTitle, QStringLiteral("Lesson 7 改过的标题"));

    if (path == 0) QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    else if (path == 1) main->close();
    else main->exitProgram();

    QCOMPARE(session.ended(), 1);
    QVERIFY(!Forms::isLoaded<MainWindow>());
    QCOMPARE(reviews, 1);
    // The review record comes after the lesson is saved: an end cut short
    // while a large record is rewritten keeps the lesson.
    QCOMPARE(lessonAtReview, changed);
    QCOMPARE(lessonNumberAtReview, QStringLiteral("7"));
    // Lesson text of the open lesson, as a rich-text document; the lesson
    // left earlier is not touched.
    QCOMPARE(appfolder::Text(folder.file(kOpen)), changed);
    QVERIFY(folder.readBytes(kOpen).startsWith("{\\rtf"));
    QCOMPARE(folder.readBytes(kLesson), leftLesson);
    // All 78 keys, with the open lesson in [课程] and every other value as
    // the run left it (changed or not).
    SettingsStore written;
    written.readAll(folder.file(kIni));
    for (const Setting n : SettingsStore::all())
        QCOMPARE(written.value(n), expected.value(n));
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("句子")), QStringLiteral("2"));
    QCOMPARE(ini(folder, QStringLiteral("发音方式"), QStringLiteral("播放器")), QStringLiteral("3"));
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("中文字体")), QStringLiteral("新宋体"));
    // The automatic sign-in flag.
    QCOMPARE(appfolder::Text(folder.file(QStringLiteral("\\user\\userauto.sim"))), QStringLiteral("1"));
    QVERIFY(DialogScript::messages().isEmpty());

    // Nothing runs twice when the window finally goes.
    session.unloadAll();
    QCOMPARE(reviews, 1);
    QCOMPARE(session.ended(), 1);
}

void TstShutdown::terminationSignal()
{
    // The program itself, ended by the system (logout, kill): it leaves the
    // way its close button does.
    if (testsupport::ProgramExecutable().isEmpty()) QSKIP("the program is not built");
    TempProgramFolder folder;
    Options o;
    o.flag = QStringLiteral("1"); // signs in by itself
    appfolder::Build(folder, o);
    // Settings with [课程] only: the other sections come back at the exit.
    folder.writeText936(kIni, QStringLiteral("[课程]\r\n书本=2\r\n课文=15\r\n名称=Title\r\n"));
    const QByteArray lesson = folder.readBytes(kLesson);

    // The index is written once the main window has started.
    QString why;
    QVERIFY2(testsupport::RunProgramUntilTerminated(
                 folder.path(),
                 [&] { return folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")).startsWith("{\\rtf"); }, 20000,
                 &why),
             qPrintable(why));

    QCOMPARE(missingKey(folder.readBytes(kIni)), QString());
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("名称")), QStringLiteral("Title"));
    // The flag in the program's own (rich-text) form; the lesson, untouched
    // in this sitting, as it was.
    QVERIFY(folder.readBytes(QStringLiteral("\\user\\userauto.sim")).startsWith("{\\rtf"));
    QCOMPARE(appfolder::Text(folder.file(QStringLiteral("\\user\\userauto.sim"))), QStringLiteral("1"));
    QCOMPARE(folder.readBytes(kLesson), lesson);
}

void TstShutdown::terminationSignalWithPracticeWindowOpen()
{
    // The program on an X server of its own, the sentence window open with
    // its repeat count raised, the third sentence shown and a note being
    // typed, when the system ends it: the window's settings and the note
    // are kept, as its own close would keep them (a note is stored after a
    // blank).
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/judou");
    if (!QFileInfo(program).isExecutable()) QSKIP("the program is not built");
    if (!XServer::available())
        QSKIP("Xvfb, xdotool or ImageMagick is missing (scripts/install-deps.sh installs them)");
    XServer x;
    QVERIFY(x.start());
    TempProgramFolder folder;
    Options o;
    o.flag = QStringLiteral("1"); // signs in by itself
    appfolder::Build(folder, o);
    appfolder::SetKey(folder, QStringLiteral("默认用户"), QStringLiteral("使用要点"), QStringLiteral("要点2"),
                      QStringLiteral("0")); // no tips over the window
    // The lesson's recording in place: no message over the window either.
    QVERIFY(folder.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\2\\15.mp3")));
    QString lesson;
    for (int n = 1; n <= 4; ++n)
        lesson += QStringLiteral("*Sentence %1.#第%1句。#000##%2#%3#%2#%3").arg(n).arg(n).arg(n + 0.8);
    lesson += QLatin1Char('*');
    folder.writeText936(kLesson, lesson);
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("朗读次数")), QStringLiteral("2"));

    QProcess judou;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JUDOU_HOME"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    judou.setProcessEnvironment(env);
    judou.start(program, {});
    QVERIFY(judou.waitForStarted());
    QStringList shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = x.windows(QStringLiteral("句读"))).size() == 1, 20000);
    const QString mainWindow = shown.first();
    // "句子", in the main window's column of launchers. A busy machine can
    // map the window before it takes input, so the click is made again until
    // the sentence window shows.
    bool opened = false;
    for (int attempt = 0; attempt < 8 && !opened; ++attempt) {
        QVERIFY(x.click(mainWindow, 62, 104));
        QDeadlineTimer wait(3000);
        while (!opened && !wait.hasExpired()) {
            shown = x.windows(QStringLiteral("句读"));
            opened = shown.size() == 1 && shown.first() != mainWindow;
            if (!opened) QTest::qWait(100);
        }
    }
    QVERIFY2(opened, "the sentence window did not open");
    const QString sentenceWindow = shown.first();
    QVERIFY(x.click(sentenceWindow, 730, 410)); // repeat count +
    for (int n = 0; n < 2; ++n) QVERIFY(x.click(sentenceWindow, 698, 501)); // "下一句"
    QVERIFY(x.click(sentenceWindow, 200, 380)); // the note box
    QVERIFY(x.type(QStringLiteral("typed note")));
    // Last, the check image "自动播放": once it shows the change, the program
    // has taken all the input before it (in order), the note still in its
    // box. Then the signal comes.
    const QRect autoPlay(670, 369, 16, 16);
    const QByteArray ticked = x.grab(sentenceWindow, autoPlay);
    QVERIFY(!ticked.isEmpty());
    QVERIFY(x.click(sentenceWindow, autoPlay.center().x(), autoPlay.center().y()));
    QTRY_VERIFY_WITH_TIMEOUT(x.grab(sentenceWindow, autoPlay) != ticked, 20000);

    judou.terminate();
    QVERIFY(judou.waitForFinished(20000));
    QCOMPARE(judou.exitStatus(), QProcess::NormalExit);
    QCOMPARE(judou.exitCode(), 0);
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("朗读次数")), QStringLiteral("3"));
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("句子")), QStringLiteral("3"));
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("自动播放")), QStringLiteral("False"));
    QCOMPARE(appfolder::Text(folder.file(kLesson)),
             QString(lesson).replace(QStringLiteral("#第3句。#000##"), QStringLiteral("#第3句。#000# typed note#")));
}

void TstShutdown::terminationSignalWithFailingSaves()
{
    // Ended by the system while the settings and the lesson can't be
    // written (a full disk): nobody is there to answer a box, so each failed
    // save is said on standard error, and the program ends by itself; what
    // could be written is written whole.
    if (testsupport::ProgramExecutable().isEmpty()) QSKIP("the program is not built");
    TempProgramFolder folder;
    Options o;
    o.flag = QStringLiteral("1"); // signs in by itself
    appfolder::Build(folder, o);
    const QString flag = QStringLiteral("\\user\\userauto.sim");
    QString why, output;
    QVERIFY2(testsupport::RunProgramUntilTerminated(
                 folder.path(),
                 [&] {
                     if (!folder.readBytes(QStringLiteral("\\user\\UserIndex.sim")).startsWith("{\\rtf")) return false;
                     // Something that is not a file stands where the settings
                     // go (the lesson, unchanged, is not written at all).
                     if (!QFileInfo(folder.file(kIni)).isDir()) {
                         QFile::remove(folder.file(kIni));
                         QDir().mkpath(folder.file(kIni));
                     }
                     QFile::remove(folder.file(flag));
                     return true;
                 },
                 20000, &why, &output),
             qPrintable(why));
    QVERIFY2(output.contains(QStringLiteral("无法保存文件")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("set.ini")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("without DialogScript")), qPrintable(output));
    // The flag, written after the failures, whole.
    QCOMPARE(appfolder::Text(folder.file(flag)), QStringLiteral("1"));
}

void TstShutdown::writesMissingKeysBack()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    // A user file with only [课程]: the other 75 keys read "" and are all
    // written back.
    folder.writeText936(kIni, QStringLiteral("[课程]\r\n书本=2\r\n课文=15\r\n名称=Title\r\n"));
    Session session;
    MainWindow *main = appfolder::StartMain();
    main->exitProgram();
    QCOMPARE(missingKey(folder.readBytes(kIni)), QString());
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("名称")), QStringLiteral("Title"));
}

void TstShutdown::saveAndLoadRoundTrip()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = appfolder::StartMain();
    // The template copy is plain text until its first save.
    QVERIFY(!folder.readBytes(kLesson).startsWith("{\\rtf"));
    const QString text = QStringLiteral("*Line with {braces} \\ and ☆ marks.#中文，“引号”#000#注释#1#2#3#4*");
    main->lessonText = text;
    QVERIFY(main->SaveLesson());
    QVERIFY(folder.readBytes(kLesson).startsWith("{\\rtf"));
    QString loaded = platform::LoadTextFile(main->LessonFile());
    main->lessonText = loaded;
    QCOMPARE(main->lessonText, text);
    QCOMPARE(main->LessonFile(), folder.file(kLesson));
    QCOMPARE(main->LessonFile(1, 3), folder.file(QStringLiteral("\\user\\默认用户\\book\\1\\3.knt")));
}

void TstShutdown::lessonTextWrittenAsHeld_data()
{
    // The user's copy of the lesson as it stands before the start, and the
    // text a window leaves in lessonText.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lessonText");
    const QString lesson = appfolder::LessonText(2, 15);
    QTest::newRow("new word marked in such a template")
        << lesson + QStringLiteral("\r\n")
        << QString(lesson).replace(QStringLiteral("Good morning☆"), QStringLiteral("Good☆ morning"))
               + QStringLiteral("\r\n");
    QTest::newRow("no closing mark") << lesson << QStringLiteral("*Half a lesson#半");
    QTest::newRow("no opening mark") << lesson << QStringLiteral("text*");
}

void TstShutdown::lessonTextWrittenAsHeld()
{
    QFETCH(QString, file);
    QFETCH(QString, lessonText);
    TempProgramFolder folder;
    appfolder::Build(folder);
    folder.writeText936(kLesson, file);
    Session session;
    MainWindow *main = appfolder::StartMain();
    QCOMPARE(main->lessonText, file);
    main->lessonText = lessonText;
    // Whatever stands around the records, the text is written and read back
    // as it was held: nothing of the learner's work is dropped.
    QVERIFY(main->SaveLesson());
    QVERIFY(folder.readBytes(kLesson).startsWith("{\\rtf"));
    QCOMPARE(appfolder::Text(folder.file(kLesson)), lessonText);

    // The same at the exit, after the file was put back.
    folder.writeText936(kLesson, file);
    main->lessonText = file;
    QVERIFY(main->SaveLesson());
    main->lessonText = lessonText;
    main->exitProgram();
    QCOMPARE(appfolder::Text(folder.file(kLesson)), lessonText);
    QVERIFY(DialogScript::messages().isEmpty());
}

void TstShutdown::emptyLessonReplacesNothing()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = appfolder::StartMain();
    const QByteArray before = folder.readBytes(kLesson);
    // A lesson file missing at the start leaves lessonText empty: nothing to save,
    // and nothing is replaced.
    main->lessonText.clear();
    QVERIFY(main->SaveLesson());
    QCOMPARE(folder.readBytes(kLesson), before);

    // The same at the exit; a lesson that did not exist is not created.
    QFile::remove(folder.file(kLesson));
    main->exitProgram();
    QVERIFY(!QFileInfo::exists(folder.file(kLesson)));
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("课文")), QStringLiteral("15"));
}

void TstShutdown::unwritableLessonStillWritesSettings()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = runWithChanges(folder);
    // Something that is not a file stands where the lesson goes.
    QFile::remove(folder.file(kLesson));
    QDir().mkpath(folder.file(kLesson));
    main->exitProgram();
    QCOMPARE(session.ended(), 1);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(QStringLiteral("15.knt")));
    QCOMPARE(DialogScript::last().title, QStringLiteral("提示"));
    QCOMPARE(ini(folder, QStringLiteral("发音方式"), QStringLiteral("播放器")), QStringLiteral("3"));
}

void TstShutdown::unwritableFlagStillWritesTheRest()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = runWithChanges(folder);
    const QString changed = main->lessonText;
    const QString flag = QStringLiteral("\\user\\userauto.sim");
    QFile::remove(folder.file(flag));
    QDir().mkpath(folder.file(flag));
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(QStringLiteral("userauto.sim")));
    QCOMPARE(ini(folder, QStringLiteral("发音方式"), QStringLiteral("播放器")), QStringLiteral("3"));
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
    QCOMPARE(session.ended(), 1);
}

void TstShutdown::unwritableSettingsStillSaveLesson()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = runWithChanges(folder);
    const QString changed = main->lessonText;
    QFile::remove(folder.file(kIni));
    QDir().mkpath(folder.file(kIni));
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(QStringLiteral("set.ini")));
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
    QCOMPARE(session.ended(), 1);
}

void TstShutdown::minimiseSavesNothing()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    MainWindow *main = runWithChanges(folder);
    const QByteArray lesson = folder.readBytes(kLesson), settings = folder.readBytes(kIni);
    QTest::mouseClick(main->titleButtons[1], Qt::LeftButton);
    QCOMPARE(folder.readBytes(kLesson), lesson);
    QCOMPARE(folder.readBytes(kIni), settings);
    QCOMPARE(session.ended(), 0);
    QVERIFY(Forms::isLoaded<MainWindow>());
}

void TstShutdown::chooserButtonSavesFirst()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    QString savedWhenShown;
    QObject::connect(&app::Hub::instance(), &app::Hub::chooserRequested,
                     [&] { savedWhenShown = appfolder::Text(folder.file(kLesson)); });
    MainWindow *main = runWithChanges(folder);
    const QByteArray settings = folder.readBytes(kIni);
    QTest::mouseClick(main->chooseLessonButton, Qt::LeftButton);
    QCOMPARE(savedWhenShown, main->lessonText);
    QCOMPARE(folder.readBytes(kIni), settings); // settings wait for the exit
    QCOMPARE(session.ended(), 0);
}

void TstShutdown::chooserButtonKeepsAnUnsavedLesson()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    int chooserShown = 0;
    QObject::connect(&app::Hub::instance(), &app::Hub::chooserRequested, [&] { ++chooserShown; });
    MainWindow *main = runWithChanges(folder);
    const QString changed = main->lessonText;
    QFile::remove(folder.file(kLesson));
    QDir().mkpath(folder.file(kLesson));
    QTest::mouseClick(main->chooseLessonButton, Qt::LeftButton);
    // The learner is told, stays on the lesson, and its changes are kept
    // for the next save.
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(QStringLiteral("15.knt")));
    QCOMPARE(chooserShown, 0);
    QCOMPARE(main->lessonText, changed);
    QVERIFY(main->isVisible());

    // Once the file can be written again, the button goes on as usual.
    QDir().rmdir(folder.file(kLesson));
    QTest::mouseClick(main->chooseLessonButton, Qt::LeftButton);
    QCOMPARE(chooserShown, 1);
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
}

void TstShutdown::untouchedLessonIsNotWritten_data()
{
    // The user's copy of the lesson as stored, the text it holds, and the
    // way the learner leaves: the close button, or "选课" first.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chooserFirst");
    const QString lesson = QStringLiteral("*Excuse me!#对不起！#000##0.5#2.1#0.4#2.0*"
                                          "Is this your handbag☆?#这是您的手提包吗？#000#注#2.4#4.0#2.2#3.9*");
    QString crLines = lesson, lfLines = lesson;
    crLines.replace(QStringLiteral("*Is"), QStringLiteral("*\rIs")).append(QLatin1Char('\r'));
    lfLines.replace(QStringLiteral("*Is"), QStringLiteral("*\nIs")).append(QLatin1Char('\n'));
    const QString foreign = QString::fromUtf8(readFileBytes(fixturePath(QStringLiteral("rtf/libreoffice-lesson.txt"))));
    const QByteArray foreignRtf = readFileBytes(fixturePath(QStringLiteral("rtf/libreoffice-lesson.rtf")));
    const QByteArray utf16 =
        QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(lesson + QStringLiteral("\r\n"));
    for (bool chooserFirst : {false, true}) {
        const char *way = chooserFirst ? "选课, then close" : "close";
        QTest::addRow("code page 936, CR LF; %s", way)
            << platform::Encode936(lesson + QStringLiteral("\r\n")) << lesson + QStringLiteral("\r\n") << chooserFirst;
        QTest::addRow("CR-only lines; %s", way) << platform::Encode936(crLines) << crLines << chooserFirst;
        QTest::addRow("LF-only lines; %s", way) << platform::Encode936(lfLines) << lfLines << chooserFirst;
        QTest::addRow("UTF-8; %s", way) << lesson.toUtf8() << lesson << chooserFirst;
        QTest::addRow("UTF-8 with a byte-order mark, LF; %s", way)
            << QByteArray("\xEF\xBB\xBF") + lfLines.toUtf8() << lfLines << chooserFirst;
        QTest::addRow("UTF-16 with its byte-order mark; %s", way)
            << utf16 << lesson + QStringLiteral("\r\n") << chooserFirst;
        QTest::addRow("RTF of another program; %s", way) << foreignRtf << foreign << chooserFirst;
    }
}

void TstShutdown::untouchedLessonIsNotWritten()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(bool, chooserFirst);
    TempProgramFolder folder;
    appfolder::Build(folder);
    QVERIFY(folder.writeBytes(kLesson, stored));
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    // UTF-16 after its byte-order mark, UTF-8 when the bytes are valid
    // UTF-8, code page 936 otherwise.
    QCOMPARE(main->lessonText, text);
    main->settings.setValue(Setting::SentencePosition, QStringLiteral("2")); // a setting changed: the settings are written, the lesson not
    if (chooserFirst) QTest::mouseClick(main->chooseLessonButton, Qt::LeftButton);
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(session.ended(), 1);
    QCOMPARE(folder.readBytes(kLesson), stored);
    QCOMPARE(ini(folder, QStringLiteral("课文浏览"), QStringLiteral("句子")), QStringLiteral("2"));
    QVERIFY(DialogScript::messages().isEmpty());
}

void TstShutdown::changedLessonOfAnEditorIsSaved_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark"); // the byte-order mark the file starts with
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray();
    QTest::newRow("UTF-16, as a Windows editor saves \"Unicode\"") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16, big-endian") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF");
}

void TstShutdown::changedLessonOfAnEditorIsSaved()
{
    // A lesson an editor saved in a form of Unicode, changed by the learner,
    // is saved with its text whole, in the program's own form.
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    TempProgramFolder folder;
    appfolder::Build(folder);
    const QString lesson = QStringLiteral("*Excuse me!#对不起！#000##0.5#2.1#0.4#2.0*"
                                          "Is this your handbag?#这是您的手提包吗？#000##2.4#4.0#2.2#3.9*");
    QVERIFY(folder.writeBytes(kLesson, mark + QStringEncoder(codec.constData())(lesson)));
    Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    QCOMPARE(main->lessonText, lesson);
    main->lessonText.replace(QStringLiteral("handbag?"), QStringLiteral("handbag☆?"));
    const QString changed = main->lessonText;
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QVERIFY(folder.readBytes(kLesson).startsWith("{\\rtf"));
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
    QVERIFY(changed.contains(QStringLiteral("这是您的手提包吗？")));
}

QTEST_MAIN(TstShutdown)
#include "tst_shutdown.moc"
