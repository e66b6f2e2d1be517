#include "AppFolder.h"
#include "TestSupport.h"
#include "core/SettingsStore.h"
#include "platform/TextCodec.h"
#include <QDir>
#include <QSet>
#include <QtTest>

class TstSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void tableHasEveryKeyOnce();
    void holderNames_data();
    void holderNames();
    void readsTheTemplate();
    void missingSectionReadsEmpty();
    void longAndChineseValues();
    void writeAllRestoresEveryKeyAndKeepsOtherLines();
    void unwritableFileIsReported();
};

void TstSettingsStore::tableHasEveryKeyOnce()
{
    QSet<QString> keys, holders;
    QSet<QString> sections;
    for (int n = 0; n < SettingsStore::Count; ++n) {
        const SettingKey &k = SettingsStore::key(n);
        keys.insert(k.section + QLatin1Char('/') + k.key);
        holders.insert(k.holder);
        sections.insert(k.section);
        QCOMPARE(SettingsStore::indexOf(k.holder), n);
    }
    QCOMPARE(keys.size(), 78);
    QCOMPARE(holders.size(), 78);
    QCOMPARE(sections.size(), 10);
    // Array sizes as the windows index them.
    const QList<QPair<QString, int>> arrays = {{"Label7", 3},  {"Label8", 13},  {"Label9", 13},
                                               {"Label10", 13}, {"Label11", 11}, {"Label12", 7},
                                               {"Label14", 5},  {"Label18", 8}};
    for (const auto &a : arrays) {
        QVERIFY2(SettingsStore::indexOf(a.first, a.second - 1) >= 0, qPrintable(a.first));
        QCOMPARE(SettingsStore::indexOf(a.first, a.second), -1);
    }
}

void TstSettingsStore::holderNames_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("first") << "Label7(0)" << "课程" << "书本";
    QTest::newRow("resume position") << "Label8(7)" << "课文浏览" << "句子";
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
    const int n = SettingsStore::indexOf(holder);
    QVERIFY(n >= 0);
    QCOMPARE(SettingsStore::key(n).section, section);
    QCOMPARE(SettingsStore::key(n).key, key);

    SettingsStore store;
    QVERIFY(store.setValue(holder, QStringLiteral("v")));
    QCOMPARE(store.value(n), QStringLiteral("v"));
    QVERIFY(!store.setValue(QStringLiteral("Label8(13)"), QStringLiteral("x")));
    QVERIFY(!store.setValue(QStringLiteral("Label99"), QStringLiteral("x")));
}

void TstSettingsStore::readsTheTemplate()
{
    TempProgramFolder folder;
    folder.copyFixture(QStringLiteral("app/set.ini"), QStringLiteral("\\u\\set.ini"));
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\u\\set.ini")));
    for (int n = 0; n < SettingsStore::Count; ++n)
        QVERIFY2(!store.value(n).isEmpty(), qPrintable(SettingsStore::key(n).holder));
    QCOMPARE(store.Label7(0), QStringLiteral("2"));
    QCOMPARE(store.Label7(2), QStringLiteral("Lesson 15 A day at the market"));
    QCOMPARE(store.Label10(9), QStringLiteral("Times New Roman"));
    QCOMPARE(store.ctl(), QStringLiteral("1"));
    // Reference access writes through.
    store.Label8(7) = QStringLiteral("9");
    QCOMPARE(store.value(QStringLiteral("Label8(7)")), QStringLiteral("9"));
}

void TstSettingsStore::missingSectionReadsEmpty()
{
    TempProgramFolder folder;
    QString ini = appfolder::TemplateSetIni();
    ini.truncate(ini.indexOf(QStringLiteral("[发音方式]")));
    folder.writeText936(QStringLiteral("\\set.ini"), ini);
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\set.ini")));
    for (int n = 0; n < SettingsStore::Count; ++n) {
        const bool inSection = SettingsStore::key(n).section == QStringLiteral("发音方式");
        QCOMPARE(store.value(n).isEmpty(), inSection);
    }

    // A missing file reads every key as "".
    SettingsStore none;
    none.readAll(folder.file(QStringLiteral("\\nothing.ini")));
    for (int n = 0; n < SettingsStore::Count; ++n) QVERIFY(none.value(n).isEmpty());
}

void TstSettingsStore::longAndChineseValues()
{
    TempProgramFolder folder;
    const QString ascii300 = QString(300, QLatin1Char('a'));
    folder.writeText936(QStringLiteral("\\set.ini"),
                        QStringLiteral("[课文浏览]\r\n中文字体=新宋体\r\n注释=%1\r\n").arg(ascii300));
    SettingsStore store;
    store.readAll(folder.file(QStringLiteral("\\set.ini")));
    QCOMPARE(store.Label8(12), QStringLiteral("新宋体"));
    QCOMPARE(store.Label8(4), QString(254, QLatin1Char('a')));

    // A value written back and read again keeps its characters.
    store.Label8(10) = QStringLiteral("新宋体");
    QVERIFY(store.writeAll(folder.file(QStringLiteral("\\set.ini"))));
    SettingsStore again;
    again.readAll(folder.file(QStringLiteral("\\set.ini")));
    QCOMPARE(again.Label8(10), QStringLiteral("新宋体"));
    QCOMPARE(again.Label8(12), QStringLiteral("新宋体"));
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
    QCOMPARE(store.Label7(0), QStringLiteral("3"));
    store.soption() = QStringLiteral("3");
    QVERIFY(store.writeAll(path));

    SettingsStore again;
    again.readAll(path);
    for (int n = 0; n < SettingsStore::Count; ++n) QCOMPARE(again.value(n), store.value(n));
    QCOMPARE(appfolder::Ini(path, QStringLiteral("其他"), QStringLiteral("备注")), QStringLiteral("保留"));
    // Every key is in the file, in its section, even the empty ones.
    const QString text = platform::Decode936(folder.readBytes(QStringLiteral("\\set.ini")));
    for (int n = 0; n < SettingsStore::Count; ++n) {
        const SettingKey &k = SettingsStore::key(n);
        const int section = text.indexOf(QLatin1Char('[') + k.section + QLatin1Char(']'));
        QVERIFY2(section >= 0, qPrintable(k.section));
        QVERIFY2(text.indexOf(QLatin1String("\r\n") + k.key + QLatin1Char('='), section) > section,
                 qPrintable(k.holder));
    }
    QVERIFY(text.contains(QStringLiteral("播放器=3\r\n")));
}

void TstSettingsStore::unwritableFileIsReported()
{
    TempProgramFolder folder;
    // A folder where the file should be: nothing can replace it.
    QDir().mkpath(folder.file(QStringLiteral("\\set.ini")));
    SettingsStore store;
    store.Label7(0) = QStringLiteral("1");
    QVERIFY(!store.writeAll(folder.file(QStringLiteral("\\set.ini"))));
}

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
