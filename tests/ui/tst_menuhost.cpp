/*
 * Checks the pop-up menus that MenuHost holds, and how the speed menu follows the playback speed.
 * The first test flattens a menu into one string and compares it with a table row, so a change in
 * order, caption, tick or visibility fails it. The second runs a short script of speed changes,
 * then compares the two ticks, the stored setting and the messages. Both create a Folder before
 * they ask Forms for the host.
 */
#include "UiFolder.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include "ui/MenuHost.h"
#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace uitest;

namespace {

// A menu as the learner would find it: "name caption" per item, "-" for a
// separator, "{...}" for a submenu; "[x]" a check mark, "(hidden)" an item
// never shown.
QString tree(const QMenu *menu)
{
    QStringList items;
    for (const QAction *a : menu->actions()) {
        // A separator keeps its object name, so it reads like "SenLine -".
        QString s = a->objectName() + ' ' + (a->isSeparator() ? QString("-") : a->text());
        // The recursion joins nested items with the same "; ", so the braces alone show where a
        // submenu ends.
        if (a->menu()) s += " {" + tree(a->menu()) + '}';
        if (a->isChecked()) s += " [x]";
        // The else gives an item one mark at most here: a hidden item is listed as hidden whatever
        // its enabled state.
        if (!a->isVisible()) s += " (hidden)";
        else if (!a->isEnabled()) s += " (disabled)";
        items << s;
    }
    return items.join("; ");
}

} // namespace

class TestMenuHost : public QObject {
    Q_OBJECT
private slots:
    void menuTrees_data();
    void menuTrees();
    void speedTicks_data();
    void speedTicks();
};

void TestMenuHost::menuTrees_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("items");
    QTest::newRow("sentence") << "SenSetMenu" << "句子设置"
        << "SenRunMode 切换至回忆模式; RecordPlay 录音对比; ChangeSen 修改句子; "
           "SenFontSet 字体设置 {SenEnglishFont 英文字体; SenChineseFont 中文字体; sgm -; SenResetFont 恢复默认}; "
           "OpenSenWrite 打开拼写框 (hidden); SenLine -; SenHelp 使用要点";
    QTest::newRow("full text") << "AllSetMenu" << "全文设置"
        << "AllPlaySet 播放设置; "
           "SetFont 字体设置 {EnglishFont 英文字体; ChineseFont 中文字体; dgh -; ResetFont 恢复默认}; "
           "ShowNum 显示句子序号; AllLine1 -; OpenWrite 打开拼写框; WinMax 窗口最大化 [x]; AllLine2 -; "
           "AllHelp 使用要点";
    // The hidden separator reads "LyLine - (hidden)", because the dash is written before
    // visibility is looked at.
    QTest::newRow("translation") << "LySetMenu" << "互译设置"
        << "OpenLyWrite 打开拼写框; ClickMax 窗口最大化 [x]; LyLine - (hidden); LyHelp 使用要点";
    QTest::newRow("speed") << "RightMenu" << "右键菜单" << "NormalPlay 常速 [x]; SlowPlay 慢速";
    QTest::newRow("dictation") << "WriteSetMenu" << "听写设置"
        << "WriteShowChinexe 显示中文; ShowPicture 查看本句进步曲线; LookWrite 查看本课听写成绩; "
           "ClearResults 清除本课成绩; WriteLine -; WriteHelp 使用要点";
    QTest::newRow("new words") << "WordSetMenu" << "单词浏览设置"
        << "WordPlayMode 切换至手动模式; WordChineseLate 启用词义缓出; SetColor 设置单词标注色";
    QTest::newRow("fill-in") << "KeySetMenu" << "填空设置" << "KeySetWin 填空模式设置; KeyHelp 使用要点";
}

void TestMenuHost::menuTrees()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, items);
    Folder folder;
    MenuHost *host = Forms::get<MenuHost>();
    QVERIFY(!host->isVisible());
    // The search stops at the host's own children, so a submenu cannot stand in for a top-level
    // menu.
    auto *m = host->findChild<QMenu *>(menu, Qt::FindDirectChildrenOnly);
    QVERIFY(m);
    QCOMPARE(m->title(), caption);
    QCOMPARE(tree(m), items);
    // The menus pop up; the host is never shown.
    MenuHost::PopupMenu(m);
    // Waits with events running, since the popup need not be visible as soon as the call returns.
    QTRY_VERIFY(m->isVisible());
    m->hide();
    QVERIFY(!host->isVisible());
}

void TestMenuHost::speedTicks_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("steps");   // N: 常速, S: 慢速 from the menu; s: slow from elsewhere (Alt key)
    QTest::addColumn<QString>("ticks");   // after the steps: "N" 常速 or "S" 慢速 ticked
    QTest::addColumn<QString>("stored");  // [发音方式] 速度
    QTest::addColumn<int>("messages");
    QTest::newRow("media player, slow") << "1" << "S" << "S" << "2" << 0;
    QTest::newRow("media player, slow then normal") << "1" << "SN" << "N" << "1" << 0;
    // Choosing the ticked item again must not clear its tick.
    QTest::newRow("normal while normal") << "1" << "N" << "N" << "1" << 0;
    QTest::newRow("slow from another window") << "1" << "s" << "S" << "2" << 0;
    // The refused choice leaves normal ticked and "1" stored, and gives one message.
    QTest::newRow("slow refused on the multimedia control") << "3" << "S" << "N" << "1" << 1;
}

void TestMenuHost::speedTicks()
{
    QFETCH(QString, engine);
    QFETCH(QString, steps);
    QFETCH(QString, ticks);
    QFETCH(QString, stored);
    QFETCH(int, messages);
    Folder folder;
    folder.start(engine);
    MenuHost *host = Forms::get<MenuHost>();
    QVERIFY(host->normalSpeedItem->isChecked());
    QVERIFY(!host->slowSpeedItem->isChecked());
    // Steps run from left to right: "SN" goes slow, then normal, and ends with "N" ticked and "1"
    // stored.
    for (QChar c : steps) {
        if (c == 'N') host->normalSpeedItem->trigger();
        else if (c == 'S') host->slowSpeedItem->trigger();
        else playback::Playback::instance().SelectSlowSpeed();
    }
    // Exactly one is ticked, whichever menu item or window set the speed.
    QCOMPARE(host->normalSpeedItem->isChecked(), ticks == "N");
    // Both items are compared, as one alone would not notice two ticks or none.
    QCOMPARE(host->slowSpeedItem->isChecked(), ticks == "S");
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), stored);
    QCOMPARE(platform::DialogScript::messages().size(), messages);
    // The count has already matched here, so last() is read only when there is a message.
    if (messages) {
        QCOMPARE(platform::DialogScript::last().text, QString("该功能仅在使用默认发音引擎时有效。"));
        QCOMPARE(platform::DialogScript::last().title, QString("提示"));
    }
}

QTEST_MAIN(TestMenuHost)
#include "tst_menuhost.moc"
