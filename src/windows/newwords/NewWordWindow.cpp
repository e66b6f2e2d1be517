/*
 * Shows the lesson's marked new words one at a time, with dictionary entry, example sentence and
 * spelling box, and reads them aloud in a timed cycle. Walk holds the position; nextWord,
 * previousWord and backToFirstWord move it, and showWordAndSentence then refills the labels and
 * starts the reading. From there timers pass control on: readWord starts wordReadingTimer, its end
 * starts wordPauseTimer, and wordPauseElapsed reads again, starts the sentence or moves on. The
 * end of a sentence play wakes sentencePauseTimer, whose handler repeats the sentence or, in
 * automatic mode, goes to the next word. buildControls has to run before the settings are read,
 * because readSettings fills the repeat controls it creates.
 */
#include "windows/newwords/NewWordWindow.h"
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

// At 96 dpi a pixel is 15 twips: 11700 / 15 = 780 and 8325 / 15 = 555. The other twip constants
// convert the same way.
constexpr int kWidth = 780, kHeight = 555; // 11700 × 8325 twips
// Height of the title strip that paintEvent hands to PaintWindow; the title buttons, 24 high from
// y 7, end at 31 and so stay inside it.
constexpr int kBand = 38;

// The four panels, in pixels of a 96-dpi screen.
const QRect kWordPanel(18, 46, 743, 195);
const QRect kSentencePanel(18, 280, 518, 123);
// The left column ends level with the counter panel: 407 + 78 = 485 = 280 + 205. placeLastWordTip
// uses the same 485, so a changed panel height has to be carried over there by hand.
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
// 7870 twips are about 525 pixels, which leaves some 11 pixels to the sentence panel's right edge
// at 18 + 518 = 536.
constexpr double WrapRight = 7870;      // a word passing it starts a new line
constexpr double ChineseBelow = 430;    // last line's top to the Chinese line
// 7200 twips are 480 pixels; from the label's x of 38 the Chinese line then ends at 518, still
// inside the panel. 420 twips give the two-line box a height of 28 pixels.
constexpr double ChineseWrap = 7200, ChineseTwoLines = 420;
constexpr double PhoneticBelow = 150, MeaningBelow = 210;
constexpr double BoxWidth = 1020;       // the spelling box at its narrowest
// The marker is 16 pixels wide, and 260 twips are a little over 17, so the tip starts just past
// it.
constexpr double TipAfterMarker = 260, TipPadding = 145;

const QString kMaskChar = QStringLiteral("■");

// The label is sized to the text given here. Code that changes the text later has to call
// adjustSize again before it reads the width or height.
ui::ClickLabel *makeClickLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at,
                               const QFont &font, const QColor &color)
{
    auto *l = new ui::ClickLabel(parent, text);
    l->setObjectName(name);
    // With Qt's default automatic format, a text that looks like markup would be drawn as rich
    // text; plain format shows dictionary text as it is.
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
    // An empty label is measured with "0", so that the layout still has a line to give an ascent.
    QTextLayout layout(label->text().isEmpty() ? QStringLiteral("0") : label->text(), label->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The line's ascent takes in fallback fonts; the metrics of the label's own font are the
    // answer when the layout produced no line.
    return line.isValid() ? line.ascent() : QFontMetricsF(label->font()).ascent();
}

// Draws the marker at the end of the spelling box: a slanted five-point outline with its tip at
// the lower left (3, 13), and a short line across the upper end that marks off the cap.
QPixmap pencilIcon()
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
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

// Static, because the place has to outlive the instance: a lesson change closes this window and
// Reopen brings up another one.
double NewWordWindow::keptLeft = 0;
double NewWordWindow::keptTop = 0;

PracticeWindow::Traits NewWordWindow::traits()
{
    // The base class gets the addresses of the two statics, which stay valid after the window is
    // destroyed.
    return {playback::NewWordOwner, 0, &keptLeft, &keptTop};
}

NewWordWindow::NewWordWindow(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("句读"));
    // Without tracking Qt sends moves only while a button is held, and mouseMoveEvent could not
    // hide the hover tips.
    setMouseTracking(true);
    resize(kWidth, kHeight);
    buildControls();
}

NewWordWindow::~NewWordWindow() = default;

// ---- Design state ------------------------------------------------------------------

