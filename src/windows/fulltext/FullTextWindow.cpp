/*
 * Runs the full-text practice window: it lays the lesson out as word labels in a scrolling panel,
 * plays it sentence by sentence and opens notes, settings and word look-ups over the text. A
 * sentence is known by the index of its last item in the words array, its tail, and
 * currentSentenceTail links selection, playback and notes. Mouse events arrive through labelEvent;
 * the repeat timer drives replays and the step to the next sentence. The constructor builds the
 * controls, formLoad then places them and lays out the lesson, and formUnload stops the timers
 * before the base unloads. Mode, place and continuous play are static, so they outlast one window.
 */
#include "windows/fulltext/FullTextWindow.h"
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
// The width is only a minimum: buildSettingsPanel widens the panel when the tip beside the numbers
// needs more room.
const QRect kSettingsPanel(12, 330, 196, 158);
// 15 twips make one pixel at 96 dpi, so 5655 / 15 = 377 and 3480 / 15 = 232.
const QSize kNoteBox(377, 232);          // 5655 × 3480 twips
const QPoint kSpellingBox(40, 0);        // its Top follows the window's height
// 84 pixels at 96 dpi; placeFrame passes it through scaled() before use, so the box grows with the
// window's scale.
constexpr double kSpellingHeight = 1260; // twips

// The display-mode tabs: 1 the running text, 2 the bilingual list.
const QStringList kModeNames{QStringLiteral("原文模式"), QStringLiteral("对照模式")};
const QString kWordPressSound = QStringLiteral("\\soundeffect\\readmoudown.wav");
// Built from kModeNames and kWordPressSound, which must stay above it: namespace constants of one
// source file are initialised in the order of their definitions.
const practice::ReadingWindow::Design kDesign{kModeNames, 0, kWordPressSound, &MenuHost::fullTextSpellingBoxItem,
                                              [] { Forms::Show<FullTextWindow>(); }, &fulltext::PreviousLesson,
                                              &fulltext::NextLesson};

using look::PointFont;

QFont DefaultChinese() { return PointFont(QStringLiteral("新宋体"), 10.5); }

} // namespace

// Static because traits() hands out the addresses of both: a place written through them is still
// there for the next window.
double FullTextWindow::keptLeft = 0;
double FullTextWindow::keptTop = 0;
// Static because a mode switch closes the window and opens another. Besides 1 and 2 the code knows
// 3, where a click toggles a Chinese line, and 4, where the English is hidden and selecting a
// sentence plays no sound.
int FullTextWindow::DisplayMode = 0;
// The check box in the settings panel writes this through its toggled signal, so the box and the
// flag stay in step.
bool FullTextWindow::ContinuousPlay = false;

// Called in the constructor's initialiser list before the base exists, and again in restartWindow
// after the window has closed, so it must use no state of an instance.
PracticeWindow::Traits FullTextWindow::traits()
{
    return {playback::FullTextOwner, 1, &keptLeft, &keptTop, true};
}

FullTextWindow::FullTextWindow(QWidget *parent)
    : ReadingWindow(traits(), kDesign, parent)
{
    setObjectName(QStringLiteral("Form2"));
    buildControls();
}

FullTextWindow::~FullTextWindow() = default;

// ---- Design state ------------------------------------------------------------------

void FullTextWindow::buildControls()
{
    // Builds the controls with provisional places; the zeros used as tops in the bottom bar are
    // replaced by placeFrame, which knows the window's height. The order counts: buildNoteBox
    // needs the settings panel at its final width, and the repeat and A-B objects need their
    // timers.
    captionLabels[1] = look::MakeLabel(this, QStringLiteral("全文模式"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 1, QRect(kWidth - 31, 6, 26, 22), QRect(kWidth - 71, 6, 26, 22));

    // The mode tabs: the bilingual mode comes first.
    modeTabs[0]->move(104, 45);
    // Index and position run opposite ways: tab 0 stands for mode 1 at x 104, tab 1 for mode 2 at
    // x 20.
    modeTabs[1]->move(20, 45);
    abStateLabel = look::MakeLabel(this, QString(), QRect(200, 45, 60, 18), 10, QColor(0xc8, 0x4b, 0x31), true);
    abStateLabel->setObjectName(QStringLiteral("Label16"));

    settingsIcon = new ui::ClickLabel(this);
    settingsIcon->setObjectName(QStringLiteral("Image15"));
    settingsIcon->setPixmap(ui::SettingsIcon(20));
    settingsIcon->setCursor(Qt::PointingHandCursor);
    settingsIcon->setToolTip(QStringLiteral("全文设置"));
    settingsIcon->resize(20, 20);
    connect(settingsIcon, &ui::ClickLabel::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->fullTextSettingsMenu); });
    tipsButton = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("?"), QRect(0, 44, 20, 20),
                                 look::Face::Quiet, 9);
    tipsButton->setToolTip(QStringLiteral("使用要点"));
    connect(tipsButton, &ImageButton::clicked, this, [this] { showTips(); });

    viewport->move(kViewport);
    textPanel->setObjectName(QStringLiteral("Picture6"));

    // The bottom bar: the show-Chinese glyph and caption, the Chinese line
    // of the current sentence or its mask, and over them (in the sentence
    // list) the course and lesson title.
    chineseCheckIcon = new ui::ClickLabel(this);
    chineseCheckIcon->setObjectName(QStringLiteral("Image4"));
    chineseCheckIcon->setGeometry(12, 0, 16, 16);
    chineseCheckIcon->setCursor(Qt::PointingHandCursor);
    chineseCheckIcon->setToolTip(QStringLiteral("播放设置"));
    connect(chineseCheckIcon, &ui::ClickLabel::clicked, this, [this] { showPlaySettings(); });
    chineseCaption = new ui::ClickLabel(this, QStringLiteral("   中文："));
    chineseCaption->setObjectName(QStringLiteral("tla"));
    chineseCaption->setFont(PointFont(chineseCaption->font().family(), 9.5));
    look::SetTextColor(chineseCaption, look::Ink());
    chineseCaption->move(22, 0);
    chineseCaption->setCursor(Qt::PointingHandCursor);
    chineseCaption->setToolTip(QStringLiteral("显示或遮住本句中文"));
    platform::AutoSize(chineseCaption);
    connect(chineseCaption, &ui::ClickLabel::clicked, this, [this] { toggleChineseShown(); });
    currentChineseLabel = new QLabel(this);
    currentChineseLabel->setObjectName(QStringLiteral("Label17"));
    currentChineseLabel->setTextFormat(Qt::PlainText);
    currentChineseLabel->setFont(DefaultChinese());
    look::SetTextColor(currentChineseLabel, look::Ink());
    currentChineseLabel->setGeometry(80, 0, 400, 20);
    auto *mask = new ui::ClickLabel(this, QStringLiteral("■■■■■■■"));
    // Kept at index 9 because captionLabelClicked reacts to that index alone. The mask shares the
    // Chinese line's rectangle, and showChineseLine shows one of the two and hides the other.
    captionLabels[9] = mask;
    mask->setObjectName(QStringLiteral("Label12_9"));
    mask->setTextFormat(Qt::PlainText);
    mask->setFont(DefaultChinese());
    look::SetTextColor(mask, QColor(0xb8, 0xb0, 0xa0));
    mask->setGeometry(currentChineseLabel->geometry());
    mask->setCursor(Qt::PointingHandCursor);
    mask->setToolTip(QStringLiteral("点击显示中文"));
    mask->hide();
    connect(mask, &ui::ClickLabel::clicked, this, [this] { captionLabelClicked(9); });
    // Gives the icon a picture from the start; readSettings leaves this one in place when the
    // stored state is 2.
    setChineseGlyph(false);

    lessonTitleBar = new ui::Area(this, look::Paper());
    lessonTitleBar->setObjectName(QStringLiteral("Picture9"));
    lessonTitleBar->setGeometry(8, 0, 500, 28);
    captionLabels[6] = look::MakeLabel(lessonTitleBar, QString(), QPoint(6, 5), 9.5, look::Ink());
    captionLabels[6]->setObjectName(QStringLiteral("Label12_6"));

    buildSettingsPanel();
    buildNoteBox();

    spellingPanel->setObjectName(QStringLiteral("Picture7"));
    spellingBox->setObjectName(QStringLiteral("Text4"));
    // Top and width are provisional: placeFrame sets both from the window's size.
    spellingPanel->setGeometry(kSpellingBox.x(), 0, 600, Twips(kSpellingHeight));
    spellingBox->setGeometry(2, 2, 596, Twips(kSpellingHeight) - 4);
    spellingBox->setPlaceholderText(QStringLiteral("自由拼写"));

    buildOffWindowControls();

    // Timers: the repeat timer, the A-B loop.
    repeatTimer = new VbTimer(this, QStringLiteral("Timer6"));
    repeatTimer->onTimer = [this] { repeatOrContinue(); };
    abLoopTimer = new VbTimer(this, QStringLiteral("Timer1"));
    // The A-B loop is polled: every tick of this timer runs checkABLoop, which passes it on to
    // abLoop.
    abLoopTimer->setInterval(50);
    abLoopTimer->onTimer = [this] { checkABLoop(); };
    // RepeatControl takes the timer and ABLoop takes the RepeatControl, so the three have to be
    // created in this order.
    Repeat = new playback::RepeatControl(repeatTimer, this);
    abLoop = new playback::ABLoop(Repeat, abLoopTimer, this);
    connect(Repeat, &playback::RepeatControl::countChanged, this, [this] { repeatCountLabel->setText(Repeat->countText()); });
    connect(Repeat, &playback::RepeatControl::intervalChanged, this,
            [this] { intervalLabel->setText(Repeat->intervalText()); });
    // Loaded after the two connections, so that changes signalled from here on reach the count and
    // interval labels, which were created without text.
    Repeat->load(QStringLiteral("1"), QStringLiteral("0"));

    // Stacking: the floating panels lie over the text.
    spellingPanel->raise();
    playSettingsPanel->raise();
    noteBox->raise();
    // The widget raised last lies on top, so the word popup covers the note box, which covers the
    // settings panel, which covers the spelling box.
    wordPopup->raise();
}

