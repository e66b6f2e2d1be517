/*
 * Holds what two lesson-reading windows share: their controls, their opening and closing steps,
 * and free functions for the sentence, scaling and maximise work. An opening needs openFrame
 * first, because takeLesson and layoutRequest use the fonts it scales; showLayout then fills the
 * panel, and finishOpening comes last. lessonLayout is both what the text panel shows and where
 * new-word marks are kept, until formUnload turns it back into lesson text for the main window.
 * Label signals from the panel are gathered into one LabelEvent and passed to labelEvent, which
 * the derived window supplies.
 */
#include "windows/practicebase/ReadingWindow.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "platform/LabelCanvas.h"
#include "platform/Units.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/audio/InterfaceSound.h"
#include "ui/MenuHost.h"
#include "ui/Look.h"
#include "lookup/PopupPlacement.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/VbTimer.h"
#include "ui/LessonPanel.h"
#include "ui/Pictures.h"
#include "ui/TextViewport.h"
#include "ui/Widgets.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <utility>

namespace practice {

namespace {

// Only the focus holder scrolls on Up and Down, and a press anywhere in the
// text area would give the keyboard to the window (it takes the focus on a
// click). So every press there hands it back to the holder before the
// press is handled: a handler that opens a box for typing still takes it.
class TextAreaKeyboard : public QObject {
public:
    TextAreaKeyboard(QWidget *area, std::function<void()> refocus)
        : QObject(area), m_area(area), m_refocus(std::move(refocus))
    {
        // The labels, the bare panel, the scroll bar: the press reaches
        // whichever of the area's widgets is hit.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The filter sits on the whole application, so objects that are not widgets pass through
        // here too; the cast below is valid only after isWidgetType.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // isAncestorOf is false for the area itself, hence the separate comparison.
            if (w == m_area || m_area->isAncestorOf(w)) m_refocus();
        }
        // False lets the press travel on to the widget that was hit.
        return false;
    }

private:
    QWidget *m_area;
    std::function<void()> m_refocus;
};

// Whether the keyboard is in a box of `window` that the learner types in
// (a note, the spelling box, a meaning being edited).
bool TypingBoxHasKeyboard(const QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus)) return false;
    // The key receiver is a plain combo box, so the keyboard resting there does not count as
    // typing.
    return qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QLineEdit *>(focus);
}

} // namespace

QString ModeTabCaption(const QString &name, bool chosen)
{
    return chosen ? u'[' + name + u']' : u' ' + name + u' ';
}

void PlayButtonPress::press(lessons::LessonLayout &layout, int index, Qt::MouseButton button, double scale)
{
    if (button == Qt::RightButton) {
        // Clearing the flag makes the release that follows this right press a no-op.
        m_shifted = false;
        MenuHost::PopupSpeedMenu();
        return;
    }
    LabelItem &b = layout.playButtons[index];
    // The item is edited in place through the reference, and touch() follows each such edit. At
    // scale 1.25 the shift is 18.75 twips each way.
    b.left += 15 * scale;
    b.top += 15 * scale;
    layout.playButtons.touch();
    m_shifted = true;
    platform::InterfaceSound::playStored(QStringLiteral("\\soundeffect\\moudown.wav"));
}

bool PlayButtonPress::release(lessons::LessonLayout &layout, int index, double scale)
{
    // The release of a press that opened the speed menu does nothing.
    if (!m_shifted) return false;
    // Cleared at once, so a second release cannot move the button back twice. The shift cancels
    // out only when index and scale are those of the press.
    m_shifted = false;
    LabelItem &b = layout.playButtons[index];
    b.left -= 15 * scale;
    b.top -= 15 * scale;
    layout.playButtons.touch();
    return true;
}

bool ToggleNewWord(lessons::LessonLayout &layout, int index)
{
    if (layout.kind(lessons::LayoutArray::Words, index) != lessons::ItemKind::Word) return false;
    // Only the layout changes here; the mark reaches the lesson text when formUnload rebuilds it.
    lessons::SetNewWord(layout, index, !layout.words[index].newWord);
    // Without a main window the mark still stands, but the position is not stored.
    if (MainWindow *main = Forms::find<MainWindow>()) main->settings.setValue(Setting::NewWordPosition, QStringLiteral("1"));
    return true;
}

