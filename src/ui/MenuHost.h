#pragma once
#include "platform/Forms.h"

class QAction;
class QMenu;

// The hidden form that holds the popup menus the practice windows share.
// Each menu pops up at the mouse (non-blocking); its items act on the
// window that popped it up: each window connects the items it serves while
// it is loaded.
class MenuHost : public VbForm {
    Q_OBJECT
public:
    explicit MenuHost(QWidget *parent = nullptr);
    ~MenuHost() override;

    // "句子设置": the sentence window's settings menu.
    QMenu *sentenceSettingsMenu = nullptr;
    QAction *sentenceModeItem = nullptr;    // "切换至回忆模式" / "切换至浏览模式"
    QAction *recordCompareItem = nullptr;    // "录音对比"
    QAction *editSentenceItem = nullptr;     // "修改句子"
    QMenu *sentenceFontMenu = nullptr;      // "字体设置"
    QAction *sentenceEnglishFontItem = nullptr;  // "英文字体"
    QAction *sentenceChineseFontItem = nullptr;  // "中文字体"
    QAction *sentenceResetFontItem = nullptr;    // "恢复默认"
    QAction *sentenceSpellingBoxItem = nullptr;  // "打开拼写框" / "关闭拼写框"
    QAction *sentenceSeparator = nullptr;       // separator
    QAction *sentenceTipsItem = nullptr;       // "使用要点"

    // "右键菜单": the speed menu of the read buttons.
    QMenu *speedMenu = nullptr;
    QAction *normalSpeedItem = nullptr;    // "常速"
    QAction *slowSpeedItem = nullptr;      // "慢速"

    void selectNormalSpeed();
    void selectSlowSpeed();

    // Pops a menu up at the mouse position without waiting for a choice.
    static void PopupMenu(QMenu *menu);
    // The speed menu, as a right press on a read button pops it up.
    static void PopupSpeedMenu();

    // Speed ticks as the playback layer has them.
    void syncSpeedTicks();

    // ---- The menus of the other practice windows ----------------------------
    // Built with the host so that their captions and check marks live as
    // long as it does; each window connects the items it acts on.
    QAction *sentenceFontSeparator = nullptr;           // separator of "字体设置" (sentence)

    // "全文设置": the full-text window's settings menu.
    QMenu *fullTextSettingsMenu = nullptr;
    QAction *fullTextPlaySettingsItem = nullptr;    // "播放设置"
    QMenu *fullTextFontMenu = nullptr;         // "字体设置"
    QAction *fullTextEnglishFontItem = nullptr;   // "英文字体"
    QAction *fullTextChineseFontItem = nullptr;   // "中文字体"
    QAction *fullTextFontSeparator = nullptr;           // separator
    QAction *fullTextResetFontItem = nullptr;     // "恢复默认"
    QAction *sentenceNumbersItem = nullptr;       // "显示句子序号", checked while the numbers show
    QAction *fullTextSeparator1 = nullptr;      // separator
    QAction *fullTextSpellingBoxItem = nullptr;     // "打开拼写框" / "关闭拼写框"
    QAction *fullTextMaximiseItem = nullptr;        // "窗口最大化", one flag with ClickMax
    QAction *fullTextSeparator2 = nullptr;      // separator
    QAction *fullTextTipsItem = nullptr;       // "使用要点"

    // "互译设置": the translation window's settings menu.
    QMenu *translationSettingsMenu = nullptr;
    QAction *translationSpellingBoxItem = nullptr;   // "打开拼写框" / "关闭拼写框"
    QAction *translationMaximiseItem = nullptr;      // "窗口最大化", one flag with WinMax
    QAction *translationSeparator = nullptr;        // separator, never shown
    QAction *translationTipsItem = nullptr;        // "使用要点"

    // "听写设置": the dictation window's settings menu.
    QMenu *dictationSettingsMenu = nullptr;
    QAction *dictationChineseItem = nullptr; // "显示中文" / "隐藏中文"
    QAction *progressCurveItem = nullptr;   // "查看本句进步曲线"
    QAction *dictationScoresItem = nullptr;     // "查看本课听写成绩"
    QAction *clearScoresItem = nullptr;  // "清除本课成绩"
    QAction *dictationSeparator = nullptr;     // separator
    QAction *dictationTipsItem = nullptr;     // "使用要点"

    // "单词浏览设置": the new-word window's settings menu.
    QMenu *newWordsSettingsMenu = nullptr;
    QAction *newWordsPlayModeItem = nullptr;  // "切换至手动模式" / "切换至自动模式": the window's play mode
    QAction *newWordsDelayedMeaningItem = nullptr; // "启用词义缓出" / "关闭词义缓出"
    QAction *newWordColorItem = nullptr;      // "设置单词标注色"

    // "填空设置": the fill-in window's settings menu.
    QMenu *fillInSettingsMenu = nullptr;
    QAction *fillInModeItem = nullptr;     // "填空模式设置"
    QAction *fillInTipsItem = nullptr;       // "使用要点"

private:
    void buildOtherMenus();
};
