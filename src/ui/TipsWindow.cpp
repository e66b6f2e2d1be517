/*
 * Shows the tips of one page at a time in a frameless window, with a box that decides whether they
 * appear at start. ShowPage is the way in: it saves the old page's flag, has loadPage read the new
 * flag and tips, sets the owner and shows the window. showTip then keeps the text, the counter and
 * the buttons in step with m_current, which counts from 1 and is 0 without tips. Ticking the box
 * changes only showAtStartFlag; storeFlag writes it out on a page change, on unloading or on
 * destruction, so the settings store has to outlive the window.
 */
#include "ui/TipsWindow.h"
#include "ui/Look.h"
#include "core/SettingsStore.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include "ui/Pictures.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using platform::Twips;

namespace {

constexpr int kBand = 26;          // title band of the skin
constexpr int kBottomBand = 180;   // the buttons' band starts here
constexpr int kCheckSize = 15;     // the box's picture
const QColor kInk(0x33, 0x33, 0x33);
const QColor kBandColour(0x2f, 0x6f, 0x82);
const QColor kBody(0xfb, 0xf6, 0xee);
const QColor kBottom(0xf0, 0xe6, 0xd6);


QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, double pt, const QColor &colour,
                  bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Text from a tips file is shown as it stands; a QLabel left to detect the format could take
    // angle brackets for markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(pt);
    f.setBold(bold);
    l->setFont(f);
    look::SetTextColor(l, colour);
    return l;
}

} // namespace

TipsWindow::TipsWindow(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("使用要点"));
    setFixedSize(Twips(5040), Twips(3300));
    // May be null; paintEvent then paints plain bands instead.
    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_tips.png"));

    headingLabel = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("使用要点"), 10.5, Qt::white, true);
    headingLabel->move(12, 4);
    platform::AutoSize(headingLabel);

    // 共 n 条，当前是第 m 条
    auto *counter = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("共"), 9, kInk);
    // The first label serves as entry 0 and as the template; the function makes the labels for
    // entries 1 and 2.
    counterTextLabels.setTemplate(counter, [](QWidget *p) { return new QLabel(p); });
    counterTextLabels.load(1)->setText(QStringLiteral("条，当前是第"));
    counterTextLabels.load(2)->setText(QStringLiteral("条"));
    tipCountLabel = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("0"), 9, kInk, true);
    tipNumberLabel = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("0"), 9, kInk, true);
    for (QLabel *l : {counterTextLabels[0], counterTextLabels[1], counterTextLabels[2], tipCountLabel, tipNumberLabel}) {
        l->show();
        platform::AutoSize(l);
    }
    layoutCounter();

    tipLabel = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("1.提示"), 9, kInk);
    tipLabel->setGeometry(Twips(390), Twips(870), Twips(4260), Twips(1485));
    tipLabel->setWordWrap(true);
    tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QPixmap buttons = ui::LoadPicture(QStringLiteral("\\Bitmap\\button_small.png"));
    auto makeButton = [&](const QString &name, const QString &caption, int left) {
        auto *b = new ImageButton(this, caption);
        b->setObjectName(name);
        b->setGeometry(left, kBottomBand + 9, 60, 24);
        QFont f = b->font();
        f.setPointSizeF(9);
        b->setFont(f);
        // The picture is a strip of five equal parts, so a width that does not divide by 5 is
        // refused and the button keeps its plain look.
        if (!buttons.isNull() && buttons.width() % 5 == 0) b->setPicture(buttons, 5);
        b->setCaptionColor(kInk);
        return b;
    };
    // With buttons 60 wide, the offsets 136 and 72 leave a gap of 4 between the two and a margin
    // of 12 at the right edge.
    previousButton = makeButton(QStringLiteral("Command2"), QStringLiteral("上一条"), width() - 136);
    nextButton = makeButton(QStringLiteral("Command1"), QStringLiteral("下一条"), width() - 72);
    connect(previousButton, &ImageButton::clicked, this, [this] { previousTip(); });
    connect(nextButton, &ImageButton::clicked, this, [this] { nextTip(); });

    closeButton = new ImageButton(this);
    closeButton->setObjectName(QStringLiteral("Command5"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    // Centred in the title band: at 15 twips to a pixel the button is 19 high, and (26 - 19) / 2
    // puts it at 3.
    closeButton->setGeometry(width() - Twips(285) - 5, (kBand - Twips(285)) / 2, Twips(285), Twips(285));
    const QPixmap close = ui::LoadPicture(QStringLiteral("\\Bitmap\\title_close.png"));
    if (!close.isNull() && close.width() % 5 == 0) {
        closeButton->setPicture(close, 5);
    } else {
        closeButton->setCaption(QStringLiteral("✕"));
        closeButton->setCaptionColor(Qt::white);
    }
    connect(closeButton, &ImageButton::clicked, this, [this] { closeTipsWindow(); });

    // The picture of the box stands on the caption's leading blanks; a
    // click on either is a click on the caption.
    showAtStartLabel = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("   启动时显示"), 9, kInk);
    showAtStartLabel->move(12, kBottomBand + 13);
    showAtStartLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    showAtStartLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal; eventFilter turns its mouse events into a toggle.
    showAtStartLabel->installEventFilter(this);
    showAtStartBoxImage = new QLabel(this);
    showAtStartBoxImage->setObjectName(QStringLiteral("Image2"));
    // The mouse passes through the box to the caption below; otherwise the filter on the caption
    // would miss clicks on the box.
    showAtStartBoxImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeShowAtStartLabel();
    drawShowAtStartBox();
}

