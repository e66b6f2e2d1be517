#include "windows/fulltext/Form2.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/Exercise.h"
#include "lessons/LayoutTables.h"
#include "lookup/PopupPlacement.h"
#include "lookup/WordDataTools.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "playback/ABLoop.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/LessonPanel.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/fulltext/FullTextLauncher.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

using lessons::LayoutArray;
using platform::ToTwips;
using platform::Twips;

namespace {

constexpr int kWidth = 780; // the main window's width, which the window takes
// Design places, pixels of a 96-dpi screen.
const QPoint kViewport(8, 66);           // the viewport's top left corner
const QRect kSettingsPanel(12, 330, 196, 158);
const QSize kNoteBox(377, 232);          // 5655 × 3480 twips
const QPoint kSpellingBox(40, 0);        // its Top follows the window's height
constexpr double kSpellingHeight = 1260; // twips

// The display-mode tabs: 1 the running text, 2 the bilingual list.
const QStringList kModeNames{QStringLiteral("原文模式"), QStringLiteral("对照模式")};
const QString kWordPressSound = QStringLiteral("\\soundeffect\\readmoudown.wav");
const practice::ReadingWindow::Design kDesign{kModeNames, 0, kWordPressSound, &MenuHost::fullTextSpellingBoxItem,
                                              [] { Forms::Show<Form2>(); }, &fulltext::AllLastLesson,
                                              &fulltext::AllNextLesson};

using look::PointFont;

QFont DefaultChinese() { return PointFont(QStringLiteral("新宋体"), 10.5); }

} // namespace

double Form2::AllLastLeft = 0;
double Form2::AllLastTop = 0;
int Form2::DisplayMode = 0;
bool Form2::ContinuousPlay = false;

PracticeWindow::Traits Form2::traits()
{
    return {playback::FullTextOwner, 1, &AllLastLeft, &AllLastTop, true};
}

Form2::Form2(QWidget *parent)
    : ReadingWindow(traits(), kDesign, parent)
{
    setObjectName(QStringLiteral("Form2"));
    buildControls();
}

Form2::~Form2() = default;

// ---- Design state ------------------------------------------------------------------

void Form2::buildControls()
{
    Label12[1] = look::MakeLabel(this, QStringLiteral("全文模式"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 1, QRect(kWidth - 31, 6, 26, 22), QRect(kWidth - 71, 6, 26, 22));

    // The mode tabs: the bilingual mode comes first.
    modeTabs[0]->move(104, 45);
    modeTabs[1]->move(20, 45);
    Label16 = look::MakeLabel(this, QString(), QRect(200, 45, 60, 18), 10, QColor(0xc8, 0x4b, 0x31), true);
    Label16->setObjectName(QStringLiteral("Label16"));

    Image15 = new ui::ClickLabel(this);
    Image15->setObjectName(QStringLiteral("Image15"));
    Image15->setPixmap(ui::SettingsIcon(20));
    Image15->setCursor(Qt::PointingHandCursor);
    Image15->setToolTip(QStringLiteral("全文设置"));
    Image15->resize(20, 20);
    connect(Image15, &ui::ClickLabel::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->fullTextSettingsMenu); });
    Command13 = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("?"), QRect(0, 44, 20, 20),
                                 look::Face::Quiet, 9);
    Command13->setToolTip(QStringLiteral("使用要点"));
    connect(Command13, &ImageButton::clicked, this, [this] { showTips(); });

    viewport->move(kViewport);
    textPanel->setObjectName(QStringLiteral("Picture6"));

    // The bottom bar: the show-Chinese glyph and caption, the Chinese line
    // of the current sentence or its mask, and over them (in the sentence
    // list) the course and lesson title.
    Image4 = new ui::ClickLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(12, 0, 16, 16);
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setToolTip(QStringLiteral("播放设置"));
    connect(Image4, &ui::ClickLabel::clicked, this, [this] { Image4_Click(); });
    tla = new ui::ClickLabel(this, QStringLiteral("   中文："));
    tla->setObjectName(QStringLiteral("tla"));
    tla->setFont(PointFont(tla->font().family(), 9.5));
    look::SetTextColor(tla, look::Ink());
    tla->move(22, 0);
    tla->setCursor(Qt::PointingHandCursor);
    tla->setToolTip(QStringLiteral("显示或遮住本句中文"));
    platform::AutoSize(tla);
    connect(tla, &ui::ClickLabel::clicked, this, [this] { tla_Click(); });
    Label17 = new QLabel(this);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setTextFormat(Qt::PlainText);
    Label17->setFont(DefaultChinese());
    look::SetTextColor(Label17, look::Ink());
    Label17->setGeometry(80, 0, 400, 20);
    auto *mask = new ui::ClickLabel(this, QStringLiteral("■■■■■■■"));
    Label12[9] = mask;
    mask->setObjectName(QStringLiteral("Label12_9"));
    mask->setTextFormat(Qt::PlainText);
    mask->setFont(DefaultChinese());
    look::SetTextColor(mask, QColor(0xb8, 0xb0, 0xa0));
    mask->setGeometry(Label17->geometry());
    mask->setCursor(Qt::PointingHandCursor);
    mask->setToolTip(QStringLiteral("点击显示中文"));
    mask->hide();
    connect(mask, &ui::ClickLabel::clicked, this, [this] { Label12_Click(9); });
    setChineseGlyph(false);

    Picture9 = new ui::Area(this, look::Paper());
    Picture9->setObjectName(QStringLiteral("Picture9"));
    Picture9->setGeometry(8, 0, 500, 28);
    Label12[6] = look::MakeLabel(Picture9, QString(), QPoint(6, 5), 9.5, look::Ink());
    Label12[6]->setObjectName(QStringLiteral("Label12_6"));

    buildSettingsPanel();
    buildNoteBox();

    spellingBox->setObjectName(QStringLiteral("Picture7"));
    spellingText->setObjectName(QStringLiteral("Text4"));
    spellingBox->setGeometry(kSpellingBox.x(), 0, 600, Twips(kSpellingHeight));
    spellingText->setGeometry(2, 2, 596, Twips(kSpellingHeight) - 4);
    spellingText->setPlaceholderText(QStringLiteral("自由拼写"));

    buildOffWindowControls();

    // Timers: the repeat timer, the A-B loop.
    Timer6 = new VbTimer(this, QStringLiteral("Timer6"));
    Timer6->onTimer = [this] { Timer6_Timer(); };
    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Repeat = new playback::RepeatControl(Timer6, this);
    abLoop = new playback::ABLoop(Repeat, Timer1, this);
    connect(Repeat, &playback::RepeatControl::countChanged, this, [this] { Label9->setText(Repeat->countText()); });
    connect(Repeat, &playback::RepeatControl::intervalChanged, this,
            [this] { Label13->setText(Repeat->intervalText()); });
    Repeat->load(QStringLiteral("1"), QStringLiteral("0"));

    // Stacking: the floating panels lie over the text.
    spellingBox->raise();
    Picture5->raise();
    Picture3->raise();
    wordPopup->raise();
}