// Sorts the mouse events of the laid-out labels by array and kind. Qt sends press, release, double
// click, release for a double click on a word, so the first release selects and plays the sentence
// before wordLabelDoubleClicked stops it again. Pairs of array and kind without a branch are
// ignored.
void FullTextWindow::labelEvent(const LabelEvent &e)
{
    using K = LabelEvent;
    switch (e.array) {
    case LayoutArray::Words:
        if (e.kind == K::Press) wordLabelPressed(e.index);
        else if (e.kind == K::Release) wordLabelReleased(e.index, e.button);
        else if (e.kind == K::DoubleClick) wordLabelDoubleClicked(e.index);
        break;
    case LayoutArray::PlayButtons:
        if (e.kind == K::Press) playButtonPressed(e.index, e.button);
        else if (e.kind == K::Release) playButtonReleased(e.index);
        break;
    case LayoutArray::Covers:
        if (e.kind == K::Press) coverPressed(e.index);
        else if (e.kind == K::DoubleClick) coverDoubleClicked(e.index);
        break;
    case LayoutArray::NoteMarkers:
        if (e.kind == K::Click) noteMarkerClicked(e.index);
        break;
    case LayoutArray::Chinese:
        if (e.kind == K::Click) chineseLineClicked(e.index);
        break;
    default:
        break;
    }
}

