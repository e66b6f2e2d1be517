#pragma once
#include "platform/Forms.h"

class QAction;
class QMenu;

// The hidden form that holds the popup menus the practice windows share.
// Each menu pops up at the mouse (non-blocking); its items act on the
// window that popped it up: each window connects the items it serves while
// it is loaded.
class Form18 : public VbForm {
    Q_OBJECT
public:
    explicit Form18(QWidget *parent = nullptr);
    ~Form18() override;

    // "句子设置": the sentence window's settings menu.
    QMenu *SenSetMenu = nullptr;
    QAction *SenRunMode = nullptr;    // "切换至回忆模式" / "切换至浏览模式"
    QAction *RecordPlay = nullptr;    // "录音对比"
    QAction *ChangeSen = nullptr;     // "修改句子"
    QMenu *SenFontSet = nullptr;      // "字体设置"
    QAction *SenEnglishFont = nullptr;  // "英文字体"
    QAction *SenChineseFont = nullptr;  // "中文字体"
    QAction *SenResetFont = nullptr;    // "恢复默认"
    QAction *OpenSenWrite = nullptr;  // "打开拼写框" / "关闭拼写框"
    QAction *SenLine = nullptr;       // separator
    QAction *SenHelp = nullptr;       // "使用要点"

    // "右键菜单": the speed menu of the read buttons.
    QMenu *RightMenu = nullptr;
    QAction *NormalPlay = nullptr;    // "常速"
    QAction *SlowPlay = nullptr;      // "慢速"

    void NormalPlay_Click();
    void SlowPlay_Click();

    // Pops a menu up at the mouse position without waiting for a choice.
    static void PopupMenu(QMenu *menu);

    // Speed ticks as the playback layer has them.
    void syncSpeedTicks();
};
