/*
 * Steps through the sentences of a lesson, showing and playing one at a time. The cursor yields a
 * record, showCurrentSentence cuts it into texts and times, hands the sound segment to the shared
 * Playback, lays out the words and sizes the bar. The repeat timer then leads through
 * repeatOrNextSentence either to another reading or to nextSentence, which starts the same path
 * again. formLoad depends on its order: fonts first, then the base class, then the cursor just
 * before the stored sentence. Layout is reckoned in twips and turned into pixels only where
 * widgets are placed.
 */
#include "windows/mini/MiniBar.h"
#include "ui/Look.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/Widgets.h"
#include "windows/mini/MiniPlaybackDialog.h"
#include "windows/mini/MiniLauncher.h"
#include "windows/mini/MiniLayout.h"
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

using platform::Twips;
using platform::ToTwips;

namespace {

// Design fonts of the two lines, kept when the settings hold none.
QFont designEnglish()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(14.25);
    return f;
}

QFont designChinese()
{
    QFont f(QStringLiteral("新宋体"));
    f.setPointSizeF(10.5);
    return f;
}

// A font variable as a stored size text: 0 keeps the font's own size.
QString sizeText(double points)
{
    return points > 0 ? vb::NumText(points) : QString();
}

QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The caption names what a click will do, not the present state: "隐藏" while the line is shown.
const QString kHideChinese = QStringLiteral("隐藏中文(&C)");
const QString kShowChinese = QStringLiteral("显示中文(&C)");

} // namespace

double MiniBar::keptLeft = 0;
double MiniBar::keptTop = 0;
double MiniBar::keptEnglishFontSize = 0;
double MiniBar::keptChineseFontSize = 0;
QString MiniBar::keptEnglishFontName;
QString MiniBar::keptChineseFontName;

// The base class gets the addresses of the static place variables, not their values. Being static,
// they outlive this instance, so a bar opened later finds the place there.
PracticeWindow::Traits MiniBar::traits()
{
    return {playback::MiniOwner, 6, &keptLeft, &keptTop};
}

MiniBar::MiniBar(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString());
    // A bar without a frame, above every other window, and no window of its
    // own on the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // A VB colour holds red in its lowest byte, so this is red F7, green F8, blue FB. Both colours
    // and the size are set before buildControls, which copies the word colour into the label
    // template and the window's rectangle into the canvas.
    m_backColor = vb::ColorFromVb(0xFBF8F7);
    m_wordColor = QColor(0, 0, 0);
    resize(Twips(mini::MinWidth), Twips(800));
    buildControls();
    buildMenu();
}

MiniBar::~MiniBar() = default;

// ---- Design state -----------------------------------------------------------------