// Call this before PlaySentence, which takes no sentence of its own and plays whatever segment was
// set last.
lessons::SentenceFields SetSentenceSegment(const lessons::LessonLayout &layout, int tail, playback::Segment *segment)
{
    const lessons::SentenceFields f = lessons::FieldsAt(layout, tail);
    playback::Playback &pb = playback::Playback::instance();
    const playback::Segment s = pb.SegmentOf(f.times());
    pb.setSegment(s);
    if (segment) *segment = s;
    return f;
}

void PlaySentence()
{
    playback::Playback &pb = playback::Playback::instance();
    pb.PlaySegment();
    // Reset after PlaySegment, so that whatever the start left in the counters is overwritten.
    pb.completedPlays = 0;
    pb.secondEngineCompletedPlays = 0;
}

ReadingFonts StoredReadingFonts()
{
    MainWindow &f6 = *Forms::get<MainWindow>();
    return {f6.settings.font(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName),
            f6.settings.font(Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName)};
}

void ScaleReadingWindow(VbForm *window, ui::TextViewport *viewport, ReadingFonts &fonts)
{
    const float scale = platform::ScaleForDpi(window, false);
    window->setScaleFactor(scale);
    // The fonts are multiplied in place, so a second call on the same pair would compound: 12
    // points at 1.25 become 15, then 18.75. openFrame therefore reads them afresh before each
    // scaling.
    fonts.english.setPointSizeF(fonts.english.pointSizeF() * scale);
    fonts.chinese.setPointSizeF(fonts.chinese.pointSizeF() * scale);
    viewport->setScale(scale);
}

lessons::LayoutRequest LayoutRequestFor(const lessons::WindowLayout &window, int mode, const QString &text,
                                       const ReadingFonts &fonts, const ui::TextViewport *viewport,
                                       double scale)
{
    const MainWindow &f6 = *Forms::get<MainWindow>();
    lessons::LayoutRequest q;
    // The request keeps only the address, so the WindowLayout must outlive the request.
    q.window = &window;
    q.mode = mode;
    q.text = text;
    q.book = f6.CurrentBook;
    q.lesson = f6.CurrentLesson;
    q.englishFont = fonts.english;
    q.chineseFont = fonts.chinese;
    // At 15 twips to the pixel, a viewport 700 pixels wide gives 10500 twips, and at scale 1 the
    // panel gets 10080.
    q.panelWidth = platform::ToTwips(viewport->width()) - 420 * scale;
    q.viewportHeight = platform::ToTwips(viewport->height());
    q.scale = scale;
    return q;
}

void ConnectTextArea(LabelCanvas *panel, ui::TextViewport *viewport, QObject *context,
                     const std::function<void()> &stop, const std::function<void()> &refocus)
{
    // The lambdas hold their own copies of `stop`, so the caller may pass temporaries. The
    // connections end with `context`.
    QObject::connect(panel, &LabelCanvas::backgroundPressed, context,
                     [](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                         if (button == Qt::RightButton) MenuHost::PopupSpeedMenu();
                     });
    QObject::connect(panel, &LabelCanvas::backgroundReleased, context,
                     [stop](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                         if (button == Qt::LeftButton) stop();
                     });
    QObject::connect(viewport, &ui::TextViewport::clicked, context, [stop] { stop(); });
    // The viewport becomes the parent of this object and deletes it, which also takes the filter
    // off the application.
    new TextAreaKeyboard(viewport, refocus);
}

