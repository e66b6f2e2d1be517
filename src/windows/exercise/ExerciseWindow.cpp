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
constexpr int kColumn = 574;               // left of the right column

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
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    return 0;
}

} // namespace

ExerciseWindow::ExerciseWindow(const Traits &traits, const Design &design, QWidget *parent)
    : PracticeWindow(traits, parent), m_design(design)
{
    setWindowTitle(QStringLiteral("句读"));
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
    WordCanvas = new LabelCanvas(this);
    WordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    WordCanvas->setGeometry(0, 0, kWidth, kHeight);
    WordCanvas->addArray(&Line1, 2);
    WordCanvas->addArray(&Label1, 1);
    connect(WordCanvas, &LabelCanvas::labelPressed, this,
            [this](int id, int index, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                if (id == 1) wordLabelPressed(index, b);
            });
    connect(WordCanvas, &LabelCanvas::backgroundPressed, this, [this] { bodyPressed(); });
    connect(WordCanvas, &LabelCanvas::backgroundMoved, this, [this] { Form_MouseMove(); });

    LabelItem &t = Label1.templ();
    t.caption = QStringLiteral("p");
    t.font = QFont(QStringLiteral("Arial"));
    t.font.setPointSizeF(18);
    t.back = QColor(255, 255, 255);
    t.fore = QColor(0, 0, 0);
    t.top = 1080;
    t.visible = false;
    LabelItem &lt = Line1.templ();
    lt.kind = LabelItem::Line;
    lt.fore = QColor(0x30, 0x30, 0x30);
    lt.visible = false;

    // Title band.
    look::MakeLabel(this, m_design.title, QPoint(46, 9), 11.5, Qt::white, true);
    makeTitleButtons(titleButtons, 4, QRect(kWidth - 40, 7, 32, 24), QRect(kWidth - 74, 7, 32, 24));
    for (int i : titleButtons.indexes()) titleButtons[i]->setFocusPolicy(Qt::NoFocus);
    TitleLabel = look::MakeLabel(this, QString(), QPoint(40, 42), 11, look::Ink(), true);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    Image10 = new ui::ClickLabel(this);
    Image10->setObjectName(QStringLiteral("Image10"));
    Image10->setPixmap(ui::SettingsIcon());
    Image10->setGeometry(kWidth - 36, 42, 22, 22);
    Image10->setCursor(Qt::PointingHandCursor);
    connect(Image10, &ui::ClickLabel::clicked, this, [this] { settingsIconClicked(); });

    // Left margin mark of the words.
    Picture4 = new ui::Area(this, look::Accent().lighter(150));
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setGeometry(28, 78, 4, 184);

    // The marker of the current blank.
    Picture5 = new ui::Area(this, QColor(128, 128, 64));
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setGeometry(-Twips(700), 0, Twips(lessons::MarkerSize), Twips(lessons::MarkerSize));
    Picture5->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Hint captions with their check images.
    for (int i = 3; i <= 9; ++i) {
        const int x = 24 + (i - 3) * 78;
        Image2[i] = new ui::ClickLabel(this);
        Image2[i]->setObjectName(QStringLiteral("Image2_%1").arg(i));
        Image2[i]->setGeometry(x, 292, 16, 16);
        Image2[i]->setCursor(Qt::PointingHandCursor);
        connect(Image2[i], &ui::ClickLabel::released, this,
                [this, i](Qt::MouseButton, Qt::KeyboardModifiers) { checkImageClicked(i); });
        setCheckImage(i, false);
        Label14[i] = new ui::ClickLabel(this, QString::fromUtf8(kHintCaptions[i]));
        Label14[i]->setObjectName(QStringLiteral("Label14_%1").arg(i));
        QFont f = Label14[i]->font();
        f.setPointSizeF(9.5);
        Label14[i]->setFont(f);
        look::SetTextColor(Label14[i], look::AccentDark());
        Label14[i]->move(x + 19, 291);
        platform::AutoSize(Label14[i]);
        Label14[i]->setCursor(Qt::PointingHandCursor);
        // A double click gives the hint twice: its first click, then the
        // double click itself (the release after it is no click).
        connect(Label14[i], &ui::ClickLabel::clicked, this, [this, i] {
            if (m_afterDoubleClick) m_afterDoubleClick = false;
            else Label14_Click(i);
        });
        connect(Label14[i], &ui::ClickLabel::doubleClicked, this, [this, i] {
            m_afterDoubleClick = true;
            Label14_Click(i);
        });
    }

    // The Chinese line and its mask in the same place.
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    Label4->setFont(look::PointFont(QStringLiteral("新宋体"), 10.5));
    look::SetTextColor(Label4, look::Ink());
    Label4->move(Twips(1065), Twips(4965));
    Mask = new ui::ClickLabel(this);
    Mask->setObjectName(QStringLiteral("Mask"));
    Mask->setFont(Label4->font());
    look::SetTextColor(Mask, QColor(200, 200, 200));
    Mask->move(Label4->pos());
    Mask->setToolTip(QStringLiteral("显示中文(F10)"));
    Mask->setCursor(Qt::PointingHandCursor);
    connect(Mask, &ui::ClickLabel::clicked, this, [this] { Label11_Click(2); });

    Hints = new HintRow(this);
    Hints->move(Twips(360), Twips(5325));

    // Typing box with its marks.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips(330), Twips(6810), Twips(7515), Twips(435));
    Text1->setFont(look::PointFont(QStringLiteral("Arial"), 14.25));
    Text1->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #d9cfbd; border-radius: 4px; padding: 0px; }"));
    Text1->setTextMargins(0, 0, 0, 0);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    Picture10 = new MatchMark(this);
    Picture10->hide();
    Picture11 = new ErrorMark(this);
    Picture11->hide();

    auto *prompt = new ui::Area(this, QColor(0xe7, 0xf4, 0xe4), QColor(0x8c, 0xc0, 0x84));
    DonePrompt = prompt;
    DonePrompt->setObjectName(QStringLiteral("DonePrompt"));
    QLabel *promptText = look::MakeLabel(DonePrompt, QStringLiteral("请按空格/回车进入下一句，或按F1重做"), QPoint(8, 4), 9.5,
                                         QColor(0x2e, 0x6b, 0x2a));
    DonePrompt->setGeometry(Text1->x(), Text1->y() + Text1->height() + 8, promptText->width() + 16, 24);
    DonePrompt->hide();

    // Right column: the counter line, plays and pause, the buttons.
    const QColor soft = look::SoftInk();
    CounterCaptions[0] = look::MakeLabel(this, QStringLiteral("第"), QPoint(Twips(8850), 348), 10, soft);
    Label7 = look::MakeLabel(this, QStringLiteral("0"), QPoint(606, 348), 10, look::AccentDark(), true);
    Label7->setObjectName(QStringLiteral("Label7"));
    CounterCaptions[1] = look::MakeLabel(this, QStringLiteral("句，"), QPoint(630, 348), 10, soft);
    CounterCaptions[2] = look::MakeLabel(this, QStringLiteral("共"), QPoint(660, 348), 10, soft);
    Label6 = look::MakeLabel(this, QStringLiteral("0"), QPoint(680, 348), 10, look::AccentDark(), true);
    Label6->setObjectName(QStringLiteral("Label6"));
    CounterCaptions[3] = look::MakeLabel(this, QStringLiteral("句"), QPoint(704, 348), 10, soft);

    const practice::RepeatCounters counters =
        practice::MakeRepeatCounters(this, QPoint(kColumn, 378), QStringLiteral("Command6"), QStringLiteral("Command8"),
                                     QStringLiteral("Command10"), QStringLiteral("Command9"));
    Label12 = counters.count;
    Label13 = counters.interval;
    Command6 = counters.countUp;
    Command8 = counters.countDown;
    Command10 = counters.intervalUp;
    Command9 = counters.intervalDown;
    for (ImageButton *b : {Command6, Command8, Command10, Command9}) b->setFocusPolicy(Qt::NoFocus);
    connect(Command6, &ImageButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &ImageButton::clicked, this, [this] { Command8_Click(); });
    connect(Command10, &ImageButton::clicked, this, [this] { Command10_Click(); });
    connect(Command9, &ImageButton::clicked, this, [this] { Command9_Click(); });

    Command5 = makeButton(this, QStringLiteral("Command5"), QStringLiteral("重做"), QRect(kColumn, 432, 92, 28),
                          look::Face::Quiet, QStringLiteral("重做当前句子(F1)"));
    Command15 = makeButton(this, QStringLiteral("Command15"), QStringLiteral("填写"), QRect(kColumn + 98, 432, 92, 28),
                           look::Face::Quiet, QStringLiteral("自动填写当前单词(F2)"));
    Command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("上一句"), QRect(kColumn, 466, 92, 28),
                          look::Face::Quiet, QStringLiteral("上一句(PageUp)"));
    Command4 = makeButton(this, QStringLiteral("Command4"), QStringLiteral("朗读"), QRect(kColumn + 98, 466, 92, 28),
                          look::Face::Primary, QStringLiteral("朗读(F12)"));
    Command1 = makeButton(this, QStringLiteral("Command1"), QStringLiteral("下一句"), QRect(kColumn, 500, 190, 30),
                          look::Face::Primary, QStringLiteral("下一句(PageDown)"));
    connect(Command1, &ImageButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &ImageButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &ImageButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &ImageButton::clicked, this, [this] { Command5_Click(); });
    connect(Command15, &ImageButton::clicked, this, [this] { Command15_Click(); });
    connect(Command15, &ImageButton::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { Timer2->setEnabled(true); });
    connect(Command15, &ImageButton::mouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        Timer2->setEnabled(false);
        Timer3->setEnabled(false);
        Hold.release();
    });
    connect(Command4, &ImageButton::mouseDown, this, [](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::RightButton) MenuHost::PopupSpeedMenu();
    });

    // The tip at the last sentence, with its link back to the first.
    auto *tip = new practice::LastSentenceTip(this);
    SenTipPicture = tip;
    practice::ShowTipOverNextLesson(Command1, tip);
    ThisLabel = tip->linkLabel;
    connect(ThisLabel, &ui::ClickLabel::clicked, this, [this] { ThisLabel_Click(); });
    placeAroundText();

    // Scores: the sentence's and the lesson's; the window places them.
    Label9 = look::MakeLabel(this, QStringLiteral("0"), QPoint(-600, 0), 10.5, QColor(0xc0, 0x39, 0x2b), true);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label18 = look::MakeLabel(this, QStringLiteral("0"), QPoint(-600, 0), 10.5, look::Ink(), true);
    Label18->setObjectName(QStringLiteral("Label18"));

    // The progress curve.
    Picture3 = new ScoreCurvePanel(this, m_design.curveTemplateLeft, m_design.curveInView);
    Picture3->move(m_design.curveInView ? QPoint(Twips(2895), Twips(1920)) : QPoint(kWidth + 40, 0));
    connect(Picture3, &ScoreCurvePanel::closeRequested, this, [this] {
        Picture3->hide();
        Text1->setFocus();
    });
    connect(Picture3, &ScoreCurvePanel::lessonScoreRequested, this, [this] { ShowLessonScore(); });

    // Timers.
    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->setInterval(2111);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Repeat = new playback::RepeatControl(Timer1, this);
    connect(Repeat, &playback::RepeatControl::countChanged, this, [this] { Label12->setText(Repeat->countText()); });
    connect(Repeat, &playback::RepeatControl::intervalChanged, this, [this] { Label13->setText(Repeat->intervalText()); });
    Timer2 = new VbTimer(this, QStringLiteral("Timer2"));
    Timer2->setInterval(120);
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Timer3 = new VbTimer(this, QStringLiteral("Timer3"));
    Timer3->setInterval(30);
    Timer3->onTimer = [this] { Timer3_Timer(); };
    SoundTimer = new VbTimer(this, QStringLiteral("SoundTimer"));
    SoundTimer->setInterval(350);
    SoundTimer->onTimer = [this] { SoundTimer_Timer(); };
    StartTimer = new VbTimer(this, QStringLiteral("StartTimer"));
    StartTimer->setInterval(m_design.startDelay);
    StartTimer->onTimer = [this] { StartTimer_Timer(); };
    Cursor.setText(&main().lessonText);

    // Stacking: the canvas under everything, the marks over the box, the
    // panels over all.
    WordCanvas->lower();
    Picture5->raise();
    Picture10->raise();
    Picture11->raise();
    Hints->sentencePanel()->raise();
    SenTipPicture->raise();
    Picture3->raise();
}

