#pragma once
#include "ui/Widgets.h"
#include <QPoint>
#include <QString>
#include <functional>

class ImageButton;
class QLabel;

// Controls that the practice windows build the same way.
namespace practice {

// The tip over the next button at the last sentence: "当前为最后一句，点 这里
// 返回首句", the link "这里" standing in the gap of the text (with `unit`
// "词": at the last word, back to the first word). Hidden; the window places
// it, shows it while the pointer is over its next button captioned "下一课",
// and goes back to the first sentence (or word) on the link.
class LastSentenceTip : public ui::Area {
    Q_OBJECT
public:
    explicit LastSentenceTip(QWidget *window, const QString &unit = QStringLiteral("句"));
    QLabel *textLabel = nullptr;
    ui::ClickLabel *linkLabel = nullptr;
    // The link in the text's gap and the panel around the text, once the
    // fonts are fitted to the screen; its right edge stays at `right`.
    void fit(int right, int top);

private:
    const QString m_before, m_after; // the text on either side of the link
};

// Shows `tip` in front while the pointer moves over the next button `next`
// captioned "下一课" (the last sentence or word); `shown` runs afterwards.
void ShowTipOverNextLesson(ImageButton *next, QWidget *tip, const std::function<void()> &shown = {});

// The counters of plays per sentence and of the pause between them: each a
// caption, its number, its unit and the "+" and "-" buttons, the pause's row
// under the plays' row.
struct RepeatCounters {
    QLabel *countCaption = nullptr, *count = nullptr, *countUnit = nullptr;
    QLabel *intervalCaption = nullptr, *interval = nullptr, *intervalUnit = nullptr;
    ImageButton *countUp = nullptr, *countDown = nullptr, *intervalUp = nullptr, *intervalDown = nullptr;
};
// The rows at `at` (the plays' caption), named Label12 and Label13 for the
// numbers; the buttons get the names given (plays +, plays -, pause +,
// pause -).
RepeatCounters MakeRepeatCounters(QWidget *parent, QPoint at, const QString &countUp, const QString &countDown,
                                  const QString &intervalUp, const QString &intervalDown);

} // namespace practice
