#pragma once
#include "platform/ControlArray.h"
#include "windows/practicebase/ReadingWindow.h"
#include <QColor>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ImageButton;
class VbTimer;

namespace playback { class ABLoop; class RepeatControl; }
namespace ui {
class ClickLabel;
class Panel;
}

// "全文模式": the whole lesson at once in a scrolling text panel, as
// running text (book 1 with its speakers and pictures) or as a list of
// sentences with their Chinese lines, the Chinese or the English hidden
// until clicked. A sentence plays from its play button or a click on its
// words; with continuous play the window goes on sentence by sentence, each
// heard a set number of times with a pause, to the end of the lesson and on
// to the next. The learner marks new words, keeps a note per sentence and
// looks words up. The window hides the main window while it is open; the
// lesson text is written back from the laid-out labels at every closing.
class FullTextWindow : public practice::ReadingWindow {
    Q_OBJECT
public:
    explicit FullTextWindow(QWidget *parent = nullptr);
    ~FullTextWindow() override;

    // Owner of the sound under code 3 and of tips page 1 (shown at the start
    // unless its flag is a number other than 1); its place is kept in
    // AllLastLeft/Top for the lesson changes.
    static Traits traits();

    // ---- Public variables: they keep their values while the window is not
    // loaded.
    static double keptLeft;    // twips, stored by ExitAll
    static double keptTop;
    // The display mode and the continuous-play switch stay as they were
    // when a stored value does not read.
    static int DisplayMode;       // 1 running text, 2 bilingual, 3 Chinese hidden, 4 English hidden
    static bool ContinuousPlay;   // continuousPlayCheckBox "句子连续播放"

    // ---- Public procedures
    void exitToMainWindow();               // close, keeping the window's place
    void toggleSentenceNumbers();       // sentence numbers in place of the play buttons, or back
    void nextSentence();          // the sentence after the current one, shown and played
    void switchDisplayMode(int mode);
    void showNoteBox();
    void saveNote();

    // ---- Event procedures (public: the shared menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void playButtonPressed(int index, Qt::MouseButton button);
    void playButtonReleased(int index);
    void wordLabelPressed(int index);
    void wordLabelReleased(int index, Qt::MouseButton button);
    void wordLabelDoubleClicked(int index);
    void chineseLineClicked(int index);
    void coverPressed(int index);
    void coverDoubleClicked(int index);
    void noteMarkerClicked(int index);
    void adjustRepeatCount(Qt::MouseButton button);
    void adjustInterval(Qt::MouseButton button);
    void captionLabelClicked(int index);
    void toggleChineseShown();
    void showPlaySettings();
    void closePlaySettings();        // the play-settings panel closes
    void applyNewWordsShown();
    void chooseNewWordColour();
    void noteSaveButtonClicked();        // the note box's save button
    void abButtonClicked();        // A-B (F11)
    void repeatOrContinue();          // RepeatTimer
    void checkABLoop();          // A-B loop
    void handleKey(int key);

    // ---- State
    int currentSentenceTail = 0;     // record tail of the current sentence, 0: none
    int noteSentenceTail = 0;        // record tail of the sentence whose note box is open
    double CurrentStart = 0, CurrentEnd = 0; // seconds, the voice in use
    bool CtrlHeld = false;
    int chineseShownState = 0;               // the Chinese of the current sentence shown (1) or masked
    playback::RepeatControl *Repeat = nullptr; // RepeatCount (repeatCountLabel), IntervalSeconds (intervalLabel)
    playback::ABLoop *abLoop = nullptr;         // the A-B key's loop, on the loop timer (abLoopTimer)
    // The A-B key acts (abButton enabled).
    bool abEnabled() const;
    // The new-word colour as the swatch shows it (the near-black of hidden
    // new words while they are not shown).
    QColor newWordColour() const { return m_newWordColour; }
    // The picture of the show-Chinese glyph, as stored.
    QString chineseGlyph() const { return m_chineseGlyph; }
    double viewportTop() const;   // textViewport's Top, twips

    // ---- Controls (the mode tabs: 0 running text, 1 bilingual)
    std::array<QLabel *, 15> captionLabels{};    // 1 title, 6 course and lesson, 9 mask of the Chinese line, 14 tip
    QLabel *abStateLabel = nullptr;    // A-B: "A-", "A-B" or nothing
    QLabel *currentChineseLabel = nullptr;    // the Chinese of the current sentence
    ui::ClickLabel *repeatCountLabel = nullptr;  // RepeatCount
    ui::ClickLabel *intervalLabel = nullptr; // IntervalSeconds
    ui::ClickLabel *newWordColourSwatch = nullptr; // new-word colour swatch "A"
    ui::ClickLabel *chineseCheckIcon = nullptr;  // show-Chinese glyph
    ui::ClickLabel *chineseCaption = nullptr;     // "   中文："
    ui::ClickLabel *settingsIcon = nullptr; // the settings menu
    QCheckBox *continuousPlayCheckBox = nullptr;  // "句子连续播放"
    QCheckBox *newWordsShownCheckBox = nullptr;  // "显示生词"
    ControlArray<ImageButton> titleButtons; // 0 close, 1 minimise, 2 note box close, 3 settings panel close
    ImageButton *playSettingsOkButton = nullptr;   // settings panel: "确定"
    ImageButton *noteSaveButton = nullptr;   // note box: "保存"
    ImageButton *tipsButton = nullptr;  // usage tips
    ImageButton *abButton = nullptr;   // A-B, never on view
    ui::Panel *noteBox = nullptr;     // note box
    ui::Panel *playSettingsPanel = nullptr;     // play-settings panel
    QWidget *mouseButtonsTip = nullptr;       // tip "鼠标左右键调节"
    QWidget *lessonTitleBar = nullptr;       // bottom bar's title panel
    QWidget *offWindowFrame = nullptr;         // holder above the window's top edge
    QPushButton *tabStopButton = nullptr;  // a tab stop without action
    QPushButton *wordDataCheckButton = nullptr;   // the word-data check
    QPlainTextEdit *noteEdit = nullptr;   // the note
    VbTimer *repeatTimer = nullptr, *abLoopTimer = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override;
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyDown(int key, Qt::KeyboardModifiers) override { handleKey(key); }
    void titleButtonClicked(int index, Qt::KeyboardModifiers mods) override;
    void restartWindow() override;

    // 0 the running text, 1 the bilingual list.
    void modeTabReleased(int tab) override;
    // The sound stops, and the underline goes.
    void bareTextClicked() override;
    void labelEvent(const LabelEvent &e) override;

private:
    void buildControls();
    void buildSettingsPanel();
    void buildNoteBox();
    void buildOffWindowControls();
    void placeFrame();
    void layOutLesson();
    void selectSentence(int index);
    void showSentence(int tail);
    void showChineseLine(bool shown);
    void setChineseGlyph(bool on);
    void setSwatch(const QColor &colour, bool shown);
    void serveMenus() override;
    void showABState();
    double scaled(double twips) const { return twips * scaleFactor(); }

    QColor m_newWordColour;
    QString m_chineseGlyph;
    bool m_afterDoubleClick = false;
};
