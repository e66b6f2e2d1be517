/*
 * Shows a chart of 48 phonetic symbols and plays the sample of the one clicked. One table gives
 * the symbols, the sample names and the places, and it is addressed by an index from 1 to 48
 * throughout. A hot-spot widget over each symbol reports the mouse: a press shows a frame, a
 * release hides it, and a left click plays the sample through Playback. The background is a stored
 * picture or, when there is none, a drawing made from the same table.
 */
#include "ui/PhoneticChartWindow.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "playback/Playback.h"
#include "ui/Pictures.h"
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

using platform::Twips;

namespace {

// The chart: each hot spot's symbol, sample name and place in twips (all
// 525 high). Two symbols share the sample "e-sound".
struct ChartSymbol {
    // UTF-16, as QString::fromUtf16 needs it. The sample is a bare ASCII file name; SampleFile
    // adds the folder and the extension.
    const char16_t *symbol;
    const char *sample;
    int left, top, width;
};

constexpr int kHotSpotHeight = 525;

// A row's position is its identity: hot spot i uses row i - 1, so "e" is 35 and "ə" is 37. The
// count 48 is also written out in entry() and in the loops that build and draw the chart, so a new
// row means changing them all.
constexpr ChartSymbol PhoneticChart[48] = {
    {u"p", "p", 2805, 1005, 570},         {u"t", "t", 3405, 1005, 570},
    {u"k", "k", 3990, 1005, 570},         {u"f", "f", 4590, 1005, 570},
    {u"s", "si", 5205, 1005, 570},        {u"θ", "s", 5805, 1005, 570},
    {u"ʃ", "ss", 6405, 1005, 570},        {u"h", "h", 7035, 1005, 570},
    {u"tʃ", "tss", 2790, 1560, 570},      {u"ts", "ts", 3405, 1560, 570},
    {u"tr", "tr", 3975, 1560, 570},       {u"b", "b", 2805, 2190, 570},
    {u"d", "d", 3390, 2190, 570},         {u"g", "g", 3990, 2190, 570},
    {u"v", "v", 4590, 2190, 570},         {u"ð", "qq", 5205, 2190, 570},
    {u"z", "z", 5805, 2190, 570},         {u"ʒ", "n3", 6405, 2190, 570},
    {u"r", "r", 7035, 2190, 570},         {u"dʒ", "d3", 2790, 2775, 570},
    {u"dz", "dz", 3375, 2760, 570},       {u"dr", "dr", 3975, 2775, 570},
    {u"j", "j", 2790, 3330, 570},         {u"w", "w", 3375, 3330, 570},
    {u"m", "m", 3975, 3330, 570},         {u"n", "n", 4590, 3315, 570},
    {u"ŋ", "ng", 5190, 3330, 570},        {u"l", "l", 5790, 3330, 570},
    {u"iː", "i-sound2", 2790, 4200, 570}, {u"əː", "er-sound", 3390, 4170, 570},
    {u"ɑː", "a-sound2", 4005, 4170, 570}, {u"ɔː", "o-sound2", 4620, 4170, 570},
    {u"uː", "u-sound2", 5205, 4185, 570}, {u"i", "i-sound", 2790, 4845, 570},
    {u"e", "e-sound", 3392, 4845, 570},   {u"æ", "an-sound", 3994, 4845, 570},
    {u"ə", "e-sound", 4610, 4845, 570},   {u"ʌ", "^-sound", 5198, 4845, 570},
    {u"ɔ", "o-sound", 5800, 4845, 570},   {u"u", "u-sound", 6405, 4845, 570},
    {u"ei", "ei", 2790, 5460, 585},       {u"ai", "ai", 3390, 5460, 585},
    {u"ɔi", "oi", 3990, 5460, 585},       {u"əu", "eu", 4590, 5460, 585},
    {u"au", "ao", 5205, 5460, 585},       {u"iə", "ir", 5805, 5460, 585},
    {u"ɛə", "er", 6405, 5460, 585},       {u"uə", "uer", 7005, 5460, 585},
};

// Turns an index from 1 to 48 into a table row and gives null for any other. The loops below
// dereference the result unchecked because they stay within that range.
const ChartSymbol *entry(int index)
{
    return index >= 1 && index <= 48 ? &PhoneticChart[index - 1] : nullptr;
}

QRect hotSpotRect(const ChartSymbol &s)
{
    return QRect(Twips(s.left), Twips(s.top), Twips(s.width), Twips(kHotSpotHeight));
}

} // namespace

