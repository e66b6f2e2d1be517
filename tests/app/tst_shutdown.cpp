#include "AppFolder.h"
#include "TestSupport.h"
#include "app/Form4.h"
#include "app/Form6.h"
#include "app/SettingsStore.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "playback/OptionsPanel.h"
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
    void writesMissingKeysBack();
    void saveAndLoadRoundTrip();
    void onlyALessonTextIsWritten_data();
    void onlyALessonTextIsWritten();
    void unwritableLessonStillWritesSettings();
    void unwritableSettingsStillSaveLesson();
    void minimiseSavesNothing();
    void chooserButtonSavesFirst();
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
    Session session;
    int reviews = 0;
    QString lessonAtReview;
    Form6::hooks().recordReview = [&] {
        ++reviews;
        lessonAtReview = appfolder::Text(folder.file(kLesson));
    };
    Form6 *main = runWithChanges(folder);
    const QString changed = main->kewen;
    main->Picture2->Check1->setChecked(true);

    if (path == 0) QTest::mouseClick(main->Command7[0], Qt::LeftButton);
    else if (path == 1) main->close();
    else main->ExitMain();

    QCOMPARE(session.ended(), 1);
    QVERIFY(!Forms::isLoaded<Form6>());
    QCOMPARE(reviews, 1);
    // The review record comes before the lesson save, as at the close button.
    QCOMPARE(lessonAtReview, appfolder::LessonText(2, 15));
    // Lesson text, as a rich-text document.
    QCOMPARE(appfolder::Text(folder.file(kLesson)), changed);
    QVERIFY(folder.readBytes(kLesson).startsWith("{\\rtf"));
    // Every setting, with the open lesson in [课程].
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("书本")), QStringLiteral("2"));
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("课文")), QStringLiteral("15"));
    QCOMPARE(ini(folder, QStringLiteral("课程"), QStringLiteral("名称")), QStringLiteral("Lesson 15 改过的标题"));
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
    const QString text = platform::Decode936(folder.readBytes(kIni));
    for (int n = 0; n < SettingsStore::Count; ++n) {
        const SettingKey &k = SettingsStore::key(n);
        const int section = text.indexOf(QLatin1Char('[') + k.section + QLatin1Char(']'));
        QVERIFY2(section >= 0 && text.indexOf(k.key + QLatin1Char('='), section) > section,
                 qPrintable(k.holder));
    }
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
    Form6::hooks().showLessonChooser = [&] { savedWhenShown = appfolder::Text(folder.file(kLesson)); };
    Form6 *main = runWithChanges(folder);
    const QByteArray settings = folder.readBytes(kIni);
    QTest::mouseClick(main->Command3, Qt::LeftButton);
    QCOMPARE(savedWhenShown, main->kewen);
    QCOMPARE(folder.readBytes(kIni), settings); // settings wait for the exit
    QCOMPARE(session.ended(), 0);
}

QTEST_MAIN(TstShutdown)
#include "tst_shutdown.moc"
