/*
 * Runs a small frameless form on which two scroll bars set a repeat count and a pause. formLoad
 * takes both texts from the MiniBar, passes them through ClampedSetting and puts them on the
 * scroll bars; a moved scroll bar rewrites the number label beside it. acceptSettings hands those
 * label texts back to the bar and unloads the form, while cancelSettings just unloads it. The bar
 * is looked up again at each use and no pointer to it is kept, so the form works on when the bar
 * is gone.
 */
#include "windows/mini/MiniPlaybackDialog.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "playback/RepeatControl.h"
#include "ui/Look.h"
#include "windows/mini/MiniBar.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using platform::Twips;

namespace {

// Fifteen twips make a pixel at 96 dpi: 5325 / 15 = 355 and 3285 / 15 = 219.
constexpr int kWidth = 355, kHeight = 219; // 5325 × 3285 twips
constexpr int kBand = 28;
constexpr double kBelowBar = 900;          // twips under the bar's top edge

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &g, bool bold = false,
                  const QColor &color = look::Ink())
{
    QLabel *l = look::MakeLabel(parent, text, g, 9, color, bold);
    QFont f = l->font();
    f.setFamily(QStringLiteral("新宋体"));
    l->setFont(f);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QScrollBar *makeBar(QWidget *parent, const char *name, int top, const QRect &g)
{
    auto *b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, top);
    b->setSingleStep(1);
    // A click beside the slider moves a tenth of the range, 10 for a top of 100. Below 10 the
    // integer division gives 0, so the step is held at 1.
    b->setPageStep(std::max(1, top / 10));
    b->setGeometry(g);
    return b;
}

} // namespace

MiniPlaybackDialog::MiniPlaybackDialog(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);

    titleLabel = makeLabel(this, "Label5", QStringLiteral("播放设置"),
                       QRect(look::SealWidth(kBand) + 20, 7, 120, 16), true, Qt::white);
    countCaptionLabel = makeLabel(this, "Label1", QStringLiteral("朗读"), QRect(24, 76, 30, 19));
    countScrollBar = makeBar(this, "HScroll1", MaxCount, QRect(57, 73, 236, 19));
    countValueLabel = makeLabel(this, "Label3", QStringLiteral("1"), QRect(296, 76, 24, 16));
    countValueLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    countUnitLabel = makeLabel(this, "Label6", QStringLiteral("次"), QRect(322, 76, 16, 17));
    intervalCaptionLabel = makeLabel(this, "Label2", QStringLiteral("间隔"), QRect(24, 134, 31, 16));
    intervalScrollBar = makeBar(this, "HScroll2", playback::RepeatControl::MaxInterval, QRect(57, 129, 236, 19));
    intervalValueLabel = makeLabel(this, "Label4", QStringLiteral("0"), QRect(296, 132, 24, 16));
    intervalValueLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    intervalUnitLabel = makeLabel(this, "Label7", QStringLiteral("秒"), QRect(322, 132, 17, 16));
    connect(countScrollBar, &QScrollBar::valueChanged, this, [this] { showCount(); });
    connect(intervalScrollBar, &QScrollBar::valueChanged, this, [this] { showInterval(); });

    okButton = new ImageButton(this, QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("Command2"));
    okButton->setGeometry(74, 178, 91, 29);
    look::StyleButton(okButton, look::Face::Primary);
    connect(okButton, &ImageButton::clicked, this, [this] { acceptSettings(); });

    auto *cancel = new ImageButton(this, QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setGeometry(190, 178, 91, 29);
    cancel->setProperty("index", 0);
    look::StyleButton(cancel, look::Face::Quiet);
    cancelButtons.setTemplate(cancel, [](QWidget *p) { return new ImageButton(p); });
    // The close mark is element 1 of the same array as the cancel button, so the loop below
    // connects both to cancelSettings with their index.
    ImageButton *mark = cancelButtons.load(1);
    mark->setCaption(QStringLiteral("✕"));
    mark->setGeometry(kWidth - 30, 4, 24, 20);
    mark->setToolTip(QStringLiteral("关闭"));
    look::StyleButton(mark, look::Face::TitleBarClose);
    mark->show();
    for (int i : cancelButtons.indexes())
        connect(cancelButtons[i], &ImageButton::clicked, this, [this, i] { cancelSettings(i); });
}

MiniPlaybackDialog::~MiniPlaybackDialog() = default;

// Clamps first and rounds afterwards, so the conversion to int cannot overflow. With top 100,
// "250" gives 100, "-3" gives 0 and "2.5" gives 2, since a half goes to the even neighbour.
int MiniPlaybackDialog::ClampedSetting(const QString &stored, int top)
{
    const double v = vb::Val(stored);
    // std::clamp lets a NaN through, and converting that to int is undefined, so it is caught
    // first. An infinite value also ends as 0 here and not as top.
    if (!std::isfinite(v)) return 0;
    return int(vb::RoundHalfEven(std::clamp(v, 0.0, double(top))));
}

void MiniPlaybackDialog::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));
    MiniBar *bar = Forms::find<MiniBar>();
    // Without a bar the form stays where it is and both settings start at 0.
    if (bar) move(bar->x(), bar->y() + Twips(kBelowBar));
    // What the bar holds, within the dialog's ranges: the dialog only ever
    // gives back numbers it can show.
    const int count = ClampedSetting(bar ? bar->repeatCountText() : QString(), MaxCount);
    const int interval = ClampedSetting(bar ? bar->repeatIntervalText() : QString(), playback::RepeatControl::MaxInterval);
    countScrollBar->setValue(count);
    intervalScrollBar->setValue(interval);
    // setValue sends no signal when the value stays the same. A new scroll bar stands at 0, so a
    // stored count of 0 would leave the "1" from the constructor on the label without this call.
    showCount();
    showInterval();
}

void MiniPlaybackDialog::showCount()
{
    countValueLabel->setText(QString::number(countScrollBar->value()));
}

void MiniPlaybackDialog::showInterval()
{
    intervalValueLabel->setText(QString::number(intervalScrollBar->value()));
}

// Passes on the label texts, not the scroll bar values, so the labels must follow the scroll bars
// at all times.
void MiniPlaybackDialog::acceptSettings()
{
    // The bar may have closed meanwhile: then there is nobody to tell.
    if (MiniBar *bar = Forms::find<MiniBar>()) bar->setPlaybackSettings(countValueLabel->text(), intervalValueLabel->text());
    Forms::Unload(this);
}

void MiniPlaybackDialog::cancelSettings(int)
{
    Forms::Unload(this);
}

void MiniPlaybackDialog::mousePressEvent(QMouseEvent *e)
{
    // The window has no frame of its own, so a press on its bare surface drags it.
    platform::DragWindow(this);
    e->accept();
}

void MiniPlaybackDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QString());
}