void ExerciseWindow::placeAroundText()
{
    static_cast<practice::LastSentenceTip *>(SenTipPicture)->fit(kWidth - 14, 528);
}

// ---- Opening and closing -------------------------------------------------------------

void ExerciseWindow::openExercise(const Opening &o)
{
    MainWindow &f6 = main();

    // The sentence window's word font.
    Label1.templ().font = core::StoredFont(f6.settings.value(Setting::SentenceEnglishFontSize),
                                           f6.settings.value(Setting::SentenceEnglishFontName), Label1.templ().font);

    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this, false));
    placeAroundText();
    {
        const platform::FontMeasure words(Label1.templ().font);
        m_barWidth = words.width(QStringLiteral("|"));
        LabelItem &t = Label1.templ();
        t.width = words.width(t.caption);
        t.height = words.height();
        // Every line of words begins at the right edge of the margin mark.
        t.left = platform::ToTwips(Picture4->x() + Picture4->width()) - t.width;
        m_chineseLine = QFontMetricsF(Label4->font()).lineSpacing() * 15.0;
    }

    Repeat->load(o.countText, o.intervalText);
    applyChineseSetting();

    Cursor.before(lessons::RecordCursor::ClampedPosition(o.resume, Cursor.count()));
    Label7->setText(QString::number(Cursor.number()));
    Label6->setText(QString::number(Cursor.count()));
    placeCounter();

    ownRepeatTimer(Timer1);
    m_opening = true;
    QPointer<ExerciseWindow> self(this);
    Command1_Click();
    if (!self || isUnloaded()) return;
    m_opening = false;
    if (vb::Val(Label7->text()) == 1) Command2->setEnabled(false);

    ComputeLessonScore();
    startKeyPreview();
    StartTimer->setEnabled(true);
    f6.hide();
}

