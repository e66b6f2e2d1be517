/*
 * Checks how SettingsStore reads, interprets and rewrites set.ini. The file cases build a
 * temporary program folder, put an ini text there in a chosen encoding, read it with readAll, and
 * compare the values with literals, with a second store or with a reference reader. The writing
 * cases then change values, call writeAll and look at the bytes on disk or at a fresh store. Cases
 * on fallbacks need no file, since a new store starts with empty values. The last case does the
 * same round trip through the main window, from start to close.
 */
#include "AppFolder.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "core/SettingsStore.h"
#include "platform/ImageButton.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "support/OpenWatch.h"
#include "support/ProfileReference.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace {

// The template set.ini with its lesson title in Chinese, lines ending in
// CR LF.
QString settingsText()
{
    // A Chinese title makes a value, not just the section and key names, depend on the encoding.
    // If the template's title changed, the replacement would silently do nothing; the later
    // comparisons with the Chinese title would then fail.
    return appfolder::TemplateSetIni().replace(QStringLiteral("名称=Lesson 15 A day at the market"),
                                               QStringLiteral("名称=第十五课 市场上的一天"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the rows for the slot named without the suffix, so the two must be renamed together.
class TstSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void tableHasEveryKeyOnce();
    void emptyOrUnreadableTakesTheDefault_data();
    void emptyOrUnreadableTakesTheDefault();
    void fontsFallBackToTheDefaultFont();
    void holderNames_data();
    void holderNames();
    void readsTheTemplate();
    void missingSectionReadsEmpty();
    void longAndChineseValues();
    void writeAllRestoresEveryKeyAndKeepsOtherLines();
    void unwritableFileIsReported();
    void readInOnePassAsEachKeyAlone_data();
    void readInOnePassAsEachKeyAlone();
    void fileOfAnEditorKeepsItsForm_data();
    void fileOfAnEditorKeepsItsForm();
    void utf8SettingsThroughAWholeRun();
};

// Collects names into sets, where a duplicate vanishes: two settings sharing a holder, or the same
// key in the same section, would bring a size below 78. Looking up each holder must also lead back
// to the setting it came from.
void TstSettingsStore::tableHasEveryKeyOnce()
{
    QSet<QString> keys, holders;
    QSet<QString> sections;
    for (const Setting s : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(s);
        // Section and key are joined, so a key name used again in another section still counts as
        // a separate entry.
        keys.insert(k.section + QLatin1Char('/') + k.key);
        holders.insert(k.holder);
        sections.insert(k.section);
        QCOMPARE(SettingsStore::byHolder(k.holder), s);
    }
    QCOMPARE(keys.size(), 78);
    QCOMPARE(holders.size(), 78);
    QCOMPARE(sections.size(), 10);
    // Array sizes as the windows index them.
    const QList<QPair<QString, int>> arrays = {{"Label7", 3},  {"Label8", 13},  {"Label9", 13},
                                               {"Label10", 13}, {"Label11", 11}, {"Label12", 7},
                                               {"Label14", 5},  {"Label18", 8}};
    // Only the edge of each array is probed. For Label8 with size 13, Label8(12) must be found and
    // Label8(13) must not.
    for (const auto &a : arrays) {
        QVERIFY2(SettingsStore::byHolder(QStringLiteral("%1(%2)").arg(a.first).arg(a.second - 1)), qPrintable(a.first));
        QVERIFY(!SettingsStore::byHolder(QStringLiteral("%1(%2)").arg(a.first).arg(a.second)));
    }
}

// One stored text goes into four settings at once, to show that the fallback depends on how a
// setting is read: the same text may be usable as a truth value and unusable as a number.
void TstSettingsStore::emptyOrUnreadableTakesTheDefault_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("engine");      // SoundEngine, default 1
    QTest::addColumn<bool>("chinese");    // MiniBarChineseShown, default shown
    QTest::addColumn<bool>("hint");       // DictationHintWord, default off
    QTest::addColumn<QColor>("back");     // MiniBarBackColor, default 12615808
    // The colour number keeps red in its lowest byte: 12615808 is hexadecimal C08080, so red is
    // 80, green 80 and blue C0.
    const QColor defaultBack(0x80, 0x80, 0xC0);
    QTest::newRow("empty") << "" << 1 << true << false << defaultBack;
    QTest::newRow("not a number") << "abc" << 1 << true << false << defaultBack;
    // Zero is a stored value, not a missing one. It must override the defaults: engine 0 instead
    // of 1, the Chinese hidden instead of shown, and black instead of the default colour.
    QTest::newRow("zero") << "0" << 0 << false << false << QColor(Qt::black);
    // Read as a colour, 2.5 becomes 2, which lies in the red byte alone. As a truth value anything
    // but zero counts as on, which the hint shows because its default is off.
    QTest::newRow("stored") << "2.5" << 2 << true << true << QColor(2, 0, 0);
    // The word True is no number, so the engine and the colour take their defaults, while the
    // truth reader accepts it. The hint column proves that, since the other truth setting would be
    // on by default anyway.
    QTest::newRow("truth text") << "True" << 1 << true << true << defaultBack;
}

void TstSettingsStore::emptyOrUnreadableTakesTheDefault()
{
    QFETCH(QString, stored);
    QFETCH(int, engine);
    QFETCH(bool, chinese);
    QFETCH(bool, hint);
    QFETCH(QColor, back);
    SettingsStore store;
    for (const Setting s : {Setting::SoundEngine, Setting::MiniBarChineseShown, Setting::DictationHintWord,
                            Setting::MiniBarBackColor})
        store.setValue(s, stored);
    QCOMPARE(store.number(Setting::SoundEngine), engine);
    QCOMPARE(store.truth(Setting::MiniBarChineseShown), chinese);
    QCOMPARE(store.truth(Setting::DictationHintWord), hint);
    QCOMPARE(store.color(Setting::MiniBarBackColor), back);
    // Reading never writes: the file keeps what it held.
    QCOMPARE(store.value(Setting::SoundEngine), stored);

    // A reset stores the default's text.
    store.reset(Setting::MiniBarBackColor);
    QCOMPARE(store.value(Setting::MiniBarBackColor), QStringLiteral("12615808"));
}

// Size and name fall back separately: a size of -3 yields the default 14.25 but leaves the stored
// family in force.
void TstSettingsStore::fontsFallBackToTheDefaultFont()
{
    SettingsStore store;
    QFont f = store.font(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName);
    QCOMPARE(f.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(f.pointSizeF(), 14.25);
    store.setValue(Setting::FullTextEnglishFontSize, QStringLiteral("-3"));
    store.setValue(Setting::FullTextEnglishFontName, QStringLiteral("DejaVu Serif"));
    f = store.font(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName);
    QCOMPARE(f.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f.pointSizeF(), 14.25);
    store.setValue(Setting::FullTextEnglishFontSize, QStringLiteral("20"));
    QCOMPARE(store.font(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName).pointSizeF(), 20.0);
    // Each window's fonts have their own defaults.
    QCOMPARE(store.font(Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName).family(),
             QStringLiteral("Arial"));
    QCOMPARE(store.font(Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName).pointSizeF(), 18.0);
}

void TstSettingsStore::holderNames_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("first") << "Label7(0)" << "课程" << "书本";
    QTest::newRow("resume position") << "Label8(7)" << "课文浏览" << "句子";
    // A form name and dot before the holder are accepted and don't change which setting is found.
    QTest::newRow("with form name") << "Form6.Label10(7)" << "全文模式" << "窗口最大化";
    QTest::newRow("mini fonts") << "Label11(10)" << "小窗口" << "中文名称";
    QTest::newRow("single holder") << "pu" << "英汉互译" << "学习方式";
    QTest::newRow("engine") << "soption" << "发音方式" << "播放器";
    QTest::newRow("last") << "ctl" << "发音方式" << "自动跳转下一课";
}

void TstSettingsStore::holderNames()
{
    QFETCH(QString, holder);
    QFETCH(QString, section);
    QFETCH(QString, key);
    const std::optional<Setting> s = SettingsStore::byHolder(holder);
    // QVERIFY leaves the function on failure, so the optional is not dereferenced below when it is
    // empty.
    QVERIFY(s);
    QCOMPARE(SettingsStore::key(*s).section, section);
    QCOMPARE(SettingsStore::key(*s).key, key);
    // One past the last index and an unknown name must both give an empty optional, not a
    // neighbouring setting.
    QVERIFY(!SettingsStore::byHolder(QStringLiteral("Label8(13)")));
    QVERIFY(!SettingsStore::byHolder(QStringLiteral("Label99")));
}

void TstSettingsStore::readsTheTemplate()
{
    TempProgramFolder folder;
    folder.copyFixture(QStringLiteral("app/set.ini"), QStringLiteral("\\u\\set.ini"));
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\u\\set.ini")));
    // Every setting must have text in the template, so a key misspelt in the table would show up
    // here as an empty value.
    for (const Setting s : SettingsStore::all())
        QVERIFY2(!store.value(s).isEmpty(), qPrintable(SettingsStore::key(s).holder));
    QCOMPARE(store.value(Setting::CourseBook), QStringLiteral("2"));
    QCOMPARE(store.value(Setting::CourseTitle), QStringLiteral("Lesson 15 A day at the market"));
    QCOMPARE(store.value(Setting::FullTextEnglishFontName), QStringLiteral("Times New Roman"));
    QCOMPARE(store.value(Setting::AutoNextLesson), QStringLiteral("1"));
    // Reference access writes through.
    store.ref(Setting::SentencePosition) = QStringLiteral("9");
    QCOMPARE(store.value(Setting::SentencePosition), QStringLiteral("9"));
}

void TstSettingsStore::missingSectionReadsEmpty()
{
    TempProgramFolder folder;
    QString ini = appfolder::TemplateSetIni();
    // Cuts the text from this section header to the end. The check below relies on the section
    // being the last in the template, because any section after it would be lost as well.
    ini.truncate(ini.indexOf(QStringLiteral("[发音方式]")));
    folder.writeText936(QStringLiteral("\\set.ini"), ini);
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\set.ini")));
    for (const Setting s : SettingsStore::all()) {
        const bool inSection = SettingsStore::key(s).section == QStringLiteral("发音方式");
        // Works in both directions: keys of the removed section must be empty, and keys of the
        // other sections must not be.
        QCOMPARE(store.value(s).isEmpty(), inSection);
    }

    // A missing file reads every key as "".
    SettingsStore none;
    none.readAll(folder.file(QStringLiteral("\\nothing.ini")));
    for (const Setting s : SettingsStore::all()) QVERIFY(none.value(s).isEmpty());
}

void TstSettingsStore::longAndChineseValues()
{
    TempProgramFolder folder;
    const QString ascii300 = QString(300, QLatin1Char('a'));
    folder.writeText936(QStringLiteral("\\set.ini"),
                        QStringLiteral("[课文浏览]\r\n中文字体=新宋体\r\n注释=%1\r\n").arg(ascii300));
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\set.ini")));
    QCOMPARE(store.value(Setting::SentenceChineseFontName), QStringLiteral("新宋体"));
    // A value is cut when it is read: of the 300 letters stored, the first 254 come back.
    QCOMPARE(store.value(Setting::SentenceNewWordsMarked), QString(254, QLatin1Char('a')));

    // A value written back and read again keeps its characters.
    store.setValue(Setting::SentenceEnglishFontName, QStringLiteral("新宋体"));
    QVERIFY(store.writeAll(folder.file(QStringLiteral("\\set.ini"))));
    SettingsStore again;
    again.readAll(folder.file(QStringLiteral("\\set.ini")));
    QCOMPARE(again.value(Setting::SentenceEnglishFontName), QStringLiteral("新宋体"));
    QCOMPARE(again.value(Setting::SentenceChineseFontName), QStringLiteral("新宋体"));
}

void TstSettingsStore::writeAllRestoresEveryKeyAndKeepsOtherLines()
{
    TempProgramFolder folder;
    // Half a file, with a line the program doesn't know.
    folder.writeText936(QStringLiteral("\\set.ini"),
                        QStringLiteral("[其他]\r\n备注=保留\r\n[课程]\r\n书本=3\r\n"));
    const QString path = folder.file(QStringLiteral("\\set.ini"));
    SettingsStore store;
    store.readAll(path);
    QCOMPARE(store.value(Setting::CourseBook), QStringLiteral("3"));
    store.setValue(Setting::SoundEngine, QStringLiteral("3"));
    QVERIFY(store.writeAll(path));

    SettingsStore again;
    again.readAll(path);
    // Compares all settings, including those the half file lacked. These were empty in the first
    // store and must come back empty after being written.
    for (const Setting s : SettingsStore::all()) QCOMPARE(again.value(s), store.value(s));
    QCOMPARE(appfolder::Ini(path, QStringLiteral("其他"), QStringLiteral("备注")), QStringLiteral("保留"));
    // Every key is in the file, in its section, even the empty ones.
    const QString text = platform::Decode936(folder.readBytes(QStringLiteral("\\set.ini")));
    for (const Setting s : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(s);
        const int section = text.indexOf(QLatin1Char('[') + k.section + QLatin1Char(']'));
        QVERIFY2(section >= 0, qPrintable(k.section));
        // The line break before the key makes the match start at a line's beginning; without it,
        // 名称= would also be found inside 中文名称=. A missing key gives -1, which is not greater than
        // the section's position, so it fails here too.
        QVERIFY2(text.indexOf(QLatin1String("\r\n") + k.key + QLatin1Char('='), section) > section,
                 qPrintable(k.holder));
    }
    QVERIFY(text.contains(QStringLiteral("播放器=3\r\n")));
}

// writeAll reports a failed save through its return value, so a caller has to look at it to
// notice.
void TstSettingsStore::unwritableFileIsReported()
{
    TempProgramFolder folder;
    // A folder where the file should be: nothing can replace it.
    QDir().mkpath(folder.file(QStringLiteral("\\set.ini")));
    SettingsStore store;
    store.setValue(Setting::CourseBook, QStringLiteral("1"));
    QVERIFY(!store.writeAll(folder.file(QStringLiteral("\\set.ini"))));
}

// The rows carry only input. What each key should read is worked out by the reference reader in
// the test itself, so a new kind of damage can be added without listing expected values.
void TstSettingsStore::readInOnePassAsEachKeyAlone_data()
{
    QTest::addColumn<QByteArray>("stored");
    const QString normal = appfolder::TemplateSetIni();
    QTest::newRow("template") << platform::Encode936(normal);

    // Damage from outside: sections and keys twice (in other letter case,
    // too), keys before any section, comments, quotes, blanks, lines cut.
    QString damaged = QStringLiteral("书本=9\r\n[ 课程 ]\r\n;课文=8\r\n  课文 = \"16\" \r\n课文=17\r\n[课程\r\n名称=x\r\n");
    // The whole template follows the broken head, so its course section comes second and competes
    // with the keys already given above.
    damaged += normal;
    damaged += QStringLiteral("[发音方式]\r\n速度=2\r\n[SOUND]\r\n");
    // Adds text after a section header, and a key that is first empty and then 5. The added lines
    // end in a bare LF amid CR LF lines, so both line ends occur in one file.
    damaged.replace(QStringLiteral("[小窗口]"), QStringLiteral("[小窗口] ; 小\n句子=\n句子=5"));
    QTest::newRow("damaged") << platform::Encode936(damaged);

    // Megabytes of keys of no use and long values, and a line of a megabyte.
    QString large;
    // The 2000 useless keys go directly after each header, so a reader has to pass them before it
    // reaches the section's real keys. Their values run from 0 to 96 characters.
    for (const QString &line : normal.split(QStringLiteral("\r\n"))) {
        large += line + QStringLiteral("\r\n");
        if (line.startsWith(QLatin1Char('[')))
            for (int i = 0; i < 2000; ++i)
                large += QStringLiteral("垃圾%1=%2\r\n").arg(i).arg(QString(i % 97, QLatin1Char('v')));
    }
    // 300000 characters of two bytes each in code page 936, making a single value of 600000 bytes.
    large.replace(QStringLiteral("英文字体=Arial"), QStringLiteral("英文字体=") + QString(300000, QChar(0x5B57)));
    // The file ends in this line of 1048576 characters with no line break after it.
    large += QString(1 << 20, QLatin1Char('#'));
    QTest::newRow("large") << platform::Encode936(large);
}

void TstSettingsStore::readInOnePassAsEachKeyAlone()
{
    // The file is opened once for all 78 keys, and each reads what it reads
    // alone.
    QFETCH(QByteArray, stored);
    TempProgramFolder folder;
    folder.writeBytes(QStringLiteral("\\set.ini"), stored);
    const QString path = folder.file(QStringLiteral("\\set.ini"));
    SettingsStore store;
    // The watch has to exist before readAll, or the opening would go uncounted.
    testsupport::OpenWatch watch({path});
    // Skipping ends the row here, so without inotify the values are not compared either.
    if (!watch.ok()) QSKIP("no inotify here");
    store.readAll(path);
    // Events are collected before the reference reader is given the same path, so that its own use
    // of the file can't enter the count.
    watch.collect();
    QCOMPARE(watch.opens(path), 1);
    for (const Setting s : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(s);
        QCOMPARE(store.value(s), testsupport::ReferenceProfileString(k.section, k.key, path));
    }
    // Guards against an empty success: two readers that both found nothing would agree on every
    // key above.
    QVERIFY(!store.value(Setting::CourseLesson).isEmpty());
}

void TstSettingsStore::fileOfAnEditorKeepsItsForm_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark"); // the byte-order mark the file starts with
    QTest::addColumn<QByteArray>("stored");
    const QString text = settingsText();
    QString lfLines = text;
    lfLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // GB18030 extends code page 936, so it can decode and encode this text when the result is
    // checked.
    QTest::newRow("code page 936") << QByteArray("GB18030") << QByteArray() << platform::Encode936(text);
    QTest::newRow("UTF-8 with LF lines, as a Linux editor saves it")
        << QByteArray("UTF-8") << QByteArray() << lfLines.toUtf8();
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("UTF-8") << utf8Mark << utf8Mark + text.toUtf8();
    const QByteArray utf16Mark("\xFF\xFE");
    // QStringEncoder writes no byte-order mark unless asked to, so the mark is put in front by
    // hand, here and in the expected bytes.
    QTest::newRow("UTF-16, as a Windows editor saves \"Unicode\"")
        << QByteArray("UTF-16LE") << utf16Mark << utf16Mark + QStringEncoder(QStringEncoder::Utf16LE)(text);
}

