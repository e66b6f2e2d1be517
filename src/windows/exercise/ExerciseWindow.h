#pragma once
#include "lessons/Exercise.h"
#include "lessons/RecordCursor.h"
#include "platform/ControlArray.h"
#include "platform/LabelArray.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class ImageButton;
class LabelCanvas;
class VbTimer;
namespace ui { class ClickLabel; }
namespace playback { class RepeatControl; }

namespace exercise {

class HintRow;
class ScoreCurvePanel;

// The frame of the fill-in and dictation windows, which run one exercise
// (src/lessons/Exercise.h) on one sentence at a time: the sentence played
// and shown with its words hidden behind underlines, the typing box, the
// hints with their costs, the score of a finished sentence and its curve,
// the Chinese line or its mask, the walk through the lesson and the keys.
// FillInWindow and DictationWindow add what is their own: their settings, their rules, the
// sounds, the next lesson, their menu and what their keys F11 and Insert do.
class ExerciseWindow : public PracticeWindow {
    Q_OBJECT
public:
    // What differs in the two windows' frames.
    struct Design {
        QString title;              // title band
        double liftLimit = 4344;    // last line's top at or below it: the words move up
        double numberWideGap = 60;  // sentence number after "第": wider than 110 twips
        double numberNarrowGap = 100;
        double curveTemplateLeft = -180; // the curve's template point
        bool curveInView = false;   // the curve panel can be seen
        QString hintPrompt;         // the hint panel's prompt of a new sentence
        int startDelay = 500;       // ms after opening: the typing box takes the focus
        double matchMarkGap = 90;   // the match mark, right of the typed text (twips)
    };

    ExerciseWindow(const Traits &traits, const Design &design, QWidget *parent = nullptr);
    ~ExerciseWindow() override;

    // ---- State of the current sentence
    lessons::Exercise attempt;          // the attempt: tokens, blanks, costs
    lessons::RecordCursor sentenceCursor;  // the current record in lessonText
    playback::RepeatControl *repeatControl = nullptr; // repeatCountLabel plays, intervalLabel pause
    lessons::AutoFillHold fillHold;
    int hintCode = 0;
    int inputOrigin = 0;          // the last change of the box: 1 a key, 2 the auto-fill
    int chineseShown = 1;               // "显示中文句子": 1 the Chinese line, 0 its mask

    // ---- Procedures
    void BuildExercise();
    void showCurrentSentence();                   // build the cursor's sentence, number and next caption
    void nextSentence();        // next sentence (PageDown, Enter)
    void previousSentence();        // previous sentence (PageUp)
    void backToFirstSentence();       // back to the first sentence
    void playSentence();        // play (F12)
    void redoSentence();        // redo (F1)
    void increaseRepeatCount();        // plays + 1
    void decreaseRepeatCount();        // plays - 1
    void increaseInterval();       // pause + 1
    void decreaseInterval();        // pause - 1
    void fillInCurrentWord();       // fill in the current word (F2)
    void CheckWord();             // judge the typed word
    void ShowHint();              // the hint of HintCode
    void AutoHints();             // the hints shown by themselves for a new word
    void ClearHints();
    void MoveWordMarker();
    void DrawScoreCurve();
    void ComputeLessonScore();
    void ShowLessonScore();       // "本课成绩为：…分"
    void requestHint(int index);
    void captionClicked(int index); // 0 "本句得分": the curve; the mask: the Chinese line
    void handleKey(int key, Qt::KeyboardModifiers mods);
    void hideLastSentenceTip();
    void repeatTimerTick();          // RepeatTimer
    void holdTimerTick();          // press-and-hold of the fill button
    void autoFillTimerTick();
    void wordSoundTimerTick();      // the delayed word sound of the automatic hints
    void openingTimerTick();      // after opening: no tip, focus in the typing box
    // The Chinese line shown (true) or its mask.
    void showChineseLine(bool on);

    // Tests see the path of every sound file the exercise windows play.
    static std::function<void(const QString &path)> &SoundSpy();