void Form2::labelEvent(const LabelEvent &e)
{
    using K = LabelEvent;
    switch (e.array) {
    case LayoutArray::Words:
        if (e.kind == K::Press) Label1_MouseDown(e.index);
        else if (e.kind == K::Release) Label1_MouseUp(e.index, e.button);
        else if (e.kind == K::DoubleClick) Label1_DblClick(e.index);
        break;
    case LayoutArray::PlayButtons:
        if (e.kind == K::Press) Image8_MouseDown(e.index, e.button);
        else if (e.kind == K::Release) Image8_MouseUp(e.index);
        break;
    case LayoutArray::Covers:
        if (e.kind == K::Press) Label7_MouseDown(e.index);
        else if (e.kind == K::DoubleClick) Label7_DblClick(e.index);
        break;
    case LayoutArray::NoteMarkers:
        if (e.kind == K::Click) Image3_Click(e.index);
        break;
    case LayoutArray::Chinese:
        if (e.kind == K::Click) Label2_Click(e.index);
        break;
    default:
        break;
    }
}

void Form2::buildSettingsPanel()
{
    Picture5 = new ui::Panel(this, QStringLiteral("设置"), true);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setTitleHeight(26);
    Picture5->setGeometry(kSettingsPanel);
    Picture5->setMouseTracking(true);
    Picture5->installEventFilter(this);
    Label12[8] = look::MakeLabel(Picture5, QStringLiteral("设置"), QPoint(10, 5), 10, Qt::white, true);
    const QColor ink = look::Ink();
    look::MakeLabel(Picture5, QStringLiteral("每句朗读"), QPoint(14, 36), 9.5, ink);
    Label9 = new ui::ClickLabel(Picture5);
    Label9->setObjectName(QStringLiteral("Label9"));
    QLabel *times = look::MakeLabel(Picture5, QStringLiteral("次"), QPoint(110, 36), 9.5, ink);
    look::MakeLabel(Picture5, QStringLiteral("间隔时间"), QPoint(14, 60), 9.5, ink);
    Label13 = new ui::ClickLabel(Picture5);
    Label13->setObjectName(QStringLiteral("Label13"));
    QLabel *seconds = look::MakeLabel(Picture5, QStringLiteral("秒"), QPoint(110, 60), 9.5, ink);
    int row = 35;
    for (ui::ClickLabel *number : {Label9, Label13}) {
        number->setFont(PointFont(number->font().family(), 10, true));
        look::SetTextColor(number, look::AccentDark());
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(74, row, 32, 18);
        number->setCursor(Qt::PointingHandCursor);
        row += 24;
    }
    connect(Label9, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { Label9_MouseDown(b); });
    connect(Label13, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { Label13_MouseDown(b); });

    // The one tip of the numbers (they carry no tooltip of their own): on
    // the row of the number under the pointer, after its unit, so that it
    // covers nothing it explains. The panel is wide enough for it.
    Picture8 = new ui::Area(Picture5, QColor(0xff, 0xfb, 0xe8), QColor(0xd8, 0xc2, 0x86));
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Label12[14] = look::MakeLabel(Picture8, QStringLiteral("鼠标左右键调节"), QPoint(4, 2), 8.5, ink);
    Picture8->setGeometry(Twips(645), Twips(1100), Label12[14]->width() + 8, Label12[14]->height() + 4);
    Picture8->hide();
    const int tipLeft = std::max(times->x() + times->width(), seconds->x() + seconds->width()) + 6;
    Picture5->resize(std::max(Picture5->width(), tipLeft + Picture8->width() + 6), Picture5->height());
    const auto showTip = [this, tipLeft](QWidget *number) {
        Picture8->move(tipLeft, number->y() + (number->height() - Picture8->height()) / 2);
        Picture8->show();
        Picture8->raise();
    };
    connect(Label9, &ui::ClickLabel::moved, this, [showTip, this] { showTip(Label9); });
    connect(Label13, &ui::ClickLabel::moved, this, [showTip, this] { showTip(Label13); });

    Check1 = new QCheckBox(QStringLiteral("句子连续播放"), Picture5);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(12, 84, 150, 20);
    connect(Check1, &QCheckBox::toggled, this, [](bool on) { ContinuousPlay = on; });
    Check3 = new QCheckBox(QStringLiteral("显示生词"), Picture5);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setGeometry(12, 106, 100, 20);
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_MouseUp(); });
    Labelcol = new ui::ClickLabel(Picture5, QStringLiteral("A"));
    Labelcol->setObjectName(QStringLiteral("Labelcol"));
    Labelcol->setFont(PointFont(Labelcol->font().family(), 11, true));
    Labelcol->setAlignment(Qt::AlignCenter);
    Labelcol->setGeometry(112, 106, 20, 20);
    Labelcol->setCursor(Qt::PointingHandCursor);
    Labelcol->setToolTip(QStringLiteral("设置生词颜色"));
    connect(Labelcol, &ui::ClickLabel::clicked, this, [this] { Labelcol_Click(); });

    Command3 = look::MakeButton(Picture5, QStringLiteral("Command3"), QStringLiteral("确定"),
                                QRect(Picture5->width() - 72, kSettingsPanel.height() - 32, 60, 24),
                                look::Face::Primary, 9.5);
    connect(Command3, &ImageButton::clicked, this, [this] { Command3_Click(); });
    Picture5->hide();
}