void ExerciseWindow::formUnload(bool &cancel)
{
    PracticeWindow::formUnload(cancel);
    for (VbTimer *t : {Timer1, Timer2, Timer3, SoundTimer, StartTimer}) t->setEnabled(false);
}

void ExerciseWindow::StartTimer_Timer()
{
    StartTimer->setEnabled(false);
    SenTipPicture->hide();
    Text1->setFocus();
}

// ---- The sentence ---------------------------------------------------------------------

void ExerciseWindow::BuildExercise()
{
    MainWindow &f6 = main();
    playback::Playback &pb = playback::Playback::instance();

    Ex.buildAt(f6.lessonText, Cursor.start(), Cursor.end(), exerciseRules(), f6.phraseList);

    // The Chinese line, wrapped when it is too long, and its mask.
    ui::SetChineseLine(Label4, Ex.SenChinese(), m_chineseLine, kChineseWrap);
    Label4->setToolTip(Ex.SenChinese());
    applyChineseSetting();
    Mask->setWordWrap(Label4->wordWrap());
    Mask->setText(lessons::ChineseMask(Ex.SenChinese()));
    Mask->resize(Label4->size());
    Hints->placeAt(Label4->y() + Label4->height() + Twips(120));

    // The sentence's stretch of the recording; its plays start from 0.
    pb.setSegment(pb.SegmentOf(Ex.times()));
    Repeat->applyInterval();
    Timer1->setEnabled(false);

    placeCounter();

    // The words.
    lessons::ExerciseFlow flow;
    flow.liftLimit = m_design.liftLimit;
    flow.barWidth = m_barWidth;
    lessons::LayoutExercise(Label1, Line1, Ex, flow, platform::FontMeasure(Label1.templ().font));
    WordCanvas->refresh();
    DrawScoreCurve();
    Picture3->hide();
    MoveWordMarker();

    // A fresh attempt in the typing box.
    Text1->setReadOnly(false);
    if (Text1->isVisible()) Text1->setFocus();
    Text1->clear();
    DonePrompt->hide();
    Hints->setStatus(m_design.hintPrompt);
    ClearHints();
    AutoHints();
    Picture10->hide();
    Picture11->hide();
    Command4->setEnabled(true);
    afterBuild();
}

