/*
 * Runs a practice window that shows a lesson one sentence at a time, plays it, and lets the
 * learner hide, spell, record and edit it. buildControls makes the widgets and connects them;
 * formLoad then applies the settings, scales the window and steps the cursor onto the stored
 * sentence. A move goes from the cursor through currentRecord to renderSentence, and on to
 * playSentence when repeats are set. Edits go the other way: saveSentenceRecord joins the shown
 * fields into a record and writes it into the main window's lesson text. The repeat timer leads on
 * to the next sentence when autoPlay is on.
 */
#include "windows/sentence/SentenceWindow.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "platform/audio/InterfaceSound.h"
#include "ui/Look.h"
#include "lessons/LessonText.h"
#include "windows/sentence/SentenceWordClicks.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "playback/ABPoints.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/Pictures.h"
#include "ui/Tips.h"
#include "windows/sentence/SentenceLauncher.h"
#include "windows/sentence/SentenceLayout.h"
#include "ui/Widgets.h"
#include "windows/sentence/SpellCheck.h"
#include "windows/sentence/VoiceRecorder.h"
#include "windows/practicebase/PracticeControls.h"
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <cmath>

using platform::Twips;

namespace {

// A twip is 1/1440 inch, so 96 dpi gives 15 twips to the pixel: 780 × 15 = 11700 and 555 × 15 =
// 8325.
constexpr int kWidth = 780, kHeight = 555; // 11700 × 8325 twips
constexpr int kBand = 38;
const QColor kBlack(0, 0, 0);
const QColor kLink(0, 0, 255);

// Design geometry, in pixels of a 96-dpi screen.
const QRect kChineseFrame(40, 340, 512, 82);
// (430 + 57) × 15 = 7305, the value of SpellPanelBottom in SentenceLayout.h. renderSentence sizes
// the panel from that constant, so moving or resizing this rectangle means changing both.
const QRect kSpellPanel(40, 430, 512, 57);   // bottom at 7305 twips
const QRect kRightColumn(574, 338, 190, 200);
constexpr int kPromptTop = 520;              // band under the buttons, with the last-sentence tip

QColor textColor(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

// A counter caption read as a whole number (leading-number conversion).
int counterValue(const QLabel *l) { return int(vb::RoundHalfEven(vb::Val(l->text()))); }

QPixmap abIcon()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::Accent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock: the arc
    // starts at 30° and runs 300°, which leaves a gap of 60° on the right with the arrowhead at
    // its upper end.
    p.drawArc(QRectF(3, 4, 16, 14), 30 * 16, 300 * 16);
    p.setBrush(look::Accent());
    p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(20, 7), QPointF(14, 8)}));
    return pm;
}

} // namespace

// Static because a restart or a change of lesson replaces the window by a new instance; the base
// class gets the addresses of this pair through traits().
double SentenceWindow::keptLeft = 0;
double SentenceWindow::keptTop = 0;
// Set by playSentence and cleared when a segment ends. abButtonClicked hands it to
// ABPoints::press, whose outcomes include a refusal for a point chosen while nothing is being
// read.
bool SentenceWindow::readingSentence = false;
// Matters in recall mode, where it tells toggleAllWords whether to hide or to show. renderSentence
// resets it there; a left click on a word and F9 work it out again from the label colours.
bool SentenceWindow::allWordsShown = false;

// Evaluated as an argument of the base constructor, before the members of this class exist, so it
// may use static data only.
PracticeWindow::Traits SentenceWindow::traits()
{
    return {playback::SentenceOwner, 2, &keptLeft, &keptTop};
}

// Only builds the controls; settings, scaling and the first sentence wait for formLoad.
SentenceWindow::SentenceWindow(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("句读"));
    setMouseTracking(true);
    resize(kWidth, kHeight);
    buildControls();
}

// Defined here, where ABPoints.h is included: destroying the object held by abPoints needs its
// complete type.
SentenceWindow::~SentenceWindow() = default;

// ---- Design state ---------------------------------------------------------------