void MiniBar::buildControls()
{
    // The canvas is created before the Chinese label, because Qt stacks later children above
    // earlier ones. It covers the whole bar and would otherwise lie over the Chinese line.
    WordCanvas = new LabelCanvas(this);
    WordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    WordCanvas->setGeometry(rect());
    WordCanvas->addArray(&wordLabels, 1);
    connect(WordCanvas, &LabelCanvas::labelPressed, this,
            [this](int, int, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { barPressed(b); });
    connect(WordCanvas, &LabelCanvas::backgroundPressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { barPressed(b); });

    // The template carries the font and colour of the words and is itself invisible. setWordColor
    // and applyFonts change it along with the loaded words, so the next sentence keeps the same
    // look.
    LabelItem &t = wordLabels.templ();
    t.caption.clear();
    t.font = designEnglish();
    t.fore = m_wordColor;
    t.back = Qt::transparent;
    t.left = mini::WordsLeft;
    t.top = mini::WordsTop;
    t.width = 0;
    t.visible = false;

    chineseLabel = new ui::ClickLabel(this);
    chineseLabel->setObjectName(QStringLiteral("Label4"));
    chineseLabel->setTextFormat(Qt::PlainText);
    chineseLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chineseLabel->setFont(designChinese());
    chineseLabel->move(Twips(mini::ChineseLeft), Twips(420));
    connect(chineseLabel, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { barPressed(b); });

    // State holders the learner never sees.
    sentenceNumberLabel = new QLabel(QStringLiteral("0"), this);
    sentenceNumberLabel->setObjectName(QStringLiteral("Label2"));
    sentenceNumberLabel->hide();
    // Differs from the starting "0" of the number label, so setNextCaption's test for the last
    // sentence does not hold before formLoad has filled both.
    sentenceCountLabel = new QLabel(QStringLiteral("-1"), this);
    sentenceCountLabel->setObjectName(QStringLiteral("Label3"));
    sentenceCountLabel->hide();
    chineseShownCheck = new QCheckBox(QStringLiteral("显示中文"), this);
    chineseShownCheck->setObjectName(QStringLiteral("Check1"));
    // Checked before the connection below is made, so fitHeightToChineseLine does not run on a
    // half-built bar.
    chineseShownCheck->setChecked(true);
    chineseShownCheck->hide();
    connect(chineseShownCheck, &QCheckBox::toggled, this, [this] { fitHeightToChineseLine(); });

    // The timer has to exist before RepeatControl, which is given it. Its tick is the one way the
    // bar moves on without the learner.
    repeatTimer = new VbTimer(this, QStringLiteral("Timer1"));
    repeatTimer->onTimer = [this] { repeatOrNextSentence(); };
    Repeat = new playback::RepeatControl(repeatTimer, this);
    Cursor.setText(&main().lessonText);
}

void MiniBar::buildMenu()
{
    barMenu = new QMenu(this);
    barMenu->setObjectName(QStringLiteral("AR1"));
    previousItem = item(barMenu, "AR2", QStringLiteral("上一句(&B) "));
    nextItem = item(barMenu, "AR3", QStringLiteral("下一句(&N) "));
    barMenu->addSeparator();
    readAgainItem = item(barMenu, "AR6", QStringLiteral("朗读(&R) "));
    speedMenu = barMenu->addMenu(QStringLiteral("播放速度"));
    speedMenu->setObjectName(QStringLiteral("PlayRate"));
    normalSpeedItem = item(speedMenu, "NormalPlay", QStringLiteral("常速"));
    slowSpeedItem = item(speedMenu, "SlowPlay", QStringLiteral("慢速"));
    // Qt flips the tick of a checkable item by itself when it is clicked. The handlers therefore
    // set the ticks again from the real state.
    normalSpeedItem->setCheckable(true);
    slowSpeedItem->setCheckable(true);
    barMenu->addSeparator();
    chineseShownItem = item(barMenu, "AR8", kHideChinese);
    playbackSettingsItem = item(barMenu, "AR4", QStringLiteral("播放设置(&P) "));
    appearanceMenu = barMenu->addMenu(QStringLiteral("界面设置"));
    appearanceMenu->setObjectName(QStringLiteral("AR11"));
    backColorItem = item(appearanceMenu, "AR13", QStringLiteral("背景颜色"));
    wordColorItem = item(appearanceMenu, "AR12", QStringLiteral("字体颜色"));
    fontMenu = appearanceMenu->addMenu(QStringLiteral("字体设置"));
    fontMenu->setObjectName(QStringLiteral("SetFont"));
    englishFontItem = item(fontMenu, "EnglishFont", QStringLiteral("英文字体"));
    chineseFontItem = item(fontMenu, "ChineseFont", QStringLiteral("中文字体"));
    resetFontsItem = item(appearanceMenu, "ResetFont", QStringLiteral("恢复默认"));
    appearanceMenu->addSeparator();
    translucentItem = item(appearanceMenu, "AR16", QStringLiteral("界面半透明"));
    translucentItem->setCheckable(true);
    barMenu->addSeparator();
    exitItem = item(barMenu, "AR5", QStringLiteral("退出(&E) "));

    connect(previousItem, &QAction::triggered, this, [this] { previousItemTriggered(); });
    connect(nextItem, &QAction::triggered, this, [this] { nextItemTriggered(); });
    connect(readAgainItem, &QAction::triggered, this, [this] { readAgain(); });
    connect(normalSpeedItem, &QAction::triggered, this, [this] { setNormalSpeed(); });
    connect(slowSpeedItem, &QAction::triggered, this, [this] { setSlowSpeed(); });
    connect(chineseShownItem, &QAction::triggered, this, [this] { toggleChineseShown(); });
    connect(playbackSettingsItem, &QAction::triggered, this, [this] { showPlaybackSettings(); });
    connect(backColorItem, &QAction::triggered, this, [this] { chooseBackColor(); });
    connect(wordColorItem, &QAction::triggered, this, [this] { chooseWordColor(); });
    connect(englishFontItem, &QAction::triggered, this, [this] { chooseEnglishFont(); });
    connect(chineseFontItem, &QAction::triggered, this, [this] { chooseChineseFont(); });
    connect(resetFontsItem, &QAction::triggered, this, [this] { resetFontsAndColors(); });
    connect(translucentItem, &QAction::triggered, this, [this] { toggleTranslucent(); });
    connect(exitItem, &QAction::triggered, this, [this] { exitBar(); });
}

// ---- Opening and closing ---------------------------------------------------------------

void MiniBar::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));

    // Fonts after the scaling: the stored sizes are applied as they are.
    applyFonts(core::StoredFont(sizeText(keptEnglishFontSize), keptEnglishFontName, wordLabels.templ().font),
               core::StoredFont(sizeText(keptChineseFontSize), keptChineseFontName, chineseLabel->font()));

    PracticeWindow::formLoad();

    // The stored sentence, kept within the lesson.
    const int count = Cursor.count();
    const int stored = lessons::RecordCursor::ClampedPosition(m_resumeAt, count);
    // The cursor is put one place before the stored sentence because the nextSentence call at the
    // end steps onto it. With 5 stored, the number label reads 4 here and 5 after that step. The
    // count label is filled here as well, since setNextCaption compares the two.
    Cursor.before(stored);
    sentenceNumberLabel->setText(QString::number(stored - 1));
    sentenceCountLabel->setText(QString::number(count));

    ownRepeatTimer(repeatTimer);
    // The speed ticks follow the shared speed menu's, which follows the
    // speed first: it is loaded before this connection is made.
    Forms::get<MenuHost>();
    connect(&playback::Playback::instance(), &playback::Playback::optionsChanged, this,
            [this] { syncSpeedTicks(); });
    // The signal only reports later changes, so the ticks are set once by hand for the speed
    // already in force.
    syncSpeedTicks();

    // Shown and playing; on the first sentence there is none to go back to.
    nextSentence();
}