void NewWordWindow::buildControls()
{
    // The example sentence's tokens are painted by one canvas under every
    // other control; the window's surface is the canvas's background.
    SentenceCanvas = new LabelCanvas(this);
    SentenceCanvas->setObjectName(QStringLiteral("SentenceCanvas"));
    SentenceCanvas->setGeometry(0, 0, kWidth, kHeight);
    // The canvas covers the whole window, so plain mouse moves over the surface land on it; it
    // needs tracking of its own for backgroundMoved.
    SentenceCanvas->setMouseTracking(true);
    SentenceCanvas->addArray(&sentenceWordLabels, 3);
    connect(SentenceCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(SentenceCanvas, &LabelCanvas::backgroundMoved, this, [this] { hideHoverTips(); });
    // The template stays invisible but drives the layout: layOutSentence takes the font and the
    // first line's top from it, and starts the tokens at its left plus the measured width of its
    // caption "p". Changing that caption shifts the sentence.
    LabelItem &t = sentenceWordLabels.templ();
    t.caption = QStringLiteral("p");
    t.font = look::PointFont(QStringLiteral("Arial"), 14.25);
    t.fore = Qt::black;
    t.back = Qt::white;
    t.left = TokenLeft;
    t.top = TokenTop;
    t.visible = false;

    // Title strip.
    captionLabels[7] = look::MakeLabel(this, QStringLiteral("生词浏览"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));
    // A click on a title button must not take the focus away from the spelling box.
    for (int i : titleButtons.indexes()) titleButtons[i]->setFocusPolicy(Qt::NoFocus);

    // The word panel: headword, phonetic, meaning.
    headwordLabel = makeClickLabel(this, QStringLiteral("Label1"), QStringLiteral("time"), QPoint(39, 57),
                            look::PointFont(QStringLiteral("Arial"), 36), Qt::white);
    headwordLabel->setCursor(Qt::PointingHandCursor);
    headwordLabel->setToolTip(QStringLiteral("在线词典"));
    connect(headwordLabel, &ui::ClickLabel::clicked, this, [this] { lookUpOnline(); });
    // Only the x of 40 is lasting; showWordAndSentence moves the label below the headword when it
    // finds an entry.
    phoneticLabel = makeClickLabel(this, QStringLiteral("Label4"), QString(), QPoint(40, 113),
                            look::PointFont(QStringLiteral("pron"), 9.75, true), QColor(239, 239, 239));
    phoneticLabel->setCursor(Qt::PointingHandCursor);
    phoneticLabel->setToolTip(QStringLiteral("音标表"));
    connect(phoneticLabel, &ui::ClickLabel::clicked, this, [this] { showPhoneticChart(); });
    meaningLabel = makeClickLabel(this, QStringLiteral("Label5"), QString(), QPoint(41, 139),
                            look::PointFont(QStringLiteral("新宋体"), 14.25, true), kMeaning);
    meaningLabel->setWordWrap(true);
    meaningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The fixed box is 700 × 80 pixels. It ends at 41 + 700 = 741, inside the word panel's right
    // edge of 761, so long meanings wrap there instead of running out.
    meaningLabel->setGeometry(41, 139, Twips(10500), Twips(1200));
    connect(meaningLabel, &ui::ClickLabel::clicked, this, [this] { meaningClicked(); });

    // The counter line "本课共有生词 n 个，当前是第 k 个".
    const QColor ink = look::Ink();
    // This caption anchors the counter line. placeCounterLine moves the pieces after it, so the x
    // values given to them here are just a start.
    captionLabels[8] = look::MakeLabel(this, QStringLiteral("本课共有生词"), QPoint(27, 255), 9, ink);
    wordCountLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(100, 255), 9, look::AccentDark(), true);
    wordCountLabel->setObjectName(QStringLiteral("Label11"));
    captionLabels[11] = look::MakeLabel(this, QStringLiteral("个，当前是第"), QPoint(110, 255), 9, ink);
    wordNumberLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(186, 255), 9, look::AccentDark(), true);
    wordNumberLabel->setObjectName(QStringLiteral("Label12"));
    captionLabels[12] = look::MakeLabel(this, QStringLiteral("个"), QPoint(197, 255), 9, ink);

    // The sentence panel: the Chinese line under the tokens.
    chineseLabel = new QLabel(this);
    chineseLabel->setObjectName(QStringLiteral("Label2"));
    chineseLabel->setTextFormat(Qt::PlainText);
    chineseLabel->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(chineseLabel, Qt::black);
    chineseLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The x of 38 is kept; layOutSentence sets the top again for each sentence.
    chineseLabel->move(38, 328);

    // The spelling row.
    spellingRow = new QWidget(this);
    spellingRow->setObjectName(QStringLiteral("Frame1"));
    spellingRow->setGeometry(33, 428, 496, 28);
    // From here on the positions are relative to spellingRow and not to the window. The box,
    // underline, marker and tip share that parent, so fitSpellingBox can compute one from another.
    spellingPromptLabel = look::MakeLabel(spellingRow, QStringLiteral("拼写单词："), QPoint(0, 6), 9, QColor(45, 45, 45));
    spellingBox = new QLineEdit(spellingRow);
    spellingBox->setObjectName(QStringLiteral("Text3"));
    spellingBox->setFont(look::PointFont(QStringLiteral("Arial"), 14.25));
    spellingBox->setFrame(false);
    spellingBox->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; padding: 0 2px; }"));
    spellingBox->setGeometry(spellingPromptLabel->x() + spellingPromptLabel->width() + 4, 2, Twips(BoxWidth), 22);
    spellingUnderline = new QWidget(spellingRow);
    spellingUnderline->setObjectName(QStringLiteral("Picture2"));
    // A plain QWidget paints no background by itself; the black set in the palette shows because
    // auto fill is on.
    spellingUnderline->setAutoFillBackground(true);
    {
        QPalette pal = spellingUnderline->palette();
        pal.setColor(QPalette::Window, Qt::black);
        spellingUnderline->setPalette(pal);
    }
    spellingMarkerIcon = new QLabel(spellingRow);
    spellingMarkerIcon->setObjectName(QStringLiteral("Image2"));
    spellingMarkerIcon->setPixmap(pencilIcon());
    spellingMarkerIcon->resize(16, 16);
    spelledRightTip = new ui::Area(spellingRow, QColor(255, 255, 255));
    spelledRightTip->setObjectName(QStringLiteral("Picture7_10"));
    captionLabels[148] = look::MakeLabel(spelledRightTip, QStringLiteral("拼写正确，请按空格进入下一词"), QPoint(4, 3), 9,
                                   QColor(128, 128, 128));
    spelledRightTip->resize(captionLabels[148]->width() + Twips(TipPadding), 19);
    // The hidden state is more than looks: spellingBoxKeyPress takes a tip that is not hidden as
    // the sign that the word is spelled right.
    spelledRightTip->hide();
    connect(spellingBox, &QLineEdit::textChanged, this, [this] { spellingBoxChanged(); });
    // Needs the box, underline, marker and tip, so it comes after the last of them is built.
    fitSpellingBox();

    // The counter panel: word and sentence counts and pauses.
    captionLabels[9] = look::MakeLabel(this, QStringLiteral("单词："), QPoint(581, 316), 9, kCounterInk, true);
    captionLabels[10] = look::MakeLabel(this, QStringLiteral("句子："), QPoint(581, 394), 9, kCounterInk, true);
    // The numbers 6 to 9 are the keys by which counterLabels, showCounter and counterPressed know
    // a counter. The text before a counter stands 30 pixels to its left (611 - 30 = 581, in line
    // with the row heading) and the unit 28 to its right, past the 24-pixel box.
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
        // The handlers below capture this copy by value, because the table and the loop variable
        // are gone when they run.
        const int label = c.label;
        connect(l, &ui::ClickLabel::pressed, this,
                [this, label](Qt::MouseButton b, Qt::KeyboardModifiers) { counterPressed(label, b); });
        connect(l, &ui::ClickLabel::moved, this, [this, label] { counterHovered(label); });
        counterLabels[label] = l;
    }

    // Tip over the counters.
    auto *tip = new ui::Area(this, palette().color(QPalette::ToolTipBase), QColor(118, 118, 118));
    counterTip = tip;
    counterTip->setObjectName(QStringLiteral("Picture1"));
    counterTipLabel = look::MakeLabel(counterTip, QStringLiteral("鼠标左右键调节"), QPoint(5, 3), 9,
                              palette().color(QPalette::ToolTipText));
    // The place given here does not last: counterHovered moves the tip to the counter under the
    // mouse before showing it. The width and height stay.
    counterTip->setGeometry(322, 30, counterTipLabel->width() + 10, 19);
    counterTip->hide();

    // The button row.
    readWordButton = makeButton(this, QStringLiteral("Command5"), QStringLiteral("读词"), QRect(22, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("读词(F6)"));
    playSentenceButton = makeButton(this, QStringLiteral("Command4"), QStringLiteral("读句子"), QRect(135, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("朗读(F12)"));
    settingsButton = makeButton(this, QStringLiteral("Command11"), QStringLiteral("设置"), QRect(431, 511, 91, 29),
                           look::Face::Quiet);
    previousButton = makeButton(this, QStringLiteral("Command2"), QStringLiteral("上一词"), QRect(545, 511, 91, 29),
                          look::Face::Quiet, QStringLiteral("上一词(PageUp)"));
    nextButton = makeButton(this, QStringLiteral("Command1"), QStringLiteral("下一词"), QRect(659, 511, 91, 29),
                          look::Face::Primary, QStringLiteral("下一词(PageDown或回车)"));
    // Disabled until formLoad knows which word the window starts on.
    previousButton->setEnabled(false);
    // The spelling box keeps the focus: the buttons never take it.
    for (ImageButton *b : {readWordButton, playSentenceButton, settingsButton, previousButton, nextButton}) b->setFocusPolicy(Qt::NoFocus);
    connect(readWordButton, &ImageButton::clicked, this, [this] { readWord(); });
    connect(playSentenceButton, &ImageButton::clicked, this, [this] { playSentence(); });
    connect(settingsButton, &ImageButton::clicked, this, [this] { showSettingsMenu(); });
    connect(previousButton, &ImageButton::clicked, this, [this] { previousWord(); });
    connect(nextButton, &ImageButton::clicked, this, [this] { nextWord(); });
    connect(playSentenceButton, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });

    // Tip at the last word.
    auto *lastWordTip = new practice::LastSentenceTip(this, QStringLiteral("词"));
    lastWordTipPanel = lastWordTip;
    lastWordTipLabel = lastWordTip->textLabel;
    firstWordLink = lastWordTip->linkLabel;
    connect(firstWordLink, &ui::ClickLabel::clicked, this, [this] { backToFirstWord(); });
    placeLastWordTip();
    practice::ShowTipOverNextLesson(nextButton, lastWordTipPanel);

    // Timers.
    wordPauseTimer = new VbTimer(this, QStringLiteral("Timer1"));
    // The handler switches its own timer off first, which makes each pause a single shot. The same
    // holds for the focus and word reading timers; the sentence pause is left to its
    // RepeatControl.
    wordPauseTimer->onTimer = [this] { wordPauseElapsed(); };
    sentencePauseTimer = new VbTimer(this, QStringLiteral("Timer2"));
    sentencePauseTimer->onTimer = [this] { repeatSentenceOrNextWord(); };
    focusDelayTimer = new VbTimer(this, QStringLiteral("Timer3"));
    focusDelayTimer->setInterval(500);
    focusDelayTimer->onTimer = [this] { focusDelayElapsed(); };
    wordReadingTimer = new VbTimer(this, QStringLiteral("Timer4"));
    // A starting value; showWordAndSentence replaces it by one fitted to the word's sound before
    // it starts the reading.
    wordReadingTimer->setInterval(1700);
    wordReadingTimer->onTimer = [this] { wordReadingDone(); };
    // Each RepeatControl holds a count and an interval and works on the pause timer it is given,
    // so the timers have to exist first.
    WordRepeat = new playback::RepeatControl(wordPauseTimer, this);
    SentenceRepeat = new playback::RepeatControl(sentencePauseTimer, this);
    // The counters are redrawn from these signals, so code that changes a count or pause need not
    // touch the labels itself.
    connect(WordRepeat, &playback::RepeatControl::countChanged, this, [this] { showCounter(6); });
    connect(WordRepeat, &playback::RepeatControl::intervalChanged, this, [this] { showCounter(7); });
    connect(SentenceRepeat, &playback::RepeatControl::countChanged, this, [this] { showCounter(8); });
    connect(SentenceRepeat, &playback::RepeatControl::intervalChanged, this, [this] { showCounter(9); });
    // Walk works from the main window's lesson text. This has to come before formLoad asks it for
    // a count or a position.
    Walk.setText(&main().lessonText);

    // Stacking is settled last, since a new sibling goes on top of the earlier ones. raise()
    // orders widgets within one parent: spelledRightTip rises inside spellingRow, the other two
    // tips among the window's own children.
    SentenceCanvas->lower();
    spelledRightTip->raise();
    counterTip->raise();
    lastWordTipPanel->raise();
}

