#include "windows/translation/TranslationWindow.h"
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
const QPoint kSettingsButton(1012, 131);  // settingsButton, outside the normal frame
const QPoint kResetLabel(1005, 295);      // resetLabel, outside the normal frame
constexpr int kTabsTop = 39;
constexpr int kSpellingBand = 20;         // the spelling box's caption band

// The display-mode tabs: 1 the running text, 2 the bilingual list, 3 to 5
// the modes that hide a language.
const QStringList kModeNames{QStringLiteral("原文模式"), QStringLiteral("对照模式"), QStringLiteral("点出中文"),
                             QStringLiteral("点出英文"), QStringLiteral("点出全部")};
// A press on a word hides the popup where the words are hidden.
const QString kWordPressSound = QStringLiteral("\\soundeffect\\moudown.wav");
const practice::ReadingWindow::Design kDesign{kModeNames, 2, kWordPressSound, &MenuHost::translationSpellingBoxItem,
                                              [] { Forms::Show<TranslationWindow>(); }, &translation::PreviousLesson,
                                              &translation::NextLesson};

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

int TranslationWindow::DisplayMode = 0;
bool TranslationWindow::AutoNextSentence = false;

PracticeWindow::Traits TranslationWindow::traits()
{
    return {playback::TranslationOwner, 7, nullptr, nullptr, true};
}

TranslationWindow::TranslationWindow(QWidget *parent)
    : ReadingWindow(traits(), kDesign, parent)
{
    setObjectName(QStringLiteral("Form15"));
    buildControls();
}

// ---- Design state ------------------------------------------------------------------

void TranslationWindow::buildControls()
{
    captionLabels[1] = look::MakeLabel(this, QStringLiteral("英汉互译"), QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 1, QRect(width() - 31, 6, 26, 22), QRect(width() - 71, 6, 26, 22));

    // The mode tabs: the three modes that hide a language, and after them
    // the plain mode in use, shown only while it is (the strip always
    // names the mode on view).
    for (int i = 0; i < modeTabs.size(); ++i) {
        modeTabs[i]->move(Twips(330 + (i >= 2 ? i - 2 : 3) * 1050), kTabsTop);
        modeTabs[i]->setVisible(i >= 2);
    }

    settingsIcon = new ui::ClickLabel(this);
    settingsIcon->setObjectName(QStringLiteral("Image15"));
    settingsIcon->setPixmap(ui::SettingsIcon());
    settingsIcon->setCursor(Qt::PointingHandCursor);
    settingsIcon->setToolTip(QStringLiteral("互译设置"));
    settingsIcon->setGeometry(0, 38, 20, 20);
    connect(settingsIcon, &ui::ClickLabel::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->translationSettingsMenu); });
    settingsButton = look::MakeButton(this, QStringLiteral("Command13"), QStringLiteral("⚙"),
                                 QRect(kSettingsButton, QSize(17, 17)), look::Face::Quiet, 8);
    settingsButton->setToolTip(QStringLiteral("互译设置"));
    connect(settingsButton, &ImageButton::clicked, this, [] { MenuHost::PopupMenu(Forms::get<MenuHost>()->translationSettingsMenu); });
    resetLabel = new ui::ClickLabel(this, QStringLiteral("重置"));
    resetLabel->setObjectName(QStringLiteral("Label19"));
    resetLabel->setFont(PointFont(resetLabel->font().family(), 9, true));
    look::SetTextColor(resetLabel, look::AccentDark());
    resetLabel->setCursor(Qt::PointingHandCursor);
    resetLabel->setToolTip(QStringLiteral("全部重新遮住"));
    resetLabel->move(kResetLabel);
    platform::AutoSize(resetLabel);
    connect(resetLabel, &ui::ClickLabel::clicked, this, [this] { coverAllAgain(); });

    viewport->setGeometry(kViewport);
    textPanel->setObjectName(QStringLiteral("Picture7"));

    // The bottom bar: the course and the lesson.
    lessonTitleBar = new ui::Area(this, look::Paper());
    lessonTitleBar->setObjectName(QStringLiteral("Picture9"));
    lessonTitleBar->setGeometry(10, 0, 523, 20);
    auto *icon = new QLabel(lessonTitleBar);
    icon->setObjectName(QStringLiteral("IconImage"));
    icon->setPixmap(BookIcon());
    icon->setGeometry(2, 2, 18, 16);
    captionLabels[6] = look::MakeLabel(lessonTitleBar, QString(), QPoint(24, 2), 9.5, look::Ink());
    captionLabels[6]->setObjectName(QStringLiteral("Label12_6"));

    buildSpellingBox();
    buildOffWindowControls();

    // Stacking: the floating panels lie over the text, the controls of the
    // maximised frame too.
    settingsButton->raise();
    resetLabel->raise();
    spellingPanel->raise();
    wordPopup->raise();
}

