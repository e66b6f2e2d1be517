/*
 * Shows the marked new words of a lesson one at a time, with dictionary entry, example sentence
 * and a box for spelling practice, and reads them aloud. Walk holds the place among the marks; iot
 * shows the word there through ShowWord, joins a phrase and refreshes the counters. ShowWord
 * starts the reading cycle: Command5_Click plays the word and starts Timer4, which hands over to
 * Timer1, which repeats the word, starts the sentence or moves on; Timer2 does the same after the
 * sentence. These steps share wPlayNum, the two RepeatControls and the one Playback instance, so a
 * new word must reset them before its reading starts.
 */
#include "windows/newwords/Form12.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "dictionary/DictSearch.h"
#include "dictionary/WordSounds.h"
#include "lessons/LessonText.h"
#include "lessons/WordLabels.h"
#include "lookup/PopupLinks.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/PhoneticChartWindow.h"
#include "ui/Look.h"
#include "ui/Widgets.h"
#include "windows/newwords/NewWordLauncher.h"
#include "windows/newwords/WordSpelling.h"
#include "windows/practicebase/PracticeControls.h"
#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <cmath>

using platform::Twips;

namespace {

// At 15 twips a pixel, 11700 / 15 = 780 and 8325 / 15 = 555.
constexpr int kWidth = 780, kHeight = 555; // 11700 × 8325 twips
constexpr int kBand = 38;

// The four panels, in pixels of a 96-dpi screen.
const QRect kWordPanel(18, 46, 743, 195);
// The counter panel stands beside both panels on the left and ends level with the lower one: 280 +
// 205 = 407 + 78 = 485.
const QRect kSentencePanel(18, 280, 518, 123);
const QRect kSpellingPanel(18, 407, 518, 78);
const QRect kCounterPanel(542, 280, 219, 205);
const QColor kPanelEdge(158, 175, 199);
const QColor kWordPanelFill(24, 29, 36);
const QColor kCounterFill(245, 250, 255);
const QColor kCounterInk(39, 39, 39);
const QColor kMeaning(255, 255, 255);
const QColor kMask(218, 218, 218);

// Layout constants, twips of a 96-dpi screen.
constexpr double TokenLeft = 375, TokenTop = 4350;
// At 96 dpi 7870 twips are about 525 pixels, which is inside the sentence panel's right edge at 18
// + 518 = 536.
constexpr double WrapRight = 7870;      // a word passing it starts a new line
constexpr double ChineseBelow = 430;    // last line's top to the Chinese line
// 7200 twips are 480 pixels; from Label2's left at 38 the Chinese line ends at 518 at the latest,
// also inside the panel.
constexpr double ChineseWrap = 7200, ChineseTwoLines = 420;
constexpr double PhoneticBelow = 150, MeaningBelow = 210;
constexpr double BoxWidth = 1020;       // the spelling box at its narrowest
constexpr double TipAfterMarker = 260, TipPadding = 145;

const QString kMaskChar = QStringLiteral("■");

ui::ClickLabel *makeClickLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at,
                               const QFont &font, const QColor &color)
{
    auto *l = new ui::ClickLabel(parent, text);
    l->setObjectName(name);
    // Dictionary text goes into these labels, and plain format keeps characters such as < from
    // being taken for markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    look::SetTextColor(l, color);
    l->move(at);
    l->adjustSize();
    return l;
}

ImageButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &g,
                        look::Face face, const QString &tip = QString())
{
    ImageButton *b = look::MakeButton(parent, name, caption, g, face);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// Height above the baseline of a label's first line, with the fonts that
// draw its characters (Chinese text may come from a fallback font).
double textAscent(const QLabel *label)
{
    // An empty label is measured by a digit, so there is a character whose font gives the height.
    QTextLayout layout(label->text().isEmpty() ? QStringLiteral("0") : label->text(), label->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.ascent() : QFontMetricsF(label->font()).ascent();
}

QPixmap pencilIcon()
{
    QPixmap pm(16, 16);
    // A new pixmap holds undefined pixels until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::AccentDark(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(look::Accent().lighter(140));
    QPainterPath body;
    body.moveTo(3, 13);
    body.lineTo(4, 9.5);
    body.lineTo(11, 2.5);
    body.lineTo(13.5, 5);
    body.lineTo(6.5, 12);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(9.5, 4), QPointF(12, 6.5));
    return pm;
}

} // namespace

// Both are static, so their addresses are valid when traits() hands them to the base class
// constructor, before this window's own members exist. The values also outlast a single window.
double Form12::KeyLastLeft = 0;
double Form12::KeyLastTop = 0;

PracticeWindow::Traits Form12::traits()
{
    return {playback::NewWordOwner, 0, &KeyLastLeft, &KeyLastTop};
}

Form12::Form12(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("句读"));
    setMouseTracking(true);
    resize(kWidth, kHeight);
    buildControls();
}

Form12::~Form12() = default;

// ---- Design state ------------------------------------------------------------------

