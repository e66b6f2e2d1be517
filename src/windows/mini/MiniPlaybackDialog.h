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
class MiniPlaybackDialog : public VbForm {
    Q_OBJECT
public:
    static constexpr int MaxCount = 100;

    explicit MiniPlaybackDialog(QWidget *parent = nullptr);
    ~MiniPlaybackDialog() override;

    void formLoad() override;

    void showCount();
    void showInterval();
    void acceptSettings();          // 确定
    void cancelSettings(int index); // 0 取消, 1 the close mark

    QLabel *titleLabel = nullptr;       // "播放设置"
    QLabel *countCaptionLabel = nullptr;       // "朗读"
    QScrollBar *countScrollBar = nullptr; // repeat count
    QLabel *countValueLabel = nullptr;       // the count
    QLabel *countUnitLabel = nullptr;       // "次"
    QLabel *intervalCaptionLabel = nullptr;       // "间隔"
    QScrollBar *intervalScrollBar = nullptr; // pause in seconds
    QLabel *intervalValueLabel = nullptr;       // the seconds
    QLabel *intervalUnitLabel = nullptr;       // "秒"
    ImageButton *okButton = nullptr; // "确定"
    ControlArray<ImageButton> cancelButtons; // (0) "取消", (1) close mark

    // A stored count or pause as the dialog shows it: its number, rounded
    // and kept within 0 … top (0 for a text that is no number).
    static int ClampedSetting(const QString &stored, int top);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
};