void SentenceWindow::buildControls()
{
    // The word labels are painted by one canvas under every other control;
    // presses where no control is reach it as presses on the window body.
    wordCanvas = new LabelCanvas(this);
    wordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    wordCanvas->setGeometry(0, 0, kWidth, kHeight);
    wordCanvas->addArray(&wordLabels, 1);
    connect(wordCanvas, &LabelCanvas::labelReleased, this,
            [this](int, int index, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint) { wordLabelReleased(index, b, m); });
    connect(wordCanvas, &LabelCanvas::labelDoubleClicked, this, [this](int, int index) { wordLabelDoubleClicked(index); });
    connect(wordCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(wordCanvas, &LabelCanvas::backgroundMoved, this, [this] { hidePrompts(); });

    LabelItem &t = wordLabels.templ();
    // Item 0 is the pattern for the word labels and stays invisible itself. formLoad measures its
    // caption "n" and uses that width as the distance from the template's left edge to the text
    // margin.
    t.caption = QStringLiteral("n");
    t.font = QFont(QStringLiteral("Arial"));
    t.font.setPointSizeF(18);
    t.back = QColor(255, 255, 255);
    t.fore = kBlack;
    t.top = 1110;
    t.visible = false;

    // Title strip.
    captionLabels[7] = look::MakeLabel(this, QStringLiteral("句子浏览"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));

    // Lesson title and the counter "第 n 句，共 m 句".
    lessonTitleLabel = look::MakeLabel(this, QString(), QPoint(40, 46), 11, kBlack, true);
    lessonTitleLabel->setFixedWidth(440);
    lessonTitleLabel->setObjectName(QStringLiteral("Label2"));
    const QColor soft = look::SoftInk();
    // The places of the counter's parts are only starting points; placeSentenceNumber and
    // placeCounter set them again from measured widths.
    captionLabels[0] = look::MakeLabel(this, QStringLiteral("第"), QPoint(500, 48), 10, soft);
    sentenceNumberLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(516, 48), 10, look::AccentDark(), true);
    sentenceNumberLabel->setObjectName(QStringLiteral("Label7"));
    captionLabels[1] = look::MakeLabel(this, QStringLiteral("句，"), QPoint(542, 48), 10, soft);
    captionLabels[19] = look::MakeLabel(this, QStringLiteral("共"), QPoint(574, 48), 10, soft);
    sentenceCountLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(590, 48), 10, look::AccentDark(), true);
    sentenceCountLabel->setObjectName(QStringLiteral("Label6"));
    captionLabels[20] = look::MakeLabel(this, QStringLiteral("句"), QPoint(616, 48), 10, soft);
    captionLabels[9] = look::MakeLabel(this, QStringLiteral("第"), QPoint(646, 48), 10, soft);
    passNumberLabel = look::MakeLabel(this, QStringLiteral("1"), QPoint(662, 48), 10, soft);
    passNumberLabel->setObjectName(QStringLiteral("Label11"));
    captionLabels[10] = look::MakeLabel(this, QStringLiteral("遍"), QPoint(684, 48), 10, soft);
    settingsIcon = new ui::ClickLabel(this);
    settingsIcon->setObjectName(QStringLiteral("Image10"));
    settingsIcon->setPixmap(ui::SettingsIcon());
    settingsIcon->setGeometry(kWidth - 36, 45, 22, 22);
    settingsIcon->setCursor(Qt::PointingHandCursor);
    settingsIcon->setToolTip(QStringLiteral("句子设置"));
    connect(settingsIcon, &ui::ClickLabel::clicked, this, [this] { showSettingsMenu(); });

    // The sentence frame mark: its right edge is the left margin of the words.
    wordMarginMark = new ui::Area(this, look::Accent().lighter(150));
    wordMarginMark->setObjectName(QStringLiteral("Picture4"));
    // At design size the right edge is 28 + 4 = 32 pixels, or 480 twips; formLoad fits the word
    // template to it.
    wordMarginMark->setGeometry(28, 80, 4, 200);

    // Hint line and swatch.
    captionLabels[6] = look::MakeLabel(this, QString(), QPoint(40, 318), 9, soft);
    captionLabels[6]->setFixedWidth(330);
    newWordSwatch = new ui::ClickLabel(this, QStringLiteral("A"));
    newWordSwatch->setObjectName(QStringLiteral("Label3"));
    {
        QFont f = newWordSwatch->font();
        f.setPointSizeF(11);
        f.setBold(true);
        newWordSwatch->setFont(f);
    }
    newWordSwatch->setGeometry(216, 314, 18, 22);
    newWordSwatch->setAlignment(Qt::AlignCenter);
    newWordSwatch->setToolTip(QStringLiteral("设置生词颜色"));
    newWordSwatch->setCursor(Qt::PointingHandCursor);
    connect(static_cast<ui::ClickLabel *>(newWordSwatch), &ui::ClickLabel::clicked, this,
            [this] { chooseNewWordColor(); });

    // Chinese area: the Chinese line, the note box and its placeholder,
    // and the cover with the mask over the same place.
    chineseFrame = new QWidget(this);
    chineseFrame->setObjectName(QStringLiteral("ChineseFrame"));
    chineseFrame->setGeometry(kChineseFrame);
    chineseLabel = new ui::ClickLabel(chineseFrame);
    chineseLabel->setObjectName(QStringLiteral("Label4"));
    chineseLabel->setTextFormat(Qt::PlainText);
    chineseLabel->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(chineseLabel, kBlack);
    chineseLabel->move(0, 0);
    connect(static_cast<ui::ClickLabel *>(chineseLabel), &ui::ClickLabel::clicked, this,
            [this] { coverChinese(); });
    noteBox = look::MakeBox(chineseFrame, QStringLiteral("Text2"), QRect(0, 24, kChineseFrame.width(), 44), 10);
    noteBox->setFrameShape(QFrame::NoFrame);
    noteBox->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255,255,255,150); border-radius: 4px; color: #3d4a55; }"));
    auto *cover3 = new ui::Area(chineseFrame, QColor(255, 255, 255, 90), QColor(0xd9, 0xcf, 0xbd));
    // While the note is empty this cover lies over the box and carries the prompt; a click on
    // either calls startNote, which uncovers the box. It is created after noteBox, as later
    // siblings stack above earlier ones.
    noteCover = cover3;
    noteCover->setObjectName(QStringLiteral("Picture3"));
    noteCover->setGeometry(noteBox->geometry());
    noteCover->setCursor(Qt::IBeamCursor);
    notePromptLabel = new ui::ClickLabel(noteCover, QStringLiteral("[点击此处添加注释]"));
    notePromptLabel->setObjectName(QStringLiteral("Label18"));
    look::SetTextColor(notePromptLabel, QColor(0x9a, 0xa3, 0xab));
    notePromptLabel->move(6, 5);
    platform::AutoSize(notePromptLabel);
    connect(cover3, &ui::Area::clicked, this, [this] { startNote(); });
    connect(static_cast<ui::ClickLabel *>(notePromptLabel), &ui::ClickLabel::clicked, this,
            [this] { startNote(); });

    auto *cover7 = new ui::Area(this, QColor(0xf3, 0xee, 0xe3), QColor(0xd9, 0xcf, 0xbd));
    chineseCover = cover7;
    chineseCover->setObjectName(QStringLiteral("Picture7"));
    // The cover is four pixels larger than the frame on each side and the mask label sits at (4,
    // 4) in it, so the mask begins exactly where the Chinese text does.
    chineseCover->setGeometry(kChineseFrame.adjusted(-4, -4, 4, 4));
    captionLabels[26] = new ui::ClickLabel(chineseCover);
    captionLabels[26]->setObjectName(QStringLiteral("Label10_26"));
    look::SetTextColor(captionLabels[26], QColor(230, 230, 230));
    captionLabels[26]->setWordWrap(true);
    captionLabels[26]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    captionLabels[26]->move(4, 4);
    captionLabels[26]->setCursor(Qt::PointingHandCursor);
    captionLabels[26]->setToolTip(QStringLiteral("点击显示中文"));
    connect(static_cast<ui::ClickLabel *>(captionLabels[26]), &ui::ClickLabel::clicked, this,
            [this] { captionLabelClicked(26); });

    // Spelling panel.
    spellingPanel = new ui::Panel(this, QString(), true);
    spellingPanel->setObjectName(QStringLiteral("Picture2"));
    spellingPanel->setGeometry(kSpellPanel);
    connect(spellingPanel, &ui::Panel::pressed, this, [this] { setFocusToSpelling(); });
    captionLabels[15] = look::MakeLabel(spellingPanel, QStringLiteral("自由拼写"), QPoint(8, 3), 8.5, soft);
    spellingBox = look::MakeBox(spellingPanel, QStringLiteral("Text1"), QRect(6, 19, kSpellPanel.width() - 12, kSpellPanel.height() - 24), 12);
    spellingBox->setFont(look::PointFont(QStringLiteral("Times New Roman"), 12));
    spellingBox->setFrameShape(QFrame::NoFrame);
    spellingBox->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #d9cfbd; border-radius: 4px; }"));
    spellingCloseButton = look::MakeButton(spellingPanel, QStringLiteral("Command16"), QStringLiteral("×"),
                           QRect(kSpellPanel.width() - 22, 2, 18, 16), look::Face::Quiet, 9);
    spellingCloseButton->setToolTip(QStringLiteral("关闭拼写框"));
    connect(spellingCloseButton, &ImageButton::clicked, this, [this] { closeSpellingPanel(); });
    // Lies over the spelling box until a key or a click hides it. placeAroundText gives it its
    // size, since that follows from the width of the caption.
    auto *hint = new ui::Area(spellingPanel);
    spellingHint = hint;
    spellingHint->setObjectName(QStringLiteral("Picture11"));
    captionLabels[32] = new ui::ClickLabel(spellingHint, QStringLiteral("请在此拼写句子，回车检查"));
    look::SetTextColor(captionLabels[32], QColor(0xa0, 0xa8, 0xb0));
    platform::AutoSize(captionLabels[32]);
    captionLabels[32]->move(0, 0);
    spellingHint->setCursor(Qt::IBeamCursor);
    connect(static_cast<ui::ClickLabel *>(captionLabels[32]), &ui::ClickLabel::clicked, this,
            [this] { captionLabelClicked(32); });
    spellingPanel->hide();

    // Spelling verdict.
    spellingVerdict = new ui::Area(this, QColor(0xe7, 0xf4, 0xe4), QColor(0x8c, 0xc0, 0x84));
    spellingVerdict->setObjectName(QStringLiteral("Picture10"));
    captionLabels[31] = look::MakeLabel(spellingVerdict, QString(), QPoint(8, 4), 9, QColor(0x2e, 0x6b, 0x2a));
    spellingVerdict->setGeometry(40, 496, 200, 24);
    spellingVerdict->hide();

    // Right column: display options, counters, A-B.
    const int cx = kRightColumn.left();
    // Entry 0 is a filler, so that the index runs with the image numbers 1 to 4.
    const QString optionCaptions[5] = {QString(), QStringLiteral("显示英文"), QStringLiteral("显示中文"),
                                       QStringLiteral("显示生词"), QStringLiteral("自动播放")};
    for (int i = 1; i <= 4; ++i) {
        // Two columns 96 pixels apart and two rows 26 apart: i = 3 gives column (3 - 1) % 2 = 0
        // and row (3 - 1) / 2 = 1, so the point (574, 368).
        const QPoint at(cx + ((i - 1) % 2) * 96, 342 + ((i - 1) / 2) * 26);
        checkImages[i] = new ui::ClickLabel(this);
        checkImages[i]->setObjectName(QStringLiteral("Image%1").arg(i));
        checkImages[i]->setGeometry(at.x(), at.y() + 1, 16, 16);
        checkImages[i]->setCursor(Qt::PointingHandCursor);
        look::MakeLabel(this, optionCaptions[i], at + QPoint(21, 0), 9.5, look::Ink());
        connect(checkImages[i], &ui::ClickLabel::released, this, [this, i](Qt::MouseButton, Qt::KeyboardModifiers) {
            switch (i) {
            case 1: toggleBrowseMode(); break;
            case 2: toggleChineseShown(); break;
            case 3: toggleNewWordsColored(); break;
            default: toggleAutoPlay(); break;
            }
        });
        setCheckImage(i, false);
    }

    // The helper builds the widgets; this window keeps the pointers and connects the buttons,
    // whose work goes to repeatControl. The two value labels follow from its countChanged and
    // intervalChanged signals, not from the button handlers.
    const practice::RepeatCounters counters =
        practice::MakeRepeatCounters(this, QPoint(cx, 402), QStringLiteral("Command5"), QStringLiteral("Command8"),
                                     QStringLiteral("Command10"), QStringLiteral("Command9"));
    captionLabels[2] = counters.countCaption;
    repeatCountLabel = counters.count;
    captionLabels[3] = counters.countUnit;
    repeatCountUpButton = counters.countUp;
    repeatCountDownButton = counters.countDown;
    captionLabels[4] = counters.intervalCaption;
    intervalLabel = counters.interval;
    captionLabels[5] = counters.intervalUnit;
    intervalUpButton = counters.intervalUp;
    intervalDownButton = counters.intervalDown;
    connect(repeatCountUpButton, &ImageButton::clicked, this, [this] { increaseRepeatCount(); });
    connect(repeatCountDownButton, &ImageButton::clicked, this, [this] { decreaseRepeatCount(); });
    connect(intervalUpButton, &ImageButton::clicked, this, [this] { increaseInterval(); });
    connect(intervalDownButton, &ImageButton::clicked, this, [this] { decreaseInterval(); });

    // A-B: icon and caption under a transparent hit area.
    abIconLabel = new QLabel(this);
    abIconLabel->setObjectName(QStringLiteral("Image8"));
    abIconLabel->setPixmap(abIcon());
    abIconLabel->setGeometry(cx, 455, 22, 22);
    captionLabels[8] = look::MakeLabel(this, QStringLiteral("A-B"), QPoint(cx + 25, 457), 10, look::AccentDark(), true);
    // Created after the icon and the caption, so it lies above them and takes their mouse events.
    // A press shifts the icon and the click shifts it back.
    abButton = new ui::ClickLabel(this);
    abButton->setObjectName(QStringLiteral("Image5"));
    abButton->setGeometry(cx - 2, 452, 60, 28);
    abButton->setCursor(Qt::PointingHandCursor);
    abButton->setToolTip(QStringLiteral("A-B复读"));
    connect(abButton, &ui::ClickLabel::pressed, this, [this] { abButtonPressed(); });
    connect(abButton, &ui::ClickLabel::clicked, this, [this] { abButtonClicked(); });
    connect(abButton, &ui::ClickLabel::moved, this, [this] { abButtonHovered(); });
    abPrompt = new ui::Area(this, QColor(0xff, 0xfb, 0xe8), QColor(0xd8, 0xc2, 0x86));
    abPrompt->setObjectName(QStringLiteral("Picture9"));
    captionLabels[29] = look::MakeLabel(abPrompt, QStringLiteral("请点击选择开始点"), QPoint(5, 4), 9, look::Ink());
    abCancelLink = new ui::ClickLabel(abPrompt, QStringLiteral("这里"));
    abCancelLink->setObjectName(QStringLiteral("Label19"));
    look::SetTextColor(abCancelLink, kLink);
    {
        QFont f = abCancelLink->font();
        f.setPointSizeF(9);
        f.setUnderline(true);
        abCancelLink->setFont(f);
    }
    platform::AutoSize(abCancelLink);
    abCancelLink->setCursor(Qt::PointingHandCursor);
    abCancelLink->setToolTip(QStringLiteral("取消A-B复读"));
    connect(static_cast<ui::ClickLabel *>(abCancelLink), &ui::ClickLabel::clicked, this,
            [this] { cancelAB(); });
    abCancelLink->hide();
    // Under the column of buttons, where its longest prompt covers none of
    // them ("下一句" lies just below the A-B button).
    abPrompt->setGeometry(cx - 2, kPromptTop, 120, 22);
    abPrompt->hide();

    // Moves and reading.
    previousButton = look::MakeButton(this, QStringLiteral("Command2"), QStringLiteral("上一句"), QRect(cx + 60, 452, 62, 28), look::Face::Quiet);
    previousButton->setToolTip(QStringLiteral("上一句(PageUp)"));
    playButton = look::MakeButton(this, QStringLiteral("Command4"), QStringLiteral("朗读"), QRect(cx + 126, 452, 62, 28), look::Face::Primary);
    playButton->setToolTip(QStringLiteral("朗读(F12)"));
    nextButton = look::MakeButton(this, QStringLiteral("Command1"), QStringLiteral("下一句"), QRect(cx + 60, 486, 128, 30), look::Face::Primary);
    nextButton->setToolTip(QStringLiteral("下一句(PageDown)"));
    connect(nextButton, &ImageButton::clicked, this, [this] { nextSentence(); });
    connect(previousButton, &ImageButton::clicked, this, [this] { previousSentence(); });
    connect(playButton, &ImageButton::clicked, this, [this] { playSentence(); });
    connect(playButton, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });
    // One prompt at a time: the A-B prompt shares the band under the
    // buttons with the last-sentence tip.
    connect(nextButton, &ImageButton::mouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) { abPrompt->hide(); });
    // The tip says what the button does; the button's tooltip would pop up
    // over it.
    nextButton->installEventFilter(this);

    // Tip at the last sentence.
    auto *tip = new practice::LastSentenceTip(this);
    lastSentenceTip = tip;
    // The callback clears a tooltip that is already open; eventFilter stops new ones while the tip
    // is visible.
    practice::ShowTipOverNextLesson(nextButton, tip, [] { QToolTip::hideText(); });
    lastSentenceTipLabel = tip->textLabel;
    firstSentenceLink = tip->linkLabel;
    connect(tip->linkLabel, &ui::ClickLabel::clicked, this, [this] { backToFirstSentence(); });
    placeAroundText();

    // Buttons outside the client area: the tips and the settings menu.
    tipsButton = look::MakeButton(this, QStringLiteral("Command12"), QStringLiteral("?"), QRect(-100, -100, 20, 20), look::Face::Quiet);
    settingsMenuButton = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("…"), QRect(-100, -130, 20, 20), look::Face::Quiet);
    connect(tipsButton, &ImageButton::clicked, this, [this] { showTips(); });
    connect(settingsMenuButton, &ImageButton::clicked, this, [this] { showSettingsMenu(); });

    // Recorder panel.
    recorderPanel = new ui::Panel(this, QStringLiteral("录音对比"), true);
    recorderPanel->setObjectName(QStringLiteral("Picture5"));
    recorderPanel->setTitleHeight(30);
    recorderPanel->setGeometry(190, 150, 400, 196);
    captionLabels[21] = look::MakeLabel(recorderPanel, QStringLiteral("录音对比"), QPoint(12, 6), 10.5, Qt::white, true);
    // A white backing for the sentence text. It must be created before label 22, because later
    // siblings are painted above earlier ones.
    captionLabels[23] = new QLabel(recorderPanel);
    captionLabels[23]->setGeometry(14, 42, 372, 90);
    captionLabels[23]->setAutoFillBackground(true);
    {
        QPalette pal = captionLabels[23]->palette();
        pal.setColor(QPalette::Window, Qt::white);
        captionLabels[23]->setPalette(pal);
    }
    captionLabels[22] = new QLabel(recorderPanel);
    captionLabels[22]->setObjectName(QStringLiteral("Label10_22"));
    captionLabels[22]->setGeometry(22, 48, 356, 78);
    captionLabels[22]->setWordWrap(true);
    captionLabels[22]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    captionLabels[22]->setFont(look::PointFont(QStringLiteral("Times New Roman"), 13));
    auto *rec = look::MakeButton(recorderPanel, QStringLiteral("Command18"), QStringLiteral("录音"), QRect(14, 146, 84, 32), look::Face::Primary);
    // The first button is item 0 of a control array. The others are loaded under the indexes that
    // recorderButtonClicked switches on: 0 records, 1 stops, 2 plays the take, 3 plays the
    // original.
    rec->setProperty("index", 0);
    recorderButtons.setTemplate(rec, [](QWidget *p) { return new ImageButton(p); });
    // The left edges step by 94, the width of 84 plus a gap of 10: 14, 108, 202, 296. Index 3
    // stands before 2 on screen, so index order is not screen order.
    const struct { int index; const char *caption; int left; } recButtons[] = {
        {1, "结束", 108}, {3, "原音", 202}, {2, "播放", 296}};
    for (const auto &b : recButtons) {
        ImageButton *e = recorderButtons.load(b.index);
        e->copyLookFrom(rec);
        e->setCaption(QString::fromUtf8(b.caption));
        e->setGeometry(b.left, 146, 84, 32);
        e->show();
    }
    for (int i : recorderButtons.indexes())
        connect(recorderButtons[i], &ImageButton::clicked, this, [this, i] { recorderButtonClicked(i); });
    recorderCloseButton = look::MakeButton(recorderPanel, QStringLiteral("Command11"), QStringLiteral("✕"), QRect(400 - 34, 4, 28, 22),
                           look::Face::TitleBarClose);
    connect(recorderCloseButton, &ImageButton::clicked, this, [this] { closeRecorder(); });
    recorderPanel->hide();

    // Edit panel.
    editPanel = new ui::Panel(this, QStringLiteral("句子修改"), true);
    editPanel->setObjectName(QStringLiteral("Picture8"));
    editPanel->setTitleHeight(30);
    editPanel->setGeometry(140, 110, 500, 290);
    captionLabels[28] = look::MakeLabel(editPanel, QStringLiteral("句子修改"), QPoint(12, 6), 10.5, Qt::white, true);
    captionLabels[11] = look::MakeLabel(editPanel, QStringLiteral("英文"), QPoint(14, 44), 10, look::Ink());
    englishEditBox = look::MakeBox(editPanel, QStringLiteral("Text3"), QRect(54, 40, 432, 62), 11);
    captionLabels[12] = look::MakeLabel(editPanel, QStringLiteral("中文"), QPoint(14, 114), 10, look::Ink());
    chineseEditBox = look::MakeBox(editPanel, QStringLiteral("Text4"), QRect(54, 110, 432, 48), 10.5);
    captionLabels[13] = look::MakeLabel(editPanel, QStringLiteral("注释"), QPoint(14, 170), 10, look::Ink());
    noteEditBox = look::MakeBox(editPanel, QStringLiteral("Text5"), QRect(54, 166, 432, 48), 10);
    captionLabels[14] = look::MakeLabel(editPanel, QStringLiteral("注：带“☆”号的单词为生词"), QPoint(54, 222), 9, look::SoftInk());
    editOkButton = look::MakeButton(editPanel, QStringLiteral("Command14"), QStringLiteral("确定"), QRect(300, 246, 88, 30), look::Face::Primary);
    editCancelButton = look::MakeButton(editPanel, QStringLiteral("Command15"), QStringLiteral("取消"), QRect(398, 246, 88, 30), look::Face::Quiet);
    editCloseButton = look::MakeButton(editPanel, QStringLiteral("ChangeCommand"), QStringLiteral("✕"), QRect(500 - 34, 4, 28, 22),
                               look::Face::TitleBarClose);
    connect(editOkButton, &ImageButton::clicked, this, [this] { saveEditedSentence(); });
    connect(editCancelButton, &ImageButton::clicked, this, [this] { cancelEdit(); });
    connect(editCloseButton, &ImageButton::clicked, this, [this] { closeEditPanel(); });
    editPanel->hide();

    // The word look-up popup (src/lookup); a press on a word label hides it.
    wordPopup = new lookup::WordPopup(this, sentence::SentencePopupPolicy());
    connect(wordCanvas, &LabelCanvas::labelPressed, this, [this] { sentence::SentenceWordPressed(*this); });
    // wordLabelReleased decides whether a click asks for a look-up and emits wordLookup; the
    // look-up itself is done by the function called here, which gets the window, the index and the
    // button.
    connect(this, &SentenceWindow::wordLookup, this,
            [this](int index, Qt::MouseButton button) { sentence::SentenceWordLookup(*this, index, button); });
    // The word-data tool, outside the window's area (src/lookup).
    sentence::AddCopyWordSoundsButton(*this);

    // Timers.
    repeatTimer = new VbTimer(this, QStringLiteral("Timer1"));
    repeatTimer->setInterval(2111);
    repeatTimer->onTimer = [this] { repeatTimerTick(); };
    repeatControl = new playback::RepeatControl(repeatTimer, this);
    abPoints = std::make_unique<playback::ABPoints>();
    connect(repeatControl, &playback::RepeatControl::countChanged, this, [this] { repeatCountLabel->setText(repeatControl->countText()); });
    connect(repeatControl, &playback::RepeatControl::intervalChanged, this,
            [this] { intervalLabel->setText(repeatControl->intervalText()); });
    // The cursor gets the address of the main window's lesson text, the same string that
    // saveSentenceRecord passes to replace, so moves and stored edits work on one text.
    sentenceCursor.setText(&main().lessonText);
    focusTimer = new VbTimer(this, QStringLiteral("Timer2"));
    // One second after formLoad starts it, the tick moves the focus to the spelling box and
    // switches the timer off.
    focusTimer->setInterval(1000);
    focusTimer->onTimer = [this] { focusTimerTick(); };
    doubleClickTimer = new VbTimer(this, QStringLiteral("Timer3"));
    doubleClickTimer->setInterval(300);
    doubleClickTimer->onTimer = [this] { toggleAllWords(); };

    voiceRecorder = new sentence::VoiceRecorder(this);
    connect(voiceRecorder, &sentence::VoiceRecorder::failed, this, &SentenceWindow::recordingFailed);
    // A take shows as running once its input is open: it records from then.
    connect(voiceRecorder, &sentence::VoiceRecorder::running, this, [this] { recorderButtons[1]->setEnabled(true); });

    // Stacking: the panels lie over everything they cover.
    wordCanvas->lower();
    // raise() puts a widget above its siblings, so the order of these calls is the stacking order:
    // the edit panel covers the recorder, and the word popup ends on top.
    chineseCover->raise();
    spellingVerdict->raise();
    abPrompt->raise();
    lastSentenceTip->raise();
    recorderPanel->raise();
    editPanel->raise();
    wordPopup->raise();
}