void NewWordWindow::placeLastWordTip()
{
    // The cast holds because buildControls stores a LastSentenceTip in this pointer. It has to run
    // before the first call.
    static_cast<practice::LastSentenceTip *>(lastWordTipPanel)->fit(kWidth - 14, 485);
}

void NewWordWindow::showCounter(int label)
{
    // 6 and 7 are the word's count and pause, 8 the sentence's count; any other number is taken as
    // 9, the sentence's pause.
    const QString text = label == 6 ? WordRepeat->countText()
                         : label == 7 ? WordRepeat->intervalText()
                         : label == 8 ? SentenceRepeat->countText()
                                      : SentenceRepeat->intervalText();
    counterLabels[label]->setText(text);
}

// ---- Load and close ---------------------------------------------------------------------

void NewWordWindow::formLoad()
{
    MainWindow &f6 = main();
    MenuHost *menus = Forms::get<MenuHost>();

    // An invalid work area leaves the window where it is.
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    // Scaling can change the sizes that were measured in buildControls, so the tip and the
    // spelling box are fitted again after it.
    setScaleFactor(platform::ScaleForDpi(this, false));
    placeLastWordTip();
    fitSpellingBox();

    PracticeWindow::formLoad();

    // The menu item offers the other play mode.
    f6.newWordsAutomatic = m_automatic ? 1 : 0;
    menus->newWordsPlayModeItem->setText(m_automatic ? QStringLiteral("切换至手动模式") : QStringLiteral("切换至自动模式"));

    // Delayed meaning.
    f6.newWordsMeaningDelayed = delayedMeaning != 0;
    menus->newWordsDelayedMeaningItem->setText(delayedMeaning ? QStringLiteral("关闭词义缓出") : QStringLiteral("启用词义缓出"));
    showMeaning(delayedMeaning != 0);

    // The number of new words, and the stored one: a stored number that
    // names no mark opens on the nearest one.
    wordCountLabel->setText(QString::number(Walk.count()));
    Walk.resume(m_resumeAt);

    // The sound: the end of each play of the sentence wakes sentencePauseTimer.
    ownRepeatTimer(sentencePauseTimer);

    // First display; the previous button only past the first word.
    previousButton->setEnabled(true);
    // A lesson without a mark to stand on gets just its counter line; no word is shown and no
    // reading starts.
    if (Walk.onMark()) goToCurrentWord();
    else placeCounterLine();
    // Tested after the first display, because goToCurrentWord can take the walk further through
    // joinNext.
    if (Walk.number() <= 1) previousButton->setEnabled(false);

    startKeyPreview();
    serveMenus();
    // The first display may come while the spelling box is not visible yet, and focusSpelling then
    // does nothing; this timer tries once more after half a second.
    focusDelayTimer->setEnabled(true);
    // Hidden, not closed: this window goes on using its lesson text, dictionary and settings.
    f6.hide();
}