void Form2::buildNoteBox()
{
    Picture3 = new ui::Panel(this, QStringLiteral("本句注释"), true);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setTitleHeight(26);
    Picture3->resize(kNoteBox);
    Label12[0] = look::MakeLabel(Picture3, QStringLiteral("本句注释"), QPoint(10, 5), 10, Qt::white, true);
    Text1 = look::MakeBox(Picture3, QStringLiteral("Text1"), QRect(10, 34, kNoteBox.width() - 20, 150), 10.5);
    Command5 = look::MakeButton(Picture3, QStringLiteral("Command5"), QStringLiteral("保存"),
                                QRect(kNoteBox.width() - 90, kNoteBox.height() - 38, 80, 28), look::Face::Primary);
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
    Picture3->hide();

    // The close buttons of the note box and the settings panel belong to
    // the title buttons' array.
    const struct { int index; ui::Panel *panel; } closers[] = {{2, Picture3}, {3, Picture5}};
    for (const auto &c : closers) {
        ImageButton *b = titleButtons.load(c.index);
        b->setParent(c.panel);
        b->setGeometry(c.panel->width() - 30, 2, 26, 22);
        b->show();
        const int i = c.index;
        connect(b, &ImageButton::clicked, this, [this, i] { titleButtonClicked(i, {}); });
    }
}

