/*
 * Builds popup menus once and keeps them, with their items, as children of a form that stays
 * hidden. Only the two speed items are connected here; the others are left for the windows to
 * connect through the public pointers. The constructor makes the sentence and speed menus, then
 * buildOtherMenus finishes the sentence menu and adds the rest. The speed ticks hold no state of
 * their own: a click goes to Playback, and syncSpeedTicks copies the speed back from there, also
 * when Playback reports changed options.
 */
#include "ui/Form18.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include <QAction>
#include <QCursor>
#include <QMenu>

Form18::Form18(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form18"));
    // The form can stay hidden while its menus are used, since a QMenu pops up as a window of its
    // own.
    hide();

    SenSetMenu = new QMenu(QStringLiteral("句子设置"), this);
    SenSetMenu->setObjectName(QStringLiteral("SenSetMenu"));
    SenRunMode = SenSetMenu->addAction(QStringLiteral("切换至回忆模式"));
    RecordPlay = SenSetMenu->addAction(QStringLiteral("录音对比"));
    ChangeSen = SenSetMenu->addAction(QStringLiteral("修改句子"));
    SenFontSet = SenSetMenu->addMenu(QStringLiteral("字体设置"));
    SenEnglishFont = SenFontSet->addAction(QStringLiteral("英文字体"));
    SenChineseFont = SenFontSet->addAction(QStringLiteral("中文字体"));
    SenFontSet->addSeparator();
    SenResetFont = SenFontSet->addAction(QStringLiteral("恢复默认"));
    OpenSenWrite = SenSetMenu->addAction(QStringLiteral("打开拼写框"));
    SenLine = SenSetMenu->addSeparator();
    SenHelp = SenSetMenu->addAction(QStringLiteral("使用要点"));
    // Qt gives new actions no object name, so they are named after their members. SenFontSet,
    // SenLine and the separator sgm get theirs in buildOtherMenus.
    SenRunMode->setObjectName(QStringLiteral("SenRunMode"));
    RecordPlay->setObjectName(QStringLiteral("RecordPlay"));
    ChangeSen->setObjectName(QStringLiteral("ChangeSen"));
    SenEnglishFont->setObjectName(QStringLiteral("SenEnglishFont"));
    SenChineseFont->setObjectName(QStringLiteral("SenChineseFont"));
    SenResetFont->setObjectName(QStringLiteral("SenResetFont"));
    OpenSenWrite->setObjectName(QStringLiteral("OpenSenWrite"));
    SenHelp->setObjectName(QStringLiteral("SenHelp"));

    RightMenu = new QMenu(QStringLiteral("右键菜单"), this);
    RightMenu->setObjectName(QStringLiteral("RightMenu"));
    NormalPlay = RightMenu->addAction(QStringLiteral("常速"));
    SlowPlay = RightMenu->addAction(QStringLiteral("慢速"));
    NormalPlay->setObjectName(QStringLiteral("NormalPlay"));
    SlowPlay->setObjectName(QStringLiteral("SlowPlay"));
    NormalPlay->setCheckable(true);
    SlowPlay->setCheckable(true);
    connect(NormalPlay, &QAction::triggered, this, [this] { NormalPlay_Click(); });
    connect(SlowPlay, &QAction::triggered, this, [this] { SlowPlay_Click(); });
    // Naming this form as the context ends the connection when the form is destroyed, so the
    // lambda cannot run on a dead object.
    connect(&playback::Playback::instance(), &playback::Playback::optionsChanged, this,
            [this] { syncSpeedTicks(); });
    // The signal tells only of later changes; this call sets the ticks for the speed already in
    // force.
    syncSpeedTicks();

    // Must come after the sentence menu is built, as it works on SenFontSet, SenLine and
    // OpenSenWrite.
    buildOtherMenus();
}

// Nothing to delete by hand: the menus are children of the form and go with it, and their actions
// go with the menus.
Form18::~Form18() = default;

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

// The host becomes the menu's parent and so its owner. Without addMenu the menu hangs in no other
// menu and has to be popped up by itself.
QMenu *menu(QWidget *host, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, host);
    m->setObjectName(QLatin1String(name));
    return m;
}

// The name goes on both the menu and its menuAction, the entry that stands in the parent menu, so
// that a search by name finds either one.
QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QAction *checkItem(QMenu *menu, const char *name, const QString &caption, bool checked)
{
    QAction *a = item(menu, name, caption);
    a->setCheckable(true);
    // Set while the item is being built, before a window can have connected to it, so the starting
    // tick sets off no handler.
    a->setChecked(checked);
    return a;
}

} // namespace