void TranslationWindow::buildSpellingBox()
{
    // The box moves with a press anywhere on it, its text field included.
    spellingPanel->setObjectName(QStringLiteral("Picture3"));
    spellingBox->setObjectName(QStringLiteral("Text1"));
    spellingPanel->setTitleHeight(kSpellingBand);
    spellingPanel->setGeometry(kSpellingBox);
    captionLabels[0] = look::MakeLabel(spellingPanel, QStringLiteral("自由拼写"), QPoint(8, 3), 9, Qt::white, true);
    captionLabels[0]->setObjectName(QStringLiteral("Label12_0"));
    spellingBox->viewport()->installEventFilter(this);
    spellingCloseButton = look::MakeButton(spellingPanel, QStringLiteral("Command5"), QStringLiteral("✕"), QRect(0, 1, 22, 18),
                                look::Face::TitleBarClose, 8);
    spellingCloseButton->setToolTip(QStringLiteral("关闭"));
    connect(spellingCloseButton, &ImageButton::clicked, this, [this] { closeSpellingBox(); });
}

void TranslationWindow::buildOffWindowControls()
{
    // Above the window's top edge: the key receiver, so that the arrow keys
    // scroll.
    keyReceiver->move(Twips(4200), Twips(-1500));
    offWindowFrame = new QWidget(this);
    offWindowFrame->setObjectName(QStringLiteral("Frame2"));
    offWindowFrame->setGeometry(Twips(12195), Twips(-2007), 180, 40);
}

void TranslationWindow::labelEvent(const LabelEvent &e)
{
    const int i = e.index;
    switch (e.kind) {
    case LabelEvent::Press:
        if (e.array == LayoutArray::Words) wordLabelPressed(i);
        else if (e.array == LayoutArray::PlayButtons) playButtonPressed(i, e.button);
        else if (e.array == LayoutArray::Covers) coverPressed(i);
        else if (e.array == LayoutArray::Bands) chineseBandPressed(i);
        else if (e.array == LayoutArray::Chinese) chineseLinePressed(i);
        break;
    case LabelEvent::Release:
        if (e.array == LayoutArray::Words) wordLabelReleased(i, e.button, e.mods);
        else if (e.array == LayoutArray::PlayButtons) playButtonReleased(i);
        else if (e.array == LayoutArray::Covers) coverReleased(i, e.button, e.mods);
        break;
    case LabelEvent::Move:
        if (e.array == LayoutArray::Words) wordLabelHovered(i);
        break;
    case LabelEvent::Click:
        if (e.array == LayoutArray::Bands) chineseBandClicked(i);
        else if (e.array == LayoutArray::Chinese) chineseLineClicked(i);
        break;
    case LabelEvent::DoubleClick:
        if (e.array == LayoutArray::Words) wordLabelDoubleClicked(i);
        break;
    }
}

// ---- Opening and closing -------------------------------------------------------------

void TranslationWindow::formLoad()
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
    layOutLesson();
    finishOpening();
    captionLabels[6]->setText((f6.courseTitleLabel ? f6.courseTitleLabel->text() : QString()) + QStringLiteral(" - ")
                        + (f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString()));
    captionLabels[6]->adjustSize();
}

void TranslationWindow::readSettings(const SettingsStore &settings)
{
    RepeatCount = settings.value(Setting::FullTextRepeatCount);
    if (const std::optional<bool> on = core::TruthValue(settings.value(Setting::FullTextAutoPlay)))
        AutoNextSentence = *on;
    // A value the box cannot take leaves it as designed (not shown).
    if (const std::optional<int> c = core::WholeNumber(settings.value(Setting::FullTextNewWordsShown));
        c && *c >= 0 && *c <= 2)
        newWordsShownState = *c;
    m_newWordColour = newWordsShownState == 0 ? lessons::HiddenNewWordColour
                                  : core::StoredColor(settings.value(Setting::FullTextNewWordColor));
}

void TranslationWindow::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::TranslationMode, QString::number(DisplayMode));
}