void ExerciseWindow::applyChineseSetting()
{
    showChineseLine(Check3 == 1);
}

void ExerciseWindow::showChineseLine(bool on)
{
    Label4->setVisible(on);
    Mask->setVisible(!on);
}

void ExerciseWindow::placeCounter()
{
    // "第 n 句，共 m 句", each part after the one before.
    auto after = [](QLabel *prev, QLabel *next, int gap) {
        next->move(prev->x() + prev->width() + gap, next->y());
    };
    Label7->adjustSize();
    Label6->adjustSize();
    const double number = lessons::CounterLeft(platform::ToTwips(CounterCaptions[0]->x()),
                                      platform::ToTwips(CounterCaptions[0]->width()),
                                      platform::ToTwips(Label7->width()), m_design.numberWideGap,
                                      m_design.numberNarrowGap);
    Label7->move(Twips(number), Label7->y());
    after(Label7, CounterCaptions[1], 2);
    after(CounterCaptions[1], CounterCaptions[2], 2);
    const double count = lessons::CounterLeft(platform::ToTwips(CounterCaptions[2]->x()),
                                     platform::ToTwips(CounterCaptions[2]->width()),
                                     platform::ToTwips(Label6->width()), 40, 70);
    Label6->move(Twips(count), Label6->y());
    after(Label6, CounterCaptions[3], 2);
}

