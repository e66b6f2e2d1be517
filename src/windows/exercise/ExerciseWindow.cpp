/*
 * Runs a spelling exercise one sentence at a time. The cursor picks a record of the main window's
 * lesson text, BuildExercise turns it into an attempt and lays out its words, and keys, buttons
 * and timers then act on that attempt. Typed letters pass through typingBoxKeyPress and
 * typedTextChanged; a submitted or filled word ends in applyCheck, which updates blanks, hints,
 * marks and score. The constructor only builds the controls, so openExercise has to load the
 * stored settings and show the first sentence. Hooks such as exerciseRules, afterBuild and
 * sentenceScored let a derived window set the rules and react.
 */
#include "windows/exercise/ExerciseWindow.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/ExerciseLayout.h"
#include "lessons/ExerciseScore.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/Widgets.h"
#include "windows/exercise/HintRow.h"
#include "windows/exercise/ScoreCurve.h"
#include "windows/practicebase/PracticeControls.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

using platform::Twips;

namespace exercise {

namespace {

constexpr int kWidth = 780, kHeight = 555; // 11700 × 8325 twips
constexpr int kBand = 38;
constexpr double kChineseWrap = 6800;      // twips
const QRect kWordCard(16, 68, kWidth - 32, 212);
// The right column is 190 pixels wide and ends level with the word card: 574 + 190 = 764, and the
// card runs from 16 over 780 - 32 = 748 pixels to the same 764.
constexpr int kColumn = 574;               // left of the right column

// The index is the hint code and also the number of the function key in the caption, so 3 stands
// for F3. Codes 0 to 2 have no caption, which is why the loop that builds the row starts at 3.
const char *const kHintCaptions[10] = {nullptr, nullptr, nullptr, "词长(F3)", "解释(F4)", "音标(F5)",
                                       "读音(F6)", "字母(F7)", "单词(F8)", "整句(F9)"};

// A button of the window; the typing box keeps the focus, the keys are the
// window's.
ImageButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &g,
                        look::Face face, const QString &tip = QString())
{
    ImageButton *b = look::MakeButton(parent, name, caption, g, face);
    b->setFocusPolicy(Qt::NoFocus);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// The match mark: a green round tick with its hint.
class MatchMark : public QWidget {
public:
    explicit MatchMark(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Picture10"));
        QFont f = font();
        f.setPointSizeF(9);
        setFont(f);
        // The width is the 22 pixels left for the tick, the measured text and 4 to spare. The font
        // is set first because the text is measured with it; a larger font set later would be cut
        // off at the right.
        resize(22 + QFontMetrics(f).horizontalAdvance(QStringLiteral("按空格继续")) + 4, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3c, 0xa0, 0x46));
        p.drawEllipse(QRectF(1, 1, 16, 16));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6)}));
        p.setPen(QColor(0x2e, 0x6b, 0x2a));
        p.drawText(QRect(21, 0, width() - 21, height()), Qt::AlignVCenter, QStringLiteral("按空格继续"));
    }
};

// The error mark: a small black cross.
class ErrorMark : public QWidget {
public:
    explicit ErrorMark(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Picture11"));
        resize(11, 11);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(1.5, 1.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 1.5), QPointF(1.5, 9.5));
    }
};

// The key code of the window's key table (F1 112 … F12 123).
int keyCode(int key)
{
    // F3 gives 112 + 2 = 114. Keys outside F1 to F24 give 0, which handleKey turns into a negative
    // hint code and so into no hint.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    return 0;
}

} // namespace

// m_design is set before buildControls runs, because the title, the place of the curve and the
// delay of the opening timer are read from it there.
ExerciseWindow::ExerciseWindow(const Traits &traits, const Design &design, QWidget *parent)
    : PracticeWindow(traits, parent), m_design(design)
{
    setWindowTitle(QStringLiteral("句读"));
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
    // hide the last-sentence tip as the pointer passes.
    setMouseTracking(true);
    resize(kWidth, kHeight);
    // The typing box keeps the keyboard through every click: a click on a
    // caption, a counter, a word or the window's body must not take it, or
    // the next letters typed would be lost.
    setFocusPolicy(Qt::NoFocus);
    buildControls();
}

ExerciseWindow::~ExerciseWindow() = default;

// ---- Design state -------------------------------------------------------------------