void TranslationWindow::layOutLesson()
{
    lessons::LayoutRequest q = layoutRequest(lessons::TranslationLayout(), DisplayMode);
    q.newWordColour = m_newWordColour;
    showLayout(q);

    // The running text has the lesson's title over it; the sentence list
    // the course and lesson in the bottom bar.
    const bool list = lessonLayout.style == lessons::LayoutStyle::SentenceList;
    lessonTitleBar->setVisible(list);
    englishTitleLabel->setVisible(!list);
    englishTitleLabel->move(Twips(lessonLayout.words.templ().left + lessonLayout.words.templ().width), Twips(scaled(120)));
    currentSentenceTail = 0;
    setSpellingBoxShown(false);
    emit laidOut();

    tellLayoutProblem();
    if ((DisplayMode == 1 || DisplayMode == 2) && AutoNextSentence && lessonLayout.sentenceCount() > 0) nextSentence();
}

void TranslationWindow::placeFrame(bool maximised)
{
    const double w = ToTwips(width()), h = ToTwips(height());
    if (maximised) {
        const double viewWidth = w - ToTwips(viewport->x()) - scaled(85);
        const double viewHeight = h - ToTwips(viewport->y()) - scaled(860);
        viewport->resize(std::max(1, Twips(viewWidth)), std::max(1, Twips(viewHeight)));
        textPanel->resize(std::max(1, Twips(viewWidth - scaled(420))), textPanel->height());
        // The settings button and "重置" stand at their places from the
        // right edge, but on the row of the mode tabs: lower down they would
        // lie over the lesson text. The settings button would stand under
        // the settings image, which does the same, so only the image shows.
        settingsButton->move(Twips(w - scaled(790)), settingsIcon->y());
        settingsButton->hide();
        const int gearLeft = Twips(w - scaled(800));
        resetLabel->move(std::min(Twips(w - scaled(1110)), gearLeft - resetLabel->width() - 4), modeTabs[2]->y());
        // The spelling box along the bottom of the text, 1260 twips high and
        // 1260 above the window's bottom, its text field filling it 30 twips
        // inside. A caption band over the field would push the box up over
        // more of the text: this box has none. Its name stands in the empty
        // field, its close button in its corner.
        const double boxLeft = ToTwips(spellingPanel->x());
        spellingPanel->setTitleHeight(0);
        captionLabels[0]->hide();
        spellingBox->setPlaceholderText(QStringLiteral("自由拼写"));
        look::StyleButton(spellingCloseButton, look::Face::Quiet);
        // The typing keeps clear of the close button.
        spellingBox->setStyleSheet(QStringLiteral("QPlainTextEdit { padding-right: %1px; background: palette(base); }")
                                       .arg(spellingCloseButton->width()));
        spellingPanel->setGeometry(spellingPanel->x(), Twips(h - scaled(1260) - scaled(1260)),
                                   std::max(1, Twips(viewWidth - boxLeft - scaled(260))), Twips(scaled(1260)));
    }
    titleButtons[0]->move(Twips(w - scaled(465)), titleButtons[0]->y());
    titleButtons[1]->move(Twips(ToTwips(titleButtons[0]->x()) - scaled(600)), titleButtons[1]->y());
    lessonTitleBar->move(lessonTitleBar->x(), Twips(h - scaled(570)));
    placeEdges();
}

void TranslationWindow::placeEdges()
{
    // What follows the right and bottom edges at every change of size.
    const double w = ToTwips(width());
    placeLessonButtons();
    settingsIcon->move(Twips(w - scaled(800)), settingsIcon->y());
    // The close button at the right of the caption band, or in the box's
    // corner over the text field where the box has no band.
    spellingCloseButton->move(spellingPanel->width() - spellingCloseButton->width() - 2, spellingPanel->titleHeight() > 0 ? 1 : 2);
    // The text field fills the box below its caption band, 2 pixels (30
    // twips) inside on every side.
    const int band = spellingPanel->titleHeight();
    spellingBox->setGeometry(2, band + 2, std::max(1, spellingPanel->width() - 4),
                              std::max(1, spellingPanel->height() - band - 4));
    update();
}

void TranslationWindow::resizeEvent(QResizeEvent *e)
{
    PracticeWindow::resizeEvent(e);
    placeEdges();
}

void TranslationWindow::exitToMainWindow()
{
    exitWindow();
}