void TstSettingsStore::fileOfAnEditorKeepsItsForm()
{
    // Every key is found, whatever form of text the file is in, and written
    // back in place in that form: no section twice.
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, stored);
    TempProgramFolder folder;
    folder.writeBytes(QStringLiteral("\\set.ini"), stored);
    const QString path = folder.file(QStringLiteral("\\set.ini"));
    SettingsStore store;
    store.readAll(path);
    // A second store, read from the same text in code page 936, supplies the expected values, so
    // every row is held to one result whatever its encoding.
    SettingsStore template936;
    folder.writeBytes(QStringLiteral("\\template.ini"), platform::Encode936(settingsText()));
    template936.readAll(folder.file(QStringLiteral("\\template.ini")));
    for (const Setting s : SettingsStore::all()) QCOMPARE(store.value(s), template936.value(s));
    QCOMPARE(store.value(Setting::CourseTitle), QStringLiteral("第十五课 市场上的一天"));
    QCOMPARE(store.value(Setting::SentenceChineseFontName), QStringLiteral("新宋体"));

    store.setValue(Setting::CourseLesson, QStringLiteral("16"));
    store.setValue(Setting::CourseTitle, QStringLiteral("第十六课 黑体"));
    QVERIFY(store.writeAll(path));
    // The expected text has CR LF lines in every row, even where the stored file had LF: saving
    // keeps the encoding and the mark but writes CR LF line ends.
    QString expected = settingsText();
    expected.replace(QStringLiteral("课文=15\r\n"), QStringLiteral("课文=16\r\n"));
    expected.replace(QStringLiteral("名称=第十五课 市场上的一天"), QStringLiteral("名称=第十六课 黑体"));
    const QByteArray written = folder.readBytes(QStringLiteral("\\set.ini"));
    // Comes before the slice below, which needs at least as many bytes as the mark has. For rows
    // without a mark this holds trivially, and the last comparison is the one that catches a mark
    // added by mistake.
    QVERIFY(written.startsWith(mark));
    QCOMPARE(QStringDecoder(codec.constData())(written.sliced(mark.size())), expected);
    // Comparing bytes catches what decoding could hide, such as a different byte form of the same
    // text.
    QCOMPARE(written, mark + QStringEncoder(codec.constData())(expected));
}

