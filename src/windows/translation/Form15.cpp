#include "windows/translation/Form15.h"
#include "app/MainWindow.h"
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
#include "ui/MenuHost.h"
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
// The viewport: 120, 900, 11410 × 6570 twips, low enough for the mode tabs to
// fit between it and the title strip.
const QRect kViewport(8, 60, 761, 438);
const QRect kSpellingBox(43, 402, 660, 84); // 645, 6030, 9900 × 1260
const QPoint kSettingsButton(1012, 131);  // Command13, outside the normal frame
const QPoint kResetLabel(1005, 295);      // Label19, outside the normal frame
constexpr int kTabsTop = 39;
constexpr int kSpellingBand = 20;         // the spelling box's caption band

// The display-mode tabs: 1 the running text, 2 the bilingual list, 3 to 5
// the modes that hide a language.
const QStringList kModeNames{QStringLiteral("原文模式"), QStringLiteral("对照模式"), QStringLiteral("点出中文"),
                             QStringLiteral("点出英文"), QStringLiteral("点出全部")};
// A press on a word hides the popup where the words are hidden.
const QString kWordPressSound = QStringLiteral("\\soundeffect\\moudown.wav");
const practice::ReadingWindow::Design kDesign{kModeNames, 2, kWordPressSound, &MenuHost::translationSpellingBoxItem,
                                              [] { Forms::Show<Form15>(); }, &translation::ClickLastLesson,
                                              &translation::ClickNextLesson};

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

Form15::Form15(QWidget *parent)
    : ReadingWindow(traits(), kDesign, parent)
{
    setObjectName(QStringLiteral("Form15"));
    buildControls();
}

// ---- Design state ------------------------------------------------------------------

void Form15::buildControls()
{
    Label12[1] = look::MakeLabel(this, QStringLiteral("英汉互译"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 1, QRect(width() - 31, 6, 26, 22), QRect(width() - 71, 6, 26, 22));

    // The mode tabs: the three modes that hide a language, and after them
    // the plain mode in use, shown only while it is (the strip always
    // names the mode on view).
    for (int i = 0; i < modeTabs.size(); ++i) {
        modeTabs[i]->move(Twips(330 + (i >= 2 ? i - 2 : 3) * 1050), kTabsTop);
        modeTabs[i]->setVisible(i >= 2);
    }

    Image15 = new ui::ClickLabel(this);
    Image15->setObjectName(QStringLiteral("Image15"));
    Image15->setPixmap(ui::SettingsIcon());
    Image15->setCursor(Qt::PointingHandCursor);
    Image15->setToolTip(QStringLiteral("互译设置"));
    Image15->setGeometry(0, 38, 20, 20);
    connect(Image15, &ui::ClickLabel::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->translationSettingsMenu); });
    Command13 = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("⚙"),
                                 QRect(kSettingsButton, QSize(17, 17)), look::Face::Quiet, 8);
    Command13->setToolTip(QStringLiteral("互译设置"));
    connect(Command13, &ImageButton::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->translationSettingsMenu); });
    Label19 = new ui::ClickLabel(this, QStringLiteral("重置"));
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setFont(PointFont(Label19->font().family(), 9, true));
    look::SetTextColor(Label19, look::AccentDark());
    Label19->setCursor(Qt::PointingHandCursor);
    Label19->setToolTip(QStringLiteral("全部重新遮住"));
    Label19->move(kResetLabel);
    platform::AutoSize(Label19);
    connect(Label19, &ui::ClickLabel::clicked, this, [this] { Label19_Click(); });

    viewport->setGeometry(kViewport);
    textPanel->setObjectName(QStringLiteral("Picture7"));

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

    buildSpellingBox();
    buildOffWindowControls();

    // Stacking: the floating panels lie over the text, the controls of the
    // maximised frame too.
    Command13->raise();
    Label19->raise();
    spellingBox->raise();
    wordPopup->raise();
}

void Form15::buildSpellingBox()
{
    // The box moves with a press anywhere on it, its text field included.
    spellingBox->setObjectName(QStringLiteral("Picture3"));
    spellingText->setObjectName(QStringLiteral("Text1"));
    spellingBox->setTitleHeight(kSpellingBand);
    spellingBox->setGeometry(kSpellingBox);
    Label12[0] = look::MakeLabel(spellingBox, QStringLiteral("自由拼写"), QPoint(8, 3), 9, Qt::white, true);
    Label12[0]->setObjectName(QStringLiteral("Label12_0"));
    spellingText->viewport()->installEventFilter(this);
    Command5 = look::MakeButton(spellingBox, QStringLiteral("Command5"), QStringLiteral("✕"), QRect(0, 1, 22, 18),
                                look::Face::TitleBarClose, 8);
    Command5->setToolTip(QStringLiteral("关闭"));
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
}

