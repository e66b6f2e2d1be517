/*
 * Runs a small frameless bar that shows one lesson sentence at a time, the English as separate
 * words above its Chinese line, and plays its sound. Opening puts the cursor just before the
 * stored sentence and takes one step forward. Each step fills CurRecord and hands it to
 * ShowMiniSentence, which sets the Chinese line, the sound and the words and then fits the bar
 * around them. The repeat timer either stays with the sentence or takes the same step again, so
 * the bar can go on by itself. Fonts pass from one opening to the next through the static Last
 * fields, while colours, position and repeat values pass through the settings.
 */
#include "windows/mini/Form3.h"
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
#include "windows/mini/Form9.h"
#include "windows/mini/MiniLauncher.h"
#include "windows/mini/MiniLayout.h"
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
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
    // A size that is not above 0 becomes an empty text. That covers LastFontSize before any bar
    // has closed and the -1 Qt reports for a font sized in pixels.
    return points > 0 ? vb::NumText(points) : QString();
}

// The menu owns the returned action, so the pointers kept in the members last only as long as AR1
// and its submenus.
QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The caption names what the next click does: "hide" while the Chinese line is shown, "show" while
// it is not.
const QString kHideChinese = QStringLiteral("隐藏中文(&C)");
const QString kShowChinese = QStringLiteral("显示中文(&C)");

} // namespace

// These outlive the window: formUnload writes the font values and formLoad reads them, while the
// place is handed to the base class by address in traits().
double Form3::LastLeft = 0;
double Form3::LastTop = 0;
double Form3::LastFontSize = 0;
double Form3::LastChineseSize = 0;
QString Form3::LastFontName;
QString Form3::LastChineseName;

PracticeWindow::Traits Form3::traits()
{
    return {playback::MiniOwner, 6, &LastLeft, &LastTop};
}

Form3::Form3(QWidget *parent) : PracticeWindow(traits(), parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString());
    // A bar without a frame, above every other window, and no window of its
    // own on the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Both colours must be set before buildControls, which copies m_wordColor into the word
    // template. readSettings replaces them with the stored ones.
    m_backColor = vb::ColorFromVb(0xFBF8F7);
    m_wordColor = QColor(0, 0, 0);
    // The size comes before the controls, because buildControls gives WordCanvas the whole of
    // rect().
    resize(Twips(mini::MinWidth), Twips(800));
    buildControls();
    buildMenu();
}

Form3::~Form3() = default;

// ---- Design state -----------------------------------------------------------------