// ---- Load and close ---------------------------------------------------------------

void SentenceWindow::formLoad()
{
    // The order matters: settings, then scaling, then measuring, then the cursor, the count and
    // the template's place, and only then nextSentence, which lays out the words and needs all of
    // them.
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    // The stored settings, fonts first: the scaling below takes them as
    // 96-dpi sizes.
    PracticeWindow::formLoad();

    // Screen scaling, after the fonts: they are 96-dpi sizes too.
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this, false));
    // Scaling changes the text widths this placement is based on, so it is repeated after the call
    // in buildControls.
    placeAroundText();
    // The word template's font was fitted with the window's controls.
    m_english = wordLabels.templ().font;
    {
        // Measured only now, after scaling, because these widths feed the layout of each sentence.
        // The results are in twips.
        sentence::FontMeasure en(m_english), zh(chineseLabel->font());
        m_barWidth = en.width(QStringLiteral("|"));
        // One line of the wrapped Chinese line, with the spacing a wrapped
        // label puts between its lines.
        m_chineseLine = QFontMetricsF(chineseLabel->font()).lineSpacing() * 15.0;
        LabelItem &t = wordLabels.templ();
        t.width = en.width(t.caption);
        t.height = en.height();
    }

    // The learner's recording goes to one wave file in the program folder;
    // only recording can start until there is one.
    recorderButtons[0]->setEnabled(true);
    // The stop button waits for the recorder's running signal, and the play button for the first
    // stop.
    recorderButtons[1]->setEnabled(false);
    recorderButtons[2]->setEnabled(false);
    voiceRecorder->open(platform::AppPath(QStringLiteral("\\Recorder.wav")));

    // The swatch shows the new-word colour only while new words are marked.
    if (newWordsColored) {
        setSwatch(core::StoredColor(f6.settings.value(Setting::SentenceNewWordColor)));
        newWordSwatch->show();
    } else {
        // m_swatch is also the colour LayoutWords gives to new words, so taking the black of the
        // lesson title makes them look like the rest.
        setSwatch(textColor(lessonTitleLabel));
        newWordSwatch->hide();
    }

    // The settings menu names the mode it switches to.
    MenuHost *menus = Forms::get<MenuHost>();
    menus->sentenceModeItem->setText(browseMode ? QStringLiteral("切换至回忆模式") : QStringLiteral("切换至浏览模式"));

    showChinese(chineseShown);

    autoPlay = autoPlayChecked;

    // Spelling box: only "0" keeps it closed.
    f6.sentenceSpellingBoxFlag = m_spellingBox;
    menus->sentenceSpellingBoxItem->setText(f6.sentenceSpellingBoxFlag == QLatin1String("0") ? QStringLiteral("打开拼写框")
                                                               : QStringLiteral("关闭拼写框"));
    // The menu caption doubles as the state of the panel. toggleSpellingPanel decides by it too,
    // so the texts here and there must stay identical.
    if (menus->sentenceSpellingBoxItem->text() == QStringLiteral("打开拼写框")) {
        spellingPanel->hide();
    } else {
        spellingPanel->show();
        focusTimer->setEnabled(true);
    }

    // The sound: this window's repeat timer, and the reading flag that the
    // end of a play clears.
    ownRepeatTimer(repeatTimer);
    // The lambda touches only static data; with this window as the context the connection ends
    // when the window does.
    connect(&pb, &playback::Playback::segmentEnded, this, [] { SentenceWindow::readingSentence = false; });

    // Leaves the cursor just ahead of the stored sentence, so that nextSentence below lands on it.
    walkToResumePosition();

    lessonTitleLabel->setText(f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString());

    // The sentence count stands right after "共", whatever its width.
    sentenceCountLabel->setText(QString::number(lessons::SentenceCount(f6.lessonText)));
    // The count must be on its label before nextSentence runs, which compares the sentence number
    // with it to choose the caption of the next button.
    placeCounter();

    // The template's right edge meets the right edge of the frame mark.
    {
        LabelItem &t = wordLabels.templ();
        // If an "n" is 200 twips wide and the mark ends at 480, the template starts at 280; left +
        // width is then 480 again, the margin LayoutWords uses for its lines.
        t.left = platform::ToTwips(wordMarginMark->x() + wordMarginMark->width()) - t.width;
        t.top = 1110;
    }

    // Show (and play) the stored sentence.
    nextSentence();
    // Only the pointer is compared. No member may be touched before this check, since nextSentence
    // can replace this instance through sentence::NextLesson.
    if (Forms::find<SentenceWindow>() != this) return; // moved on to another lesson

    // At the first sentence there is nothing to go back to.
    if (counterValue(sentenceNumberLabel) == 1) previousButton->setEnabled(false);

    placeSentenceNumber();

    setCheckImage(1, browseMode);
    setCheckImage(2, chineseShown);
    setCheckImage(3, newWordsColored);
    setCheckImage(4, autoPlayChecked);

    // Keys reach the window before the control that has the focus; the
    // shared menus' items act on this window.
    startKeyPreview();
    serveMenus();

    // The main window stays hidden while a practice window is open.
    f6.hide();
}

