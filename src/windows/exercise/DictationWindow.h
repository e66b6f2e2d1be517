#pragma once
#include "windows/exercise/ExerciseWindow.h"

namespace lookup { class WordPopup; }
namespace ui { class ClickLabel; }

// The dictation window "听写测试": the learner writes every word of each
// sentence from hearing, always as a test. Every finished sentence is
// scored, its score appended to the sentence's history in the lesson text
// and drawn on the progress curve; the lesson score is shown on request.
// The typed text picks the blank it aims at, and a word spelled in full
// shows its information and plays its sound. The window writes its settings
// back into the section [听写测试] when it closes.
class DictationWindow : public exercise::ExerciseWindow {
    Q_OBJECT
public:
    explicit DictationWindow(QWidget *parent = nullptr);
    ~DictationWindow() override;

    // Owner of the sound and tips page 5 (shown at the start unless its flag
    // is a number other than 1); its place is kept in WriteLastLeft/Top.
    static Traits traits();
    static double keptLeft;  // twips, stored by ExitWrite
    static double keptTop;

    // Closes the window, keeping its place (the next lesson).
    void closeForLessonChange();
    // The score history of every sentence of the lesson back to "000".
    void clearAllScores();
    // The current sentence's record, with its new score history, into the
    // lesson text in place of the old one.
    void saveSentenceRecord();

    void formLoad() override;
    void formUnload(bool &cancel) override;

    void toggleChineseShown();

    ui::ClickLabel *scoreCaption = nullptr; // "本句得分": a click shows the curve
    lookup::WordPopup *wordPopup = nullptr;  // look-up of a word of a finished sentence

protected:
    lessons::ExerciseRules exerciseRules() const override;
    void nextLessonAtEnd() override;
    void afterBuild() override;
    void playKeyClick() override;
    void playRightWord() override;
    void sentenceCompleted() override;
    void sentenceScored() override;
    void wordLabelPressed(int index, Qt::MouseButton button) override;
    void checkImageClicked(int code) override;
    void functionKey11() override;
    void settingsIconClicked() override;
    void applyChineseSetting() override;
    void bodyPressed() override;

    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;

private:
    void serveMenus();
    // Word labels take the pointer of a word only once the sentence is
    // finished, when a click looks the word up.
    void setWordPointers(bool lookUp);
    Opening m_opening;   // the stored plays, pause and sentence
};