void FullTextWindow::buildSettingsPanel()
{
    playSettingsPanel = new ui::Panel(this, QStringLiteral("设置"), true);
    playSettingsPanel->setObjectName(QStringLiteral("Picture5"));
    playSettingsPanel->setTitleHeight(26);
    playSettingsPanel->setGeometry(kSettingsPanel);
    // Without mouse tracking Qt reports moves only while a button is down, and the event filter
    // could not hide the tip when the pointer goes back to the bare panel.
    playSettingsPanel->setMouseTracking(true);
    playSettingsPanel->installEventFilter(this);
    captionLabels[8] = look::MakeLabel(playSettingsPanel, QStringLiteral("设置"), QPoint(10, 5), 10, Qt::white, true);
    const QColor ink = look::Ink();
    look::MakeLabel(playSettingsPanel, QStringLiteral("每句朗读"), QPoint(14, 36), 9.5, ink);
    repeatCountLabel = new ui::ClickLabel(playSettingsPanel);
    repeatCountLabel->setObjectName(QStringLiteral("Label9"));
    QLabel *times = look::MakeLabel(playSettingsPanel, QStringLiteral("次"), QPoint(110, 36), 9.5, ink);
    look::MakeLabel(playSettingsPanel, QStringLiteral("间隔时间"), QPoint(14, 60), 9.5, ink);
    intervalLabel = new ui::ClickLabel(playSettingsPanel);
    intervalLabel->setObjectName(QStringLiteral("Label13"));
    QLabel *seconds = look::MakeLabel(playSettingsPanel, QStringLiteral("秒"), QPoint(110, 60), 9.5, ink);
    // The numbers get tops 35 and 59, one pixel above their captions at 36 and 60.
    int row = 35;
    for (ui::ClickLabel *number : {repeatCountLabel, intervalLabel}) {
        number->setFont(PointFont(number->font().family(), 10, true));
        look::SetTextColor(number, look::AccentDark());
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(74, row, 32, 18);
        number->setCursor(Qt::PointingHandCursor);
        row += 24;
    }
    // Connected to pressed and not to clicked because the handler needs the mouse button: left
    // raises the number, right lowers it.
    connect(repeatCountLabel, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { adjustRepeatCount(b); });
    connect(intervalLabel, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { adjustInterval(b); });

    // The one tip of the numbers (they carry no tooltip of their own): on
    // the row of the number under the pointer, after its unit, so that it
    // covers nothing it explains. The panel is wide enough for it.
    mouseButtonsTip = new ui::Area(playSettingsPanel, QColor(0xff, 0xfb, 0xe8), QColor(0xd8, 0xc2, 0x86));
    mouseButtonsTip->setObjectName(QStringLiteral("Picture8"));
    captionLabels[14] = look::MakeLabel(mouseButtonsTip, QStringLiteral("鼠标左右键调节"), QPoint(4, 2), 8.5, ink);
    // Only the size lasts; showTip moves the tip to the row of a number each time.
    mouseButtonsTip->setGeometry(Twips(645), Twips(1100), captionLabels[14]->width() + 8, captionLabels[14]->height() + 4);
    mouseButtonsTip->hide();
    // Measured from the wider of the two unit labels, so the tip clears the unit on either row.
    const int tipLeft = std::max(times->x() + times->width(), seconds->x() + seconds->width()) + 6;
    // Must come before the OK button and the close button are placed, since both count from the
    // right edge. If the units end at 125 and the tip is 90 wide, tipLeft is 131 and the panel
    // needs 131 + 90 + 6 = 227 pixels, so it grows from 196.
    playSettingsPanel->resize(std::max(playSettingsPanel->width(), tipLeft + mouseButtonsTip->width() + 6), playSettingsPanel->height());
    // Takes tipLeft by value because the lambda is called long after this method has returned. The
    // tip is centred on its number: one 18 high at y 35 puts a tip 22 high at 35 + (18 - 22) / 2 =
    // 33.
    const auto showTip = [this, tipLeft](QWidget *number) {
        mouseButtonsTip->move(tipLeft, number->y() + (number->height() - mouseButtonsTip->height()) / 2);
        mouseButtonsTip->show();
        mouseButtonsTip->raise();
    };
    connect(repeatCountLabel, &ui::ClickLabel::moved, this, [showTip, this] { showTip(repeatCountLabel); });
    connect(intervalLabel, &ui::ClickLabel::moved, this, [showTip, this] { showTip(intervalLabel); });

    continuousPlayCheckBox = new QCheckBox(QStringLiteral("句子连续播放"), playSettingsPanel);
    continuousPlayCheckBox->setObjectName(QStringLiteral("Check1"));
    continuousPlayCheckBox->setGeometry(12, 84, 150, 20);
    // toggled also fires when code changes the box, so the setChecked in readSettings passes
    // through here and writes the same value back.
    connect(continuousPlayCheckBox, &QCheckBox::toggled, this, [](bool on) { ContinuousPlay = on; });
    newWordsShownCheckBox = new QCheckBox(QStringLiteral("显示生词"), playSettingsPanel);
    newWordsShownCheckBox->setObjectName(QStringLiteral("Check3"));
    newWordsShownCheckBox->setGeometry(12, 106, 100, 20);
    // clicked fires for the learner's action but not for setCheckState, so restoring the stored
    // state in readSettings does not recolour the words.
    connect(newWordsShownCheckBox, &QCheckBox::clicked, this, [this] { applyNewWordsShown(); });
    newWordColourSwatch = new ui::ClickLabel(playSettingsPanel, QStringLiteral("A"));
    newWordColourSwatch->setObjectName(QStringLiteral("Labelcol"));
    newWordColourSwatch->setFont(PointFont(newWordColourSwatch->font().family(), 11, true));
    newWordColourSwatch->setAlignment(Qt::AlignCenter);
    newWordColourSwatch->setGeometry(112, 106, 20, 20);
    newWordColourSwatch->setCursor(Qt::PointingHandCursor);
    newWordColourSwatch->setToolTip(QStringLiteral("设置生词颜色"));
    connect(newWordColourSwatch, &ui::ClickLabel::clicked, this, [this] { chooseNewWordColour(); });

    // Placed from the panel's present width, after the widening above.
    playSettingsOkButton = look::MakeButton(playSettingsPanel, QStringLiteral("Command3"), QStringLiteral("确定"),
                                QRect(playSettingsPanel->width() - 72, kSettingsPanel.height() - 32, 60, 24),
                                look::Face::Primary, 9.5);
    connect(playSettingsOkButton, &ImageButton::clicked, this, [this] { closePlaySettings(); });
    playSettingsPanel->hide();
}

void FullTextWindow::buildNoteBox()
{
    // Has to follow buildSettingsPanel, because the loop at the end puts a close button on that
    // panel too.
    noteBox = new ui::Panel(this, QStringLiteral("本句注释"), true);
    noteBox->setObjectName(QStringLiteral("Picture3"));
    noteBox->setTitleHeight(26);
    noteBox->resize(kNoteBox);
    captionLabels[0] = look::MakeLabel(noteBox, QStringLiteral("本句注释"), QPoint(10, 5), 10, Qt::white, true);
    noteEdit = look::MakeBox(noteBox, QStringLiteral("Text1"), QRect(10, 34, kNoteBox.width() - 20, 150), 10.5);
    noteSaveButton = look::MakeButton(noteBox, QStringLiteral("Command5"), QStringLiteral("保存"),
                                QRect(kNoteBox.width() - 90, kNoteBox.height() - 38, 80, 28), look::Face::Primary);
    connect(noteSaveButton, &ImageButton::clicked, this, [this] { noteSaveButtonClicked(); });
    noteBox->hide();

    // The close buttons of the note box and the settings panel belong to
    // the title buttons' array.
    const struct { int index; ui::Panel *panel; } closers[] = {{2, noteBox}, {3, playSettingsPanel}};
    for (const auto &c : closers) {
        // Index 2 saves and closes the note box and index 3 closes the settings panel;
        // titleButtonClicked holds both cases.
        ImageButton *b = titleButtons.load(c.index);
        b->setParent(c.panel);
        b->setGeometry(c.panel->width() - 30, 2, 26, 22);
        // setParent hides a widget, so the button must be shown explicitly; it still stays unseen
        // while its panel is hidden.
        b->show();
        // A copy for the lambda: c refers to an element of the local closers array, which is gone
        // by the time of a click.
        const int i = c.index;
        connect(b, &ImageButton::clicked, this, [this, i] { titleButtonClicked(i, {}); });
    }
}

