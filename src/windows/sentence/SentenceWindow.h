#pragma once
#include "platform/ControlArray.h"
#include "platform/audio/AudioOutput.h"
#include "lessons/RecordCursor.h"
#include "platform/LabelArray.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class ImageButton;
class LabelCanvas;
class VbTimer;
class MainWindow;

namespace ui {
class ClickLabel;
class Panel;
}
namespace sentence {
class VoiceRecorder;
}
namespace playback { class ABPoints; class RepeatControl; }

// The sentence practice window: one sentence of the current lesson at a
// time, heard a set number of times with a pause, read (browse mode) or
// recalled (recall mode), spelled, annotated and compared with the learner's
// own voice. It hides the main window while it is open and writes its
// settings back into the main window's settings store when it closes.
class SentenceWindow : public PracticeWindow {
    Q_OBJECT
public:
    explicit SentenceWindow(QWidget *parent = nullptr);
    ~SentenceWindow() override;

    // Owner of the sound and tips page 2; its place is kept in SenLastLeft/Top.
    static Traits traits();

    // ---- Public variables: they keep their values while the window is not
    // loaded.
    static double keptLeft;   // twips, stored by ExitSen
    static double keptTop;
    // True while a play started by playSentence sounds; the engines' end
    // watch clears it.
    static bool readingSentence;
    // Recall mode: no word of the sentence was hidden when last computed.
    static bool allWordsShown;

    // ---- Public procedures
    void exitSentenceWindow();          // close, storing the window's position
    void playSentence();   // play the current sentence from its start
    void renderSentence();              // render CurrentSenRecord


    // ---- Event procedures (public: the shared menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void nextSentence();   // next sentence (PageDown)
    void previousSentence();   // previous sentence (PageUp)
    void backToFirstSentence();  // back to the first sentence
    void increaseRepeatCount();   // repeat count +
    void decreaseRepeatCount();   // repeat count -
    void increaseInterval();  // pause +
    void decreaseInterval();   // pause -
    void repeatTimerTick();     // RepeatTimer
    void focusTimerTick();     // focus into the spelling box
    void toggleAllWords();     // recall double click: all words shown or hidden

    void toggleBrowseMode();   // browse / recall mode
    void toggleChineseShown();   // Chinese shown
    void toggleNewWordsColored();   // new words coloured
    void toggleAutoPlay();   // auto-play
    void showSettingsMenu();    // settings menu
    void captionLabelClicked(int index);
    void coverChinese();
    void wordLabelDoubleClicked(int index);
    void wordLabelReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void chooseNewWordColor();     // new-word colour

    void abButtonPressed(); // A-B
    void abButtonClicked();
    void abButtonHovered();
    void cancelAB();    // A-B cancel

    void recorderButtonClicked(int index); // recorder: 0 record, 1 stop, 2 play, 3 lesson's reading
    void closeRecorder();  // recorder panel close
    // A take that could not be recorded: the buttons as before it, and
    // the learner told why (once in a sitting).
    void recordingFailed(platform::SoundProblem problem, const QString &why);
    void closeSpellingPanel();  // spelling panel close
    void saveEditedSentence();  // edit panel: save
    void cancelEdit();  // edit panel: cancel
    void closeEditPanel();
    void startNote();    // note placeholder
    void saveNote();  // note box left: record saved
    void handleKey(int key, Qt::KeyboardModifiers mods);
    void hidePrompts();

    // The sentence window's only writer of a record: CurrentEnglish, the
    // Chinese line and the note box into the current record of lessonText.
    void saveSentenceRecord();
    // F1: the spelling of the sentence starts again.
    void RestartSpelling();

    // ---- Current sentence
    lessons::RecordCursor sentenceCursor;  // the current record in lessonText
    QString currentRecord;
    QString currentEnglish;     // with its marks
    QString currentScores;
    std::array<double, 4> currentTimes{}; // UK start, UK end, US start, US end
    double sentenceStart = 0, sentenceEnd = 0; // the sentence's segment
    bool autoPlay = false;
    // Repeat count (repeatCountLabel) and pause (intervalLabel).
    playback::RepeatControl *repeatControl = nullptr;
    // The A-B button's points (abButton).
    std::unique_ptr<playback::ABPoints> abPoints;
    int abStep() const;
    QString targetLetters, typedLetters;

    // ---- Display options (hidden option buttons)
    bool browseMode = false;  // browse mode ("显示英文"); false: recall mode
    bool chineseShown = false;  // Chinese line and note shown
    bool newWordsColored = false;  // new words coloured
    bool autoPlayChecked = false;  // auto-play

