#include "windows/translation/Form15.h"
#include "app/Form6.h"
#include "core/StoredValues.h"
#include "lessons/LayoutTables.h"
#include "lookup/PopupPlacement.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "ui/Form18.h"
#include "ui/LessonPanel.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include "windows/translation/TranslationLauncher.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

using lessons::LayoutArray;
using look::PointFont;
using platform::ToTwips;
using platform::Twips;

namespace {

// Design places, pixels of a 96-dpi screen (the main window's size, which
// the normal frame takes, is 780 × 555).
// Picture1: 120, 900, 11410 × 6570 twips, low enough for the mode tabs to
// fit between it and the title strip.
const QRect kViewport(8, 60, 761, 438);
const QRect kSpellingBox(43, 402, 660, 84); // Picture3: 645, 6030, 9900 × 1260
const QPoint kSettingsButton(1012, 131);  // Command13, outside the normal frame
const QPoint kResetLabel(1005, 295);      // Label19, outside the normal frame
constexpr int kTabsTop = 39;
constexpr int kSpellingBand = 20;         // the spelling box's caption band

const QString kModeNames[5] = {QStringLiteral("原文模式"), QStringLiteral("对照模式"), QStringLiteral("点出中文"),
                               QStringLiteral("点出英文"), QStringLiteral("点出全部")};

QPixmap BookIcon()
{
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    look::PaintOpenBook(p, QRectF(1, 2, 16, 12));
    return pm;
}

} // namespace

int Form15::DisplayMode = 0;
bool Form15::AutoNextSentence = false;

PracticeWindow::Traits Form15::traits()
{
    return {playback::TranslationOwner, 7, nullptr, nullptr, true};
}

Form15::Form15(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("句读"));
    resize(780, 555);
    // Its body takes double clicks: the maximise toggle.
    setDragOnMove(true);
    buildControls();
}

Form15::~Form15() = default;

// ---- Design state ------------------------------------------------------------------