void NewWordWindow::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // The four timers are stopped so that no pending reading, pause or focus step acts on a window
    // that has closed.
    wordPauseTimer->setEnabled(false);
    sentencePauseTimer->setEnabled(false);
    focusDelayTimer->setEnabled(false);
    wordReadingTimer->setEnabled(false);
    // At the program's end the main window may be going already.
    if (MainWindow *f6 = Forms::find<MainWindow>()) {
        f6->newWordsAutomatic = automaticMode() ? 1 : 0;
        f6->newWordsMeaningDelayed = delayedMeaning != 0;
    }
}

void NewWordWindow::readSettings(const SettingsStore &settings)
{
    // Only a stored value of 1 means automatic; an empty or other value opens the window in manual
    // mode.
    m_automatic = vb::Val(settings.value(Setting::NewWordPlayMode)) == 1;
    // The stored number is rounded half to even and then reduced to 0 or 1: "0.5" rounds to 0 and
    // stays off, "1.5" rounds to 2 and becomes 1. toggleDelayedMeaning relies on this, as it
    // compares with 1.
    delayedMeaning = vb::RoundHalfEven(vb::Val(settings.value(Setting::NewWordMeaningDelayed))) != 0 ? 1 : 0;
    WordRepeat->load(settings.value(Setting::NewWordRepeatCount), settings.value(Setting::NewWordRepeatInterval));
    SentenceRepeat->load(settings.value(Setting::NewWordSentenceRepeatCount),
                         settings.value(Setting::NewWordSentenceRepeatInterval));
    // Kept as text until formLoad passes it to Walk.resume, which also deals with a number that
    // names no mark.
    m_resumeAt = settings.value(Setting::NewWordPosition);
}

void NewWordWindow::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::NewWordRepeatCount, WordRepeat->countText());
    settings.setValue(Setting::NewWordRepeatInterval, WordRepeat->intervalText());
    settings.setValue(Setting::NewWordSentenceRepeatCount, SentenceRepeat->countText());
    settings.setValue(Setting::NewWordSentenceRepeatInterval, SentenceRepeat->intervalText());
    // The number as shown in the counter line, counted from 1. When no next lesson opens, the
    // launcher writes "1" under the same key, and the reopened window starts at the first word.
    settings.setValue(Setting::NewWordPosition, QString::number(Walk.number()));
    settings.setValue(Setting::NewWordPlayMode, automaticMode() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(Setting::NewWordMeaningDelayed, QString::number(delayedMeaning));
}

// The way out used by newwords::NextLesson, which looks the window up and closes it before the
// lesson changes.
void NewWordWindow::closeForLessonChange()
{
    exitWindow();
}

bool NewWordWindow::automaticMode() const
{
    return m_automatic;
}

// ---- The word shown ------------------------------------------------------------------------

QColor NewWordWindow::newWordColour() const
{
    // Read from the settings each time, not cached, so a colour just chosen holds for the next
    // sentence without further steps.
    return core::StoredColor(main().settings.value(Setting::NewWordMarkColor));
}

QString NewWordWindow::wordSoundPath() const
{
    // SoundWord is empty until a word has been shown. After that it is the headword on display,
    // which may be a whole phrase.
    return SoundWord.isEmpty() ? QString() : dictionary::GetWordSoundPath(SoundWord);
}

// The mask has one block for each character unit of the meaning, so a meaning of six Chinese
// characters shows as six blocks and takes up about the same room. meaningText keeps the real text
// for the later reveal.
void NewWordWindow::showMeaning(bool masked)
{
    meaningLabel->setText(masked ? kMaskChar.repeated(meaningText.size()) : meaningText);
    look::SetTextColor(meaningLabel, masked ? kMask : kMeaning);
}

// delayedMeaning is left alone, so a reveal holds for this word and the next one comes up masked
// again.
void NewWordWindow::revealMeaning()
{
    showMeaning(false);
}

