#include "windows/practicebase/ReadingWindow.h"
#include "app/Form6.h"
#include "core/StoredValues.h"
#include "platform/LabelCanvas.h"
#include "platform/Units.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/audio/InterfaceSound.h"
#include "ui/Form18.h"
#include "ui/Look.h"
#include "ui/TextViewport.h"
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <utility>

namespace reading {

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
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == m_area || m_area->isAncestorOf(w)) m_refocus();
        }
        return false;
    }

private:
    QWidget *m_area;
    std::function<void()> m_refocus;
};

} // namespace

QString ModeTabCaption(const QString &name, bool chosen)
{
    return chosen ? u'[' + name + u']' : u' ' + name + u' ';
}

void PlayButtonPress::press(lessons::LessonLayout &layout, int index, Qt::MouseButton button, double scale)
{
    if (button == Qt::RightButton) {
        m_shifted = false;
        Form18::PopupSpeedMenu();
        return;
    }
    LabelItem &b = layout.playButtons[index];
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
    lessons::SetNewWord(layout, index, !layout.words[index].newWord);
    if (Form6 *main = Forms::find<Form6>()) main->settings.setValue(Setting::NewWordPosition, QStringLiteral("1"));
    return true;
}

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
    pb.PlayNum = 0;
    pb.rPlayNum = 0;
}

ReadingFonts StoredReadingFonts()
{
    Form6 &f6 = *Forms::get<Form6>();
    return {f6.settings.font(Setting::FullTextEnglishFontSize, Setting::FullTextEnglishFontName),
            f6.settings.font(Setting::FullTextChineseFontSize, Setting::FullTextChineseFontName)};
}

void ScaleReadingWindow(VbForm *window, ui::TextViewport *viewport, ReadingFonts &fonts)
{
    const float scale = platform::ScaleForDpi(window, false);
    window->setScaleFactor(scale);
    fonts.english.setPointSizeF(fonts.english.pointSizeF() * scale);
    fonts.chinese.setPointSizeF(fonts.chinese.pointSizeF() * scale);
    viewport->setScale(scale);
}

lessons::LayoutRequest LayoutRequestFor(const lessons::WindowLayout &window, int mode, const QString &text,
                                       const ReadingFonts &fonts, const ui::TextViewport *viewport,
                                       double scale)
{
    const Form6 &f6 = *Forms::get<Form6>();
    lessons::LayoutRequest q;
    q.window = &window;
    q.mode = mode;
    q.text = text;
    q.book = f6.CurrentBook;
    q.lesson = f6.CurrentLesson;
    q.englishFont = fonts.english;
    q.chineseFont = fonts.chinese;
    q.panelWidth = platform::ToTwips(viewport->width()) - 420 * scale;
    q.viewportHeight = platform::ToTwips(viewport->height());
    q.scale = scale;
    return q;
}

void ConnectTextArea(LabelCanvas *panel, ui::TextViewport *viewport, QObject *context,
                     const std::function<void()> &stop, const std::function<void()> &refocus)
{
    QObject::connect(panel, &LabelCanvas::backgroundPressed, context,
                     [](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                         if (button == Qt::RightButton) Form18::PopupSpeedMenu();
                     });
    QObject::connect(panel, &LabelCanvas::backgroundReleased, context,
                     [stop](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                         if (button == Qt::LeftButton) stop();
                     });
    QObject::connect(viewport, &ui::TextViewport::clicked, context, [stop] { stop(); });
    new TextAreaKeyboard(viewport, refocus);
}

bool ScrollKey(ui::TextViewport *viewport, int key)
{
    viewport->scrollKey(key);
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

void PaintReadingWindow(QWidget *window, const QRect &viewport)
{
    QPainter p(window);
    look::PaintWindow(p, window->rect(), 38, QString());
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(viewport.adjusted(-1, -1, 0, 0));
}

int TaskbarHeight()
{
    const QSize screen = platform::ScreenSize();
    const QRect work = platform::WorkArea();
    if (screen.isEmpty() || !work.isValid()) return 0;
    return std::max(0, screen.height() - (work.y() + work.height()));
}

QRect MaximisedGeometry()
{
    const QSize screen = platform::ScreenSize();
    return QRect(0, 0, screen.width(), screen.height() - TaskbarHeight());
}

bool FlipMaximised()
{
    Form18 *menus = Forms::get<Form18>();
    const bool on = !menus->WinMax->isChecked();
    menus->WinMax->setChecked(on);
    menus->ClickMax->setChecked(on);
    if (Form6 *main = Forms::find<Form6>()) main->settings.setValue(Setting::FullTextMaximised, vb::BoolText(on));
    return on;
}

bool Maximised()
{
    return Forms::get<Form18>()->WinMax->isChecked();
}

} // namespace reading