void SentenceWindow::placeAroundText()
{
    spellingHint->setGeometry(12, 24, captionLabels[32]->width() + 4, captionLabels[32]->height());
    static_cast<practice::LastSentenceTip *>(lastSentenceTip)->fit(kWidth - 14, 518);
}

void SentenceWindow::readSettings(const SettingsStore &settings)
{
    // A font size that is no number, or an empty name, leaves the design font.
    m_english = core::StoredFont(settings.value(Setting::SentenceEnglishFontSize),
                                 settings.value(Setting::SentenceEnglishFontName), wordLabels.templ().font);
    // The template has its 96-dpi size here; formLoad scales the window and then copies the fitted
    // font back into m_english.
    wordLabels.templ().font = m_english;
    chineseLabel->setFont(core::StoredFont(settings.value(Setting::SentenceChineseFontSize),
                                     settings.value(Setting::SentenceChineseFontName), chineseLabel->font()));

    browseMode = vb::CBoolText(settings.value(Setting::SentenceEnglishShown));
    chineseShown = vb::CBoolText(settings.value(Setting::SentenceChineseShown));
    newWordsColored = vb::CBoolText(settings.value(Setting::SentenceNewWordsMarked));
    autoPlayChecked = vb::CBoolText(settings.value(Setting::SentenceAutoPlay));
    repeatControl->load(settings.value(Setting::SentenceRepeatCount), settings.value(Setting::SentenceRepeatInterval));
    // The last two values are only kept here: formLoad uses the flag for the spelling panel, and
    // walkToResumePosition uses the position. Both run after this.
    m_spellingBox = settings.value(Setting::SentenceSpellingBox);
    m_resumeAt = settings.value(Setting::SentencePosition);
}