PhoneticHotSpot::PhoneticHotSpot(QWidget *parent) : QWidget(parent) {}

void PhoneticHotSpot::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(e->button());
    // An accepted press stops here instead of passing on to the window behind the hot spot.
    e->accept();
}

void PhoneticHotSpot::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A quick second click is another click.
    mousePressEvent(e);
}

void PhoneticHotSpot::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseUp(e->button());
    // A click needs the left button and a release inside the spot, so dragging off cancels it.
    // mouseUp goes out first, which hides the frame before the sample is started.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

PhoneticChartWindow::PhoneticChartWindow(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form19"));
    // CustomizeWindowHint turns off the default decorations, leaving just the title and the close
    // button that are asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("音标"));
    setFixedSize(Twips(8085), Twips(6690));
    // Loaded once; if it comes back null, paintEvent draws the chart in code at each repaint.
    m_chart = ui::LoadPicture(QStringLiteral("\\Bitmap\\pron_chart.png"));

    pressedFrame = new QFrame(this);
    pressedFrame->setObjectName(QStringLiteral("Shape1"));
    pressedFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    pressedFrame->setLineWidth(1);
    QPalette pal = pressedFrame->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    pressedFrame->setPalette(pal);
    pressedFrame->resize(Twips(570), Twips(538));
    // The frame lies on top of the pressed spot, so it has to let the mouse through to the spot
    // below.
    pressedFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    pressedFrame->hide();

    auto *templ = new PhoneticHotSpot(this);
    templ->setObjectName(QStringLiteral("Image1"));
    templ->setCursor(Qt::PointingHandCursor);
    templ->hide();
    symbolSpots.setTemplate(templ, [](QWidget *p) { return new PhoneticHotSpot(p); });
    for (int i = 1; i <= 48; ++i) {
        PhoneticHotSpot *h = symbolSpots.load(i);
        h->setGeometry(hotSpotRect(*entry(i)));
        h->show();
        // The lambdas capture i by value, so each spot keeps its own index after the loop has
        // ended.
        connect(h, &PhoneticHotSpot::mouseDown, this, [this, i](Qt::MouseButton b) { symbolPressed(i, b); });
        connect(h, &PhoneticHotSpot::mouseUp, this, [this, i](Qt::MouseButton b) { symbolReleased(i, b); });
        connect(h, &PhoneticHotSpot::clicked, this, [this, i] { playSymbolSample(i); });
    }
    // Widgets made later stack above earlier ones, so the frame, created before the spots, has to
    // be raised after the loop.
    pressedFrame->raise();
}

PhoneticChartWindow::~PhoneticChartWindow() = default;

void PhoneticChartWindow::formLoad()
{
    // Scaling comes before centring, because the position is worked out from the final size.
    platform::ScaleForDpi(this, false);
    const QRect area = platform::WorkArea();
    // rect().center() is the offset from the window's corner to its middle. With the area's centre
    // at (960, 520) and a window of 540 by 446, that is (269, 222), and the window moves to (691,
    // 298).
    move(area.center() - rect().center());
}

QString PhoneticChartWindow::SampleFile(int index)
{
    const ChartSymbol *s = entry(index);
    // Index 5 gives "\pron\si.mp3"; 35 and 37 give the same file. An index outside the chart gives
    // an empty string, which playSymbolSample takes as nothing to play.
    return s ? QStringLiteral("\\pron\\%1.mp3").arg(QLatin1String(s->sample)) : QString();
}

