/*
 * Drives the window in which a learner works through a lesson sentence by sentence: reading,
 * listening, recalling hidden words, spelling and recording. Moves go through Cursor;
 * renderFromCursor copies its record to CurrentSenRecord, mkd cuts that into fields and fills the
 * controls, and Command4_Click plays the matching stretch of sound. Edits travel the other way:
 * SaveSenRecord builds a record from the current fields and puts it back into the main window's
 * lesson text. The constructor builds the controls, and formLoad has to read the settings and
 * measure the scaled fonts before the first rendering.
 */
#include "windows/sentence/Form1.h"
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

// One pixel of a 96-dpi screen is 15 twips: 11700 / 15 = 780 and 8325 / 15 = 555. Pixels are used
// for widget geometry here, twips for the LabelItem fields.
constexpr int kWidth = 780, kHeight = 555; // 11700 × 8325 twips
constexpr int kBand = 38;
const QColor kBlack(0, 0, 0);
const QColor kLink(0, 0, 255);

// Design geometry, in pixels of a 96-dpi screen.
const QRect kChineseFrame(40, 340, 512, 82);
const QRect kSpellPanel(40, 430, 512, 57);   // bottom at 7305 twips
const QRect kRightColumn(574, 338, 190, 200);
constexpr int kPromptTop = 520;              // band under the buttons, with the last-sentence tip

QColor textColor(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

// A counter caption read as a whole number (leading-number conversion).
int counterValue(const QLabel *l) { return int(vb::RoundHalfEven(vb::Val(l->text()))); }

// Draws the round arrow of the A-B button. Qt counts arc angles in sixteenths of a degree,
// counter-clockwise from three o'clock: the arc starts at 30° and spans 300°, which leaves a 60°
// gap on the right. The small triangle sits at the 30° end as the arrowhead.
QPixmap abIcon()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::Accent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawArc(QRectF(3, 4, 16, 14), 30 * 16, 300 * 16);
    p.setBrush(look::Accent());
    p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(20, 7), QPointF(14, 8)}));
    return pm;
}

} // namespace

// These four are static because they have to outlive one window: going to the next lesson or
// changing the fonts replaces the instance. The base class gets the addresses of the two position
// values through traits().
double Form1::SenLastLeft = 0;
double Form1::SenLastTop = 0;
// True from the start of a reading in Command4_Click until Playback reports the end of the
// segment. Image5_Click passes it to the A-B points, which refuse a start or end point outside a
// reading.
bool Form1::CurrentReadSen = false;
// Says that no word is hidden in recall mode. Timer3_Timer reads it to choose between hiding and
// showing the whole sentence, so code that changes what is hidden has to keep it up to date.
bool Form1::SenShow = false;

// Called in the constructor's initializer list, before the base class exists, so it may use
// nothing but constants and static members.
PracticeWindow::Traits Form1::traits()
{
    return {playback::SentenceOwner, 2, &SenLastLeft, &SenLastTop};
}

Form1::Form1(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("句读"));
    // Without tracking, Qt delivers mouse moves only while a button is held. Form_MouseMove needs
    // the plain moves as well, to take the prompts away once the pointer leaves their buttons.
    setMouseTracking(true);
    resize(kWidth, kHeight);
    // Only the controls are built here. The settings, the scaled fonts and the first sentence come
    // in formLoad, so nothing in buildControls may depend on them.
    buildControls();
}

// Defined here, where playback::ABPoints is a complete type, which the smart pointer abPoints
// needs in order to destroy it.
Form1::~Form1() = default;

// ---- Design state ---------------------------------------------------------------