void Form12::buildControls()
{
    // The example sentence's tokens are painted by one canvas under every
    // other control; the window's surface is the canvas's background.
    SentenceCanvas = new LabelCanvas(this);
    SentenceCanvas->setObjectName(QStringLiteral("SentenceCanvas"));
    SentenceCanvas->setGeometry(0, 0, kWidth, kHeight);
    SentenceCanvas->setMouseTracking(true);
    SentenceCanvas->addArray(&Label3, 3);
    // The canvas covers the whole window, so presses and moves on the bare surface reach it first.
    // Its signals pass them on to the window's handlers.
    connect(SentenceCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(SentenceCanvas, &LabelCanvas::backgroundMoved, this, [this] { Form_MouseMove(); });
    // The template itself stays hidden. NewWordLayout measures its caption and takes its font and
    // position as the starting point of the tokens.
    LabelItem &t = Label3.templ();
    t.caption = QStringLiteral("p");
    t.font = look::PointFont(QStringLiteral("Arial"), 14.25);
    t.fore = Qt::black;
    t.back = Qt::white;
    t.left = TokenLeft;
    t.top = TokenTop;
    t.visible = false;

    // Title strip.
    Label10[7] = look::MakeLabel(this, QStringLiteral("生词浏览"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));
    // Title buttons that took the focus would draw the typing away from the spelling box.
    for (int i : titleButtons.indexes()) titleButtons[i]->setFocusPolicy(Qt::NoFocus);

    // The word panel: headword, phonetic, meaning.
    Label1 = makeClickLabel(this, QStringLiteral("Label1"), QStringLiteral("time"), QPoint(39, 57),
                            look::PointFont(QStringLiteral("Arial"), 36), Qt::white);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("在线词典"));
    connect(Label1, &ui::ClickLabel::clicked, this, [this] { Label1_Click(); });
    Label4 = makeClickLabel(this, QStringLiteral("Label4"), QString(), QPoint(40, 113),
                            look::PointFont(QStringLiteral("pron"), 9.75, true), QColor(239, 239, 239));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setToolTip(QStringLiteral("音标表"));
    connect(Label4, &ui::ClickLabel::clicked, this, [this] { Label4_Click(); });
    Label5 = makeClickLabel(this, QStringLiteral("Label5"), QString(), QPoint(41, 139),
                            look::PointFont(QStringLiteral("新宋体"), 14.25, true), kMeaning);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap needs a fixed width: at 96 dpi this is 700 by 80 pixels, ending at 741 and 219
    // inside the word panel. ShowWord later moves the label but keeps this size.
    Label5->setGeometry(41, 139, Twips(10500), Twips(1200));
    connect(Label5, &ui::ClickLabel::clicked, this, [this] { Label5_Click(); });

    // The counter line "本课共有生词 n 个，当前是第 k 个".
    const QColor ink = look::Ink();
    // The x positions in this line are provisional; placeCounterLine sets the labels after this
    // one from the widths of their texts.
    Label10[8] = look::MakeLabel(this, QStringLiteral("本课共有生词"), QPoint(27, 255), 9, ink);
    Label11 = look::MakeLabel(this, QStringLiteral("0"), QPoint(100, 255), 9, look::AccentDark(), true);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label10[11] = look::MakeLabel(this, QStringLiteral("个，当前是第"), QPoint(110, 255), 9, ink);
    Label12 = look::MakeLabel(this, QStringLiteral("0"), QPoint(186, 255), 9, look::AccentDark(), true);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label10[12] = look::MakeLabel(this, QStringLiteral("个"), QPoint(197, 255), 9, ink);

    // The sentence panel: the Chinese line under the tokens.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(Label2, Qt::black);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the x position lasts: NewWordLayout puts the line under the last row of tokens.
    Label2->move(38, 328);

    // The spelling row.
    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(33, 428, 496, 28);
    Label13 = look::MakeLabel(Frame1, QStringLiteral("拼写单词："), QPoint(0, 6), 9, QColor(45, 45, 45));
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setFont(look::PointFont(QStringLiteral("Arial"), 14.25));
    Text3->setFrame(false);
    Text3->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; padding: 0 2px; }"));
    Text3->setGeometry(Label13->x() + Label13->width() + 4, 2, Twips(BoxWidth), 22);
    // A one-pixel-high widget filled with black serves as the underline of the spelling box.
    // fitSpellingBox gives it its place and width.
    Picture2 = new QWidget(Frame1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    {
        QPalette pal = Picture2->palette();
        pal.setColor(QPalette::Window, Qt::black);
        Picture2->setPalette(pal);
    }
    Image2 = new QLabel(Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(pencilIcon());
    Image2->resize(16, 16);
    Picture7 = new ui::Area(Frame1, QColor(255, 255, 255));
    Picture7->setObjectName(QStringLiteral("Picture7_10"));
    Label10[148] = look::MakeLabel(Picture7, QStringLiteral("拼写正确，请按空格进入下一词"), QPoint(4, 3), 9,
                                   QColor(128, 128, 128));
    Picture7->resize(Label10[148]->width() + Twips(TipPadding), 19);
    // Whether this tip is hidden is also state: Text3_KeyPress reads a shown tip as "spelled
    // right" and lets Space go to the next word.
    Picture7->hide();
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    // Moves the underline, the pencil and the tip, so it has to wait until all three have been
    // created.
    fitSpellingBox();

    // The counter panel: word and sentence counts and pauses.
    Label10[9] = look::MakeLabel(this, QStringLiteral("单词："), QPoint(581, 316), 9, kCounterInk, true);
    Label10[10] = look::MakeLabel(this, QStringLiteral("句子："), QPoint(581, 394), 9, kCounterInk, true);
    // The label number is the key of a counter in showCounter and Counter_MouseDown: 6 is the
    // word's count, 7 its pause, 8 the sentence's count and 9 its pause.
    const struct { int label; int x; int y; const char *before; const char *after; const char *value; } counters[] = {
        {6, 611, 345, "朗读", "次", "1"}, {7, 691, 345, "间隔", "秒", "0"},
        {8, 611, 423, "朗读", "次", "1"}, {9, 691, 423, "间隔", "秒", "0"}};
    for (const auto &c : counters) {
        look::MakeLabel(this, QString::fromUtf8(c.before), QPoint(c.x - 30, c.y + 2), 9, kCounterInk);
        look::MakeLabel(this, QString::fromUtf8(c.after), QPoint(c.x + 28, c.y + 2), 9, kCounterInk);
        auto *l = new ui::ClickLabel(this, QString::fromUtf8(c.value));
        l->setObjectName(QStringLiteral("Label%1").arg(c.label));
        l->setFont(look::PointFont(QStringLiteral("新宋体"), 10, true));
        look::SetTextColor(l, kCounterInk);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(c.x, c.y, 24, 20);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        // The handlers run long after this loop and its table are gone, so they capture a copy of
        // the number and not the row.
        const int label = c.label;
        connect(l, &ui::ClickLabel::pressed, this,
                [this, label](Qt::MouseButton b, Qt::KeyboardModifiers) { Counter_MouseDown(label, b); });
        connect(l, &ui::ClickLabel::moved, this, [this, label] { Counter_MouseMove(label); });
        Counter[label] = l;
    }

    // Tip over the counters.
    auto *tip = new ui::Area(this, palette().color(QPalette::ToolTipBase), QColor(118, 118, 118));
    Picture1 = tip;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Label14 = look::MakeLabel(Picture1, QStringLiteral("鼠标左右键调节"), QPoint(5, 3), 9,
                              palette().color(QPalette::ToolTipText));
    Picture1->setGeometry(322, 30, Label14->width() + 10, 19);
    Picture1->hide();

    // The button row.
    Command5 = makeButton(this, QStringLiteral("Command5"), QStringLiteral("读词"), QRect(22, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("读词(F6)"));
    Command4 = makeButton(this, QStringLiteral("Command4"), QStringLiteral("读句子"), QRect(135, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("朗读(F12)"));
    Command11 = makeButton(this, QStringLiteral("Command11"), QStringLiteral("设置"), QRect(431, 511, 91, 29),
                           look::Face::Quiet);
    Command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("上一词"), QRect(545, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("上一词(PageUp)"));
    Command1 = makeButton(this, QStringLiteral("Command1"), QStringLiteral("下一词"), QRect(659, 511, 91, 29),
                          look::Face::Primary, QStringLiteral("下一词(PageDown或回车)"));
    // Stays off until formLoad knows where the walk stands.
    Command2->setEnabled(false);
    // The spelling box keeps the focus: the buttons never take it.
    for (ImageButton *b : {Command5, Command4, Command11, Command2, Command1}) b->setFocusPolicy(Qt::NoFocus);
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &ImageButton::clicked, this, [this] { Command4_Click(); });
    connect(Command11, &ImageButton::clicked, this, [this] { Command11_Click(); });
    connect(Command2, &ImageButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &ImageButton::clicked, this, [this] { Command1_Click(); });
    // The left button reads the sentence; a press of the right one opens the speed menu.
    connect(Command4, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });

    // Tip at the last word.
    auto *lastWordTip = new practice::LastSentenceTip(this, QStringLiteral("词"));
    // Kept as a plain widget pointer; placeLastWordTip casts it back to the tip's own type.
    SenTipPicture = lastWordTip;
    SenTipLabel = lastWordTip->textLabel;
    ThisLabel = lastWordTip->linkLabel;
    connect(ThisLabel, &ui::ClickLabel::clicked, this, [this] { ThisLabel_Click(); });
    placeLastWordTip();
    practice::ShowTipOverNextLesson(Command1, SenTipPicture);

    // Timers.
    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer2 = new VbTimer(this, QStringLiteral("Timer2"));
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Timer3 = new VbTimer(this, QStringLiteral("Timer3"));
    Timer3->setInterval(500);
    Timer3->onTimer = [this] { Timer3_Timer(); };
    Timer4 = new VbTimer(this, QStringLiteral("Timer4"));
    Timer4->setInterval(1700);
    Timer4->onTimer = [this] { Timer4_Timer(); };
    // Each RepeatControl works on the timer it is given, so the timers are created first.
    WordRepeat = new playback::RepeatControl(Timer1, this);
    SentenceRepeat = new playback::RepeatControl(Timer2, this);
    // The counter labels are written from these signals alone, so a changed count or pause appears
    // whether it came from a click or from stored settings.
    connect(WordRepeat, &playback::RepeatControl::countChanged, this, [this] { showCounter(6); });
    connect(WordRepeat, &playback::RepeatControl::intervalChanged, this, [this] { showCounter(7); });
    connect(SentenceRepeat, &playback::RepeatControl::countChanged, this, [this] { showCounter(8); });
    connect(SentenceRepeat, &playback::RepeatControl::intervalChanged, this, [this] { showCounter(9); });
    Walk.setText(&main().lessonText);

    // The canvas fills the window and must lie under the other controls, or it would cover them
    // and take their clicks. The tips go to the top because they overlap their neighbours.
    SentenceCanvas->lower();
    Picture7->raise();
    Picture1->raise();
    SenTipPicture->raise();
}

void Form12::placeLastWordTip()
{
    // The cast holds because buildControls stores a LastSentenceTip in SenTipPicture.
    static_cast<practice::LastSentenceTip *>(SenTipPicture)->fit(kWidth - 14, 485);
}

// Expects 6 to 9; a number other than 6, 7 or 8 is answered with the sentence's pause.
void Form12::showCounter(int label)
{
    const QString text = label == 6 ? WordRepeat->countText()
                         : label == 7 ? WordRepeat->intervalText()
                         : label == 8 ? SentenceRepeat->countText()
                                      : SentenceRepeat->intervalText();
    Counter[label]->setText(text);
}

// ---- Load and close ---------------------------------------------------------------------

void Form12::formLoad()
{
    MainWindow &f6 = main();
    MenuHost *menus = Forms::get<MenuHost>();

    const QRect area = platform::WorkArea();
    // Half the window's size taken from the centre of the work area gives the top left corner: a
    // centre at (959, 519) puts it at (569, 242). An invalid area leaves the window where it is.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this, false));
    // Both calls place controls from measured sizes, so they run again once the scale factor is
    // set.
    placeLastWordTip();
    fitSpellingBox();

    PracticeWindow::formLoad();

    // The menu item offers the other play mode.
    f6.newWordsAutomatic = m_automatic ? 1 : 0;
    menus->newWordsPlayModeItem->setText(m_automatic ? QStringLiteral("切换至手动模式") : QStringLiteral("切换至自动模式"));

    // Delayed meaning.
    f6.newWordsMeaningDelayed = Check1 != 0;
    menus->newWordsDelayedMeaningItem->setText(Check1 ? QStringLiteral("关闭词义缓出") : QStringLiteral("启用词义缓出"));
    showMeaning(Check1 != 0);

    // The number of new words, and the stored one: a stored number that
    // names no mark opens on the nearest one.
    Label11->setText(QString::number(Walk.count()));
    Walk.resume(m_resumeAt);

    // The sound: the end of each play of the sentence wakes Timer2.
    ownRepeatTimer(Timer2);

    // First display; the previous button only past the first word.
    Command2->setEnabled(true);
    // Without a mark to stand on there is no word to show or read, so just the counter line is
    // set.
    if (Walk.onMark()) iot();
    else placeCounterLine();
    if (Walk.number() <= 1) Command2->setEnabled(false);

    startKeyPreview();
    serveMenus();
    // focusSpelling does nothing while the box is not visible yet, as may be the case during
    // loading, so the focus is set once more half a second later.
    Timer3->setEnabled(true);
    f6.hide();
}

void Form12::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // A timer left running could still start a sound or move to another word while the window goes
    // away.
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    Timer4->setEnabled(false);
    // At the program's end the main window may be going already.
    if (MainWindow *f6 = Forms::find<MainWindow>()) {
        f6->newWordsAutomatic = automaticMode() ? 1 : 0;
        f6->newWordsMeaningDelayed = Check1 != 0;
    }
}