void Form2::buildOffWindowControls()
{
    // Above the window's top edge: controls that work unseen. The combo
    // box holds the keyboard so that the arrow keys scroll; Tab, Tab from
    // there reaches the word-data check.
    Frame2 = new QWidget(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips(15375), Twips(-2007), 80, 60);
    keyReceiver->setParent(Frame2);
    keyReceiver->move(0, 0);
    Command10 = new QPushButton(QStringLiteral("Command10"), Frame2);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command10->setGeometry(0, 24, 40, 20);
    Command10->setFocusPolicy(Qt::TabFocus);
    Command8 = lookup::AddWordDataButton(Frame2, QStringLiteral("Command8"), QRectF(390, 270, 765, 585), [this] {
        QStringList captions;
        for (int i = 1; i <= lessonLayout.words.ubound(); ++i)
            if (lessonLayout.words.exists(i)) captions << lessonLayout.words[i].caption;
        lookup::CheckWordData(*wordPopup, captions);
    });
    setTabOrder(keyReceiver, Command10);
    setTabOrder(Command10, Command8);
    Command6 = new ImageButton(Frame2, QStringLiteral("A-B"));
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setGeometry(44, 0, 30, 20);
    Command6->setFocusPolicy(Qt::NoFocus);
    Command6->setEnabled(false);
    connect(Command6, &ImageButton::clicked, this, [this] { Command6_Click(); });
}

// ---- Opening and closing -------------------------------------------------------------

void Form2::formLoad()
{
    MainWindow &f6 = main();

    openFrame();
    placeFrame();

    Label12[6]->setText((f6.courseTitleLabel ? f6.courseTitleLabel->text() : QString()) + QStringLiteral(" - ")
                        + (f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString()));
    Label12[6]->adjustSize();
    PracticeWindow::formLoad();
    Label17->setText(QStringLiteral("点击句子显示中文"));
    markModeTab(DisplayMode == 1 ? 0 : 1);
    takeLesson();
    CtrlHeld = false;

    ownRepeatTimer(Timer6);
    LayoutLesson();
    if (Forms::find<Form2>() != this) return; // moved on to another lesson
    finishOpening();
}

void Form2::readSettings(const SettingsStore &settings)
{
    MenuHost *menus = Forms::get<MenuHost>();
    if (const std::optional<int> mode = core::WholeNumber(settings.value(Setting::FullTextMode));
        mode && *mode >= -32768 && *mode <= 32767)
        DisplayMode = *mode;
    if (const std::optional<bool> numbers = core::TruthValue(settings.value(Setting::FullTextSentenceNumbers)))
        menus->sentenceNumbersItem->setChecked(*numbers);

    Repeat->load(settings.value(Setting::FullTextRepeatCount), settings.value(Setting::FullTextRepeatInterval));
    // A pause longer than the buttons give is taken as their longest.
    if (Repeat->interval() > playback::RepeatControl::MaxInterval) Repeat->setInterval(playback::RepeatControl::MaxInterval);

    // A value the box cannot take leaves it at 0.
    Check2 = 0;
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextChineseShown));
        c && *c >= 0 && *c <= 2)
        Check2 = *c;
    if (Check2 == 0 || Check2 == 1) {
        showChineseLine(Check2 == 1);
        setChineseGlyph(Check2 == 1);
    }

    if (const std::optional<bool> on = core::TruthValue(settings.value(Setting::FullTextAutoPlay)))
        ContinuousPlay = *on;
    Check1->setChecked(ContinuousPlay);

    int shown = 0;
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextNewWordsShown));
        c && *c >= 0 && *c <= 2)
        shown = *c;
    Check3->setTristate(shown == 2);
    Check3->setCheckState(shown == 0 ? Qt::Unchecked : shown == 1 ? Qt::Checked : Qt::PartiallyChecked);
    if (shown == 0) setSwatch(lessons::HiddenNewWordColour, false);
    else setSwatch(core::StoredColor(settings.value(Setting::FullTextNewWordColor)), true);
}

void Form2::LayoutLesson()
{
    lessons::LayoutRequest q = layoutRequest(lessons::FullTextWindow(), DisplayMode);
    q.showNumbers = Forms::get<MenuHost>()->sentenceNumbersItem->isChecked();
    q.newWordColour = m_newWordColour;
    showLayout(q);

    // The bottom bar shows the Chinese line in the running text, the title
    // over it in the sentence list; without the focus holder (the modes
    // that hide a language) the arrow keys do not scroll.
    if (DisplayMode == 1) Picture9->hide();
    else Picture9->show();
    Frame2->setVisible(DisplayMode != 3 && DisplayMode != 4);
    englishTitle->hide();
    CurrentTailIndex = 0;
    Repeat->applyInterval();
    Picture3->hide();
    emit laidOut();

    tellLayoutProblem();
    if (DisplayMode < 3 && ContinuousPlay && lessonLayout.sentenceCount() > 0) NextSentence();
}