// Refills the window from the mark Walk stands on and starts a new reading. It sets PhraseFound
// but does not move the walk; goToCurrentWord does that afterwards, once the word and the tail of
// the next one have been read.
void NewWordWindow::showWordAndSentence()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    // The word, its sentence and the sentence's stretch of the recording.
    CurNewWord = Walk.word();
    const lessons::SentenceFields fields = lessons::CutRecord(Walk.record());
    const QString plain = lessons::PlainEnglish(fields.english);
    // PlaySegment takes no argument, so the sentence's stretch has to be set here before the
    // reading cycle gets as far as startSentence.
    pb.setSegment(pb.SegmentOf(fields.times()));

    // The Chinese line: one line, or two in a box of fixed width.
    chineseLabel->setWordWrap(false);
    chineseLabel->setText(fields.chinese);
    chineseLabel->adjustSize();
    // The width is that of the unwrapped text, which is why wrapping was switched off before
    // adjustSize. A line over 480 pixels goes into the fixed two-line box.
    if (chineseLabel->width() > Twips(ChineseWrap)) {
        chineseLabel->setWordWrap(true);
        chineseLabel->resize(Twips(ChineseWrap), Twips(ChineseTwoLines));
    }
    // The branch for a word the dictionary lacks sets neither label, so the previous word's
    // phonetic and meaning have to go now.
    phoneticLabel->clear();
    meaningLabel->clear();

    // The dictionary's entry of the word; a word it lacks shows as itself.
    dictionary::WordLookupState word;
    word.LookupWord = CurNewWord;
    if (dictionary::FindBaseWord(f6.dictionary, word) == dictionary::LookupOutcome::Found) {
        // The entry's headword can differ from the marked letters. CurNewWord keeps the letters,
        // because layOutSentence looks for them among the tokens.
        headwordLabel->setText(word.headword());
        meaningText = word.meaning();
        showMeaning(delayedMeaning != 0);
        phoneticLabel->setText(QStringLiteral("[") + word.phonetic() + QStringLiteral("]"));
        // Sizes first, then places: the phonetic goes 150 twips (10 pixels) below the headword's
        // bottom, and the meaning 210 twips (14 pixels) below the phonetic's.
        headwordLabel->adjustSize();
        phoneticLabel->adjustSize();
        phoneticLabel->move(phoneticLabel->x(), headwordLabel->y() + headwordLabel->height() + Twips(PhoneticBelow));
        meaningLabel->move(meaningLabel->x(), phoneticLabel->y() + phoneticLabel->height() + Twips(MeaningBelow));
    } else {
        headwordLabel->setText(CurNewWord);
        meaningText.clear();
    }
    headwordLabel->adjustSize();

    // Has to come before the phrase test: it throws away the old tokens, and the test colours a
    // second token among the new ones.
    layOutSentence(plain);

    // The current word with the next marked one may be a phrase of the
    // dictionary: it is shown instead, without a phonetic, and counts as
    // one step of the walk.
    PhraseFound = false;
    if (Walk.nextPosition() > 0) {
        PhraseTail = Walk.nextTail();
        dictionary::WordLookupState phrase;
        // The tail brings its own joining character. With the headword "look" and the tail "
        // after" the dictionary is asked for "look after", and mid(1) below gives "after", the
        // token to colour.
        phrase.LookupWord = headwordLabel->text() + PhraseTail;
        if (dictionary::FindBaseWord(f6.dictionary, phrase) == dictionary::LookupOutcome::Found) {
            PhraseFound = true;
            headwordLabel->setText(phrase.headword());
            headwordLabel->adjustSize();
            meaningText = phrase.meaning();
            showMeaning(delayedMeaning != 0);
            phoneticLabel->clear();
            const QString second = PhraseTail.mid(1);
            for (int i = 1; i <= sentenceWordLabels.ubound(); ++i) {
                // The comparison is exact, and the loop stops at the first match, so one token is
                // coloured for the phrase's second word.
                if (sentenceWordLabels[i].caption == second) {
                    sentenceWordLabels[i].fore = newWordColour();
                    sentenceWordLabels[i].newWord = true;
                    break;
                }
            }
            sentenceWordLabels.touch();
            SentenceCanvas->refresh();
        }
    }
    // Taken after the phrase test, so a phrase is read with its own sound. wordSoundPath below
    // depends on it, both for the reading's length and for the play.
    SoundWord = headwordLabel->text();
    focusSpelling();

    // The pauses, the word's length and the counts of a new reading.
    WordRepeat->applyInterval();
    // A switch to manual mode sets both pause intervals to 0 for the word then on show; with a new
    // word the chosen ones come back.
    SentenceRepeat->applyInterval();
    // A pause or reading still running from the previous word would otherwise go off in the middle
    // of this one.
    wordPauseTimer->setEnabled(false);
    sentencePauseTimer->setEnabled(false);
    wordReadingTimer->setEnabled(false);
    // The length of the reading is judged by the size of the word's sound
    // file; a word without one reads as a short one.
    const QFileInfo sound(wordSoundPath());
    const qint64 size = sound.isFile() ? sound.size() : 0;
    // In milliseconds: a file of 4800 bytes gets 1000, one of exactly 5000 gets 1300, and from
    // 7000 bytes on it is 1600. A missing file counts as size 0 and gets 1000.
    wordReadingTimer->setInterval(size < 5000 ? 1000 : size < 7000 ? 1300 : 1600);
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
    // wordPauseElapsed compares this with the word's repeat count, so it has to be 0 before the
    // first reading.
    wordReadingCount = 0;

    readWord();
    // Clearing a box that holds text runs spellingBoxChanged, which hides the tip and narrows the
    // box. The headword is already the new one, so nothing is judged against the old word.
    spellingBox->clear();
    // A sentence still playing from the previous word stops; the word
    // sound plays on.
    pb.StopPlayback();
}

void NewWordWindow::layOutSentence(const QString &plain)
{
    // The template outlives this and is measured afresh below; the new tokens are numbered from 1.
    sentenceWordLabels.unloadAll();
    LabelItem &t = sentenceWordLabels.templ();
    const platform::FontMeasure measure(t.font);
    t.width = measure.width(t.caption);
    t.height = measure.height();
    lessons::WordFlow flow;
    flow.lineLeft = t.left + t.width;
    flow.wrapRight = WrapRight;
    const int last = lessons::FlowWordLabels(sentenceWordLabels, 1, plain, flow, measure);
    const QColor colour = newWordColour();
    for (int i = 1; i <= last; ++i) {
        LabelItem &it = sentenceWordLabels[i];
        // The tokens take no mouse action.
        it.pointer = Qt::ArrowCursor;
        // Each token equal to the marked letters is coloured, not just the first. The newWord flag
        // lets chooseNewWordColour find these tokens again. The test for an empty word keeps
        // tokens with an empty caption from matching.
        if (!CurNewWord.isEmpty() && it.caption == CurNewWord) {
            it.fore = colour;
            it.newWord = true;
        }
    }
    sentenceWordLabels.touch();
    SentenceCanvas->refresh();
    // A sentence that yields no token has no last line, so the template's top stands in: 4350 +
    // 430 = 4780 twips for the Chinese line.
    const double lastTop = last >= 1 ? sentenceWordLabels[last].top : t.top;
    chineseLabel->move(chineseLabel->x(), Twips(lastTop + ChineseBelow));
}