void MiniBar::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // Stops a tick that is still due from stepping to another sentence while the bar closes.
    repeatTimer->setEnabled(false);
    // The template and the Chinese label hold the fonts in use, and the next formLoad reads them
    // back through sizeText. A font sized in pixels reports -1 points, which sizeText turns into
    // an empty text.
    keptEnglishFontSize = wordLabels.templ().font.pointSizeF();
    keptChineseFontSize = chineseLabel->font().pointSizeF();
    keptEnglishFontName = wordLabels.templ().font.family();
    keptChineseFontName = chineseLabel->font().family();
}

void MiniBar::readSettings(const SettingsStore &settings)
{
    Repeat->load(settings.value(Setting::MiniBarRepeatCount), settings.value(Setting::MiniBarRepeatInterval));
    // Colours; settings without them give the colours of "恢复默认".
    setWordColor(settings.color(Setting::MiniBarWordColor));
    m_backColor = settings.color(Setting::MiniBarBackColor);
    // The Chinese line is shown unless the setting says otherwise.
    setChineseShown(settings.number(Setting::MiniBarChineseShown) == 1);
    // Translucent only when the setting says so.
    const QString alpha = settings.value(Setting::MiniBarTranslucent);
    // Both tests are needed: Val reads a leading number, so "1x" would count as 1, and IsNumeric
    // turns it away.
    setTranslucent(vb::IsNumeric(alpha) && vb::Val(alpha) == 1);
    // Kept as text for now; formLoad brings it into range once it knows the number of sentences.
    m_resumeAt = settings.value(Setting::MiniBarPosition);
}