void Form1::buildControls()
{
    // The word labels are painted by one canvas under every other control;
    // presses where no control is reach it as presses on the window body.
    WordCanvas = new LabelCanvas(this);
    WordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    WordCanvas->setGeometry(0, 0, kWidth, kHeight);
    WordCanvas->addArray(&Label1, 1);
    // Clicks on words act at the release, while the press only hides the look-up popup (connected
    // further down). So a second click first clears the old popup and then opens its own.
    connect(WordCanvas, &LabelCanvas::labelReleased, this,
            [this](int, int index, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint) { Label1_MouseUp(index, b, m); });
    connect(WordCanvas, &LabelCanvas::labelDoubleClicked, this, [this](int, int index) { Label1_DblClick(index); });
    connect(WordCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(WordCanvas, &LabelCanvas::backgroundMoved, this, [this] { Form_MouseMove(); });

    // The template is label 0 of the array and is never shown as a word; Label1_MouseUp rejects
    // index 0 for that reason. Its font, size and place are the basis for the labels of a
    // sentence. The fields are in twips: a top of 1110 is 74 pixels.
    LabelItem &t = Label1.templ();
    t.caption = QStringLiteral("n");
    t.font = QFont(QStringLiteral("Arial"));
    t.font.setPointSizeF(18);
    t.back = QColor(255, 255, 255);
    t.fore = kBlack;
    t.top = 1110;
    t.visible = false;

    // Title strip.
    Label10[7] = look::MakeLabel(this, QStringLiteral("句子浏览"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));

    // Lesson title and the counter "第 n 句，共 m 句".
    Label2 = look::MakeLabel(this, QString(), QPoint(40, 46), 11, kBlack, true);
    // The title ends at x = 40 + 440 = 480, before the counter row that starts at 500, so a long
    // title is cut off instead of running into the numbers.
    Label2->setFixedWidth(440);
    Label2->setObjectName(QStringLiteral("Label2"));
    const QColor soft = look::SoftInk();
    // The x positions in this row are starting places. placeSentenceNumber and placeCounter push
    // the captions along as the numbers get wider; Label10[0] is the fixed anchor from which the
    // rest is worked out, and neither of them moves it.
    Label10[0] = look::MakeLabel(this, QStringLiteral("第"), QPoint(500, 48), 10, soft);
    Label7 = look::MakeLabel(this, QStringLiteral("0"), QPoint(516, 48), 10, look::AccentDark(), true);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label10[1] = look::MakeLabel(this, QStringLiteral("句，"), QPoint(542, 48), 10, soft);
    Label10[19] = look::MakeLabel(this, QStringLiteral("共"), QPoint(574, 48), 10, soft);
    Label6 = look::MakeLabel(this, QStringLiteral("0"), QPoint(590, 48), 10, look::AccentDark(), true);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label10[20] = look::MakeLabel(this, QStringLiteral("句"), QPoint(616, 48), 10, soft);
    Label10[9] = look::MakeLabel(this, QStringLiteral("第"), QPoint(646, 48), 10, soft);
    Label11 = look::MakeLabel(this, QStringLiteral("1"), QPoint(662, 48), 10, soft);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label10[10] = look::MakeLabel(this, QStringLiteral("遍"), QPoint(684, 48), 10, soft);
    Image10 = new ui::ClickLabel(this);
    Image10->setObjectName(QStringLiteral("Image10"));
    Image10->setPixmap(ui::SettingsIcon());
    Image10->setGeometry(kWidth - 36, 45, 22, 22);
    Image10->setCursor(Qt::PointingHandCursor);
    Image10->setToolTip(QStringLiteral("句子设置"));
    connect(Image10, &ui::ClickLabel::clicked, this, [this] { Image10_Click(); });

    // The sentence frame mark: its right edge is the left margin of the words.
    Picture4 = new ui::Area(this, look::Accent().lighter(150));
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setGeometry(28, 80, 4, 200);

    // Hint line and swatch.
    Label10[6] = look::MakeLabel(this, QString(), QPoint(40, 318), 9, soft);
    Label10[6]->setFixedWidth(330);
    Label3 = new ui::ClickLabel(this, QStringLiteral("A"));
    Label3->setObjectName(QStringLiteral("Label3"));
    {
        QFont f = Label3->font();
        f.setPointSizeF(11);
        f.setBold(true);
        Label3->setFont(f);
    }
    Label3->setGeometry(216, 314, 18, 22);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setToolTip(QStringLiteral("设置生词颜色"));
    Label3->setCursor(Qt::PointingHandCursor);
    // The member is declared with a base type, so the cast is needed to reach the clicked signal.
    // It holds because the object was created as a ClickLabel just above; the same applies to the
    // other casts of this kind below.
    connect(static_cast<ui::ClickLabel *>(Label3), &ui::ClickLabel::clicked, this,
            [this] { Label3_Click(); });

    // Chinese area: the Chinese line, the note box and its placeholder,
    // and the cover with the mask over the same place.
    ChineseFrame = new QWidget(this);
    ChineseFrame->setObjectName(QStringLiteral("ChineseFrame"));
    ChineseFrame->setGeometry(kChineseFrame);
    Label4 = new ui::ClickLabel(ChineseFrame);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Plain text makes Qt show the stored line as written. With the default setting, a line that
    // looks like markup would be rendered as rich text.
    Label4->setTextFormat(Qt::PlainText);
    Label4->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(Label4, kBlack);
    Label4->move(0, 0);
    connect(static_cast<ui::ClickLabel *>(Label4), &ui::ClickLabel::clicked, this,
            [this] { Label4_Click(); });
    // The y position of 24 is provisional: mkd puts the note box right below the Chinese line,
    // whose height depends on how far it wraps.
    Text2 = look::MakeBox(ChineseFrame, QStringLiteral("Text2"), QRect(0, 24, kChineseFrame.width(), 44), 10);
    Text2->setFrameShape(QFrame::NoFrame);
    Text2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255,255,255,150); border-radius: 4px; color: #3d4a55; }"));
    // Lies over the note box while the note is empty and carries the invitation to type. The area
    // and its label both lead to Label18_Click, since a click on the text reaches the label and
    // not the area beneath it.
    auto *cover3 = new ui::Area(ChineseFrame, QColor(255, 255, 255, 90), QColor(0xd9, 0xcf, 0xbd));
    Picture3 = cover3;
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setGeometry(Text2->geometry());
    Picture3->setCursor(Qt::IBeamCursor);
    Label18 = new ui::ClickLabel(Picture3, QStringLiteral("[点击此处添加注释]"));
    Label18->setObjectName(QStringLiteral("Label18"));
    look::SetTextColor(Label18, QColor(0x9a, 0xa3, 0xab));
    Label18->move(6, 5);
    platform::AutoSize(Label18);
    connect(cover3, &ui::Area::clicked, this, [this] { Label18_Click(); });
    connect(static_cast<ui::ClickLabel *>(Label18), &ui::ClickLabel::clicked, this,
            [this] { Label18_Click(); });

    // Belongs to the window, not to ChineseFrame, because it has to cover that frame. It is 4
    // pixels larger on each side and its label sits at (4, 4), so the mask text starts exactly
    // where the Chinese line does: 40 - 4 + 4 = 40 across and 340 - 4 + 4 = 340 down.
    auto *cover7 = new ui::Area(this, QColor(0xf3, 0xee, 0xe3), QColor(0xd9, 0xcf, 0xbd));
    Picture7 = cover7;
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setGeometry(kChineseFrame.adjusted(-4, -4, 4, 4));
    Label10[26] = new ui::ClickLabel(Picture7);
    Label10[26]->setObjectName(QStringLiteral("Label10_26"));
    look::SetTextColor(Label10[26], QColor(230, 230, 230));
    Label10[26]->setWordWrap(true);
    Label10[26]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10[26]->move(4, 4);
    Label10[26]->setCursor(Qt::PointingHandCursor);
    Label10[26]->setToolTip(QStringLiteral("点击显示中文"));
    connect(static_cast<ui::ClickLabel *>(Label10[26]), &ui::ClickLabel::clicked, this,
            [this] { Label10_Click(26); });

    // Spelling panel.
    Picture2 = new ui::Panel(this, QString(), true);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(kSpellPanel);
    // A press anywhere on the panel puts the cursor in the box, so the learner need not hit the
    // box itself.
    connect(Picture2, &ui::Panel::pressed, this, [this] { setFocusToSpelling(); });
    Label10[15] = look::MakeLabel(Picture2, QStringLiteral("自由拼写"), QPoint(8, 3), 8.5, soft);
    Text1 = look::MakeBox(Picture2, QStringLiteral("Text1"), QRect(6, 19, kSpellPanel.width() - 12, kSpellPanel.height() - 24), 12);
    Text1->setFont(look::PointFont(QStringLiteral("Times New Roman"), 12));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #d9cfbd; border-radius: 4px; }"));
    Command16 = look::MakeButton(Picture2, QStringLiteral("Command16"), QStringLiteral("×"),
                           QRect(kSpellPanel.width() - 22, 2, 18, 16), look::Face::Quiet, 9);
    Command16->setToolTip(QStringLiteral("关闭拼写框"));
    connect(Command16, &ImageButton::clicked, this, [this] { Command16_Click(); });
    // The hint is a child laid over the spelling box. Its place and size depend on its text, so
    // placeAroundText sets them, again after scaling.
    auto *hint = new ui::Area(Picture2);
    Picture11 = hint;
    Picture11->setObjectName(QStringLiteral("Picture11"));
    Label10[32] = new ui::ClickLabel(Picture11, QStringLiteral("请在此拼写句子，回车检查"));
    look::SetTextColor(Label10[32], QColor(0xa0, 0xa8, 0xb0));
    platform::AutoSize(Label10[32]);
    Label10[32]->move(0, 0);
    Picture11->setCursor(Qt::IBeamCursor);
    connect(static_cast<ui::ClickLabel *>(Label10[32]), &ui::ClickLabel::clicked, this,
            [this] { Label10_Click(32); });
    // Hidden until formLoad has read whether the learner keeps the spelling box open.
    Picture2->hide();

    // Spelling verdict.
    Picture10 = new ui::Area(this, QColor(0xe7, 0xf4, 0xe4), QColor(0x8c, 0xc0, 0x84));
    Picture10->setObjectName(QStringLiteral("Picture10"));
    Label10[31] = look::MakeLabel(Picture10, QString(), QPoint(8, 4), 9, QColor(0x2e, 0x6b, 0x2a));
    Picture10->setGeometry(40, 496, 200, 24);
    Picture10->hide();

    // Right column: display options, counters, A-B.
    const int cx = kRightColumn.left();
    // Entry 0 is a filler, so that the index matches the option: Image[1] to Image[4] stand for
    // Option1 to Option4.
    const QString optionCaptions[5] = {QString(), QStringLiteral("显示英文"), QStringLiteral("显示中文"),
                                       QStringLiteral("显示生词"), QStringLiteral("自动播放")};
    for (int i = 1; i <= 4; ++i) {
        // Two columns 96 pixels apart and two rows 26 pixels apart. For i = 3, (3 - 1) % 2 = 0 and
        // (3 - 1) / 2 = 1, which gives x = 574 and y = 368; i = 4 is beside it at x = 670.
        const QPoint at(cx + ((i - 1) % 2) * 96, 342 + ((i - 1) / 2) * 26);
        Image[i] = new ui::ClickLabel(this);
        Image[i]->setObjectName(QStringLiteral("Image%1").arg(i));
        Image[i]->setGeometry(at.x(), at.y() + 1, 16, 16);
        Image[i]->setCursor(Qt::PointingHandCursor);
        look::MakeLabel(this, optionCaptions[i], at + QPoint(21, 0), 9.5, look::Ink());
        connect(Image[i], &ui::ClickLabel::released, this, [this, i](Qt::MouseButton, Qt::KeyboardModifiers) {
            switch (i) {
            case 1: Image1_MouseUp(); break;
            case 2: Image2_MouseUp(); break;
            case 3: Image3_MouseUp(); break;
            default: Image4_MouseUp(); break;
            }
        });
        setCheckImage(i, false);
    }

    // The counter controls are built by shared practice code; this window keeps the pointers under
    // its own names and connects the buttons. Their handlers use Repeat, which is created further
    // down, before any click can arrive.
    const practice::RepeatCounters counters =
        practice::MakeRepeatCounters(this, QPoint(cx, 402), QStringLiteral("Command5"), QStringLiteral("Command8"),
                                     QStringLiteral("Command10"), QStringLiteral("Command9"));
    Label10[2] = counters.countCaption;
    Label12 = counters.count;
    Label10[3] = counters.countUnit;
    Command5 = counters.countUp;
    Command8 = counters.countDown;
    Label10[4] = counters.intervalCaption;
    Label13 = counters.interval;
    Label10[5] = counters.intervalUnit;
    Command10 = counters.intervalUp;
    Command9 = counters.intervalDown;
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
    connect(Command8, &ImageButton::clicked, this, [this] { Command8_Click(); });
    connect(Command10, &ImageButton::clicked, this, [this] { Command10_Click(); });
    connect(Command9, &ImageButton::clicked, this, [this] { Command9_Click(); });

    // A-B: icon and caption under a transparent hit area.
    Image8 = new QLabel(this);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setPixmap(abIcon());
    Image8->setGeometry(cx, 455, 22, 22);
    Label10[8] = look::MakeLabel(this, QStringLiteral("A-B"), QPoint(cx + 25, 457), 10, look::AccentDark(), true);
    // Created after the icon and its caption, so it lies above both as a sibling and takes the
    // mouse for the whole 60 × 28 area. The icon itself receives no mouse events there.
    Image5 = new ui::ClickLabel(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(cx - 2, 452, 60, 28);
    Image5->setCursor(Qt::PointingHandCursor);
    Image5->setToolTip(QStringLiteral("A-B复读"));
    connect(Image5, &ui::ClickLabel::pressed, this, [this] { Image5_MouseDown(); });
    connect(Image5, &ui::ClickLabel::clicked, this, [this] { Image5_Click(); });
    connect(Image5, &ui::ClickLabel::moved, this, [this] { Image5_MouseMove(); });
    Picture9 = new ui::Area(this, QColor(0xff, 0xfb, 0xe8), QColor(0xd8, 0xc2, 0x86));
    Picture9->setObjectName(QStringLiteral("Picture9"));
    Label10[29] = look::MakeLabel(Picture9, QStringLiteral("请点击选择开始点"), QPoint(5, 4), 9, look::Ink());
    Label19 = new ui::ClickLabel(Picture9, QStringLiteral("这里"));
    Label19->setObjectName(QStringLiteral("Label19"));
    look::SetTextColor(Label19, kLink);
    {
        QFont f = Label19->font();
        f.setPointSizeF(9);
        f.setUnderline(true);
        Label19->setFont(f);
    }
    platform::AutoSize(Label19);
    Label19->setCursor(Qt::PointingHandCursor);
    Label19->setToolTip(QStringLiteral("取消A-B复读"));
    connect(static_cast<ui::ClickLabel *>(Label19), &ui::ClickLabel::clicked, this,
            [this] { Label19_Click(); });
    Label19->hide();
    // Under the column of buttons, where its longest prompt covers none of
    // them ("下一句" lies just below the A-B button).
    Picture9->setGeometry(cx - 2, kPromptTop, 120, 22);
    Picture9->hide();

    // Moves and reading.
    Command2 = look::MakeButton(this, QStringLiteral("Command2"), QStringLiteral("上一句"), QRect(cx + 60, 452, 62, 28), look::Face::Quiet);
    Command2->setToolTip(QStringLiteral("上一句(PageUp)"));
    Command4 = look::MakeButton(this, QStringLiteral("Command4"), QStringLiteral("朗读"), QRect(cx + 126, 452, 62, 28), look::Face::Primary);
    Command4->setToolTip(QStringLiteral("朗读(F12)"));
    Command1 = look::MakeButton(this, QStringLiteral("Command1"), QStringLiteral("下一句"), QRect(cx + 60, 486, 128, 30), look::Face::Primary);
    Command1->setToolTip(QStringLiteral("下一句(PageDown)"));
    connect(Command1, &ImageButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &ImageButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &ImageButton::clicked, this, [this] { Command4_Click(); });
    // A left click reads the sentence through the clicked signal; a right press opens the speed
    // menu instead.
    connect(Command4, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });
    // One prompt at a time: the A-B prompt shares the band under the
    // buttons with the last-sentence tip.
    connect(Command1, &ImageButton::mouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) { Picture9->hide(); });
    // The tip says what the button does; the button's tooltip would pop up
    // over it.
    Command1->installEventFilter(this);

    // Tip at the last sentence.
    auto *tip = new practice::LastSentenceTip(this);
    SenTipPicture = tip;
    practice::ShowTipOverNextLesson(Command1, tip, [] { QToolTip::hideText(); });
    SenTipLabel = tip->textLabel;
    ThisLabel = tip->linkLabel;
    connect(tip->linkLabel, &ui::ClickLabel::clicked, this, [this] { ThisLabel_Click(); });
    // Called here for the design sizes and again in formLoad, when scaling has changed the size of
    // the hint.
    placeAroundText();

    // Buttons outside the client area: the tips and the settings menu.
    Command12 = look::MakeButton(this, QStringLiteral("Command12"), QStringLiteral("?"), QRect(-100, -100, 20, 20), look::Face::Quiet);
    Command13 = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("…"), QRect(-100, -130, 20, 20), look::Face::Quiet);
    connect(Command12, &ImageButton::clicked, this, [this] { showTips(); });
    connect(Command13, &ImageButton::clicked, this, [this] { Image10_Click(); });

    // Recorder panel.
    Picture5 = new ui::Panel(this, QStringLiteral("录音对比"), true);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setTitleHeight(30);
    Picture5->setGeometry(190, 150, 400, 196);
    Label10[21] = look::MakeLabel(Picture5, QStringLiteral("录音对比"), QPoint(12, 6), 10.5, Qt::white, true);
    Label10[23] = new QLabel(Picture5);
    Label10[23]->setGeometry(14, 42, 372, 90);
    // A QLabel doesn't paint its palette's Window colour unless it fills its background.
    // Label10[23] is just the white sheet behind the sentence text in Label10[22].
    Label10[23]->setAutoFillBackground(true);
    {
        QPalette pal = Label10[23]->palette();
        pal.setColor(QPalette::Window, Qt::white);
        Label10[23]->setPalette(pal);
    }
    Label10[22] = new QLabel(Picture5);
    Label10[22]->setObjectName(QStringLiteral("Label10_22"));
    Label10[22]->setGeometry(22, 48, 356, 78);
    Label10[22]->setWordWrap(true);
    Label10[22]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10[22]->setFont(look::PointFont(QStringLiteral("Times New Roman"), 13));
    auto *rec = look::MakeButton(Picture5, QStringLiteral("Command18"), QStringLiteral("录音"), QRect(14, 146, 84, 32), look::Face::Primary);
    rec->setProperty("index", 0);
    // Button 0 is the template of the array; load() makes the others with this factory and they
    // then take over its look. Template and copies need the same parent panel, since they are
    // placed in its coordinates.
    Command18.setTemplate(rec, [](QWidget *p) { return new ImageButton(p); });
    // Listed in the order seen on screen, which is not the order of the indexes: 0, 1, 3, 2 from
    // left to right. Each button is 84 wide with a gap of 10, so the left edges go up by 94: 14,
    // 108, 202, 296. Command18_Click depends on the indexes, not on the places.
    const struct { int index; const char *caption; int left; } recButtons[] = {
        {1, "结束", 108}, {3, "原音", 202}, {2, "播放", 296}};
    for (const auto &b : recButtons) {
        ImageButton *e = Command18.load(b.index);
        e->copyLookFrom(rec);
        e->setCaption(QString::fromUtf8(b.caption));
        e->setGeometry(b.left, 146, 84, 32);
        e->show();
    }
    // The index is captured by value, so each button keeps its own after the loop has ended. This
    // has to come after the load() calls, or the copies would be left unconnected.
    for (int i : Command18.indexes())
        connect(Command18[i], &ImageButton::clicked, this, [this, i] { Command18_Click(i); });
    Command11 = look::MakeButton(Picture5, QStringLiteral("Command11"), QStringLiteral("✕"), QRect(400 - 34, 4, 28, 22),
                           look::Face::TitleBarClose);
    connect(Command11, &ImageButton::clicked, this, [this] { Command11_Click(); });
    Picture5->hide();

    // Edit panel.
    Picture8 = new ui::Panel(this, QStringLiteral("句子修改"), true);
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Picture8->setTitleHeight(30);
    Picture8->setGeometry(140, 110, 500, 290);
    Label10[28] = look::MakeLabel(Picture8, QStringLiteral("句子修改"), QPoint(12, 6), 10.5, Qt::white, true);
    Label10[11] = look::MakeLabel(Picture8, QStringLiteral("英文"), QPoint(14, 44), 10, look::Ink());
    Text3 = look::MakeBox(Picture8, QStringLiteral("Text3"), QRect(54, 40, 432, 62), 11);
    Label10[12] = look::MakeLabel(Picture8, QStringLiteral("中文"), QPoint(14, 114), 10, look::Ink());
    Text4 = look::MakeBox(Picture8, QStringLiteral("Text4"), QRect(54, 110, 432, 48), 10.5);
    Label10[13] = look::MakeLabel(Picture8, QStringLiteral("注释"), QPoint(14, 170), 10, look::Ink());
    Text5 = look::MakeBox(Picture8, QStringLiteral("Text5"), QRect(54, 166, 432, 48), 10);
    Label10[14] = look::MakeLabel(Picture8, QStringLiteral("注：带“☆”号的单词为生词"), QPoint(54, 222), 9, look::SoftInk());
    Command14 = look::MakeButton(Picture8, QStringLiteral("Command14"), QStringLiteral("确定"), QRect(300, 246, 88, 30), look::Face::Primary);
    Command15 = look::MakeButton(Picture8, QStringLiteral("Command15"), QStringLiteral("取消"), QRect(398, 246, 88, 30), look::Face::Quiet);
    ChangeCommand = look::MakeButton(Picture8, QStringLiteral("ChangeCommand"), QStringLiteral("✕"), QRect(500 - 34, 4, 28, 22),
                               look::Face::TitleBarClose);
    connect(Command14, &ImageButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &ImageButton::clicked, this, [this] { Command15_Click(); });
    connect(ChangeCommand, &ImageButton::clicked, this, [this] { ChangeCommand_Click(); });
    Picture8->hide();

    // The word look-up popup (src/lookup); a press on a word label hides it.
    Picture1 = new lookup::WordPopup(this, sentence::SentencePopupPolicy());
    // The hiding at a press and the look-up at a release are separate on purpose: Label1_MouseUp
    // emits wordLookup only for the clicks that should look a word up, while any press on a word
    // label goes to SentenceWordPressed.
    connect(WordCanvas, &LabelCanvas::labelPressed, this, [this] { sentence::SentenceWordPressed(*this); });
    connect(this, &Form1::wordLookup, this,
            [this](int index, Qt::MouseButton button) { sentence::SentenceWordLookup(*this, index, button); });
    // The word-data tool, outside the window's area (src/lookup).
    sentence::AddCopyWordSoundsButton(*this);

    // Timers.
    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->setInterval(2111);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    // Repeat works on Timer1: the control decides about repeats, and the tick comes back through
    // Timer1_Timer. The two connections below keep the captions in step, so no handler here writes
    // them.
    Repeat = new playback::RepeatControl(Timer1, this);
    abPoints = std::make_unique<playback::ABPoints>();
    connect(Repeat, &playback::RepeatControl::countChanged, this, [this] { Label12->setText(Repeat->countText()); });
    connect(Repeat, &playback::RepeatControl::intervalChanged, this,
            [this] { Label13->setText(Repeat->intervalText()); });
    // The cursor is given the address of the main window's lesson text, so the main window has to
    // exist before this one is built.
    Cursor.setText(&main().lessonText);
    // Fires once, a second after loading, to put the focus in the spelling box; Timer2_Timer
    // switches it off.
    Timer2 = new VbTimer(this, QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    Timer2->onTimer = [this] { Timer2_Timer(); };
    // Fires once, 300 ms after a double click in recall mode; see Label1_DblClick for why it
    // waits.
    Timer3 = new VbTimer(this, QStringLiteral("Timer3"));
    Timer3->setInterval(300);
    Timer3->onTimer = [this] { Timer3_Timer(); };

    MMControl1 = new sentence::VoiceRecorder(this);

    // Stacking: the panels lie over everything they cover.
    WordCanvas->lower();
    Picture7->raise();
    Picture10->raise();
    Picture9->raise();
    SenTipPicture->raise();
    Picture5->raise();
    Picture8->raise();
    Picture1->raise();
}

