/*
 * Shows the tips of one help text in a frameless window, one at a time, with a counter and a box
 * that holds the page's start flag. ShowPage is the way in: it loads the page if it differs from
 * the one held, attaches the window to its owner and shows it. Loading reads the flag and the
 * text, TipsOf cuts the text into tips, and showTip brings labels and buttons in line with the
 * current number. A click on the box changes only Check1; storeFlag writes it when another page or
 * store is loaded, on unload, or in the destructor.
 */
#include "ui/Form10.h"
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
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(pt);
    f.setBold(bold);
    l->setFont(f);
    look::SetTextColor(l, colour);
    return l;
}

} // namespace

Form10::Form10(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("使用要点"));
    setFixedSize(Twips(5040), Twips(3300));
    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_tips.png"));

    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("使用要点"), 10.5, Qt::white, true);
    Label1->move(12, 4);
    platform::AutoSize(Label1);

    // 共 n 条，当前是第 m 条
    auto *counter = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("共"), 9, kInk);
    Label3.setTemplate(counter, [](QWidget *p) { return new QLabel(p); });
    Label3.load(1)->setText(QStringLiteral("条，当前是第"));
    Label3.load(2)->setText(QStringLiteral("条"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("0"), 9, kInk, true);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("0"), 9, kInk, true);
    for (QLabel *l : {Label3[0], Label3[1], Label3[2], Label5, Label6}) {
        l->show();
        platform::AutoSize(l);
    }
    layoutCounter();

    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("1.提示"), 9, kInk);
    Label4->setGeometry(Twips(390), Twips(870), Twips(4260), Twips(1485));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QPixmap buttons = ui::LoadPicture(QStringLiteral("\\Bitmap\\button_small.png"));
    auto makeButton = [&](const QString &name, const QString &caption, int left) {
        auto *b = new ImageButton(this, caption);
        b->setObjectName(name);
        b->setGeometry(left, kBottomBand + 9, 60, 24);
        QFont f = b->font();
        f.setPointSizeF(9);
        b->setFont(f);
        // The picture is taken only if its width divides by 5, as 300 gives five parts of 60.
        // Otherwise the button makes do with its caption.
        if (!buttons.isNull() && buttons.width() % 5 == 0) b->setPicture(buttons, 5);
        b->setCaptionColor(kInk);
        return b;
    };
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("上一条"), width() - 136);
    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("下一条"), width() - 72);
    connect(Command2, &ImageButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &ImageButton::clicked, this, [this] { Command1_Click(); });

    Command5 = new ImageButton(this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setToolTip(QStringLiteral("关闭"));
    Command5->setGeometry(width() - Twips(285) - 5, (kBand - Twips(285)) / 2, Twips(285), Twips(285));
    const QPixmap close = ui::LoadPicture(QStringLiteral("\\Bitmap\\title_close.png"));
    if (!close.isNull() && close.width() % 5 == 0) {
        Command5->setPicture(close, 5);
    } else {
        Command5->setCaption(QStringLiteral("✕"));
        Command5->setCaptionColor(Qt::white);
    }
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });

    // The picture of the box stands on the caption's leading blanks; a
    // click on either is a click on the caption.
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("   启动时显示"), 9, kInk);
    Label7->move(12, kBottomBand + 13);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->installEventFilter(this);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeCheckCaption();
    showCheck();
}

void Form10::placeCheckCaption()
{
    // The blanks are narrower than the picture: the text starts after it.
    const int blanks = Label7->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    // With blanks 12 wide the indent is 15 + 4 - 12 = 7, so the text starts at 19, 4 past the
    // picture. The lower limit of 0 matters because QLabel takes a negative indent as a request to
    // choose its own.
    Label7->setIndent(qMax(0, kCheckSize + 4 - blanks));
    Label7->adjustSize();
    Image2->setGeometry(Label7->x(), Label7->y() + (Label7->height() - kCheckSize) / 2, kCheckSize, kCheckSize);
    Image2->raise();
}

Form10::~Form10()
{
    // Deleted with its owner, without an unload step of its own.
    if (!isUnloaded()) storeFlag();
}

void Form10::formUnload(bool &cancel)
{
    (void)cancel;
    storeFlag();
}

void Form10::formLoad()
{
    platform::ScaleForDpi(this, false);
    // The picture's place is worked out from the caption's font and geometry, which scaling can
    // change, so it is set again afterwards.
    placeCheckCaption();
}

QStringList Form10::TipsOf(const QString &text)
{
    const QString t = text.trimmed();
    // The length test rejects a lone "$", which would pass as both start and end. "$a$b$" gives
    // the tips "a" and "b"; text without both outer marks gives no tips at all.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('$')) || !t.endsWith(QLatin1Char('$'))) return {};
    QStringList tips = t.mid(1, t.size() - 2).split(QLatin1Char('$'));
    // The pair is replaced before the single "\r"; the other way round each "\r\n" would become
    // two line breaks.
    for (QString &tip : tips) tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return tips;
}