void ExerciseWindow::buildControls()
{
    // The word labels and their underlines, painted by one canvas under
    // every other control; a press where no label is moves the window.
    wordCanvas = new LabelCanvas(this);
    wordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    wordCanvas->setGeometry(0, 0, kWidth, kHeight);
    // The second argument is the id handed back on a press: 2 for underlines, 1 for words. The
    // handler below lets only id 1 through, so a press on an underline is not taken for a word.
    wordCanvas->addArray(&wordUnderlines, 2);
    wordCanvas->addArray(&wordLabels, 1);
    connect(wordCanvas, &LabelCanvas::labelPressed, this,
            [this](int id, int index, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                if (id == 1) wordLabelPressed(index, b);
            });
    connect(wordCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(wordCanvas, &LabelCanvas::backgroundMoved, this, [this] { hideLastSentenceTip(); });

    // The two templates hold the look given to words and underlines. They start hidden; the font
    // and the size of the word template are replaced in openExercise once the stored font is
    // known. The top of 1080 twips is 72 pixels, 4 below the upper edge of the word card.
    LabelItem &t = wordLabels.templ();
    t.caption = QStringLiteral("p");
    t.font = QFont(QStringLiteral("Arial"));
    t.font.setPointSizeF(18);
    t.back = QColor(255, 255, 255);
    t.fore = QColor(0, 0, 0);
    t.top = 1080;
    t.visible = false;
    LabelItem &lt = wordUnderlines.templ();
    lt.kind = LabelItem::Line;
    lt.fore = QColor(0x30, 0x30, 0x30);
    lt.visible = false;

    // Title band.
    look::MakeLabel(this, m_design.title, QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));
    for (int i : titleButtons.indexes()) titleButtons[i]->setFocusPolicy(Qt::NoFocus);
    titleLabel = look::MakeLabel(this, QString(), QPoint(40, 42), 11, look::Ink(), true);
    titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    settingsIcon = new ui::ClickLabel(this);
    settingsIcon->setObjectName(QStringLiteral("Image10"));
    settingsIcon->setPixmap(ui::SettingsIcon());
    settingsIcon->setGeometry(kWidth - 36, 42, 22, 22);
    settingsIcon->setCursor(Qt::PointingHandCursor);
    connect(settingsIcon, &ui::ClickLabel::clicked, this, [this] { settingsIconClicked(); });

    // Left margin mark of the words.
    wordMarginMark = new ui::Area(this, look::Accent().lighter(150));
    wordMarginMark->setObjectName(QStringLiteral("Picture4"));
    wordMarginMark->setGeometry(28, 78, 4, 184);

    // The marker of the current blank.
    wordMarker = new ui::Area(this, QColor(128, 128, 64));
    wordMarker->setObjectName(QStringLiteral("Picture5"));
    // The marker starts left of the window, out of sight. MoveWordMarker brings it to the current
    // blank and sends it back to the same x when no blank is left.
    wordMarker->setGeometry(-Twips(700), 0, Twips(lessons::MarkerSize), Twips(lessons::MarkerSize));
    // The marker lies above the canvas, so it lets the mouse through; otherwise a press on it
    // would reach neither the word beneath nor the canvas background.
    wordMarker->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Hint captions with their check images.
    for (int i = 3; i <= 9; ++i) {
        // Each hint takes 78 pixels: code 3 starts at 24 and code 9 at 24 + 6 × 78 = 492, left of
        // the right column at 574.
        const int x = 24 + (i - 3) * 78;
        hintCheckImages[i] = new ui::ClickLabel(this);
        hintCheckImages[i]->setObjectName(QStringLiteral("Image2_%1").arg(i));
        hintCheckImages[i]->setGeometry(x, 292, 16, 16);
        hintCheckImages[i]->setCursor(Qt::PointingHandCursor);
        connect(hintCheckImages[i], &ui::ClickLabel::released, this,
                [this, i](Qt::MouseButton, Qt::KeyboardModifiers) { checkImageClicked(i); });
        setCheckImage(i, false);
        hintCaptions[i] = new ui::ClickLabel(this, QString::fromUtf8(kHintCaptions[i]));
        hintCaptions[i]->setObjectName(QStringLiteral("Label14_%1").arg(i));
        QFont f = hintCaptions[i]->font();
        f.setPointSizeF(9.5);
        hintCaptions[i]->setFont(f);
        look::SetTextColor(hintCaptions[i], look::AccentDark());
        hintCaptions[i]->move(x + 19, 291);
        platform::AutoSize(hintCaptions[i]);
        hintCaptions[i]->setCursor(Qt::PointingHandCursor);
        // A double click gives the hint twice: its first click, then the
        // double click itself (the release after it is no click).
        connect(hintCaptions[i], &ui::ClickLabel::clicked, this, [this, i] {
            if (m_afterDoubleClick) m_afterDoubleClick = false;
            else requestHint(i);
        });
        connect(hintCaptions[i], &ui::ClickLabel::doubleClicked, this, [this, i] {
            m_afterDoubleClick = true;
            requestHint(i);
        });
    }

    // The Chinese line and its mask in the same place.
    chineseLabel = new QLabel(this);
    chineseLabel->setObjectName(QStringLiteral("Label4"));
    chineseLabel->setTextFormat(Qt::PlainText);
    chineseLabel->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(chineseLabel, look::Ink());
    chineseLabel->move(Twips(1065), Twips(4965));
    chineseMask = new ui::ClickLabel(this);
    chineseMask->setObjectName(QStringLiteral("Mask"));
    chineseMask->setFont(chineseLabel->font());
    look::SetTextColor(chineseMask, QColor(200, 200, 200));
    chineseMask->move(chineseLabel->pos());
    chineseMask->setToolTip(QStringLiteral("显示中文(F10)"));
    chineseMask->setCursor(Qt::PointingHandCursor);
    connect(chineseMask, &ui::ClickLabel::clicked, this, [this] { captionClicked(2); });

    hintRow = new HintRow(this);
    hintRow->move(Twips(360), Twips(5325));

    // Typing box with its marks.
    typingBox = new QLineEdit(this);
    typingBox->setObjectName(QStringLiteral("Text1"));
    typingBox->setGeometry(Twips(330), Twips(6810), Twips(7515), Twips(435));
    typingBox->setFont(look::PointFont(QStringLiteral("Arial"), 14.25));
    typingBox->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #d9cfbd; border-radius: 4px; padding: 0px; }"));
    typingBox->setTextMargins(0, 0, 0, 0);
    // Qt sends textChanged for setText and clear as well as for typing, so typedTextChanged also
    // runs when the code itself changes the box. inputOrigin tells it whether the learner or the
    // fill button was last at work.
    connect(typingBox, &QLineEdit::textChanged, this, [this] { typedTextChanged(); });
    matchMark = new MatchMark(this);
    matchMark->hide();
    errorMark = new ErrorMark(this);
    errorMark->hide();

    auto *prompt = new ui::Area(this, QColor(0xe7, 0xf4, 0xe4), QColor(0x8c, 0xc0, 0x84));
    donePrompt = prompt;
    donePrompt->setObjectName(QStringLiteral("DonePrompt"));
    QLabel *promptText = look::MakeLabel(donePrompt, QStringLiteral("请按空格/回车进入下一句，或按F1重做"), QPoint(8, 4), 9.5,
                                         QColor(0x2e, 0x6b, 0x2a));
    // The text starts 8 pixels in and the frame is 16 wider than the text, which leaves 8 on both
    // sides. The frame is sized after the label because it takes the label's width.
    donePrompt->setGeometry(typingBox->x(), typingBox->y() + typingBox->height() + 8, promptText->width() + 16, 24);
    donePrompt->hide();

    // Right column: the counter line, plays and pause, the buttons.
    const QColor soft = look::SoftInk();
    counterCaptions[0] = look::MakeLabel(this, QStringLiteral("第"), QPoint(Twips(8850), 348), 10, soft);
    sentenceNumberLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(606, 348), 10, look::AccentDark(), true);
    sentenceNumberLabel->setObjectName(QStringLiteral("Label7"));
    counterCaptions[1] = look::MakeLabel(this, QStringLiteral("句，"), QPoint(630, 348), 10, soft);
    counterCaptions[2] = look::MakeLabel(this, QStringLiteral("共"), QPoint(660, 348), 10, soft);
    sentenceCountLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(680, 348), 10, look::AccentDark(), true);
    sentenceCountLabel->setObjectName(QStringLiteral("Label6"));
    counterCaptions[3] = look::MakeLabel(this, QStringLiteral("句"), QPoint(704, 348), 10, soft);

    const practice::RepeatCounters counters =
        practice::MakeRepeatCounters(this, QPoint(kColumn, 378), QStringLiteral("Command6"), QStringLiteral("Command8"),
                                     QStringLiteral("Command10"), QStringLiteral("Command9"));
    repeatCountLabel = counters.count;
    intervalLabel = counters.interval;
    repeatCountUpButton = counters.countUp;
    repeatCountDownButton = counters.countDown;
    intervalUpButton = counters.intervalUp;
    intervalDownButton = counters.intervalDown;
    for (ImageButton *b : {repeatCountUpButton, repeatCountDownButton, intervalUpButton, intervalDownButton}) b->setFocusPolicy(Qt::NoFocus);
    connect(repeatCountUpButton, &ImageButton::clicked, this, [this] { increaseRepeatCount(); });
    connect(repeatCountDownButton, &ImageButton::clicked, this, [this] { decreaseRepeatCount(); });
    connect(intervalUpButton, &ImageButton::clicked, this, [this] { increaseInterval(); });
    connect(intervalDownButton, &ImageButton::clicked, this, [this] { decreaseInterval(); });

    // Two buttons of 92 with a gap of 6 make 190 pixels, the width of the next-sentence button
    // under them.
    redoButton = makeButton(this, QStringLiteral("Command5"), QStringLiteral("重做"), QRect(kColumn, 432, 92, 28),
                          look::Face::Quiet, QStringLiteral("重做当前句子(F1)"));
    fillButton = makeButton(this, QStringLiteral("Command15"), QStringLiteral("填写"), QRect(kColumn + 98, 432, 92, 28),
                           look::Face::Quiet, QStringLiteral("自动填写当前单词(F2)"));
    previousButton = makeButton(this, QStringLiteral("Command2"), QStringLiteral("上一句"), QRect(kColumn, 466, 92, 28),
                          look::Face::Quiet, QStringLiteral("上一句(PageUp)"));
    playButton = makeButton(this, QStringLiteral("Command4"), QStringLiteral("朗读"), QRect(kColumn + 98, 466, 92, 28),
                          look::Face::Primary, QStringLiteral("朗读(F12)"));
    nextButton = makeButton(this, QStringLiteral("Command1"), QStringLiteral("下一句"), QRect(kColumn, 500, 190, 30),
                          look::Face::Primary, QStringLiteral("下一句(PageDown)"));
    connect(nextButton, &ImageButton::clicked, this, [this] { nextSentence(); });
    connect(previousButton, &ImageButton::clicked, this, [this] { previousSentence(); });
    connect(playButton, &ImageButton::clicked, this, [this] { playSentence(); });
    connect(redoButton, &ImageButton::clicked, this, [this] { redoSentence(); });
    connect(fillButton, &ImageButton::clicked, this, [this] { fillInCurrentWord(); });
    // Pressing starts holdTimer. If the button stays down long enough, holdTimerTick starts
    // autoFillTimer, which fills word after word. The release stops both timers and resets the
    // hold, so the next press counts from the beginning.
    connect(fillButton, &ImageButton::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { holdTimer->setEnabled(true); });
    connect(fillButton, &ImageButton::mouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        holdTimer->setEnabled(false);
        autoFillTimer->setEnabled(false);
        fillHold.release();
    });
    connect(playButton, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });

    // The tip at the last sentence, with its link back to the first.
    auto *tip = new practice::LastSentenceTip(this);
    lastSentenceTip = tip;
    practice::ShowTipOverNextLesson(nextButton, tip);
    firstSentenceLink = tip->linkLabel;
    connect(firstSentenceLink, &ui::ClickLabel::clicked, this, [this] { backToFirstSentence(); });
    placeAroundText();

    // Scores: the sentence's and the lesson's; the window places them.
    sentenceScoreLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(-600, 0), 10.5, QColor(0xc0, 0x39, 0x2b), true);
    sentenceScoreLabel->setObjectName(QStringLiteral("Label9"));
    lessonScoreLabel = look::MakeLabel(this, QStringLiteral("0"), QPoint(-600, 0), 10.5, look::Ink(), true);
    lessonScoreLabel->setObjectName(QStringLiteral("Label18"));

    // The progress curve.
    curvePanel = new ScoreCurvePanel(this, m_design.curveTemplateLeft, m_design.curveInView);
    // In view, the panel stands at 193, 128 in pixels (2895 / 15 and 1920 / 15). Otherwise it is
    // parked at x = 820, past the window's width of 780, and is still drawn with each sentence.
    curvePanel->move(m_design.curveInView ? QPoint(Twips(2895), Twips(1920)) : QPoint(kWidth + 40, 0));
    // Closing the panel hands the keyboard back to the typing box, so the learner can go on
    // without a click.
    connect(curvePanel, &ScoreCurvePanel::closeRequested, this, [this] {
        curvePanel->hide();
        typingBox->setFocus();
    });
    connect(curvePanel, &ScoreCurvePanel::lessonScoreRequested, this, [this] { ShowLessonScore(); });

    // Timers.
    repeatTimer = new VbTimer(this, QStringLiteral("Timer1"));
    repeatTimer->setInterval(2111);
    repeatTimer->onTimer = [this] { repeatTimerTick(); };
    // The control drives the repeat timer and reports changes of count and pause by signal. The
    // two labels are written only from these signals, so the text shown follows the control
    // whichever button changed it.
    repeatControl = new playback::RepeatControl(repeatTimer, this);
    connect(repeatControl, &playback::RepeatControl::countChanged, this, [this] { repeatCountLabel->setText(repeatControl->countText()); });
    connect(repeatControl, &playback::RepeatControl::intervalChanged, this, [this] { intervalLabel->setText(repeatControl->intervalText()); });
    holdTimer = new VbTimer(this, QStringLiteral("Timer2"));
    holdTimer->setInterval(120);
    holdTimer->onTimer = [this] { holdTimerTick(); };
    autoFillTimer = new VbTimer(this, QStringLiteral("Timer3"));
    autoFillTimer->setInterval(30);
    autoFillTimer->onTimer = [this] { autoFillTimerTick(); };
    wordSoundTimer = new VbTimer(this, QStringLiteral("SoundTimer"));
    wordSoundTimer->setInterval(350);
    wordSoundTimer->onTimer = [this] { wordSoundTimerTick(); };
    openingTimer = new VbTimer(this, QStringLiteral("StartTimer"));
    openingTimer->setInterval(m_design.startDelay);
    openingTimer->onTimer = [this] { openingTimerTick(); };
    // The cursor gets the address of the main window's text, not a copy. It must have it before
    // openExercise asks for count() or moves to a sentence.
    sentenceCursor.setText(&main().lessonText);

    // Stacking: the canvas under everything, the marks over the box, the
    // panels over all.
    wordCanvas->lower();
    // Each raise puts a control above its siblings, so the last call wins: the curve panel covers
    // the tip, and the tip covers the hint panel and the marks.
    wordMarker->raise();
    matchMark->raise();
    errorMark->raise();
    hintRow->sentencePanel()->raise();
    lastSentenceTip->raise();
    curvePanel->raise();
}

