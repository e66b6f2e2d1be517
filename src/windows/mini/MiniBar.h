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
class MiniBar : public PracticeWindow {
    Q_OBJECT
public:
    explicit MiniBar(QWidget *parent = nullptr);
    ~MiniBar() override;

    // Owner of the sound (7) and of tips page 6; its place is kept in
    // LastLeft/LastTop.
    static Traits traits();

    // ---- Public variables: they keep their values while the window is
    // closed. The start of the run sets the fonts from the settings; the
    // close stores the window's place and fonts.
    static double keptLeft, keptTop;            // twips
    static double keptEnglishFontSize, keptChineseFontSize; // points; 0: the design size
    static QString keptEnglishFontName, keptChineseFontName; // "": the design font

    // The repeat count (mcr) and the pause in seconds (mco), as stored.
    QString repeatCountText() const;
    QString repeatIntervalText() const;
    // The playback settings dialog's values: the count holds from the next
    // repeat decision, the pause from the next sentence.
    void setPlaybackSettings(const QString &count, const QString &interval);

    void formLoad() override;
    void formUnload(bool &cancel) override;

    // ---- Sentences and sound
    void nextSentence();   // next sentence (the first past the last, or the next lesson)
    void previousSentence();   // previous sentence
    void closeBar();   // close: settings kept, the main window left as it is
    void playSentence();   // play the sentence
    void repeatOrNextSentence();     // RepeatTimer: again, or the next sentence
    void showCurrentSentence(); // CurRecord on the bar

    // ---- Menu items
    void previousItemTriggered() { previousSentence(); }
    void nextItemTriggered() { nextSentence(); }
    void showPlaybackSettings();        // "播放设置"
    void exitBar();        // "退出": the main window back, then the close
    void readAgain();        // "朗读": the sentence heard mcr times again
    void toggleChineseShown();        // hide / show the Chinese line
    void chooseWordColor();       // word colour
    void chooseBackColor();       // background colour
    void toggleTranslucent();       // translucent or opaque
    void setNormalSpeed();
    void setSlowSpeed();
    void chooseEnglishFont();
    void chooseChineseFont();
    void resetFontsAndColors();  // default fonts and colours, the fonts stored at once
    void fitHeightToChineseLine();     // the bar's height follows the Chinese line's check
    // A press on a word, the Chinese line or the bar: the left button drags
    // the bar, any other pops the menu up at the pointer.
    void barPressed(Qt::MouseButton button);
    // A bar that has grown from `before` (its place and size) past the
    // screen's edge moves back onto the screen.
    void keepOnScreen(const QRect &before);

    // ---- State
    lessons::RecordCursor Cursor; // the current sentence in lessonText
    QString CurRecord;
    playback::RepeatControl *Repeat = nullptr; // mcr, mco and the repeat timer
    QColor wordColor() const { return m_wordColor; }
    QColor backColor() const { return m_backColor; }
    bool translucent() const { return m_translucent; }
    bool chineseWrapped() const { return m_chineseWrapped; }

    // ---- Controls
    LabelArray wordLabels;                 // word labels; 0 is the template
    LabelCanvas *WordCanvas = nullptr; // paints them
    ui::ClickLabel *chineseLabel = nullptr;  // the Chinese line
    QLabel *sentenceNumberLabel = nullptr;          // number of the current sentence (hidden)
    QLabel *sentenceCountLabel = nullptr;          // sentence count (hidden)
    QCheckBox *chineseShownCheck = nullptr;       // "显示中文" (hidden)
    VbTimer *repeatTimer = nullptr;         // RepeatTimer
    QMenu *barMenu = nullptr;              // the popup menu
    QAction *previousItem = nullptr;            // "上一句(&B) "
    QAction *nextItem = nullptr;            // "下一句(&N) " / "下一课(&N) " / "首句(&F) "
    QAction *readAgainItem = nullptr;            // "朗读(&R) "
    QMenu *speedMenu = nullptr;         // "播放速度"
    QAction *normalSpeedItem = nullptr;     // "常速"
    QAction *slowSpeedItem = nullptr;       // "慢速"
    QAction *chineseShownItem = nullptr;            // "隐藏中文(&C)" / "显示中文(&C)"
    QAction *playbackSettingsItem = nullptr;            // "播放设置(&P) "
    QMenu *appearanceMenu = nullptr;             // "界面设置"
    QAction *backColorItem = nullptr;           // "背景颜色"
    QAction *wordColorItem = nullptr;           // "字体颜色"
    QMenu *fontMenu = nullptr;          // "字体设置"
    QAction *englishFontItem = nullptr;    // "英文字体"
    QAction *chineseFontItem = nullptr;    // "中文字体"
    QAction *resetFontsItem = nullptr;      // "恢复默认"
    QAction *translucentItem = nullptr;           // "界面半透明"
    QAction *exitItem = nullptr;            // "退出(&E) "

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
    // The bar at a new size; one that grows past the screen's edge moves
    // back onto it.
    void resizeBar(const QSize &size);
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