void FullTextWindow::buildOffWindowControls()
{
    // Above the window's top edge: controls that work unseen. The combo
    // box holds the keyboard so that the arrow keys scroll; Tab, Tab from
    // there reaches the word-data check.
    offWindowFrame = new QWidget(this);
    offWindowFrame->setObjectName(QStringLiteral("Frame2"));
    // At 96 dpi this is x 1025 and y about -134. With a height of 60 the frame ends above the
    // window's top edge and is clipped, yet it counts as visible, which its children need to take
    // the focus.
    offWindowFrame->setGeometry(Twips(15375), Twips(-2007), 80, 60);
    keyReceiver->setParent(offWindowFrame);
    keyReceiver->move(0, 0);
    tabStopButton = new QPushButton(QStringLiteral("Command10"), offWindowFrame);
    tabStopButton->setObjectName(QStringLiteral("Command10"));
    tabStopButton->setGeometry(0, 24, 40, 20);
    tabStopButton->setFocusPolicy(Qt::TabFocus);
    // Collects the captions when the button is pressed, so they belong to the lesson then laid
    // out. The word array starts at 1 and may have gaps, hence the exists test.
    wordDataCheckButton = lookup::AddWordDataButton(offWindowFrame, QStringLiteral("Command8"), QRectF(390, 270, 765, 585), [this] {
        QStringList captions;
        for (int i = 1; i <= lessonLayout.words.ubound(); ++i)
            if (lessonLayout.words.exists(i)) captions << lessonLayout.words[i].caption;
        lookup::CheckWordData(*wordPopup, captions);
    });
    setTabOrder(keyReceiver, tabStopButton);
    setTabOrder(tabStopButton, wordDataCheckButton);
    abButton = new ImageButton(offWindowFrame, QStringLiteral("A-B"));
    abButton->setObjectName(QStringLiteral("Command6"));
    abButton->setGeometry(44, 0, 30, 20);
    abButton->setFocusPolicy(Qt::NoFocus);
    // The enabled state doubles as the flag for whether A-B may be used: F11 and abEnabled() read
    // it, and starting a sentence sets it.
    abButton->setEnabled(false);
    connect(abButton, &ImageButton::clicked, this, [this] { abButtonClicked(); });
}

// ---- Opening and closing -------------------------------------------------------------

void FullTextWindow::formLoad()
{
    // Opens in a fixed order: frame, title, base load, lesson data, layout. takeLesson comes
    // before layOutLesson, which builds the labels, and finishOpening runs last.
    MainWindow &f6 = main();

    openFrame();
    placeFrame();

    // A main window label that does not exist leaves its half empty, so without a course label the
    // title is just " - " and the lesson.
    captionLabels[6]->setText((f6.courseTitleLabel ? f6.courseTitleLabel->text() : QString()) + QStringLiteral(" - ")
                        + (f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString()));
    captionLabels[6]->adjustSize();
    PracticeWindow::formLoad();
    currentChineseLabel->setText(QStringLiteral("点击句子显示中文"));
    // Mode 1 marks tab 0; every other value, 3 and 4 included, marks tab 1.
    markModeTab(DisplayMode == 1 ? 0 : 1);
    takeLesson();
    // The release that clears this flag may have gone to another window, so a new window starts
    // with Ctrl taken as up.
    CtrlHeld = false;

    ownRepeatTimer(repeatTimer);
    // With continuous play on, this already starts the first sentence, and nextSentence can step
    // to the next lesson, which closes this window. The line after it therefore compares only the
    // pointer and touches no member.
    layOutLesson();
    if (Forms::find<FullTextWindow>() != this) return; // moved on to another lesson
    finishOpening();
}

void FullTextWindow::readSettings(const SettingsStore &settings)
{
    MenuHost *menus = Forms::get<MenuHost>();
    // Text that is no whole number, or one outside 16 bits such as 40000, leaves DisplayMode as
    // the previous window had it.
    if (const std::optional<int> mode = core::WholeNumber(settings.value(Setting::FullTextMode));
        mode && *mode >= -32768 && *mode <= 32767)
        DisplayMode = *mode;
    if (const std::optional<bool> numbers = core::TruthValue(settings.value(Setting::FullTextSentenceNumbers)))
        menus->sentenceNumbersItem->setChecked(*numbers);

    // The count and the interval were loaded as 1 and 0 while the controls were built; the stored
    // texts replace them here.
    Repeat->load(settings.value(Setting::FullTextRepeatCount), settings.value(Setting::FullTextRepeatInterval));
    // A pause longer than the buttons give is taken as their longest.
    if (Repeat->interval() > playback::RepeatControl::MaxInterval) Repeat->setInterval(playback::RepeatControl::MaxInterval);

    // A value the box cannot take leaves it at 0.
    chineseShownState = 0;
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextChineseShown));
        c && *c >= 0 && *c <= 2)
        chineseShownState = *c;
    // State 2 skips both calls, so the controls keep the look they were built with: the line
    // visible, the mask hidden, the glyph off. showSentence treats 2 like 0 and shows the mask.
    if (chineseShownState == 0 || chineseShownState == 1) {
        showChineseLine(chineseShownState == 1);
        setChineseGlyph(chineseShownState == 1);
    }

    if (const std::optional<bool> on = core::TruthValue(settings.value(Setting::FullTextAutoPlay)))
        ContinuousPlay = *on;
    // Run even when no stored value was readable, so that the box also shows the flag left by the
    // previous window.
    continuousPlayCheckBox->setChecked(ContinuousPlay);

    int shown = 0;
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextNewWordsShown));
        c && *c >= 0 && *c <= 2)
        shown = *c;
    // Three states are allowed only when a stored 2 needs the partial mark; otherwise clicks would
    // step through the third state as well.
    newWordsShownCheckBox->setTristate(shown == 2);
    // The stored numbers are not Qt's own: 1 is checked and 2 is partial here, while
    // Qt::PartiallyChecked is 1 and Qt::Checked is 2. A plain cast would swap them.
    newWordsShownCheckBox->setCheckState(shown == 0 ? Qt::Unchecked : shown == 1 ? Qt::Checked : Qt::PartiallyChecked);
    // Sets only the swatch and m_newWordColour; the words get the colour when layOutLesson puts it
    // into the layout request.
    if (shown == 0) setSwatch(lessons::HiddenNewWordColour, false);
    else setSwatch(core::StoredColor(settings.value(Setting::FullTextNewWordColor)), true);
}

void FullTextWindow::layOutLesson()
{
    // Builds the labels for the current mode and puts the sentence state back to the start. The
    // settings must have been read before, since the number tick, the new-word colour and the
    // repeat interval are taken from them.
    lessons::LayoutRequest q = layoutRequest(lessons::FullTextLayout(), DisplayMode);
    q.showNumbers = Forms::get<MenuHost>()->sentenceNumbersItem->isChecked();
    q.newWordColour = m_newWordColour;
    showLayout(q);

    // The bottom bar shows the Chinese line in the running text, the title
    // over it in the sentence list; without the focus holder (the modes
    // that hide a language) the arrow keys do not scroll.
    if (DisplayMode == 1) lessonTitleBar->hide();
    else lessonTitleBar->show();
    offWindowFrame->setVisible(DisplayMode != 3 && DisplayMode != 4);
    englishTitleLabel->hide();
    // 0 means that no sentence is chosen: nextSentence then starts at item 1, and showNoteBox
    // opens nothing.
    currentSentenceTail = 0;
    Repeat->applyInterval();
    noteBox->hide();
    emit laidOut();

    // Comes before the first sentence starts. Continuous play begins by itself in modes below 3
    // only, and not in a lesson without sentences.
    tellLayoutProblem();
    if (DisplayMode < 3 && ContinuousPlay && lessonLayout.sentenceCount() > 0) nextSentence();
}