void ExerciseWindow::placeAroundText()
{
    // The cast holds because buildControls creates the tip as a LastSentenceTip, so this may run
    // only after that. It is called again from openExercise once the scale factor is set.
    static_cast<practice::LastSentenceTip *>(lastSentenceTip)->fit(kWidth - 14, 528);
}

// ---- Opening and closing -------------------------------------------------------------

void ExerciseWindow::openExercise(const Opening &o)
{
    // The order below matters. The word font comes before the measurements, and the measurements,
    // the stored plays and the cursor's place come before nextSentence, which builds and lays out
    // the first sentence from them.
    MainWindow &f6 = main();

    // The sentence window's word font.
    wordLabels.templ().font = core::StoredFont(f6.settings.value(Setting::SentenceEnglishFontSize),
                                           f6.settings.value(Setting::SentenceEnglishFontName), wordLabels.templ().font);

    const QRect area = platform::WorkArea();
    // A work area of 1920 × 1040 at the origin has its centre at 959, 519; less 390 and 277, the
    // window's corner lands on 569, 242. With no valid area the window stays where it is.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this, false));
    placeAroundText();
    {
        const platform::FontMeasure words(wordLabels.templ().font);
        m_barWidth = words.width(QStringLiteral("|"));
        // The template word is placed so that it ends at the margin mark. The mark's right edge is
        // 28 + 4 = 32 pixels, or 480 twips; a "p" 200 twips wide gets left = 280, and whatever
        // follows it starts at 480.
        LabelItem &t = wordLabels.templ();
        t.width = words.width(t.caption);
        t.height = words.height();
        // Every line of words begins at the right edge of the margin mark.
        t.left = platform::ToTwips(wordMarginMark->x() + wordMarginMark->width()) - t.width;
        // Qt gives the line height in pixels; times 15 it becomes twips, the unit of kChineseWrap,
        // which goes to SetChineseLine with it.
        m_chineseLine = QFontMetricsF(chineseLabel->font()).lineSpacing() * 15.0;
    }

    repeatControl->load(o.countText, o.intervalText);
    applyChineseSetting();

    // The cursor is put just before the sentence to resume, because nextSentence below steps
    // forward before it shows anything. The stored position is clamped to the number of sentences,
    // since the lesson may now hold fewer.
    sentenceCursor.before(lessons::RecordCursor::ClampedPosition(o.resume, sentenceCursor.count()));
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
    sentenceCountLabel->setText(QString::number(sentenceCursor.count()));
    placeCounter();

    ownRepeatTimer(repeatTimer);
    // While this flag is set, nextSentence wraps at the end of the lesson where it would otherwise
    // go on to the next one.
    m_opening = true;
    // The first sentence runs hooks of the derived window that may close or delete this one. The
    // guarded pointer is tested before isUnloaded(), since a deleted window may not be asked
    // anything.
    QPointer<ExerciseWindow> self(this);
    nextSentence();
    if (!self || isUnloaded()) return;
    m_opening = false;
    // nextSentence enables the previous button before it moves, so after an ordinary step onto
    // sentence 1 it has to be disabled here.
    if (vb::Val(sentenceNumberLabel->text()) == 1) previousButton->setEnabled(false);

    ComputeLessonScore();
    startKeyPreview();
    openingTimer->setEnabled(true);
    // The main window is hidden last. If the opening ended early above, it is still on the screen.
    f6.hide();
}