// ---- Load and close ---------------------------------------------------------------

void Form1::formLoad()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    // The stored settings, fonts first: the scaling below takes them as
    // 96-dpi sizes.
    PracticeWindow::formLoad();

    // Screen scaling, after the fonts: they are 96-dpi sizes too.
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this, false));
    // The hint label has a new size after scaling, so the area around it and the last-sentence tip
    // are fitted again.
    placeAroundText();
    // The word template's font was fitted with the window's controls.
    m_english = Label1.templ().font;
    {
        sentence::FontMeasure en(m_english), zh(Label4->font());
        // Measured once per load and handed to LayoutWords with each sentence.
        m_barWidth = en.width(QStringLiteral("|"));
        // One line of the wrapped Chinese line, with the spacing a wrapped
        // label puts between its lines.
        m_chineseLine = QFontMetricsF(Label4->font()).lineSpacing() * 15.0;
        LabelItem &t = Label1.templ();
        // Needed further down, where the template's left edge is worked out from its width.
        t.width = en.width(t.caption);
        t.height = en.height();
    }

    // The learner's recording goes to one wave file in the program folder;
    // only recording can start until there is one.
    Command18[0]->setEnabled(true);
    Command18[1]->setEnabled(false);
    Command18[2]->setEnabled(false);
    MMControl1->open(platform::AppPath(QStringLiteral("\\Recorder.wav")));

    // The swatch shows the new-word colour only while new words are marked.
    if (Option3) {
        setSwatch(core::StoredColor(f6.settings.value(Setting::SentenceNewWordColor)));
        Label3->show();
    } else {
        // mkd passes the swatch colour to the layout as the colour of new words. Giving it the
        // ordinary text colour is what makes them look like the other words while marking is off.
        setSwatch(textColor(Label2));
        Label3->hide();
    }

    // The settings menu names the mode it switches to.
    MenuHost *menus = Forms::get<MenuHost>();
    menus->sentenceModeItem->setText(Option1 ? QStringLiteral("切换至回忆模式") : QStringLiteral("切换至浏览模式"));

    showChinese(Option2);

    // Timer1_Timer reads this flag, not Option4, so the two are set together here and in
    // Image4_MouseUp.
    AutoPlayFlag = Option4;

    // Spelling box: only "0" keeps it closed.
    f6.sentenceSpellingBoxFlag = m_spellingBox;
    // The caption of the menu item doubles as the state: the test below and OpenSenWrite_Click
    // compare it with these exact strings. Changing the wording in one place only would break the
    // toggle.
    menus->sentenceSpellingBoxItem->setText(f6.sentenceSpellingBoxFlag == QLatin1String("0") ? QStringLiteral("打开拼写框")
                                                               : QStringLiteral("关闭拼写框"));
    if (menus->sentenceSpellingBoxItem->text() == QStringLiteral("打开拼写框")) {
        Picture2->hide();
    } else {
        Picture2->show();
        // Focus is given by the timer, because the window is still loading at this point and
        // setFocusToSpelling does nothing until the box is visible.
        Timer2->setEnabled(true);
    }

    // The sound: this window's repeat timer, and the reading flag that the
    // end of a play clears.
    ownRepeatTimer(Timer1);
    // With this window as the context object, Qt drops the connection when the window is
    // destroyed. The lambda itself touches nothing but a static flag.
    connect(&pb, &playback::Playback::segmentEnded, this, [] { Form1::CurrentReadSen = false; });

    // Leaves the cursor just in front of the stored sentence, so that Command1_Click below steps
    // onto it by the normal route, with captions, rendering and sound.
    walkToResumePosition();

    Label2->setText(f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString());

    // The sentence count stands right after "共", whatever its width.
    Label6->setText(QString::number(lessons::SentenceCount(f6.lessonText)));
    placeCounter();

    // The template's right edge meets the right edge of the frame mark.
    {
        LabelItem &t = Label1.templ();
        // The frame mark ends at 28 + 4 = 32 pixels, or 480 twips, before scaling. Subtracting the
        // template's width makes its right edge, not its left one, meet that line.
        t.left = platform::ToTwips(Picture4->x() + Picture4->width()) - t.width;
        t.top = 1110;
    }

    // Show (and play) the stored sentence.
    Command1_Click();
    if (Forms::find<Form1>() != this) return; // moved on to another lesson

    // At the first sentence there is nothing to go back to.
    if (counterValue(Label7) == 1) Command2->setEnabled(false);

    placeSentenceNumber();

    setCheckImage(1, Option1);
    setCheckImage(2, Option2);
    setCheckImage(3, Option3);
    setCheckImage(4, Option4);

    // Keys reach the window before the control that has the focus; the
    // shared menus' items act on this window.
    startKeyPreview();
    serveMenus();

    // The main window stays hidden while a practice window is open.
    f6.hide();
}