    // ---- Controls
    LabelArray wordLabels;            // word labels; 0 is the template
    LabelCanvas *wordCanvas = nullptr;
    std::array<QLabel *, 33> captionLabels{}; // captions, samples, prompts
    QLabel *lessonTitleLabel = nullptr;     // lesson title
    QLabel *newWordSwatch = nullptr;     // new-word colour swatch "A"
    QLabel *chineseLabel = nullptr;     // Chinese line
    QLabel *sentenceCountLabel = nullptr;     // sentence count
    QLabel *sentenceNumberLabel = nullptr;     // current sentence number
    QLabel *passNumberLabel = nullptr;    // pass number
    QLabel *repeatCountLabel = nullptr;    // RepeatCount
    QLabel *intervalLabel = nullptr;    // IntervalSeconds
    QLabel *notePromptLabel = nullptr;    // "[点击此处添加注释]"
    QLabel *abCancelLink = nullptr;    // A-B cancel link "这里"
    QLabel *lastSentenceTipLabel = nullptr;
    QLabel *firstSentenceLink = nullptr;  // "这里": back to the first sentence
    QString sentenceToSpell;  // the plain sentence to spell
    std::array<ui::ClickLabel *, 5> checkImages{}; // Image1..Image4 check images (index 1-4)
    ui::ClickLabel *settingsIcon = nullptr; // settings
    QLabel *abIconLabel = nullptr;     // A-B icon
    ui::ClickLabel *abButton = nullptr;  // A-B hit area
    ImageButton *nextButton = nullptr;  // "下一句" / "下一课" / "首句"
    ImageButton *previousButton = nullptr;  // "上一句"
    ImageButton *playButton = nullptr;  // "朗读"
    ImageButton *repeatCountUpButton = nullptr, *repeatCountDownButton = nullptr;   // repeat + -
    ImageButton *intervalUpButton = nullptr, *intervalDownButton = nullptr;  // pause + -
    ControlArray<ImageButton> titleButtons;  // (0) close, (4) minimise
    ControlArray<ImageButton> recorderButtons; // recorder buttons
    ImageButton *recorderCloseButton = nullptr;    // recorder close
    ImageButton *tipsButton = nullptr;    // tips (outside the client area)
    ImageButton *settingsMenuButton = nullptr;    // settings menu (outside the client area)
    ImageButton *editOkButton = nullptr, *editCancelButton = nullptr, *editCloseButton = nullptr;
    ImageButton *spellingCloseButton = nullptr;    // spelling panel close
    QPlainTextEdit *spellingBox = nullptr;     // spelling box
    QPlainTextEdit *noteBox = nullptr;     // note box
    QPlainTextEdit *englishEditBox = nullptr, *chineseEditBox = nullptr, *noteEditBox = nullptr; // edit panel
    QWidget *wordPopup = nullptr;         // word look-up popup
    ui::Panel *spellingPanel = nullptr; // spelling panel
    QWidget *noteCover = nullptr;         // note placeholder panel
    QWidget *wordMarginMark = nullptr;         // sentence frame mark: its right edge is the margin
    ui::Panel *recorderPanel = nullptr; // recorder panel
    QWidget *chineseCover = nullptr;         // Chinese cover with the mask captionLabels[26]
    ui::Panel *editPanel = nullptr; // edit panel
    QWidget *abPrompt = nullptr;         // A-B prompt
    QWidget *spellingVerdict = nullptr;        // spelling verdict
    QWidget *spellingHint = nullptr;        // spelling hint
    QWidget *lastSentenceTip = nullptr;    // last-sentence tip
    QWidget *chineseFrame = nullptr;     // holds chineseLabel, noteBox, noteCover
    VbTimer *repeatTimer = nullptr, *focusTimer = nullptr, *doubleClickTimer = nullptr;
    sentence::VoiceRecorder *voiceRecorder = nullptr;

    // Colour that rendering gives new words (the swatch's text colour).
    QColor swatchColor() const { return m_swatch; }
    // The picture file shown by check image i (1-4), as stored.
    QString checkPicture(int i) const;

signals:
    // A click that opens the word look-up popup: browse mode any button,
    // recall mode the right button, on a word label, without Ctrl.
    void wordLookup(int labelIndex, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyDown(int key, Qt::KeyboardModifiers mods) override { handleKey(key, mods); }
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    void controlFocusOut(QWidget *control) override;
    void bodyPressed() override;

private:
    void buildControls();
    // The parts placed and sized around a text, once its font is fitted to
    // the screen.
    void placeAroundText();
    void setSwatch(const QColor &c);
    void setCheckImage(int i, bool on);
    void placeCounter();
    void placeSentenceNumber();
    void setNextCaption(const QString &caption);
    void showChinese(bool on);
    void resetABPrompt();
    void fitPrompt();
    void setFocusToSpelling();
    void spellingBoxKeyPress(QKeyEvent *e, bool *swallow);
    void walkToResumePosition();
    void renderFromCursor();
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;
    void noteMarksReplaced(bool replaced);
    void keepTypedNote();
    void serveMenus();
    void toggleSpellingPanel();
    // The window loads again so that its load applies new fonts, at the
    // same sentence and place.
    void restartWindow() override;

    QColor m_swatch;
    QString m_spellingBox;   // the stored spelling-box flag ("0": closed)
    QString m_resumeAt;      // the stored sentence to start at
    QFont m_english;      // English word font (template wordLabels[0])
    double m_barWidth = 0;       // captionLabels[24]: "|" in the English font
    double m_chineseLine = 0;    // captionLabels[25]: one line of Chinese
};
