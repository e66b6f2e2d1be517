#pragma once
#include "platform/ControlArray.h"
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
class Form1 : public PracticeWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Owner of the sound and tips page 2; its place is kept in SenLastLeft/Top.
    static Traits traits();

    // ---- Public variables: they keep their values while the window is not
    // loaded.
    static double SenLastLeft;   // twips, stored by ExitSen
    static double SenLastTop;
    // True while a play started by Command4_Click sounds; the engines' end
    // watch clears it.
    static bool CurrentReadSen;
    // Recall mode: no word of the sentence was hidden when last computed.
    static bool SenShow;

    // ---- Public procedures
    void ExitSen();          // close, storing the window's position
    void Command4_Click();   // play the current sentence from its start
    void mkd();              // render CurrentSenRecord


    // ---- Event procedures (public: the shared menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void Command1_Click();   // next sentence (PageDown)
    void Command2_Click();   // previous sentence (PageUp)
    void ThisLabel_Click();  // back to the first sentence
    void Command5_Click();   // repeat count +
    void Command8_Click();   // repeat count -
    void Command10_Click();  // pause +
    void Command9_Click();   // pause -
    void Timer1_Timer();     // RepeatTimer
    void Timer2_Timer();     // focus into the spelling box
    void Timer3_Timer();     // recall double click: all words shown or hidden

    void Image1_MouseUp();   // browse / recall mode
    void Image2_MouseUp();   // Chinese shown
    void Image3_MouseUp();   // new words coloured
    void Image4_MouseUp();   // auto-play
    void Image10_Click();    // settings menu
    void Label10_Click(int index);
    void Label4_Click();
    void Label1_DblClick(int index);
    void Label1_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void Label3_Click();     // new-word colour

    void Image5_MouseDown(); // A-B
    void Image5_Click();
    void Image5_MouseMove();
    void Label19_Click();    // A-B cancel

    void Command18_Click(int index); // recorder: 0 record, 1 stop, 2 play, 3 lesson's reading
    void Command11_Click();  // recorder panel close
    void Command16_Click();  // spelling panel close
    void Command14_Click();  // edit panel: save
    void Command15_Click();  // edit panel: cancel
    void ChangeCommand_Click();
    void Label18_Click();    // note placeholder
    void Text2_LostFocus();  // note box left: record saved
    void Form_KeyDown(int key, Qt::KeyboardModifiers mods);
    void Form_MouseMove();

    // The sentence window's only writer of a record: CurrentEnglish, the
    // Chinese line and the note box into the current record of kewen.
    void SaveSenRecord();
    // F1: the spelling of the sentence starts again.
    void RestartSpelling();

    // ---- Current sentence
    lessons::RecordCursor Cursor;  // the current record in kewen
    QString CurrentSenRecord;
    QString CurrentEnglish;     // with its marks
    QString CurrentScores;
    std::array<double, 4> CurrentTimes{}; // UK start, UK end, US start, US end
    double SavedSenStart = 0, SavedSenEnd = 0; // the sentence's segment
    bool AutoPlayFlag = false;
    // Repeat count (Label12) and pause (Label13).
    playback::RepeatControl *Repeat = nullptr;
    // The A-B button's points (Image5).
    std::unique_ptr<playback::ABPoints> abPoints;
    int abStep() const;
    QString SpellTarget, SpellTyped;

    // ---- Display options (hidden option buttons)
    bool Option1 = false;  // browse mode ("显示英文"); false: recall mode
    bool Option2 = false;  // Chinese line and note shown
    bool Option3 = false;  // new words coloured
    bool Option4 = false;  // auto-play

    // ---- Controls
    LabelArray Label1;            // word labels; 0 is the template
    LabelCanvas *WordCanvas = nullptr;
    std::array<QLabel *, 33> Label10{}; // captions, samples, prompts
    QLabel *Label2 = nullptr;     // lesson title
    QLabel *Label3 = nullptr;     // new-word colour swatch "A"
    QLabel *Label4 = nullptr;     // Chinese line
    QLabel *Label6 = nullptr;     // sentence count
    QLabel *Label7 = nullptr;     // current sentence number
    QLabel *Label11 = nullptr;    // pass number
    QLabel *Label12 = nullptr;    // RepeatCount
    QLabel *Label13 = nullptr;    // IntervalSeconds
    QLabel *Label18 = nullptr;    // "[点击此处添加注释]"
    QLabel *Label19 = nullptr;    // A-B cancel link "这里"
    QLabel *SenTipLabel = nullptr;
    QLabel *ThisLabel = nullptr;  // "这里": back to the first sentence
    QString SenEnglishTextLabel;  // the plain sentence to spell
    std::array<ui::ClickLabel *, 5> Image{}; // Image1..Image4 check images (index 1-4)
    ui::ClickLabel *Image10 = nullptr; // settings
    QLabel *Image8 = nullptr;     // A-B icon
    ui::ClickLabel *Image5 = nullptr;  // A-B hit area
    ImageButton *Command1 = nullptr;  // "下一句" / "下一课" / "首句"
    ImageButton *Command2 = nullptr;  // "上一句"
    ImageButton *Command4 = nullptr;  // "朗读"
    ImageButton *Command5 = nullptr, *Command8 = nullptr;   // repeat + -
    ImageButton *Command10 = nullptr, *Command9 = nullptr;  // pause + -
    ControlArray<ImageButton> titleButtons;  // (0) close, (4) minimise
    ControlArray<ImageButton> Command18; // recorder buttons
    ImageButton *Command11 = nullptr;    // recorder close
    ImageButton *Command12 = nullptr;    // tips (outside the client area)
    ImageButton *Command13 = nullptr;    // settings menu (outside the client area)
    ImageButton *Command14 = nullptr, *Command15 = nullptr, *ChangeCommand = nullptr;
    ImageButton *Command16 = nullptr;    // spelling panel close
    QPlainTextEdit *Text1 = nullptr;     // spelling box
    QPlainTextEdit *Text2 = nullptr;     // note box
    QPlainTextEdit *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr; // edit panel
    QWidget *Picture1 = nullptr;         // word look-up popup
    ui::Panel *Picture2 = nullptr; // spelling panel
    QWidget *Picture3 = nullptr;         // note placeholder panel
    QWidget *Picture4 = nullptr;         // sentence frame mark: its right edge is the margin
    ui::Panel *Picture5 = nullptr; // recorder panel
    QWidget *Picture7 = nullptr;         // Chinese cover with the mask Label10(26)
    ui::Panel *Picture8 = nullptr; // edit panel
    QWidget *Picture9 = nullptr;         // A-B prompt
    QWidget *Picture10 = nullptr;        // spelling verdict
    QWidget *Picture11 = nullptr;        // spelling hint
    QWidget *SenTipPicture = nullptr;    // last-sentence tip
    QWidget *ChineseFrame = nullptr;     // holds Label4, Text2, Picture3
    VbTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
    sentence::VoiceRecorder *MMControl1 = nullptr;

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
    void keyDown(int key, Qt::KeyboardModifiers mods) override { Form_KeyDown(key, mods); }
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
    void Text1_KeyPress(QKeyEvent *e, bool *swallow);
    void walkToResumePosition();
    void renderFromCursor();
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;
    void noteMarksReplaced(bool replaced);
    void keepTypedNote();
    void serveMenus();
    void OpenSenWrite_Click();
    // The window loads again so that its load applies new fonts, at the
    // same sentence and place.
    void restartWindow() override;

    QColor m_swatch;
    QString m_spellingBox;   // the stored spelling-box flag ("0": closed)
    QString m_resumeAt;      // the stored sentence to start at
    QFont m_english;      // English word font (template Label1(0))
    double m_barWidth = 0;       // Label10(24): "|" in the English font
    double m_chineseLine = 0;    // Label10(25): one line of Chinese
};
