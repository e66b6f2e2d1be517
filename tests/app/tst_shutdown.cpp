#include "AppFolder.h"
#include "TestSupport.h"
#include "support/ProgramProcess.h"
#include "app/Form4.h"
#include "app/Form6.h"
#include "app/Hub.h"
#include "core/SettingsStore.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "app/OptionsPanel.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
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
    for (int n = 0; n < SettingsStore::Count; ++n) {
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
Form6 *runWithChanges(TempProgramFolder &folder)
{
    Form6 *main = appfolder::StartMain();
    main->kewen.replace(QStringLiteral("Good morning☆"), QStringLiteral("Good☆ morning"));
    main->Label8(7) = QStringLiteral("2");
    main->soption() = QStringLiteral("3");
    main->Label1->setText(QStringLiteral("Lesson 15 改过的标题"));
    Q_UNUSED(folder);
    return main;
}

} // namespace

class TstShutdown : public QObject {
    Q_OBJECT
private slots:
    void closePaths_data();
    void closePaths();
    void terminationSignal();
    void writesMissingKeysBack();
    void saveAndLoadRoundTrip();
    void onlyALessonTextIsWritten_data();
    void onlyALessonTextIsWritten();
    void unwritableLessonStillWritesSettings();
    void unwritableFlagStillWritesTheRest();
    void unwritableSettingsStillSaveLesson();
    void minimiseSavesNothing();
    void chooserButtonSavesFirst();
    void chooserButtonKeepsAnUnsavedLesson();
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
    QString lessonAtReview;
    QObject::connect(&app::Hub::instance(), &app::Hub::reviewDue, [&] {
        ++reviews;
        lessonAtReview = appfolder::Text(folder.file(kOpen));
    });
    Form6 *main = runWithChanges(folder);
    // The learner went on to book 3, lesson 7, as a lesson change leaves it.
    main->CurrentBook = 3;
    main->CurrentLesson = 7;
    main->kewen = appfolder::LessonText(3, 7).replace(QStringLiteral("Tom."), QStringLiteral("Tom☆."));
    main->Label1->setText(QStringLiteral("Lesson 7 改过的标题"));
    const QString changed = main->kewen;
    const QByteArray leftLesson = folder.readBytes(kLesson);
    main->Picture2->Check1->setChecked(true);
    SettingsStore expected = main->settings;
    expected.Label7(0) = QStringLiteral("3");
    expected.Label7(1) = QStringLiteral("7");
    expected.Label7(2) = QStringLiteral("Lesson 7 改过的标题");

    if (path == 0) QTest::mouseClick(main->Command7[0], Qt::LeftButton);
    else if (path == 1) main->close();
    else main->ExitMain();

    QCOMPARE(session.ended(), 1);
    QVERIFY(!Forms::isLoaded<Form6>());
    QCOMPARE(reviews, 1);
    // The review record comes before the lesson save, as at the close button.
    QCOMPARE(lessonAtReview, appfolder::LessonText(3, 7));
    // Lesson text of the open lesson, as a rich-text document; the lesson
    // left earlier is not touched.
    QCOMPARE(appfolder::Text(folder.file(kOpen)), changed);
    QVERIFY(folder.readBytes(kOpen).startsWith("{\\rtf"));
    QCOMPARE(folder.readBytes(kLesson), leftLesson);
    // All 78 keys, with the open lesson in [课程] and every other value as
    // the run left it (changed or not).
    SettingsStore written;
    written.readAll(folder.file(kIni));
    for (int n = 0; n < SettingsStore::Count; ++n)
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
    // The flag and the lesson, in the program's own (rich-text) form.
    QVERIFY(folder.readBytes(QStringLiteral("\\user\\userauto.sim")).startsWith("{\\rtf"));
    QCOMPARE(appfolder::Text(folder.file(QStringLiteral("\\user\\userauto.sim"))), QStringLiteral("1"));
    QVERIFY(folder.readBytes(kLesson) != lesson);
    QCOMPARE(appfolder::Text(folder.file(kLesson)), appfolder::LessonText(2, 15));
}

void TstShutdown::writesMissingKeysBack()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    // A user file with only [课程]: the other 75 keys read "" and are all
    // written back.
    folder.writeText936(kIni, QStringLiteral("[课程]\r\n书本=2\r\n课文=15\r\n名称=Title\r\n"));
    Session session;
    Form6 *main = appfolder::StartMain();
    main->ExitMain();
    QCOMPARE(missingKey(folder.readBytes(kIni)), QString());
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("名称")), QStringLiteral("Title"));
}

