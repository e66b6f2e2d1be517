/*
 * Builds the playback options panel, paints it, and keeps its buttons in step with the Playback
 * singleton in both directions. A change of selection calls Playback; its optionsChanged signal
 * leads back to syncFromPlayback, which sets the buttons under the m_syncing flag so that they
 * don't call Playback again. The sign-in box stands apart from this loop and reports through the
 * onAutoLoginFlag hook. The speed tip is a separate widget, shown and hidden by mouse moves that
 * arrive through the event filter and through the panel's own mouseMoveEvent.
 */
#include "app/OptionsPanel.h"
#include "playback/Playback.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSignalBlocker>

namespace app {

using playback::Engine;
using playback::Playback;

using platform::Twips;

namespace {
// Design size of the panel in twips. It is taller than the speed and engine
// frames alone need, so that the voice frame and the automatic sign-in box
// sit inside it and can be used.
constexpr int kPanelWidth = 3390;
// The lowest control, the sign-in box, ends at 3320 + 270 = 3590, which leaves 110 twips below it.
// A control added further down needs a larger value here.
constexpr int kPanelHeight = 3700;
constexpr int kBand = 330;   // title band
}

OptionsPanel::OptionsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName("Picture2");
    setAttribute(Qt::WA_StyledBackground, false);
    setGeometry(Twips(5010), Twips(2580), Twips(kPanelWidth), Twips(kPanelHeight));
    // An explicit hide keeps the panel closed when its parent window is shown; Qt would otherwise
    // show the child along with it.
    hide();

    QFont optionFont(QStringLiteral("新宋体"));
    optionFont.setPointSizeF(9);

    // The program folder's panel picture when it has one, the painted look
    // else; the panel is taller than the picture, whose body is stretched.
    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_options.png"));

    closeButton = new ImageButton(this);
    closeButton->setObjectName("Command16");
    closeButton->setGeometry(Twips(2925), 0, Twips(315), Twips(285));
    const QPixmap closeStrip = ui::LoadPicture(QStringLiteral("\\Bitmap\\title_close.png"));
    // The strip goes only with the panel picture, and only when its width divides evenly by the 5
    // handed to setPicture: 105 pixels pass, 104 fall back to the painted "×".
    if (!m_skin.isNull() && !closeStrip.isNull() && closeStrip.width() % 5 == 0) {
        closeButton->setPicture(closeStrip, 5);
    } else {
        closeButton->setCaption(QStringLiteral("×"));
        look::StyleButton(closeButton, look::Face::TitleBarClose);
    }
    closeButton->setToolTip(QStringLiteral("关闭"));
    // The tip is normally a child of the parent window, so hiding the panel alone would leave it
    // on the screen.
    connect(closeButton, &ImageButton::clicked, this, [this] { hide(); hideTip(); });

    // Mouse tracking is needed because Qt otherwise sends moves only while a button is held; the
    // filter then sees the pointer wander over a frame and can hide the tip.
    auto frame = [&](const char *name, const QString &caption, int l, int t, int w, int h) {
        auto *f = new QGroupBox(caption, this);
        f->setObjectName(name);
        f->setGeometry(Twips(l), Twips(t), Twips(w), Twips(h));
        f->installEventFilter(this);
        f->setMouseTracking(true);
        return f;
    };
    // Positions count from the frame, not the panel. The frame is also the parent, and Qt makes
    // radio buttons with the same parent exclusive, so engine, speed and voice each keep their own
    // selection.
    auto option = [&](QGroupBox *f, const char *name, const QString &caption, int l, int t, int w, int h) {
        auto *o = new QRadioButton(caption, f);
        o->setObjectName(name);
        o->setFont(optionFont);
        o->setGeometry(Twips(l), Twips(t), Twips(w), Twips(h));
        return o;
    };