void Form2::placeFrame()
{
    const double w = ToTwips(width()), h = ToTwips(height());
    const double viewWidth = w - ToTwips(viewport->x()) - s(100);
    const double viewHeight = h - ToTwips(viewport->y()) - s(860);
    viewport->resize(std::max(1, Twips(viewWidth)), std::max(1, Twips(viewHeight)));
    textPanel->resize(std::max(1, Twips(viewWidth - s(420))), textPanel->height());

    titleButtons[0]->move(Twips(w - s(465)), titleButtons[0]->y());
    titleButtons[1]->move(Twips(ToTwips(titleButtons[0]->x()) - s(600)), titleButtons[1]->y());
    Image15->move(Twips(w - s(800)), 44);
    // The tips button's own place (810 twips from the right edge) is under
    // the settings image: it stands just left of it instead.
    Command13->move(Image15->x() - Command13->width() - 4, 44);

    // The lesson buttons and the bottom bar, which ends where they begin.
    placeLessonButtons();
    Picture9->setGeometry(Picture9->x(), Twips(h - s(570)), std::max(1, previousLessonButton->x() - Picture9->x()),
                          Picture9->height());
    const int chineseTop = viewport->y() + viewport->height() + Twips(s(330));
    Label17->setGeometry(Label17->x(), chineseTop, std::max(1, previousLessonButton->x() - Label17->x()), Label17->height());
    Image4->move(Image4->x(), chineseTop - Twips(s(15)) + 1);
    tla->move(tla->x(), Image4->y() - 1);
    Label12[9]->setGeometry(Label17->geometry());
    Image4->raise();
    tla->raise();
    Label17->raise();
    // In the sentence list the title panel lies over the bar.
    Picture9->raise();

    // The spelling box along the bottom of the text.
    const int spellWidth = std::max(1, Twips(ToTwips(viewport->width()) - ToTwips(spellingBox->x()) - s(260)));
    const int spellHeight = Twips(s(kSpellingHeight));
    spellingBox->setGeometry(spellingBox->x(), Twips(h - s(kSpellingHeight) - s(1260)), spellWidth, spellHeight);
    spellingText->setGeometry(2, 2, std::max(1, spellWidth - Twips(s(60))), std::max(1, spellHeight - Twips(s(60))));
    update();
}

void Form2::resizeEvent(QResizeEvent *e)
{
    PracticeWindow::resizeEvent(e);
    placeFrame();
}

void Form2::formUnload(bool &cancel)
{
    Timer6->setEnabled(false);
    Timer1->setEnabled(false);
    // A note still open in its box is kept, whichever way the window goes.
    if (!Picture3->isHidden()) lessons::SetSentenceNote(lessonLayout, NoteTailIndex, Text1->toPlainText());
    ReadingWindow::formUnload(cancel);
}

void Form2::ExitAll()
{
    exitWindow();
}

void Form2::restartWindow()
{
    // The window opens again where its opening places it, with the fonts
    // just stored.
    ExitAll();
    Forms::Show<Form2>();
    BecomeOwner(traits());
}

void Form2::titleButtonClicked(int index, Qt::KeyboardModifiers mods)
{
    switch (index) {
    case 0:
        if (mods & Qt::ControlModifier) return;
        closeToMain();
        break;
    case 2:
        StoreSentenceNote();
        break;
    case 3:
        Command3_Click();
        break;
    default:
        PracticeWindow::titleButtonClicked(index, mods);
        break;
    }
}

void Form2::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::FullTextMode, QString::number(DisplayMode));
    settings.setValue(Setting::FullTextRepeatCount, Repeat->countText());
    settings.setValue(Setting::FullTextRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::FullTextChineseShown, QString::number(Check2));
    settings.setValue(Setting::FullTextAutoPlay, vb::BoolText(ContinuousPlay));
    const Qt::CheckState shown = Check3->checkState();
    settings.setValue(Setting::FullTextNewWordsShown,
                      QString::number(shown == Qt::Checked ? 1 : shown == Qt::PartiallyChecked ? 2 : 0));
}

// ---- Display modes and the frame --------------------------------------------------------

void Form2::modeTabReleased(int tab)
{
    markModeTab(tab == 0 ? 0 : 1);
    SwitchDisplayMode(tab + 1);
}

void Form2::SwitchDisplayMode(int mode)
{
    // The window unloads with the new mode, which its unload stores.
    practice::SwitchDisplayMode<Form2>(DisplayMode, mode, [mode] { DisplayMode = mode; });
}

double Form2::viewportTop() const
{
    return ToTwips(viewport->y());
}

