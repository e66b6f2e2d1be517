#include "ui/Form18.h"
#include "playback/Playback.h"
#include <QAction>
#include <QCursor>
#include <QMenu>

Form18::Form18(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form18"));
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
    connect(&playback::Playback::instance(), &playback::Playback::optionsChanged, this,
            [this] { syncSpeedTicks(); });
    syncSpeedTicks();
}

Form18::~Form18() = default;

void Form18::PopupMenu(QMenu *menu)
{
    if (menu) menu->popup(QCursor::pos());
}

void Form18::syncSpeedTicks()
{
    const bool slow = playback::Playback::instance().slow();
    NormalPlay->setChecked(!slow);
    SlowPlay->setChecked(slow);
}

void Form18::NormalPlay_Click()
{
    playback::Playback::instance().SelectNormalSpeed();
    syncSpeedTicks();
}

void Form18::SlowPlay_Click()
{
    playback::Playback::instance().SelectSlowSpeed();
    syncSpeedTicks();
}