    engineGroup = frame("Frame2", QStringLiteral("选择发音引擎"), 150, 500, 3100, 795);
    mediaPlayerButton = option(engineGroup, "Option1", QStringLiteral("默认"), 210, 345, 720, 285);
    mciButton = option(engineGroup, "Option5", QStringLiteral("备选1"), 1155, 345, 795, 285);
    secondEngineButton = option(engineGroup, "Option2", QStringLiteral("备选2"), 2145, 345, 810, 285);
    mediaPlayerButton->setToolTip(QStringLiteral("默认发音引擎，通过电脑的声音输出播放，推荐使用。"));
    mciButton->setToolTip(QStringLiteral("备选发音引擎MMC，默认引擎不能正常发音时使用。"));
    secondEngineButton->setToolTip(QStringLiteral("备选发音引擎，需要程序文件夹中的engine2.ini，默认引擎不能正常发音时使用。"));

    speedGroup = frame("Frame4", QStringLiteral("播放速度"), 150, 1380, 3100, 735);
    normalSpeedButton = option(speedGroup, "Option6", QStringLiteral("常速"), 225, 300, 840, 285);
    slowSpeedButton = option(speedGroup, "Option7", QStringLiteral("慢速"), 1305, 300, 930, 285);
    // Only these two buttons bring up the tip, so they alone among the radio buttons are watched
    // for moves.
    for (QRadioButton *o : {normalSpeedButton, slowSpeedButton}) {
        o->setMouseTracking(true);
        o->installEventFilter(this);
    }

    voiceGroup = frame("Frame1", QStringLiteral("选择语音"), 150, 2200, 3100, 735);
    britishVoiceButton = option(voiceGroup, "Option3", QStringLiteral("英音"), 225, 300, 855, 285);
    americanVoiceButton = option(voiceGroup, "Option4", QStringLiteral("美音"), 1305, 300, 930, 285);

    autoNextLessonBox = new QCheckBox(QStringLiteral("自动跳转下一课"), this);
    autoNextLessonBox->setObjectName("Check2");
    autoNextLessonBox->setFont(optionFont);
    autoNextLessonBox->setGeometry(Twips(165), Twips(3020), Twips(3015), Twips(270));
    autoSignInBox = new QCheckBox(QStringLiteral("当前用户自动登录"), this);
    autoSignInBox->setObjectName("Check1");
    autoSignInBox->setFont(optionFont);
    autoSignInBox->setGeometry(Twips(165), Twips(3320), Twips(3015), Twips(270));

    // The speed tip lies partly beyond the panel, so it belongs to the
    // window that holds the panel.
    speedTipPanel = new QWidget(parent ? parent : this);
    speedTipPanel->setObjectName("Picture4");
    // Tall enough for the three lines of its text.
    speedTipPanel->resize(Twips(4125), Twips(900));
    speedTipPanel->setAutoFillBackground(true);
    QPalette tipPalette = speedTipPanel->palette();
    tipPalette.setColor(QPalette::Window, tipPalette.color(QPalette::ToolTipBase));
    tipPalette.setColor(QPalette::WindowText, tipPalette.color(QPalette::ToolTipText));
    speedTipPanel->setPalette(tipPalette);
    speedTipPanel->setMouseTracking(true);
    speedTipPanel->installEventFilter(this);
    speedTipPanel->hide();
    speedTipLabel = new QLabel(QStringLiteral("快捷键：学习界面中鼠标右键点击“朗读”按钮或页面空白处，在弹出的菜单中可以进行切换，听写时可直接按Alt键切换。"),
                         speedTipPanel);
    speedTipLabel->setObjectName("Label20");
    speedTipLabel->setFont(optionFont);
    speedTipLabel->setWordWrap(true);
    speedTipLabel->setGeometry(Twips(135), Twips(75), Twips(3795), Twips(780));
    speedTipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    speedTipLabel->setMouseTracking(true);
    speedTipLabel->installEventFilter(this);

    setMouseTracking(true);