void Form15::buildOffWindowControls()
{
    // Above the window's top edge: the key receiver, so that the arrow keys
    // scroll.
    keyReceiver->move(Twips(4200), Twips(-1500));
    Frame2 = new QWidget(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips(12195), Twips(-2007), 180, 40);
}

void Form15::labelEvent(const LabelEvent &e)
{
    const int i = e.index;
    switch (e.kind) {
    case LabelEvent::Press:
        if (e.array == LayoutArray::Words) Label1_MouseDown(i);
        else if (e.array == LayoutArray::PlayButtons) Image8_MouseDown(i, e.button);
        else if (e.array == LayoutArray::Covers) Label7_MouseDown(i);
        else if (e.array == LayoutArray::Bands) wil_MouseDown(i);
        else if (e.array == LayoutArray::Chinese) Label2_MouseDown(i);
        break;
    case LabelEvent::Release:
        if (e.array == LayoutArray::Words) Label1_MouseUp(i, e.button, e.mods);
        else if (e.array == LayoutArray::PlayButtons) Image8_MouseUp(i);
        else if (e.array == LayoutArray::Covers) Label7_MouseUp(i, e.button, e.mods);
        break;
    case LabelEvent::Move:
        if (e.array == LayoutArray::Words) Label1_MouseMove(i);
        break;
    case LabelEvent::Click:
        if (e.array == LayoutArray::Bands) wil_Click(i);
        else if (e.array == LayoutArray::Chinese) Label2_Click(i);
        break;
    case LabelEvent::DoubleClick:
        if (e.array == LayoutArray::Words) Label1_DblClick(i);
        break;
    }
}

// ---- Opening and closing -------------------------------------------------------------

void Form15::formLoad()
{
    MainWindow &f6 = main();

    placeFrame(openFrame());

    // The first book never opens in the running text: its sentences are
    // a dialogue, read best one by one.
    if (f6.translationDisplayMode >= -32768 && f6.translationDisplayMode <= 32767) DisplayMode = f6.translationDisplayMode;
    if (f6.CurrentBook == 1 && DisplayMode == 1) DisplayMode = 2;
    PracticeWindow::formLoad();
    viewport->setPanelTop(0);

    showModeTab(DisplayMode);
    takeLesson();
    LayoutLesson();
    finishOpening();
    Label12[6]->setText((f6.courseTitleLabel ? f6.courseTitleLabel->text() : QString()) + QStringLiteral(" - ")
                        + (f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString()));
    Label12[6]->adjustSize();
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
    lessons::LayoutRequest q = layoutRequest(lessons::TranslationWindow(), DisplayMode);
    q.newWordColour = m_newWordColour;
    showLayout(q);

    // The running text has the lesson's title over it; the sentence list
    // the course and lesson in the bottom bar.
    const bool list = lessonLayout.style == lessons::LayoutStyle::SentenceList;
    Picture9->setVisible(list);
    englishTitle->setVisible(!list);
    englishTitle->move(Twips(lessonLayout.words.templ().left + lessonLayout.words.templ().width), Twips(s(120)));
    CurrentRecordLabel = 0;
    setSpellingBoxShown(false);
    emit laidOut();

    tellLayoutProblem();
    if ((DisplayMode == 1 || DisplayMode == 2) && AutoNextSentence && lessonLayout.sentenceCount() > 0) NextSentence();
}

void Form15::placeFrame(bool maximised)
{
    const double w = ToTwips(width()), h = ToTwips(height());
    if (maximised) {
        const double viewWidth = w - ToTwips(viewport->x()) - s(85);
        const double viewHeight = h - ToTwips(viewport->y()) - s(860);
        viewport->resize(std::max(1, Twips(viewWidth)), std::max(1, Twips(viewHeight)));
        textPanel->resize(std::max(1, Twips(viewWidth - s(420))), textPanel->height());
        // The settings button and "重置" stand at their places from the
        // right edge, but on the row of the mode tabs: lower down they would
        // lie over the lesson text. The settings button would stand under
        // the settings image, which does the same, so only the image shows.
        Command13->move(Twips(w - s(790)), Image15->y());
        Command13->hide();
        const int gearLeft = Twips(w - s(800));
        Label19->move(std::min(Twips(w - s(1110)), gearLeft - Label19->width() - 4), modeTabs[2]->y());
        // The spelling box along the bottom of the text; its text field
        // 1200 twips high under the caption band.
        const double boxLeft = ToTwips(spellingBox->x());
        const int boxHeight = kSpellingBand + Twips(s(1260));
        spellingBox->setGeometry(spellingBox->x(), Twips(h - s(1260)) - boxHeight,
                              std::max(1, Twips(viewWidth - boxLeft - s(260))), boxHeight);
    }
    titleButtons[0]->move(Twips(w - s(465)), titleButtons[0]->y());
    titleButtons[1]->move(Twips(ToTwips(titleButtons[0]->x()) - s(600)), titleButtons[1]->y());
    Picture9->move(Picture9->x(), Twips(h - s(570)));
    placeEdges();
}