void Form1::placeAroundText()
{
    // The spelling box starts at (6, 19) in the panel, so the hint at (12, 24) lies 6 pixels in
    // and 5 down, about where typed text begins. The extra 4 pixels keep its end from being cut
    // off.
    Picture11->setGeometry(12, 24, Label10[32]->width() + 4, Label10[32]->height());
    // The cast holds because buildControls creates this control as a LastSentenceTip.
    static_cast<practice::LastSentenceTip *>(SenTipPicture)->fit(kWidth - 14, 518);
}

// Takes the stored values into members and fonts; the check boxes, the menu texts and the spelling
// panel follow later in formLoad. Repeat must exist already, which buildControls sees to.
void Form1::readSettings(const SettingsStore &settings)
{
    // A font size that is no number, or an empty name, leaves the design font.
    m_english = core::StoredFont(settings.value(Setting::SentenceEnglishFontSize),
                                 settings.value(Setting::SentenceEnglishFontName), Label1.templ().font);
    Label1.templ().font = m_english;
    Label4->setFont(core::StoredFont(settings.value(Setting::SentenceChineseFontSize),
                                     settings.value(Setting::SentenceChineseFontName), Label4->font()));

    Option1 = vb::CBoolText(settings.value(Setting::SentenceEnglishShown));
    Option2 = vb::CBoolText(settings.value(Setting::SentenceChineseShown));
    Option3 = vb::CBoolText(settings.value(Setting::SentenceNewWordsMarked));
    Option4 = vb::CBoolText(settings.value(Setting::SentenceAutoPlay));
    Repeat->load(settings.value(Setting::SentenceRepeatCount), settings.value(Setting::SentenceRepeatInterval));
    // Kept as text: formLoad tells "0" from everything else, so an empty value opens the box.
    m_spellingBox = settings.value(Setting::SentenceSpellingBox);
    m_resumeAt = settings.value(Setting::SentencePosition);
}

// Writes back what can change without being saved at once. The new-word colour and the spelling
// box flag are missing here because Label3_Click and OpenSenWrite_Click store them at the moment
// they change.
void Form1::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::SentenceRepeatCount, Repeat->countText());
    settings.setValue(Setting::SentenceRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::SentenceEnglishShown, vb::BoolText(Option1));
    settings.setValue(Setting::SentenceChineseShown, vb::BoolText(Option2));
    settings.setValue(Setting::SentenceNewWordsMarked, vb::BoolText(Option3));
    settings.setValue(Setting::SentenceAutoPlay, vb::BoolText(Option4));
    // The number of the sentence the cursor stands on; walkToResumePosition reads it back and
    // clamps it, since the lesson opened next may be shorter.
    settings.setValue(Setting::SentencePosition, QString::number(Cursor.number()));
}