void SentenceWindow::storeSettings(SettingsStore &settings) const
{
    // The new-word colour and the spelling flag are not written here: chooseNewWordColor and
    // toggleSpellingPanel store them at the moment they change.
    settings.setValue(Setting::SentenceRepeatCount, repeatControl->countText());
    settings.setValue(Setting::SentenceRepeatInterval, repeatControl->intervalText());
    settings.setValue(Setting::SentenceEnglishShown, vb::BoolText(browseMode));
    settings.setValue(Setting::SentenceChineseShown, vb::BoolText(chineseShown));
    settings.setValue(Setting::SentenceNewWordsMarked, vb::BoolText(newWordsColored));
    settings.setValue(Setting::SentenceAutoPlay, vb::BoolText(autoPlayChecked));
    // The sentence under the cursor is where the next window resumes: after leaving at 5, "5" is
    // stored and walkToResumePosition sets the cursor before 5.
    settings.setValue(Setting::SentencePosition, QString::number(sentenceCursor.number()));
}

// In a lesson of 8 sentences "5" gives 5, "0" gives 1 and "12" gives 8.
void SentenceWindow::walkToResumePosition()
{
    // The stored sentence number, kept within the lesson: an empty, zero or
    // non-numeric value starts at 1, one past the end at the last sentence.
    sentenceCursor.before(lessons::RecordCursor::ClampedPosition(m_resumeAt, sentenceCursor.count()));
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
}

void SentenceWindow::exitSentenceWindow()
{
    exitWindow();
}

void SentenceWindow::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // No tick may move or replay a sentence in a window that is going away.
    repeatTimer->setEnabled(false);
    focusTimer->setEnabled(false);
    doubleClickTimer->setEnabled(false);
    // At the program's end the main window may be going already.
    if (Forms::find<MainWindow>()) keepTypedNote();
    voiceRecorder->close();
}

// ---- Rendering ------------------------------------------------------------------

void SentenceWindow::renderSentence()
{
    // Fills the window from currentRecord and resets what belongs to one sentence: A-B points,
    // repeat timer, spelling box, popup and mask. It does not play. Callers set currentRecord
    // first; a change of mode or colour calls it again for the same record.
    playback::Playback &pb = playback::Playback::instance();

    const lessons::SentenceFields f = lessons::CutRecord(currentRecord);
    chineseLabel->move(0, 0);
    // The Chinese line goes first: the note box is placed below it, and the edit box and the mask
    // take their text from this label further down.
    ui::SetChineseLine(chineseLabel, f.chinese, m_chineseLine, sentence::ChineseWrapWidth);
    chineseLabel->setToolTip(f.chinese);

    // The hint over the note box shows only while the note is empty.
    currentScores = f.scores;
    noteBox->setPlainText(f.noteShown());
    noteBox->move(0, chineseLabel->y() + chineseLabel->height() + Twips(sentence::NoteGap));
    noteBox->resize(chineseFrame->width(), std::max(24, chineseFrame->height() - noteBox->y()));
    noteCover->setGeometry(noteBox->geometry());
    noteCover->setVisible(noteBox->toPlainText().isEmpty());
    currentEnglish = f.english;

    // A new sentence starts its repeats afresh, on its own stretch of the
    // lesson sound.
    repeatControl->applyInterval();
    // Stops a repeat still waiting from the sentence before, which would otherwise fire during
    // this one.
    repeatTimer->setEnabled(false);
    currentTimes = f.times();
    const playback::Segment segment = pb.SegmentOf(currentTimes);
    pb.setSegment(segment);

    placeSentenceNumber();

    // Recorder buttons; a recording still running can be stopped.
    recorderButtons[0]->setEnabled(!voiceRecorder->isRecording());
    recorderButtons[1]->setEnabled(voiceRecorder->isRunning());
    // After a rendering a take cannot be played until the stop button enables this again.
    recorderButtons[2]->setEnabled(false);
    wordPopup->hide();

    playButton->setEnabled(true);

    sentence::WordLayoutOptions opt;
    opt.browse = browseMode;
    opt.newWordColor = m_swatch;
    opt.barWidth = m_barWidth;
    const sentence::FontMeasure measure(m_english);
    const int n = sentence::LayoutWords(wordLabels, currentEnglish, opt, measure);
    // A sentence without words leaves the hint line and the swatch as they were.
    if (n > 0) {
        if (browseMode) {
            captionLabels[6]->setText(QStringLiteral("Ctrl+鼠标点击可以添加生词"));
            newWordSwatch->setVisible(newWordsColored);
        } else {
            captionLabels[6]->setText(QStringLiteral("左击显示单词，右击读词/查词，双击或按F9显示整句"));
            newWordSwatch->hide();
        }
    }
    wordCanvas->refresh();

    // One plain text serves both the recorder panel and, as sentenceToSpell, the spelling check.
    const QString plain = lessons::PlainEnglish(currentEnglish);
    captionLabels[22]->setText(plain);

    // The edit boxes start from the sentence as stored.
    englishEditBox->setPlainText(currentEnglish);
    // Read back from the label and the note box, so both must be filled before this point.
    chineseEditBox->setPlainText(chineseLabel->text());
    noteEditBox->setPlainText(noteBox->toPlainText());

    // A-B points belong to one sentence; its bounds are kept for when they
    // are cleared.
    abPoints->clear();
    // playSentence and cancelAB go back to these bounds after an A-B stretch.
    sentenceStart = segment.start;
    sentenceEnd = segment.end;
    abPrompt->hide();

    // A reveal lasts for its sentence only: the whole Chinese area goes back
    // to the option, so F10 acts at its first press.
    showChinese(chineseShown);
    captionLabels[26]->resize(chineseLabel->size());
    // The mask takes its size, font and wrapping from the Chinese label, so that the squares break
    // into lines much as the text they cover.
    captionLabels[26]->setFont(chineseLabel->font());
    captionLabels[26]->setWordWrap(chineseLabel->wordWrap());
    captionLabels[26]->setText(sentence::ChineseMask(chineseLabel->text()));

    // The spelling box starts empty for each sentence.
    spellingBox->clear();
    // A fresh layout in recall mode has its words hidden, so the flag starts as false.
    if (!browseMode) allWordsShown = false;
    sentenceToSpell = plain;
    spellingVerdict->hide();
    spellingHint->show();
    // At the design position 7305 / 15 = 487, less the top at 430, gives 57 pixels; the floor is
    // 600 / 15 = 40. The box then ends 5 pixels above the panel's lower edge: 57 - 19 - 5 = 33.
    spellingPanel->resize(spellingPanel->width(), std::max(Twips(600), Twips(sentence::SpellPanelBottom) - spellingPanel->y()));
    spellingBox->resize(spellingBox->width(), spellingPanel->height() - spellingBox->y() - 5);
}

// ---- Navigation and repeat --------------------------------------------------------

void SentenceWindow::renderFromCursor()
{
    // The common end of a move: the record under the cursor is shown, and it is played only with a
    // repeat count above 0.
    currentRecord = sentenceCursor.record();
    renderSentence();
    if (repeatControl->count() > 0) playSentence();
}

void SentenceWindow::setNextCaption(const QString &caption)
{
    nextButton->setCaption(caption);
}