void TranslationWindow::titleButtonClicked(int index, Qt::KeyboardModifiers)
{
    if (index == 0) exitToMainWindow();
    else showMinimized();
}

// ---- Display modes and the frame --------------------------------------------------------

void TranslationWindow::showModeTab(int mode)
{
    // The tab of the mode shown is bracketed; a plain mode shows its own tab.
    markModeTab(mode - 1);
    for (int i = 0; i < 2; ++i) modeTabs[i]->setVisible(i + 1 == mode);
}

void TranslationWindow::modeTabReleased(int tab)
{
    if (tab >= 2 && tab <= 4) showModeTab(tab + 1);
    const int mode = tab + 1;
    practice::SwitchDisplayMode<TranslationWindow>(DisplayMode, mode, [mode] { Forms::get<MainWindow>()->translationDisplayMode = mode; });
}

void TranslationWindow::coverAllAgain()
{
    // Everything hidden again, in the same mode.
    practice::Reload<TranslationWindow>();
}

// ---- Sentences and playback ---------------------------------------------------------------

void TranslationWindow::nextSentence()
{
    if (currentSentenceTail < lessonLayout.words.ubound()) {
        currentSentenceTail = lessons::UnderlineSentence(lessonLayout, currentSentenceTail + 1);
        if (currentSentenceTail) currentChinese = lessons::FieldsAt(lessonLayout, currentSentenceTail).chinese;
    } else {
        lessons::HideUnderlines(lessonLayout);
        currentSentenceTail = 0;
    }
    refreshPanel();
}

void TranslationWindow::playButtonPressed(int index, Qt::MouseButton button)
{
    pressPlayButton(index, button);
}

void TranslationWindow::playButtonReleased(int index)
{
    if (!releasePlayButton(index)) return;
    const int tail = lessons::SentenceAt(lessonLayout, index).tail;
    if (tail == 0) return;
    currentSentenceTail = tail;
    practice::SetSentenceSegment(lessonLayout, tail);
    practice::PlaySentence();
}

void TranslationWindow::bareTextClicked()
{
    wordPopup->hide();
    playback::Playback::instance().StopPlayback();
    lessons::HideUnderlines(lessonLayout);
    refreshPanel();
    focusKeyReceiver();
}

// ---- Words: reveal, hover, new words, look-up ---------------------------------------------

void TranslationWindow::wordLabelPressed(int)
{
    // Where the words are hidden a press sounds and hides the popup.
    if (DisplayMode == 4 || DisplayMode == 5) wordPopup->wordPressed();
}

void TranslationWindow::wordLabelReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    if (button == Qt::LeftButton && (DisplayMode == 4 || DisplayMode == 5)) {
        wordPopup->hide();
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        if (ctrl) toggleNewWord(index);
        else revealSentence(index);
    } else if (button == Qt::LeftButton && ctrl && DisplayMode == 3) {
        // The mode that shows new words in their colour marks them too.
        toggleNewWord(index);
    } else if (button == Qt::RightButton && lessonLayout.kind(LayoutArray::Words, index) == lessons::ItemKind::Word) {
        wordPopup->lookUp(lookup::ClickOn(lessonLayout.words, index));
    }
    lookup::PlacePopupAtPointer(*wordPopup, scaleFactor());
}

void TranslationWindow::toggleNewWord(int index)
{
    // Only the modes that write the lesson back offer it: a mark the
    // learner could not keep is not made.
    if (!lessonLayout.window || !lessonLayout.window->mode(lessonLayout.mode).writesBack || !lessonLayout.complete) return;
    if (practice::ToggleNewWord(lessonLayout, index)) refreshPanel();
}

void TranslationWindow::revealSentence(int index)
{
    // The clicked label decides: a hidden one shows its sentence, a shown
    // one (a new word's colour counts as shown) hides it again.
    const int tail = lessons::CoverSentence(lessonLayout, index, !lessons::WordCovered(lessonLayout, index));
    refreshPanel();
    if (tail == 0) return;
    currentSentenceTail = tail;
    currentChinese = practice::SetSentenceSegment(lessonLayout, tail).chinese;
}

void TranslationWindow::wordLabelHovered(int index)
{
    if (DisplayMode == 5) playHoveredSentence(index);
}

void TranslationWindow::playHoveredSentence(int index)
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
    currentSentenceTail = tail;
    practice::SetSentenceSegment(lessonLayout, tail);
    playback::Playback &pb = playback::Playback::instance();
    // A repeat count of 0 keeps the sentence silent; one that is not a
    // number does not.
    if (!(vb::IsNumeric(RepeatCount) && vb::Val(RepeatCount) == 0)) pb.PlaySegment();
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
}

