#pragma once
#include "windows/exercise/ExerciseWindow.h"
#include <memory>

class QCheckBox;
class QRadioButton;
namespace ui { class Panel; }
namespace playback { class Mmedia; }

// The fill-in window "句子填空": the learner hears a sentence and types its
// blanked words, the new words only ("写生词") or every word ("写整句"), with
// hints that cost points. In practice mode chosen hints show by themselves
// for every new word; in test mode every word is blank and a finished
// sentence is scored, though the window keeps the score to itself. It opens
// only on a lesson holding new words ("☆" after a word) and writes its
// settings back into the section [听写练习] when it closes.
class FillInWindow : public exercise::ExerciseWindow {
    Q_OBJECT
public:
    explicit FillInWindow(QWidget *parent = nullptr);
    ~FillInWindow() override;

    // Owner of the sound and tips page 3 (shown at the start unless its flag
    // is a number other than 1); its place is kept in WordLastLeft/Top.
    static Traits traits();
    static double keptLeft;   // twips, stored by ExitWord
    static double keptTop;

    // Closes the window, keeping its place (the next lesson).
    void closeForLessonChange();

    void formLoad() override;
    void formUnload(bool &cancel) override;

    // ---- Modes
    bool testMode = false;        // Option4 "测试模式"; otherwise Option3 "练习模式"
    int newWordsOnly = 0;         // 1: "写生词", the new words only; 0: "写整句"
    lessons::AutoHintFlags automaticHints{}; // the hints shown by themselves (practice mode)

    void chooseNewWordsOnly();       // "写生词"
    void chooseWholeSentence();       // "写整句"
    void toggleAutomaticHint(int code);
    void toggleChineseShown();
    void readTimerTick();          // the reading 1.2 s after a build

    // ---- Controls of its own
    ui::Panel *settingsPanel = nullptr;   // settings panel "填空模式设置"
    QCheckBox *chineseShownBox = nullptr;  // "显示中文句子"
    QRadioButton *newWordsOnlyButton = nullptr; // "写生词"
    QRadioButton *wholeSentenceButton = nullptr; // "写整句"
    ImageButton *settingsOkButton = nullptr; // closes the panel
    VbTimer *readTimer = nullptr;

protected:
    lessons::ExerciseRules exerciseRules() const override;
    bool starredWalk() const override { return newWordsOnly == 1; }
    void nextLessonAtEnd() override;
    void afterBuild() override;
    lessons::AutoHintFlags autoHintFlags() const override;
    void playKeyClick() override;
    void playRightWord() override;
    void sentenceCompleted() override;
    void sentenceScored() override;
    void wordLabelPressed(int index, Qt::MouseButton button) override;
    void checkImageClicked(int code) override { toggleAutomaticHint(code); }
    void functionKey11() override;
    void settingsIconClicked() override;

    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;

private:
    void buildOwnControls();
    // A switch of the new-words-only mode: stored at once, the sentence
    // built again, and left when it has nothing to fill in.
    void switchNewWordsOnly(int on);
    void serveMenus();

    std::unique_ptr<playback::Mmedia> m_players[2]; // key click, right answer
    Opening m_opening;   // the stored plays, pause and sentence
};