void TstSettingsStore::utf8SettingsThroughAWholeRun()
{
    // A learner's set.ini saved by a Linux editor: the program starts on its
    // values and, closed, leaves it in UTF-8 with every key where it was.
    TempProgramFolder folder;
    appfolder::Build(folder);
    QString lfLines = settingsText();
    lfLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString ini = QStringLiteral("\\user\\默认用户\\set.ini");
    // Written after Build, so that it takes the place of any settings file made there, and before
    // StartMain, which reads it.
    folder.writeBytes(ini, lfLines.toUtf8());
    appfolder::Session session;
    MainWindow *main = appfolder::StartMain();
    QVERIFY(main);
    QCOMPARE(main->lessonTitleLabel->text(), QStringLiteral("第十五课 市场上的一天"));
    QCOMPARE(main->CurrentLesson, 15);
    QCOMPARE(main->settings.value(Setting::SentenceChineseFontName), QStringLiteral("新宋体"));
    // This click closes the program, and the file is examined only once the session has counted
    // one end.
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(session.ended(), 1);
    // Nothing was changed during the run, so the whole file must equal the starting text, with no
    // mark added and with its LF lines turned into CR LF.
    QCOMPARE(folder.readBytes(ini), settingsText().toUtf8());
}

// Creates the application object before the tests run; the fonts and the main window used above
// need one.
QTEST_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