void Form12::readSettings(const SettingsStore &settings)
{
    // Only the number 1 means automatic; a stored 0 or 2 gives manual mode.
    m_automatic = vb::Val(settings.value(Setting::NewWordPlayMode)) == 1;
    // Reduces the stored number to 0 or 1, as WordChineseLate_Click compares with 1. Rounding
    // comes first: "0.4" gives 0, and "2" gives 1.
    Check1 = vb::RoundHalfEven(vb::Val(settings.value(Setting::NewWordMeaningDelayed))) != 0 ? 1 : 0;
    WordRepeat->load(settings.value(Setting::NewWordRepeatCount), settings.value(Setting::NewWordRepeatInterval));
    SentenceRepeat->load(settings.value(Setting::NewWordSentenceRepeatCount),
                         settings.value(Setting::NewWordSentenceRepeatInterval));
    // Kept as text until formLoad hands it to Walk.resume, after the marks have been counted.
    m_resumeAt = settings.value(Setting::NewWordPosition);
}

// Writes the same keys that readSettings reads, so a setting added to one belongs in the other
// too.
void Form12::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::NewWordRepeatCount, WordRepeat->countText());
    settings.setValue(Setting::NewWordRepeatInterval, WordRepeat->intervalText());
    settings.setValue(Setting::NewWordSentenceRepeatCount, SentenceRepeat->countText());
    settings.setValue(Setting::NewWordSentenceRepeatInterval, SentenceRepeat->intervalText());
    settings.setValue(Setting::NewWordPosition, QString::number(Walk.number()));
    settings.setValue(Setting::NewWordPlayMode, automaticMode() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(Setting::NewWordMeaningDelayed, QString::number(Check1));
}