void ExerciseWindow::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    // A timer left running could tick into a window that is being closed, for instance to replay
    // the sentence or fill in a word.
    for (VbTimer *t : {repeatTimer, holdTimer, autoFillTimer, wordSoundTimer, openingTimer}) t->setEnabled(false);
}

void ExerciseWindow::openingTimerTick()
{
    // The timer is stopped first so that the tick happens once. The focus is set here because
    // BuildExercise gives it only to a visible box, and during the opening the box may not be
    // visible yet.
    openingTimer->setEnabled(false);
    lastSentenceTip->hide();
    typingBox->setFocus();
}

// ---- The sentence ---------------------------------------------------------------------

void ExerciseWindow::BuildExercise()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    // The attempt is made anew from the lesson text between the cursor's start and end, so earlier
    // answers and hints for this sentence are gone. redoSentence relies on this and simply builds
    // again without moving the cursor.
    attempt.buildAt(f6.lessonText, sentenceCursor.start(), sentenceCursor.end(), exerciseRules(), f6.phraseList);

    // The Chinese line, wrapped when it is too long, and its mask.
    ui::SetChineseLine(chineseLabel, attempt.SenChinese(), m_chineseLine, kChineseWrap);
    chineseLabel->setToolTip(attempt.SenChinese());
    // Applied for each sentence, so Chinese revealed by F10 or by a click on the mask is covered
    // again on the next one unless the setting shows it.
    applyChineseSetting();
    // The mask copies wrapping and size from the real line, which SetChineseLine has just settled;
    // it then covers the same place whether the text takes one line or more. The hint row is set
    // below by the same height.
    chineseMask->setWordWrap(chineseLabel->wordWrap());
    chineseMask->setText(lessons::ChineseMask(attempt.SenChinese()));
    chineseMask->resize(chineseLabel->size());
    hintRow->placeAt(chineseLabel->y() + chineseLabel->height() + Twips(120));

    // The sentence's stretch of the recording; its plays start from 0.
    pb.setSegment(pb.SegmentOf(attempt.times()));
    repeatControl->applyInterval();
    // A repeat still waiting from the sentence before would otherwise play the stretch just set
    // for this one.
    repeatTimer->setEnabled(false);

    placeCounter();

    // The words.
    lessons::ExerciseFlow flow;
    flow.liftLimit = m_design.liftLimit;
    flow.barWidth = m_barWidth;
    lessons::LayoutExercise(wordLabels, wordUnderlines, attempt, flow, platform::FontMeasure(wordLabels.templ().font));
    // The word labels are items painted by the canvas, not widgets, so changes to them show only
    // after a refresh. The marker is moved later in this method because its place is read from the
    // finished layout.
    wordCanvas->refresh();
    DrawScoreCurve();
    curvePanel->hide();
    MoveWordMarker();

    // A fresh attempt in the typing box.
    typingBox->setReadOnly(false);
    if (typingBox->isVisible()) typingBox->setFocus();
    // Clearing old text triggers typedTextChanged against the new attempt, which may touch the
    // marks, so both marks are hidden after it.
    typingBox->clear();
    donePrompt->hide();
    hintRow->setStatus(m_design.hintPrompt);
    // ClearHints goes first: it empties the row, stops a delayed word sound and enables the fill
    // button again. In the other order it would wipe out the hints AutoHints gives for the first
    // blank.
    ClearHints();
    AutoHints();
    matchMark->hide();
    errorMark->hide();
    playButton->setEnabled(true);
    // The hook runs last, when words, segment, hints and typing box are ready. It may close the
    // window, so callers check isUnloaded() before going on.
    afterBuild();
}

