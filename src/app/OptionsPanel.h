#pragma once
#include <QPixmap>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class ImageButton;

namespace app {

// The playback options panel of the main window (its Picture2): engine,
// speed, voice, automatic next lesson and automatic sign-in. It shows the
// state of Playback and hands every change of selection, by mouse or by
// keyboard, to Playback; refusals come back as the button of the engine in
// use selected again.
class OptionsPanel : public QWidget {
    Q_OBJECT
public:
    // Laid out in design twips; made with the window's other controls,
    // before the window is fitted to the screen.
    explicit OptionsPanel(QWidget *parent = nullptr);

    // Shows the buttons as Playback has them.
    void syncFromPlayback();

    // "当前用户自动登录": ticking it (by the learner or by code) stores "1",
    // unticking "0", through this hook (the sign-in window's flag).
    std::function<void(const QString &flag)> onAutoLoginFlag;
    // Sets the box; its click behaviour runs when the value changes.
    void setAutoLogin(bool on);

    // "选项" shows the panel, the close button hides it.
    void showPanel();

    ImageButton *closeButton = nullptr;   // close
    QGroupBox *engineGroup = nullptr;        // "选择发音引擎"
    QRadioButton *mediaPlayerButton = nullptr;    // "默认": media player
    QRadioButton *mciButton = nullptr;    // "备选1": multimedia control
    QRadioButton *secondEngineButton = nullptr;    // "备选2": second engine
    QGroupBox *speedGroup = nullptr;        // "播放速度"
    QRadioButton *normalSpeedButton = nullptr;    // "常速"
    QRadioButton *slowSpeedButton = nullptr;    // "慢速"
    QGroupBox *voiceGroup = nullptr;        // "选择语音"
    QRadioButton *britishVoiceButton = nullptr;    // "英音"
    QRadioButton *americanVoiceButton = nullptr;    // "美音"
    QCheckBox *autoNextLessonBox = nullptr;        // "自动跳转下一课"
    QCheckBox *autoSignInBox = nullptr;        // "当前用户自动登录"
    QWidget *speedTipPanel = nullptr;        // speed tip (a sibling, over the panel)
    QLabel *speedTipLabel = nullptr;          // its text

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *) override;

private:
    void showTip();
    void hideTip();
    bool overSpeedOption(const QPoint &global) const;
    QPixmap m_skin;   // "\Bitmap\skin_options.png" when the program folder has it
    bool m_syncing = false;
    // The engine or voice button that a change of selection has just acted
    // on: the click that made the change doesn't act a second time.
    QRadioButton *m_justSelected = nullptr;
};

} // namespace app