QString PhoneticChartWindow::Symbol(int index)
{
    const ChartSymbol *s = entry(index);
    return s ? QString::fromUtf16(s->symbol) : QString();
}

void PhoneticChartWindow::symbolPressed(int index, Qt::MouseButton)
{
    if (!symbolSpots.exists(index)) return;
    // Uses the widget's present position rather than the table's, so the frame lands on the spot
    // even after it has been moved. Any mouse button shows the frame, though only the left one
    // plays.
    pressedFrame->move(symbolSpots[index]->pos());
    pressedFrame->show();
}

void PhoneticChartWindow::symbolReleased(int, Qt::MouseButton)
{
    pressedFrame->hide();
}

void PhoneticChartWindow::playSymbolSample(int index)
{
    const QString file = SampleFile(index);
    if (file.isEmpty()) return;
    // Keeps the path relative to the program folder; AppPath makes the full path only for the
    // call.
    SamplePath = file;
    playback::Playback::instance().PlaySoundFile(platform::AppPath(SamplePath));
}

void PhoneticChartWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is drawn at its own size from the top left corner, so its symbols have to lie
    // where the table puts the hot spots.
    if (!m_chart.isNull()) p.drawPixmap(0, 0, m_chart);
    else paintChart(p);
}

// The chart when the program folder has no picture of it: the symbols on
// their buttons, each under its hot spot.
void PhoneticChartWindow::paintChart(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xfa, 0xf6, 0xee));
    QFont title = font();
    title.setPointSizeF(14 * scaleFactor());
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1f, 0x5a, 0x66));
    p.drawText(QRect(16, 6, 200, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("英语音标"));
    QFont hint = font();
    hint.setPointSizeF(9 * scaleFactor());
    p.setFont(hint);
    p.setPen(QColor(0x6f, 0x7a, 0x84));
    p.drawText(QRect(width() - 216, 6, 200, 32), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("点击按钮可发音"));
    // Group names beside their rows (twips: first top, last bottom).
    struct Group { const char16_t *name; int top, bottom; };
    // The spans follow the table's rows: the third group starts at 3315, its highest spot, and
    // ends at 3855, which is 3330 plus the spot height of 525.
    static constexpr Group groups[] = {
        {u"清辅音", 1005, 2085}, {u"浊辅音", 2190, 3300}, {u"其他辅音", 3315, 3855},
        {u"长元音", 4170, 4710}, {u"短元音", 4845, 5370}, {u"双元音", 5460, 5985},
    };
    for (const Group &g : groups) {
        // Subtracting the converted edges, rather than converting the height, makes the strip end
        // exactly at the pixel of Twips(g.bottom).
        const QRect r(60, Twips(g.top), 116, Twips(g.bottom) - Twips(g.top));
        p.fillRect(r.adjusted(0, 1, 0, -1), QColor(0xe9, 0xf1, 0xf2));
        p.setPen(QColor(0x2b, 0x33, 0x3b));
        p.drawText(r, Qt::AlignCenter, QString::fromUtf16(g.name));
    }
    QFont symbols(QStringLiteral("DejaVu Sans"));
    symbols.setPointSizeF(12 * scaleFactor());
    p.setFont(symbols);
    for (int i = 1; i <= 48; ++i) {
        // The inset leaves a gap between neighbouring buttons; the hot spot itself covers the full
        // rectangle and so takes clicks in the gap as well.
        const QRectF r = QRectF(hotSpotRect(*entry(i))).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QColor(0xbf, 0xb2, 0x9b));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, 5, 5);
        p.setPen(QColor(0x2b, 0x33, 0x3b));
        p.drawText(r, Qt::AlignCenter, Symbol(i));
    }
}

namespace ui {

// Lets other windows open the chart without knowing its class; Forms supplies the window, so the
// caller gets no pointer to look after.
void ShowPhoneticChart()
{
    Forms::Show<PhoneticChartWindow>();
}

} // namespace ui