void MiniBar::storeSettings(SettingsStore &settings) const
{
    // The fonts are absent here because chooseFont and resetFontsAndColors write them to the
    // settings themselves. The position written is the one that formLoad later clamps and starts
    // from.
    settings.setValue(Setting::MiniBarRepeatCount, Repeat->countText());
    settings.setValue(Setting::MiniBarRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::MiniBarPosition, QString::number(Cursor.number()));
    settings.setValue(Setting::MiniBarChineseShown, chineseShownCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(Setting::MiniBarWordColor, core::ColorText(m_wordColor));
    settings.setValue(Setting::MiniBarBackColor, core::ColorText(m_backColor));
    settings.setValue(Setting::MiniBarTranslucent, m_translucent ? QStringLiteral("1") : QStringLiteral("0"));
}

void MiniBar::closeBar()
{
    leaveWindow();
}

void MiniBar::exitBar()
{
    exitWindow();
}

// ---- Playback settings ---------------------------------------------------------------

QString MiniBar::repeatCountText() const
{
    return Repeat->countText();
}

QString MiniBar::repeatIntervalText() const
{
    return Repeat->intervalText();
}

void MiniBar::setPlaybackSettings(const QString &count, const QString &interval)
{
    // Only the stored values change here. The pause is applied by showCurrentSentence, so the
    // timer is not touched in the middle of a sentence.
    Repeat->load(count, interval);
}

void MiniBar::showPlaybackSettings()
{
    Forms::Show<MiniPlaybackDialog>();
}

// ---- Sentences -----------------------------------------------------------------------

void MiniBar::setChineseLine(const QString &chinese)
{
    // Wrapping left on from the sentence before would make adjustSize fold a short line, so it is
    // switched off before the text is measured.
    chineseLabel->setWordWrap(false);
    chineseLabel->setText(chinese);
    const double natural = platform::FontMeasure(chineseLabel->font()).width(chinese);
    const lessons::WrappedLineBox box = lessons::WrappedLine(natural, m_chineseLine, mini::WrapRight(screenWidth()));
    // Remembered for relayoutWords, which must not shrink a wrapped box to its text.
    m_chineseWrapped = box.wrapped;
    if (box.wrapped) {
        chineseLabel->setWordWrap(true);
        // At least one pixel wide, since heightForWidth is asked with this width just below.
        const int w = std::max(1, Twips(box.width));
        // Glyphs from a fallback font can make the lines taller than the
        // font says: the box is never lower than its text.
        chineseLabel->resize(w, std::max(Twips(box.height), chineseLabel->heightForWidth(w)));
    } else {
        chineseLabel->adjustSize();
    }
}

void MiniBar::showCurrentSentence()
{
    playback::Playback &pb = playback::Playback::instance();
    // The Chinese line is set before the words because sizeBar, at the end, reads the label's
    // finished width and height.
    const lessons::SentenceFields f = lessons::CutRecord(CurRecord);
    setChineseLine(f.chinese);

    // A new sentence: counts 0, the pause of the current setting.
    Repeat->applyInterval();
    // A tick left over from the sentence before would otherwise repeat or skip the new one.
    repeatTimer->setEnabled(false);
    // Kept in a member so that readAgain can set it again. It goes to Playback before
    // playSentence, which passes no segment of its own and relies on the one set last.
    m_segment = pb.SegmentOf(f.times());
    pb.setSegment(m_segment);
    // With a count of 0, or with no current record, the sentence is shown in silence.
    if (Repeat->count() > 0 && Cursor.onRecord()) playSentence();
    else pb.StopPlayback(); // nothing of the sentence left sounds

    // The words must be placed before sizeBar, which works out the bar's size from their
    // positions.
    mini::LayoutMiniWords(wordLabels, f.english, m_barWidth, screenWidth(),
                          platform::FontMeasure(wordLabels.templ().font));
    sizeBar();
}

void MiniBar::sizeBar()
{
    const mini::BarBox box = mini::SizeMiniBar(wordLabels, ToTwips(chineseLabel->width()), ToTwips(chineseLabel->height()),
                                               chineseShownCheck->isChecked(), screenWidth());
    // The label is moved first because fitHeightToChineseLine reads its top edge. The width is
    // then changed with the old height kept, and the height follows in a second step.
    chineseLabel->move(Twips(mini::ChineseLeft), Twips(box.chineseTop));
    chineseLabel->setToolTip(mini::CountTip(sentenceCountLabel->text(), sentenceNumberLabel->text()));
    resizeBar(QSize(Twips(box.width), height()));
    fitHeightToChineseLine();
    WordCanvas->refresh();
}

void MiniBar::fitHeightToChineseLine()
{
    // Also runs by itself when the check changes, so it takes the label's present place and leaves
    // the width alone. The result is at least one pixel high.
    const double h = mini::BarHeight(ToTwips(chineseLabel->y()), ToTwips(chineseLabel->height()), chineseShownCheck->isChecked());
    resizeBar(QSize(width(), std::max(1, Twips(h))));
}

void MiniBar::resizeBar(const QSize &size)
{
    // The old geometry has to be read before resize, because keepOnScreen works out the new place
    // from where the bar was before it grew.
    const QRect before = geometry();
    resize(size);
    keepOnScreen(before);
}

void MiniBar::keepOnScreen(const QRect &before)
{
    // A window may have no screen to report; then an area of the screen's size starting at 0, 0 is
    // used.
    const QScreen *s = screen();
    const QRect area = s ? s->geometry() : QRect(QPoint(0, 0), platform::ScreenSize());
    const auto inTwips = [](const QRect &r) {
        return QRectF(ToTwips(r.x()), ToTwips(r.y()), ToTwips(r.width()), ToTwips(r.height()));
    };
    const QPointF at = mini::KeepGrownBarOnScreen(inTwips(before), QSizeF(ToTwips(width()), ToTwips(height())),
                                                  inTwips(area));
    const QPoint to(Twips(at.x()), Twips(at.y()));
    // Moves only on a real difference, so a bar that already fits stays where it is.
    if (to != pos()) move(to);
}

void MiniBar::setNextCaption()
{
    // Equal numbers mean the last sentence, as with 12 of 12. The next step then leads to the next
    // lesson or back to the first sentence, and the caption says which. Callers must update the
    // number label first. A lesson without sentences has 0 in both and counts as being at its end.
    if (sentenceCountLabel->text().toInt() != sentenceNumberLabel->text().toInt())
        nextItem->setText(QStringLiteral("下一句(&N) "));
    else if (playback::Playback::instance().autoNextLesson())
        nextItem->setText(QStringLiteral("下一课(&N) "));
    else
        nextItem->setText(QStringLiteral("首句(&F) "));
}

void MiniBar::nextSentence()
{
    // Enabled first and disabled again further down if the cursor ends on the first sentence. In a
    // lesson of three, stepping on from 3 without automatic lesson change wraps to 1, and the item
    // goes grey.
    previousItem->setEnabled(true);
    const lessons::RecordCursor::Step step = Cursor.next();
    if (step == lessons::RecordCursor::Step::PastLast) {
        if (playback::Playback::instance().autoNextLesson()) {
            // The bar closes and opens again on the next lesson; this
            // instance is gone afterwards.
            mini::NextLesson();
            return;
        }
        Cursor.first();
    }
    // A lesson without sentences shows nothing and plays nothing.
    sentenceNumberLabel->setText(QString::number(step == lessons::RecordCursor::Step::Empty ? 0 : Cursor.number()));
    // Tested after the wrap, so it covers the first opening, the return to the first sentence and
    // an empty lesson alike.
    if (Cursor.number() <= 1) previousItem->setEnabled(false);
    CurRecord = Cursor.record();
    showCurrentSentence();
    // Comes last because it reads the number label set above.
    setNextCaption();
}

void MiniBar::previousSentence()
{
    // Going back does not wrap round to the last sentence, unlike going forward.
    if (Cursor.number() <= 1) return; // there is none before the first
    Cursor.previous();
    sentenceNumberLabel->setText(QString::number(Cursor.number()));
    // Only the disabling is needed here: a cursor past the first sentence got there through
    // nextSentence, which left the item enabled. From 2 the step leads to 1 and the item goes
    // grey.
    if (Cursor.number() <= 1) previousItem->setEnabled(false);
    CurRecord = Cursor.record();
    showCurrentSentence();
    setNextCaption();
}

// ---- Sound -----------------------------------------------------------------------------

void MiniBar::playSentence()
{
    // Plays the segment last given to setSegment, so callers have to set it beforehand.
    playback::Playback::instance().PlaySegment();
}

void MiniBar::repeatOrNextSentence()
{
    // The timer's handler. A true answer means the tick has been dealt with inside RepeatControl;
    // only on false does the bar move on.
    if (!Repeat->replayOrFinished()) nextSentence();
}

void MiniBar::readAgain()
{
    if (!Cursor.onRecord()) return; // a lesson without sentences has nothing to read
    // A pending repeat is dropped and the count starts again.
    Repeat->cancelPendingRepeat();
    // Playback is shared with the rest of the program and may hold another segment by now, so the
    // bar's own is set again.
    playback::Playback::instance().setSegment(m_segment);
    playSentence();
}

void MiniBar::syncSpeedTicks()
{
    // The same ticks as the shared speed menu's.
    const MenuHost *menus = Forms::get<MenuHost>();
    // The ticks are copied, not worked out from the speed, so the two menus cannot disagree about
    // it.
    normalSpeedItem->setChecked(menus->normalSpeedItem->isChecked());
    slowSpeedItem->setChecked(menus->slowSpeedItem->isChecked());
}

void MiniBar::setNormalSpeed()
{
    // The shared menu makes the change and the ticks are copied back from it. Without the copy,
    // clicking the speed already in force would clear its tick, as Qt has flipped it by then.
    Forms::get<MenuHost>()->selectNormalSpeed();
    syncSpeedTicks();
}

void MiniBar::setSlowSpeed()
{
    // Another engine than the media player: its message, nothing changes.
    Forms::get<MenuHost>()->selectSlowSpeed();
    // Also needed when the change was refused: the click has already ticked this item, and the
    // copy takes the tick away again.
    syncSpeedTicks();
}

// ---- Appearance ----------------------------------------------------------------------

void MiniBar::setWordColor(const QColor &c)
{
    // Colours the template for words still to come and the loaded ones for the sentence on show.
    // The loop starts at 1 because 0 is the template, and exists passes over gaps in the
    // numbering. The Chinese line shares the colour.
    m_wordColor = c;
    wordLabels.templ().fore = c;
    for (int k = 1; k <= wordLabels.ubound(); ++k)
        if (wordLabels.exists(k)) wordLabels[k].fore = c;
    wordLabels.touch();
    look::SetTextColor(chineseLabel, c);
    WordCanvas->refresh();
}

void MiniBar::setTranslucent(bool on)
{
    m_translucent = on;
    translucentItem->setChecked(on);
    // 255 is opaque; 182 of 255 lets about 71 percent of the bar's own colour through.
    platform::SetWindowAlpha(this, on ? 182 : 255);
}

void MiniBar::setChineseShown(bool on)
{
    // setChecked signals only a change, and that signal is what fits the bar's height. If the
    // state is already right, only the caption is written and the height stays.
    chineseShownItem->setText(on ? kHideChinese : kShowChinese);
    chineseShownCheck->setChecked(on);
}

void MiniBar::toggleChineseShown()
{
    setChineseShown(!chineseShownCheck->isChecked());
}

void MiniBar::chooseWordColor()
{
    // The dialog works on a copy, so the member is untouched until the choice is confirmed.
    QColor c = m_wordColor;
    if (!platform::ChooseColor(c, this)) return; // cancelled: nothing changes
    setWordColor(c);
}

void MiniBar::chooseBackColor()
{
    QColor c = m_backColor;
    if (!platform::ChooseColor(c, this)) return;
    // paintEvent reads this member, so a repaint is enough and no label has to be changed.
    m_backColor = c;
    update();
}

void MiniBar::toggleTranslucent()
{
    // Starts from the member, not from the item's tick, which Qt has already flipped by the time
    // this runs. setTranslucent then sets tick and window to the same value.
    setTranslucent(!m_translucent);
}

// ---- Fonts -----------------------------------------------------------------------------

void MiniBar::applyFonts(const QFont &english, const QFont &chinese)
{
    // Changes fonts and the measures that depend on them, but moves nothing. Loaded words keep
    // their old places until relayoutWords runs, so a caller with a sentence on show must call
    // that next.
    const platform::FontMeasure en(english);
    LabelItem &t = wordLabels.templ();
    t.font = english;
    t.height = en.height();
    for (int k = 1; k <= wordLabels.ubound(); ++k)
        if (wordLabels.exists(k)) wordLabels[k].font = english;
    wordLabels.touch();
    chineseLabel->setFont(chinese);
    // Both measures are kept for the sentences to come. The Chinese one is turned from pixels into
    // twips: a spacing of 18 pixels becomes 18 × 15 = 270.
    m_barWidth = en.width(QStringLiteral("|"));
    // One line of a wrapped Chinese line, with the spacing a wrapped label
    // puts between its lines.
    m_chineseLine = QFontMetricsF(chinese).lineSpacing() * 15.0;
}

void MiniBar::relayoutWords()
{
    // The words keep their sentence; the Chinese line is measured again
    // only by the next sentence, unless it sizes itself to its text.
    mini::PlaceMiniWords(wordLabels, screenWidth(), platform::FontMeasure(wordLabels.templ().font));
    // An unwrapped label is fitted to its text again because the font may have changed, and
    // sizeBar then reads the new size.
    if (!m_chineseWrapped) chineseLabel->adjustSize();
    sizeBar();
}

void MiniBar::chooseFont(Setting size, Setting name, bool english)
{
    MainWindow &f6 = main();
    // The font on show opens the dialog and also serves as the fallback when the stored texts are
    // read back.
    const QFont shown = english ? wordLabels.templ().font : chineseLabel->font();
    QFont f = shown;
    // A cancelled dialog changes nothing.
    if (!platform::ChooseFont(f, this)) return;
    // A font here is a face and a size: the style picked is not taken.
    f6.settings.setValue(size, core::FontSizeText(f));
    f6.settings.setValue(name, core::FontNameText(f));
    // The choice is read back from the settings instead of being used directly, so the bar shows
    // what the stored size and name really give. The other line's present font is passed to
    // applyFonts unchanged.
    const QFont stored = core::StoredFont(f6.settings.value(size), f6.settings.value(name), shown);
    if (english) applyFonts(stored, chineseLabel->font());
    else applyFonts(wordLabels.templ().font, stored);
    relayoutWords();
}

void MiniBar::chooseEnglishFont()
{
    chooseFont(Setting::MiniBarEnglishFontSize, Setting::MiniBarEnglishFontName, true);
}

void MiniBar::chooseChineseFont()
{
    chooseFont(Setting::MiniBarChineseFontSize, Setting::MiniBarChineseFontName, false);
}

void MiniBar::resetFontsAndColors()
{
    MainWindow &f6 = main();
    // Goes through setWordColor so that the words on show change at once. The background needs
    // only the member and a repaint.
    setWordColor(core::StoredColor(SettingsStore::key(Setting::MiniBarWordColor).defaultText));
    m_backColor = core::StoredColor(SettingsStore::key(Setting::MiniBarBackColor).defaultText);
    update();
    // The fonts are stored at once; the colours when the bar closes.
    for (const Setting s : {Setting::MiniBarEnglishFontSize, Setting::MiniBarEnglishFontName,
                            Setting::MiniBarChineseFontSize, Setting::MiniBarChineseFontName})
        f6.settings.reset(s);
    // Read after the resets, so these are the default texts. The fonts in use are passed along as
    // fallbacks, and the words are then placed anew for the new sizes.
    const SettingsStore &settings = f6.settings;
    applyFonts(core::StoredFont(settings.value(Setting::MiniBarEnglishFontSize),
                                settings.value(Setting::MiniBarEnglishFontName), wordLabels.templ().font),
               core::StoredFont(settings.value(Setting::MiniBarChineseFontSize),
                                settings.value(Setting::MiniBarChineseFontName), chineseLabel->font()));
    relayoutWords();
}

// ---- The bar ------------------------------------------------------------------------------

double MiniBar::screenWidth() const
{
    // If the screen reports no width, 1024 pixels are assumed, or 15360 twips, so the layout does
    // not have to work with a width of 0.
    const int w = platform::ScreenSize().width();
    return ToTwips(w > 0 ? w : 1024);
}

// The canvas and the Chinese label cover the bar and receive the presses themselves, so their
// signals lead here just as mousePressEvent does. popup returns at once, unlike exec, so the code
// that follows does not wait for a choice.
void MiniBar::barPressed(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) platform::DragWindow(this);
    else barMenu->popup(platform::CursorPos());
}

void MiniBar::mousePressEvent(QMouseEvent *e)
{
    barPressed(e->button());
    e->accept();
}

void MiniBar::resizeEvent(QResizeEvent *)
{
    // The canvas is not in a layout, so it has to be stretched by hand whenever the bar changes
    // size.
    WordCanvas->setGeometry(rect());
}

void MiniBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills first, so that the edge is drawn on top. darker(125) divides the brightness by 1.25,
    // which leaves 80 percent of it.
    p.fillRect(rect(), m_backColor);
    // A hairline edge keeps the bar apart from a window of its own colour.
    p.setPen(m_backColor.darker(125));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle. On a bar
    // 300 wide they would fall on column 300, outside the window; one less puts them on 299.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