void FullTextWindow::placeFrame()
{
    // Computes in twips and converts only when placing, which avoids adding up rounding errors. It
    // runs once in formLoad and again on each resize, so it may rely on nothing but current sizes.
    const double w = ToTwips(width()), h = ToTwips(height());
    const double viewWidth = w - ToTwips(viewport->x()) - scaled(100);
    // At 96 dpi and unscaled, a window 780 wide has 11700 twips; less 120 for the viewport's x of
    // 8 and 100 for the margin leaves 11480, or 765 pixels.
    const double viewHeight = h - ToTwips(viewport->y()) - scaled(860);
    // The lower limit of 1 keeps the sizes positive when the window is smaller than the margins
    // taken off.
    viewport->resize(std::max(1, Twips(viewWidth)), std::max(1, Twips(viewHeight)));
    // Only the width follows the window; the panel's present height is passed back unchanged.
    textPanel->resize(std::max(1, Twips(viewWidth - scaled(420))), textPanel->height());

    titleButtons[0]->move(Twips(w - scaled(465)), titleButtons[0]->y());
    // Counts from button 0, which must be moved first. At 11700 twips button 0 lands on 11235, x
    // 749, and this one on 10635, x 709, the same places as in buildControls.
    titleButtons[1]->move(Twips(ToTwips(titleButtons[0]->x()) - scaled(600)), titleButtons[1]->y());
    settingsIcon->move(Twips(w - scaled(800)), 44);
    // The tips button's own place (810 twips from the right edge) is under
    // the settings image: it stands just left of it instead.
    tipsButton->move(settingsIcon->x() - tipsButton->width() - 4, 44);

    // The lesson buttons and the bottom bar, which ends where they begin.
    placeLessonButtons();
    // Needs placeLessonButtons to have run, because the left edge of the previous-lesson button is
    // the limit for the title and for the Chinese line.
    lessonTitleBar->setGeometry(lessonTitleBar->x(), Twips(h - scaled(570)), std::max(1, previousLessonButton->x() - lessonTitleBar->x()),
                          lessonTitleBar->height());
    // 330 twips, 22 pixels at 96 dpi, below the viewport. The icon, the caption and the mask all
    // take their tops from this value.
    const int chineseTop = viewport->y() + viewport->height() + Twips(scaled(330));
    currentChineseLabel->setGeometry(currentChineseLabel->x(), chineseTop, std::max(1, previousLessonButton->x() - currentChineseLabel->x()), currentChineseLabel->height());
    chineseCheckIcon->move(chineseCheckIcon->x(), chineseTop - Twips(scaled(15)) + 1);
    chineseCaption->move(chineseCaption->x(), chineseCheckIcon->y() - 1);
    // The mask must follow each move of the line it covers, or a strip of the Chinese would show
    // beside it.
    captionLabels[9]->setGeometry(currentChineseLabel->geometry());
    chineseCheckIcon->raise();
    chineseCaption->raise();
    currentChineseLabel->raise();
    // In the sentence list the title panel lies over the bar.
    lessonTitleBar->raise();

    // The spelling box along the bottom of the text.
    const int spellWidth = std::max(1, Twips(ToTwips(viewport->width()) - ToTwips(spellingPanel->x()) - scaled(260)));
    const int spellHeight = Twips(scaled(kSpellingHeight));
    // Taking 1260 twips off twice, once for the box's height and once for the gap, leaves the
    // lower edge 1260 scaled twips above the window's bottom.
    spellingPanel->setGeometry(spellingPanel->x(), Twips(h - scaled(kSpellingHeight) - scaled(1260)), spellWidth, spellHeight);
    spellingBox->setGeometry(2, 2, std::max(1, spellWidth - Twips(scaled(60))), std::max(1, spellHeight - Twips(scaled(60))));
    update();
}

void FullTextWindow::resizeEvent(QResizeEvent *e)
{
    PracticeWindow::resizeEvent(e);
    placeFrame();
}

void FullTextWindow::formUnload(bool &cancel)
{
    // The timers stop first, so that no tick can replay a sentence or move on while the window is
    // going.
    repeatTimer->setEnabled(false);
    abLoopTimer->setEnabled(false);
    // A note still open in its box is kept, whichever way the window goes.
    if (!noteBox->isHidden()) lessons::SetSentenceNote(lessonLayout, noteSentenceTail, noteEdit->toPlainText());
    // Comes after the note, which is thus in the lesson data before the base step runs. The test
    // above uses isHidden, which reports the box's own state, so an open box counts even when the
    // window itself is not on screen.
    ReadingWindow::formUnload(cancel);
}

void FullTextWindow::exitToMainWindow()
{
    exitWindow();
}

void FullTextWindow::restartWindow()
{
    // The window opens again where its opening places it, with the fonts
    // just stored.
    exitToMainWindow();
    // After the exit above only static state is used, through traits(); members of the closed
    // window must not be read here.
    Forms::Show<FullTextWindow>();
    BecomeOwner(traits());
}

void FullTextWindow::titleButtonClicked(int index, Qt::KeyboardModifiers mods)
{
    switch (index) {
    case 0:
        // A click with Ctrl held leaves the window open.
        if (mods & Qt::ControlModifier) return;
        closeToMain();
        break;
    case 2:
        // Closing the note box by its title button saves the note, exactly as the save button
        // does.
        saveNote();
        break;
    case 3:
        closePlaySettings();
        break;
    default:
        PracticeWindow::titleButtonClicked(index, mods);
        break;
    }
}

void FullTextWindow::storeSettings(SettingsStore &settings) const
{
    // Leaves out the new-word colour and the sentence numbers, which chooseNewWordColour and
    // toggleSentenceNumbers write at the moment they change.
    settings.setValue(Setting::FullTextMode, QString::number(DisplayMode));
    settings.setValue(Setting::FullTextRepeatCount, Repeat->countText());
    settings.setValue(Setting::FullTextRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::FullTextChineseShown, QString::number(chineseShownState));
    settings.setValue(Setting::FullTextAutoPlay, vb::BoolText(ContinuousPlay));
    const Qt::CheckState shown = newWordsShownCheckBox->checkState();
    // The reverse of the mapping in readSettings: checked is 1, partial 2, unchecked 0.
    settings.setValue(Setting::FullTextNewWordsShown,
                      QString::number(shown == Qt::Checked ? 1 : shown == Qt::PartiallyChecked ? 2 : 0));
}

// ---- Display modes and the frame --------------------------------------------------------

void FullTextWindow::modeTabReleased(int tab)
{
    // Tab 0 leads to mode 1 and tab 1 to mode 2, so the tabs cannot reach modes 3 and 4.
    markModeTab(tab == 0 ? 0 : 1);
    switchDisplayMode(tab + 1);
}

void FullTextWindow::switchDisplayMode(int mode)
{
    // The window unloads with the new mode, which its unload stores.
    practice::SwitchDisplayMode<FullTextWindow>(DisplayMode, mode, [mode] { DisplayMode = mode; });
}

// In twips, so that showNoteBox can add the panel's offset and a label's top to it directly.
double FullTextWindow::viewportTop() const
{
    return ToTwips(viewport->y());
}

// ---- Sentences and playback ---------------------------------------------------------------

