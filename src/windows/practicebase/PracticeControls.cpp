/*
 * Builds the last-sentence tip and the repeat counters, and leaves their behaviour to the window
 * that asks for them. The tip starts hidden with a provisional gap in its text; fit() has to run
 * once the fonts are final, because it measures them to seat the link and size the panel.
 * ShowTipOverNextLesson then brings a tip up from the next button's mouse moves. The counters come
 * back as bare pointers, with no click handlers connected here.
 */
#include "windows/practicebase/PracticeControls.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "ui/Look.h"
#include <QLabel>

namespace practice {

void ShowTipOverNextLesson(ImageButton *next, QWidget *tip, const std::function<void()> &shown)
{
    // The tip is the connection's context object, so the handler goes with it and does not run on
    // a deleted tip. The caption is read at each move: changing the button's caption is enough to
    // switch the tip on or off.
    QObject::connect(next, &ImageButton::mouseMove, tip, [next, tip, shown](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) {
        if (next->caption() != QStringLiteral("下一课")) return;
        tip->show();
        tip->raise();
        if (shown) shown();
    });
}

LastSentenceTip::LastSentenceTip(QWidget *window, const QString &unit)
    : ui::Area(window, QColor(0xff, 0xfb, 0xe8), QColor(0xd8, 0xc2, 0x86)),
      m_before(QStringLiteral("当前为最后一") + unit + QStringLiteral("，点")), m_after(QStringLiteral("返回首") + unit)
{
    setObjectName(QStringLiteral("SenTipPicture"));
    textLabel = look::MakeLabel(this, m_before + QStringLiteral("    ") + m_after, QPoint(6, 4), 9, look::Ink());
    linkLabel = new ui::ClickLabel(this, QStringLiteral("这里"));
    linkLabel->setObjectName(QStringLiteral("ThisLabel"));
    look::SetTextColor(linkLabel, QColor(0, 0, 255));
    QFont f = linkLabel->font();
    f.setPointSizeF(9);
    f.setUnderline(true);
    linkLabel->setFont(f);
    // The size is taken after the font is set, since fit() works from the link's width.
    platform::AutoSize(linkLabel);
    linkLabel->setCursor(Qt::PointingHandCursor);
    hide();
}

void LastSentenceTip::fit(int right, int top)
{
    // The link "这里" stands in the blank gap of the tip's text: the gap is
    // made as wide as the link needs, whatever width the font gives a blank.
    const QFontMetrics fm(textLabel->font());
    const QString &before = m_before, &after = m_after;
    const int blank = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    // Rounds up to whole blanks and adds two for air, with four as the least. A link of 26 pixels
    // and a blank of 4 give (26 + 12 - 1) / 4 = 9 blanks, a gap of 36, and the link is centred
    // with 5 pixels on each side.
    const int blanks = std::max(4, (linkLabel->width() + 3 * blank - 1) / blank);
    const QString gap(blanks, QLatin1Char(' '));
    textLabel->setText(before + gap + after);
    textLabel->adjustSize();
    linkLabel->move(6 + fm.horizontalAdvance(before) + (fm.horizontalAdvance(gap) - linkLabel->width()) / 2, 4);
    // The 12 pixels are the label's left offset of 6, repeated on the right. With `right` at 500
    // and a text 228 wide, the panel starts at 260 and is 240 wide.
    setGeometry(right - textLabel->width() - 12, top, textLabel->width() + 12, 24);
}

RepeatCounters MakeRepeatCounters(QWidget *parent, QPoint at, const QString &countUp, const QString &countDown,
                                  const QString &intervalUp, const QString &intervalDown)
{
    RepeatCounters c;
    const int x = at.x();
    // The pointers are taken by reference, so each call fills the fields of `c` directly; x is
    // shared, which keeps the columns of both rows aligned.
    auto row = [&](int y, const QString &caption, const QString &name, const QString &unit, QLabel *&captionLabel,
                   QLabel *&number, QLabel *&unitLabel, ImageButton *&up, ImageButton *&down, const QString &upName,
                   const QString &downName) {
        captionLabel = look::MakeLabel(parent, caption, QPoint(x, y), 9.5, look::Ink());
        number = look::MakeLabel(parent, QStringLiteral("0"), QPoint(x + 100, y - 1), 10, look::AccentDark(), true);
        number->setObjectName(name);
        number->setFixedWidth(24);
        number->setAlignment(Qt::AlignCenter);
        unitLabel = look::MakeLabel(parent, unit, QPoint(x + 126, y), 9.5, look::Ink());
        up = look::MakeButton(parent, upName, QStringLiteral("+"), QRect(x + 146, y - 2, 20, 20), look::Face::Quiet);
        down = look::MakeButton(parent, downName, QStringLiteral("-"), QRect(x + 168, y - 2, 20, 20), look::Face::Quiet);
    };
    row(at.y(), QStringLiteral("每句朗读次数："), QStringLiteral("Label12"), QStringLiteral("次"), c.countCaption, c.count,
        c.countUnit, c.countUp, c.countDown, countUp, countDown);
    row(at.y() + 26, QStringLiteral("朗读间隔时间："), QStringLiteral("Label13"), QStringLiteral("秒"), c.intervalCaption,
        c.interval, c.intervalUnit, c.intervalUp, c.intervalDown, intervalUp, intervalDown);
    return c;
}

} // namespace practice