bool ScrollKey(ui::TextViewport *viewport, int key)
{
    // Each key is offered to the viewport, but only the arrows are reported as taken; the rest go
    // on to the focus holder.
    viewport->scrollKey(key);
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

void PaintReadingWindow(QWidget *window, const QRect &viewport)
{
    QPainter p(window);
    look::PaintWindow(p, window->rect(), 38, QString());
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // For a viewport at x 10, 100 wide, the rectangle starts at 9 and is 101 wide, so the lines
    // fall on 9 and 110, just outside pixels 10 to 109.
    p.drawRect(viewport.adjusted(-1, -1, 0, 0));
}

int TaskbarHeight()
{
    const QSize screen = platform::ScreenSize();
    const QRect work = platform::WorkArea();
    if (screen.isEmpty() || !work.isValid()) return 0;
    // A screen 1080 high with a work area from 0 to 1040 gives 40; with the bar on top, the work
    // area runs from 40 to 1080 and gives 0. The sum is used because QRect::bottom() would be one
    // less.
    return std::max(0, screen.height() - (work.y() + work.height()));
}

QRect MaximisedGeometry()
{
    const QSize screen = platform::ScreenSize();
    return QRect(0, 0, screen.width(), screen.height() - TaskbarHeight());
}

bool FlipMaximised()
{
    MenuHost *menus = Forms::get<MenuHost>();
    // One item is read and both are written, so the two ticks end up equal even if they differed
    // before.
    const bool on = !menus->fullTextMaximiseItem->isChecked();
    menus->fullTextMaximiseItem->setChecked(on);
    menus->translationMaximiseItem->setChecked(on);
    if (MainWindow *main = Forms::find<MainWindow>()) main->settings.setValue(Setting::FullTextMaximised, vb::BoolText(on));
    return on;
}

bool Maximised()
{
    // The menu tick is what counts while the program runs; the stored setting is not read here.
    return Forms::get<MenuHost>()->fullTextMaximiseItem->isChecked();
}

// ---- The window ----------------------------------------------------------------------

ReadingWindow::ReadingWindow(const Traits &traits, const Design &design, QWidget *parent)
    : PracticeWindow(traits, parent), m_design(design)
{
    setWindowTitle(QStringLiteral("句读"));
    resize(780, 555); // the main window's size, which the normal frame takes
    // Its body takes double clicks: the maximise toggle.
    setDragOnMove(true);
    // The builders read m_design, which the initialiser list has already filled. They create
    // controls without final positions; the frame and the lesson buttons are placed by later
    // calls.
    buildModeTabs();
    buildTextArea();
    buildSpellingBox();

    previousLessonButton = look::MakeButton(this, QStringLiteral("Command14"), QStringLiteral("上一课"),
                                            QRect(0, 0, 64, 26), look::Face::Quiet, 9.5);
    nextLessonButton = look::MakeButton(this, QStringLiteral("Command15"), QStringLiteral("下一课"),
                                        QRect(0, 0, 64, 26), look::Face::Primary, 9.5);
    // Both steps are called without a null test, so each Design must supply them.
    connect(previousLessonButton, &ImageButton::clicked, this, [this] { m_design.previousLesson(); });
    connect(nextLessonButton, &ImageButton::clicked, this, [this] { m_design.nextLesson(); });

    // A press on a word hides the popup, with the window's sound.
    wordPopup = new lookup::WordPopup(this, lookup::ReadingPopupPolicy(m_design.wordPressSound));

    // Unseen, above the window's top edge; the window places it.
    keyReceiver = new QComboBox(this);
    keyReceiver->setObjectName(QStringLiteral("Combo1"));
    keyReceiver->resize(40, 20);
    keyReceiver->setFocusPolicy(Qt::StrongFocus);

    focusTimer = new VbTimer(this, QStringLiteral("Timer2"));
    focusTimer->setInterval(500);
    focusTimer->onTimer = [this] {
        // Switched off first, so each enabling gives a single tick.
        focusTimer->setEnabled(false);
        // A box opened for typing before the tick keeps the keyboard.
        if (!TypingBoxHasKeyboard(this)) focusKeyReceiver();
    };
}

ReadingWindow::~ReadingWindow() = default;

void ReadingWindow::buildModeTabs()
{
    for (int i = 0; i < m_design.modeNames.size(); ++i) {
        auto *tab = new ui::ClickLabel(this, ModeTabCaption(m_design.modeNames[i], i == m_design.designTab));
        tab->setObjectName(QStringLiteral("Label10_%1").arg(i));
        tab->setFont(look::PointFont(tab->font().family(), 10, true));
        look::SetTextColor(tab, look::AccentDark());
        tab->setCursor(Qt::PointingHandCursor);
        platform::AutoSize(tab);
        // The tab's index is captured by value and is also its place in modeNames; markModeTab
        // relies on the same order.
        connect(tab, &ui::ClickLabel::released, this,
                [this, i](Qt::MouseButton, Qt::KeyboardModifiers) { modeTabReleased(i); });
        modeTabs << tab;
    }
}

void ReadingWindow::buildTextArea()
{
    viewport = new ui::TextViewport(this);
    viewport->setObjectName(QStringLiteral("Picture1"));
    textPanel = new ui::LessonPanel;
    viewport->setPanel(textPanel);
    textPanel->setItemPicture(lessons::LayoutArray::PlayButtons, ui::ReadButtonPicture());
    // As a child of the panel, the title scrolls along with the text.
    englishTitleLabel = new QLabel(textPanel);
    englishTitleLabel->setObjectName(QStringLiteral("Label8"));
    // Plain text keeps a title containing markup characters from being read as rich text.
    englishTitleLabel->setTextFormat(Qt::PlainText);
    englishTitleLabel->hide();

    using lessons::LayoutArray;
    connect(textPanel, &LabelCanvas::labelPressed, this,
            [this](int array, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint) {
                // The panel reports its arrays as plain ints, which are cast back to LayoutArray.
                // labelEvent is pure virtual in this class, so it may be reached only once the
                // derived window is constructed; these lambdas run later, on input.
                labelEvent({LabelEvent::Press, LayoutArray(array), index, button, mods});
            });
    connect(textPanel, &LabelCanvas::labelReleased, this,
            [this](int array, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint) {
                labelEvent({LabelEvent::Release, LayoutArray(array), index, button, mods});
            });
    connect(textPanel, &LabelCanvas::labelMoved, this,
            [this](int array, int index, Qt::MouseButtons, Qt::KeyboardModifiers mods, QPoint) {
                labelEvent({LabelEvent::Move, LayoutArray(array), index, Qt::NoButton, mods});
            });
    connect(textPanel, &LabelCanvas::labelClicked, this, [this](int array, int index) {
        // The click signals carry neither button nor modifiers, so the left button and no
        // modifiers are filled in. A handler that needs to see Ctrl must use Press or Release.
        labelEvent({LabelEvent::Click, LayoutArray(array), index, Qt::LeftButton, {}});
    });
    connect(textPanel, &LabelCanvas::labelDoubleClicked, this, [this](int array, int index) {
        labelEvent({LabelEvent::DoubleClick, LayoutArray(array), index, Qt::LeftButton, {}});
    });
    // The key receiver does not exist yet at this point; the lambda looks it up through `this`
    // when a press comes.
    ConnectTextArea(textPanel, viewport, this, [this] { bareTextClicked(); }, [this] { focusKeyReceiver(); });
}

void ReadingWindow::buildSpellingBox()
{
    spellingPanel = new ui::Panel(this, QString(), true);
    spellingBox = look::MakeBox(spellingPanel, QString(), QRect(), 12);
    spellingBox->setFont(look::PointFont(QStringLiteral("Times New Roman"), 12));
    spellingBox->setFrameShape(QFrame::NoFrame);
    // A press on the panel around the box also puts the caret in the box.
    connect(spellingPanel, &ui::Panel::pressed, this, [this] { spellingBox->setFocus(); });
    spellingPanel->hide();
}

bool ReadingWindow::openFrame()
{
    // The fonts before the scaling: the settings hold 96-dpi sizes.
    fonts = StoredReadingFonts();
    ScaleReadingWindow(this, viewport, fonts);
    const bool maximised = Maximised();
    // The normal frame copies the main window's geometry, which is why that window is hidden only
    // later, in finishOpening.
    setGeometry(maximised ? MaximisedGeometry() : main().geometry());
    return maximised;
}

void ReadingWindow::takeLesson()
{
    MainWindow &f6 = main();
    // A copy of its own, which stays apart from the main window's text until formUnload hands it
    // back.
    lessonText = f6.lessonText;
    // The English words of the title, before its Chinese.
    const QString title = f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString();
    const qsizetype blank = title.lastIndexOf(u' ');
    // "Unit One 第一课" has its last blank at index 8, which leaves "Unit One".
    englishTitleLabel->setText(blank >= 0 ? title.left(blank) : QString());
    englishTitleLabel->setFont(look::PointFont(fonts.english.family(), fonts.english.pointSizeF(), true));
    englishTitleLabel->adjustSize();
}

lessons::LayoutRequest ReadingWindow::layoutRequest(const lessons::WindowLayout &window, int mode) const
{
    return LayoutRequestFor(window, mode, lessonText, fonts, viewport, scaleFactor());
}

void ReadingWindow::showLayout(const lessons::LayoutRequest &q)
{
    lessonLayout = lessons::LayOutLesson(q);
    // The panel is given the address of the member, not of a temporary, so later edits to
    // lessonLayout need only a refresh. formUnload withdraws the address again.
    textPanel->showLayout(&lessonLayout);
    viewport->setPanelTop(0);
    viewport->setBarShown(lessonLayout.scrolls);
}

void ReadingWindow::tellLayoutProblem() const
{
    if (!lessonLayout.complete)
        platform::MsgBox(lessons::LayoutProblem(lessonLayout), platform::vbExclamation, QStringLiteral("提示"));
}

void ReadingWindow::finishOpening()
{
    // The box is hidden when built, so the caption starts with the offer to open it.
    spellingBoxItem()->setText(QStringLiteral("打开拼写框"));
    startKeyPreview();
    serveMenus();
    main().hide();
    focusKeyReceiver();
    // The keyboard is asked for now and once more after half a second, in case something else has
    // taken it during the opening.
    focusTimer->setEnabled(true);
}

void ReadingWindow::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // Stopped so that no tick asks for the keyboard once the window is closing.
    focusTimer->setEnabled(false);
    if (MainWindow *f6 = Forms::find<MainWindow>()) {
        // The rebuilt text goes to the main window only when the rebuild reports success;
        // otherwise the text there stays as it was.
        if (lessons::RebuildLessonText(lessonLayout, lessonText)) f6->lessonText = lessonText;
    }
    textPanel->showLayout(nullptr);
}

