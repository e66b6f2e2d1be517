#pragma once
#include "platform/ControlArray.h"
#include "windows/practicebase/ReadingWindow.h"
#include <QColor>
#include <QString>
#include <array>

class QLabel;
class ImageButton;

namespace ui { class ClickLabel; }

// "英汉互译": the whole lesson in a scrolling text panel, the Chinese, the
// English or both hidden until the learner uncovers them, sentence by
// sentence: "点出中文" (a click on a band shows a Chinese line), "点出英文" (a
// click on a sentence's covers shows its English), "点出全部" (a click on the
// words shows them; the pointer over a hidden sentence plays it), besides
// the plain running text and the bilingual list the stored mode may ask
// for. A sentence plays once from its play button. Ctrl+click marks new
// words in the modes that write the lesson back. The window opens over the
// main window, or maximised, and keeps no place of its own.
class TranslationWindow : public practice::ReadingWindow {
    Q_OBJECT
public:
    explicit TranslationWindow(QWidget *parent = nullptr);

    // Owner of the sound under code 8 (no repeat timer: a sentence plays
    // once) and of tips page 7 (shown at the start unless its flag is a
    // number other than 1).
    static Traits traits();

    // ---- Public variables: they keep their values while the window is not
    // loaded, so a stored value that does not read leaves them as they were.
    static int DisplayMode;        // 1 running text, 2 bilingual, 3 Chinese hidden, 4 English hidden, 5 both
    static bool AutoNextSentence;  // [全文模式] 自动播放: the first sentence underlined at the opening

    // ---- Public procedures
    void exitToMainWindow();              // close to the main window
    void nextSentence();           // the sentence after the current one underlined

    // ---- Event procedures (public: the shared menus and tests call them)
    void formLoad() override;

    void coverAllAgain();              // "重置"
    void playButtonPressed(int index, Qt::MouseButton button);
    void playButtonReleased(int index);
    void wordLabelPressed(int index);
    void wordLabelReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void wordLabelHovered(int index);  // the pointer over a word: a hidden sentence plays
    void wordLabelDoubleClicked(int index);
    void coverPressed(int index);
    void coverReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void chineseBandPressed(int index);
    void chineseBandClicked(int index);
    void chineseLinePressed(int index);
    void chineseLineClicked(int index);
    void showNoteBox();
    void closeSpellingBox();             // the spelling box closes

    // ---- State
    int currentSentenceTail = 0;   // record tail of the current sentence, 0: none
    QString RepeatCount;          // [全文模式] 朗读次数 as stored: 0 keeps the pointer's plays silent
    QString currentChinese;              // the Chinese of the current sentence (never shown)
    int newWordsShownState = 0;               // [全文模式] 显示生词: new words in their colour
    // The new-word colour (the near-black of hidden new words while they
    // are not shown).
    QColor newWordColour() const { return m_newWordColour; }

    // ---- Controls (the mode tabs: 2 "点出中文", 3 "点出英文", 4 "点出全部"; 0
    // "原文模式" and 1 "对照模式" on view only while their mode is shown)
    std::array<QLabel *, 7> captionLabels{};     // 0 spelling box caption, 1 title, 6 course and lesson
    ui::ClickLabel *settingsIcon = nullptr; // the settings menu
    ImageButton *settingsButton = nullptr;  // the settings menu, in the maximised frame
    ui::ClickLabel *resetLabel = nullptr; // "重置", in the maximised frame
    ControlArray<ImageButton> titleButtons; // 0 close, 1 minimise
    ImageButton *spellingCloseButton = nullptr;   // the spelling box's close button
    QWidget *lessonTitleBar = nullptr;       // the bottom bar: course and lesson
    QWidget *offWindowFrame = nullptr;         // holder above the window's top edge

protected:
    void modeTabReleased(int tab) override;
    // The sound stops, and the underline goes.
    void bareTextClicked() override;
    void labelEvent(const LabelEvent &e) override;

    void resizeEvent(QResizeEvent *) override;
    void readSettings(const SettingsStore &settings) override;
    // The display mode is kept for the settings ([英汉互译] 学习方式).
    void storeSettings(SettingsStore &settings) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyDown(int key, Qt::KeyboardModifiers mods) override;
    void titleButtonClicked(int index, Qt::KeyboardModifiers mods) override;

private:
    void buildControls();
    void buildSpellingBox();
    void buildOffWindowControls();
    void placeFrame(bool maximised);
    void placeEdges();
    // The tab of display mode `mode` bracketed, on view when it is a plain mode.
    void showModeTab(int mode);
    void layOutLesson();
    void revealSentence(int index);
    void playHoveredSentence(int index);
    void toggleCover(int index);
    void toggleNewWord(int index);
    void serveMenus() override;
    double scaled(double twips) const { return twips * scaleFactor(); }

    QColor m_newWordColour;
};