void Form1::walkToResumePosition()
{
    // The stored sentence number, kept within the lesson: an empty, zero or
    // non-numeric value starts at 1, one past the end at the last sentence.
    Cursor.before(lessons::RecordCursor::ClampedPosition(m_resumeAt, Cursor.count()));
    Label7->setText(QString::number(Cursor.number()));
}

void Form1::ExitSen()
{
    exitWindow();
}

void Form1::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // The timers stop before the note is stored. Storing can open a message box, and with Timer1
    // still running a tick could move to another sentence in the meantime.
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    // At the program's end the main window may be going already.
    if (Forms::find<MainWindow>()) keepTypedNote();
    MMControl1->close();
}

// ---- Rendering ------------------------------------------------------------------

void Form1::mkd()
{
    // Shows CurrentSenRecord in all parts of the window without moving the cursor or starting the
    // sound. It is also called to redraw the same sentence after an option, a colour or an edit
    // has changed, and then too it empties the spelling box, clears the A-B points and stops a
    // waiting repeat.
    playback::Playback &pb = playback::Playback::instance();

    const lessons::SentenceFields f = lessons::CutRecord(CurrentSenRecord);
    Label4->move(0, 0);
    // Wraps and sizes the label, using the line height measured in formLoad. The note box is
    // placed from the label's height, so this has to come first.
    ui::SetChineseLine(Label4, f.chinese, m_chineseLine, sentence::ChineseWrapWidth);
    Label4->setToolTip(f.chinese);

    // The hint over the note box shows only while the note is empty.
    CurrentScores = f.scores;
    Text2->setPlainText(f.noteShown());
    Text2->move(0, Label4->y() + Label4->height() + Twips(sentence::NoteGap));
    // The note gets the rest of the frame, but no less than 24 pixels. In a frame 82 high, a box
    // at y = 30 is 52 high; at y = 70 only 12 would be left, so it gets 24.
    Text2->resize(ChineseFrame->width(), std::max(24, ChineseFrame->height() - Text2->y()));
    Picture3->setGeometry(Text2->geometry());
    Picture3->setVisible(Text2->toPlainText().isEmpty());
    CurrentEnglish = f.english;

    // A new sentence starts its repeats afresh, on its own stretch of the
    // lesson sound.
    Repeat->applyInterval();
    // A tick still waiting from the sentence before would otherwise replay or move on in the
    // middle of the new one.
    Timer1->setEnabled(false);
    CurrentTimes = f.times();
    const playback::Segment segment = pb.SegmentOf(CurrentTimes);
    pb.setSegment(segment);

    placeSentenceNumber();

    // Recorder buttons; a recording still running can be stopped.
    const bool recording = MMControl1->isRecording();
    Command18[0]->setEnabled(!recording);
    Command18[1]->setEnabled(recording);
    // The last recording belongs to an earlier sentence, so playing it back is off until a
    // recording has been stopped again.
    Command18[2]->setEnabled(false);
    Picture1->hide();

    Command4->setEnabled(true);

    sentence::WordLayoutOptions opt;
    opt.browse = Option1;
    // Holds the chosen colour or the plain text colour, depending on Option3; the layout need not
    // know whether marking is on.
    opt.newWordColor = m_swatch;
    opt.barWidth = m_barWidth;
    const sentence::FontMeasure measure(m_english);
    const int n = sentence::LayoutWords(Label1, CurrentEnglish, opt, measure);
    // For a sentence without words the hint line and the swatch stay as they were, as there is
    // nothing to click.
    if (n > 0) {
        if (Option1) {
            Label10[6]->setText(QStringLiteral("Ctrl+鼠标点击可以添加生词"));
            // Words can be marked only in browse mode, so the swatch needs both that mode and the
            // marking option.
            Label3->setVisible(Option3);
        } else {
            Label10[6]->setText(QStringLiteral("左击显示单词，右击读词/查词，双击或按F9显示整句"));
            Label3->hide();
        }
    }
    WordCanvas->refresh();

    // The plain text goes to the recorder panel and is the target for spelling. CurrentEnglish
    // keeps its new-word marks and goes to the edit box, so saving from there doesn't lose them.
    const QString plain = lessons::PlainEnglish(CurrentEnglish);
    Label10[22]->setText(plain);

    // The edit boxes start from the sentence as stored.
    Text3->setPlainText(CurrentEnglish);
    Text4->setPlainText(Label4->text());
    Text5->setPlainText(Text2->toPlainText());

    // A-B points belong to one sentence; its bounds are kept for when they
    // are cleared.
    abPoints->clear();
    // An A-B play can leave Playback on a shorter stretch. Command4_Click and Label19_Click use
    // these two values to get back to the whole sentence.
    SavedSenStart = segment.start;
    SavedSenEnd = segment.end;
    Picture9->hide();

    // A reveal lasts for its sentence only: the whole Chinese area goes back
    // to the option, so F10 acts at its first press.
    showChinese(Option2);
    // The mask takes the size, font and wrapping of the Chinese line, so it has to be filled after
    // that line is laid out.
    Label10[26]->resize(Label4->size());
    Label10[26]->setFont(Label4->font());
    Label10[26]->setWordWrap(Label4->wordWrap());
    Label10[26]->setText(sentence::ChineseMask(Label4->text()));

    // The spelling box starts empty for each sentence.
    Text1->clear();
    // Makes the next double click reveal the words. In browse mode the flag isn't used, so it is
    // left alone.
    if (!Option1) SenShow = false;
    SenEnglishTextLabel = plain;
    Picture10->hide();
    Picture11->show();
    // The panel reaches down to a fixed bottom line but is never lower than 600 twips, 40 pixels
    // at 96 dpi, so that the box inside stays usable.
    Picture2->resize(Picture2->width(), std::max(Twips(600), Twips(sentence::SpellPanelBottom) - Picture2->y()));
    // Leaves 5 pixels under the box. At the design height of 57 that makes 57 - 19 - 5 = 33, the
    // height given in buildControls.
    Text1->resize(Text1->width(), Picture2->height() - Text1->y() - 5);
}

// ---- Navigation and repeat --------------------------------------------------------

void Form1::renderFromCursor()
{
    // The way a move becomes visible: callers place the cursor and set the number in Label7 first,
    // since mkd positions that number but doesn't write it.
    CurrentSenRecord = Cursor.record();
    mkd();
    // A repeat count of 0 means that a sentence is shown without being read; Command4 still plays
    // it on request.
    if (Repeat->count() > 0) Command4_Click();
}

void Form1::setNextCaption(const QString &caption)
{
    Command1->setCaption(caption);
}