    Playback &pb = Playback::instance();
    // Runs before the button handlers below are connected, so showing the opening state chooses
    // nothing in Playback.
    syncFromPlayback();
    connect(&pb, &Playback::optionsChanged, this, &OptionsPanel::syncFromPlayback);

    // Every change of selection acts, whether it came from the mouse or the
    // keyboard; the buttons set while showing Playback's state don't.
    auto onSelect = [this](QRadioButton *b, std::function<void()> act) {
        // A change from normal to slow speed emits toggled twice, once with false and once with
        // true; testing `on` lets only the newly selected button act. The action is captured by
        // value because the constructor's locals are gone when the signal comes.
        connect(b, &QRadioButton::toggled, this, [this, act](bool on) {
            if (on && !m_syncing) act();
        });
    };
    // An engine or voice button acts also when it is pressed while already
    // selected: the engine reloads the lesson sound and stores its code.
    auto onChoose = [this, onSelect](QRadioButton *b, std::function<void()> act) {
        onSelect(b, [this, b, act] {
            m_justSelected = b;
            act();
        });
        // Qt emits toggled before clicked. A click on an unselected button therefore acts in
        // toggled, and here only clears m_justSelected; a click on the selected button emits no
        // toggled, finds no mark and acts here. The mark also stops a second try when Playback
        // refused the choice and another button was selected meanwhile.
        connect(b, &QRadioButton::clicked, this, [this, b, act] {
            const bool selectedByThisClick = m_justSelected == b;
            m_justSelected = nullptr;
            if (!selectedByThisClick && b->isChecked()) act();
        });
    };
    onChoose(mediaPlayerButton, [] { Playback::instance().ChooseMediaPlayer(); });
    onChoose(secondEngineButton, [] { Playback::instance().ChooseSecondEngine(); });
    onChoose(mciButton, [] { Playback::instance().ChooseMci(); });
    onChoose(britishVoiceButton, [] { Playback::instance().ChooseVoice(true); });
    onChoose(americanVoiceButton, [] { Playback::instance().ChooseVoice(false); });
    // The speeds use onSelect alone: clicking the speed already in use does nothing.
    onSelect(normalSpeedButton, [] { Playback::instance().SelectNormalSpeed(); });
    onSelect(slowSpeedButton, [] { Playback::instance().SelectSlowSpeed(); });
    connect(autoNextLessonBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing) Playback::instance().SetAutoNextLesson(on);
    });
    // There is no m_syncing test, since syncFromPlayback leaves this box alone; a change made
    // through setAutoLogin reaches the hook too. The hook is tested first because calling an empty
    // std::function throws.
    connect(autoSignInBox, &QCheckBox::toggled, this, [this](bool on) {
        if (onAutoLoginFlag) onAutoLoginFlag(on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// Checking one button of a frame unchecks its neighbours, so only the active one is set. The flag
// must cover every setChecked here, or each would be taken for the learner's choice.
void OptionsPanel::syncFromPlayback()
{
    const Playback &pb = Playback::instance();
    m_syncing = true;
    switch (pb.engine()) {
    case Engine::MediaPlayer: mediaPlayerButton->setChecked(true); break;
    case Engine::Second: secondEngineButton->setChecked(true); break;
    case Engine::Mci: mciButton->setChecked(true); break;
    }
    (pb.british() ? britishVoiceButton : americanVoiceButton)->setChecked(true);
    (pb.slow() ? slowSpeedButton : normalSpeedButton)->setChecked(true);
    autoNextLessonBox->setChecked(pb.autoNextLesson());
    m_syncing = false;
}

void OptionsPanel::setAutoLogin(bool on)
{
    // toggled comes only when the value changes: on a fresh, unticked box, false calls no hook.
    // The hook has to be set beforehand if a change is to be stored.
    autoSignInBox->setChecked(on);
}

void OptionsPanel::showPanel()
{
    show();
    raise();
}

void OptionsPanel::showTip()
{
    // The tip shares the panel's parent, hence the panel's own position is added. The speed
    // buttons end at 1380 + 300 + 285 = 1965 twips, so an offset of 2000 puts the tip just below
    // them without covering them.
    speedTipPanel->move(x() + Twips(120), y() + Twips(2000));
    speedTipPanel->show();
    speedTipPanel->raise();
}

void OptionsPanel::hideTip()
{
    speedTipPanel->hide();
}

void OptionsPanel::moveEvent(QMoveEvent *)
{
    // A sibling doesn't follow the panel when it is dragged, so a visible tip is placed anew. The
    // setGeometry in the constructor is no trouble: Qt holds back the move event of a hidden
    // widget until it is shown, when speedTipPanel exists.
    if (speedTipPanel->isVisible()) showTip();
}

bool OptionsPanel::overSpeedOption(const QPoint &global) const
{
    // Global coordinates let one test serve moves reported by different widgets. The whole button
    // rectangle counts, not just its text; the gap between the two, from 1065 to 1305 twips in the
    // frame, doesn't.
    for (const QWidget *o : {static_cast<QWidget *>(normalSpeedButton), static_cast<QWidget *>(slowSpeedButton)})
        if (o->rect().contains(o->mapFromGlobal(global))) return true;
    return false;
}

bool OptionsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // A move the speed buttons leave unhandled goes on to their frame:
        // only a move that is not over them hides the tip.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (watched == normalSpeedButton || watched == slowSpeedButton) showTip();
        else if (!overSpeedOption(global)) hideTip();
    }
    // The base class returns false, so the watched widgets still get their events.
    return QWidget::eventFilter(watched, event);
}

void OptionsPanel::mousePressEvent(QMouseEvent *)
{
    platform::DragWindow(this);
}

void OptionsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The top and bottom strips keep their pixel height and are stretched only in width. A picture
    // 100 pixels high gives 30, 63 and 7; one of 20 gives 10, 5 and 5, the limits leaving a body
    // to stretch.
    if (!m_skin.isNull()) {
        // Title band and bottom edge as drawn, the body between stretched.
        const int top = qMin(30, m_skin.height() / 2), bottom = qMin(7, m_skin.height() / 4);
        const int w = width(), h = height(), sw = m_skin.width(), sh = m_skin.height();
        p.drawPixmap(QRect(0, 0, w, top), m_skin, QRect(0, 0, sw, top));
        p.drawPixmap(QRect(0, top, w, h - top - bottom), m_skin, QRect(0, top, sw, sh - top - bottom));
        p.drawPixmap(QRect(0, h - bottom, w, bottom), m_skin, QRect(0, sh - bottom, sw, bottom));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look::AccentDark(), 1));
    p.setBrush(look::Paper());
    p.drawRoundedRect(r, 6, 6);

    const int band = Twips(kBand);
    QPainterPath top;
    top.addRoundedRect(r, 6, 6);
    // Intersecting the full rounded shape with a plain strip gives a band with rounded upper
    // corners and a straight lower edge.
    QPainterPath clip;
    clip.addRect(QRectF(0, 0, width(), band));
    QLinearGradient g(0, 0, 0, band);
    g.setColorAt(0, look::Accent().lighter(112));
    g.setColorAt(1, look::AccentDark());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(top.intersected(clip));

    QFont f = font();
    f.setBold(true);
    // A band of 30 pixels gives letters of 15; one of 20 is held at 11 to stay readable.
    f.setPixelSize(qMax(11, band / 2));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(Twips(150), 0, width() - Twips(600), band), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("播放选项"));
}

void OptionsPanel::mouseMoveEvent(QMouseEvent *e)
{
    // The filter isn't installed on the panel itself, so moves over its bare surface are handled
    // here.
    if (!overSpeedOption(e->globalPosition().toPoint())) hideTip();
}

} // namespace app