void ReadingWindow::toggleMaximised()
{
    // The flag must flip before the window is shown again, because openFrame picks the frame from
    // it.
    FlipMaximised();
    exitWindow();
    m_design.showAgain();
}

QAction *ReadingWindow::spellingBoxItem() const
{
    // `.` binds tighter than `->*`, so the member pointer is fetched from the design first and
    // then applied to the menu host. It must not be null.
    return Forms::get<MenuHost>()->*m_design.spellingBoxItem;
}

void ReadingWindow::setSpellingBoxShown(bool shown)
{
    // The menu item names what it will do.
    spellingBoxItem()->setText(shown ? QStringLiteral("关闭拼写框") : QStringLiteral("打开拼写框"));
    spellingPanel->setVisible(shown);
    // Raised so that sibling controls created after it do not cover it.
    if (shown) spellingPanel->raise();
}

void ReadingWindow::toggleSpellingBox()
{
    const bool open = !spellingPanel->isVisible();
    setSpellingBoxShown(open);
    // Focus comes after showing, since a hidden widget cannot take the keyboard.
    if (open) spellingBox->setFocus();
}

void ReadingWindow::focusKeyReceiver()
{
    // Without the receiver on view the keyboard stays where it is.
    if (keyReceiver->isVisibleTo(this)) keyReceiver->setFocus();
}