void Form15::buildControls()
{
    Label12[1] = look::MakeLabel(this, QStringLiteral("英汉互译"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(Command7, 1, QRect(width() - 31, 6, 26, 22), QRect(width() - 71, 6, 26, 22));

    // The mode tabs: the three modes that hide a language, and after them
    // the plain mode in use, shown only while it is (the strip always
    // names the mode on view).
    for (int i = 0; i <= 4; ++i) {
        Label10[i] = new ui::ClickLabel(this, reading::ModeTabCaption(kModeNames[i], i == 2));
        Label10[i]->setObjectName(QStringLiteral("Label10_%1").arg(i));
        Label10[i]->setFont(PointFont(Label10[i]->font().family(), 10, true));
        look::SetTextColor(Label10[i], look::AccentDark());
        Label10[i]->setCursor(Qt::PointingHandCursor);
        Label10[i]->move(Twips(330 + (i >= 2 ? i - 2 : 3) * 1050), kTabsTop);
        platform::AutoSize(Label10[i]);
        Label10[i]->setVisible(i >= 2);
        connect(Label10[i], &ui::ClickLabel::released, this,
                [this, i](Qt::MouseButton, Qt::KeyboardModifiers) { Label10_MouseUp(i); });
    }

    Image15 = new ui::ClickLabel(this);
    Image15->setObjectName(QStringLiteral("Image15"));
    Image15->setPixmap(ui::SettingsIcon());
    Image15->setCursor(Qt::PointingHandCursor);
    Image15->setToolTip(QStringLiteral("互译设置"));
    Image15->setGeometry(0, 38, 20, 20);
    connect(Image15, &ui::ClickLabel::clicked, this, [] { Form18::PopupMenu(Forms::get<Form18>()->LySetMenu); });
    Command13 = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("⚙"),
                                 QRect(kSettingsButton, QSize(17, 17)), look::Face::Quiet, 8);
    Command13->setToolTip(QStringLiteral("互译设置"));
    connect(Command13, &ImageButton::clicked, this, [] { Form18::PopupMenu(Forms::get<Form18>()->LySetMenu); });
    Label19 = new ui::ClickLabel(this, QStringLiteral("重置"));
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setFont(PointFont(Label19->font().family(), 9, true));
    look::SetTextColor(Label19, look::AccentDark());
    Label19->setCursor(Qt::PointingHandCursor);
    Label19->setToolTip(QStringLiteral("全部重新遮住"));
    Label19->move(kResetLabel);
    platform::AutoSize(Label19);
    connect(Label19, &ui::ClickLabel::clicked, this, [this] { Label19_Click(); });

    // The viewport, its text panel and its scroll bar.
    Picture1 = new ui::TextViewport(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(kViewport);
    Picture7 = new ui::LessonPanel;
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture1->setPanel(Picture7);
    Picture7->setItemPicture(LayoutArray::PlayButtons, ui::ReadButtonPicture());
    Label8 = new QLabel(Picture7);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setTextFormat(Qt::PlainText);
    Label8->hide();
    connectPanel();

    // The bottom bar: the course and the lesson.
    Picture9 = new ui::Area(this, look::Paper());
    Picture9->setObjectName(QStringLiteral("Picture9"));
    Picture9->setGeometry(10, 0, 523, 20);
    auto *icon = new QLabel(Picture9);
    icon->setObjectName(QStringLiteral("IconImage"));
    icon->setPixmap(BookIcon());
    icon->setGeometry(2, 2, 18, 16);
    Label12[6] = look::MakeLabel(Picture9, QString(), QPoint(24, 2), 9.5, look::Ink());
    Label12[6]->setObjectName(QStringLiteral("Label12_6"));

    Command14 = look::MakeButton(this, QStringLiteral("Command14"), QStringLiteral("上一课"), QRect(0, 0, 64, 26),
                                 look::Face::Quiet, 9.5);
    Command15 = look::MakeButton(this, QStringLiteral("Command15"), QStringLiteral("下一课"), QRect(0, 0, 64, 26),
                                 look::Face::Primary, 9.5);
    connect(Command14, &ImageButton::clicked, this, [] { translation::ClickLastLesson(); });
    connect(Command15, &ImageButton::clicked, this, [] { translation::ClickNextLesson(); });

    buildSpellingBox();

    // The word look-up popup; a press on a word hides it where the words
    // are hidden.
    Picture4 = new lookup::WordPopup(this, lookup::ReadingPopupPolicy(QStringLiteral("\\soundeffect\\moudown.wav")));

    buildOffWindowControls();

    Timer2 = new VbTimer(this, QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer2->onTimer = [this] { Timer2_Timer(); };

    // Stacking: the floating panels lie over the text, the controls of the
    // maximised frame too.
    Command13->raise();
    Label19->raise();
    Picture3->raise();
    Picture4->raise();
}

void Form15::buildSpellingBox()
{
    // Nothing typed there is checked or kept; the box moves with a press
    // anywhere on it, its text field included.
    Picture3 = new ui::Panel(this, QString(), true);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setTitleHeight(kSpellingBand);
    Picture3->setGeometry(kSpellingBox);
    Label12[0] = look::MakeLabel(Picture3, QStringLiteral("自由拼写"), QPoint(8, 3), 9, Qt::white, true);
    Label12[0]->setObjectName(QStringLiteral("Label12_0"));
    Text1 = new QPlainTextEdit(Picture3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(PointFont(QStringLiteral("Times New Roman"), 12));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setTabChangesFocus(true);
    Text1->viewport()->installEventFilter(this);
    Command5 = look::MakeButton(Picture3, QStringLiteral("Command5"), QStringLiteral("✕"), QRect(0, 1, 22, 18),
                                look::Face::TitleBarClose, 8);
    Command5->setToolTip(QStringLiteral("关闭"));
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
    connect(Picture3, &ui::Panel::pressed, this, [this] { Text1->setFocus(); });
    Picture3->hide();
}

void Form15::buildOffWindowControls()
{
    // Above the window's top edge: the focus holder, so that the arrow keys
    // scroll.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(Twips(4200), Twips(-1500), 40, 20);
    Combo1->setFocusPolicy(Qt::StrongFocus);
    Frame2 = new QWidget(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips(12195), Twips(-2007), 180, 40);
}

void Form15::connectPanel()
{
    connect(Picture7, &LabelCanvas::labelPressed, this,
            [this](int array, int index, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                switch (LayoutArray(array)) {
                case LayoutArray::Words: Label1_MouseDown(index); break;
                case LayoutArray::PlayButtons: Image8_MouseDown(index, button); break;
                case LayoutArray::Covers: Label7_MouseDown(index); break;
                case LayoutArray::Bands: wil_MouseDown(index); break;
                case LayoutArray::Chinese: Label2_MouseDown(index); break;
                default: break;
                }
            });
    connect(Picture7, &LabelCanvas::labelReleased, this,
            [this](int array, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint) {
                switch (LayoutArray(array)) {
                case LayoutArray::Words: Label1_MouseUp(index, button, mods); break;
                case LayoutArray::PlayButtons: Image8_MouseUp(index); break;
                case LayoutArray::Covers: Label7_MouseUp(index, button, mods); break;
                default: break;
                }
            });
    connect(Picture7, &LabelCanvas::labelMoved, this,
            [this](int array, int index, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) {
                if (LayoutArray(array) == LayoutArray::Words) Label1_MouseMove(index);
            });
    connect(Picture7, &LabelCanvas::labelClicked, this, [this](int array, int index) {
        if (LayoutArray(array) == LayoutArray::Bands) wil_Click(index);
        else if (LayoutArray(array) == LayoutArray::Chinese) Label2_Click(index);
    });
    connect(Picture7, &LabelCanvas::labelDoubleClicked, this, [this](int array, int index) {
        if (LayoutArray(array) == LayoutArray::Words) Label1_DblClick(index);
    });
    reading::ConnectTextArea(Picture7, Picture1, this, [this] { Picture7_Click(); }, [this] { focusHolder(); });
}

// ---- Opening and closing -------------------------------------------------------------

void Form15::formLoad()
{
    Form6 &f6 = main();

    // Fonts from the settings, before the scaling: they are 96-dpi sizes.
    m_fonts = reading::StoredReadingFonts();
    reading::ScaleReadingWindow(this, Picture1, m_fonts);

    // Maximised over the screen, or over the main window.
    const bool maximised = reading::Maximised();
    setGeometry(maximised ? reading::MaximisedGeometry() : f6.geometry());
    placeFrame(maximised);

    // The first book never opens in the running text: its sentences are
    // a dialogue, read best one by one.
    if (f6.pim >= -32768 && f6.pim <= 32767) DisplayMode = f6.pim;
    if (f6.CurrentBook == 1 && DisplayMode == 1) DisplayMode = 2;
    PracticeWindow::formLoad();
    Picture1->setPanelTop(0);

    markModeTab(DisplayMode);

    RichTextBox1 = f6.kewen;
    const QString title = f6.Label1 ? f6.Label1->text() : QString();
    // The English words of the title, before its Chinese.
    if (const qsizetype blank = title.lastIndexOf(u' '); blank >= 0) Label8->setText(title.left(blank));
    Label8->setFont(PointFont(m_fonts.english.family(), m_fonts.english.pointSizeF(), true));
    Label8->adjustSize();

    LayoutLesson();

    Forms::get<Form18>()->OpenLyWrite->setText(QStringLiteral("打开拼写框"));
    startKeyPreview();
    serveMenus();
    focusHolder();
    f6.hide();
    Label12[6]->setText((f6.Label2 ? f6.Label2->text() : QString()) + QStringLiteral(" - ") + title);
    Label12[6]->adjustSize();
    Timer2->setEnabled(true);
}

void Form15::readSettings(const SettingsStore &settings)
{
    RepeatCount = settings.value(Setting::FullTextRepeatCount);
    if (const std::optional<bool> on = core::TruthValue(settings.value(Setting::FullTextAutoPlay)))
        AutoNextSentence = *on;
    // A value the box cannot take leaves it as designed (not shown).
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextNewWordsShown));
        c && *c >= 0 && *c <= 2)
        Check3 = *c;
    m_newWordColour = Check3 == 0 ? lessons::HiddenNewWordColour
                                  : core::StoredColor(settings.value(Setting::FullTextNewWordColor));
}

void Form15::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::TranslationMode, QString::number(DisplayMode));
}

