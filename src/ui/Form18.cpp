#include "ui/Form18.h"
#include "app/Form6.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "playback/Playback.h"
#include "ui/Tips.h"
#include "windows/sentence/Form1.h"
#include "windows/sentence/SentenceWidgets.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <functional>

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
    connect(SenRunMode, &QAction::triggered, this, [this] { SenRunMode_Click(); });
    connect(RecordPlay, &QAction::triggered, this, [this] { RecordPlay_Click(); });
    connect(ChangeSen, &QAction::triggered, this, [this] { ChangeSen_Click(); });
    connect(SenEnglishFont, &QAction::triggered, this, [this] { SenEnglishFont_Click(); });
    connect(SenChineseFont, &QAction::triggered, this, [this] { SenChineseFont_Click(); });
    connect(SenResetFont, &QAction::triggered, this, [this] { SenResetFont_Click(); });
    connect(OpenSenWrite, &QAction::triggered, this, [this] { OpenSenWrite_Click(); });
    connect(SenHelp, &QAction::triggered, this, [this] { SenHelp_Click(); });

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

    buildOtherMenus();
}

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

QMenu *menu(QWidget *host, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, host);
    m->setObjectName(QLatin1String(name));
    return m;
}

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
    if (menu) menu->popup(QCursor::pos());
}

void Form18::syncSpeedTicks()
{
    const bool slow = playback::Playback::instance().slow();
    NormalPlay->setChecked(!slow);
    SlowPlay->setChecked(slow);
}

void Form18::SenRunMode_Click()
{
    if (Form1 *f1 = Forms::find<Form1>()) f1->Image1_MouseUp();
}

void Form18::RecordPlay_Click()
{
    if (Form1 *f1 = Forms::find<Form1>()) {
        f1->Picture5->show();
        f1->Picture5->raise();
    }
}

void Form18::ChangeSen_Click()
{
    if (Form1 *f1 = Forms::find<Form1>()) {
        f1->Picture8->show();
        f1->Picture8->raise();
    }
}

// The sentence window loads again so that its load applies the new font,
// at the same sentence and place.
static void reopenSentenceWindow()
{
    Form1 *f1 = Forms::find<Form1>();
    if (!f1) return;
    f1->ExitSen();
    Form1 *again = Forms::Show<Form1>();
    if (again) again->move(platform::Twips(Form1::SenLastLeft), platform::Twips(Form1::SenLastTop));
    Forms::get<Form6>()->HelpIndex = 2;
    playback::Playback::instance().SoundIndex = playback::SentenceOwner;
}

static QFont storedFont(const QString &size, const QString &name, const QFont &fallback)
{
    QFont f = fallback;
    if (vb::IsNumeric(size) && vb::Val(size) > 0) f.setPointSizeF(vb::Val(size));
    if (!name.trimmed().isEmpty()) f.setFamily(name);
    return f;
}

// The font dialog, opened on the font stored in settings items `sizeItem`
// (size) and `sizeItem + 1` (name), or on the sentence window's own font
// where they hold none; the choice is stored there and the window reopened.
static void chooseSentenceFont(int sizeItem, const std::function<QFont(Form1 *)> &shown)
{
    Form1 *f1 = Forms::find<Form1>();
    if (!f1) return;
    Form6 *f6 = Forms::get<Form6>();
    QFont f = storedFont(f6->Label8(sizeItem), f6->Label8(sizeItem + 1), shown(f1));
    if (!platform::ChooseFont(f, f1)) return;
    f6->Label8(sizeItem) = vb::NumText(f.pointSizeF());
    f6->Label8(sizeItem + 1) = f.family();
    reopenSentenceWindow();
}

void Form18::SenEnglishFont_Click()
{
    chooseSentenceFont(9, [](Form1 *f1) { return f1->Label1.templ().font; });
}

void Form18::SenChineseFont_Click()
{
    chooseSentenceFont(11, [](Form1 *f1) { return f1->Label4->font(); });
}

void Form18::SenResetFont_Click()
{
    Form6 *f6 = Forms::get<Form6>();
    f6->Label8(9) = QStringLiteral("18");
    f6->Label8(10) = QStringLiteral("Arial");
    f6->Label8(11) = QStringLiteral("10.5");
    f6->Label8(12) = QStringLiteral("新宋体");
    reopenSentenceWindow();
}

void Form18::OpenSenWrite_Click()
{
    Form6 *f6 = Forms::get<Form6>();
    Form1 *f1 = Forms::find<Form1>();
    if (OpenSenWrite->text() == QStringLiteral("打开拼写框")) {
        OpenSenWrite->setText(QStringLiteral("关闭拼写框"));
        f6->thl = QStringLiteral("1");
        if (f1) {
            f1->Picture2->show();
            f1->Text1->setFocus();
        }
    } else {
        OpenSenWrite->setText(QStringLiteral("打开拼写框"));
        f6->thl = QStringLiteral("0");
        if (f1) f1->Picture2->hide();
    }
    f6->Label8(8) = f6->thl;
}

void Form18::SenHelp_Click()
{
    Form6 *f6 = Forms::get<Form6>();
    ui::ShowTipsWindow(f6->HelpIndex, f6->settings, Forms::find<Form1>());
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
