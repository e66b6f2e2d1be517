#pragma once
#include "lessons/LessonLayout.h"
#include "platform/ControlArray.h"
#include "windows/practicebase/PracticeWindow.h"
#include "windows/practicebase/ReadingWindow.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class ImageButton;
class VbTimer;

namespace lookup { class WordPopup; }
namespace ui {
class ClickLabel;
class LessonPanel;
class Panel;
class TextViewport;
}

// "英汉互译": the whole lesson in a scrolling text panel, the Chinese, the
// English or both hidden until the learner uncovers them, sentence by
// sentence: "点出中文" (a click on a band shows a Chinese line), "点出英文" (a
// click on a sentence's covers shows its English), "点出全部" (a click on the
// words shows them; the pointer over a hidden sentence plays it), besides
// the plain running text and the bilingual list the stored mode may ask
// for. A sentence plays once from its play button. Ctrl+click marks new
// words in the modes that write the lesson back. The window opens over the
// main window, or maximised, and keeps no place of its own.
class Form15 : public PracticeWindow {
    Q_OBJECT
public:
    explicit Form15(QWidget *parent = nullptr);
    ~Form15() override;

    // Owner of the sound under code 8 (no repeat timer: a sentence plays
    // once) and of tips page 7 (shown at the start unless its flag is a
    // number other than 1).
    static Traits traits();

    // ---- Public variables: they keep their values while the window is not
    // loaded, so a stored value that does not read leaves them as they were.
    static int DisplayMode;        // 1 running text, 2 bilingual, 3 Chinese hidden, 4 English hidden, 5 both
    static bool AutoNextSentence;  // [全文模式] 自动播放: the first sentence underlined at the opening

    // ---- Public procedures
    void ClickExit();              // close to the main window
    void MaximiseToggle();         // the window opens again in the other frame
    void NextSentence();           // the sentence after the current one underlined

    // ---- Event procedures (public: the shared menus and tests call them)
    void formLoad() override;
    void formUnload(bool &cancel) override;

    void Label10_MouseUp(int index);   // a mode tab
    void Label19_Click();              // "重置"
    void Image8_MouseDown(int index, Qt::MouseButton button);
    void Image8_MouseUp(int index);
    void Label1_MouseDown(int index);
    void Label1_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void Label1_MouseMove(int index);  // the pointer over a word: a hidden sentence plays
    void Label1_DblClick(int index);
    void Label7_MouseDown(int index);
    void Label7_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void wil_MouseDown(int index);
    void wil_Click(int index);
    void Label2_MouseDown(int index);
    void Label2_Click(int index);
    void Picture7_Click();             // the bare text: the sound stops
    void ShowNoteBox();
    void Command5_Click();             // the spelling box closes
    void OpenLyWrite_Click();
    void Timer2_Timer();               // the focus holder takes the keyboard
    void Combo1_KeyDown(int key);

    // ---- State
    lessons::LessonLayout Layout;  // Label1 and the other laid-out arrays
    QString RichTextBox1;         // the lesson text as opened
    int CurrentRecordLabel = 0;   // record tail of the current sentence, 0: none
    QString RepeatCount;          // [全文模式] 朗读次数 as stored: 0 keeps the pointer's plays silent
    QString Label17;              // the Chinese of the current sentence (never shown)
    int Check3 = 0;               // [全文模式] 显示生词: new words in their colour
    // The new-word colour (the near-black of hidden new words while they
    // are not shown).
    QColor newWordColour() const { return m_newWordColour; }

    // ---- Controls
    ui::TextViewport *Picture1 = nullptr;  // the viewport with its scroll bar
    ui::LessonPanel *Picture7 = nullptr;   // the text panel
    lookup::WordPopup *Picture4 = nullptr; // the look-up popup
    std::array<QLabel *, 7> Label12{};     // 0 spelling box caption, 1 title, 6 course and lesson
    // The mode tabs: 2 "点出中文", 3 "点出英文", 4 "点出全部"; 0 "原文模式" and
    // 1 "对照模式" on view only while their mode is shown.
    std::array<ui::ClickLabel *, 5> Label10{};
    QLabel *Label8 = nullptr;          // the lesson's English title over the running text
    ui::ClickLabel *Image15 = nullptr; // the settings menu
    ImageButton *Command13 = nullptr;  // the settings menu, in the maximised frame
    ui::ClickLabel *Label19 = nullptr; // "重置", in the maximised frame
    ControlArray<ImageButton> Command7; // 0 close, 1 minimise
    ImageButton *Command14 = nullptr;  // "上一课"
    ImageButton *Command15 = nullptr;  // "下一课"
    ImageButton *Command5 = nullptr;   // the spelling box's close button
    ui::Panel *Picture3 = nullptr;     // the spelling box
    QPlainTextEdit *Text1 = nullptr;   // free spelling, and a sentence's note
    QWidget *Picture9 = nullptr;       // the bottom bar: course and lesson
    QWidget *Frame2 = nullptr;         // holder above the window's top edge
    QComboBox *Combo1 = nullptr;       // keeps the keyboard for the arrow keys
    VbTimer *Timer2 = nullptr;

signals:
    // The laid-out lesson was shown (tests).
    void laidOut();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void readSettings(const SettingsStore &settings) override;
    // The display mode is kept for the settings ([英汉互译] 学习方式).
    void storeSettings(SettingsStore &settings) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool controlKeyPress(QWidget *control, QKeyEvent *event) override;
    void titleButtonClicked(int index, Qt::KeyboardModifiers mods) override;
    // The window's body and its title strip.
    void bodyDoubleClicked() override { MaximiseToggle(); }

private:
    void buildControls();
    void buildSpellingBox();
    void buildOffWindowControls();
    void connectPanel();
    void placeFrame(bool maximised);
    void placeEdges();
    void markModeTab(int mode);
    void LayoutLesson();
    void RevealSentence(int index);
    void HoverSentence(int index);
    void CoverToggle(int index);
    void ToggleNewWord(int index);
    void setSpellingBoxShown(bool shown);
    void focusHolder();
    void refreshPanel();
    void serveMenus();
    double s(double twips) const { return twips * scaleFactor(); }

    reading::ReadingFonts m_fonts; // Label1(0) and Label2(0), fitted to the screen
    QColor m_newWordColour;
    reading::PlayButtonPress m_playButton;
};
