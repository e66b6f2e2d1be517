/*
 * Builds the shared popup menus once, in the constructor, and keeps the ticks of the speed menu in
 * step with playback. The sentence and speed menus come first; buildOtherMenus then finishes the
 * sentence menu and builds the rest, so it has to run last. A speed choice goes to the Playback
 * singleton, and syncSpeedTicks reads the result back into the ticks. The other items get no
 * handler here.
 */
#include "ui/MenuHost.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include <QAction>
#include <QCursor>
#include <QMenu>

MenuHost::MenuHost(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form18"));
    // The form serves only as the menus' parent. A QMenu is a popup window of its own, so it can
    // appear while its parent stays hidden.
    hide();

    sentenceSettingsMenu = new QMenu(QStringLiteral("句子设置"), this);
    sentenceSettingsMenu->setObjectName(QStringLiteral("SenSetMenu"));
    sentenceModeItem = sentenceSettingsMenu->addAction(QStringLiteral("切换至回忆模式"));
    recordCompareItem = sentenceSettingsMenu->addAction(QStringLiteral("录音对比"));
    editSentenceItem = sentenceSettingsMenu->addAction(QStringLiteral("修改句子"));
    sentenceFontMenu = sentenceSettingsMenu->addMenu(QStringLiteral("字体设置"));
    sentenceEnglishFontItem = sentenceFontMenu->addAction(QStringLiteral("英文字体"));
    sentenceChineseFontItem = sentenceFontMenu->addAction(QStringLiteral("中文字体"));
    // This separator is not stored here; buildOtherMenus looks it up in the submenu and depends on
    // its being there.
    sentenceFontMenu->addSeparator();
    sentenceResetFontItem = sentenceFontMenu->addAction(QStringLiteral("恢复默认"));
    sentenceSpellingBoxItem = sentenceSettingsMenu->addAction(QStringLiteral("打开拼写框"));
    sentenceSeparator = sentenceSettingsMenu->addSeparator();
    sentenceTipsItem = sentenceSettingsMenu->addAction(QStringLiteral("使用要点"));
    sentenceModeItem->setObjectName(QStringLiteral("SenRunMode"));
    recordCompareItem->setObjectName(QStringLiteral("RecordPlay"));
    editSentenceItem->setObjectName(QStringLiteral("ChangeSen"));
    sentenceEnglishFontItem->setObjectName(QStringLiteral("SenEnglishFont"));
    sentenceChineseFontItem->setObjectName(QStringLiteral("SenChineseFont"));
    sentenceResetFontItem->setObjectName(QStringLiteral("SenResetFont"));
    sentenceSpellingBoxItem->setObjectName(QStringLiteral("OpenSenWrite"));
    sentenceTipsItem->setObjectName(QStringLiteral("SenHelp"));

    speedMenu = new QMenu(QStringLiteral("右键菜单"), this);
    speedMenu->setObjectName(QStringLiteral("RightMenu"));
    normalSpeedItem = speedMenu->addAction(QStringLiteral("常速"));
    slowSpeedItem = speedMenu->addAction(QStringLiteral("慢速"));
    normalSpeedItem->setObjectName(QStringLiteral("NormalPlay"));
    slowSpeedItem->setObjectName(QStringLiteral("SlowPlay"));
    normalSpeedItem->setCheckable(true);
    slowSpeedItem->setCheckable(true);
    // Connected to triggered rather than toggled: the setChecked calls in syncSpeedTicks emit
    // toggled but not triggered, so setting the ticks cannot select a speed again.
    connect(normalSpeedItem, &QAction::triggered, this, [this] { selectNormalSpeed(); });
    connect(slowSpeedItem, &QAction::triggered, this, [this] { selectSlowSpeed(); });
    // Carries speed changes made elsewhere into the ticks. With this as the context object, Qt
    // drops the connection when the host is destroyed, so playback cannot call into a dead form.
    connect(&playback::Playback::instance(), &playback::Playback::optionsChanged, this,
            [this] { syncSpeedTicks(); });
    // The signal tells only of later changes, so the ticks are read once at the start.
    syncSpeedTicks();

    buildOtherMenus();
}

// Nothing to delete by hand: the menus are children of the form and the actions belong to their
// menus, so Qt removes them with it.
MenuHost::~MenuHost() = default;

namespace {

QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

QMenu *menu(QWidget *host, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, host);
    m->setObjectName(QLatin1String(name));
    return m;
}

// A submenu is two objects, the menu and the action that stands for it in its parent. Both get the
// name, so a lookup by name works for either type.
QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

// The first tick is set before the action is returned, so no handler connected later is called for
// it.
QAction *checkItem(QMenu *menu, const char *name, const QString &caption, bool checked)
{
    QAction *a = item(menu, name, caption);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

} // namespace