void TstShutdown::saveAndLoadRoundTrip()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    Form6 *main = appfolder::StartMain();
    // The template copy is plain text until its first save.
    QVERIFY(!folder.readBytes(kLesson).startsWith("{\\rtf"));
    const QString text = QStringLiteral("*Line with {braces} \\ and ☆ marks.#中文，“引号”#000#注释#1#2#3#4*");
    main->kewen = text;
    QVERIFY(main->SaveLesson());
    QVERIFY(folder.readBytes(kLesson).startsWith("{\\rtf"));
    QString loaded = platform::LoadTextFile(main->LessonFile());
    main->kewen = loaded;
    main->DeCode();
    QCOMPARE(main->kewen, text);
    QCOMPARE(main->LessonFile(), folder.file(kLesson));
    QCOMPARE(main->LessonFile(1, 3), folder.file(QStringLiteral("\\user\\默认用户\\book\\1\\3.knt")));
}

void TstShutdown::onlyALessonTextIsWritten_data()
{
    QTest::addColumn<QString>("kewen");
    QTest::newRow("empty (file missing at start)") << "";
    QTest::newRow("no closing mark") << "*Half a lesson#半";
    QTest::newRow("no opening mark") << "text*";
}

void TstShutdown::onlyALessonTextIsWritten()
{
    QFETCH(QString, kewen);
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    Form6 *main = appfolder::StartMain();
    const QByteArray before = folder.readBytes(kLesson);
    main->kewen = kewen;
    QVERIFY(main->SaveLesson()); // nothing failed: there was nothing to write
    QCOMPARE(folder.readBytes(kLesson), before);

    // The same at the exit; a lesson that did not exist is not created.
    QFile::remove(folder.file(kLesson));
    main->ExitMain();
    QVERIFY(!QFileInfo::exists(folder.file(kLesson)));
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("课文")), QStringLiteral("15"));
}

void TstShutdown::unwritableLessonStillWritesSettings()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    Form6 *main = runWithChanges(folder);
    // Something that is not a file stands where the lesson goes.
    QFile::remove(folder.file(kLesson));
    QDir().mkpath(folder.file(kLesson));
    main->ExitMain();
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
    Form6 *main = runWithChanges(folder);
    const QString changed = main->kewen;
    const QString flag = QStringLiteral("\\user\\userauto.sim");
    QFile::remove(folder.file(flag));
    QDir().mkpath(folder.file(flag));
    QTest::mouseClick(main->Command7[0], Qt::LeftButton);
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
    Form6 *main = runWithChanges(folder);
    const QString changed = main->kewen;
    QFile::remove(folder.file(kIni));
    QDir().mkpath(folder.file(kIni));
    QTest::mouseClick(main->Command7[0], Qt::LeftButton);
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
    Form6 *main = runWithChanges(folder);
    const QByteArray lesson = folder.readBytes(kLesson), settings = folder.readBytes(kIni);
    QTest::mouseClick(main->Command7[1], Qt::LeftButton);
    QCOMPARE(folder.readBytes(kLesson), lesson);
    QCOMPARE(folder.readBytes(kIni), settings);
    QCOMPARE(session.ended(), 0);
    QVERIFY(Forms::isLoaded<Form6>());
}

void TstShutdown::chooserButtonSavesFirst()
{
    TempProgramFolder folder;
    appfolder::Build(folder);
    Session session;
    QString savedWhenShown;
    QObject::connect(&app::Hub::instance(), &app::Hub::chooserRequested,
                     [&] { savedWhenShown = appfolder::Text(folder.file(kLesson)); });
    Form6 *main = runWithChanges(folder);
    const QByteArray settings = folder.readBytes(kIni);
    QTest::mouseClick(main->Command3, Qt::LeftButton);
    QCOMPARE(savedWhenShown, main->kewen);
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
    Form6 *main = runWithChanges(folder);
    const QString changed = main->kewen;
    QFile::remove(folder.file(kLesson));
    QDir().mkpath(folder.file(kLesson));
    QTest::mouseClick(main->Command3, Qt::LeftButton);
    // The learner is told, stays on the lesson, and its changes are kept
    // for the next save.
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::messages().first().contains(QStringLiteral("15.knt")));
    QCOMPARE(chooserShown, 0);
    QCOMPARE(main->kewen, changed);
    QVERIFY(main->isVisible());

    // Once the file can be written again, the button goes on as usual.
    QDir().rmdir(folder.file(kLesson));
    QTest::mouseClick(main->Command3, Qt::LeftButton);
    QCOMPARE(chooserShown, 1);
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
}

QTEST_MAIN(TstShutdown)
#include "tst_shutdown.moc"