void Form15::LayoutLesson()
{
    lessons::LayoutRequest q = reading::LayoutRequestFor(lessons::TranslationWindow(), DisplayMode, RichTextBox1, m_fonts,
                                                        Picture1, scaleFactor());
    q.newWordColour = m_newWordColour;
    Layout = lessons::LayOutLesson(q);
    Picture7->showLayout(&Layout);
    Picture1->setPanelTop(0);
    Picture1->setBarShown(Layout.scrolls);

    // The running text has the lesson's title over it; the sentence list
    // the course and lesson in the bottom bar.
    const bool list = Layout.style == lessons::LayoutStyle::SentenceList;
    Picture9->setVisible(list);
    Label8->setVisible(!list);
    Label8->move(Twips(Layout.words.templ().left + Layout.words.templ().width), Twips(s(120)));
    CurrentRecordLabel = 0;
    setSpellingBoxShown(false);
    emit laidOut();

    if (!Layout.complete)
        platform::MsgBox(lessons::LayoutProblem(Layout), platform::vbExclamation, QStringLiteral("提示"));
    if ((DisplayMode == 1 || DisplayMode == 2) && AutoNextSentence && Layout.sentenceCount() > 0) NextSentence();
}

void Form15::placeFrame(bool maximised)
{
    const double w = ToTwips(width()), h = ToTwips(height());
    if (maximised) {
        const double viewWidth = w - ToTwips(Picture1->x()) - s(85);
        const double viewHeight = h - ToTwips(Picture1->y()) - s(860);
        Picture1->resize(std::max(1, Twips(viewWidth)), std::max(1, Twips(viewHeight)));
        Picture7->resize(std::max(1, Twips(viewWidth - s(420))), Picture7->height());
        // The settings button and "重置" stand at their places from the
        // right edge, but on the row of the mode tabs: lower down they would
        // lie over the lesson text. The settings button would stand under
        // the settings image, which does the same, so only the image shows.
        Command13->move(Twips(w - s(790)), Image15->y());
        Command13->hide();
        const int gearLeft = Twips(w - s(800));
        Label19->move(std::min(Twips(w - s(1110)), gearLeft - Label19->width() - 4), Label10[2]->y());
        // The spelling box along the bottom of the text; its text field
        // 1200 twips high under the caption band.
        const double boxLeft = ToTwips(Picture3->x());
        const int boxHeight = kSpellingBand + Twips(s(1260));
        Picture3->setGeometry(Picture3->x(), Twips(h - s(1260)) - boxHeight,
                              std::max(1, Twips(viewWidth - boxLeft - s(260))), boxHeight);
    }
    Command7[0]->move(Twips(w - s(465)), Command7[0]->y());
    Command7[1]->move(Twips(ToTwips(Command7[0]->x()) - s(600)), Command7[1]->y());
    Picture9->move(Picture9->x(), Twips(h - s(570)));
    placeEdges();
}