// The order matters. showWordAndSentence reads the current mark and decides on a phrase, joinNext
// then takes in the phrase's second word, and after that the counter line and the caption can use
// the walk's final number.
void NewWordWindow::goToCurrentWord()
{
    showWordAndSentence();
    if (PhraseFound) Walk.joinNext();
    placeCounterLine();
    setNextCaption();
}

// The caption tells beforehand what nextWord will do: step on, open the next lesson, or start
// again from the first word. Its tests have to match the branches there.
void NewWordWindow::setNextCaption()
{
    if (Walk.number() != Walk.count()) {
        nextButton->setCaption(QStringLiteral("下一词"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        nextButton->setCaption(QStringLiteral("下一课"));
    } else {
        lastWordTipPanel->hide();
        nextButton->setCaption(QStringLiteral("首词"));
    }
}

// Lays the line out from left to right, each piece starting at the end of the one before, because
// the numbers change width, for instance from 9 to 10.
void NewWordWindow::placeCounterLine()
{
    wordCountLabel->setText(QString::number(Walk.count()));
    wordNumberLabel->setText(QString::number(Walk.number()));
    wordCountLabel->adjustSize();
    wordNumberLabel->adjustSize();
    // One digit stands a little further from its caption than two.
    const int gap11 = wordCountLabel->text().size() < 2 ? Twips(70) : Twips(40);
    const int gap12 = wordNumberLabel->text().size() < 2 ? Twips(70) : Twips(30);
    // The numbers stand on the captions' baseline.
    const int numberTop = captionLabels[8]->y() + int(std::lround(textAscent(captionLabels[8]) - textAscent(wordCountLabel)));
    // A number's top plus its ascent equals the caption's top plus the caption's ascent. With
    // ascents of 11 for the caption and 9 for the number, the number starts 2 pixels lower.
    wordCountLabel->move(captionLabels[8]->x() + captionLabels[8]->width() + gap11, numberTop);
    captionLabels[11]->move(wordCountLabel->x() + wordCountLabel->width() + Twips(70), captionLabels[11]->y());
    wordNumberLabel->move(captionLabels[11]->x() + captionLabels[11]->width() + gap12, numberTop);
    captionLabels[12]->move(wordNumberLabel->x() + wordNumberLabel->width() + Twips(70), captionLabels[12]->y());
}

// ---- Moving between words ------------------------------------------------------------------

void NewWordWindow::nextWord()
{
    // Enabled in advance for the usual step forward; the branches for an empty walk and for the
    // return to the first word take it back.
    previousButton->setEnabled(true);
    switch (Walk.next()) {
    case lessons::NewWordWalk::Step::Moved:
        goToCurrentWord();
        return;
    case lessons::NewWordWalk::Step::Empty:
        previousButton->setEnabled(false);
        return;
    case lessons::NewWordWalk::Step::PastLast:
        break;
    }
    if (playback::Playback::instance().autoNextLesson()) {
        // The window closes and opens again on the next lesson; this
        // instance is gone afterwards.
        newwords::NextLesson();
        return;
    }
    // Past the last word without a lesson change the walk starts over, so automatic reading goes
    // round the same words until the learner stops it.
    Walk.first();
    previousButton->setEnabled(false);
    goToCurrentWord();
}

void NewWordWindow::previousWord()
{
    nextButton->setCaption(QStringLiteral("下一词"));
    lastWordTipPanel->hide();
    if (Walk.previous()) {
        placeCounterLine();
        showWordAndSentence();
    }
    // Asked after the step, so the button goes off as soon as the first mark is reached. handleKey
    // looks at the same button state for PageUp.
    if (!Walk.hasPrevious()) previousButton->setEnabled(false);
}

void NewWordWindow::backToFirstWord()
{
    // Without a first word to go to, the display stays as it is.
    if (!Walk.first()) return;
    previousButton->setEnabled(false);
    goToCurrentWord();
    lastWordTipPanel->hide();
}

// ---- The reading cycle -------------------------------------------------------------------

void NewWordWindow::readWord()
{
    playback::Playback &pb = playback::Playback::instance();
    pb.StopPlayback();
    // The word's time runs from now, before its sound starts.
    wordReadingTimer->setEnabled(false);
    // Off and on again makes the interval start afresh when a reading is already running.
    wordReadingTimer->setEnabled(true);
    const QString path = wordSoundPath();
    if (!path.isEmpty()) pb.PlaySoundFile(path);
    focusSpelling();
}

void NewWordWindow::playSentence()
{
    // Pressed in the sentence's pause, the play takes the pause's place in
    // the reading cycle.
    startSentence(SentenceRepeat->repeatPending());
}

// inCycle tells whether the reading cycle waits for this sentence. Outside the cycle, a press
// without a recording plays nothing and starts no pause.
void NewWordWindow::startSentence(bool inCycle)
{
    // A play replaces a replay still waiting in the pause; its own end wakes
    // the repeat timer again.
    SentenceRepeat->cancelPendingRepeat();
    // Without the lesson's recording a play would never come to its end, so
    // nothing would wake the pause: in the cycle it starts at once, as after
    // the sentence's last play.
    if (sentenceCanSound()) playback::Playback::instance().PlaySegment();
    else if (inCycle) SentenceRepeat->startPause();
    focusSpelling();
}

bool NewWordWindow::sentenceCanSound() const
{
    return playback::Playback::instance().lessonSoundReady();
}

// Ends one reading: the pause starts and the reading is counted. The pause's handler runs from the
// event loop later on, so it sees the raised count.
void NewWordWindow::wordReadingDone()
{
    wordReadingTimer->setEnabled(false);
    wordPauseTimer->setEnabled(true);
    ++wordReadingCount;
}

void NewWordWindow::wordPauseElapsed()
{
    wordPauseTimer->setEnabled(false);
    // With a count of 2, the first pause finds 1 < 2 and reads again; the second finds 2 and goes
    // on to the sentence.
    if (wordReadingCount < WordRepeat->count()) {
        readWord();
    } else if (SentenceRepeat->count() != 0) {
        // A delayed meaning stays masked through the word's readings and pauses and appears as the
        // sentence begins. With a sentence count of 0 this branch is passed over, and a click on
        // the mask brings the meaning out.
        revealMeaning();
        startSentence(true);
    } else if (automaticMode()) {
        nextWord();
    }
}

void NewWordWindow::repeatSentenceOrNextWord()
{
    if (!sentenceCanSound()) {
        // No play to repeat: the sentence is done.
        SentenceRepeat->cancelPendingRepeat();
        if (automaticMode()) nextWord();
        return;
    }
    // A false result ends this sentence's turn: automatic mode goes on to the next word, manual
    // mode leaves the word on show.
    if (!SentenceRepeat->replayOrFinished() && automaticMode()) nextWord();
}

void NewWordWindow::focusDelayElapsed()
{
    // Switched off first, so it acts once after each load.
    focusDelayTimer->setEnabled(false);
    focusSpelling();
}

void NewWordWindow::togglePlayMode()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();
    QAction *item = Forms::get<MenuHost>()->newWordsPlayModeItem;
    if (!automaticMode()) {
        item->setText(QStringLiteral("切换至手动模式"));
        m_automatic = true;
        f6.newWordsAutomatic = 1;
        // Manual mode may have set both intervals to 0. They are restored before readWord, because
        // the pause after that reading would otherwise not lead on.
        WordRepeat->applyInterval();
        SentenceRepeat->applyInterval();
        readWord();
    } else {
        // Manual: nothing more happens for this word unless the learner acts.
        item->setText(QStringLiteral("切换至自动模式"));
        m_automatic = false;
        f6.newWordsAutomatic = 0;
        pb.StopPlayback();
        // An interval of 0 disarms the pause timers even if a reading still running enables one
        // later. The next word shown, or a press on a pause counter, sets the interval again.
        wordPauseTimer->setInterval(0);
        sentencePauseTimer->setInterval(0);
        pb.completedPlays = 0;
        pb.secondEngineCompletedPlays = 0;
        // Together with the play counts above, this lets a later switch back to automatic mode
        // begin with a full set of readings.
        wordReadingCount = 0;
    }
    focusSpelling();
}

void NewWordWindow::meaningClicked()
{
    revealMeaning();
}

void NewWordWindow::toggleDelayedMeaning()
{
    QAction *item = Forms::get<MenuHost>()->newWordsDelayedMeaningItem;
    // Switching off shows the current word's meaning at once, without waiting for the next word.
    if (delayedMeaning == 1) {
        item->setText(QStringLiteral("启用词义缓出"));
        delayedMeaning = 0;
        showMeaning(false);
        return;
    }
    // With one reading and no pause the mask would be gone after little more than a second, so the
    // learner is told which counters lengthen it. The delay is switched on all the same.
    if (WordRepeat->countText() == QStringLiteral("1") && WordRepeat->intervalText() == QStringLiteral("0"))
        platform::MsgBox(QStringLiteral("如需调节词义缓出的时间，请增加单词的朗读次数或间隔时间"),
                         platform::vbInformation, QStringLiteral("提示"));
    item->setText(QStringLiteral("关闭词义缓出"));
    showMeaning(true);
    delayedMeaning = 1;
}

// ---- Counters, colour, links ---------------------------------------------------------------

void NewWordWindow::counterPressed(int label, Qt::MouseButton button)
{
    // Labels 6 and 7 belong to the word, 8 and 9 to the sentence; the even ones are counts, the
    // odd ones pauses. A right press on 9 thus shortens the sentence's pause. The floor of 1 below
    // is for the word alone: a sentence count of 0 makes wordPauseElapsed leave the sentence out.
    playback::RepeatControl *r = label <= 7 ? WordRepeat : SentenceRepeat;
    const bool count = label == 6 || label == 8;
    if (button == Qt::LeftButton) {
        if (count) r->increaseCount();
        else r->increaseInterval();
    } else if (button == Qt::RightButton) {
        if (count) r->decreaseCount();
        else r->decreaseInterval();
    }
    // The word is read at least once.
    if (label == 6 && r->count() < 2) r->setCount(1);
    // In manual mode this arms again a pause the switch had disarmed.
    if (!count) r->applyInterval();
}

void NewWordWindow::counterHovered(int label)
{
    QLabel *c = counterLabels[label];
    // 350 twips are about 23 pixels and a counter is 20 high, so the tip opens just below the
    // counter and does not cover it.
    counterTip->move(c->x() - Twips(400), c->y() + Twips(350));
    counterTip->show();
    counterTip->raise();
}

void NewWordWindow::chooseNewWordColour()
{
    playback::Playback::instance().StopPlayback();
    // Goes in as the dialog's starting colour and comes back as the chosen one.
    QColor c = newWordColour();
    // A cancelled dialog leaves the colour and the words as they were.
    if (!platform::ChooseColor(c, this)) return;
    // Recolouring is enough: the words keep their widths, so the sentence need not be laid out
    // again.
    for (int i = 1; i <= sentenceWordLabels.ubound(); ++i)
        if (sentenceWordLabels.exists(i) && sentenceWordLabels[i].newWord) sentenceWordLabels[i].fore = c;
    sentenceWordLabels.touch();
    SentenceCanvas->refresh();
    // newWordColour reads this setting, so the sentences that follow take the new colour from
    // here.
    main().settings.setValue(Setting::NewWordMarkColor, core::ColorText(c));
    // The sound was stopped before the dialog opened, so the word is read again from its start.
    readWord();
}

void NewWordWindow::lookUpOnline()
{
    // The displayed headword is looked up, so a phrase goes out whole.
    lookup::OpenOnlineDictionary(headwordLabel->text());
}

void NewWordWindow::showPhoneticChart()
{
    ui::ShowPhoneticChart();
}

void NewWordWindow::showSettingsMenu()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->newWordsSettingsMenu);
}