// Goes one sentence on, and decides what happens past the last one. The button, PageDown, the
// auto-play timer, Enter after a right spelling and the loading of the window all come through
// here, so a change affects each of them.
void Form1::Command1_Click()
{
    keepTypedNote();
    // Assumes there is something to go back to; the branches that end at the first sentence or in
    // an empty lesson switch it off again.
    Command2->setEnabled(true);
    const lessons::RecordCursor::Step step = Cursor.next();
    Label7->setText(QString::number(Cursor.number()));
    const int current = Cursor.number(), count = counterValue(Label6);
    // The caption tells what the next press will do. On sentence 12 of 12 it names the next lesson
    // if that is to follow by itself, or else the first sentence.
    if (current != count) {
        setNextCaption(QStringLiteral("下一句"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        setNextCaption(QStringLiteral("下一课"));
    } else {
        // The tip offers a way back to the first sentence, which the button itself now does.
        SenTipPicture->hide();
        setNextCaption(QStringLiteral("首句"));
    }
    if (step == lessons::RecordCursor::Step::Moved) {
        renderFromCursor();
        return;
    }
    SenTipPicture->hide();
    if (step == lessons::RecordCursor::Step::Empty) {
        // A lesson without sentences: nothing to move to.
        Label7->setText(QStringLiteral("0"));
        Command2->setEnabled(false);
        // With an empty record mkd clears what an earlier sentence left in the controls.
        CurrentSenRecord.clear();
        mkd();
        return;
    }
    if (playback::Playback::instance().autoNextLesson()) {
        // The window closes and opens again on the next lesson's first
        // sentence; this instance is gone afterwards.
        sentence::SenNextLesson();
        return;
    }
    // Past the end with no next lesson to follow: start over at the first sentence and count one
    // more pass in Label11, which begins at 1.
    Cursor.first();
    Label7->setText(QStringLiteral("1"));
    Command2->setEnabled(false);
    Label11->setText(QString::number(counterValue(Label11) + 1));
    placeSentenceNumber();
    renderFromCursor();
}

// Goes one sentence back. The caption can be reset without a test, because a sentence that has one
// after it is not the last.
void Form1::Command2_Click()
{
    keepTypedNote();
    setNextCaption(QStringLiteral("下一句"));
    Cursor.previous();
    Label7->setText(QString::number(Cursor.number()));
    if (Cursor.number() <= 1) Command2->setEnabled(false);
    // Renders only when the cursor has a place in the text; in other cases the window keeps what
    // it shows.
    if (Cursor.start() > 0) renderFromCursor();
    SenTipPicture->hide();
}

// The link in the last-sentence tip. It starts another pass through the same lesson, even where
// the button would go on to the next one, and so counts it in Label11 as the wrap in
// Command1_Click does.
void Form1::ThisLabel_Click()
{
    Cursor.first();
    Label7->setText(QStringLiteral("1"));
    Command2->setEnabled(false);
    Label11->setText(QString::number(counterValue(Label11) + 1));
    renderFromCursor();
    SenTipPicture->hide();
    setNextCaption(QStringLiteral("下一句"));
}

// Reads the whole sentence from its start. Besides the button it serves F12, the recorder's
// original sound, the cancelling of A-B and each move with a repeat count above 0.
void Form1::Command4_Click()
{
    CurrentReadSen = true;
    resetABPrompt();
    // A play started by hand replaces a repeat still waiting in the pause.
    Repeat->cancelPendingRepeat();
    playback::Playback &pb = playback::Playback::instance();
    // Must come before PlaySegment: after an A-B play the sound would otherwise stay on the
    // stretch between the two points.
    pb.restoreSegment({SavedSenStart, SavedSenEnd});
    pb.PlaySegment();
    abPoints->clear();
    // The focus goes back to the spelling box, so the learner can listen and type without reaching
    // for the mouse.
    setFocusToSpelling();
}

void Form1::Timer1_Timer()
{
    // A true result leaves the window on its sentence. On false, and with auto-play on, the next
    // sentence follows, which in turn starts its own reading and repeats.
    if (!Repeat->replayOrFinished() && AutoPlayFlag) Command1_Click();
}

// This and the three handlers below change Repeat and nothing else. The signals connected in
// buildControls write the new value into Label12 or Label13, and storeSettings saves it.
void Form1::Command5_Click()
{
    Repeat->increaseCount();
}

void Form1::Command8_Click()
{
    Repeat->decreaseCount();
}

void Form1::Command10_Click()
{
    Repeat->increaseInterval();
}

void Form1::Command9_Click()
{
    Repeat->decreaseInterval();
}

int Form1::abStep() const
{
    return abPoints->step();
}

// Lays the row out from left to right, each caption placed from the right edge of the one before,
// so the order of the lines matters. If Label6 ends at 606, the caption after it starts at 608;
// with a width of 14 it ends at 622, and the next starts at 636.
void Form1::placeCounter()
{
    Label6->adjustSize();
    const double left = sentence::SentenceCountLeft(platform::ToTwips(Label10[19]->x()),
                                                    platform::ToTwips(Label10[19]->width()),
                                                    platform::ToTwips(Label6->width()));
    Label6->move(Twips(left), Label6->y());
    Label10[20]->move(Label6->x() + Label6->width() + 2, Label10[20]->y());
    Label10[9]->move(Label10[20]->x() + Label10[20]->width() + 14, Label10[9]->y());
    Label11->move(Label10[9]->x() + Label10[9]->width() + 3, Label11->y());
    Label10[10]->move(Label11->x() + Label11->width() + 3, Label10[10]->y());
}

void Form1::placeSentenceNumber()
{
    Label7->adjustSize();
    const double left = sentence::SentenceNumberLeft(platform::ToTwips(Label10[0]->x()),
                                                     platform::ToTwips(Label10[0]->width()),
                                                     platform::ToTwips(Label7->width()));
    Label7->move(Twips(left), Label7->y());
    // Keeps at least 20 pixels between the first caption and this one, so that the row doesn't
    // jump for short numbers. With the first caption at 500 and 14 wide, the minimum is 534: a
    // number ending at 528 gives 534, one ending at 540 gives 542.
    Label10[1]->move(std::max(Label7->x() + Label7->width() + 2, Label10[0]->x() + Label10[0]->width() + 20),
                     Label10[1]->y());
    Label10[19]->move(Label10[1]->x() + Label10[1]->width() + 2, Label10[19]->y());
    placeCounter();
    // The pass number can have grown a digit. The caption after it was placed from the old width a
    // moment ago, so the row is laid out once more.
    Label11->adjustSize();
    placeCounter();
}

// ---- Display options and reveal ----------------------------------------------------

QString Form1::checkPicture(int i) const
{
    // Reads the name that setCheckImage left as a property, since a pixmap can't tell which file
    // it came from. An option without a control gives an empty string.
    return Image[i] ? Image[i]->property("picture").toString() : QString();
}

void Form1::setCheckImage(int i, bool on)
{
    // The picture and its recorded name change together; setting one alone would make checkPicture
    // report the wrong state.
    Image[i]->setPixmap(ui::CheckPicture(on).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image[i]->setProperty("picture", ui::CheckPictureFile(on));
}

// Changes the swatch and the colour that the next layout will use. Words already on the canvas
// keep their colour until mkd runs, so callers with a sentence on screen call it afterwards.
void Form1::setSwatch(const QColor &c)
{
    m_swatch = c;
    look::SetTextColor(Label3, c);
}

// The Chinese controls and the cover are opposites: exactly one side is visible. Picture3 is not
// touched, because it depends on whether the note is empty; the cover lies over it in any case.
void Form1::showChinese(bool on)
{
    Label4->setVisible(on);
    Text2->setVisible(on);
    Label18->setVisible(on);
    Picture7->setVisible(!on);
}

// Serves both the check box and the menu item, which keeps the picture, the menu text and the mode
// in step. The words have to be laid out again, since the two modes draw them differently.
void Form1::Image1_MouseUp()
{
    MenuHost *menus = Forms::get<MenuHost>();
    Option1 = !Option1;
    setCheckImage(1, Option1);
    menus->sentenceModeItem->setText(Option1 ? QStringLiteral("切换至回忆模式") : QStringLiteral("切换至浏览模式"));
    mkd();
}

void Form1::Image2_MouseUp()
{
    Option2 = !Option2;
    setCheckImage(2, Option2);
    // No mkd here: switching the Chinese line leaves the typed spelling and the A-B points as they
    // are.
    showChinese(Option2);
}

void Form1::Image3_MouseUp()
{
    Option3 = !Option3;
    setCheckImage(3, Option3);
    if (Option3) {
        // Read again from the settings, because m_swatch held the plain text colour while marking
        // was off.
        setSwatch(core::StoredColor(main().settings.value(Setting::SentenceNewWordColor)));
        Label3->show();
    } else {
        setSwatch(textColor(Label2));
        Label3->hide();
    }
    mkd();
}

void Form1::Image4_MouseUp()
{
    Option4 = !Option4;
    setCheckImage(4, Option4);
    AutoPlayFlag = Option4;
}

void Form1::Image10_Click()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->sentenceSettingsMenu);
}

void Form1::Label10_Click(int index)
{
    // Index 26 is the mask text: it uncovers the Chinese line for the present sentence without
    // changing Option2. Index 32 is the hint in the spelling box.
    if (index == 26) {
        Picture7->hide();
        Label4->show();
        Text2->show();
        Label18->show();
        // The invitation to add a note comes back only if there is no note to cover.
        Picture3->setVisible(Text2->toPlainText().isEmpty());
    } else if (index == 32) {
        Picture11->hide();
        if (Text1->isVisible()) Text1->setFocus();
    }
}

void Form1::Label4_Click()
{
    // With the option on, the Chinese line is meant to stay. With it off, the line is here because
    // it was revealed, and a click covers it again.
    if (Option2) return;
    Label4->hide();
    Text2->hide();
    Label18->hide();
    Picture7->show();
}

void Form1::Label1_DblClick(int)
{
    // A double click also brings single releases, and in recall mode each left release toggles the
    // word under the pointer. Waiting for the timer lets those happen first, so the whole sentence
    // ends up either shown or hidden.
    if (!Option1) Timer3->setEnabled(true);
}

void Form1::Timer3_Timer()
{
    Timer3->setEnabled(false);
    // Follows the state that the last release left in SenShow: with no word hidden the double
    // click hides them all, otherwise it shows them all.
    if (SenShow) sentence::HideAllWords(Label1);
    else sentence::ShowAllLabels(Label1);
    WordCanvas->refresh();
}

void Form1::Label3_Click()
{
    QColor c = m_swatch;
    // A cancelled dialog keeps the colour.
    if (!platform::ChooseColor(c, this)) return;
    // The sentence is rendered again below, so that words already marked take the new colour too.
    setSwatch(c);
    main().settings.setValue(Setting::SentenceNewWordColor, core::ColorText(c));
    mkd();
}

// What a click does depends on the mode. In browse mode Ctrl+click toggles a new word and any
// other click looks the word up; in recall mode a left click hides or shows the word, a right
// click looks it up, and Ctrl+click does nothing.
void Form1::Label1_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    if (!Label1.exists(index) || index < 1) return;
    LabelItem &it = Label1[index];
    const bool ctrl = mods & Qt::ControlModifier;
    const bool word = sentence::IsWordLabel(it);
    if (Option1 && ctrl) {
        // New-word toggle: the label's flag says what it is; the colour
        // only shows it.
        if (!word || !lessons::IsWordToken(it.caption)) return;
        it.newWord = !it.newWord;
        it.fore = it.newWord ? m_swatch : kBlack;
        Label1.touch();
        WordCanvas->refresh();
        // The sentence is rebuilt from all its labels, 1 to the last, so the changed flag becomes
        // part of the text, and then goes into the lesson at once. No mkd is needed, as the label
        // already shows the change.
        CurrentEnglish = lessons::EnglishFromLabels(Label1, 1, Label1.ubound());
        SaveSenRecord();
        return;
    }
    if (ctrl || !word) return;
    if (!Option1 && button == Qt::LeftButton) {
        // Black stands for a visible word. A hidden one has the same colour for text and
        // background, so it keeps its place in the line but can't be read.
        if (it.fore == kBlack) {
            it.fore = sentence::HiddenWord;
            it.back = sentence::HiddenWord;
        } else {
            it.fore = kBlack;
            it.back = sentence::WordBack;
        }
        Label1.touch();
        WordCanvas->refresh();
        // Once the last hidden word is uncovered this turns true, and the next double click hides
        // the sentence instead of showing it.
        SenShow = sentence::NoWordHidden(Label1);
        return;
    }
    if (Option1 || button == Qt::RightButton) emit wordLookup(index, button);
}