void Form12::ExitKey()
{
    exitWindow();
}

bool Form12::automaticMode() const
{
    return m_automatic;
}

// ---- The word shown ------------------------------------------------------------------------

QColor Form12::newWordColour() const
{
    // Read from the settings at each call, so a colour chosen in Command3_Click holds for the next
    // word without further steps.
    return core::StoredColor(main().settings.value(Setting::NewWordMarkColor));
}

// An empty path means that there is no sound to play; ShowWord then treats the word as short and
// Command5_Click stays silent.
QString Form12::wordSoundPath() const
{
    return SoundWord.isEmpty() ? QString() : dictionary::GetWordSoundPath(SoundWord);
}

// Puts one square on the label for each character of the meaning, so a meaning of four characters
// shows four squares. The text itself stays in nys, and revealing it needs no second lookup.
void Form12::showMeaning(bool masked)
{
    Label5->setText(masked ? kMaskChar.repeated(nys.size()) : nys);
    look::SetTextColor(Label5, masked ? kMask : kMeaning);
}

// Leaves Check1 alone, so the next word comes up masked again.
void Form12::revealMeaning()
{
    showMeaning(false);
}

// Shows the word under Walk and starts its reading without moving the walk. A phrase is reported
// through PhraseFound, which iot reads afterwards to join the second mark.
void Form12::ShowWord()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    // The word, its sentence and the sentence's stretch of the recording.
    CurNewWord = Walk.word();
    const lessons::SentenceFields fields = lessons::CutRecord(Walk.record());
    const QString plain = lessons::PlainEnglish(fields.english);
    // Command4_Click plays whatever segment is set, so it must be this sentence's before the
    // reading cycle gets that far.
    pb.setSegment(pb.SegmentOf(fields.times()));

    // The Chinese line: one line, or two in a box of fixed width.
    Label2->setWordWrap(false);
    // With word wrap switched off, adjustSize gives the width of the whole text on one line, which
    // the test below needs. A label still wrapping from the previous sentence would report a
    // narrower one.
    Label2->setText(fields.chinese);
    Label2->adjustSize();
    if (Label2->width() > Twips(ChineseWrap)) {
        Label2->setWordWrap(true);
        Label2->resize(Twips(ChineseWrap), Twips(ChineseTwoLines));
    }
    Label4->clear();
    Label5->clear();

    // The dictionary's entry of the word; a word it lacks shows as itself.
    dictionary::WordLookupState word;
    // The entry found may have another headword than the word in the sentence. Label1 shows the
    // headword, while the tokens are compared with CurNewWord.
    word.LookupWord = CurNewWord;
    if (dictionary::FindBaseWord(f6.dictionary, word) == dictionary::LookupOutcome::Found) {
        Label1->setText(word.headword());
        nys = word.meaning();
        showMeaning(Check1 != 0);
        Label4->setText(QStringLiteral("[") + word.phonetic() + QStringLiteral("]"));
        // The sizes are brought up to date before the moves, because each label is placed from the
        // bottom edge of the one above. A headword 54 pixels high at y 57 puts the phonetic at 57
        // + 54 + 10 = 121 at 96 dpi.
        Label1->adjustSize();
        Label4->adjustSize();
        Label4->move(Label4->x(), Label1->y() + Label1->height() + Twips(PhoneticBelow));
        Label5->move(Label5->x(), Label4->y() + Label4->height() + Twips(MeaningBelow));
    } else {
        Label1->setText(CurNewWord);
        // Otherwise a click on the meaning would bring back that of the previous word.
        nys.clear();
    }
    Label1->adjustSize();

    // The tokens have to be laid out before the phrase search, which colours one of them.
    NewWordLayout(plain);

    // The current word with the next marked one may be a phrase of the
    // dictionary: it is shown instead, without a phonetic, and counts as
    // one step of the walk.
    PhraseFound = false;
    if (Walk.nextPosition() > 0) {
        // The tail begins with its separator: "give" and a tail of " up" are looked up as "give
        // up", and mid(1) below leaves "up" to be compared with the tokens.
        PhraseTail = Walk.nextTail();
        dictionary::WordLookupState phrase;
        phrase.LookupWord = Label1->text() + PhraseTail;
        if (dictionary::FindBaseWord(f6.dictionary, phrase) == dictionary::LookupOutcome::Found) {
            PhraseFound = true;
            Label1->setText(phrase.headword());
            Label1->adjustSize();
            nys = phrase.meaning();
            showMeaning(Check1 != 0);
            Label4->clear();
            const QString second = PhraseTail.mid(1);
            // Marks the first token that equals the second word exactly, upper and lower case
            // included, and stops there. Later tokens with the same text keep their colour.
            for (int i = 1; i <= Label3.ubound(); ++i) {
                if (Label3[i].caption == second) {
                    Label3[i].fore = newWordColour();
                    Label3[i].newWord = true;
                    break;
                }
            }
            Label3.touch();
            SentenceCanvas->refresh();
        }
    }
    // Taken after the phrase search, so a phrase is read as a whole, and before wordSoundPath is
    // called below.
    SoundWord = Label1->text();
    focusSpelling();

    // The pauses, the word's length and the counts of a new reading.
    WordRepeat->applyInterval();
    SentenceRepeat->applyInterval();
    // A tick still due from the previous word would otherwise count as a reading of this one or
    // skip it.
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer4->setEnabled(false);
    // The length of the reading is judged by the size of the word's sound
    // file; a word without one reads as a short one.
    const QFileInfo sound(wordSoundPath());
    const qint64 size = sound.isFile() ? sound.size() : 0;
    // Bytes choose milliseconds: a file of 4999 bytes gives 1000, one of 5000 gives 1300 and one
    // of 7000 gives 1600.
    Timer4->setInterval(size < 5000 ? 1000 : size < 7000 ? 1300 : 1600);
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
    wPlayNum = 0;

    Command5_Click();
    // Clearing a filled box runs Text3_Change, which hides the tip and shrinks the box. Label1
    // already holds the new word by then, so the empty text is judged against the right one.
    Text3->clear();
    // A sentence still playing from the previous word stops; the word
    // sound plays on.
    pb.StopPlayback();
}