void FullTextWindow::showChineseLine(bool shown)
{
    // Exactly one of the two is visible afterwards; other code that swaps them must keep to that,
    // because they share one place.
    currentChineseLabel->setVisible(shown);
    captionLabels[9]->setVisible(!shown);
}

void FullTextWindow::setChineseGlyph(bool on)
{
    m_chineseGlyph = on ? QStringLiteral("\\bitmap\\Allcheck_1.bmp") : QStringLiteral("\\bitmap\\Allcheck_0.bmp");
    QPixmap pic = ui::LoadPicture(m_chineseGlyph);
    // A bitmap that cannot be loaded is replaced by a picture from ui::CheckPicture, so the icon
    // is not left empty.
    if (pic.isNull()) pic = ui::CheckPicture(on);
    chineseCheckIcon->setPixmap(pic.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FullTextWindow::showSentence(int tail)
{
    // Stops a repeat still pending for the previous sentence, then sets the segment and the
    // Chinese line for the new one. It starts no sound: the callers do that when the repeat count
    // allows it.
    repeatTimer->setEnabled(false);
    playback::Segment segment;
    const lessons::SentenceFields f = practice::SetSentenceSegment(lessonLayout, tail, &segment);
    currentChineseLabel->setText(f.chinese);
    currentChineseLabel->setToolTip(f.chinese);
    captionLabels[9]->setText(lessons::ChineseMask(f.chinese));
    captionLabels[9]->setGeometry(currentChineseLabel->geometry());
    // Goes by the lasting setting, so a line uncovered by a click on the mask is covered again
    // with the next sentence.
    showChineseLine(chineseShownState == 1);
    // Kept for the A-B loop, which is handed these two ends when its button is pressed, and for
    // the F12 test.
    CurrentStart = segment.start;
    CurrentEnd = segment.end;
}

void FullTextWindow::nextSentence()
{
    const LabelArray &words = lessonLayout.words;
    const int last = words.ubound();
    // Tails make this work: with sentences on items 1 to 6 and 7 to 12, a current tail of 6 asks
    // for item 7 and gets 12 back; at 12 the last item is reached and the lesson is over.
    if (currentSentenceTail >= last) {
        lessons::HideUnderlines(lessonLayout);
        refreshPanel();
        // The end of the lesson; the next one when the main window asks for
        // it (a lesson without sentences has no end to reach).
        if (playback::Playback::instance().autoNextLesson() && lessonLayout.sentenceCount() > 0) fulltext::NextLesson();
        // Nothing may follow on this path, because NextLesson closes this window.
        return;
    }
    const int tail = lessons::UnderlineSentence(lessonLayout, currentSentenceTail + 1);
    // No sentence was found there: the current one, its segment and the sound stay as they are.
    if (tail == 0) return;
    showSentence(tail);
    viewport->scrollToShow(words[tail].top);
    playback::Playback &pb = playback::Playback::instance();
    // A repeat count of 0 means reading without sound: the sentence is underlined and shown but
    // not played.
    if (Repeat->count() != 0) {
        abButton->setEnabled(true);
        abStateLabel->clear();
        pb.PlaySegment();
    }
    currentSentenceTail = tail;
    // Both counters are zeroed after the start, so the plays of this sentence count from 0 and
    // repeatOrContinue can compare them with the wanted number.
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
    refreshPanel();
}

void FullTextWindow::selectSentence(int index)
{
    // Takes the index of any item in the sentence, as a click delivers it, and works out the tail
    // itself.
    abStateLabel->clear();
    // A sentence chosen ends an A-B loop, and the pause between repeats
    // is back.
    abLoop->reset();
    abButton->setEnabled(false);
    // In the mode that hides the English the sentence's words are hidden
    // again.
    const int tail = lessons::UnderlineSentence(lessonLayout, index,
                                               DisplayMode == 4 ? std::optional<bool>(false) : std::nullopt);
    // Redrawn before the test for 0, so that changed underlines appear even when the index belongs
    // to no sentence.
    refreshPanel();
    if (tail == 0) return;
    currentSentenceTail = tail;
    showSentence(tail);
    playback::Playback &pb = playback::Playback::instance();
    // Unlike nextSentence this also looks at the mode: in mode 4 the sentence is selected
    // silently.
    if (Repeat->count() != 0 && DisplayMode < 4) {
        abButton->setEnabled(true);
        abStateLabel->clear();
        pb.PlaySegment();
    }
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
}

void FullTextWindow::playButtonPressed(int index, Qt::MouseButton button)
{
    pressPlayButton(index, button);
}

void FullTextWindow::playButtonReleased(int index)
{
    // pressPlayButton and releasePlayButton of the base handle the button itself; a false result
    // means there is nothing to play.
    if (!releasePlayButton(index)) return;
    // A repeat still pending for the sentence before, and an A-B loop,
    // would act on this one.
    repeatTimer->setEnabled(false);
    if (abLoop->state() != playback::ABLoop::State::Off) {
        abLoop->reset();
        abStateLabel->clear();
    }
    // The button's index may be any item of its sentence; storing the tail lets nextSentence and
    // showNoteBox go on from here.
    const int tail = lessons::SentenceAt(lessonLayout, index).tail;
    if (tail == 0) return;
    currentSentenceTail = tail;
    playback::Segment segment;
    const lessons::SentenceFields f = practice::SetSentenceSegment(lessonLayout, tail, &segment);
    currentChineseLabel->setText(f.chinese);
    currentChineseLabel->setToolTip(f.chinese);
    CurrentStart = segment.start;
    CurrentEnd = segment.end;
    practice::PlaySentence();
}

void FullTextWindow::repeatOrContinue()
{
    // Runs on each tick of the repeat timer. With a count of 3 and continuous play on, the next
    // sentence follows only on a tick that replayed nothing while playCount() stands at 3.
    const bool replayed = Repeat->replayOrFinished();
    if (!replayed && playback::Playback::instance().playCount() == Repeat->count() && ContinuousPlay) nextSentence();
}

void FullTextWindow::bareTextClicked()
{
    wordPopup->hide();
    playback::Playback::instance().StopPlayback();
    // A repeat waiting in the pause, or an A-B pass waiting to play again,
    // would start the sound again.
    Repeat->cancelPendingRepeat();
    abLoop->cancelPendingPass();
    // Only the underlines go: currentSentenceTail stays, so the next step still continues after
    // the same sentence.
    lessons::HideUnderlines(lessonLayout);
    refreshPanel();
    focusKeyReceiver();
}

// ---- Repeat count, interval, A-B and keys -------------------------------------------------

void FullTextWindow::adjustRepeatCount(Qt::MouseButton button)
{
    // Buttons other than left and right change nothing.
    if (button == Qt::LeftButton) Repeat->increaseCount();
    else if (button == Qt::RightButton) Repeat->decreaseCount();
}

void FullTextWindow::adjustInterval(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) Repeat->increaseInterval();
    else if (button == Qt::RightButton) Repeat->decreaseInterval();
    // Carries the new pause over to playback at once, where otherwise the old one would last until
    // the next layout.
    Repeat->applyInterval();
}

bool FullTextWindow::abEnabled() const
{
    return abButton->isEnabled();
}

void FullTextWindow::abButtonClicked()
{
    // Passes the ends of the current sentence with every press. The label is then set from the
    // state abLoop reports, not from a count of presses kept here.
    abLoop->press({CurrentStart, CurrentEnd});
    showABState();
}

void FullTextWindow::showABState()
{
    switch (abLoop->state()) {
    case playback::ABLoop::State::StartSet: abStateLabel->setText(QStringLiteral("A-")); break;
    case playback::ABLoop::State::Looping: abStateLabel->setText(QStringLiteral("A-B")); break;
    case playback::ABLoop::State::Off: abStateLabel->clear(); break;
    }
}

void FullTextWindow::checkABLoop()
{
    abLoop->tick();
}

void FullTextWindow::handleKey(int key)
{
    // Sets CtrlHeld only; clearing it is the event filter's task, because the release may reach a
    // different child of the window.
    switch (key) {
    case Qt::Key_Control:
        CtrlHeld = true;
        break;
    case Qt::Key_Escape:
        setWindowTitle(QString());
        showMinimized();
        break;
    case Qt::Key_F11:
        // The shortcut obeys the button's state, so F11 does nothing until a sentence has enabled
        // A-B.
        if (abButton->isEnabled()) abButtonClicked();
        break;
    case Qt::Key_F12:
        // Brings A-B back after something has disabled the button, such as opening a note. It
        // needs a segment with a start above 0 and an end after it; 0 to 5 does not qualify, 2 to
        // 5 does.
        if (CurrentStart > 0 && CurrentEnd > CurrentStart) {
            abStateLabel->clear();
            abButton->setEnabled(true);
        }
        break;
    default:
        break;
    }
}

bool FullTextWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Any key's release ends the Ctrl of a word click.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget *>(watched))))
        CtrlHeld = false;
    // Depends on the mouse tracking and the filter set up in buildSettingsPanel.
    if (watched == playSettingsPanel && event->type() == QEvent::MouseMove) {
        // The pointer over the bare panel: no tip.
        mouseButtonsTip->hide();
    }
    // The two steps above only watch: every event still goes to the base, which decides whether it
    // is consumed.
    return PracticeWindow::eventFilter(watched, event);
}