void Form18::buildOtherMenus()
{
    // The sentence menu's names and state as the other menus have them: the
    // spelling-box item is never offered; the window shows the box by its
    // setting and reads the caption back.
    SenFontSet->setObjectName(QStringLiteral("SenFontSet"));
    SenFontSet->menuAction()->setObjectName(QStringLiteral("SenFontSet"));
    // The constructor kept no pointer to this separator, so it is looked up among the actions. The
    // loop would keep the last one found; the submenu has exactly one. The lines below rely on it
    // being there.
    for (QAction *a : SenFontSet->actions())
        if (a->isSeparator()) sgm = a;
    sgm->setObjectName(QStringLiteral("sgm"));
    SenLine->setObjectName(QStringLiteral("SenLine"));
    OpenSenWrite->setVisible(false);

    AllSetMenu = menu(this, "AllSetMenu", QStringLiteral("全文设置"));
    AllPlaySet = item(AllSetMenu, "AllPlaySet", QStringLiteral("播放设置"));
    SetFont = submenu(AllSetMenu, "SetFont", QStringLiteral("字体设置"));
    EnglishFont = item(SetFont, "EnglishFont", QStringLiteral("英文字体"));
    ChineseFont = item(SetFont, "ChineseFont", QStringLiteral("中文字体"));
    dgh = separator(SetFont, "dgh");
    ResetFont = item(SetFont, "ResetFont", QStringLiteral("恢复默认"));
    ShowNum = checkItem(AllSetMenu, "ShowNum", QStringLiteral("显示句子序号"), false);
    AllLine1 = separator(AllSetMenu, "AllLine1");
    OpenWrite = item(AllSetMenu, "OpenWrite", QStringLiteral("打开拼写框"));
    // Starts ticked, as ClickMax does below. Nothing in this method ties the two together, so a
    // change to one does not reach the other by itself.
    WinMax = checkItem(AllSetMenu, "WinMax", QStringLiteral("窗口最大化"), true);
    AllLine2 = separator(AllSetMenu, "AllLine2");
    AllHelp = item(AllSetMenu, "AllHelp", QStringLiteral("使用要点"));

    LySetMenu = menu(this, "LySetMenu", QStringLiteral("互译设置"));
    OpenLyWrite = item(LySetMenu, "OpenLyWrite", QStringLiteral("打开拼写框"));
    ClickMax = checkItem(LySetMenu, "ClickMax", QStringLiteral("窗口最大化"), true);
    LyLine = separator(LySetMenu, "LyLine");
    LyLine->setVisible(false);
    LyHelp = item(LySetMenu, "LyHelp", QStringLiteral("使用要点"));

    WriteSetMenu = menu(this, "WriteSetMenu", QStringLiteral("听写设置"));
    WriteShowChinexe = item(WriteSetMenu, "WriteShowChinexe", QStringLiteral("显示中文"));
    ShowPicture = item(WriteSetMenu, "ShowPicture", QStringLiteral("查看本句进步曲线"));
    LookWrite = item(WriteSetMenu, "LookWrite", QStringLiteral("查看本课听写成绩"));
    ClearResults = item(WriteSetMenu, "ClearResults", QStringLiteral("清除本课成绩"));
    WriteLine = separator(WriteSetMenu, "WriteLine");
    WriteHelp = item(WriteSetMenu, "WriteHelp", QStringLiteral("使用要点"));

    WordSetMenu = menu(this, "WordSetMenu", QStringLiteral("单词浏览设置"));
    WordPlayMode = item(WordSetMenu, "WordPlayMode", QStringLiteral("切换至手动模式"));
    WordChineseLate = item(WordSetMenu, "WordChineseLate", QStringLiteral("启用词义缓出"));
    SetColor = item(WordSetMenu, "SetColor", QStringLiteral("设置单词标注色"));

    KeySetMenu = menu(this, "KeySetMenu", QStringLiteral("填空设置"));
    KeySetWin = item(KeySetMenu, "KeySetWin", QStringLiteral("填空模式设置"));
    KeyHelp = item(KeySetMenu, "KeyHelp", QStringLiteral("使用要点"));
}

void Form18::PopupMenu(QMenu *menu)
{
    // A null menu is ignored. popup returns at once, so the caller's next lines run while the menu
    // is still open.
    if (menu) menu->popup(QCursor::pos());
}

void Form18::PopupSpeedMenu()
{
    PopupMenu(Forms::get<Form18>()->RightMenu);
}

void Form18::syncSpeedTicks()
{
    const bool slow = playback::Playback::instance().slow();
    // The two items are in no action group; setting both from one value keeps exactly one ticked.
    // setChecked does not emit triggered, so the click handlers are not called again from here.
    NormalPlay->setChecked(!slow);
    SlowPlay->setChecked(slow);
}

void Form18::NormalPlay_Click()
{
    playback::Playback::instance().SelectNormalSpeed();
    // Qt flips a checkable item's tick on each click, so choosing the speed already in force would
    // clear it. Syncing here puts the tick back even if Playback sends no signal.
    syncSpeedTicks();
}

void Form18::SlowPlay_Click()
{
    playback::Playback::instance().SelectSlowSpeed();
    syncSpeedTicks();
}