void TranslationWindow::wordLabelDoubleClicked(int)
{
    if (DisplayMode == 3) showNoteBox();
}

void TranslationWindow::coverPressed(int)
{
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void TranslationWindow::coverReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // A right click is the word's: the look-up of the word under the cover,
    // which stays covered, with no release sound.
    if (button == Qt::RightButton) {
        wordLabelReleased(index, button, mods);
        return;
    }
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
    if (button == Qt::LeftButton && (mods & Qt::ControlModifier)) toggleNewWord(index);
    else toggleCover(index);
}

void TranslationWindow::toggleCover(int index)
{
    // The covered sentence shows, or hides again, and becomes the current
    // one; nothing plays.
    const int tail = DisplayMode == 4 ? lessons::CoverSentence(lessonLayout, index, !lessons::WordCovered(lessonLayout, index))
                                      : lessons::UnderlineSentence(lessonLayout, index);
    currentSentenceTail = tail;
    refreshPanel();
}

void TranslationWindow::chineseBandPressed(int)
{
    if (DisplayMode == 3 || DisplayMode == 5) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void TranslationWindow::chineseBandClicked(int index)
{
    if (DisplayMode == 3 || DisplayMode == 5) {
        lessons::ToggleChineseLine(lessonLayout, index, true);
        platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    wordPopup->hide();
}

void TranslationWindow::chineseLinePressed(int)
{
    if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

void TranslationWindow::chineseLineClicked(int index)
{
    if (DisplayMode == 3 || DisplayMode == 5) {
        lessons::ToggleChineseLine(lessonLayout, index, false);
        if (DisplayMode == 3) platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\mouup.wav"));
        refreshPanel();
    }
    wordPopup->hide();
}

// ---- The spelling box, keys and menus ----------------------------------------------------

void TranslationWindow::showNoteBox()
{
    if (currentSentenceTail == 0) return;
    const int k = currentSentenceTail;
    const LabelItem &tail = lessonLayout.words[k];
    spellingBox->setPlainText(lessons::FieldsAt(lessonLayout, k).noteShown());
    // Just below the sentence as it stands in the viewport, or above it
    // where the box would pass the window's bottom. A sentence scrolled out
    // of sight leaves the box at the edge of the text it went past.
    const double y = ToTwips(viewport->y()) + viewport->panelTop() + tail.top;
    const double textTop = ToTwips(viewport->y()), textBottom = textTop + ToTwips(viewport->height());
    double top = y + tail.height;
    const double boxHeight = ToTwips(spellingPanel->height());
    if (top + boxHeight > ToTwips(height())) top = y - boxHeight - scaled(271);
    if (y + tail.height <= textTop) top = textTop;
    else if (y >= textBottom) top = textBottom - boxHeight;
    // From 2580 twips in, the box would run past the scroll bar and the
    // frame's right edge (the normal frame's 660 pixels from 172 of 780, the
    // maximised frame's box nearly as wide as the text), its close button
    // out of sight: it moves left as far as it must, keeping its size, which
    // in either frame is narrower than the text.
    const int textRight = viewport->x() + viewport->scrollTrack->x();
    const int left = std::min(Twips(scaled(2580)), textRight - spellingPanel->width());
    spellingPanel->move(std::max(viewport->x(), left), Twips(top));
    setSpellingBoxShown(true);
    // What the learner types next goes into the box.
    spellingBox->setFocus();
    spellingBox->moveCursor(QTextCursor::End);
}

void TranslationWindow::closeSpellingBox()
{
    // Nothing is written back: the box is for free spelling.
    setSpellingBoxShown(false);
    focusKeyReceiver();
}

void TranslationWindow::keyDown(int key, Qt::KeyboardModifiers)
{
    // Esc puts the window away; its caption stays for the task bar.
    if (key == Qt::Key_Escape) showMinimized();
}

bool TranslationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A press in the spelling box's text field moves the box; the typing
    // stays in the field.
    if (spellingBox && watched == spellingBox->viewport() && event->type() == QEvent::MouseButtonPress) {
        spellingBox->setFocus();
        platform::DragWindow(spellingPanel);
        return true;
    }
    return PracticeWindow::eventFilter(watched, event);
}

void TranslationWindow::serveMenus()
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