// ---- Sentences and playback ---------------------------------------------------------------

void Form2::showChineseLine(bool shown)
{
    Label17->setVisible(shown);
    Label12[9]->setVisible(!shown);
}

void Form2::setChineseGlyph(bool on)
{
    m_chineseGlyph = on ? QStringLiteral("\\bitmap\\Allcheck_1.bmp") : QStringLiteral("\\bitmap\\Allcheck_0.bmp");
    QPixmap pic = ui::LoadPicture(m_chineseGlyph);
    if (pic.isNull()) pic = ui::CheckPicture(on);
    Image4->setPixmap(pic.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Form2::showSentence(int tail)
{
    Timer6->setEnabled(false);
    playback::Segment segment;
    const lessons::SentenceFields f = practice::SetSentenceSegment(lessonLayout, tail, &segment);
    Label17->setText(f.chinese);
    Label17->setToolTip(f.chinese);
    Label12[9]->setText(lessons::ChineseMask(f.chinese));
    Label12[9]->setGeometry(Label17->geometry());
    showChineseLine(Check2 == 1);
    CurrentStart = segment.start;
    CurrentEnd = segment.end;
}

void Form2::NextSentence()
{
    const LabelArray &words = lessonLayout.words;
    const int last = words.ubound();
    if (CurrentTailIndex >= last) {
        lessons::HideUnderlines(lessonLayout);
        refreshPanel();
        // The end of the lesson; the next one when the main window asks for
        // it (a lesson without sentences has no end to reach).
        if (playback::Playback::instance().autoNextLesson() && lessonLayout.sentenceCount() > 0) fulltext::AllNextLesson();
        return;
    }
    const int tail = lessons::UnderlineSentence(lessonLayout, CurrentTailIndex + 1);
    if (tail == 0) return;
    showSentence(tail);
    viewport->scrollToShow(words[tail].top);
    playback::Playback &pb = playback::Playback::instance();
    if (Repeat->count() != 0) {
        Command6->setEnabled(true);
        Label16->clear();
        pb.PlaySegment();
    }
    CurrentTailIndex = tail;
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
    refreshPanel();
}

void Form2::SelectSentence(int index)
{
    Label16->clear();
    // A sentence chosen ends an A-B loop, and the pause between repeats
    // is back.
    abLoop->reset();
    Command6->setEnabled(false);
    // In the mode that hides the English the sentence's words are hidden
    // again.
    const int tail = lessons::UnderlineSentence(lessonLayout, index,
                                               DisplayMode == 4 ? std::optional<bool>(false) : std::nullopt);
    refreshPanel();
    if (tail == 0) return;
    CurrentTailIndex = tail;
    showSentence(tail);
    playback::Playback &pb = playback::Playback::instance();
    if (Repeat->count() != 0 && DisplayMode < 4) {
        Command6->setEnabled(true);
        Label16->clear();
        pb.PlaySegment();
    }
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
}

void Form2::Image8_MouseDown(int index, Qt::MouseButton button)
{
    pressPlayButton(index, button);
}

void Form2::Image8_MouseUp(int index)
{
    if (!releasePlayButton(index)) return;
    // A repeat still pending for the sentence before, and an A-B loop,
    // would act on this one.
    Timer6->setEnabled(false);
    if (abLoop->state() != playback::ABLoop::State::Off) {
        abLoop->reset();
        Label16->clear();
    }
    const int tail = lessons::SentenceAt(lessonLayout, index).tail;
    if (tail == 0) return;
    CurrentTailIndex = tail;
    playback::Segment segment;
    const lessons::SentenceFields f = practice::SetSentenceSegment(lessonLayout, tail, &segment);
    Label17->setText(f.chinese);
    Label17->setToolTip(f.chinese);
    CurrentStart = segment.start;
    CurrentEnd = segment.end;
    practice::PlaySentence();
}

void Form2::Timer6_Timer()
{
    const bool replayed = Repeat->replayOrFinished();
    if (!replayed && playback::Playback::instance().playCount() == Repeat->count() && ContinuousPlay) NextSentence();
}

void Form2::bareTextClicked()
{
    wordPopup->hide();
    playback::Playback::instance().StopPlayback();
    // A repeat waiting in the pause, or an A-B pass waiting to play again,
    // would start the sound again.
    Repeat->cancelPendingRepeat();
    abLoop->cancelPendingPass();
    lessons::HideUnderlines(lessonLayout);
    refreshPanel();
    focusKeyReceiver();
}

// ---- Repeat count, interval, A-B and keys -------------------------------------------------

void Form2::Label9_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) Repeat->increaseCount();
    else if (button == Qt::RightButton) Repeat->decreaseCount();
}