// Replaces the tokens of the previous sentence, marks the new word among them and sets the Chinese
// line below. The template supplies font, height and starting point.
void Form12::NewWordLayout(const QString &plain)
{
    Label3.unloadAll();
    LabelItem &t = Label3.templ();
    const platform::FontMeasure measure(t.font);
    t.width = measure.width(t.caption);
    t.height = measure.height();
    lessons::WordFlow flow;
    // Wrapped lines start one template width to the right of the template's left edge.
    flow.lineLeft = t.left + t.width;
    flow.wrapRight = WrapRight;
    // Tokens are numbered from 1. An empty sentence that yields no token skips the loop, and the
    // Chinese line then goes under the template's top.
    const int last = lessons::FlowWordLabels(Label3, 1, plain, flow, measure);
    const QColor colour = newWordColour();
    for (int i = 1; i <= last; ++i) {
        LabelItem &it = Label3[i];
        // The tokens take no mouse action.
        it.pointer = Qt::ArrowCursor;
        // Each token equal to the word is coloured, not just the first. The newWord flag lets
        // Command3_Click find them again when the colour changes.
        if (!CurNewWord.isEmpty() && it.caption == CurNewWord) {
            it.fore = colour;
            it.newWord = true;
        }
    }
    Label3.touch();
    SentenceCanvas->refresh();
    const double lastTop = last >= 1 ? Label3[last].top : t.top;
    // With no tokens, or all of them on the first line at the template's top, this is 4350 + 430 =
    // 4780 twips, about 319 pixels at 96 dpi. Each further line moves it down.
    Label2->move(Label2->x(), Twips(lastTop + ChineseBelow));
}