void ExerciseWindow::hbs()
{
    Label7->setText(QString::number(Cursor.number()));
    BuildExercise();
    if (isUnloaded()) return;
    if (Cursor.number() != int(vb::Val(Label6->text()))) {
        setNextCaption(QStringLiteral("下一句"));
    } else if (playback::Playback::instance().autoNextLesson()) {
        setNextCaption(QStringLiteral("下一课"));
    } else {
        setNextCaption(QStringLiteral("首句"));
        SenTipPicture->hide();
    }
}

void ExerciseWindow::setNextCaption(const QString &caption)
{
    Command1->setCaption(caption);
}

// ---- Moving through the lesson ----------------------------------------------------------

void ExerciseWindow::Command1_Click()
{
    Command2->setEnabled(true);
    const bool autoNext = playback::Playback::instance().autoNextLesson();
    if (starredWalk()) {
        if (Cursor.nextStarred()) {
            hbs();
            return;
        }
        // The opening never changes the lesson: it wraps instead.
        if (autoNext && !m_opening) {
            nextLessonAtEnd();
            return;
        }
        if (!Cursor.firstStarred()) Cursor.first();
        Command2->setEnabled(false);
        hbs();
        return;
    }
    switch (Cursor.next()) {
    case lessons::RecordCursor::Step::Moved:
        hbs();
        return;
    case lessons::RecordCursor::Step::Empty:
        // A lesson without sentences: nothing to stand on.
        Command2->setEnabled(false);
        hbs();
        Label7->setText(QStringLiteral("0"));
        return;
    case lessons::RecordCursor::Step::PastLast:
        break;
    }
    if (autoNext && !m_opening) {
        nextLessonAtEnd();
        return;
    }
    Cursor.first();
    Command2->setEnabled(false);
    hbs();
}