void Form2::Label13_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) Repeat->increaseInterval();
    else if (button == Qt::RightButton) Repeat->decreaseInterval();
    Repeat->applyInterval();
}

bool Form2::abEnabled() const
{
    return Command6->isEnabled();
}

void Form2::Command6_Click()
{
    abLoop->press({CurrentStart, CurrentEnd});
    showABState();
}

void Form2::showABState()
{
    switch (abLoop->state()) {
    case playback::ABLoop::State::StartSet: Label16->setText(QStringLiteral("A-")); break;
    case playback::ABLoop::State::Looping: Label16->setText(QStringLiteral("A-B")); break;
    case playback::ABLoop::State::Off: Label16->clear(); break;
    }
}

void Form2::Timer1_Timer()
{
    abLoop->tick();
}

void Form2::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Control:
        CtrlHeld = true;
        break;
    case Qt::Key_Escape:
        setWindowTitle(QString());
        showMinimized();
        break;
    case Qt::Key_F11:
        if (Command6->isEnabled()) Command6_Click();
        break;
    case Qt::Key_F12:
        if (CurrentStart > 0 && CurrentEnd > CurrentStart) {
            Label16->clear();
            Command6->setEnabled(true);
        }
        break;
    default:
        break;
    }
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    // Any key's release ends the Ctrl of a word click.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget *>(watched))))
        CtrlHeld = false;
    if (watched == Picture5 && event->type() == QEvent::MouseMove) {
        // The pointer over the bare panel: no tip.
        Picture8->hide();
    }
    return PracticeWindow::eventFilter(watched, event);
}

// ---- Words, reveal, the Chinese line --------------------------------------------------------

void Form2::Label1_MouseDown(int)
{
    wordPopup->wordPressed();
}

void Form2::Label1_MouseUp(int index, Qt::MouseButton button)
{
    if (m_afterDoubleClick) {
        // The release of a double click: its note box is open, the sound
        // stays stopped.
        m_afterDoubleClick = false;
    } else if (button == Qt::LeftButton && !CtrlHeld) {
        SelectSentence(index);
    } else if (button == Qt::LeftButton) {
        if (practice::ToggleNewWord(lessonLayout, index)) refreshPanel();
    } else if (button == Qt::RightButton && lessonLayout.kind(LayoutArray::Words, index) == lessons::ItemKind::Word) {
        wordPopup->lookUp(lookup::ClickOn(lessonLayout.words, index));
    }
    lookup::PlacePopupAtPointer(*wordPopup, scaleFactor());
}

void Form2::Label1_DblClick(int)
{
    playback::Playback::instance().StopPlayback();
    Command6->setEnabled(false);
    ShowNoteBox();
    m_afterDoubleClick = true;
}

void Form2::Label2_Click(int index)
{
    if (DisplayMode == 3) {
        lessons::ToggleChineseLine(lessonLayout, index, false);
        refreshPanel();
    }
    wordPopup->hide();
}

void Form2::Label7_MouseDown(int index)
{
    // The covered sentence shows; words shown before in other sentences
    // stay so.
    const int tail = lessons::UnderlineSentence(lessonLayout, index,
                                               DisplayMode == 4 ? std::optional<bool>(true) : std::nullopt);
    if (tail) CurrentTailIndex = tail;
    refreshPanel();
}

void Form2::Label7_DblClick(int)
{
    ShowNoteBox();
}

void Form2::Label12_Click(int index)
{
    if (index != 9) return;
    Label12[9]->hide();
    Label17->show();
}

void Form2::tla_Click()
{
    Check2 = Check2 == 1 ? 0 : 1;
    setChineseGlyph(Check2 == 1);
    showChineseLine(Check2 == 1);
}

void Form2::Image4_Click()
{
    Picture5->show();
    Picture5->raise();
}

void Form2::Command3_Click()
{
    Picture5->hide();
    Picture8->hide();
    focusKeyReceiver();
}

// ---- New words, notes, numbers, spelling box ---------------------------------------------

void Form2::setSwatch(const QColor &colour, bool shown)
{
    m_newWordColour = colour;
    look::SetTextColor(Labelcol, colour);
    Labelcol->setVisible(shown);
}

void Form2::Check3_MouseUp()
{
    Check3->setTristate(false);
    if (Check3->checkState() != Qt::Unchecked) {
        const QColor colour = core::StoredColor(main().settings.value(Setting::FullTextNewWordColor));
        lessons::SetNewWordColour(lessonLayout, colour);
        setSwatch(colour, true);
    } else {
        lessons::SetNewWordColour(lessonLayout, lessons::HiddenNewWordColour);
        setSwatch(lessons::HiddenNewWordColour, false);
    }
    refreshPanel();
}