// The order matters: ShowWord looks for the phrase from the current mark and the next one, and
// only then may the walk take in that second mark. The counter line and the button caption read
// the walk last.
void Form12::iot()
{
    ShowWord();
    if (PhraseFound) Walk.joinNext();
    placeCounterLine();
    setNextCaption();
}

// On the last word the button names what Command1_Click will do there: open the next lesson, or
// start again from the first word.
void Form12::setNextCaption()
{
    if (Walk.number() != Walk.count()) {
        Command1->setCaption(QStringLiteral("下一词"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        Command1->setCaption(QStringLiteral("下一课"));
    } else {
        SenTipPicture->hide();
        Command1->setCaption(QStringLiteral("首词"));
    }
}

void Form12::placeCounterLine()
{
    Label11->setText(QString::number(Walk.count()));
    Label12->setText(QString::number(Walk.number()));
    Label11->adjustSize();
    Label12->adjustSize();
    // One digit stands a little further from its caption than two.
    const int gap11 = Label11->text().size() < 2 ? Twips(70) : Twips(40);
    const int gap12 = Label12->text().size() < 2 ? Twips(70) : Twips(30);
    // The numbers stand on the captions' baseline.
    const int numberTop = Label10[8]->y() + int(std::lround(textAscent(Label10[8]) - textAscent(Label11)));
    // Each label is placed from the right edge of the one before it, so these moves run from left
    // to right.
    Label11->move(Label10[8]->x() + Label10[8]->width() + gap11, numberTop);
    Label10[11]->move(Label11->x() + Label11->width() + Twips(70), Label10[11]->y());
    Label12->move(Label10[11]->x() + Label10[11]->width() + gap12, numberTop);
    Label10[12]->move(Label12->x() + Label12->width() + Twips(70), Label10[12]->y());
}

// ---- Moving between words ------------------------------------------------------------------

void Form12::Command1_Click()
{
    // Right for an ordinary step forward; the paths that end on the first word or find no word
    // switch it off again.
    Command2->setEnabled(true);
    switch (Walk.next()) {
    case lessons::NewWordWalk::Step::Moved:
        iot();
        return;
    case lessons::NewWordWalk::Step::Empty:
        Command2->setEnabled(false);
        return;
    case lessons::NewWordWalk::Step::PastLast:
        break;
    }
    if (playback::Playback::instance().autoNextLesson()) {
        // The window closes and opens again on the next lesson; this
        // instance is gone afterwards.
        newwords::KeyNextLesson();
        return;
    }
    // Without the automatic next lesson the walk wraps round from the last word to the first.
    Walk.first();
    Command2->setEnabled(false);
    iot();
}

void Form12::Command2_Click()
{
    // After a step back there is a later word again, so neither the last-word caption nor its tip
    // applies.
    Command1->setCaption(QStringLiteral("下一词"));
    SenTipPicture->hide();
    // When there is no earlier word the display stays as it is, and the button goes off below.
    if (Walk.previous()) {
        placeCounterLine();
        ShowWord();
    }
    if (!Walk.hasPrevious()) Command2->setEnabled(false);
}

// Goes back to the first word from the link in the last-word tip, in the same way as
// Command1_Click wraps round. If first() fails, nothing is changed.
void Form12::ThisLabel_Click()
{
    if (!Walk.first()) return;
    Command2->setEnabled(false);
    iot();
    SenTipPicture->hide();
}

// ---- The reading cycle -------------------------------------------------------------------

void Form12::Command5_Click()
{
    // Starts one reading of the word. It is not counted here but when Timer4 fires, so wPlayNum
    // holds the readings whose time has run out.
    playback::Playback &pb = playback::Playback::instance();
    pb.StopPlayback();
    // The word's time runs from now, before its sound starts.
    Timer4->setEnabled(false);
    // Switching the timer off and on starts its time afresh, so a second click during a reading
    // does not inherit the rest of the first one's time.
    Timer4->setEnabled(true);
    const QString path = wordSoundPath();
    // Timer4 runs even when there is no sound file, so the cycle does not stop at a silent word.
    if (!path.isEmpty()) pb.PlaySoundFile(path);
    focusSpelling();
}

void Form12::Command4_Click()
{
    // A play started by hand replaces a replay still waiting in the pause;
    // its own end wakes the repeat timer again.
    SentenceRepeat->cancelPendingRepeat();
    playback::Playback::instance().PlaySegment();
    focusSpelling();
}

// Ends the time allowed for one reading, counts it and lets Timer1 measure the pause. It is a
// single shot: the next reading starts the timer again.
void Form12::Timer4_Timer()
{
    Timer4->setEnabled(false);
    Timer1->setEnabled(true);
    ++wPlayNum;
}

// Decides what follows the pause after a reading. With a count of 3, wPlayNum is 1 and then 2 and
// the word is read again; at 3 the sentence has its turn. A sentence count of 0 skips the
// sentence, and automatic mode goes straight to the next word.
void Form12::Timer1_Timer()
{
    Timer1->setEnabled(false);
    if (wPlayNum < WordRepeat->count()) {
        Command5_Click();
    } else if (SentenceRepeat->count() != 0) {
        // A delayed meaning stays masked during the readings of the word and is shown as the
        // sentence begins.
        revealMeaning();
        Command4_Click();
    } else if (automaticMode()) {
        Command1_Click();
    }
}

// Runs when the pause after a play of the sentence is over. SentenceRepeat decides on a replay;
// the next word follows when it answers false in automatic mode, and in manual mode the word
// stays.
void Form12::Timer2_Timer()
{
    if (!SentenceRepeat->replayOrFinished() && automaticMode()) Command1_Click();
}

void Form12::Timer3_Timer()
{
    Timer3->setEnabled(false);
    focusSpelling();
}

// Switches between automatic and manual mode. The menu caption names the mode that the next choice
// leads to, so it is the opposite of the one just set.
void Form12::SetWordRead()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();
    QAction *item = Forms::get<MenuHost>()->newWordsPlayModeItem;
    if (!automaticMode()) {
        item->setText(QStringLiteral("切换至手动模式"));
        m_automatic = true;
        f6.newWordsAutomatic = 1;
        WordRepeat->applyInterval();
        SentenceRepeat->applyInterval();
        // wPlayNum is not reset here, so readings already made for this word count towards its
        // total. After a switch to manual mode it starts from 0.
        Command5_Click();
    } else {
        // Manual: nothing more happens for this word unless the learner acts.
        item->setText(QStringLiteral("切换至自动模式"));
        m_automatic = false;
        f6.newWordsAutomatic = 0;
        pb.StopPlayback();
        // An interval of 0 disarms a timer. Timer4 may still be running and switch Timer1 on, but
        // no further reading comes of it.
        Timer1->setInterval(0);
        Timer2->setInterval(0);
        pb.completedPlays = 0;
        pb.secondEngineCompletedPlays = 0;
        wPlayNum = 0;
    }
    focusSpelling();
}

void Form12::Label5_Click()
{
    revealMeaning();
}

void Form12::WordChineseLate_Click()
{
    QAction *item = Forms::get<MenuHost>()->newWordsDelayedMeaningItem;
    if (Check1 == 1) {
        item->setText(QStringLiteral("启用词义缓出"));
        Check1 = 0;
        showMeaning(false);
        return;
    }
    // The mask lasts as long as the word's readings and pauses. With one reading and no pause that
    // is very short, so the learner is told how to lengthen it.
    if (WordRepeat->countText() == QStringLiteral("1") && WordRepeat->intervalText() == QStringLiteral("0"))
        platform::MsgBox(QStringLiteral("如需调节词义缓出的时间，请增加单词的朗读次数或间隔时间"),
                         platform::vbInformation, QStringLiteral("提示"));
    item->setText(QStringLiteral("关闭词义缓出"));
    // Masks the word on show at once; Check1 carries the choice over to the words that follow.
    showMeaning(true);
    Check1 = 1;
}

// ---- Counters, colour, links ---------------------------------------------------------------

void Form12::Counter_MouseDown(int label, Qt::MouseButton button)
{
    // Labels 6 and 7 belong to the word, 8 and 9 to the sentence. The even numbers are counts, the
    // odd ones pauses.
    playback::RepeatControl *r = label <= 7 ? WordRepeat : SentenceRepeat;
    const bool count = label == 6 || label == 8;
    if (button == Qt::LeftButton) {
        if (count) r->increaseCount();
        else r->increaseInterval();
    } else if (button == Qt::RightButton) {
        // The sentence's count may go down to 0, which makes Timer1_Timer leave the sentence out.
        // The word's count is brought back to 1 below.
        if (count) r->decreaseCount();
        else r->decreaseInterval();
    }
    // The word is read at least once.
    if (label == 6 && r->count() < 2) r->setCount(1);
    // In manual mode this arms again a pause the switch had disarmed.
    if (!count) r->applyInterval();
}

// Places the tip a little to the left of the counter and below its top. Form_MouseMove hides it
// once the pointer is back on the bare surface.
void Form12::Counter_MouseMove(int label)
{
    QLabel *c = Counter[label];
    Picture1->move(c->x() - Twips(400), c->y() + Twips(350));
    Picture1->show();
    Picture1->raise();
}

void Form12::Command3_Click()
{
    // The word or sentence being read stops while the dialog is open; after a choice the word is
    // read again from its start.
    playback::Playback::instance().StopPlayback();
    // Goes into the dialog as the present colour and comes back as the chosen one.
    QColor c = newWordColour();
    // A cancelled dialog leaves the colour and the words as they were.
    if (!platform::ChooseColor(c, this)) return;
    // Recolours the flagged tokens in place, so the sentence needs no new layout and the second
    // word of a phrase changes with the first.
    for (int i = 1; i <= Label3.ubound(); ++i)
        if (Label3.exists(i) && Label3[i].newWord) Label3[i].fore = c;
    Label3.touch();
    SentenceCanvas->refresh();
    main().settings.setValue(Setting::NewWordMarkColor, core::ColorText(c));
    Command5_Click();
}

void Form12::Label1_Click()
{
    // Looks up the text on show, which is the headword or the whole phrase and not the form in the
    // sentence.
    lookup::OpenOnlineDictionary(Label1->text());
}

void Form12::Label4_Click()
{
    ui::ShowPhoneticChart();
}

void Form12::Command11_Click()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->newWordsSettingsMenu);
}

