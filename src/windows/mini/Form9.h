#pragma once
#include "platform/ControlArray.h"
#include "platform/Forms.h"

class QLabel;
class QScrollBar;
class ImageButton;

// "播放设置": the mini window's playback settings, how many times each
// sentence is read (0 to 100) and how many seconds pass between two
// readings (0 to 60), on two scroll bars. 确定 gives both to the bar;
// 取消 and the close mark give nothing. Not modal: the bar plays on.
class Form9 : public VbForm {
    Q_OBJECT
public:
    static constexpr int MaxCount = 100;

    explicit Form9(QWidget *parent = nullptr);
    ~Form9() override;

    void formLoad() override;

    void HScroll1_Change();
    void HScroll2_Change();
    void Command2_Click();          // 确定
    void Command1_Click(int index); // 0 取消, 1 the close mark

    QLabel *Label5 = nullptr;       // "播放设置"
    QLabel *Label1 = nullptr;       // "朗读"
    QScrollBar *HScroll1 = nullptr; // repeat count
    QLabel *Label3 = nullptr;       // the count
    QLabel *Label6 = nullptr;       // "次"
    QLabel *Label2 = nullptr;       // "间隔"
    QScrollBar *HScroll2 = nullptr; // pause in seconds
    QLabel *Label4 = nullptr;       // the seconds
    QLabel *Label7 = nullptr;       // "秒"
    ImageButton *Command2 = nullptr; // "确定"
    ControlArray<ImageButton> Command1; // (0) "取消", (1) close mark

    // A stored count or pause as the dialog shows it: its number, rounded
    // and kept within 0 … top (0 for a text that is no number).
    static int ClampedSetting(const QString &stored, int top);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
};