void MenuHost::buildOtherMenus()
{
    // The sentence menu's names and state as the other menus have them: the
    // spelling-box item is never offered; the window shows the box by its
    // setting and reads the caption back.
    sentenceFontMenu->setObjectName(QStringLiteral("SenFontSet"));
    sentenceFontMenu->menuAction()->setObjectName(QStringLiteral("SenFontSet"));
    // Finds the separator the constructor added between the font items and the reset item. The
    // next statement uses the pointer unchecked, so the submenu has to keep a separator; if it had
    // several, the last would win.
    for (QAction *a : sentenceFontMenu->actions())
        if (a->isSeparator()) sentenceFontSeparator = a;
    sentenceFontSeparator->setObjectName(QStringLiteral("sgm"));
    sentenceSeparator->setObjectName(QStringLiteral("SenLine"));
    sentenceSpellingBoxItem->setVisible(false);

    fullTextSettingsMenu = menu(this, "AllSetMenu", QStringLiteral("全文设置"));
    fullTextPlaySettingsItem = item(fullTextSettingsMenu, "AllPlaySet", QStringLiteral("播放设置"));
    fullTextFontMenu = submenu(fullTextSettingsMenu, "SetFont", QStringLiteral("字体设置"));
    fullTextEnglishFontItem = item(fullTextFontMenu, "EnglishFont", QStringLiteral("英文字体"));
    fullTextChineseFontItem = item(fullTextFontMenu, "ChineseFont", QStringLiteral("中文字体"));
    fullTextFontSeparator = separator(fullTextFontMenu, "dgh");
    fullTextResetFontItem = item(fullTextFontMenu, "ResetFont", QStringLiteral("恢复默认"));
    sentenceNumbersItem = checkItem(fullTextSettingsMenu, "ShowNum", QStringLiteral("显示句子序号"), false);
    fullTextSeparator1 = separator(fullTextSettingsMenu, "AllLine1");
    fullTextSpellingBoxItem = item(fullTextSettingsMenu, "OpenWrite", QStringLiteral("打开拼写框"));
    // Starts ticked, as translationMaximiseItem does. They are two separate actions, and no
    // connection made here carries a change from one to the other.
    fullTextMaximiseItem = checkItem(fullTextSettingsMenu, "WinMax", QStringLiteral("窗口最大化"), true);
    fullTextSeparator2 = separator(fullTextSettingsMenu, "AllLine2");
    fullTextTipsItem = item(fullTextSettingsMenu, "AllHelp", QStringLiteral("使用要点"));

    translationSettingsMenu = menu(this, "LySetMenu", QStringLiteral("互译设置"));
    translationSpellingBoxItem = item(translationSettingsMenu, "OpenLyWrite", QStringLiteral("打开拼写框"));
    translationMaximiseItem = checkItem(translationSettingsMenu, "ClickMax", QStringLiteral("窗口最大化"), true);
    translationSeparator = separator(translationSettingsMenu, "LyLine");
    // Hidden but still created, so the pointer and the object name stay usable while the menu
    // shows its three items without a line.
    translationSeparator->setVisible(false);
    translationTipsItem = item(translationSettingsMenu, "LyHelp", QStringLiteral("使用要点"));

    dictationSettingsMenu = menu(this, "WriteSetMenu", QStringLiteral("听写设置"));
    dictationChineseItem = item(dictationSettingsMenu, "WriteShowChinexe", QStringLiteral("显示中文"));
    progressCurveItem = item(dictationSettingsMenu, "ShowPicture", QStringLiteral("查看本句进步曲线"));
    dictationScoresItem = item(dictationSettingsMenu, "LookWrite", QStringLiteral("查看本课听写成绩"));
    clearScoresItem = item(dictationSettingsMenu, "ClearResults", QStringLiteral("清除本课成绩"));
    dictationSeparator = separator(dictationSettingsMenu, "WriteLine");
    dictationTipsItem = item(dictationSettingsMenu, "WriteHelp", QStringLiteral("使用要点"));

    newWordsSettingsMenu = menu(this, "WordSetMenu", QStringLiteral("单词浏览设置"));
    // A plain item, not a check item: its state is told by the caption, which names the mode a
    // click switches to.
    newWordsPlayModeItem = item(newWordsSettingsMenu, "WordPlayMode", QStringLiteral("切换至手动模式"));
    newWordsDelayedMeaningItem = item(newWordsSettingsMenu, "WordChineseLate", QStringLiteral("启用词义缓出"));
    newWordColorItem = item(newWordsSettingsMenu, "SetColor", QStringLiteral("设置单词标注色"));

    fillInSettingsMenu = menu(this, "KeySetMenu", QStringLiteral("填空设置"));
    fillInModeItem = item(fillInSettingsMenu, "KeySetWin", QStringLiteral("填空模式设置"));
    fillInTipsItem = item(fillInSettingsMenu, "KeyHelp", QStringLiteral("使用要点"));
}

void MenuHost::PopupMenu(QMenu *menu)
{
    // popup() returns at once, unlike exec(), so code after this call runs before the user has
    // chosen. The choice arrives through the item's triggered signal. A null menu is ignored.
    if (menu) menu->popup(QCursor::pos());
}

void MenuHost::PopupSpeedMenu()
{
    // Fetches the host through Forms, so a read button needs no pointer to it.
    PopupMenu(Forms::get<MenuHost>()->speedMenu);
}

void MenuHost::syncSpeedTicks()
{
    // The two items are not in an action group, so setting both from the one flag is what keeps
    // exactly one of them ticked.
    const bool slow = playback::Playback::instance().slow();
    normalSpeedItem->setChecked(!slow);
    slowSpeedItem->setChecked(slow);
}

void MenuHost::selectNormalSpeed()
{
    playback::Playback::instance().SelectNormalSpeed();
    // Needed even when the speed did not change: Qt flips a checkable item before triggered is
    // emitted, so clicking the ticked item has just cleared its tick, and this puts it back.
    syncSpeedTicks();
}

void MenuHost::selectSlowSpeed()
{
    playback::Playback::instance().SelectSlowSpeed();
    // Puts the tick back after a click on the item that was already ticked, as in
    // selectNormalSpeed.
    syncSpeedTicks();
}