void Form12::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    // The menu items belong to MenuHost and not to this window, so the window registers its own
    // handlers for them when it loads.
    serveMenuItem(menus->newWordsPlayModeItem, [this] { SetWordRead(); });
    serveMenuItem(menus->newWordsDelayedMeaningItem, [this] { WordChineseLate_Click(); });
    serveMenuItem(menus->newWordColorItem, [this] { Command3_Click(); });
}

// ---- Keys and the spelling box ---------------------------------------------------------------

void Form12::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        setWindowTitle(QString());
        showMinimized();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        Command1_Click();
        break;
    case Qt::Key_PageUp:
        // A key does not pass through the button, so its disabled state on the first word has to
        // be checked here.
        if (Command2->isEnabled()) Command2_Click();
        break;
    case Qt::Key_F6:
        Command5_Click();
        break;
    case Qt::Key_F12:
        Command4_Click();
        break;
    case Qt::Key_Pause:
        Command11_Click();
        break;
    default:
        break;
    }
}

void Form12::altTapped()
{
    playback::Playback::instance().ToggleSpeed();
}

bool Form12::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    // Only keys meant for the spelling box are handled; other controls keep theirs. A true result
    // stops the key from reaching the box.
    if (control != Text3) return false;
    bool swallow = false;
    Text3_KeyPress(event, &swallow);
    return swallow;
}