void Form15::placeEdges()
{
    // What follows the right and bottom edges at every change of size.
    const double w = ToTwips(width()), h = ToTwips(height());
    Command15->move(Twips(w - ToTwips(Command15->width()) - s(450)), Twips(h - s(660)));
    Command14->move(Twips(ToTwips(Command15->x()) - ToTwips(Command14->width()) - s(330)), Command15->y());
    Image15->move(Twips(w - s(800)), Image15->y());
    Command5->move(Picture3->width() - Command5->width() - 2, Command5->y());
    // The text field fills the box below its caption band, 2 pixels (30
    // twips) inside on every side.
    Text1->setGeometry(2, kSpellingBand + 2, std::max(1, Picture3->width() - 4),
                       std::max(1, Picture3->height() - kSpellingBand - 4));
    update();
}

void Form15::resizeEvent(QResizeEvent *e)
{
    PracticeWindow::resizeEvent(e);
    placeEdges();
}

void Form15::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    Timer2->setEnabled(false);
    // In the modes where the learner marks new words the marks go back into
    // the lesson text; a layout that is not the whole lesson leaves it as
    // it was.
    if (Form6 *f6 = Forms::find<Form6>()) {
        if (lessons::RebuildLessonText(Layout, RichTextBox1)) f6->kewen = RichTextBox1;
    }
    Picture7->showLayout(nullptr);
}

void Form15::ClickExit()
{
    exitWindow();
}

void Form15::titleButtonClicked(int index, Qt::KeyboardModifiers)
{
    if (index == 0) ClickExit();
    else showMinimized();
}

// ---- Display modes and the frame --------------------------------------------------------

void Form15::markModeTab(int mode)
{
    // The tab of the mode shown is bracketed; a plain mode shows its own tab.
    for (int i = 0; i <= 4; ++i) {
        Label10[i]->setText(reading::ModeTabCaption(kModeNames[i], i + 1 == mode));
        platform::AutoSize(Label10[i]);
        if (i < 2) Label10[i]->setVisible(i + 1 == mode);
    }
}

void Form15::Label10_MouseUp(int index)
{
    if (index >= 2 && index <= 4) markModeTab(index + 1);
    const int mode = index + 1;
    reading::SwitchDisplayMode<Form15>(DisplayMode, mode, [mode] { Forms::get<Form6>()->pim = mode; });
}

void Form15::Label19_Click()
{
    // Everything hidden again, in the same mode.
    reading::Reload<Form15>();
}

void Form15::MaximiseToggle()
{
    reading::FlipMaximised();
    exitWindow();
    Forms::Show<Form15>();
}

