/*
 * Lets the learner set two numbers, a repeat count and a pause, and hands them to the open mini
 * bar. formLoad reads the bar's stored texts, brings them into range through ClampedSetting and
 * puts them on the scroll bars. The change handlers copy the scroll bars' values into Label3 and
 * Label4, and Command2_Click sends those label texts back. The labels therefore have to stay in
 * step with the scroll bars, since they are what the bar receives.
 */
#include "windows/mini/Form9.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "playback/RepeatControl.h"
#include "ui/Look.h"
#include "windows/mini/Form3.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using platform::Twips;

namespace {

// Pixels, at 15 twips to the pixel: 355 × 15 = 5325. By the same measure the 900 twips of
// kBelowBar are 60 pixels.
constexpr int kWidth = 355, kHeight = 219; // 5325 × 3285 twips
constexpr int kBand = 28;
constexpr double kBelowBar = 900;          // twips under the bar's top edge

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &g, bool bold = false,
                  const QColor &color = look::Ink())
{
    // Only the face is replaced in a copy of the font, so the size of 9 and the weight given to
    // MakeLabel stay.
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
    // A page is a tenth of the range: 10 for a top of 100. The lower limit of 1 matters for a top
    // below 10, where the whole-number division gives 0.
    b->setPageStep(std::max(1, top / 10));
    b->setGeometry(g);
    return b;
}

} // namespace

Form9::Form9(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);

    Label5 = makeLabel(this, "Label5", QStringLiteral("播放设置"),
                       QRect(look::SealWidth(kBand) + 20, 7, 120, 16), true, Qt::white);
    Label1 = makeLabel(this, "Label1", QStringLiteral("朗读"), QRect(24, 76, 30, 19));
    HScroll1 = makeBar(this, "HScroll1", MaxCount, QRect(57, 73, 236, 19));
    Label3 = makeLabel(this, "Label3", QStringLiteral("1"), QRect(296, 76, 24, 16));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label6 = makeLabel(this, "Label6", QStringLiteral("次"), QRect(322, 76, 16, 17));
    Label2 = makeLabel(this, "Label2", QStringLiteral("间隔"), QRect(24, 134, 31, 16));
    HScroll2 = makeBar(this, "HScroll2", playback::RepeatControl::MaxInterval, QRect(57, 129, 236, 19));
    Label4 = makeLabel(this, "Label4", QStringLiteral("0"), QRect(296, 132, 24, 16));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label7 = makeLabel(this, "Label7", QStringLiteral("秒"), QRect(322, 132, 17, 16));
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll2_Change(); });

    Command2 = new ImageButton(this, QStringLiteral("确定"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(74, 178, 91, 29);
    look::StyleButton(Command2, look::Face::Primary);
    connect(Command2, &ImageButton::clicked, this, [this] { Command2_Click(); });

    auto *cancel = new ImageButton(this, QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setGeometry(190, 178, 91, 29);
    cancel->setProperty("index", 0);
    look::StyleButton(cancel, look::Face::Quiet);
    // The cancel button is element 0 of the array, and the function tells the array how to make
    // further elements. load(1) needs both, so the template is set first.
    Command1.setTemplate(cancel, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *mark = Command1.load(1);
    mark->setCaption(QStringLiteral("✕"));
    mark->setGeometry(kWidth - 30, 4, 24, 20);
    mark->setToolTip(QStringLiteral("关闭"));
    look::StyleButton(mark, look::Face::TitleBarClose);
    mark->show();
    // Runs after load(1), so that the close mark is connected too. The index is captured by value
    // because the loop variable is gone when a click comes.
    for (int i : Command1.indexes())
        connect(Command1[i], &ImageButton::clicked, this, [this, i] { Command1_Click(i); });
}

Form9::~Form9() = default;

// Clamping comes before the rounding and the cast, so a huge number cannot overflow the int: with
// a top of 100, "250" gives 100 and "-3" gives 0. Halves go to the even neighbour, "2.5" to 2 and
// "3.5" to 4. A value that is not finite is turned away first, since a NaN would pass through the
// clamp and has no int value.
int Form9::ClampedSetting(const QString &stored, int top)
{
    const double v = vb::Val(stored);
    if (!std::isfinite(v)) return 0;
    return int(vb::RoundHalfEven(std::clamp(v, 0.0, double(top))));
}

void Form9::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));
    // Without an open bar the dialog keeps its place.
    Form3 *bar = Forms::find<Form3>();
    if (bar) move(bar->x(), bar->y() + Twips(kBelowBar));
    // What the bar holds, within the dialog's ranges: the dialog only ever
    // gives back numbers it can show.
    const int count = ClampedSetting(bar ? bar->mcr() : QString(), MaxCount);
    const int interval = ClampedSetting(bar ? bar->mco() : QString(), playback::RepeatControl::MaxInterval);
    HScroll1->setValue(count);
    HScroll2->setValue(interval);
    // The handlers are called directly because setValue signals only a change. A stored count of 0
    // equals the scroll bar's starting value, so no signal would come and Label3 would go on
    // showing its design text "1".
    HScroll1_Change();
    HScroll2_Change();
}

void Form9::HScroll1_Change()
{
    Label3->setText(QString::number(HScroll1->value()));
}

void Form9::HScroll2_Change()
{
    Label4->setText(QString::number(HScroll2->value()));
}

void Form9::Command2_Click()
{
    // The bar may have closed meanwhile: then there is nobody to tell.
    if (Form3 *bar = Forms::find<Form3>()) bar->setPlaybackSettings(Label3->text(), Label4->text());
    Forms::Unload(this);
}

void Form9::Command1_Click(int)
{
    // The index is ignored: both buttons close without calling setPlaybackSettings.
    Forms::Unload(this);
}

void Form9::mousePressEvent(QMouseEvent *e)
{
    // A frameless window has no title bar to drag by, so a press on the dialog's own surface moves
    // it. The button is not checked.
    platform::DragWindow(this);
    e->accept();
}

void Form9::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The title passed is empty because Label5 carries it.
    look::PaintWindow(p, rect(), kBand, QString());
}