void ExerciseWindow::Command2_Click()
{
    setNextCaption(QStringLiteral("下一句"));
    SenTipPicture->hide();
    if (starredWalk()) {
        if (!Cursor.previousStarred()) return;
    } else {
        if (Cursor.number() <= 1) return;
        Cursor.previous();
        if (Cursor.number() <= 1) Command2->setEnabled(false);
    }
    Label7->setText(QString::number(Cursor.number()));
    BuildExercise();
}

void ExerciseWindow::ThisLabel_Click()
{
    if (!starredWalk() || !Cursor.firstStarred()) Cursor.first();
    Command2->setEnabled(false);
    hbs();
    SenTipPicture->hide();
}

void ExerciseWindow::Command5_Click()
{
    BuildExercise();
}

// ---- Playing ---------------------------------------------------------------------------

void ExerciseWindow::Command4_Click()
{
    // A play by hand replaces a repeat still waiting in its pause.
    Repeat->cancelPendingRepeat();
    playback::Playback::instance().PlaySegment();
    Text1->setFocus();
}

void ExerciseWindow::Timer1_Timer()
{
    // After the last play the window waits for the learner.
    Repeat->replayOrFinished();
}

void ExerciseWindow::Command6_Click() { Repeat->increaseCount(); }
void ExerciseWindow::Command8_Click() { Repeat->decreaseCount(); }
void ExerciseWindow::Command10_Click() { Repeat->increaseInterval(); }
void ExerciseWindow::Command9_Click() { Repeat->decreaseInterval(); }

// ---- Typing and judging ------------------------------------------------------------------

bool ExerciseWindow::controlKeyPress(QWidget *control, QKeyEvent *event)
{
    return control == Text1 && Text1_KeyPress(event);
}

bool ExerciseWindow::Text1_KeyPress(QKeyEvent *e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QString text = e->text();
    // Only keys that give a character are key presses of the box.
    if (!enter && text.isEmpty()) return false;
    const QChar ch = enter ? QChar(13) : text.at(0);
    if (!enter && ch.unicode() < 32 && ch != QChar(8)) return false;
    InputOrigin = 1;
    QString before = Text1->text();
    before.truncate(Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition());
    const lessons::KeyOutcome k = Ex.classifyKey(ch, before);
    if (k.clickSound) playKeyClick();
    switch (k.action) {
    case lessons::KeyAction::Drop:
        return true;
    case lessons::KeyAction::Submit:
        CheckWord();
        return true;
    case lessons::KeyAction::NextSentence:
        Command1_Click();
        return true;
    case lessons::KeyAction::Type:
        break;
    }
    return false;
}

int ExerciseWindow::typedWidth() const
{
    return QFontMetrics(Text1->font()).horizontalAdvance(Text1->text());
}

void ExerciseWindow::showMatchMark(bool on)
{
    if (!on) {
        Picture10->hide();
        return;
    }
    const int left = Text1->x() + 4 + typedWidth();
    const int mid = Text1->y() + Text1->height() / 2;
    Picture10->move(left + Twips(m_design.matchMarkGap), mid - Picture10->height() / 2);
    Picture10->show();
    Picture11->hide();
    Picture11->move(left + Twips(90), mid - Picture11->height() / 2);
}

void ExerciseWindow::Text1_Change()
{
    const QString typed = Text1->text();
    if (exerciseRules().typedTextChoosesBlank) {
        // The typed text picks the blank it is aimed at.
        Ex.chooseBlank(typed);
        MoveWordMarker();
        if (InputOrigin != 1) return;
    }
    if (!Ex.blankLeft()) return;
    Picture11->hide();
    if (!Ex.fullMatch(typed)) {
        Picture10->hide();
        return;
    }
    showMatchMark(true);
    if (!exerciseRules().typedTextChoosesBlank) return;
    // The word spelled in full: its information, free of charge.
    const lessons::HintOutcome out = Ex.fullMatchInfo(main().dictionary);
    showOutcome(out);
    Hints->hidePrompt();
    Hints->layoutRow();
}