// Serves the button, PageDown, Enter after a right spelling, the repeat timer and formLoad. From
// sentence 8 of 8 the cursor reports PastLast: with autoNextLesson the next lesson opens,
// otherwise the window returns to sentence 1 and the pass number goes up, say from 1 to 2.
void SentenceWindow::nextSentence()
{
    // Comes before the cursor moves, because the typed note is stored into the record the cursor
    // stands on.
    keepTypedNote();
    previousButton->setEnabled(true);
    const lessons::RecordCursor::Step step = sentenceCursor.next();
    if (step == lessons::RecordCursor::Step::PastLast) {
        lastSentenceTip->hide();
        if (playback::Playback::instance().autoNextLesson()) {
            // The window closes and opens again on the next lesson's first
            // sentence; this instance is gone afterwards. Under a message
            // box the change waits for the box, the counter still on the
            // last sentence.
            sentence::NextLesson();
            return;
        }
        sentenceCursor.first();
        previousButton->setEnabled(false);
        // The number of passes is kept in the label's text and read back with counterValue.
        passNumberLabel->setText(QString::number(counterValue(passNumberLabel) + 1));
    }
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
    const int current = sentenceCursor.number(), count = counterValue(sentenceCountLabel);
    // Back at the first sentence from the last, the caption says "下一句"
    // as it always has, also on a lesson of one sentence.
    if (current != count || step == lessons::RecordCursor::Step::PastLast) {
        setNextCaption(QStringLiteral("下一句"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        // On the last sentence the caption tells where the next press leads: to the next lesson
        // or, without autoNextLesson, to the first sentence.
        setNextCaption(QStringLiteral("下一课"));
    } else {
        lastSentenceTip->hide();
        setNextCaption(QStringLiteral("首句"));
    }
    if (step == lessons::RecordCursor::Step::Empty) {
        // A lesson without sentences: nothing to move to.
        lastSentenceTip->hide();
        previousButton->setEnabled(false);
        // Rendering the cleared record still resets the controls, and the return skips
        // renderFromCursor, so nothing is played.
        currentRecord.clear();
        renderSentence();
        return;
    }
    renderFromCursor();
}

void SentenceWindow::previousSentence()
{
    keepTypedNote();
    setNextCaption(QStringLiteral("下一句"));
    sentenceCursor.previous();
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
    // Going back ends at sentence 1. The button goes off there, and handleKey asks for the
    // button's state before PageUp calls this method.
    if (sentenceCursor.number() <= 1) previousButton->setEnabled(false);
    if (sentenceCursor.start() > 0) renderFromCursor();
    lastSentenceTip->hide();
}

void SentenceWindow::backToFirstSentence()
{
    // Does what nextSentence does after the last sentence, but without asking autoNextLesson: the
    // pass number goes up and sentence 1 is shown.
    sentenceCursor.first();
    sentenceNumberLabel->setText(QStringLiteral("1"));
    previousButton->setEnabled(false);
    passNumberLabel->setText(QString::number(counterValue(passNumberLabel) + 1));
    renderFromCursor();
    lastSentenceTip->hide();
    setNextCaption(QStringLiteral("下一句"));
}

void SentenceWindow::playSentence()
{
    // Plays the full sentence and drops the A-B state: the prompt returns to its first text,
    // Playback gets the sentence's own bounds back, and the points are cleared. readingSentence
    // goes up first and comes down on segmentEnded.
    readingSentence = true;
    resetABPrompt();
    // A play started by hand replaces a repeat still waiting in the pause.
    repeatControl->cancelPendingRepeat();
    playback::Playback &pb = playback::Playback::instance();
    pb.restoreSegment({sentenceStart, sentenceEnd});
    pb.PlaySegment();
    abPoints->clear();
    // Puts the typing cursor back into the spelling box after a click on a button; with the panel
    // hidden the focus stays where it is.
    setFocusToSpelling();
}

void SentenceWindow::repeatTimerTick()
{
    // A true result leaves the sentence as it is. On false the window moves on only with autoPlay;
    // without it the lesson rests here.
    if (!repeatControl->replayOrFinished() && autoPlay) nextSentence();
}

void SentenceWindow::increaseRepeatCount()
{
    repeatControl->increaseCount();
}

void SentenceWindow::decreaseRepeatCount()
{
    repeatControl->decreaseCount();
}

void SentenceWindow::increaseInterval()
{
    repeatControl->increaseInterval();
}

void SentenceWindow::decreaseInterval()
{
    repeatControl->decreaseInterval();
}

int SentenceWindow::abStep() const
{
    return abPoints->step();
}

void SentenceWindow::placeCounter()
{
    // Sets the parts from left to right, each from the measured width of the one before, so the
    // order of the moves matters. The gap is chosen in twips: a count 7 pixels wide is 105 twips
    // and gets 70, one of 14 pixels is 210 and gets 40.
    sentenceCountLabel->adjustSize();
    const double left = sentence::SentenceCountLeft(platform::ToTwips(captionLabels[19]->x()),
                                                    platform::ToTwips(captionLabels[19]->width()),
                                                    platform::ToTwips(sentenceCountLabel->width()));
    sentenceCountLabel->move(Twips(left), sentenceCountLabel->y());
    captionLabels[20]->move(sentenceCountLabel->x() + sentenceCountLabel->width() + 2, captionLabels[20]->y());
    captionLabels[9]->move(captionLabels[20]->x() + captionLabels[20]->width() + 14, captionLabels[9]->y());
    passNumberLabel->move(captionLabels[9]->x() + captionLabels[9]->width() + 3, passNumberLabel->y());
    captionLabels[10]->move(passNumberLabel->x() + passNumberLabel->width() + 3, captionLabels[10]->y());
}

void SentenceWindow::placeSentenceNumber()
{
    sentenceNumberLabel->adjustSize();
    const double left = sentence::SentenceNumberLeft(platform::ToTwips(captionLabels[0]->x()),
                                                     platform::ToTwips(captionLabels[0]->width()),
                                                     platform::ToTwips(sentenceNumberLabel->width()));
    sentenceNumberLabel->move(Twips(left), sentenceNumberLabel->y());
    // "句，" stands at least 20 pixels after the end of "第", so a narrow digit does not pull it
    // closer.
    captionLabels[1]->move(std::max(sentenceNumberLabel->x() + sentenceNumberLabel->width() + 2, captionLabels[0]->x() + captionLabels[0]->width() + 20),
                     captionLabels[1]->y());
    captionLabels[19]->move(captionLabels[1]->x() + captionLabels[1]->width() + 2, captionLabels[19]->y());
    placeCounter();
    // The pass number may have grown, say from 9 to 10; the second placeCounter moves "遍" to its
    // new right end.
    passNumberLabel->adjustSize();
    placeCounter();
}

// ---- Display options and reveal ----------------------------------------------------

QString SentenceWindow::checkPicture(int i) const
{
    return checkImages[i] ? checkImages[i]->property("picture").toString() : QString();
}

void SentenceWindow::setCheckImage(int i, bool on)
{
    checkImages[i]->setPixmap(ui::CheckPicture(on).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    checkImages[i]->setProperty("picture", ui::CheckPictureFile(on));
}

void SentenceWindow::setSwatch(const QColor &c)
{
    // renderSentence passes m_swatch to the layout as the new-word colour, so a change reaches the
    // words only with another rendering.
    m_swatch = c;
    look::SetTextColor(newWordSwatch, c);
}

void SentenceWindow::showChinese(bool on)
{
    // Text and cover exclude each other. This applies the option; a passing reveal goes through
    // captionLabelClicked, coverChinese or F10, which leave chineseShown as it is.
    chineseLabel->setVisible(on);
    noteBox->setVisible(on);
    notePromptLabel->setVisible(on);
    chineseCover->setVisible(!on);
}

void SentenceWindow::toggleBrowseMode()
{
    MenuHost *menus = Forms::get<MenuHost>();
    browseMode = !browseMode;
    setCheckImage(1, browseMode);
    menus->sentenceModeItem->setText(browseMode ? QStringLiteral("切换至回忆模式") : QStringLiteral("切换至浏览模式"));
    // Hiding and colouring are done by LayoutWords, so a change of mode needs a full rendering;
    // that also empties the spelling box and clears the A-B points.
    renderSentence();
}

void SentenceWindow::toggleChineseShown()
{
    chineseShown = !chineseShown;
    setCheckImage(2, chineseShown);
    // Only visibility changes here, so the typed spelling and the A-B points survive this switch.
    showChinese(chineseShown);
}

void SentenceWindow::toggleNewWordsColored()
{
    newWordsColored = !newWordsColored;
    setCheckImage(3, newWordsColored);
    if (newWordsColored) {
        setSwatch(core::StoredColor(main().settings.value(Setting::SentenceNewWordColor)));
        newWordSwatch->show();
    } else {
        setSwatch(textColor(lessonTitleLabel));
        newWordSwatch->hide();
    }
    renderSentence();
}

void SentenceWindow::toggleAutoPlay()
{
    autoPlayChecked = !autoPlayChecked;
    setCheckImage(4, autoPlayChecked);
    // repeatTimerTick reads autoPlay, not the check mark's flag, so the two must be kept equal, as
    // formLoad does at the start.
    autoPlay = autoPlayChecked;
}

void SentenceWindow::showSettingsMenu()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->sentenceSettingsMenu);
}

void SentenceWindow::captionLabelClicked(int index)
{
    // Index 26 is the mask: a click reveals the Chinese until the next rendering. Index 32 is the
    // hint in the spelling box, which gives way to the typing cursor.
    if (index == 26) {
        chineseCover->hide();
        chineseLabel->show();
        noteBox->show();
        notePromptLabel->show();
        // An empty note shows its prompt cover again; a filled one must stay readable.
        noteCover->setVisible(noteBox->toPlainText().isEmpty());
    } else if (index == 32) {
        spellingHint->hide();
        if (spellingBox->isVisible()) spellingBox->setFocus();
    }
}

void SentenceWindow::coverChinese()
{
    if (chineseShown) return;
    chineseLabel->hide();
    noteBox->hide();
    notePromptLabel->hide();
    chineseCover->show();
}

void SentenceWindow::wordLabelDoubleClicked(int)
{
    // Acts in recall mode only, and after 300 ms. Releases that arrive meanwhile pass through
    // wordLabelReleased, which flips the clicked word and refreshes allWordsShown; the wait lets
    // toggleAllWords read the flag after them.
    if (!browseMode) doubleClickTimer->setEnabled(true);
}

void SentenceWindow::toggleAllWords()
{
    // The timer serves one double click, so it is stopped at its first tick.
    doubleClickTimer->setEnabled(false);
    if (allWordsShown) sentence::HideAllWords(wordLabels);
    else sentence::ShowAllLabels(wordLabels);
    wordCanvas->refresh();
}

void SentenceWindow::chooseNewWordColor()
{
    QColor c = m_swatch;
    // A cancelled dialog keeps the colour.
    if (!platform::ChooseColor(c, this)) return;
    setSwatch(c);
    main().settings.setValue(Setting::SentenceNewWordColor, core::ColorText(c));
    renderSentence();
}

void SentenceWindow::wordLabelReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Item 0 is the invisible template. The rest depends on mode and button: Ctrl in browse mode
    // marks a new word, a left click in recall mode flips one word, and a plain click in browse
    // mode or a right click asks for a look-up.
    if (!wordLabels.exists(index) || index < 1) return;
    LabelItem &it = wordLabels[index];
    const bool ctrl = mods & Qt::ControlModifier;
    const bool word = sentence::IsWordLabel(it);
    if (browseMode && ctrl) {
        // New-word toggle: the label's flag says what it is; the colour
        // only shows it.
        if (!word || !lessons::IsWordToken(it.caption)) return;
        // Flag, then text, then record: EnglishFromLabels rebuilds the English after the flag has
        // changed, and saveSentenceRecord stores it. There is no new rendering, so the A-B points
        // and the typed spelling stay.
        it.newWord = !it.newWord;
        it.fore = it.newWord ? m_swatch : kBlack;
        wordLabels.touch();
        wordCanvas->refresh();
        currentEnglish = lessons::EnglishFromLabels(wordLabels, 1, wordLabels.ubound());
        saveSentenceRecord();
        return;
    }
    if (ctrl || !word) return;
    if (!browseMode && button == Qt::LeftButton) {
        // Black text means the word is showing, as WordFore is also (0, 0, 0). A hidden word has
        // the same grey for text and background, so its box stays and the letters vanish.
        if (it.fore == kBlack) {
            it.fore = sentence::HiddenWord;
            it.back = sentence::HiddenWord;
        } else {
            it.fore = kBlack;
            it.back = sentence::WordBack;
        }
        wordLabels.touch();
        wordCanvas->refresh();
        // Worked out again because this click may have revealed the last hidden word or hidden the
        // first.
        allWordsShown = sentence::NoWordHidden(wordLabels);
        return;
    }
    if (browseMode || button == Qt::RightButton) emit wordLookup(index, button);
}