void ReadingWindow::placeLessonButtons()
{
    const double w = platform::ToTwips(width()), h = platform::ToTwips(height()), scale = scaleFactor();
    // For a window of 780 by 555 pixels at scale 1 and 15 twips to the pixel, a 64-pixel button
    // lands at x = 11700 - 960 - 450 = 10290 twips, pixel 686, and y = 8325 - 660 = 7665, pixel
    // 511.
    nextLessonButton->move(platform::Twips(w - platform::ToTwips(nextLessonButton->width()) - 450 * scale),
                           platform::Twips(h - 660 * scale));
    // Placed from the next button's new x, so that one must move first. In the same example: 10290
    // - 960 - 330 = 9000 twips, pixel 600, a gap of 22 pixels.
    previousLessonButton->move(platform::Twips(platform::ToTwips(nextLessonButton->x())
                                               - platform::ToTwips(previousLessonButton->width()) - 330 * scale),
                               nextLessonButton->y());
}

void ReadingWindow::markModeTab(int tab)
{
    for (int i = 0; i < modeTabs.size(); ++i) {
        modeTabs[i]->setText(ModeTabCaption(m_design.modeNames[i], i == tab));
        // The caption's width changes with the brackets, so each tab is fitted again; its position
        // is left alone.
        platform::AutoSize(modeTabs[i]);
    }
}

void ReadingWindow::refreshPanel()
{
    textPanel->refresh();
}

void ReadingWindow::pressPlayButton(int index, Qt::MouseButton button)
{
    // The press alters only the layout's data, and the refresh brings it to the panel.
    m_playButton.press(lessonLayout, index, button, scaleFactor());
    refreshPanel();
}

bool ReadingWindow::releasePlayButton(int index)
{
    // False leaves the panel unrefreshed, as nothing moved.
    if (!m_playButton.release(lessonLayout, index, scaleFactor())) return false;
    refreshPanel();
    return true;
}

void ReadingWindow::paintEvent(QPaintEvent *)
{
    PaintReadingWindow(this, viewport->geometry());
}

bool ReadingWindow::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    // The test on the control comes first, so keys typed in other controls, such as the spelling
    // box, never scroll the text.
    return control == keyReceiver && ScrollKey(viewport, event->key());
}

} // namespace practice