void Form12::Text3_KeyPress(QKeyEvent *event, bool *swallow)
{
    if (!IsKeyPress(event)) return;
    // isHidden tells whether the tip itself was hidden, whatever the state of the widgets around
    // it.
    if (event->key() == Qt::Key_Space && !Picture7->isHidden()) {
        // The word is right: Space goes on instead of typing.
        *swallow = true;
        if (Command1->isEnabled()) Command1_Click();
        // Command1_Click may have closed this window for the next lesson. The sound is played
        // through a static call and touches no member.
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\wordright.wav"));
        return;
    }
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\type.wav"));
}

void Form12::Text3_Change()
{
    // Judges against the text on show, so for a phrase the whole phrase has to be typed.
    const QString word = Label1->text();
    const newwords::SpellingJudgement j = newwords::JudgeSpelling(word, Text3->text());
    if (j.judged) {
        {
            // Without the block, setText would send textChanged and enter this method again.
            const QSignalBlocker block(Text3);
            Text3->setText(j.text);
        }
        // A selected part is replaced by the next key typed. With nothing selected the cursor goes
        // to the end and typing continues there.
        if (j.selLength > 0) Text3->setSelection(j.selStart, j.selLength);
        else Text3->setCursorPosition(int(j.text.size()));
        platform::InterfaceSound::playStored(j.right ? QStringLiteral("\\soundeffect\\wordright.wav")
                           : QStringLiteral("\\soundeffect\\wordwrong.wav"));
    }
    // The tip is hidden on each change and shown again only if the text is right as it now stands,
    // so editing a correct word takes it away.
    Picture7->hide();
    // Has to come before the tip is placed, since the tip stands to the right of the pencil that
    // this call moves.
    fitSpellingBox();
    if (newwords::SpelledRight(word, Text3->text())) {
        Picture7->move(Image2->x() + Twips(TipAfterMarker), Picture7->y());
        Picture7->resize(Label10[148]->width() + Twips(TipPadding), Picture7->height());
        Picture7->show();
        Picture7->raise();
    }
}

void Form12::fitSpellingBox()
{
    // The box grows with its text; its underline and marker follow its end.
    const QFontMetrics fm(Text3->font());
    // The 8 extra pixels leave room for the 2 pixels of padding on each side. At 96 dpi the
    // narrowest box is 1020 / 15 = 68 pixels, so a text 50 pixels wide keeps 68 and one of 100
    // gets 108.
    const int textWidth = fm.horizontalAdvance(Text3->text()) + 8;
    Text3->resize(std::max(Twips(BoxWidth), textWidth), Text3->height());
    // The underline and the pencil are placed from the box's new width and the tip from the
    // pencil, so the order of these lines matters.
    Picture2->setGeometry(Text3->x(), Text3->y() + Text3->height(), Text3->width() + 1, 1);
    Image2->move(Text3->x() + Text3->width() - 1, Text3->y() + (Text3->height() - Image2->height()) / 2);
    Picture7->move(Image2->x() + Twips(TipAfterMarker), Text3->y() + 1);
}

void Form12::focusSpelling()
{
    // A box that is not visible cannot take the focus; Timer3 tries again after loading.
    if (Text3->isVisible()) Text3->setFocus();
}

// ---- The window's surface ---------------------------------------------------------------------

void Form12::Form_MouseMove()
{
    // Reached through the canvas as well as from mouseMoveEvent, so leaving a counter or the next
    // button for the bare surface puts both tips away.
    Picture1->hide();
    SenTipPicture->hide();
}

void Form12::mouseMoveEvent(QMouseEvent *e)
{
    Form_MouseMove();
    e->accept();
}

void Form12::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QString());
    p.setRenderHint(QPainter::Antialiasing);
    auto panel = [&p](const QRect &r, const QColor &fill, const QColor &edge) {
        // An invalid colour, such as the one passed for the word panel, means a panel without an
        // outline.
        p.setPen(edge.isValid() ? QPen(edge, 1) : Qt::NoPen);
        p.setBrush(fill);
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the panel: for the sentence panel it runs from x 18.5 to 535.5.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    };
    panel(kWordPanel, kWordPanelFill, QColor());
    panel(kSentencePanel, Qt::white, kPanelEdge);
    panel(kSpellingPanel, Qt::white, kPanelEdge);
    panel(kCounterPanel, kCounterFill, kPanelEdge);
    // The boxes behind the four counters.
    p.setPen(QPen(kPanelEdge, 1));
    p.setBrush(Qt::white);
    // The boxes are drawn from the labels' present geometry, 1.5 pixels wider on either side, so
    // they follow a counter that is moved or scaled.
    for (int label = 6; label <= 9; ++label)
        if (Counter[label]) p.drawRoundedRect(QRectF(Counter[label]->geometry()).adjusted(-1.5, -0.5, 1.5, 0.5), 3, 3);
    // A rule between the two rows of counters.
    p.setPen(QPen(kPanelEdge.lighter(115), 1));
    // The rule is inset by 16 pixels at both ends, from x 558 to 744. Its y of 382.5 lies between
    // the first row of counters, ending at 365, and the next caption at 394.
    p.drawLine(QPointF(kCounterPanel.left() + 16, 382.5), QPointF(kCounterPanel.right() - 16, 382.5));
}