void Form3::buildControls()
{
    WordCanvas = new LabelCanvas(this);
    WordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    WordCanvas->setGeometry(rect());
    WordCanvas->addArray(&Label1, 1);
    // Presses on a word and on the bare canvas end in the same handler, so the bar can be dragged
    // or its menu opened from anywhere on it.
    connect(WordCanvas, &LabelCanvas::labelPressed, this,
            [this](int, int, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { Form_MouseDown(b); });
    connect(WordCanvas, &LabelCanvas::backgroundPressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { Form_MouseDown(b); });

    // The template also serves as the record of the current English font: applyFonts writes it,
    // and formUnload and chooseFont read it back even when no word is loaded.
    LabelItem &t = Label1.templ();
    t.caption.clear();
    t.font = designEnglish();
    t.fore = m_wordColor;
    t.back = Qt::transparent;
    t.left = mini::WordsLeft;
    t.top = mini::WordsTop;
    t.width = 0;
    t.visible = false;

    // Created after WordCanvas, so Qt stacks it above the canvas, which covers the whole bar and
    // would otherwise take its place and its clicks.
    Label4 = new ui::ClickLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Plain text keeps Qt from reading angle brackets or other marks in a lesson line as rich
    // text.
    Label4->setTextFormat(Qt::PlainText);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4->setFont(designChinese());
    Label4->move(Twips(mini::ChineseLeft), Twips(420));
    connect(Label4, &ui::ClickLabel::pressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers) { Form_MouseDown(b); });

    // State holders the learner never sees.
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    // Label2 carries the number of the current sentence and Label3 the number of sentences, both
    // as text. setNextCaption takes equal values for the last sentence, so the starting values 0
    // and -1 are kept different.
    Label3 = new QLabel(QStringLiteral("-1"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    Check1 = new QCheckBox(QStringLiteral("显示中文"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Ticked before the signal is connected, so Check1_Click does not run while the bar is still
    // being built.
    Check1->setChecked(true);
    Check1->hide();
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Repeat = new playback::RepeatControl(Timer1, this);
    Cursor.setText(&main().lessonText);
}

void Form3::buildMenu()
{
    AR1 = new QMenu(this);
    AR1->setObjectName(QStringLiteral("AR1"));
    AR2 = item(AR1, "AR2", QStringLiteral("上一句(&B) "));
    AR3 = item(AR1, "AR3", QStringLiteral("下一句(&N) "));
    AR1->addSeparator();
    AR6 = item(AR1, "AR6", QStringLiteral("朗读(&R) "));
    PlayRate = AR1->addMenu(QStringLiteral("播放速度"));
    PlayRate->setObjectName(QStringLiteral("PlayRate"));
    NormalPlay = item(PlayRate, "NormalPlay", QStringLiteral("常速"));
    SlowPlay = item(PlayRate, "SlowPlay", QStringLiteral("慢速"));
    NormalPlay->setCheckable(true);
    SlowPlay->setCheckable(true);
    AR1->addSeparator();
    AR8 = item(AR1, "AR8", kHideChinese);
    AR4 = item(AR1, "AR4", QStringLiteral("播放设置(&P) "));
    AR11 = AR1->addMenu(QStringLiteral("界面设置"));
    AR11->setObjectName(QStringLiteral("AR11"));
    AR13 = item(AR11, "AR13", QStringLiteral("背景颜色"));
    AR12 = item(AR11, "AR12", QStringLiteral("字体颜色"));
    SetFont = AR11->addMenu(QStringLiteral("字体设置"));
    SetFont->setObjectName(QStringLiteral("SetFont"));
    EnglishFont = item(SetFont, "EnglishFont", QStringLiteral("英文字体"));
    ChineseFont = item(SetFont, "ChineseFont", QStringLiteral("中文字体"));
    ResetFont = item(AR11, "ResetFont", QStringLiteral("恢复默认"));
    AR11->addSeparator();
    AR16 = item(AR11, "AR16", QStringLiteral("界面半透明"));
    AR16->setCheckable(true);
    AR1->addSeparator();
    AR5 = item(AR1, "AR5", QStringLiteral("退出(&E) "));

    // triggered comes from a choice in the menu and not from setChecked, so syncSpeedTicks and
    // setTranslucent can set ticks without running these handlers again.
    connect(AR2, &QAction::triggered, this, [this] { AR2_Click(); });
    connect(AR3, &QAction::triggered, this, [this] { AR3_Click(); });
    connect(AR6, &QAction::triggered, this, [this] { AR6_Click(); });
    connect(NormalPlay, &QAction::triggered, this, [this] { NormalPlay_Click(); });
    connect(SlowPlay, &QAction::triggered, this, [this] { SlowPlay_Click(); });
    connect(AR8, &QAction::triggered, this, [this] { AR8_Click(); });
    connect(AR4, &QAction::triggered, this, [this] { AR4_Click(); });
    connect(AR13, &QAction::triggered, this, [this] { AR13_Click(); });
    connect(AR12, &QAction::triggered, this, [this] { AR12_Click(); });
    connect(EnglishFont, &QAction::triggered, this, [this] { EnglishFont_Click(); });
    connect(ChineseFont, &QAction::triggered, this, [this] { ChineseFont_Click(); });
    connect(ResetFont, &QAction::triggered, this, [this] { ResetFont_Click(); });
    connect(AR16, &QAction::triggered, this, [this] { AR16_Click(); });
    connect(AR5, &QAction::triggered, this, [this] { AR5_Click(); });
}

// ---- Opening and closing ---------------------------------------------------------------

void Form3::formLoad()
{
    setScaleFactor(platform::ScaleForDpi(this, false));

    // Fonts after the scaling: the stored sizes are applied as they are.
    applyFonts(core::StoredFont(sizeText(LastFontSize), LastFontName, Label1.templ().font),
               core::StoredFont(sizeText(LastChineseSize), LastChineseName, Label4->font()));

    // m_resumeAt, used just below, is filled in readSettings, so the settings must have been read
    // by the end of this call.
    PracticeWindow::formLoad();

    // The stored sentence, kept within the lesson.
    const int count = Cursor.count();
    const int stored = lessons::RecordCursor::ClampedPosition(m_resumeAt, count);
    // The cursor goes one place before the wanted sentence because the Command1_Click at the end
    // steps forward first. With 5 stored in a lesson of 20, Label2 reads 4 here, and the step then
    // shows sentence 5 and sets Label2 to 5.
    Cursor.before(stored);
    Label2->setText(QString::number(stored - 1));
    Label3->setText(QString::number(count));

    ownRepeatTimer(Timer1);
    // The speed ticks follow the shared speed menu's, which follows the
    // speed first: it is loaded before this connection is made.
    Forms::get<MenuHost>();
    connect(&playback::Playback::instance(), &playback::Playback::optionsChanged, this,
            [this] { syncSpeedTicks(); });
    syncSpeedTicks();

    // Shown and playing; on the first sentence there is none to go back to.
    Command1_Click();
}

void Form3::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // A tick after closing would step to another sentence and start its sound.
    Timer1->setEnabled(false);
    // These are the values formLoad applies, so the next bar opens in the fonts in use now,
    // whether they came from the dialog, a reset or the design.
    LastFontSize = Label1.templ().font.pointSizeF();
    LastChineseSize = Label4->font().pointSizeF();
    LastFontName = Label1.templ().font.family();
    LastChineseName = Label4->font().family();
}

void Form3::readSettings(const SettingsStore &settings)
{
    Repeat->load(settings.value(Setting::MiniBarRepeatCount), settings.value(Setting::MiniBarRepeatInterval));
    // Colours; settings without them give the colours of "恢复默认".
    setWordColor(settings.color(Setting::MiniBarWordColor));
    m_backColor = settings.color(Setting::MiniBarBackColor);
    // The Chinese line is shown unless the setting says otherwise.
    setChineseShown(settings.number(Setting::MiniBarChineseShown) == 1);
    // Translucent only when the setting says so.
    const QString alpha = settings.value(Setting::MiniBarTranslucent);
    // The text must be a number as a whole before its value counts: VB's Val reads leading digits,
    // so a text like "1x" would otherwise pass for 1. An empty text leaves the bar opaque.
    setTranslucent(vb::IsNumeric(alpha) && vb::Val(alpha) == 1);
    m_resumeAt = settings.value(Setting::MiniBarPosition);
}

void Form3::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::MiniBarRepeatCount, Repeat->countText());
    settings.setValue(Setting::MiniBarRepeatInterval, Repeat->intervalText());
    // The sentence number counts from 1 and returns through m_resumeAt, so the bar reopens on the
    // same sentence rather than the one after it. The fonts are not written here, since chooseFont
    // and ResetFont_Click store them at once.
    settings.setValue(Setting::MiniBarPosition, QString::number(Cursor.number()));
    settings.setValue(Setting::MiniBarChineseShown, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(Setting::MiniBarWordColor, core::ColorText(m_wordColor));
    settings.setValue(Setting::MiniBarBackColor, core::ColorText(m_backColor));
    settings.setValue(Setting::MiniBarTranslucent, m_translucent ? QStringLiteral("1") : QStringLiteral("0"));
}

void Form3::Command3_Click()
{
    leaveWindow();
}

void Form3::AR5_Click()
{
    exitWindow();
}

// ---- Playback settings ---------------------------------------------------------------

QString Form3::mcr() const
{
    return Repeat->countText();
}

QString Form3::mco() const
{
    return Repeat->intervalText();
}

// Takes the two texts in the form that mcr and mco return. The sentence on view is neither laid
// out nor played again.
void Form3::setPlaybackSettings(const QString &count, const QString &interval)
{
    Repeat->load(count, interval);
}

void Form3::AR4_Click()
{
    Forms::Show<Form9>();
}

// ---- Sentences -----------------------------------------------------------------------

void Form3::setChineseLine(const QString &chinese)
{
    // Wrapping is switched off first because the label may still be wrapped from the last
    // sentence, and adjustSize would then fold a short line instead of fitting it on one.
    Label4->setWordWrap(false);
    Label4->setText(chinese);
    const double natural = platform::FontMeasure(Label4->font()).width(chinese);
    const lessons::WrappedLineBox box = lessons::WrappedLine(natural, m_chineseLine, mini::WrapRight(screenWidth()));
    // Kept for relayoutWords, which may let the label size itself only when it is not wrapped.
    m_chineseWrapped = box.wrapped;
    if (box.wrapped) {
        Label4->setWordWrap(true);
        // At least one pixel, so that heightForWidth has a real width to work with.
        const int w = std::max(1, Twips(box.width));
        // Glyphs from a fallback font can make the lines taller than the
        // font says: the box is never lower than its text.
        Label4->resize(w, std::max(Twips(box.height), Label4->heightForWidth(w)));
    } else {
        Label4->adjustSize();
    }
}

// The Chinese line is set first and the words are placed before sizeBar, because sizeBar measures
// both. CurRecord must already hold the new record.
void Form3::ShowMiniSentence()
{
    playback::Playback &pb = playback::Playback::instance();
    const lessons::SentenceFields f = lessons::CutRecord(CurRecord);
    setChineseLine(f.chinese);

    // A new sentence: counts 0, the pause of the current setting.
    Repeat->applyInterval();
    // A repeat still waiting for the previous sentence would otherwise fire on this one.
    Timer1->setEnabled(false);
    // Kept in m_segment as well as handed to the player, so that AR6_Click can play this sentence
    // again later.
    m_segment = pb.SegmentOf(f.times());
    pb.setSegment(m_segment);
    // A repeat count of 0 shows the sentence without sound, and so does a cursor that stands on no
    // record.
    if (Repeat->count() > 0 && Cursor.onRecord()) Command4_Click();
    else pb.StopPlayback(); // nothing of the sentence left sounds

    // m_barWidth is the width of a "|" in the English font, so it has to come from the same font
    // as the FontMeasure passed beside it. applyFonts keeps the two in step.
    mini::LayoutMiniWords(Label1, f.english, m_barWidth, screenWidth(),
                          platform::FontMeasure(Label1.templ().font));
    sizeBar();
}

// Fits the window to words and a Chinese line that are already laid out. The layout sums work in
// twips and the widgets in pixels, hence the conversions on the way in and out.
void Form3::sizeBar()
{
    const mini::BarBox box = mini::SizeMiniBar(Label1, ToTwips(Label4->width()), ToTwips(Label4->height()),
                                               Check1->isChecked(), screenWidth());
    Label4->move(Twips(mini::ChineseLeft), Twips(box.chineseTop));
    Label4->setToolTip(mini::CountTip(Label3->text(), Label2->text()));
    resize(Twips(box.width), height());
    // Only the width was set above. This call sets the height, and it reads Label4's new top, so
    // it must come after the move.
    Check1_Click();
    WordCanvas->refresh();
}

// Runs when the tick changes and at the end of every sizeBar. Label4 is not hidden here: the tick
// only changes the height that BarHeight gives, and a bar that ends above the line no longer shows
// it.
void Form3::Check1_Click()
{
    const double h = mini::BarHeight(ToTwips(Label4->y()), ToTwips(Label4->height()), Check1->isChecked());
    resize(width(), std::max(1, Twips(h)));
}

// Tells in advance what Command1_Click will do. On sentence 12 of 12 it offers the next lesson if
// playback goes on by itself, and otherwise the first sentence; on 11 of 12 it offers the next
// sentence. Label2 must already hold the new number.
void Form3::setNextCaption()
{
    if (Label3->text().toInt() != Label2->text().toInt())
        AR3->setText(QStringLiteral("下一句(&N) "));
    else if (playback::Playback::instance().autoNextLesson())
        AR3->setText(QStringLiteral("下一课(&N) "));
    else
        AR3->setText(QStringLiteral("首句(&F) "));
}

// Steps forward and shows what it lands on. As the bar may be gone on return, a caller must not
// touch it afterwards; formLoad and Timer1_Timer both make this their last call.
void Form3::Command1_Click()
{
    AR2->setEnabled(true);
    const lessons::RecordCursor::Step step = Cursor.next();
    if (step == lessons::RecordCursor::Step::PastLast) {
        if (playback::Playback::instance().autoNextLesson()) {
            // The bar closes and opens again on the next lesson; this
            // instance is gone afterwards.
            mini::MiniNextLesson();
            // No member may be used after the call above, so the return has to follow it directly.
            return;
        }
        // Without automatic lesson change the lesson starts over: after sentence 12 of 12 comes
        // sentence 1.
        Cursor.first();
    }
    // A lesson without sentences shows nothing and plays nothing.
    Label2->setText(QString::number(step == lessons::RecordCursor::Step::Empty ? 0 : Cursor.number()));
    // Going back was enabled at the top of the method, so only the first sentence needs handling,
    // whether it was reached by opening or by starting over.
    if (Cursor.number() <= 1) AR2->setEnabled(false);
    CurRecord = Cursor.record();
    ShowMiniSentence();
    setNextCaption();
}

// Going back stops at the first sentence instead of wrapping round to the last, unlike the step
// forward.
void Form3::Command2_Click()
{
    if (Cursor.number() <= 1) return; // there is none before the first
    Cursor.previous();
    Label2->setText(QString::number(Cursor.number()));
    if (Cursor.number() <= 1) AR2->setEnabled(false);
    CurRecord = Cursor.record();
    ShowMiniSentence();
    setNextCaption();
}

// ---- Sound -----------------------------------------------------------------------------

void Form3::Command4_Click()
{
    // Plays whatever segment was set last, so a caller sets its segment first, as ShowMiniSentence
    // and AR6_Click do.
    playback::Playback::instance().PlaySegment();
}

void Form3::Timer1_Timer()
{
    // A true answer keeps the bar on its sentence; false moves it on through the same step that
    // opening uses, including the change to the next lesson.
    if (!Repeat->replayOrFinished()) Command1_Click();
}

void Form3::AR6_Click()
{
    if (!Cursor.onRecord()) return; // a lesson without sentences has nothing to read
    // A pending repeat is dropped and the count starts again.
    Repeat->cancelPendingRepeat();
    // The player is one shared instance and may have been given another segment since, so this
    // sentence's own is set again. The repeat count is not asked, so reading aloud works even when
    // it is 0.
    playback::Playback::instance().setSegment(m_segment);
    Command4_Click();
}

void Form3::syncSpeedTicks()
{
    // The same ticks as the shared speed menu's.
    const MenuHost *menus = Forms::get<MenuHost>();
    NormalPlay->setChecked(menus->normalSpeedItem->isChecked());
    SlowPlay->setChecked(menus->slowSpeedItem->isChecked());
}

void Form3::NormalPlay_Click()
{
    Forms::get<MenuHost>()->selectNormalSpeed();
    // Qt flips the tick of a checkable item before this handler runs. Reading both ticks back from
    // the shared menu puts them right, even when the speed did not change.
    syncSpeedTicks();
}

void Form3::SlowPlay_Click()
{
    // Another engine than the media player: its message, nothing changes.
    Forms::get<MenuHost>()->selectSlowSpeed();
    syncSpeedTicks();
}

// ---- Appearance ----------------------------------------------------------------------

void Form3::setWordColor(const QColor &c)
{
    m_wordColor = c;
    Label1.templ().fore = c;
    // The words already on the bar need the colour as well as the template, and the array may have
    // gaps, so each index is checked before use.
    for (int k = 1; k <= Label1.ubound(); ++k)
        if (Label1.exists(k)) Label1[k].fore = c;
    Label1.touch();
    look::SetTextColor(Label4, c);
    WordCanvas->refresh();
}

void Form3::setTranslucent(bool on)
{
    m_translucent = on;
    AR16->setChecked(on);
    // 255 is fully opaque; 182 of 255 is about 71 per cent.
    platform::SetWindowAlpha(this, on ? 182 : 255);
}

void Form3::setChineseShown(bool on)
{
    AR8->setText(on ? kHideChinese : kShowChinese);
    // A changed tick runs Check1_Click through the toggled signal and so resizes the bar. Setting
    // the value it already has sends no signal and leaves the size alone.
    Check1->setChecked(on);
}

void Form3::AR8_Click()
{
    setChineseShown(!Check1->isChecked());
}

void Form3::AR12_Click()
{
    QColor c = m_wordColor;
    if (!platform::ChooseColor(c, this)) return; // cancelled: nothing changes
    setWordColor(c);
}

void Form3::AR13_Click()
{
    QColor c = m_backColor;
    if (!platform::ChooseColor(c, this)) return;
    m_backColor = c;
    // The background is drawn only in paintEvent, so the new colour needs a repaint to show.
    update();
}

void Form3::AR16_Click()
{
    // The flag is turned round, not the item's tick, which Qt has already flipped by the time this
    // runs.
    setTranslucent(!m_translucent);
}

// ---- Fonts -----------------------------------------------------------------------------

void Form3::applyFonts(const QFont &english, const QFont &chinese)
{
    // Sets the fonts and the measures taken from them but places nothing. A caller must lay out
    // afterwards, by relayoutWords or, as in formLoad, by showing a sentence.
    const platform::FontMeasure en(english);
    LabelItem &t = Label1.templ();
    t.font = english;
    t.height = en.height();
    for (int k = 1; k <= Label1.ubound(); ++k)
        if (Label1.exists(k)) Label1[k].font = english;
    Label1.touch();
    Label4->setFont(chinese);
    m_barWidth = en.width(QStringLiteral("|"));
    // One line of a wrapped Chinese line, with the spacing a wrapped label
    // puts between its lines.
    m_chineseLine = QFontMetricsF(chinese).lineSpacing() * 15.0;
}

void Form3::relayoutWords()
{
    // The words keep their sentence; the Chinese line is measured again
    // only by the next sentence, unless it sizes itself to its text.
    mini::PlaceMiniWords(Label1, screenWidth(), platform::FontMeasure(Label1.templ().font));
    if (!m_chineseWrapped) Label4->adjustSize();
    // Last, because the bar's width, the top of the Chinese line and the height all follow from
    // the sizes settled above.
    sizeBar();
}

void Form3::chooseFont(Setting size, Setting name, bool english)
{
    MainWindow &f6 = main();
    const QFont shown = english ? Label1.templ().font : Label4->font();
    QFont f = shown;
    // A cancelled dialog changes nothing.
    if (!platform::ChooseFont(f, this)) return;
    // A font here is a face and a size: the style picked is not taken.
    f6.settings.setValue(size, core::FontSizeText(f));
    f6.settings.setValue(name, core::FontNameText(f));
    // The font is built from the stored texts on top of the one on view, so choosing a bold Arial
    // over a regular face gives a regular Arial. The bar thus shows what the stored values yield,
    // not what the dialog returned.
    const QFont stored = core::StoredFont(f6.settings.value(size), f6.settings.value(name), shown);
    if (english) applyFonts(stored, Label4->font());
    else applyFonts(Label1.templ().font, stored);
    relayoutWords();
}

void Form3::EnglishFont_Click()
{
    chooseFont(Setting::MiniBarEnglishFontSize, Setting::MiniBarEnglishFontName, true);
}

void Form3::ChineseFont_Click()
{
    chooseFont(Setting::MiniBarChineseFontSize, Setting::MiniBarChineseFontName, false);
}

// Resets the colours and the fonts only; translucency, the Chinese line and the repeat values stay
// as they are.
void Form3::ResetFont_Click()
{
    MainWindow &f6 = main();
    setWordColor(core::StoredColor(SettingsStore::key(Setting::MiniBarWordColor).defaultText));
    m_backColor = core::StoredColor(SettingsStore::key(Setting::MiniBarBackColor).defaultText);
    update();
    // The fonts are stored at once; the colours when the bar closes.
    for (const Setting s : {Setting::MiniBarEnglishFontSize, Setting::MiniBarEnglishFontName,
                            Setting::MiniBarChineseFontSize, Setting::MiniBarChineseFontName})
        f6.settings.reset(s);
    const SettingsStore &settings = f6.settings;
    applyFonts(core::StoredFont(settings.value(Setting::MiniBarEnglishFontSize),
                                settings.value(Setting::MiniBarEnglishFontName), Label1.templ().font),
               core::StoredFont(settings.value(Setting::MiniBarChineseFontSize),
                                settings.value(Setting::MiniBarChineseFontName), Label4->font()));
    relayoutWords();
}

// ---- The bar ------------------------------------------------------------------------------

double Form3::screenWidth() const
{
    const int w = platform::ScreenSize().width();
    // A screen that reports no width counts as 1024 pixels, so the wrapping limits are never
    // worked out from zero.
    return ToTwips(w > 0 ? w : 1024);
}

// Every button but the left opens the menu. popup returns at once, so the handler does not wait
// for a choice.
void Form3::Form_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) platform::DragWindow(this);
    else AR1->popup(platform::CursorPos());
}

void Form3::mousePressEvent(QMouseEvent *e)
{
    Form_MouseDown(e->button());
    e->accept();
}

void Form3::resizeEvent(QResizeEvent *)
{
    // The canvas has no layout to follow the window, and sizeBar and Check1_Click resize the bar
    // with each sentence. Without this, words beyond the old size would be cut off.
    WordCanvas->setGeometry(rect());
}

void Form3::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    // A hairline edge keeps the bar apart from a window of its own colour.
    p.setPen(m_backColor.darker(125));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given. A
    // bar of 300 by 40 therefore passes 299 by 39 to keep all four edges in view.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
