#pragma once
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include <QPixmap>
#include <QStringList>

class QLabel;
class ImageButton;
class SettingsStore;

// "使用要点": the usage tips of one practice mode, one tip at a time, and the
// box "启动时显示" that decides whether the mode's launcher opens them. The
// mode is its TipsPageCode; its tips come from "\help\<code>.knt", the text
// "$" tip "$" tip ... "$".
class TipsWindow : public VbForm {
    Q_OBJECT
public:
    explicit TipsWindow(QWidget *parent = nullptr);
    ~TipsWindow() override;

    void formLoad() override;
    // The page's flag stored: whenever the window goes away, by its own
    // close, by the program's end, or with the practice window it belongs
    // to (deleted with it, as its child).
    void formUnload(bool &cancel) override;

    // Shows the window for a page (ui::ShowTipsWindow). The page's tips and
    // flag are loaded when the window shows another page than before.
    void ShowPage(int pageCode, SettingsStore &settings, QWidget *owner);
    // The page whose tips are shown; 0 before the first.
    int pageCode() const { return m_page; }

    void nextTip();  // "下一条": after the last tip the first again
    void previousTip();  // "上一条": stops at the first tip
    void toggleShowAtStart();    // "   启动时显示": toggles the box, stored when the window goes
    void closeTipsWindow();  // close: the window unloaded

    QLabel *headingLabel = nullptr;        // "使用要点"
    ControlArray<QLabel> counterTextLabels;     // (0) "共", (1) "条，当前是第", (2) "条"
    QLabel *tipCountLabel = nullptr;        // number of tips
    QLabel *tipNumberLabel = nullptr;        // number of the tip shown, from 1
    QLabel *tipLabel = nullptr;        // the tip
    ImageButton *previousButton = nullptr; // "上一条"
    ImageButton *nextButton = nullptr; // "下一条"
    ImageButton *closeButton = nullptr; // close
    QLabel *showAtStartBoxImage = nullptr;        // picture of the box
    QLabel *showAtStartLabel = nullptr;        // "   启动时显示"
    int showAtStartFlag = 0;                  // the box: 1 show at start, 0 not
    QString tipsText;            // the tips text as loaded

    // The page's tips as the window takes them: the pieces between the "$"
    // marks of a text that starts and ends with "$" (blanks and line breaks
    // around it aside). Any other text, a missing or empty file included,
    // holds no tips.
    static QStringList TipsOf(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPage(int pageCode);
    void showTip(int number);
    void drawShowAtStartBox();
    void storeFlag();
    void layoutCounter();
    void placeShowAtStartLabel();
    void setOwner(QWidget *owner);

    QPixmap m_skin;
    SettingsStore *m_settings = nullptr;
    int m_page = 0;
    bool m_pageLoaded = false;
    bool m_placed = false;
    QStringList m_tips;
    int m_current = 0; // 1-based; 0 when there are no tips
};
