#include "windows/sentence/SentenceLauncher.h"
#include "app/Form6.h"
#include "lessons/LessonNavigation.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "playback/Playback.h"
#include "ui/Tips.h"
#include "windows/sentence/Form1.h"

namespace sentence {

void OpenSentenceWindow()
{
    Form6 *f6 = Forms::get<Form6>();
    Form1 *f = Forms::Show<Form1>();
    f6->HelpIndex = 2;
    playback::Playback::instance().SoundIndex = playback::SentenceOwner;
    // A flag that is not a number does not open the tips.
    const QString flag = f6->Label12(1);
    if (f && vb::IsNumeric(flag) && vb::Val(flag) == 1) ui::ShowTipsWindow(f6->HelpIndex, f6->settings, f);
}

void SenNextLesson()
{
    lessons::ChangeLesson(
        lessons::LessonStep::Next,
        [] {
            if (Form1 *f = Forms::find<Form1>()) f->ExitSen();
        },
        [](bool opened) {
            // No next lesson to open: the lesson starts again from its first
            // sentence, as after the last title the first one follows.
            if (!opened) Forms::get<Form6>()->Label8(7) = QStringLiteral("1");
            Form1 *f = Forms::Show<Form1>();
            if (f && Forms::find<Form1>() == f)
                f->move(platform::Twips(Form1::SenLastLeft), platform::Twips(Form1::SenLastTop));
            Forms::get<Form6>()->HelpIndex = 2;
            playback::Playback::instance().SoundIndex = playback::SentenceOwner;
        });
}

} // namespace sentence

void Form6::Command1_Click()
{
    sentence::OpenSentenceWindow();
}

void Form6::SenNextLesson()
{
    sentence::SenNextLesson();
}
