#pragma once
#include "lessons/RecordCursor.h"
#include "platform/LabelArray.h"
#include "playback/Playback.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QColor>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class LabelCanvas;
class VbTimer;
namespace ui { class ClickLabel; }
namespace playback { class RepeatControl; }

// The mini window: a small frameless bar that stays above every other
// window and shows the current sentence of the lesson (its words and,
// under them, its Chinese line), reading each sentence a set number of
// times with a pause and then going on to the next by itself, past the last
// one to the first or to the next lesson. Everything the learner does goes
// through its own popup menu (any button but the left one); the left button
// drags the bar. It can be drawn translucent. The main window is hidden
// while it is open.
class Form3 : public PracticeWindow {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    // Owner of the sound (7) and of tips page 6; its place is kept in
    // LastLeft/LastTop.
    static Traits traits();

    // ---- Public variables: they keep their values while the window is
    // closed. The start of the run sets the fonts from the settings; the
    // close stores the window's place and fonts.
    static double LastLeft, LastTop;            // twips
    static double LastFontSize, LastChineseSize; // points; 0: the design size
    static QString LastFontName, LastChineseName; // "": the design font

    // The repeat count (mcr) and the pause in seconds (mco), as stored.
    QString mcr() const;
    QString mco() const;
    // The playback settings dialog's values: the count holds from the next
    // repeat decision, the pause from the next sentence.
    void setPlaybackSettings(const QString &count, const QString &interval);

    void formLoad() override;
    void formUnload(bool &cancel) override;

    // ---- Sentences and sound
    void Command1_Click();   // next sentence (the first past the last, or the next lesson)
    void Command2_Click();   // previous sentence
    void Command3_Click();   // close: settings kept, the main window left as it is
    void Command4_Click();   // play the sentence
    void Timer1_Timer();     // RepeatTimer: again, or the next sentence
    void ShowMiniSentence(); // CurRecord on the bar

    // ---- Menu items
    void AR2_Click() { Command2_Click(); }
    void AR3_Click() { Command1_Click(); }
    void AR4_Click();        // "播放设置"
    void AR5_Click();        // "退出": the main window back, then the close
    void AR6_Click();        // "朗读": the sentence heard mcr times again
    void AR8_Click();        // hide / show the Chinese line
    void AR12_Click();       // word colour
    void AR13_Click();       // background colour
    void AR16_Click();       // translucent or opaque
    void NormalPlay_Click();
    void SlowPlay_Click();
    void EnglishFont_Click();
    void ChineseFont_Click();
    void ResetFont_Click();  // default fonts and colours, the fonts stored at once
    void Check1_Click();     // the bar's height follows the Chinese line's check
    // A press on a word, the Chinese line or the bar: the left button drags
    // the bar, any other pops the menu up at the pointer.
    void Form_MouseDown(Qt::MouseButton button);

    // ---- State
    lessons::RecordCursor Cursor; // the current sentence in kewen
    QString CurRecord;
    playback::RepeatControl *Repeat = nullptr; // mcr, mco and the repeat timer
    QColor wordColor() const { return m_wordColor; }
    QColor backColor() const { return m_backColor; }
    bool translucent() const { return m_translucent; }
    bool chineseWrapped() const { return m_chineseWrapped; }

    // ---- Controls
    LabelArray Label1;                 // word labels; 0 is the template
    LabelCanvas *WordCanvas = nullptr; // paints them
    ui::ClickLabel *Label4 = nullptr;  // the Chinese line
    QLabel *Label2 = nullptr;          // number of the current sentence (hidden)
    QLabel *Label3 = nullptr;          // sentence count (hidden)
    QCheckBox *Check1 = nullptr;       // "显示中文" (hidden)
    VbTimer *Timer1 = nullptr;         // RepeatTimer
    QMenu *AR1 = nullptr;              // the popup menu
    QAction *AR2 = nullptr;            // "上一句(&B) "
    QAction *AR3 = nullptr;            // "下一句(&N) " / "下一课(&N) " / "首句(&F) "
    QAction *AR6 = nullptr;            // "朗读(&R) "
    QMenu *PlayRate = nullptr;         // "播放速度"
    QAction *NormalPlay = nullptr;     // "常速"
    QAction *SlowPlay = nullptr;       // "慢速"
    QAction *AR8 = nullptr;            // "隐藏中文(&C)" / "显示中文(&C)"
    QAction *AR4 = nullptr;            // "播放设置(&P) "
    QMenu *AR11 = nullptr;             // "界面设置"
    QAction *AR13 = nullptr;           // "背景颜色"
    QAction *AR12 = nullptr;           // "字体颜色"
    QMenu *SetFont = nullptr;          // "字体设置"
    QAction *EnglishFont = nullptr;    // "英文字体"
    QAction *ChineseFont = nullptr;    // "中文字体"
    QAction *ResetFont = nullptr;      // "恢复默认"
    QAction *AR16 = nullptr;           // "界面半透明"
    QAction *AR5 = nullptr;            // "退出(&E) "

protected:
    void readSettings(const SettingsStore &settings) override;
    void storeSettings(SettingsStore &settings) const override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void buildControls();
    void buildMenu();
    void setWordColor(const QColor &c);
    void setTranslucent(bool on);
    void setChineseShown(bool on);
    void setNextCaption();
    void syncSpeedTicks();
    void applyFonts(const QFont &english, const QFont &chinese);
    void setChineseLine(const QString &chinese);
    void sizeBar();
    void chooseFont(Setting size, Setting name, bool english);
    void relayoutWords();
    double screenWidth() const;

    QColor m_wordColor;
    QColor m_backColor;
    bool m_translucent = false;
    bool m_chineseWrapped = false;
    double m_barWidth = 0;     // "|" in the English font
    double m_chineseLine = 0;  // one line of the Chinese text
    playback::Segment m_segment;
    QString m_resumeAt;   // the stored sentence to start at
};