void Form15::paintEvent(QPaintEvent *)
{
    reading::PaintReadingWindow(this, Picture1->geometry());
}

void Form15::focusHolder()
{
    Combo1->setFocus();
}

void Form15::Timer2_Timer()
{
    Timer2->setEnabled(false);
    focusHolder();
}

void Form15::refreshPanel()
{
    Picture7->refresh();
}

// ---- Sentences and playback ---------------------------------------------------------------

void Form15::NextSentence()
{
    if (CurrentRecordLabel < Layout.words.ubound()) {
        CurrentRecordLabel = lessons::UnderlineSentence(Layout, CurrentRecordLabel + 1);
        if (CurrentRecordLabel) Label17 = lessons::FieldsAt(Layout, CurrentRecordLabel).chinese;
    } else {
        lessons::HideUnderlines(Layout);
        CurrentRecordLabel = 0;
    }
    refreshPanel();
}

void Form15::Image8_MouseDown(int index, Qt::MouseButton button)
{
    m_playButton.press(Layout, index, button, scaleFactor());
    refreshPanel();
}

void Form15::Image8_MouseUp(int index)
{
    if (!m_playButton.release(Layout, index, scaleFactor())) return;
    refreshPanel();
    const int tail = lessons::SentenceAt(Layout, index).tail;
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    reading::SetSentenceSegment(Layout, tail);
    reading::PlaySentence();
}

void Form15::Picture7_Click()
{
    Picture4->hide();
    playback::Playback::instance().StopPlayback();
    lessons::HideUnderlines(Layout);
    refreshPanel();
    focusHolder();
}

// ---- Words: reveal, hover, new words, look-up ---------------------------------------------

void Form15::Label1_MouseDown(int)
{
    // Where the words are hidden a press sounds and hides the popup.
    if (DisplayMode == 4 || DisplayMode == 5) Picture4->wordPressed();
}

void Form15::Label1_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    if (button == Qt::LeftButton && (DisplayMode == 4 || DisplayMode == 5)) {
        Picture4->hide();
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        if (ctrl) ToggleNewWord(index);
        else RevealSentence(index);
    } else if (button == Qt::LeftButton && ctrl && DisplayMode == 3) {
        // The mode that shows new words in their colour marks them too.
        ToggleNewWord(index);
    } else if (button == Qt::RightButton && Layout.kind(LayoutArray::Words, index) == lessons::ItemKind::Word) {
        Picture4->lookUp(lookup::ClickOn(Layout.words, index));
    }
    lookup::PlacePopupAtPointer(*Picture4, scaleFactor());
}

void Form15::ToggleNewWord(int index)
{
    // Only the modes that write the lesson back offer it: a mark the
    // learner could not keep is not made.
    if (!Layout.window || !Layout.window->mode(Layout.mode).writesBack || !Layout.complete) return;
    if (reading::ToggleNewWord(Layout, index)) refreshPanel();
}

void Form15::RevealSentence(int index)
{
    // The clicked label decides: a hidden one shows its sentence, a shown
    // one (a new word's colour counts as shown) hides it again.
    const int tail = lessons::CoverSentence(Layout, index, !lessons::WordCovered(Layout, index));
    refreshPanel();
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    Label17 = reading::SetSentenceSegment(Layout, tail).chinese;
}

void Form15::Label1_MouseMove(int index)
{
    if (DisplayMode == 5) HoverSentence(index);
}

void Form15::HoverSentence(int index)
{
    // Only a sentence still hidden, and not the one playing: moving across
    // the current sentence never starts it again.
    if (!Layout.window || !Layout.words.exists(index)) return;
    if (Layout.words[index].back != Layout.window->mask.word || Layout.underlines[index].visible) return;
    Picture4->hide();
    const int tail = lessons::UnderlineSentence(Layout, index);
    // The underlines run on to the panel's right edge: one line under the
    // whole sentence.
    for (int i = 1; i <= Layout.underlines.ubound(); ++i) {
        LabelItem &u = Layout.underlines[i];
        if (Layout.underlines.exists(i) && u.visible) u.width = std::max(u.width, Layout.panelWidth - u.left);
    }
    refreshPanel();
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    reading::SetSentenceSegment(Layout, tail);
    playback::Playback &pb = playback::Playback::instance();
    // A repeat count of 0 keeps the sentence silent; one that is not a
    // number does not.
    if (!(vb::IsNumeric(RepeatCount) && vb::Val(RepeatCount) == 0)) pb.PlaySegment();
    pb.PlayNum = 0;
    pb.rPlayNum = 0;
}