void NewWordWindow::serveMenus()
{
    // The items belong to the shared menu host, so each window has to attach its own actions when
    // it loads; formLoad and the two toggles keep their captions in step.
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->newWordsPlayModeItem, [this] { togglePlayMode(); });
    serveMenuItem(menus->newWordsDelayedMeaningItem, [this] { toggleDelayedMeaning(); });
    serveMenuItem(menus->newWordColorItem, [this] { chooseNewWordColour(); });
}

// ---- Keys and the spelling box ---------------------------------------------------------------

void NewWordWindow::handleKey(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    // Escape minimises and does not close; the timers are not stopped, so the reading cycle runs
    // on.
    case Qt::Key_Escape:
        setWindowTitle(QString());
        showMinimized();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        nextWord();
        break;
    case Qt::Key_PageUp:
        // A key press does not pass through the button, so its disabled state has to be checked
        // here.
        if (previousButton->isEnabled()) previousWord();
        break;
    case Qt::Key_F6:
        readWord();
        break;
    case Qt::Key_F12:
        playSentence();
        break;
    case Qt::Key_Pause:
        showSettingsMenu();
        break;
    default:
        break;
    }
}

void NewWordWindow::altTapped()
{
    playback::Playback::instance().ToggleSpeed();
}

bool NewWordWindow::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    // Keys of other controls pass through untouched. For the spelling box a true result keeps the
    // key from being typed.
    if (control != spellingBox) return false;
    bool swallow = false;
    spellingBoxKeyPress(event, &swallow);
    return swallow;
}