void TipsWindow::placeShowAtStartLabel()
{
    // The blanks are narrower than the picture: the text starts after it.
    const int blanks = showAtStartLabel->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    // If the blanks are 9 pixels wide, the indent is 15 + 4 - 9 = 10 and the words start at 19, 4
    // pixels after the box. Blanks wider than that need no indent.
    showAtStartLabel->setIndent(qMax(0, kCheckSize + 4 - blanks));
    showAtStartLabel->adjustSize();
    // Uses the caption's height to centre the box, so adjustSize has to come first.
    showAtStartBoxImage->setGeometry(showAtStartLabel->x(), showAtStartLabel->y() + (showAtStartLabel->height() - kCheckSize) / 2, kCheckSize, kCheckSize);
    showAtStartBoxImage->raise();
}

TipsWindow::~TipsWindow()
{
    // Deleted with its owner, without an unload step of its own.
    if (!isUnloaded()) storeFlag();
}

// Leaves cancel alone, so this step never holds up the closing.
void TipsWindow::formUnload(bool &cancel)
{
    (void)cancel;
    storeFlag();
}

void TipsWindow::formLoad()
{
    platform::ScaleForDpi(this, false);
    // The indent and the box's place come from the caption's font and position, which scaling may
    // have changed.
    placeShowAtStartLabel();
}

// Splits "$a$b$" into "a" and "b". Text that does not both start and end with "$" after trimming
// gives no tips, nor does a single "$", which would pass as start and end at once; "$$" gives one
// empty tip.
QStringList TipsWindow::TipsOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('$')) || !t.endsWith(QLatin1Char('$'))) return {};
    QStringList tips = t.mid(1, t.size() - 2).split(QLatin1Char('$'));
    // The pair is replaced first; otherwise each "\r\n" would turn into two line breaks.
    for (QString &tip : tips) tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return tips;
}

void TipsWindow::ShowPage(int pageCode, SettingsStore &settings, QWidget *owner)
{
    // For the same page and store nothing is reloaded, so the current tip and a tick not yet saved
    // stay as they are.
    if (!m_pageLoaded || pageCode != m_page || &settings != m_settings) {
        // The page shown until now keeps the learner's choice.
        if (m_pageLoaded) storeFlag();
        // Must follow storeFlag, which writes through m_settings and m_page and still needs the
        // old page's values.
        m_settings = &settings;
        loadPage(pageCode);
    }
    setOwner(owner);
    // Centred only the first time; later calls leave the window where the learner dragged it.
    if (!m_placed) {
        const QRect area = platform::WorkArea();
        move(area.center() - rect().center());
        m_placed = true;
    }
    Forms::Show<TipsWindow>();
}

void TipsWindow::setOwner(QWidget *owner)
{
    // An owned window stays in front of its owner and goes with it.
    if (parentWidget() == owner) return;
    const QPoint at = pos();
    // setParent hides the window and moves it to (0, 0). Passing the flags keeps it a window of
    // its own, the move below restores its place, and ShowPage shows it again afterwards.
    setParent(owner, windowFlags());
    move(at);
}

