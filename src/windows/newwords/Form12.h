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
class Form12 : public PracticeWindow {
    Q_OBJECT
public:
    explicit Form12(QWidget *parent = nullptr);
    ~Form12() override;

    // Owner of the sound under code 2, no tips page; its place is kept in
    // KeyLastLeft/Top for the next lesson.
    static Traits traits();

    // ---- Public variables (they keep their values while the window is not
    // loaded)
    static double KeyLastLeft;   // twips, stored by ExitKey
    static double KeyLastTop;
    int wPlayNum = 0;            // readings of the current word
    QString nys;                 // meaning of the current entry

    // ---- Public procedures
    void iot();                  // show the current word, the phrase step, the captions
    void SetWordRead();          // automatic / manual mode
    void Command3_Click();       // the new-word colour
    void ExitKey();              // close for a lesson change, keeping the place

    // ---- Event procedures (public: the menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void Command1_Click();       // next word (PageDown, Enter)
    void Command2_Click();       // previous word (PageUp)
    void ThisLabel_Click();      // back to the first word
    void Command5_Click();       // read the word (F6)
    void Command4_Click();       // play the sentence (F12)
    void Command11_Click();      // the settings menu (Pause)
    void Timer1_Timer();         // word pause over
    void Timer2_Timer();         // RepeatTimer: sentence pause over
    void Timer3_Timer();         // the spelling box takes the focus
    void Timer4_Timer();         // one word reading done
    void Label1_Click();         // the online dictionary
    void Label4_Click();         // the phonetic chart
    void Label5_Click();         // the meaning revealed
    void WordChineseLate_Click(); // delayed meaning on / off
    // A counter (6 word count, 7 word pause, 8 sentence count, 9 sentence
    // pause) pressed with a mouse button.
    void Counter_MouseDown(int label, Qt::MouseButton button);
    void Counter_MouseMove(int label);
    void Form_KeyDown(int key, Qt::KeyboardModifiers mods);
    void Form_MouseMove();

    // ---- State
    lessons::NewWordWalk Walk;    // the current mark (CurMarkPos, Label12)
    QString CurNewWord;          // the letters before the current mark
    QString SoundWord;           // the headword whose sound the reading plays
    QString PhraseTail;          // Text2: what joins the next marked word
    bool PhraseFound = false;    // the current word and the next make a phrase
    int Check1 = 0;              // DelayedMeaning: 1 on
    // Word count (Label6) and pause (Label7, Timer1); sentence count
    // (Label8) and pause (Label9, Timer2).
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
    std::array<QLabel *, 149> Label10{}; // captions: 7 title, 8/11/12 counter line, 9/10 headings, 148 tip
    ui::ClickLabel *Label1 = nullptr; // headword
    ui::ClickLabel *Label4 = nullptr; // phonetic
    ui::ClickLabel *Label5 = nullptr; // meaning or its mask
    QLabel *Label11 = nullptr;        // number of new words
    QLabel *Label12 = nullptr;        // number of the current word
    QLabel *Label2 = nullptr;         // Chinese line of the sentence
    LabelArray Label3;                // tokens of the example sentence; 0 is the template
    LabelCanvas *SentenceCanvas = nullptr;
    std::array<ui::ClickLabel *, 10> Counter{}; // Label6 .. Label9 at their numbers
    QLabel *Label13 = nullptr;        // "拼写单词："
    QLineEdit *Text3 = nullptr;       // the spelling box
    QWidget *Frame1 = nullptr;        // the spelling row
    QWidget *Picture2 = nullptr;      // line under the box
    QLabel *Image2 = nullptr;         // marker at the box's right end
    QWidget *Picture7 = nullptr;      // tip "拼写正确，请按空格进入下一词" (Picture7(10))
    QWidget *Picture1 = nullptr;      // tip "鼠标左右键调节"
    QLabel *Label14 = nullptr;
    ImageButton *Command5 = nullptr;  // "读词"
    ImageButton *Command4 = nullptr;  // "读句子"
    ImageButton *Command11 = nullptr; // "设置"
    ImageButton *Command2 = nullptr;  // "上一词"
    ImageButton *Command1 = nullptr;  // "下一词" / "下一课" / "首词"
    ControlArray<ImageButton> titleButtons; // (0) close, (4) minimise
    QWidget *SenTipPicture = nullptr; // last-word tip
    QLabel *SenTipLabel = nullptr;    // the tip's text, around the link
    ui::ClickLabel *ThisLabel = nullptr; // "这里": back to the first word
    VbTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr, *Timer4 = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyDown(int key, Qt::KeyboardModifiers mods) override { Form_KeyDown(key, mods); }
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    // Alt alone: normal and slow speed change places.
    void altTapped() override;
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;

private:
    void buildControls();
    void serveMenus();
    void ShowWord();
    void NewWordLayout(const QString &plain);
    void showMeaning(bool masked);
    void revealMeaning();
    void placeCounterLine();
    void setNextCaption();
    void placeLastWordTip();
    void Text3_Change();
    void Text3_KeyPress(QKeyEvent *event, bool *swallow);
    void fitSpellingBox();
    void focusSpelling();
    void showCounter(int label);

    bool m_automatic = false;  // words play one after another by themselves
    QString m_resumeAt;        // the stored new word to start at
};
