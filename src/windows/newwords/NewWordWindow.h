#pragma once
#include "lessons/NewWordWalk.h"
#include "platform/ControlArray.h"
#include "platform/LabelArray.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QColor>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class ImageButton;
class LabelCanvas;
class VbTimer;

namespace ui { class ClickLabel; }
namespace playback { class RepeatControl; }

// "生词浏览": the lesson's new words one at a time. The window shows the
// dictionary's headword, phonetic and meaning of the current marked word
// with its example sentence, reads the word and then the sentence a set
// number of times (moving on by itself in automatic mode), and judges the
// word typed into its spelling box. It hides the main window while it is
// open and writes its settings back when it closes.
class NewWordWindow : public PracticeWindow {
    Q_OBJECT
public:
    explicit NewWordWindow(QWidget *parent = nullptr);
    ~NewWordWindow() override;

    // Owner of the sound under code 2, no tips page; its place is kept in
    // KeyLastLeft/Top for the next lesson.
    static Traits traits();

    // ---- Public variables (they keep their values while the window is not
    // loaded)
    static double keptLeft;   // twips, stored by ExitKey
    static double keptTop;
    int wordReadingCount = 0;            // readings of the current word
    QString meaningText;                 // meaning of the current entry

    // ---- Public procedures
    void goToCurrentWord();                  // show the current word, the phrase step, the captions
    void togglePlayMode();          // automatic / manual mode
    void chooseNewWordColour();       // the new-word colour
    void closeForLessonChange();              // close for a lesson change, keeping the place

    // ---- Event procedures (public: the menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void nextWord();       // next word (PageDown, Enter)
    void previousWord();       // previous word (PageUp)
    void backToFirstWord();      // back to the first word
    void readWord();       // read the word (F6)
    void playSentence();       // play the sentence (F12)
    void showSettingsMenu();      // the settings menu (Pause)
    void wordPauseElapsed();         // word pause over
    void repeatSentenceOrNextWord();         // RepeatTimer: sentence pause over
    void focusDelayElapsed();         // the spelling box takes the focus
    void wordReadingDone();         // one word reading done
    void lookUpOnline();         // the online dictionary
    void showPhoneticChart();         // the phonetic chart
    void meaningClicked();         // the meaning revealed
    void toggleDelayedMeaning(); // delayed meaning on / off
    // A counter (6 word count, 7 word pause, 8 sentence count, 9 sentence
    // pause) pressed with a mouse button.
    void counterPressed(int label, Qt::MouseButton button);
    void counterHovered(int label);
    void handleKey(int key, Qt::KeyboardModifiers mods);
    void hideHoverTips();

    // ---- State
    lessons::NewWordWalk Walk;    // the current mark (CurMarkPos, wordNumberLabel)
    QString CurNewWord;          // the letters before the current mark
    QString SoundWord;           // the headword whose sound the reading plays
    QString PhraseTail;          // Text2: what joins the next marked word
    bool PhraseFound = false;    // the current word and the next make a phrase
    int delayedMeaning = 0;              // DelayedMeaning: 1 on
    // Word count (counterLabels[6]) and pause (counterLabels[7],
    // wordPauseTimer); sentence count (counterLabels[8]) and pause
    // (counterLabels[9], sentencePauseTimer).
    playback::RepeatControl *WordRepeat = nullptr;
    playback::RepeatControl *SentenceRepeat = nullptr;
    // True while the window reads automatically (the menu item offers the
    // manual mode).
    bool automaticMode() const;
    // The word sound of the current word, a real path ("" for none).
    QString wordSoundPath() const;
    // The colour of the new word in the example sentence.
    QColor newWordColour() const;

    // ---- Controls
    std::array<QLabel *, 149> captionLabels{}; // captions: 7 title, 8/11/12 counter line, 9/10 headings, 148 tip
    ui::ClickLabel *headwordLabel = nullptr; // headword
    ui::ClickLabel *phoneticLabel = nullptr; // phonetic
    ui::ClickLabel *meaningLabel = nullptr; // meaning or its mask
    QLabel *wordCountLabel = nullptr;        // number of new words
    QLabel *wordNumberLabel = nullptr;        // number of the current word
    QLabel *chineseLabel = nullptr;         // Chinese line of the sentence
    LabelArray sentenceWordLabels;                // tokens of the example sentence; 0 is the template
    LabelCanvas *SentenceCanvas = nullptr;
    std::array<ui::ClickLabel *, 10> counterLabels{}; // Label6 .. Label9 at their numbers
    QLabel *spellingPromptLabel = nullptr;        // "拼写单词："
    QLineEdit *spellingBox = nullptr;       // the spelling box
    QWidget *spellingRow = nullptr;        // the spelling row
    QWidget *spellingUnderline = nullptr;      // line under the box
    QLabel *spellingMarkerIcon = nullptr;         // marker at the box's right end
    QWidget *spelledRightTip = nullptr;      // tip "拼写正确，请按空格进入下一词" (objectName "Picture7_10")
    QWidget *counterTip = nullptr;      // tip "鼠标左右键调节"
    QLabel *counterTipLabel = nullptr;
    ImageButton *readWordButton = nullptr;  // "读词"
    ImageButton *playSentenceButton = nullptr;  // "读句子"
    ImageButton *settingsButton = nullptr; // "设置"
    ImageButton *previousButton = nullptr;  // "上一词"
    ImageButton *nextButton = nullptr;  // "下一词" / "下一课" / "首词"
    ControlArray<ImageButton> titleButtons; // (0) close, (4) minimise
    QWidget *lastWordTipPanel = nullptr; // last-word tip
    QLabel *lastWordTipLabel = nullptr;    // the tip's text, around the link
    ui::ClickLabel *firstWordLink = nullptr; // "这里": back to the first word
    VbTimer *wordPauseTimer = nullptr, *sentencePauseTimer = nullptr, *focusDelayTimer = nullptr, *wordReadingTimer = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyDown(int key, Qt::KeyboardModifiers mods) override { handleKey(key, mods); }
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    // Alt alone: normal and slow speed change places.
    void altTapped() override;
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;

private:
    void buildControls();
    void serveMenus();
    void showWordAndSentence();
    void layOutSentence(const QString &plain);
    void showMeaning(bool masked);
    void revealMeaning();
    void placeCounterLine();
    void setNextCaption();
    void placeLastWordTip();
    void spellingBoxChanged();
    void spellingBoxKeyPress(QKeyEvent *event, bool *swallow);
    void fitSpellingBox();
    void focusSpelling();
    void showCounter(int label);
    // The lesson's recording is open: a play of the sentence sounds and ends.
    bool sentenceCanSound() const;
    // The sentence played, in the reading cycle (its turn, or a press in its
    // pause) or outside it.
    void startSentence(bool inCycle);

    bool m_automatic = false;  // words play one after another by themselves
    QString m_resumeAt;        // the stored new word to start at
};