// ---- Words, reveal, the Chinese line --------------------------------------------------------

void FullTextWindow::wordLabelPressed(int)
{
    wordPopup->wordPressed();
}

void FullTextWindow::wordLabelReleased(int index, Qt::MouseButton button)
{
    if (m_afterDoubleClick) {
        // The release of a double click: its note box is open, the sound
        // stays stopped.
        m_afterDoubleClick = false;
    } else if (button == Qt::LeftButton && !CtrlHeld) {
        // Selection waits for the release, when it is known that this is neither a Ctrl click nor
        // the end of a double click.
        selectSentence(index);
    } else if (button == Qt::LeftButton) {
        // A Ctrl click marks or unmarks a new word without selecting the sentence; the panel is
        // redrawn only if something changed.
        if (practice::ToggleNewWord(lessonLayout, index)) refreshPanel();
    } else if (button == Qt::RightButton && lessonLayout.kind(LayoutArray::Words, index) == lessons::ItemKind::Word) {
        // Items of other kinds in the word array are not looked up.
        wordPopup->lookUp(lookup::ClickOn(lessonLayout.words, index));
    }
    // Reached after every branch, so the popup is placed at the pointer whatever the click did.
    lookup::PlacePopupAtPointer(*wordPopup, scaleFactor());
}

void FullTextWindow::wordLabelDoubleClicked(int)
{
    // The first release of the double click has already selected the sentence and may have started
    // it. That gives the note box its sentence, and the sound has to be stopped here.
    playback::Playback::instance().StopPlayback();
    abButton->setEnabled(false);
    showNoteBox();
    // Tells the release still to come that it belongs to this double click; without it
    // selectSentence would start the sound again.
    m_afterDoubleClick = true;
}

void FullTextWindow::chineseLineClicked(int index)
{
    // In the other modes a click on a Chinese line only closes the word popup.
    if (DisplayMode == 3) {
        lessons::ToggleChineseLine(lessonLayout, index, false);
        refreshPanel();
    }
    wordPopup->hide();
}

void FullTextWindow::coverPressed(int index)
{
    // The covered sentence shows; words shown before in other sentences
    // stay so.
    const int tail = lessons::UnderlineSentence(lessonLayout, index,
                                               DisplayMode == 4 ? std::optional<bool>(true) : std::nullopt);
    // A tail of 0 keeps the former sentence as the current one.
    if (tail) currentSentenceTail = tail;
    refreshPanel();
}

void FullTextWindow::coverDoubleClicked(int)
{
    // The press before it went to coverPressed, which made this sentence the current one.
    showNoteBox();
}

void FullTextWindow::captionLabelClicked(int index)
{
    if (index != 9) return;
    // Uncovers the present line only: chineseShownState is not changed, so the next sentence is
    // masked again if the setting says so.
    captionLabels[9]->hide();
    currentChineseLabel->show();
}

void FullTextWindow::toggleChineseShown()
{
    // Both 0 and 2 turn into 1, and 1 into 0, so a stored 2 is left at the first click and does
    // not come back.
    chineseShownState = chineseShownState == 1 ? 0 : 1;
    setChineseGlyph(chineseShownState == 1);
    showChineseLine(chineseShownState == 1);
}

void FullTextWindow::showPlaySettings()
{
    playSettingsPanel->show();
    // placeFrame raises the bottom bar on each resize, so the panel has to be raised again
    // whenever it opens.
    playSettingsPanel->raise();
}

void FullTextWindow::closePlaySettings()
{
    playSettingsPanel->hide();
    // A child keeps its own shown state while its parent is hidden; without this the tip would be
    // there again when the panel next opens.
    mouseButtonsTip->hide();
    // Gives the keyboard back to the receiver, so that the arrow keys scroll the text again.
    focusKeyReceiver();
}

// ---- New words, notes, numbers, spelling box ---------------------------------------------

void FullTextWindow::setSwatch(const QColor &colour, bool shown)
{
    // m_newWordColour is what layOutLesson puts into its request and what the colour dialog starts
    // from. Labels already laid out need lessons::SetNewWordColour as well.
    m_newWordColour = colour;
    look::SetTextColor(newWordColourSwatch, colour);
    newWordColourSwatch->setVisible(shown);
}

void FullTextWindow::applyNewWordsShown()
{
    // After the first click the box has two states: Qt steps from partial to checked, and from
    // here on a click only switches between on and off.
    newWordsShownCheckBox->setTristate(false);
    if (newWordsShownCheckBox->checkState() != Qt::Unchecked) {
        // Read from the settings, because m_newWordColour holds the hiding colour while new words
        // are not shown.
        const QColor colour = core::StoredColor(main().settings.value(Setting::FullTextNewWordColor));
        lessons::SetNewWordColour(lessonLayout, colour);
        setSwatch(colour, true);
    } else {
        lessons::SetNewWordColour(lessonLayout, lessons::HiddenNewWordColour);
        setSwatch(lessons::HiddenNewWordColour, false);
    }
    refreshPanel();
}