void ExerciseWindow::applyChineseSetting()
{
    showChineseLine(chineseShown == 1);
}

void ExerciseWindow::showChineseLine(bool on)
{
    chineseLabel->setVisible(on);
    chineseMask->setVisible(!on);
}

void ExerciseWindow::placeCounter()
{
    // "第 n 句，共 m 句", each part after the one before.
    auto after = [](QLabel *prev, QLabel *next, int gap) {
        next->move(prev->x() + prev->width() + gap, next->y());
    };
    // The labels are fitted to their new digits first, since every position after them is computed
    // from their widths. Placement then runs from left to right, each part using the final place
    // of the one before.
    sentenceNumberLabel->adjustSize();
    sentenceCountLabel->adjustSize();
    const double number = lessons::CounterLeft(platform::ToTwips(counterCaptions[0]->x()),
                                      platform::ToTwips(counterCaptions[0]->width()),
                                      platform::ToTwips(sentenceNumberLabel->width()), m_design.numberWideGap,
                                      m_design.numberNarrowGap);
    // CounterLeft works in twips, so pixel values are converted on the way in and its result on
    // the way out. The gaps for the number come from the design; those for the count are fixed at
    // 40 and 70.
    sentenceNumberLabel->move(Twips(number), sentenceNumberLabel->y());
    after(sentenceNumberLabel, counterCaptions[1], 2);
    after(counterCaptions[1], counterCaptions[2], 2);
    const double count = lessons::CounterLeft(platform::ToTwips(counterCaptions[2]->x()),
                                     platform::ToTwips(counterCaptions[2]->width()),
                                     platform::ToTwips(sentenceCountLabel->width()), 40, 70);
    sentenceCountLabel->move(Twips(count), sentenceCountLabel->y());
    after(sentenceCountLabel, counterCaptions[3], 2);
}