void TipsWindow::loadPage(int pageCode)
{
    m_page = pageCode;
    m_pageLoaded = true;
    // Cleared first, so that a page without a setting does not take over the previous page's tick.
    showAtStartFlag = 0;
    // Codes with a practice mode have a flag of their own.
    if (const std::optional<Setting> atStart = SettingsStore::tipsAtStart(pageCode)) {
        // A flag that is not a number leaves the box off.
        const QString flag = m_settings->value(*atStart);
        // The value is rounded before the comparison: "1.4" gives 1 and ticks the box, "1.5" gives
        // 2 and does not.
        if (vb::IsNumeric(flag) && vb::RoundHalfEven(vb::Val(flag)) == 1) showAtStartFlag = 1;
    }
    drawShowAtStartBox();

    // The page code is the file name: page 3 reads "\help\3.knt".
    tipsText = platform::LoadTextFileOrUtf8(
        platform::AppPath(QStringLiteral("\\help\\%1.knt").arg(pageCode)));
    m_tips = TipsOf(tipsText);
    tipCountLabel->setText(QString::number(m_tips.size()));
    showTip(m_tips.isEmpty() ? 0 : 1);
}

// Takes 1 to the number of tips, or 0 to show an empty text; a higher number would read past the
// end of the list.
void TipsWindow::showTip(int number)
{
    m_current = number;
    tipLabel->setText(number >= 1 ? m_tips.at(number - 1) : QString());
    tipNumberLabel->setText(QString::number(number));
    layoutCounter();
    previousButton->setEnabled(number > 1);
    // Stays enabled on the last tip because nextTip wraps around, while the previous button stops
    // at the first.
    nextButton->setEnabled(!m_tips.isEmpty());
}

void TipsWindow::layoutCounter()
{
    // The constructor calls this before tipLabel exists, so the same left edge of 390 twips stands
    // in for it.
    int x = tipLabel ? tipLabel->x() : Twips(390);
    // Labels and numbers alternate in reading order, each starting where the one before ends.
    // showTip repeats this because a number such as 10 is wider than 9.
    for (QLabel *l : {counterTextLabels[0], tipCountLabel, counterTextLabels[1], tipNumberLabel, counterTextLabels[2]}) {
        l->adjustSize();
        l->move(x, kBand + 8);
        x += l->width() + (l == tipCountLabel || l == tipNumberLabel ? 2 : 0);
    }
}

void TipsWindow::nextTip()
{
    if (m_tips.isEmpty()) return;
    // With three tips the order is 1, 2, 3 and then 1 again.
    showTip(m_current < m_tips.size() ? m_current + 1 : 1);
}

void TipsWindow::previousTip()
{
    if (m_current > 1) showTip(m_current - 1);
}

void TipsWindow::drawShowAtStartBox()
{
    // The box is scaled to 15 pixels whether it came from a file or was painted at 16.
    showAtStartBoxImage->setPixmap(ui::CheckPicture(showAtStartFlag == 1).scaled(kCheckSize, kCheckSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TipsWindow::toggleShowAtStart()
{
    showAtStartFlag = showAtStartFlag == 1 ? 0 : 1;
    drawShowAtStartBox();
}

void TipsWindow::storeFlag()
{
    const std::optional<Setting> atStart = SettingsStore::tipsAtStart(m_page);
    // Writes nothing before the first ShowPage, when there is no store, or for a page code without
    // a setting.
    if (m_settings && atStart) m_settings->setValue(*atStart, showAtStartFlag == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void TipsWindow::closeTipsWindow()
{
    Forms::Unload(this);
}

void TipsWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_skin.isNull()) {
        // The skin is stretched over the whole window, whatever its own size.
        p.drawPixmap(rect(), m_skin);
        return;
    }
    p.fillRect(rect(), kBody);
    p.fillRect(QRect(0, 0, width(), kBand), kBandColour);
    p.fillRect(QRect(0, kBottomBand, width(), height() - kBottomBand), kBottom);
    p.setPen(kBandColour);
    // One pixel less each way, because drawRect with a 1-pixel pen would put the right and bottom
    // lines outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Plain labels ignore mouse presses and pass them to the window, so it can also be dragged by its
// heading and tip text.
void TipsWindow::mousePressEvent(QMouseEvent *e)
{
    platform::DragWindow(this);
    e->accept();
}

bool TipsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == showAtStartLabel) {
        // Qt sends a double click in place of the second press. Its release still comes through
        // below, so two quick clicks toggle twice.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return true; // no drag from the caption
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(event);
            // Letting go outside the caption leaves the box as it was.
            if (m->button() == Qt::LeftButton && showAtStartLabel->rect().contains(m->position().toPoint())) toggleShowAtStart();
            return true;
        }
    }
    return VbForm::eventFilter(watched, event);
}