// ---- Keys and the window body ----------------------------------------------------

bool SentenceWindow::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    // Only keys of the spelling box are handled here. The result is true for an Enter that checks
    // or moves on, so it does not add a line to the text.
    if (control != spellingBox) return false;
    bool swallow = false;
    spellingBoxKeyPress(event, &swallow);
    return swallow;
}

void SentenceWindow::controlFocusOut(QWidget *control)
{
    // Leaving the note box stores the note; keepTypedNote covers the moves that leave the focus in
    // it.
    if (control == noteBox) saveNote();
}

void SentenceWindow::handleKey(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        setWindowTitle(QString());
        showMinimized();
    }
    switch (key) {
    case Qt::Key_PageUp:
        if (previousButton->isEnabled()) previousSentence();
        break;
    case Qt::Key_PageDown:
        nextSentence();
        break;
    case Qt::Key_F1:
        RestartSpelling();
        break;
    case Qt::Key_F9:
        if (!browseMode) {
            // The state is read from the colours, not from the old flag, so words flipped by hand
            // count: with one word still hidden F9 shows all, otherwise it hides all.
            allWordsShown = sentence::NoWordHidden(wordLabels);
            if (allWordsShown) sentence::HideAllWords(wordLabels);
            else sentence::ShowAllLabels(wordLabels);
            wordCanvas->refresh();
        }
        break;
    case Qt::Key_F10:
        if (!chineseShown) {
            // isHidden reports the label's own setting, even if a parent is not on screen. The
            // change lasts until renderSentence calls showChinese; with the Chinese option on the
            // key does nothing.
            if (!chineseLabel->isHidden()) {
                chineseLabel->hide();
                noteBox->hide();
                notePromptLabel->hide();
                chineseCover->show();
            } else {
                chineseLabel->show();
                noteBox->show();
                notePromptLabel->show();
                chineseCover->hide();
            }
        }
        break;
    case Qt::Key_F12:
        playSentence();
        break;
    default:
        break;
    }
}

void SentenceWindow::RestartSpelling()
{
    // Clears the typed text and the verdict for another try at the same sentence; sentenceToSpell
    // stays.
    spellingBox->clear();
    spellingVerdict->hide();
    spellingHint->show();
}

void SentenceWindow::bodyPressed()
{
    wordPopup->hide();
    PracticeWindow::bodyPressed();
}

void SentenceWindow::hidePrompts()
{
    // Moves over the canvas and over the bare window both come here, so a prompt goes away when
    // the mouse leaves its button for the window body.
    abPrompt->hide();
    lastSentenceTip->hide();
}

void SentenceWindow::mouseMoveEvent(QMouseEvent *e)
{
    hidePrompts();
    e->accept();
}

bool SentenceWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the tooltip event is swallowed; with the tip hidden the button's own tooltip appears as
    // usual.
    if (watched == nextButton && event->type() == QEvent::ToolTip && lastSentenceTip->isVisible()) return true;
    return PracticeWindow::eventFilter(watched, event);
}

// ---- A-B repeat -----------------------------------------------------------------

void SentenceWindow::fitPrompt()
{
    captionLabels[29]->adjustSize();
    // 150 twips are 10 pixels of margin, so a text 120 pixels wide gives 130. With the link shown
    // the prompt must also reach 6 pixels beyond it.
    int w = Twips(150) + captionLabels[29]->width();
    // isVisibleTo asks whether the link would show if the prompt did, so the width is right even
    // when it is measured while the prompt is hidden.
    if (abCancelLink->isVisibleTo(abPrompt)) {
        abCancelLink->move(captionLabels[29]->x() + captionLabels[29]->width() + 4, captionLabels[29]->y());
        w = std::max(w, abCancelLink->x() + abCancelLink->width() + 6);
    }
    abPrompt->resize(w, abPrompt->height());
}

void SentenceWindow::resetABPrompt()
{
    captionLabels[29]->setText(QStringLiteral("请点击选择开始点"));
    // Hidden before fitPrompt, which would otherwise leave room for the link.
    abCancelLink->hide();
    fitPrompt();
}

void SentenceWindow::abButtonPressed()
{
    // 15 twips are one pixel: the icon moves right and down like a pressed button. abButtonClicked
    // moves it back first, before one of its branches can return.
    const int d = Twips(15);
    abIconLabel->move(abIconLabel->pos() + QPoint(d, d));
}

void SentenceWindow::abButtonClicked()
{
    const int d = Twips(15);
    abIconLabel->move(abIconLabel->pos() - QPoint(d, d));
    // press gets the reading flag and reports what the click did; this method only turns the
    // outcome into a message or the prompt's next text. The clicks mark the start, mark the end
    // and then play the stretch. A refused point leaves the prompt unchanged.
    switch (abPoints->press(readingSentence)) {
    case playback::ABPoints::Outcome::StartNeedsReading:
        platform::MsgBox(QStringLiteral("请在朗读状态下选择开始点"), platform::vbInformation, QStringLiteral("提示"));
        return;
    case playback::ABPoints::Outcome::EndNeedsReading:
        platform::MsgBox(QStringLiteral("请在朗读状态下选择结束点"), platform::vbInformation, QStringLiteral("提示"));
        return;
    case playback::ABPoints::Outcome::StartMarked:
        captionLabels[29]->setText(QStringLiteral("请点击选择结束点"));
        abCancelLink->hide();
        fitPrompt();
        break;
    case playback::ABPoints::Outcome::EndMarked:
        captionLabels[29]->setText(QStringLiteral("请点击进行A-B复读"));
        abCancelLink->show();
        fitPrompt();
        break;
    case playback::ABPoints::Outcome::Played:
        setFocusToSpelling();
        break;
    }
}

void SentenceWindow::abButtonHovered()
{
    // At step 0 the first text returns; at a later step the text set by the last click stays.
    if (abPoints->step() == 0) resetABPrompt();
    lastSentenceTip->hide();
    abPrompt->show();
    abPrompt->raise();
}

void SentenceWindow::cancelAB()
{
    // The points are reset with the bounds of the whole sentence, and playSentence then plays it
    // from its start.
    abPoints->reset({sentenceStart, sentenceEnd});
    resetABPrompt();
    playSentence();
}

// ---- Recorder ---------------------------------------------------------------------

void SentenceWindow::recorderButtonClicked(int index)
{
    switch (index) {
    case 0:
        // "结束" comes with the input's opening (running()).
        recorderButtons[0]->setEnabled(false);
        // Neither button works until the recorder answers: running enables stop, failed enables
        // recording again.
        recorderButtons[1]->setEnabled(false);
        voiceRecorder->record();
        break;
    case 1:
        recorderButtons[0]->setEnabled(true);
        recorderButtons[1]->setEnabled(false);
        recorderButtons[2]->setEnabled(true);
        voiceRecorder->stop();
        break;
    case 2:
        voiceRecorder->play();
        break;
    case 3:
        // The original is the lesson sound, so it goes through playSentence and also clears the
        // A-B points.
        playSentence();
        break;
    default:
        break;
    }
}

void SentenceWindow::recordingFailed(platform::SoundProblem problem, const QString &why)
{
    recorderButtons[0]->setEnabled(true);
    recorderButtons[1]->setEnabled(false);
    recorderButtons[2]->setEnabled(false);
    playback::Playback::instance().TellRecordingProblem(problem, why);
}