// ---- Keys and the window body ----------------------------------------------------

bool Form1::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    // Returning true keeps the key from the box. Only Text1_KeyPress asks for that, for Enter;
    // keys in the other boxes pass through untouched.
    if (control != Text1) return false;
    bool swallow = false;
    Text1_KeyPress(event, &swallow);
    return swallow;
}

void Form1::controlFocusOut(QWidget *control)
{
    // Leaving the note box stores the note; there is no button for it.
    if (control == Text2) Text2_LostFocus();
}

void Form1::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        setWindowTitle(QString());
        showMinimized();
    }
    switch (key) {
    case Qt::Key_PageUp:
        // Obeys the button's state, so the key can't go back past the first sentence.
        if (Command2->isEnabled()) Command2_Click();
        break;
    case Qt::Key_PageDown:
        Command1_Click();
        break;
    case Qt::Key_F1:
        RestartSpelling();
        break;
    case Qt::Key_F9:
        if (!Option1) {
            // Worked out afresh instead of trusted, since words may have been toggled one by one
            // since the last change. One hidden word is enough to make F9 show them all.
            SenShow = sentence::NoWordHidden(Label1);
            if (SenShow) sentence::HideAllWords(Label1);
            else sentence::ShowAllLabels(Label1);
            WordCanvas->refresh();
        }
        break;
    case Qt::Key_F10:
        // With the Chinese option on the line is always shown, so F10 acts only with it off.
        if (!Option2) {
            // isHidden() asks for the label's own state. isVisible() would also be false when a
            // parent isn't on screen, and the key would then act the wrong way round.
            if (!Label4->isHidden()) {
                Label4->hide();
                Text2->hide();
                Label18->hide();
                Picture7->show();
            } else {
                Label4->show();
                Text2->show();
                Label18->show();
                Picture7->hide();
            }
        }
        break;
    case Qt::Key_F12:
        Command4_Click();
        break;
    default:
        break;
    }
}

// Starts the spelling of the same sentence over. Hiding the verdict matters as much as clearing
// the text: while it is visible, Enter moves on instead of checking.
void Form1::RestartSpelling()
{
    Text1->clear();
    Picture10->hide();
    Picture11->show();
}

void Form1::bodyPressed()
{
    Picture1->hide();
    PracticeWindow::bodyPressed();
}

void Form1::Form_MouseMove()
{
    // The pointer is over the bare window, so it has left the two buttons that bring up these
    // prompts.
    Picture9->hide();
    SenTipPicture->hide();
}

void Form1::mouseMoveEvent(QMouseEvent *e)
{
    Form_MouseMove();
    e->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Swallows the button's own tooltip, but only while the tip is visible; at other times the
    // event goes on and the tooltip with the shortcut appears.
    if (watched == Command1 && event->type() == QEvent::ToolTip && SenTipPicture->isVisible()) return true;
    return PracticeWindow::eventFilter(watched, event);
}

// ---- A-B repeat -----------------------------------------------------------------

void Form1::fitPrompt()
{
    Label10[29]->adjustSize();
    // 150 twips, 10 pixels at 96 dpi, are the margins around the text.
    int w = Twips(150) + Label10[29]->width();
    // Asks whether the link would be visible once the prompt is. The prompt is often still hidden
    // when it is fitted, and isVisible() would then be false and leave no room for the link.
    if (Label19->isVisibleTo(Picture9)) {
        Label19->move(Label10[29]->x() + Label10[29]->width() + 4, Label10[29]->y());
        // With text at x = 5 and 100 wide, the link starts at 109; if it is 24 wide, the prompt
        // needs 109 + 24 + 6 = 139 instead of 110.
        w = std::max(w, Label19->x() + Label19->width() + 6);
    }
    Picture9->resize(w, Picture9->height());
}

void Form1::resetABPrompt()
{
    Label10[29]->setText(QStringLiteral("请点击选择开始点"));
    Label19->hide();
    fitPrompt();
}

void Form1::Image5_MouseDown()
{
    const int d = Twips(15);
    // The hit area is transparent, so the icon below it is shifted by 15 twips, a pixel at 96 dpi,
    // to look pressed. Image5_Click takes the same step back.
    Image8->move(Image8->pos() + QPoint(d, d));
}

void Form1::Image5_Click()
{
    const int d = Twips(15);
    Image8->move(Image8->pos() - QPoint(d, d));
    // Successive presses mark the start, mark the end and then play between them; ABPoints keeps
    // the step and this window supplies the wording. Both refusals leave the prompt as it is.
    switch (abPoints->press(CurrentReadSen)) {
    case playback::ABPoints::Outcome::StartNeedsReading:
        platform::MsgBox(QStringLiteral("请在朗读状态下选择开始点"), platform::vbInformation, QStringLiteral("提示"));
        return;
    case playback::ABPoints::Outcome::EndNeedsReading:
        platform::MsgBox(QStringLiteral("请在朗读状态下选择结束点"), platform::vbInformation, QStringLiteral("提示"));
        return;
    case playback::ABPoints::Outcome::StartMarked:
        Label10[29]->setText(QStringLiteral("请点击选择结束点"));
        Label19->hide();
        fitPrompt();
        break;
    case playback::ABPoints::Outcome::EndMarked:
        Label10[29]->setText(QStringLiteral("请点击进行A-B复读"));
        // Cancelling is offered only once both points are marked.
        Label19->show();
        fitPrompt();
        break;
    case playback::ABPoints::Outcome::Played:
        setFocusToSpelling();
        break;
    }
}

void Form1::Image5_MouseMove()
{
    // Before a first point the prompt is set back to its opening text; later it keeps the text of
    // the step reached, so moving over the button doesn't lose it.
    if (abPoints->step() == 0) resetABPrompt();
    SenTipPicture->hide();
    Picture9->show();
    Picture9->raise();
}

void Form1::Label19_Click()
{
    // Gives back the bounds of the whole sentence before it is read again from the start.
    abPoints->reset({SavedSenStart, SavedSenEnd});
    resetABPrompt();
    Command4_Click();
}

// ---- Recorder ---------------------------------------------------------------------

void Form1::Command18_Click(int index)
{
    // 0 records, 1 stops, 2 plays the learner's recording and 3 plays the lesson's own sound for
    // comparison. Record and stop are never enabled together, and playing back becomes possible
    // when a recording has been stopped.
    switch (index) {
    case 0:
        Command18[0]->setEnabled(false);
        Command18[1]->setEnabled(true);
        MMControl1->record();
        break;
    case 1:
        Command18[0]->setEnabled(true);
        Command18[1]->setEnabled(false);
        Command18[2]->setEnabled(true);
        MMControl1->stop();
        break;
    case 2:
        MMControl1->play();
        break;
    case 3:
        Command4_Click();
        break;
    default:
        break;
    }
}

void Form1::Command11_Click()
{
    Picture5->hide();
}

// ---- Spelling box -------------------------------------------------------------------

void Form1::setFocusToSpelling()
{
    // Does nothing while the panel is closed, so callers needn't check whether the learner uses
    // the spelling box.
    if (Picture2->isVisible() && Text1->isVisible()) Text1->setFocus();
}

void Form1::Timer2_Timer()
{
    // Makes the timer a single shot; otherwise it would pull the focus back to the box every
    // second.
    Timer2->setEnabled(false);
    setFocusToSpelling();
}