void ExerciseWindow::CheckWord()
{
    if (!Ex.blankLeft()) return;
    // Marks a pasted text may hold are dropped from the box first; where the
    // typed text picks its blank, the cleaned text picks it.
    const QString cleaned = lessons::WithoutSubmitMarks(Text1->text());
    if (cleaned != Text1->text()) Text1->setText(cleaned);
    applyCheck(Ex.checkWord(Text1->text()));
}

void ExerciseWindow::applyCheck(const lessons::CheckResult &r)
{
    if (!r.checked) return;
    if (r.right) {
        playRightWord();
        lessons::ShowBlanks(Label1, Line1, Ex);
        WordCanvas->refresh();
        Text1->clear();
        ClearHints();
        MoveWordMarker();
        AutoHints();
        if (r.completed) {
            DonePrompt->show();
            DonePrompt->raise();
            Hints->setStatus(QStringLiteral("(拼写完成)"));
            sentenceCompleted();
            Text1->setReadOnly(true);
            // The fill button is disabled now and hears no release: a hold
            // ends here.
            Command15->setEnabled(false);
            Timer2->setEnabled(false);
            Timer3->setEnabled(false);
            Hold.release();
            if (r.score) ScoreSentence(*r.score);
        }
        Picture11->hide();
    } else {
        playEffect(QStringLiteral("\\soundeffect\\wordwrong.wav"));
        if (Text1->text() != r.boxText) {
            const QSignalBlocker quiet(Text1);
            Text1->setText(r.boxText);
        }
        const int mid = Text1->y() + Text1->height() / 2;
        Picture11->move(Text1->x() + 4 + typedWidth() + Twips(90), mid - Picture11->height() / 2);
        Picture11->show();
        Picture11->raise();
        if (r.selLength > 0) Text1->setSelection(r.selStart, r.selLength);
        else Text1->setCursorPosition(int(Text1->text().size()));
    }
    Picture10->hide();
}

void ExerciseWindow::ScoreSentence(int score)
{
    Label9->setText(QString::number(score));
    Label9->adjustSize();
    if (score == 100) playEffect(QStringLiteral("\\soundeffect\\Sen100.wav"));
    DrawScoreCurve();
    sentenceScored();
    ComputeLessonScore();
}

void ExerciseWindow::MoveWordMarker()
{
    if (const auto place = lessons::WordMarkerPlace(Label1, Ex)) {
        Picture5->move(Twips(place->left), Twips(place->top));
        Picture5->show();
    } else {
        Picture5->move(-Twips(700), Picture5->y());
    }
}

// ---- Hints ------------------------------------------------------------------------------

void ExerciseWindow::ClearHints()
{
    Ex.clearHints();
    Hints->clear();
    SoundTimer->setEnabled(false);
    Command15->setEnabled(true);
}

void ExerciseWindow::showOutcome(const lessons::HintOutcome &out)
{
    Hints->showHints(out);
    if (out.soundDelayed) {
        m_pendingSound = out.soundPath;
        SoundTimer->setEnabled(true);
    } else if (!out.soundPath.isEmpty()) {
        playWordSound(out.soundPath);
    }
}

void ExerciseWindow::ShowHint()
{
    if (!Ex.blankLeft()) {
        Hints->layoutRow();
        return;
    }
    showOutcome(Ex.showHint(HintCode, main().dictionary));
    Hints->hidePrompt();
    Hints->layoutRow();
}

void ExerciseWindow::AutoHints()
{
    const lessons::AutoHintFlags flags = autoHintFlags();
    if (Ex.blankLeft() && std::any_of(flags.begin(), flags.end(), [](bool f) { return f; })) {
        showOutcome(Ex.autoHints(flags, main().dictionary));
        Hints->hidePrompt();
    }
    Hints->layoutRow();
}