void SentenceWindow::closeRecorder()
{
    // Only the panel goes. The recorder is not stopped here, and the button states stay for the
    // next time the menu shows it.
    recorderPanel->hide();
}

// ---- Spelling box -------------------------------------------------------------------

void SentenceWindow::setFocusToSpelling()
{
    // Both must be on screen: playSentence calls this each time, and a closed panel must not take
    // the focus from another control.
    if (spellingPanel->isVisible() && spellingBox->isVisible()) spellingBox->setFocus();
}

void SentenceWindow::focusTimerTick()
{
    focusTimer->setEnabled(false);
    setFocusToSpelling();
}

void SentenceWindow::closeSpellingPanel()
{
    // The stored flag stays as it is, so the panel is there again when the window is next opened.
    spellingPanel->hide();
}

void SentenceWindow::spellingBoxKeyPress(QKeyEvent *e, bool *swallow)
{
    // Enter has two meanings: without the verdict on screen it checks the text, with it it moves
    // to the next sentence. Other keys only hide the hint and sound a key click, and are left to
    // the box.
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!IsKeyPress(e)) return;
    spellingHint->hide();
    if (!enter) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\Type.wav"));
    if (spellingVerdict->isVisible()) {
        if (enter) {
            *swallow = true;
            spellingVerdict->hide();
            nextSentence();
        }
        return;
    }
    if (!enter) return;
    *swallow = true;
    const QString typed = spellingBox->toPlainText();
    targetLetters = sentence::SpellLetters(sentenceToSpell);
    typedLetters = sentence::SpellLetters(typed);
    const sentence::SpellVerdict v = sentence::CheckSpelling(sentenceToSpell, typed);
    QTextCursor c = spellingBox->textCursor();
    // The verdict names a stretch of the typed text. The anchor goes to its start and the cursor
    // to its end, so the stretch is selected and the next typed character replaces it: start 3 and
    // length 2 select from position 3 up to 5. Length 0 only places the cursor.
    c.setPosition(v.selStart);
    c.setPosition(v.selStart + v.selLength, QTextCursor::KeepAnchor);
    spellingBox->setTextCursor(c);
    if (!v.right) {
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\wrong.wav"));
        // A wrong answer leaves the verdict hidden, so the next Enter checks again instead of
        // moving on.
        return;
    }
    captionLabels[31]->setText(QStringLiteral("句子拼写正确，请继续按回车键进入下一句，或按F1键重做当前句子"));
    captionLabels[31]->adjustSize();
    // 180 twips are 12 pixels: the label starts at 8, which leaves 4 on the right. The 8 in the
    // height are 4 above and 4 below.
    spellingVerdict->resize(Twips(180) + captionLabels[31]->width(), captionLabels[31]->height() + 8);
    spellingVerdict->show();
    spellingVerdict->raise();
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\SenDone.wav"));
}

// ---- Sentence and note editing ---------------------------------------------------------

void SentenceWindow::saveSentenceRecord()
{
    // Joins the fields into one record and puts it in place of the old one in the main window's
    // text. Chinese and note are read from their controls, but English, scores and times from
    // members, so currentEnglish must be up to date before the call. Without a main window or a
    // record under the cursor nothing is stored.
    MainWindow *f6p = Forms::find<MainWindow>();
    if (!f6p || !sentenceCursor.onRecord()) return;
    MainWindow &f6 = *f6p;
    bool replaced = false;
    // Taken before currentRecord is overwritten, as the comparison below needs the old fields.
    const lessons::SentenceFields before = lessons::CutRecord(currentRecord);
    currentRecord = lessons::BuildRecord(currentEnglish, chineseLabel->text(), currentScores,
                                           noteBox->toPlainText(), currentTimes, &replaced);
    sentenceCursor.replace(f6.lessonText, currentRecord);
    // The edit panel's boxes were filled at the last rendering. A field
    // stored since by other means (a note typed, a word marked new) is shown
    // there as stored, so saving the panel later does not bring the old text
    // back; the other boxes keep whatever the learner left in them.
    const lessons::SentenceFields after = lessons::CutRecord(currentRecord);
    if (after.english != before.english) englishEditBox->setPlainText(after.english);
    if (after.chinese != before.chinese) chineseEditBox->setPlainText(after.chinese);
    if (after.noteShown() != before.noteShown()) noteEditBox->setPlainText(after.noteShown());
    noteMarksReplaced(replaced);
}

void SentenceWindow::noteMarksReplaced(bool replaced)
{
    // Shows the stored form again when BuildRecord reported a replacement; the message comes last,
    // when controls and record agree.
    if (!replaced) return;
    // Keep what is shown in step with what was stored.
    const lessons::SentenceFields f = lessons::CutRecord(currentRecord);
    currentEnglish = f.english;
    chineseLabel->setText(f.chinese);
    // Blocks the box's signals while its text is set, so that nothing connected to them takes this
    // for typing.
    QSignalBlocker block(noteBox);
    if (noteBox->toPlainText() != f.noteShown()) noteBox->setPlainText(f.noteShown());
    platform::MsgBox(lessons::ReplacedMarksMessage(), platform::vbInformation, QStringLiteral("提示"));
}

void SentenceWindow::saveEditedSentence()
{
    editPanel->hide();
    // The edited fields go into the member and the controls that saveSentenceRecord reads.
    // renderSentence then rebuilds the window from the new record, words included, without playing
    // it.
    currentEnglish = englishEditBox->toPlainText();
    chineseLabel->setText(chineseEditBox->toPlainText());
    noteBox->setPlainText(noteEditBox->toPlainText());
    saveSentenceRecord();
    renderSentence();
}

void SentenceWindow::cancelEdit()
{
    // Nothing is stored, and the edited text stays in the boxes until they are filled again.
    editPanel->hide();
}

void SentenceWindow::closeEditPanel()
{
    editPanel->hide();
}

void SentenceWindow::startNote()
{
    // Uncovers the box so that typing can begin; the text is stored when the focus leaves, through
    // controlFocusOut.
    noteCover->hide();
    noteBox->setFocus();
}

void SentenceWindow::saveNote()
{
    saveSentenceRecord();
}

void SentenceWindow::keepTypedNote()
{
    // A key or the repeat timer can move to another sentence while the note
    // box still has the focus (a click elsewhere takes the focus and so
    // stores the note); what was typed is stored first, as leaving the box
    // would store it, so the next sentence's note does not overwrite it.
    if (focusWidget() == noteBox) saveSentenceRecord();
}

// ---- The settings menu ---------------------------------------------------------------

void SentenceWindow::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->sentenceModeItem, [this] { toggleBrowseMode(); });
    serveMenuItem(menus->recordCompareItem, [this] {
        recorderPanel->show();
        recorderPanel->raise();
    });
    serveMenuItem(menus->editSentenceItem, [this] {
        editPanel->show();
        editPanel->raise();
    });
    serveMenuItem(menus->sentenceEnglishFontItem, [this] { chooseFont(Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName, wordLabels.templ().font); });
    serveMenuItem(menus->sentenceChineseFontItem, [this] { chooseFont(Setting::SentenceChineseFontSize, Setting::SentenceChineseFontName, chineseLabel->font()); });
    serveMenuItem(menus->sentenceResetFontItem, [this] {
        resetFonts({Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName, Setting::SentenceChineseFontSize, Setting::SentenceChineseFontName});
    });
    serveMenuItem(menus->sentenceSpellingBoxItem, [this] { toggleSpellingPanel(); });
    serveMenuItem(menus->sentenceTipsItem, [this] { showTips(); });
}

void SentenceWindow::toggleSpellingPanel()
{
    MainWindow &f6 = main();
    QAction *item = Forms::get<MenuHost>()->sentenceSpellingBoxItem;
    if (item->text() == QStringLiteral("打开拼写框")) {
        item->setText(QStringLiteral("关闭拼写框"));
        // The main window's flag, the menu caption, the panel and the stored setting change
        // together; formLoad reads the setting back and treats only "0" as closed.
        f6.sentenceSpellingBoxFlag = QStringLiteral("1");
        spellingPanel->show();
        spellingBox->setFocus();
    } else {
        item->setText(QStringLiteral("打开拼写框"));
        f6.sentenceSpellingBoxFlag = QStringLiteral("0");
        spellingPanel->hide();
    }
    f6.settings.setValue(Setting::SentenceSpellingBox, f6.sentenceSpellingBoxFlag);
}

void SentenceWindow::restartWindow()
{
    // The old window leaves before Reopen makes another, and the new instance takes its settings
    // afresh in formLoad.
    exitWindow();
    Reopen<SentenceWindow>();
}

// ---- Painting ---------------------------------------------------------------------------

void SentenceWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QString());
    p.setRenderHint(QPainter::Antialiasing);
    // The sentence card.
    const QRectF card(16, 66, kWidth - 32, 266);
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(QColor(255, 255, 255));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // spread it over two rows.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A rule between the sentence's reading area and the practice area.
    p.setPen(QPen(look::PaperEdge(), 1));
    // The rule stands at x = 574 - 12 = 562, between the Chinese frame, which ends at 552, and the
    // right column. It runs from 344 down to 555 - 16 = 539.
    p.drawLine(QPointF(kRightColumn.left() - 12, 344), QPointF(kRightColumn.left() - 12, kHeight - 16));
}