void ExerciseWindow::showCurrentSentence()
{
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
    BuildExercise();
    if (isUnloaded()) return;
    // The caption tells where the next press leads. At 11 of 12 it is the next sentence; at 12 of
    // 12 it is the next lesson when lessons follow on automatically, and otherwise the first
    // sentence. In that last case the tip, whose link goes to the same place, is hidden.
    if (sentenceCursor.number() != int(vb::Val(sentenceCountLabel->text()))) {
        setNextCaption(QStringLiteral("下一句"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        setNextCaption(QStringLiteral("下一课"));
    } else {
        setNextCaption(QStringLiteral("首句"));
        lastSentenceTip->hide();
    }
}

void ExerciseWindow::setNextCaption(const QString &caption)
{
    nextButton->setCaption(caption);
}

// ---- Moving through the lesson ----------------------------------------------------------

void ExerciseWindow::nextSentence()
{
    // The button is enabled up front, and the branches below that return to the start or find no
    // sentence disable it again.
    previousButton->setEnabled(true);
    const bool autoNext = playback::Playback::instance().autoNextLesson();
    if (starredWalk()) {
        if (sentenceCursor.nextStarred()) {
            showCurrentSentence();
            return;
        }
        // The opening never changes the lesson: it wraps instead.
        if (autoNext && !m_opening) {
            // The hook may close this window to change the lesson, so the method returns at once
            // and touches no member afterwards.
            nextLessonAtEnd();
            return;
        }
        // When no sentence carries a star, firstStarred fails and the walk falls back to the first
        // sentence, so there is still something to show.
        if (!sentenceCursor.firstStarred()) sentenceCursor.first();
        previousButton->setEnabled(false);
        showCurrentSentence();
        return;
    }
    switch (sentenceCursor.next()) {
    case lessons::RecordCursor::Step::Moved:
        showCurrentSentence();
        return;
    case lessons::RecordCursor::Step::Empty:
        // A lesson without sentences: nothing to stand on.
        previousButton->setEnabled(false);
        showCurrentSentence();
        // showCurrentSentence has just written the cursor's number into the label; for an empty
        // lesson it is replaced by 0, to agree with the count.
        sentenceNumberLabel->setText(QStringLiteral("0"));
        return;
    case lessons::RecordCursor::Step::PastLast:
        break;
    }
    if (autoNext && !m_opening) {
        nextLessonAtEnd();
        return;
    }
    sentenceCursor.first();
    previousButton->setEnabled(false);
    showCurrentSentence();
}

void ExerciseWindow::previousSentence()
{
    // Going back leaves the last sentence, so the caption that offered the next lesson or the
    // first sentence no longer applies.
    setNextCaption(QStringLiteral("下一句"));
    lastSentenceTip->hide();
    if (starredWalk()) {
        if (!sentenceCursor.previousStarred()) return;
    } else {
        if (sentenceCursor.number() <= 1) return;
        sentenceCursor.previous();
        // Stepping from sentence 2 to 1 disables the button, and PageUp with it, because handleKey
        // checks the button before going back. A starred walk does not disable it; with no earlier
        // star the method just returns.
        if (sentenceCursor.number() <= 1) previousButton->setEnabled(false);
    }
    sentenceNumberLabel->setText(QString::number(sentenceCursor.number()));
    BuildExercise();
}

void ExerciseWindow::backToFirstSentence()
{
    // first() runs when the walk is not starred or when no star is found. In a starred walk that
    // has one, firstStarred has already moved the cursor and the second move is skipped.
    if (!starredWalk() || !sentenceCursor.firstStarred()) sentenceCursor.first();
    previousButton->setEnabled(false);
    showCurrentSentence();
    lastSentenceTip->hide();
}

void ExerciseWindow::redoSentence()
{
    BuildExercise();
}

// ---- Playing ---------------------------------------------------------------------------

void ExerciseWindow::playSentence()
{
    // A play by hand replaces a repeat still waiting in its pause.
    repeatControl->cancelPendingRepeat();
    playback::Playback::instance().PlaySegment();
    typingBox->setFocus();
}

void ExerciseWindow::repeatTimerTick()
{
    // After the last play the window waits for the learner.
    repeatControl->replayOrFinished();
}

// These four only pass the request on. The new value reaches its label through the countChanged
// and intervalChanged signals connected in buildControls.
void ExerciseWindow::increaseRepeatCount() { repeatControl->increaseCount(); }
void ExerciseWindow::decreaseRepeatCount() { repeatControl->decreaseCount(); }
void ExerciseWindow::increaseInterval() { repeatControl->increaseInterval(); }
void ExerciseWindow::decreaseInterval() { repeatControl->decreaseInterval(); }

// ---- Typing and judging ------------------------------------------------------------------

bool ExerciseWindow::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    return control == typingBox && typingBoxKeyPress(event);
}

// Runs before the box takes the key. True means the key is used up; false lets the box insert or
// delete the character itself, after which typedTextChanged follows.
bool ExerciseWindow::typingBoxKeyPress(QKeyEvent *e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QString text = e->text();
    // Only keys that give a character are key presses of the box.
    if (!enter && text.isEmpty()) return false;
    const QChar ch = enter ? QChar(13) : text.at(0);
    // Control characters from Ctrl combinations are left to the box, such as code 1 for Ctrl+A.
    // Backspace, code 8, is let through to classifyKey, and both Enter keys have already become
    // 13.
    if (!enter && ch.unicode() < 32 && ch != QChar(8)) return false;
    // Marks the coming change as the learner's own. fillInCurrentWord sets 2, and it stays 2 until
    // the next key typed here.
    inputOrigin = 1;
    QString before = typingBox->text();
    // Only the text left of the insertion point counts. With "hello" in the box and the caret
    // after the third letter this is "hel"; with "ll" selected it is "he", because the selection
    // is about to be replaced.
    before.truncate(typingBox->hasSelectedText() ? typingBox->selectionStart() : typingBox->cursorPosition());
    const lessons::KeyOutcome k = attempt.classifyKey(ch, before);
    if (k.clickSound) playKeyClick();
    switch (k.action) {
    case lessons::KeyAction::Drop:
        return true;
    case lessons::KeyAction::Submit:
        CheckWord();
        return true;
    case lessons::KeyAction::NextSentence:
        nextSentence();
        return true;
    case lessons::KeyAction::Type:
        break;
    }
    return false;
}

int ExerciseWindow::typedWidth() const
{
    return QFontMetrics(typingBox->font()).horizontalAdvance(typingBox->text());
}

void ExerciseWindow::showMatchMark(bool on)
{
    if (!on) {
        matchMark->hide();
        return;
    }
    // The mark follows the typed text. With the box at x = 22 and text 50 pixels wide, left is 22
    // + 4 + 50 = 76. The hidden cross is moved along as well, 6 pixels further at 82.
    const int left = typingBox->x() + 4 + typedWidth();
    const int mid = typingBox->y() + typingBox->height() / 2;
    matchMark->move(left + Twips(m_design.matchMarkGap), mid - matchMark->height() / 2);
    matchMark->show();
    errorMark->hide();
    errorMark->move(left + Twips(90), mid - errorMark->height() / 2);
}

void ExerciseWindow::typedTextChanged()
{
    const QString typed = typingBox->text();
    if (exerciseRules().typedTextChoosesBlank) {
        // The typed text picks the blank it is aimed at.
        attempt.chooseBlank(typed);
        MoveWordMarker();
        // Text set by the fill button still picks its blank and moves the marker, but stops here,
        // so it brings up no match mark and no word information.
        if (inputOrigin != 1) return;
    }
    if (!attempt.blankLeft()) return;
    // Any later change makes the verdict on the previous text stale, so the cross goes before the
    // new text is compared.
    errorMark->hide();
    if (!attempt.fullMatch(typed)) {
        matchMark->hide();
        return;
    }
    showMatchMark(true);
    if (!exerciseRules().typedTextChoosesBlank) return;
    // The word spelled in full: its information, free of charge.
    const lessons::HintOutcome out = attempt.fullMatchInfo(main().dictionary);
    showOutcome(out);
    hintRow->hidePrompt();
    hintRow->layoutRow();
}

void ExerciseWindow::CheckWord()
{
    if (!attempt.blankLeft()) return;
    // Marks a pasted text may hold are dropped from the box first; where the
    // typed text picks its blank, the cleaned text picks it.
    const QString cleaned = lessons::WithoutSubmitMarks(typingBox->text());
    if (cleaned != typingBox->text()) typingBox->setText(cleaned);
    applyCheck(attempt.checkWord(typingBox->text()));
}

void ExerciseWindow::applyCheck(const lessons::CheckResult &r)
{
    // Both CheckWord and fillInCurrentWord end here. A result that was not checked leaves box,
    // marks and hints as they are.
    if (!r.checked) return;
    if (r.right) {
        playRightWord();
        lessons::ShowBlanks(wordLabels, wordUnderlines, attempt);
        wordCanvas->refresh();
        // The attempt has already moved past the solved blank, so the box is emptied and the old
        // hints are cleared before the marker and the automatic hints turn to the next one.
        typingBox->clear();
        ClearHints();
        MoveWordMarker();
        AutoHints();
        if (r.completed) {
            donePrompt->show();
            donePrompt->raise();
            hintRow->setStatus(QStringLiteral("(拼写完成)"));
            sentenceCompleted();
            // A read-only box takes no more letters, yet its keys still pass through
            // typingBoxKeyPress, so Space or Enter can lead on to the next sentence as the prompt
            // says.
            typingBox->setReadOnly(true);
            // The fill button is disabled now and hears no release: a hold
            // ends here.
            fillButton->setEnabled(false);
            holdTimer->setEnabled(false);
            autoFillTimer->setEnabled(false);
            fillHold.release();
            if (r.score) ScoreSentence(*r.score);
        }
        errorMark->hide();
    } else {
        playEffect(QStringLiteral("\\soundeffect\\wordwrong.wav"));
        if (typingBox->text() != r.boxText) {
            // Signals are blocked while the corrected text goes in. Otherwise typedTextChanged
            // would take it for fresh input and could choose another blank.
            const QSignalBlocker quiet(typingBox);
            typingBox->setText(r.boxText);
        }
        const int mid = typingBox->y() + typingBox->height() / 2;
        errorMark->move(typingBox->x() + 4 + typedWidth() + Twips(90), mid - errorMark->height() / 2);
        errorMark->show();
        errorMark->raise();
        // A selected part is replaced by the next letter typed, so the learner can correct it
        // straight away. With nothing to select, the caret goes to the end.
        if (r.selLength > 0) typingBox->setSelection(r.selStart, r.selLength);
        else typingBox->setCursorPosition(int(typingBox->text().size()));
    }
    matchMark->hide();
}

void ExerciseWindow::ScoreSentence(int score)
{
    sentenceScoreLabel->setText(QString::number(score));
    sentenceScoreLabel->adjustSize();
    if (score == 100) playEffect(QStringLiteral("\\soundeffect\\Sen100.wav"));
    // The hook comes between the curve and the lesson score on purpose: ComputeLessonScore reads
    // the main window's lesson text, so a score the hook writes there is already counted.
    DrawScoreCurve();
    sentenceScored();
    ComputeLessonScore();
}

void ExerciseWindow::MoveWordMarker()
{
    if (const auto place = lessons::WordMarkerPlace(wordLabels, attempt)) {
        wordMarker->move(Twips(place->left), Twips(place->top));
        wordMarker->show();
    } else {
        wordMarker->move(-Twips(700), wordMarker->y());
    }
}

// ---- Hints ------------------------------------------------------------------------------

void ExerciseWindow::ClearHints()
{
    attempt.clearHints();
    hintRow->clear();
    // A word sound still waiting belongs to the blank just left and would otherwise be heard over
    // the next one.
    wordSoundTimer->setEnabled(false);
    fillButton->setEnabled(true);
}

void ExerciseWindow::showOutcome(const lessons::HintOutcome &out)
{
    hintRow->showHints(out);
    // A delayed sound is kept in m_pendingSound and played 350 ms later by wordSoundTimer. There
    // is one slot, so a later delayed sound replaces one still waiting. Other sounds play at once,
    // and an empty path plays nothing.
    if (out.soundDelayed) {
        m_pendingSound = out.soundPath;
        wordSoundTimer->setEnabled(true);
    } else if (!out.soundPath.isEmpty()) {
        playWordSound(out.soundPath);
    }
}

void ExerciseWindow::ShowHint()
{
    if (!attempt.blankLeft()) {
        hintRow->layoutRow();
        return;
    }
    // hintCode must be set beforehand, as requestHint does for clicks and handleKey for function
    // keys.
    showOutcome(attempt.showHint(hintCode, main().dictionary));
    hintRow->hidePrompt();
    hintRow->layoutRow();
}

void ExerciseWindow::AutoHints()
{
    const lessons::AutoHintFlags flags = autoHintFlags();
    // With no flag set or no blank left, the prompt text in the row stays; it gives way only when
    // a hint is really shown.
    if (attempt.blankLeft() && std::any_of(flags.begin(), flags.end(), [](bool f) { return f; })) {
        showOutcome(attempt.autoHints(flags, main().dictionary));
        hintRow->hidePrompt();
    }
    hintRow->layoutRow();
}

void ExerciseWindow::wordSoundTimerTick()
{
    wordSoundTimer->setEnabled(false);
    if (!m_pendingSound.isEmpty()) playWordSound(m_pendingSound);
}

void ExerciseWindow::requestHint(int index)
{
    hintCode = index;
    ShowHint();
}

void ExerciseWindow::fillInCurrentWord()
{
    // Set before the text goes into the box, because setText calls typedTextChanged at once and
    // that reads it.
    inputOrigin = 2;
    typingBox->setFocus();
    // Nothing left to fill, nothing to pay.
    if (!attempt.blankLeft()) return;
    ClearHints();
    // The caption is fetched before the box changes, since the change may choose a blank. A word
    // shown as "Hello" is entered as "hello".
    typingBox->setText(attempt.token(attempt.CurrentBlank()).caption.toLower());
    applyCheck(attempt.autoFill());
}

void ExerciseWindow::holdTimerTick()
{
    // Ticks come every 120 ms while the button is down, and tick() tells when the hold has lasted
    // long enough. From then on autoFillTimer fills one word every 30 ms until the release, or
    // until applyCheck stops it at the end of the sentence.
    if (fillHold.tick()) autoFillTimer->setEnabled(true);
}

void ExerciseWindow::autoFillTimerTick()
{
    fillInCurrentWord();
}

void ExerciseWindow::tellHintsByKeysOnly()
{
    platform::MsgBox(QStringLiteral("听写测试模式下请按相应按键进行提示"), platform::vbInformation,
                     QStringLiteral("提示"));
}

void ExerciseWindow::setCheckImage(int code, bool on)
{
    // The code must be 3 to 9, the indexes for which buildControls makes an image. The property
    // keeps the picture's file name, which the scaled pixmap itself does not carry.
    hintCheckImages[code]->setPixmap(ui::CheckPicture(on).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    hintCheckImages[code]->setProperty("picture", ui::CheckPictureFile(on));
}

// ---- Scores -----------------------------------------------------------------------------

void ExerciseWindow::DrawScoreCurve()
{
    curvePanel->plot->draw(attempt.SenScores());
    // The label shows the latest score in the sentence's history, so a sentence opened again
    // starts with its last result and not with 0.
    sentenceScoreLabel->setText(lessons::LatestScoreText(attempt.SenScores()));
    sentenceScoreLabel->adjustSize();
}

void ExerciseWindow::ComputeLessonScore()
{
    // A lesson without sentences keeps the score shown.
    if (const auto score = lessons::LessonScore(main().lessonText)) {
        lessonScoreLabel->setText(QString::number(*score));
        lessonScoreLabel->adjustSize();
    }
}

void ExerciseWindow::ShowLessonScore()
{
    // The message box waits for an answer, so playback is stopped first and does not run on behind
    // it.
    playback::Playback::instance().StopPlayback();
    platform::MsgBox(lessons::LessonScoreMessage(lessonScoreLabel->text()), platform::vbOKOnly | platform::vbInformation,
                     lessons::LessonScoreTitle);
    typingBox->setFocus();
}

// ---- Keys, mouse and the rest --------------------------------------------------------------

void ExerciseWindow::handleKey(int key, Qt::KeyboardModifiers)
{
    QPointer<ExerciseWindow> self(this);
    // Esc minimises; the window keeps its caption.
    if (key == Qt::Key_Escape) showMinimized();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        nextSentence();
        break;
    case Qt::Key_PageUp:
        // The button's state is the rule for the key too, so PageUp does nothing on the first
        // sentence.
        if (previousButton->isEnabled()) previousSentence();
        break;
    case Qt::Key_F1:
        redoSentence();
        break;
    case Qt::Key_F2:
        fillInCurrentWord();
        break;
    case Qt::Key_F10:
        showChineseLine(true);
        break;
    case Qt::Key_F11:
        functionKey11();
        break;
    case Qt::Key_F12:
        playSentence();
        break;
    default:
        otherKey(key);
        break;
    }
    // A step to the next sentence can close or delete the window; nothing of it may be used after
    // that.
    if (!self || isUnloaded()) return;
    // F3 gives 114 - 111 = 3 and F10 gives 10, so F3 to F10 go on to ShowHint. F1 and F2 give 1
    // and 2 and stop at the lower bound, F11 gives 11 and stops at the upper, and PageDown gives
    // -111.
    hintCode = keyCode(key) - 111;
    if (hintCode > 2 && hintCode < 11) ShowHint();
}

void ExerciseWindow::altTapped()
{
    playback::Playback::instance().ToggleSpeed();
}

void ExerciseWindow::captionClicked(int index)
{
    // Index 0 opens the curve and 2 uncovers the Chinese line; other values do nothing. The
    // uncovering leaves chineseShown as it is, so it lasts until the setting is next applied.
    if (index == 0) {
        curvePanel->show();
        curvePanel->raise();
    } else if (index == 2) {
        showChineseLine(true);
    }
}

void ExerciseWindow::hideLastSentenceTip()
{
    lastSentenceTip->hide();
}

void ExerciseWindow::mouseMoveEvent(QMouseEvent *e)
{
    hideLastSentenceTip();
    e->accept();
}

std::function<void(const QString &)> &ExerciseWindow::SoundSpy()
{
    // One function object shared by all exercise windows and returned by reference, so a caller
    // can assign its own listener. It starts empty, and noteSound tests it first because calling
    // an empty std::function throws.
    static std::function<void(const QString &)> spy;
    return spy;
}

void ExerciseWindow::noteSound(const QString &path)
{
    if (SoundSpy()) SoundSpy()(path);
}

void ExerciseWindow::playEffect(const QString &stored)
{
    // Effects are named by a path within the program's folder, which AppPath completes. They go to
    // InterfaceSound, while word sounds go through Playback; both are reported to the listener
    // just before they play.
    const QString path = platform::AppPath(stored);
    noteSound(path);
    platform::InterfaceSound::play(path);
}

void ExerciseWindow::playWordSound(const QString &path)
{
    noteSound(path);
    playback::Playback::instance().PlaySoundFile(path);
}

void ExerciseWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is painted first, and the card and the rules over it. Half a pixel is taken
    // off each side of the card so that its one-pixel outline falls on whole pixels and stays
    // sharp under antialiasing.
    look::PaintWindow(p, rect(), kBand, QString());
    p.setRenderHint(QPainter::Antialiasing);
    // The word area.
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(kWordCard).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The practice area under it, and the rule before the right column.
    p.setPen(QPen(look::PaperEdge(), 1));
    p.drawLine(QPointF(16, 318), QPointF(kColumn - 14, 318));
    p.drawLine(QPointF(kColumn - 12, 330), QPointF(kColumn - 12, kHeight - 16));
}

} // namespace exercise