void Form2::Labelcol_Click()
{
    QColor colour = m_newWordColour;
    // A cancelled dialog keeps the colours.
    if (!platform::ChooseColor(colour, this)) return;
    lessons::SetNewWordColour(lessonLayout, colour);
    setSwatch(colour, true);
    main().settings.setValue(Setting::FullTextNewWordColor, core::ColorText(colour));
    refreshPanel();
}

void Form2::Image3_Click(int index)
{
    playback::Playback::instance().StopPlayback();
    Command6->setEnabled(false);
    CurrentTailIndex = index;
    ShowNoteBox();
}

void Form2::ShowNoteBox()
{
    if (CurrentTailIndex != 0) {
        const int k = CurrentTailIndex;
        NoteTailIndex = k;
        const LabelItem &tail = lessonLayout.words[k];
        Text1->setPlainText(lessons::FieldsAt(lessonLayout, k).noteShown());
        const double y = viewportTop() + viewport->panelTop() + tail.top;
        const double boxWidth = ToTwips(Picture3->width()), boxHeight = ToTwips(Picture3->height());
        double top = 0;
        if (DisplayMode == 2) top = y - s(30);
        else if (main().CurrentBook == 1) top = y + s(60);
        else top = y + tail.height - s(30);
        double left = tail.left + s(450);
        if (left + boxWidth > ToTwips(width())) left = ToTwips(width()) - boxWidth - s(90);
        if (top + boxHeight > ToTwips(height())) top = y - boxHeight - s(399);
        Picture3->move(Twips(left), Twips(top));
        Picture3->show();
        Picture3->raise();
    }
    if (Picture3->y() < 0) Picture3->move(Picture3->x(), 0);
}

void Form2::Command5_Click()
{
    StoreSentenceNote();
}

void Form2::StoreSentenceNote()
{
    bool replaced = false;
    // The marker follows the saved note at once in every display mode, so a
    // note written in the running text shows without opening the window again.
    if (lessons::SetSentenceNote(lessonLayout, NoteTailIndex, Text1->toPlainText(), &replaced)
        && lessonLayout.noteMarkers.exists(NoteTailIndex)) {
        // " " is how an empty note is stored.
        lessonLayout.noteMarkers[NoteTailIndex].visible = lessons::FieldsAt(lessonLayout, NoteTailIndex).note != QLatin1String(" ");
        lessonLayout.noteMarkers.touch();
    }
    Picture3->hide();
    refreshPanel();
    focusKeyReceiver();
    if (replaced)
        platform::MsgBox(lessons::ReplacedMarksMessage(), platform::vbInformation, QStringLiteral("提示"));
}

void Form2::Command12_Click()
{
    QAction *item = Forms::get<MenuHost>()->sentenceNumbersItem;
    const bool numbers = !item->isChecked();
    item->setChecked(numbers);
    for (int k = 1; k <= lessonLayout.playButtons.ubound(); ++k)
        if (lessonLayout.playButtons.exists(k)) lessonLayout.playButtons[k].visible = !numbers;
    for (int k = 1; k <= lessonLayout.numbers.ubound(); ++k)
        if (lessonLayout.numbers.exists(k)) lessonLayout.numbers[k].visible = numbers;
    lessonLayout.playButtons.touch();
    lessonLayout.numbers.touch();
    refreshPanel();
    main().settings.setValue(Setting::FullTextSentenceNumbers, vb::BoolText(numbers));
}

// ---- The settings menu -----------------------------------------------------------------------

void Form2::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->fullTextPlaySettingsItem, [this] { Image4_Click(); });
    serveMenuItem(menus->fullTextEnglishFontItem, [this] { chooseFont(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName, fonts.english); });
    serveMenuItem(menus->fullTextChineseFontItem, [this] { chooseFont(Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName, fonts.chinese); });
    serveMenuItem(menus->fullTextResetFontItem, [this] {
        resetFonts({Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName, Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName});
    });
    // The two ticked items: their own toggle is undone, the window's step
    // sets the tick.
    serveMenuItem(menus->sentenceNumbersItem, [this, menus] {
        menus->sentenceNumbersItem->setChecked(!menus->sentenceNumbersItem->isChecked());
        Command12_Click();
    });
    serveMenuItem(menus->fullTextSpellingBoxItem, [this] { toggleSpellingBox(); });
    serveMenuItem(menus->fullTextMaximiseItem, [this, menus] {
        menus->fullTextMaximiseItem->setChecked(!menus->fullTextMaximiseItem->isChecked());
        toggleMaximised();
    });
    serveMenuItem(menus->fullTextTipsItem, [this] { showTips(); });
}
