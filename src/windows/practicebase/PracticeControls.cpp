#include "windows/practicebase/PracticeControls.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "ui/Look.h"
#include <QLabel>

namespace practice {

void ShowTipOverNextLesson(ImageButton *next, QWidget *tip, const std::function<void()> &shown)
{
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
    SenTipLabel = look::MakeLabel(this, m_before + QStringLiteral("    ") + m_after, QPoint(6, 4), 9, look::Ink());
    ThisLabel = new ui::ClickLabel(this, QStringLiteral("这里"));
    ThisLabel->setObjectName(QStringLiteral("ThisLabel"));
    look::SetTextColor(ThisLabel, QColor(0, 0, 255));
    QFont f = ThisLabel->font();
    f.setPointSizeF(9);
    f.setUnderline(true);
    ThisLabel->setFont(f);
    platform::AutoSize(ThisLabel);
    ThisLabel->setCursor(Qt::PointingHandCursor);
    hide();
}

void LastSentenceTip::fit(int right, int top)
{
    // The link "这里" stands in the blank gap of the tip's text: the gap is
    // made as wide as the link needs, whatever width the font gives a blank.
    const QFontMetrics fm(SenTipLabel->font());
    const QString &before = m_before, &after = m_after;
    const int blank = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    const int blanks = std::max(4, (ThisLabel->width() + 3 * blank - 1) / blank);
    const QString gap(blanks, QLatin1Char(' '));
    SenTipLabel->setText(before + gap + after);
    SenTipLabel->adjustSize();
    ThisLabel->move(6 + fm.horizontalAdvance(before) + (fm.horizontalAdvance(gap) - ThisLabel->width()) / 2, 4);
    setGeometry(right - SenTipLabel->width() - 12, top, SenTipLabel->width() + 12, 24);
}

RepeatCounters MakeRepeatCounters(QWidget *parent, QPoint at, const QString &countUp, const QString &countDown,
                                  const QString &intervalUp, const QString &intervalDown)
{
    RepeatCounters c;
    const int x = at.x();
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