void Form15::placeEdges()
{
    // What follows the right and bottom edges at every change of size.
    const double w = ToTwips(width());
    placeLessonButtons();
    Image15->move(Twips(w - s(800)), Image15->y());
    Command5->move(spellingBox->width() - Command5->width() - 2, Command5->y());
    // The text field fills the box below its caption band, 2 pixels (30
    // twips) inside on every side.
    spellingText->setGeometry(2, kSpellingBand + 2, std::max(1, spellingBox->width() - 4),
                              std::max(1, spellingBox->height() - kSpellingBand - 4));
    update();
}

void Form15::resizeEvent(QResizeEvent *e)
{
    PracticeWindow::resizeEvent(e);
    placeEdges();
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

void Form15::showModeTab(int mode)
{
    // The tab of the mode shown is bracketed; a plain mode shows its own tab.
    markModeTab(mode - 1);
    for (int i = 0; i < 2; ++i) modeTabs[i]->setVisible(i + 1 == mode);
}

void Form15::modeTabReleased(int tab)
{
    if (tab >= 2 && tab <= 4) showModeTab(tab + 1);
    const int mode = tab + 1;
    practice::SwitchDisplayMode<Form15>(DisplayMode, mode, [mode] { Forms::get<MainWindow>()->translationDisplayMode = mode; });
}

void Form15::Label19_Click()
{
    // Everything hidden again, in the same mode.
    practice::Reload<Form15>();
}

// ---- Sentences and playback ---------------------------------------------------------------

void Form15::NextSentence()
{
    if (CurrentRecordLabel < lessonLayout.words.ubound()) {
        CurrentRecordLabel = lessons::UnderlineSentence(lessonLayout, CurrentRecordLabel + 1);
        if (CurrentRecordLabel) Label17 = lessons::FieldsAt(lessonLayout, CurrentRecordLabel).chinese;
    } else {
        lessons::HideUnderlines(lessonLayout);
        CurrentRecordLabel = 0;
    }
    refreshPanel();
}

void Form15::Image8_MouseDown(int index, Qt::MouseButton button)
{
    pressPlayButton(index, button);
}

void Form15::Image8_MouseUp(int index)
{
    if (!releasePlayButton(index)) return;
    const int tail = lessons::SentenceAt(lessonLayout, index).tail;
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    practice::SetSentenceSegment(lessonLayout, tail);
    practice::PlaySentence();
}

void Form15::bareTextClicked()
{
    wordPopup->hide();
    playback::Playback::instance().StopPlayback();
    lessons::HideUnderlines(lessonLayout);
    refreshPanel();
    focusKeyReceiver();
}

// ---- Words: reveal, hover, new words, look-up ---------------------------------------------

void Form15::Label1_MouseDown(int)
{
    // Where the words are hidden a press sounds and hides the popup.
    if (DisplayMode == 4 || DisplayMode == 5) wordPopup->wordPressed();
}

void Form15::Label1_MouseUp(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    if (button == Qt::LeftButton && (DisplayMode == 4 || DisplayMode == 5)) {
        wordPopup->hide();
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        if (ctrl) ToggleNewWord(index);
        else RevealSentence(index);
    } else if (button == Qt::LeftButton && ctrl && DisplayMode == 3) {
        // The mode that shows new words in their colour marks them too.
        ToggleNewWord(index);
    } else if (button == Qt::RightButton && lessonLayout.kind(LayoutArray::Words, index) == lessons::ItemKind::Word) {
        wordPopup->lookUp(lookup::ClickOn(lessonLayout.words, index));
    }
    lookup::PlacePopupAtPointer(*wordPopup, scaleFactor());
}

void Form15::ToggleNewWord(int index)
{
    // Only the modes that write the lesson back offer it: a mark the
    // learner could not keep is not made.
    if (!lessonLayout.window || !lessonLayout.window->mode(lessonLayout.mode).writesBack || !lessonLayout.complete) return;
    if (practice::ToggleNewWord(lessonLayout, index)) refreshPanel();
}

void Form15::RevealSentence(int index)
{
    // The clicked label decides: a hidden one shows its sentence, a shown
    // one (a new word's colour counts as shown) hides it again.
    const int tail = lessons::CoverSentence(lessonLayout, index, !lessons::WordCovered(lessonLayout, index));
    refreshPanel();
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    Label17 = practice::SetSentenceSegment(lessonLayout, tail).chinese;
}

void Form15::Label1_MouseMove(int index)
{
    if (DisplayMode == 5) HoverSentence(index);
}

void Form15::HoverSentence(int index)
{
    // Only a sentence still hidden, and not the one playing: moving across
    // the current sentence never starts it again.
    if (!lessons::WordCovered(lessonLayout, index) || lessonLayout.underlines[index].visible) return;
    wordPopup->hide();
    const int tail = lessons::UnderlineSentence(lessonLayout, index);
    // The underlines run on to the panel's right edge: one line under the
    // whole sentence.
    for (int i = 1; i <= lessonLayout.underlines.ubound(); ++i) {
        LabelItem &u = lessonLayout.underlines[i];
        if (lessonLayout.underlines.exists(i) && u.visible) u.width = std::max(u.width, lessonLayout.panelWidth - u.left);
    }
    refreshPanel();
    if (tail == 0) return;
    CurrentRecordLabel = tail;
    practice::SetSentenceSegment(lessonLayout, tail);
    playback::Playback &pb = playback::Playback::instance();
    // A repeat count of 0 keeps the sentence silent; one that is not a
    // number does not.
    if (!(vb::IsNumeric(RepeatCount) && vb::Val(RepeatCount) == 0)) pb.PlaySegment();
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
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
    const int tail = DisplayMode == 4 ? lessons::CoverSentence(lessonLayout, index, !lessons::WordCovered(lessonLayout, index))
                                      : lessons::UnderlineSentence(lessonLayout, index);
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
        lessons::ToggleChineseLine(lessonLayout, index, true);
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    wordPopup->hide();
}

void Form15::Label2_MouseDown(int)
{
    if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void Form15::Label2_Click(int index)
{
    if (DisplayMode == 3 || DisplayMode == 5) {
        lessons::ToggleChineseLine(lessonLayout, index, false);
        if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    wordPopup->hide();
}

// ---- The spelling box, keys and menus ----------------------------------------------------

void Form15::ShowNoteBox()
{
    if (CurrentRecordLabel == 0) return;
    const int k = CurrentRecordLabel;
    const LabelItem &tail = lessonLayout.words[k];
    spellingText->setPlainText(lessons::FieldsAt(lessonLayout, k).noteShown());
    // Just below the sentence as it stands in the viewport, or above it
    // where the box would pass the window's bottom.
    const double y = ToTwips(viewport->y()) + viewport->panelTop() + tail.top;
    double top = y + tail.height;
    const double boxHeight = ToTwips(spellingBox->height());
    if (top + boxHeight > ToTwips(height())) top = y - boxHeight - s(271);
    spellingBox->move(Twips(s(2580)), Twips(top));
    setSpellingBoxShown(true);
}

void Form15::Command5_Click()
{
    // Nothing is written back: the box is for free spelling.
    setSpellingBoxShown(false);
    focusKeyReceiver();
}

void Form15::keyDown(int key, Qt::KeyboardModifiers)
{
    // Esc puts the window away; its caption stays for the task bar.
    if (key == Qt::Key_Escape) showMinimized();
}

bool Form15::eventFilter(QObject *watched, QEvent *event)
{
    // A press in the spelling box's text field moves the box; the typing
    // stays in the field.
    if (spellingText && watched == spellingText->viewport() && event->type() == QEvent::MouseButtonPress) {
        spellingText->setFocus();
        platform::DragWindow(spellingBox);
        return true;
    }
    return PracticeWindow::eventFilter(watched, event);
}

void Form15::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->translationSpellingBoxItem, [this] { toggleSpellingBox(); });
    // The ticked item: its own toggle is undone, the window's step sets
    // the tick.
    serveMenuItem(menus->translationMaximiseItem, [this, menus] {
        menus->translationMaximiseItem->setChecked(!menus->translationMaximiseItem->isChecked());
        toggleMaximised();
    });
    serveMenuItem(menus->translationTipsItem, [this] { showTips(); });
}