void Form15::Label1_DblClick(int)
{
    if (DisplayMode == 3) ShowNoteBox();
}

void Form15::Label7_MouseDown(int)
{
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void Form15::Label7_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // A right click is the word's: the look-up of the word under the cover,
    // which stays covered, with no release sound.
    if (button == Qt::RightButton) {
        Label1_MouseUp(index, button, mods);
        return;
    }
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
    if (button == Qt::LeftButton && (mods & Qt::ControlModifier)) ToggleNewWord(index);
    else CoverToggle(index);
}

void Form15::CoverToggle(int index)
{
    // The covered sentence shows, or hides again, and becomes the current
    // one; nothing plays.
    const int tail = DisplayMode == 4 ? lessons::CoverSentence(Layout, index, !lessons::WordCovered(Layout, index))
                                      : lessons::UnderlineSentence(Layout, index);
    CurrentRecordLabel = tail;
    refreshPanel();
}

void Form15::wil_MouseDown(int)
{
    if (DisplayMode == 3 || DisplayMode == 5) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void Form15::wil_Click(int index)
{
    if (DisplayMode == 3 || DisplayMode == 5) {
        lessons::ToggleChineseLine(Layout, index, true);
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    Picture4->hide();
}

void Form15::Label2_MouseDown(int)
{
    if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void Form15::Label2_Click(int index)
{
    if (DisplayMode == 3 || DisplayMode == 5) {
        lessons::ToggleChineseLine(Layout, index, false);
        if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    Picture4->hide();
}

// ---- The spelling box, keys and menus ----------------------------------------------------

void Form15::setSpellingBoxShown(bool shown)
{
    // The menu item names what it will do.
    Forms::get<Form18>()->OpenLyWrite->setText(shown ? QStringLiteral("关闭拼写框") : QStringLiteral("打开拼写框"));
    Picture3->setVisible(shown);
    if (shown) Picture3->raise();
}

void Form15::ShowNoteBox()
{
    if (CurrentRecordLabel == 0) return;
    const int k = CurrentRecordLabel;
    const LabelItem &tail = Layout.words[k];
    Text1->setPlainText(lessons::FieldsAt(Layout, k).noteShown());
    // Just below the sentence as it stands in the viewport, or above it
    // where the box would pass the window's bottom.
    const double y = ToTwips(Picture1->y()) + Picture1->panelTop() + tail.top;
    double top = y + tail.height;
    const double boxHeight = ToTwips(Picture3->height());
    if (top + boxHeight > ToTwips(height())) top = y - boxHeight - s(271);
    Picture3->move(Twips(s(2580)), Twips(top));
    setSpellingBoxShown(true);
}

void Form15::Command5_Click()
{
    // Nothing is written back: the box is for free spelling.
    setSpellingBoxShown(false);
    focusHolder();
}

void Form15::OpenLyWrite_Click()
{
    if (Picture3->isVisible()) {
        setSpellingBoxShown(false);
    } else {
        setSpellingBoxShown(true);
        Text1->setFocus();
    }
}

void Form15::keyDown(int key, Qt::KeyboardModifiers)
{
    // Esc puts the window away; its caption stays for the task bar.
    if (key == Qt::Key_Escape) showMinimized();
}

void Form15::Combo1_KeyDown(int key)
{
    reading::ScrollKey(Picture1, key);
}

bool Form15::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    return control == Combo1 && reading::ScrollKey(Picture1, event->key());
}

bool Form15::eventFilter(QObject *watched, QEvent *event)
{
    // A press in the spelling box's text field moves the box; the typing
    // stays in the field.
    if (Text1 && watched == Text1->viewport() && event->type() == QEvent::MouseButtonPress) {
        Text1->setFocus();
        platform::DragWindow(Picture3);
        return true;
    }
    return PracticeWindow::eventFilter(watched, event);
}

void Form15::serveMenus()
{
    Form18 *menus = Forms::get<Form18>();
    serveMenuItem(menus->OpenLyWrite, [this] { OpenLyWrite_Click(); });
    // The ticked item: its own toggle is undone, the window's step sets
    // the tick.
    serveMenuItem(menus->ClickMax, [this, menus] {
        menus->ClickMax->setChecked(!menus->ClickMax->isChecked());
        MaximiseToggle();
    });
    serveMenuItem(menus->LyHelp, [this] { showTips(); });
}