void FullTextWindow::chooseNewWordColour()
{
    // A copy that the dialog changes in place; the members are touched only once it has been
    // accepted.
    QColor colour = m_newWordColour;
    // A cancelled dialog keeps the colours.
    if (!platform::ChooseColor(colour, this)) return;
    lessons::SetNewWordColour(lessonLayout, colour);
    setSwatch(colour, true);
    // Stored straight away, since storeSettings does not write the colour and applyNewWordsShown
    // reads it back from here.
    main().settings.setValue(Setting::FullTextNewWordColor, core::ColorText(colour));
    refreshPanel();
}

void FullTextWindow::noteMarkerClicked(int index)
{
    playback::Playback::instance().StopPlayback();
    abButton->setEnabled(false);
    // Markers are indexed by the tail of their sentence, so the index can be taken over unchanged.
    currentSentenceTail = index;
    showNoteBox();
}

void FullTextWindow::showNoteBox()
{
    if (currentSentenceTail != 0) {
        const int k = currentSentenceTail;
        // Kept apart from currentSentenceTail, which may move on while the box is open: the text
        // must be saved to the sentence it was opened for.
        noteSentenceTail = k;
        const LabelItem &tail = lessonLayout.words[k];
        noteEdit->setPlainText(lessons::FieldsAt(lessonLayout, k).noteShown());
        // The label's top in window coordinates, in twips: the viewport's top, plus the panel's
        // offset in it, plus the label's top in the panel.
        const double y = viewportTop() + viewport->panelTop() + tail.top;
        const double boxWidth = ToTwips(noteBox->width()), boxHeight = ToTwips(noteBox->height());
        double top = 0;
        // The mode and the book decide where the box starts: just above the label's top in mode 2,
        // a little below that top in book 1, otherwise near the label's lower edge.
        if (DisplayMode == 2) top = y - scaled(30);
        else if (main().CurrentBook == 1) top = y + scaled(60);
        else top = y + tail.height - scaled(30);
        double left = tail.left + scaled(450);
        // A box that would cross the right edge is pulled back. At 96 dpi, in a window 11700 twips
        // wide, a label at 7000 gives 7450 + 5655 = 13105, so left becomes 11700 - 5655 - 90 =
        // 5955.
        if (left + boxWidth > ToTwips(width())) left = ToTwips(width()) - boxWidth - scaled(90);
        // A box that would cross the bottom goes above the line instead: for y 9000 the new top is
        // 9000 - 3480 - 399 = 5121.
        if (top + boxHeight > ToTwips(height())) top = y - boxHeight - scaled(399);
        noteBox->move(Twips(left), Twips(top));
        noteBox->show();
        noteBox->raise();
        // What the learner types next is the note. The press of the click
        // that opened the box gave the keyboard to the key receiver; the
        // box takes it after that.
        noteEdit->setFocus();
        noteEdit->moveCursor(QTextCursor::End);
    }
    // The move above the line can leave the window: y 2000 gives 2000 - 3480 - 399 = -1879, which
    // would put the box's title and close button out of reach.
    if (noteBox->y() < 0) noteBox->move(noteBox->x(), 0);
}

void FullTextWindow::noteSaveButtonClicked()
{
    saveNote();
}

void FullTextWindow::saveNote()
{
    // Saves to noteSentenceTail. When SetSentenceNote returns false the marker is left alone, but
    // the box closes either way.
    bool replaced = false;
    // The marker follows the saved note at once in every display mode, so a
    // note written in the running text shows without opening the window again.
    if (lessons::SetSentenceNote(lessonLayout, noteSentenceTail, noteEdit->toPlainText(), &replaced)
        && lessonLayout.noteMarkers.exists(noteSentenceTail)) {
        // " " is how an empty note is stored.
        lessonLayout.noteMarkers[noteSentenceTail].visible = lessons::FieldsAt(lessonLayout, noteSentenceTail).note != QLatin1String(" ");
        // The item was changed directly, so the array is told before refreshPanel runs.
        lessonLayout.noteMarkers.touch();
    }
    noteBox->hide();
    refreshPanel();
    focusKeyReceiver();
    // The message waits until the note is stored and the box is closed, so the learner reads it
    // with the work already done.
    if (replaced)
        platform::MsgBox(lessons::ReplacedMarksMessage(), platform::vbInformation, QStringLiteral("提示"));
}

void FullTextWindow::toggleSentenceNumbers()
{
    QAction *item = Forms::get<MenuHost>()->sentenceNumbersItem;
    // Numbers and play buttons exclude each other: showing the one hides the other. Both arrays
    // start at 1 and may have gaps.
    const bool numbers = !item->isChecked();
    item->setChecked(numbers);
    for (int k = 1; k <= lessonLayout.playButtons.ubound(); ++k)
        if (lessonLayout.playButtons.exists(k)) lessonLayout.playButtons[k].visible = !numbers;
    for (int k = 1; k <= lessonLayout.numbers.ubound(); ++k)
        if (lessonLayout.numbers.exists(k)) lessonLayout.numbers[k].visible = numbers;
    lessonLayout.playButtons.touch();
    lessonLayout.numbers.touch();
    refreshPanel();
    // Written at once, because storeSettings leaves this setting out; readSettings ticks the menu
    // item from it when a window opens.
    main().settings.setValue(Setting::FullTextSentenceNumbers, vb::BoolText(numbers));
}

// ---- The settings menu -----------------------------------------------------------------------

void FullTextWindow::serveMenus()
{
    // Binds the items of the shared menu host to this window's methods.
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->fullTextPlaySettingsItem, [this] { showPlaySettings(); });
    serveMenuItem(menus->fullTextEnglishFontItem, [this] { chooseFont(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName, fonts.english); });
    serveMenuItem(menus->fullTextChineseFontItem, [this] { chooseFont(Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName, fonts.chinese); });
    serveMenuItem(menus->fullTextResetFontItem, [this] {
        resetFonts({Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName, Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName});
    });
    // The two ticked items: their own toggle is undone, the window's step
    // sets the tick.
    serveMenuItem(menus->sentenceNumbersItem, [this, menus] {
        // Qt has already flipped a checkable item when its handler runs. From off, the click makes
        // it on, this line makes it off, and toggleSentenceNumbers then turns it on together with
        // the labels.
        menus->sentenceNumbersItem->setChecked(!menus->sentenceNumbersItem->isChecked());
        toggleSentenceNumbers();
    });
    serveMenuItem(menus->fullTextSpellingBoxItem, [this] { toggleSpellingBox(); });
    serveMenuItem(menus->fullTextMaximiseItem, [this, menus] {
        // Undone in the same way, which leaves the tick to toggleMaximised.
        menus->fullTextMaximiseItem->setChecked(!menus->fullTextMaximiseItem->isChecked());
        toggleMaximised();
    });
    serveMenuItem(menus->fullTextTipsItem, [this] { showTips(); });
}
