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
    // The speed menu, as a right press on a read button pops it up.
    static void PopupSpeedMenu();

    // Speed ticks as the playback layer has them.
    void syncSpeedTicks();

    // ---- The menus of the other practice windows ----------------------------
    // Built with the host so that their captions and check marks live as
    // long as it does; each window connects the items it acts on.
    QAction *sgm = nullptr;           // separator of "字体设置" (sentence)

    // "全文设置": the full-text window's settings menu.
    QMenu *AllSetMenu = nullptr;
    QAction *AllPlaySet = nullptr;    // "播放设置"
    QMenu *SetFont = nullptr;         // "字体设置"
    QAction *EnglishFont = nullptr;   // "英文字体"
    QAction *ChineseFont = nullptr;   // "中文字体"
    QAction *dgh = nullptr;           // separator
    QAction *ResetFont = nullptr;     // "恢复默认"
    QAction *ShowNum = nullptr;       // "显示句子序号", checked while the numbers show
    QAction *AllLine1 = nullptr;      // separator
    QAction *OpenWrite = nullptr;     // "打开拼写框" / "关闭拼写框"
    QAction *WinMax = nullptr;        // "窗口最大化", one flag with ClickMax
    QAction *AllLine2 = nullptr;      // separator
    QAction *AllHelp = nullptr;       // "使用要点"

    // "互译设置": the translation window's settings menu.
    QMenu *LySetMenu = nullptr;
    QAction *OpenLyWrite = nullptr;   // "打开拼写框" / "关闭拼写框"
    QAction *ClickMax = nullptr;      // "窗口最大化", one flag with WinMax
    QAction *LyLine = nullptr;        // separator, never shown
    QAction *LyHelp = nullptr;        // "使用要点"

    // "听写设置": the dictation window's settings menu.
    QMenu *WriteSetMenu = nullptr;
    QAction *WriteShowChinexe = nullptr; // "显示中文" / "隐藏中文"
    QAction *ShowPicture = nullptr;   // "查看本句进步曲线"
    QAction *LookWrite = nullptr;     // "查看本课听写成绩"
    QAction *ClearResults = nullptr;  // "清除本课成绩"
    QAction *WriteLine = nullptr;     // separator
    QAction *WriteHelp = nullptr;     // "使用要点"

    // "单词浏览设置": the new-word window's settings menu.
    QMenu *WordSetMenu = nullptr;
    QAction *WordPlayMode = nullptr;  // "切换至手动模式" / "切换至自动模式": the window's play mode
    QAction *WordChineseLate = nullptr; // "启用词义缓出" / "关闭词义缓出"
    QAction *SetColor = nullptr;      // "设置单词标注色"

    // "填空设置": the fill-in window's settings menu.
    QMenu *KeySetMenu = nullptr;
    QAction *KeySetWin = nullptr;     // "填空模式设置"
    QAction *KeyHelp = nullptr;       // "使用要点"

private:
    void buildOtherMenus();
};