    // ---- Controls
    LabelArray wordLabels;            // word labels; 0 is the template
    LabelArray wordUnderlines;             // their underlines
    LabelCanvas *wordCanvas = nullptr;
    QWidget *wordMarginMark = nullptr;  // its right edge is where every line of words begins
    QWidget *wordMarker = nullptr;  // marker of the current blank
    QLabel *titleLabel = nullptr; // the lesson title
    QLabel *sentenceNumberLabel = nullptr;     // current sentence number
    QLabel *sentenceCountLabel = nullptr;     // sentence count
    std::array<QLabel *, 5> counterCaptions{}; // "第", "句，", "共", "句"
    QLabel *repeatCountLabel = nullptr;    // RepeatCount
    QLabel *intervalLabel = nullptr;    // IntervalSeconds
    QLabel *sentenceScoreLabel = nullptr;     // score of the sentence
    QLabel *lessonScoreLabel = nullptr;    // LessonScore
    QLabel *chineseLabel = nullptr;     // Chinese line
    ui::ClickLabel *chineseMask = nullptr; // its mask of "■"
    HintRow *hintRow = nullptr;
    std::array<ui::ClickLabel *, 10> hintCaptions{}; // hint captions 3..9
    std::array<ui::ClickLabel *, 10> hintCheckImages{};  // check images in front of them
    QLineEdit *typingBox = nullptr;   // typing box
    QWidget *matchMark = nullptr; // match mark
    QWidget *errorMark = nullptr; // error mark
    QWidget *donePrompt = nullptr; // "请按空格/回车进入下一句，或按F1重做"
    ImageButton *nextButton = nullptr, *previousButton = nullptr, *playButton = nullptr, *redoButton = nullptr;
    ImageButton *fillButton = nullptr;
    ImageButton *repeatCountUpButton = nullptr, *repeatCountDownButton = nullptr, *intervalUpButton = nullptr, *intervalDownButton = nullptr;
    ControlArray<ImageButton> titleButtons; // (0) close, (4) minimise
    ui::ClickLabel *settingsIcon = nullptr;  // settings menu
    QWidget *lastSentenceTip = nullptr;
    ui::ClickLabel *firstSentenceLink = nullptr;
    ScoreCurvePanel *curvePanel = nullptr;
    VbTimer *repeatTimer = nullptr, *holdTimer = nullptr, *autoFillTimer = nullptr;
    VbTimer *wordSoundTimer = nullptr, *openingTimer = nullptr;

protected:
    // ---- What each window does its own way
    virtual lessons::ExerciseRules exerciseRules() const = 0;
    // The walk visits only the sentences holding a new word.
    virtual bool starredWalk() const { return false; }
    // After the last sentence with "自动跳转下一课" ticked: the next lesson.
    virtual void nextLessonAtEnd() = 0;
    // The last steps of a build (playing, buttons).
    virtual void afterBuild() {}
    virtual lessons::AutoHintFlags autoHintFlags() const { return {}; }
    // The sounds of a key, of a right word, and of the sentence's last
    // blank typed (with whatever else the window does then).
    virtual void playKeyClick() = 0;
    virtual void playRightWord() = 0;
    virtual void sentenceCompleted() = 0;
    // A completed sentence was scored, its curve drawn: before the lesson
    // score is worked out again.
    virtual void sentenceScored() {}
    // A press on word label `index`.
    virtual void wordLabelPressed(int index, Qt::MouseButton button) { (void)index; (void)button; }
    // A click on the check image of hint `code` (3..9).
    virtual void checkImageClicked(int code) = 0;
    // What a check image says where hints come by their keys only (a test).
    static void tellHintsByKeysOnly();
    virtual void functionKey11() = 0;
    // Keys of the window's own beyond the shared table.
    virtual void otherKey(int key) { (void)key; }
    virtual void settingsIconClicked() = 0;
    // The Chinese line or its mask by chineseShown, at the opening and for every
    // sentence.
    virtual void applyChineseSetting();

    // The opening's shared steps, once the window has read its settings:
    // fonts, the screen, the counters, the stored sentence built, the lesson
    // score, the main window hidden, keys and sound.
    struct Opening {
        QString countText, intervalText; // plays and pause as stored
        QString resume;                  // the stored sentence number
    };
    void openExercise(const Opening &o);
    void formUnload(bool &cancel) override;

    // What the typed text shows while a blank remains: the match mark, and
    // where the typed text picks its blank, the word's information.
    void typedTextChanged();
    void showMatchMark(bool on);
    // Width of the typed text in the box's font, pixels.
    int typedWidth() const;

    void keyDown(int key, Qt::KeyboardModifiers mods) override { handleKey(key, mods); }
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    // Alt alone: normal and slow speed change places.
    void altTapped() override;
    void mouseMoveEvent(QMouseEvent *) override;
    void paintEvent(QPaintEvent *) override;

    // The hint captions' check image shows `on`.
    void setCheckImage(int code, bool on);
    void setNextCaption(const QString &caption);
    // An interface sound of the program folder ("\\soundeffect\\…"), and a
    // word's sound on the engine's second player.
    static void playEffect(const QString &stored);
    static void playWordSound(const QString &path);
    // Every sound file the window plays passes here first.
    static void noteSound(const QString &path);

    const Design m_design;
    bool m_opening = false;       // the opening's walk to the stored sentence

private:
    void buildControls();
    void placeAroundText();
    void placeCounter();
    // The visible steps of a judged word.
    void applyCheck(const lessons::CheckResult &r);
    void ScoreSentence(int score);
    bool typingBoxKeyPress(QKeyEvent *e);
    void showOutcome(const lessons::HintOutcome &out);

    double m_barWidth = 0;        // "|" in the words' font, twips
    double m_chineseLine = 0;     // one line of the Chinese line, twips
    QString m_pendingSound;       // the delayed word sound
    bool m_afterDoubleClick = false;
};

} // namespace exercise