void ExerciseWindow::SoundTimer_Timer()
{
    SoundTimer->setEnabled(false);
    if (!m_pendingSound.isEmpty()) playWordSound(m_pendingSound);
}

void ExerciseWindow::Label14_Click(int index)
{
    HintCode = index;
    ShowHint();
}

void ExerciseWindow::Command15_Click()
{
    InputOrigin = 2;
    Text1->setFocus();
    // Nothing left to fill, nothing to pay.
    if (!Ex.blankLeft()) return;
    ClearHints();
    Text1->setText(Ex.token(Ex.CurrentBlank()).caption.toLower());
    applyCheck(Ex.autoFill());
}

void ExerciseWindow::Timer2_Timer()
{
    if (Hold.tick()) Timer3->setEnabled(true);
}

void ExerciseWindow::Timer3_Timer()
{
    Command15_Click();
}

void ExerciseWindow::tellHintsByKeysOnly()
{
    platform::MsgBox(QStringLiteral("听写测试模式下请按相应按键进行提示"), platform::vbInformation,
                     QStringLiteral("提示"));
}

void ExerciseWindow::setCheckImage(int code, bool on)
{
    Image2[code]->setPixmap(ui::CheckPicture(on).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image2[code]->setProperty("picture", ui::CheckPictureFile(on));
}

// ---- Scores -----------------------------------------------------------------------------

void ExerciseWindow::DrawScoreCurve()
{
    Picture3->Picture1->draw(Ex.SenScores());
    Label9->setText(lessons::LatestScoreText(Ex.SenScores()));
    Label9->adjustSize();
}

void ExerciseWindow::ComputeLessonScore()
{
    // A lesson without sentences keeps the score shown.
    if (const auto score = lessons::LessonScore(main().lessonText)) {
        Label18->setText(QString::number(*score));
        Label18->adjustSize();
    }
}

void ExerciseWindow::ShowLessonScore()
{
    playback::Playback::instance().StopPlayback();
    platform::MsgBox(lessons::LessonScoreMessage(Label18->text()), platform::vbOKOnly | platform::vbInformation,
                     lessons::LessonScoreTitle);
    Text1->setFocus();
}

// ---- Keys, mouse and the rest --------------------------------------------------------------

void ExerciseWindow::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    QPointer<ExerciseWindow> self(this);
    // Esc minimises; the window keeps its caption.
    if (key == Qt::Key_Escape) showMinimized();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        Command1_Click();
        break;
    case Qt::Key_PageUp:
        if (Command2->isEnabled()) Command2_Click();
        break;
    case Qt::Key_F1:
        Command5_Click();
        break;
    case Qt::Key_F2:
        Command15_Click();
        break;
    case Qt::Key_F10:
        showChineseLine(true);
        break;
    case Qt::Key_F11:
        functionKey11();
        break;
    case Qt::Key_F12:
        Command4_Click();
        break;
    default:
        otherKey(key);
        break;
    }
    if (!self || isUnloaded()) return;
    HintCode = keyCode(key) - 111;
    if (HintCode > 2 && HintCode < 11) ShowHint();
}

void ExerciseWindow::altTapped()
{
    playback::Playback::instance().ToggleSpeed();
}

void ExerciseWindow::Label11_Click(int index)
{
    if (index == 0) {
        Picture3->show();
        Picture3->raise();
    } else if (index == 2) {
        showChineseLine(true);
    }
}

void ExerciseWindow::Form_MouseMove()
{
    SenTipPicture->hide();
}

void ExerciseWindow::mouseMoveEvent(QMouseEvent *e)
{
    Form_MouseMove();
    e->accept();
}

std::function<void(const QString &)> &ExerciseWindow::SoundSpy()
{
    static std::function<void(const QString &)> spy;
    return spy;
}

void ExerciseWindow::noteSound(const QString &path)
{
    if (SoundSpy()) SoundSpy()(path);
}

void ExerciseWindow::playEffect(const QString &stored)
{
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