void Form10::ShowPage(int pageCode, SettingsStore &settings, QWidget *owner)
{
    // For the same page and store nothing is read again, so the current tip and an unsaved tick
    // stay as they are.
    if (!m_pageLoaded || pageCode != m_page || &settings != m_settings) {
        // The page shown until now keeps the learner's choice.
        if (m_pageLoaded) storeFlag();
        // storeFlag works from m_settings and m_page, so both may change only after the old page's
        // flag is written. loadPage in turn reads through the new store, so that is set first.
        m_settings = &settings;
        loadPage(pageCode);
    }
    setOwner(owner);
    // Centred on the first showing only; later the window stays where it was left.
    if (!m_placed) {
        const QRect area = platform::WorkArea();
        move(area.center() - rect().center());
        m_placed = true;
    }
    Forms::Show<Form10>();
}

void Form10::setOwner(QWidget *owner)
{
    // An owned window stays in front of its owner and goes with it.
    if (parentWidget() == owner) return;
    // setParent hides the window and resets its position, so the position is put back by hand, and
    // ShowPage shows the window after this call. Passing the flags keeps it a frameless window;
    // without them it would become a child widget inside the owner.
    const QPoint at = pos();
    setParent(owner, windowFlags());
    move(at);
}

void Form10::loadPage(int pageCode)
{
    m_page = pageCode;
    m_pageLoaded = true;
    // Cleared first, so that a page without a flag does not take over the tick of the page before.
    Check1 = 0;
    // Codes with a practice mode have a flag of their own.
    if (const std::optional<Setting> atStart = SettingsStore::tipsAtStart(pageCode)) {
        // A flag that is not a number leaves the box off.
        const QString flag = m_settings->value(*atStart);
        // The value is rounded before the test: "1" and "1.4" set the box, "0" and "1.5" (rounded
        // to 2) leave it off.
        if (vb::IsNumeric(flag) && vb::RoundHalfEven(vb::Val(flag)) == 1) Check1 = 1;
    }
    showCheck();

    RichTextBox1 = platform::LoadTextFileOrUtf8(
        platform::AppPath(QStringLiteral("\\help\\%1.knt").arg(pageCode)));
    m_tips = TipsOf(RichTextBox1);
    Label5->setText(QString::number(m_tips.size()));
    // Tip numbers count from 1; 0 stands for an empty list and leaves the text blank.
    showTip(m_tips.isEmpty() ? 0 : 1);
}

void Form10::showTip(int number)
{
    m_current = number;
    // The number must lie between 0 and the size of m_tips, as at() does not allow an index past
    // the end.
    Label4->setText(number >= 1 ? m_tips.at(number - 1) : QString());
    Label6->setText(QString::number(number));
    layoutCounter();
    Command2->setEnabled(number > 1);
    Command1->setEnabled(!m_tips.isEmpty());
}

void Form10::layoutCounter()
{
    // The constructor lays out the counter before it makes Label4, so the left edge Label4 will
    // get is used until then.
    int x = Label4 ? Label4->x() : Twips(390);
    for (QLabel *l : {Label3[0], Label5, Label3[1], Label6, Label3[2]}) {
        l->adjustSize();
        l->move(x, kBand + 8);
        // Each label starts where the last one ended, with 2 pixels more after a number: a number
        // at 38 that is 8 wide puts the next label at 48. A number with more digits moves all that
        // follows, hence the new layout in showTip.
        x += l->width() + (l == Label5 || l == Label6 ? 2 : 0);
    }
}

void Form10::Command1_Click()
{
    if (m_tips.isEmpty()) return;
    // Forward wraps round: with 3 tips the order is 1, 2, 3, 1. Back stops at the first tip, where
    // showTip disables its button.
    showTip(m_current < m_tips.size() ? m_current + 1 : 1);
}

void Form10::Command2_Click()
{
    if (m_current > 1) showTip(m_current - 1);
}

void Form10::showCheck()
{
    Image2->setPixmap(ui::CheckPicture(Check1 == 1).scaled(kCheckSize, kCheckSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Form10::Label7_Click()
{
    Check1 = Check1 == 1 ? 0 : 1;
    showCheck();
}

void Form10::storeFlag()
{
    const std::optional<Setting> atStart = SettingsStore::tipsAtStart(m_page);
    // A page code without a flag of its own writes nothing, whatever the box shows.
    if (m_settings && atStart) m_settings->setValue(*atStart, Check1 == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void Form10::Command5_Click()
{
    Forms::Unload(this);
}

void Form10::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_skin.isNull()) {
        p.drawPixmap(rect(), m_skin);
        // The skin covers the whole window, so the plain bands and frame below are drawn only when
        // it could not be loaded.
        return;
    }
    p.fillRect(rect(), kBody);
    p.fillRect(QRect(0, 0, width(), kBand), kBandColour);
    p.fillRect(QRect(0, kBottomBand, width(), height() - kBottomBand), kBottom);
    p.setPen(kBandColour);
    // One less in width and height, because drawRect puts the right and bottom lines just outside
    // the rectangle it is given.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Form10::mousePressEvent(QMouseEvent *e)
{
    // There is no system title bar, so a press on the form's own surface moves the window.
    platform::DragWindow(this);
    e->accept();
}

bool Form10::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label7) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return true; // no drag from the caption
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(event);
            // The click counts on release, and only inside the caption, so moving off before
            // letting go cancels it. A double click brings two releases and so toggles twice.
            if (m->button() == Qt::LeftButton && Label7->rect().contains(m->position().toPoint())) Label7_Click();
            return true;
        }
    }
    return VbForm::eventFilter(watched, event);
}
