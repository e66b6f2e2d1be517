#include "windows/practicebase/ReadingWindow.h"
#include "app/Form6.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/audio/InterfaceSound.h"
#include "ui/Form18.h"
#include <QAction>

namespace reading {

QString ModeTabCaption(const QString &name, bool chosen)
{
    return chosen ? u'[' + name + u']' : u' ' + name + u' ';
}

void PlayButtonPress::press(lesson::LessonLayout &layout, int index, Qt::MouseButton button, double scale)
{
    if (button == Qt::RightButton) {
        m_shifted = false;
        Form18::PopupMenu(Forms::get<Form18>()->RightMenu);
        return;
    }
    LabelItem &b = layout.playButtons[index];
    b.left += 15 * scale;
    b.top += 15 * scale;
    layout.playButtons.touch();
    m_shifted = true;
    platform::InterfaceSound::play(platform::AppPath(QStringLiteral("\\soundeffect\\moudown.wav")));
}

bool PlayButtonPress::release(lesson::LessonLayout &layout, int index, double scale)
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

bool ToggleNewWord(lesson::LessonLayout &layout, int index)
{
    if (layout.kind(lesson::LayoutArray::Words, index) != lesson::ItemKind::Word) return false;
    lesson::SetNewWord(layout, index, !layout.words[index].newWord);
    if (Form6 *main = Forms::find<Form6>()) main->Label18(4) = QStringLiteral("1");
    return true;
}

lesson::SentenceFields SetSentenceSegment(const lesson::LessonLayout &layout, int tail, playback::Segment *segment)
{
    const lesson::SentenceFields f = lesson::FieldsAt(layout, tail);
    playback::Playback &pb = playback::Playback::instance();
    const playback::Segment s = pb.SegmentOf(f.times());
    pb.setSegment(s);
    if (segment) *segment = s;
    return f;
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
    if (Form6 *main = Forms::find<Form6>()) main->Label10(7) = vb::BoolText(on);
    return on;
}

bool Maximised()
{
    return Forms::get<Form18>()->WinMax->isChecked();
}

} // namespace reading