void NewWordWindow::spellingBoxKeyPress(QKeyEvent *event, bool *swallow)
{
    if (!IsKeyPress(event)) return;
    // isHidden reports the tip's own state; isVisible would also be false whenever a parent is not
    // showing.
    if (event->key() == Qt::Key_Space && !spelledRightTip->isHidden()) {
        // The word is right: Space goes on instead of typing.
        *swallow = true;
        // nextWord can end in a lesson change that closes this window, so nothing after it may use
        // members; the sound below is a static call.
        if (nextButton->isEnabled()) nextWord();
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\wordright.wav"));
        return;
    }
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\type.wav"));
}

void NewWordWindow::spellingBoxChanged()
{
    const QString word = headwordLabel->text();
    const newwords::SpellingJudgement j = newwords::JudgeSpelling(word, spellingBox->text());
    if (j.judged) {
        {
            // setText would send textChanged again and bring control back into this method.
            const QSignalBlocker block(spellingBox);
            spellingBox->setText(j.text);
        }
        // Typing replaces a selection, so the learner can write straight over the part the
        // judgement has marked. Without one the cursor goes to the end.
        if (j.selLength > 0) spellingBox->setSelection(j.selStart, j.selLength);
        else spellingBox->setCursorPosition(int(j.text.size()));
        platform::InterfaceSound::playStored(j.right ? QStringLiteral("\\soundeffect\\wordright.wav")
                           : QStringLiteral("\\soundeffect\\wordwrong.wav"));
    }
    // Hidden first and shown again after the fit, because the tip's place is taken from the
    // marker, which fitSpellingBox moves.
    spelledRightTip->hide();
    fitSpellingBox();
    // The box is read anew, as the judgement may have rewritten its text.
    if (newwords::SpelledRight(word, spellingBox->text())) {
        spelledRightTip->move(spellingMarkerIcon->x() + Twips(TipAfterMarker), spelledRightTip->y());
        spelledRightTip->resize(captionLabels[148]->width() + Twips(TipPadding), spelledRightTip->height());
        spelledRightTip->show();
        spelledRightTip->raise();
    }
}

void NewWordWindow::fitSpellingBox()
{
    // The box grows with its text; its underline and marker follow its end.
    const QFontMetrics fm(spellingBox->font());
    const int textWidth = fm.horizontalAdvance(spellingBox->text()) + 8;
    // The box is at least 1020 twips (68 pixels at 96 dpi) wide; a text 100 pixels wide, with its
    // 8 pixels of slack, makes it 108.
    spellingBox->resize(std::max(Twips(BoxWidth), textWidth), spellingBox->height());
    spellingUnderline->setGeometry(spellingBox->x(), spellingBox->y() + spellingBox->height(), spellingBox->width() + 1, 1);
    // Centred on the box's height: as built, 2 + (22 - 16) / 2 = 5.
    spellingMarkerIcon->move(spellingBox->x() + spellingBox->width() - 1, spellingBox->y() + (spellingBox->height() - spellingMarkerIcon->height()) / 2);
    spelledRightTip->move(spellingMarkerIcon->x() + Twips(TipAfterMarker), spellingBox->y() + 1);
}

void NewWordWindow::focusSpelling()
{
    // Nothing happens while the box is not visible; formLoad covers that case with
    // focusDelayTimer.
    if (spellingBox->isVisible()) spellingBox->setFocus();
}

// ---- The window's surface ---------------------------------------------------------------------

void NewWordWindow::hideHoverTips()
{
    counterTip->hide();
    lastWordTipPanel->hide();
}

void NewWordWindow::mouseMoveEvent(QMouseEvent *e)
{
    // Serves the window itself as the canvas's backgroundMoved serves its surface: a move off a
    // counter or the next button puts the tips away.
    hideHoverTips();
    e->accept();
}

void NewWordWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The title is passed as empty because captionLabels[7] shows it as a control.
    look::PaintWindow(p, rect(), kBand, QString());
    p.setRenderHint(QPainter::Antialiasing);
    auto panel = [&p](const QRect &r, const QColor &fill, const QColor &edge) {
        p.setPen(edge.isValid() ? QPen(edge, 1) : Qt::NoPen);
        p.setBrush(fill);
        // The half-pixel inset puts the one-pixel edge on pixel centres and keeps it within the
        // rectangle.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    };
    // An invalid colour stands for "no edge"; the dark word panel is drawn without one.
    panel(kWordPanel, kWordPanelFill, QColor());
    panel(kSentencePanel, Qt::white, kPanelEdge);
    panel(kSpellingPanel, Qt::white, kPanelEdge);
    panel(kCounterPanel, kCounterFill, kPanelEdge);
    // The boxes behind the four counters.
    p.setPen(QPen(kPanelEdge, 1));
    p.setBrush(Qt::white);
    for (int label = 6; label <= 9; ++label)
        if (counterLabels[label]) p.drawRoundedRect(QRectF(counterLabels[label]->geometry()).adjusted(-1.5, -0.5, 1.5, 0.5), 3, 3);
    // A rule between the two rows of counters.
    p.setPen(QPen(kPanelEdge.lighter(115), 1));
    // QRect::right() is left + width - 1, here 760, so the rule runs from 558 to 744. It lies
    // between the first row, which ends at 345 + 20 = 365, and the second heading at 394.
    p.drawLine(QPointF(kCounterPanel.left() + 16, 382.5), QPointF(kCounterPanel.right() - 16, 382.5));
}