void Form1::Command16_Click()
{
    Picture2->hide();
}

// Enter works in two stages. The first checks the text and, if it is right, shows the verdict;
// with the verdict visible, the next one moves to the following sentence. In both cases the key is
// swallowed, so no line break gets into the box.
void Form1::Text1_KeyPress(QKeyEvent *e, bool *swallow)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!IsKeyPress(e)) return;
    Picture11->hide();
    if (!enter) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\Type.wav"));
    // While the verdict is visible, other keys still reach the box and nothing is checked again
    // until F1 or a new sentence hides it.
    if (Picture10->isVisible()) {
        if (enter) {
            *swallow = true;
            Picture10->hide();
            Command1_Click();
        }
        return;
    }
    if (!enter) return;
    *swallow = true;
    const QString typed = Text1->toPlainText();
    SpellTarget = sentence::SpellLetters(SenEnglishTextLabel);
    SpellTyped = sentence::SpellLetters(typed);
    const sentence::SpellVerdict v = sentence::CheckSpelling(SenEnglishTextLabel, typed);
    QTextCursor c = Text1->textCursor();
    // Setting the position twice, the second time keeping the anchor, selects the stretch that the
    // check points to, so that typing replaces it.
    c.setPosition(v.selStart);
    c.setPosition(v.selStart + v.selLength, QTextCursor::KeepAnchor);
    Text1->setTextCursor(c);
    if (!v.right) {
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\wrong.wav"));
        // The text stays in the box with its selection, ready to be corrected and checked again.
        return;
    }
    Label10[31]->setText(QStringLiteral("句子拼写正确，请继续按回车键进入下一句，或按F1键重做当前句子"));
    Label10[31]->adjustSize();
    Picture10->resize(Twips(180) + Label10[31]->width(), Label10[31]->height() + 8);
    Picture10->show();
    Picture10->raise();
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\SenDone.wav"));
}

// ---- Sentence and note editing ---------------------------------------------------------

void Form1::SaveSenRecord()
{
    MainWindow *f6p = Forms::find<MainWindow>();
    // Without the main window there is no lesson text to write to, and off a record there is
    // nothing to replace; the edit is then not stored.
    if (!f6p || !Cursor.onRecord()) return;
    MainWindow &f6 = *f6p;
    bool replaced = false;
    // Taken before CurrentSenRecord is overwritten, as the comparison below needs the old fields.
    const lessons::SentenceFields before = lessons::CutRecord(CurrentSenRecord);
    // The record is always built whole, from the window's present state: CurrentEnglish, the
    // Chinese label, the note box, and the scores and times kept by mkd. A caller that changes a
    // field has to put it there first.
    CurrentSenRecord = lessons::BuildRecord(CurrentEnglish, Label4->text(), CurrentScores,
                                           Text2->toPlainText(), CurrentTimes, &replaced);
    Cursor.replace(f6.lessonText, CurrentSenRecord);
    // The edit panel's boxes were filled at the last rendering. A field
    // stored since by other means (a note typed, a word marked new) is shown
    // there as stored, so saving the panel later does not bring the old text
    // back; the other boxes keep whatever the learner left in them.
    const lessons::SentenceFields after = lessons::CutRecord(CurrentSenRecord);
    if (after.english != before.english) Text3->setPlainText(after.english);
    if (after.chinese != before.chinese) Text4->setPlainText(after.chinese);
    if (after.noteShown() != before.noteShown()) Text5->setPlainText(after.noteShown());
    // Comes last, so the message appears when the record is already in the lesson text.
    noteMarksReplaced(replaced);
}

// Called after each save. When BuildRecord had to replace marks in the text, the stored record
// differs from what the learner typed, and the controls are filled from the stored one.
void Form1::noteMarksReplaced(bool replaced)
{
    if (!replaced) return;
    // Keep what is shown in step with what was stored.
    const lessons::SentenceFields f = lessons::CutRecord(CurrentSenRecord);
    CurrentEnglish = f.english;
    Label4->setText(f.chinese);
    // Keeps the refill from sending the box's change signals. The text is set only if it differs,
    // because setPlainText also resets the cursor and the undo history.
    QSignalBlocker block(Text2);
    if (Text2->toPlainText() != f.noteShown()) Text2->setPlainText(f.noteShown());
    platform::MsgBox(lessons::ReplacedMarksMessage(), platform::vbInformation, QStringLiteral("提示"));
}

void Form1::Command14_Click()
{
    Picture8->hide();
    // All three boxes are copied before the save, because SaveSenRecord reads these places and may
    // refill the panel's boxes itself. The scores and the times can't be edited here and stay as
    // they were.
    CurrentEnglish = Text3->toPlainText();
    Label4->setText(Text4->toPlainText());
    Text2->setPlainText(Text5->toPlainText());
    SaveSenRecord();
    // The English may have other words now, so the labels, the mask and the spelling target are
    // made anew.
    mkd();
}

void Form1::Command15_Click()
{
    // Nothing is stored. What was typed stays in the boxes until a rendering or a save fills them
    // again.
    Picture8->hide();
}

void Form1::ChangeCommand_Click()
{
    Picture8->hide();
}

void Form1::Label18_Click()
{
    // The cover goes first, as it lies over the box that is to be typed in.
    Picture3->hide();
    Text2->setFocus();
}

void Form1::Text2_LostFocus()
{
    SaveSenRecord();
}

void Form1::keepTypedNote()
{
    // A key or the repeat timer can move to another sentence while the note
    // box still has the focus (a click elsewhere takes the focus and so
    // stores the note); what was typed is stored first, as leaving the box
    // would store it, so the next sentence's note does not overwrite it.
    if (focusWidget() == Text2) SaveSenRecord();
}

// ---- The settings menu ---------------------------------------------------------------

void Form1::serveMenus()
{
    // The menus belong to MenuHost and are shared with other windows, so their items are pointed
    // at this one while it is open. The mode and tips items use the same methods as the window's
    // own controls.
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->sentenceModeItem, [this] { Image1_MouseUp(); });
    serveMenuItem(menus->recordCompareItem, [this] {
        Picture5->show();
        Picture5->raise();
    });
    serveMenuItem(menus->editSentenceItem, [this] {
        Picture8->show();
        Picture8->raise();
    });
    serveMenuItem(menus->sentenceEnglishFontItem, [this] { chooseFont(Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName, Label1.templ().font); });
    serveMenuItem(menus->sentenceChineseFontItem, [this] { chooseFont(Setting::SentenceChineseFontSize, Setting::SentenceChineseFontName, Label4->font()); });
    serveMenuItem(menus->sentenceResetFontItem, [this] {
        resetFonts({Setting::SentenceEnglishFontSize, Setting::SentenceEnglishFontName, Setting::SentenceChineseFontSize, Setting::SentenceChineseFontName});
    });
    serveMenuItem(menus->sentenceSpellingBoxItem, [this] { OpenSenWrite_Click(); });
    serveMenuItem(menus->sentenceTipsItem, [this] { showTips(); });
}

// Opens or closes the box and stores the choice at once, as "1" or "0"; at the next load only "0"
// keeps it closed. The item's caption is the state that is tested, and each branch writes the
// opposite one.
void Form1::OpenSenWrite_Click()
{
    MainWindow &f6 = main();
    QAction *item = Forms::get<MenuHost>()->sentenceSpellingBoxItem;
    if (item->text() == QStringLiteral("打开拼写框")) {
        item->setText(QStringLiteral("关闭拼写框"));
        f6.sentenceSpellingBoxFlag = QStringLiteral("1");
        Picture2->show();
        Text1->setFocus();
    } else {
        item->setText(QStringLiteral("打开拼写框"));
        f6.sentenceSpellingBoxFlag = QStringLiteral("0");
        Picture2->hide();
    }
    f6.settings.setValue(Setting::SentenceSpellingBox, f6.sentenceSpellingBoxFlag);
}

void Form1::restartWindow()
{
    exitWindow();
    // A fresh window goes through formLoad again, where the fonts are read, scaled and measured;
    // changing them in place would leave the measured widths behind.
    Reopen<Form1>();
}

// ---- Painting ---------------------------------------------------------------------------

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QString());
    p.setRenderHint(QPainter::Antialiasing);
    // The sentence card.
    const QRectF card(16, 66, kWidth - 32, 266);
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(QColor(255, 255, 255));
    // The half pixel puts the centre of the 1-pixel pen on the middle of a pixel, which keeps the
    // border sharp: the left edge is drawn at 16.5 instead of across 15 and 16.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A rule between the sentence's reading area and the practice area.
    p.setPen(QPen(look::PaperEdge(), 1));
    // The rule stands at x = 574 - 12 = 562, in the gap between the panels on the left, which end
    // at 552, and the right column; it runs from 344 down to 539.
    p.drawLine(QPointF(kRightColumn.left() - 12, 344), QPointF(kRightColumn.left() - 12, kHeight - 16));
}
