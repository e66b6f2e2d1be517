/*
 * Builds the program folder that the exercise window tests run in and drives the windows as a
 * learner would. The Folder constructor writes every file and setting before any window exists, so
 * a test changes lessons and keys on it first and only then calls OpenFillIn or OpenDictation.
 * Both go through StartMain and one launcher template, which leaves the keyboard in the typing
 * box. The free functions reach the manual clock through one static pointer to the current Folder,
 * so one Folder may live at a time.
 */
#include "ExerciseFolder.h"
#include "support/WindowDriving.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "windows/exercise/DictationWindow.h"
#include "windows/exercise/FillInWindow.h"
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace exercisetest {

// Records stand between asterisks and their fields between hash signs: sentence, Chinese line,
// scores, note, four times. Scores are groups of three digits after a leading 000, so "000090100"
// holds 90 and 100.
const QString Lesson1 = QStringLiteral(
    "*Good morning, Anna.#早上好，安娜。#000# #0.1#0.6#0.2#0.7"
    "*I write☆ letters every day.#我每天写信。#000# #0.7#1.3#0.8#1.4"
    "*Look at me.#看着我。#000# a note #1.4#1.9#1.5#2.0"
    "*It's five o'clock.#五点了。#000085# #2.0#2.4#2.1#2.5"
    "*Please open☆ the door.#请开门。#000090100# #2.5#3.0#2.6#3.1"
    "*Thank you.#谢谢。#000# #3.1#3.6#3.2#3.7*");
const QString Lesson3 = QStringLiteral(
    "*Hello, Tom.#你好，汤姆。#000# #0.1#0.6#0.1#0.6*Goodbye.#再见。#000# #0.7#1.2#0.7#1.2*");
const QString Lesson5 = QStringLiteral("*A new☆ day.#新的一天。#000# #0.1#0.8#0.1#0.8*");

static const QString kUser = QStringLiteral("默认用户");
static Folder *s_folder = nullptr;

Folder::Folder()
{
    s_folder = this;
    // Each pattern is filled in per lesson: lesson 3 gets \sound\1\3.mp3 and \sound\第1册\I-03.mp3.
    for (const char *voice : {"\\sound\\1\\%1.mp3", "\\sound\\第1册\\I-0%1.mp3"})
        for (int lesson : {1, 3, 5})
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QString::fromUtf8(voice).arg(lesson));
    testsupport::WriteUserStore(dir);
    dir.copyFixture(QStringLiteral("sentence/set.ini"), QStringLiteral("\\set.ini"));
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    dir.writeText936(QStringLiteral("\\dkl.ocb"),
                     QStringLiteral("$write[rait]v. 写$letter[ˈletə]n. 信$look at[luk æt]看$"
                                    "open[ˈəupən]v. 打开$new[nju:]adj. 新的$"));
    dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$look at$sit down$"));
    dir.copyFixture(QStringLiteral("audio/beep.wav"), QStringLiteral("\\words\\w\\write.wav"));
    dir.writeText936(QStringLiteral("\\Title\\1.knt"),
                     QStringLiteral("^Lesson 1 Good Morning 早上好^Lesson 3 Hello 你好^Lesson 5 A New Day 新的一天^"));
    const QString base = QStringLiteral("\\user\\") + kUser + QLatin1Char('\\');
    // The copy has to come before the setKey calls below, since they edit this very file.
    dir.copyFixture(QStringLiteral("sentence/set.ini"), base + QStringLiteral("set.ini"));
    dir.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    setLesson(1, Lesson1);
    setLesson(3, Lesson3);
    setLesson(5, Lesson5);
    setKey("课程", "名称", "Lesson 1 Good Morning 早上好");
    const QStringList off = {"词长", "解释", "音标", "读音", "字母", "单词", "整句"};
    for (const QString &k : off) setKey("听写练习", k, "False");
    setKey("听写练习", "显示中文", "1");
    setKey("听写练习", "只听写关键词", "0");
    setKey("听写练习", "听写模式", "1");
    setKey("听写练习", "句子", "1");
    setKey("听写练习", "朗读次数", "2");
    setKey("听写练习", "间隔时间", "1");
    setKey("听写测试", "显示中文", "1");
    setKey("听写测试", "进步曲线", "0");
    setKey("使用要点", "要点3", "0");
    setKey("使用要点", "要点5", "0");
    exercise::ExerciseWindow::SoundSpy() = [this](const QString &path) { sounds << QFileInfo(path).fileName(); };
}

// The body runs before the members are destroyed, so the spy, which holds this Folder's address,
// is gone before the session closes the windows. Sounds played while they close are not listed.
Folder::~Folder()
{
    exercise::ExerciseWindow::SoundSpy() = nullptr;
    s_folder = nullptr;
}

void Folder::setKey(const QString &section, const QString &key, const QString &value)
{
    testsupport::SetUserKey(dir, kUser, section, key, value);
}

void Folder::setLesson(int lesson, const QString &text)
{
    testsupport::WriteUserLesson(dir, kUser, 1, lesson, text);
}

QString Folder::lessonFile(int lesson) const
{
    return testsupport::UserLessonText(dir, kUser, 1, lesson);
}

MainWindow *StartMain()
{
    return testsupport::SignIn(kUser);
}

namespace {
// Returns null when sign-in fails and also when the launcher opens no window, as the fill-in
// launcher does for a lesson without new words. Activating the window and focusing the box lets
// Key find a focused control inside it.
template <class W> W *Launch(void (MainWindow::*launcher)())
{
    MainWindow *main = StartMain();
    if (!main) return nullptr;
    (main->*launcher)();
    W *w = Forms::find<W>();
    if (w) {
        QApplication::setActiveWindow(w);
        w->activateWindow();
        w->typingBox->setFocus();
    }
    return w;
}
} // namespace

FillInWindow *OpenFillIn()
{
    return Launch<FillInWindow>(&MainWindow::openFillInWindow);
}

DictationWindow *OpenDictation()
{
    return Launch<DictationWindow>(&MainWindow::openDictationWindow);
}

void Key(exercise::ExerciseWindow *w, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && w->isAncestorOf(focus) ? focus : static_cast<QWidget *>(w);
    QTest::keyClick(target, key, mods);
}

void Type(exercise::ExerciseWindow *w, const QString &text)
{
    w->typingBox->setFocus();
    for (const QChar c : text) {
        // A typed character can close or replace the window, for instance a space that walks on.
        // The pointer is therefore looked up among the loaded windows before it is followed.
        if (Forms::loaded().indexOf(w) < 0 || w->isUnloaded()) return;
        QTest::keyClick(w->typingBox, c.toLatin1());
    }
}

void PressLabel(exercise::ExerciseWindow *w, int index, Qt::MouseButton button)
{
    const LabelItem &it = w->wordLabels[index];
    const QPoint at(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2));
    QTest::mouseClick(w->wordCanvas, button, Qt::NoModifier, at);
}

// Names in `controls` are tried first, and a name that matches nothing else is taken as "drag".
// For "word label" the word must be in the sentence, because LabelOf's -1 would go straight on as
// an index.
bool ClickTarget(exercise::ExerciseWindow *w, const QMap<QString, QWidget *> &controls, const QString &target,
                 const QString &word)
{
    if (controls.contains(target)) {
        if (!controls[target]->isVisible()) return false;
        QTest::mouseClick(controls[target], Qt::LeftButton);
    } else if (target == QLatin1String("word label")) {
        PressLabel(w, LabelOf(w, word));
    } else if (target == QLatin1String("body")) {
        QTest::mouseClick(w->wordCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    } else {
        QTest::mousePress(w->wordCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
        QTest::mouseMove(w->wordCanvas, QPoint(340, 260));
        QTest::mouseRelease(w->wordCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(340, 260));
    }
    return true;
}

QStringList Captions(exercise::ExerciseWindow *w)
{
    QStringList s;
    for (int i = 1; i <= w->wordLabels.ubound(); ++i) s << w->wordLabels[i].caption;
    return s;
}

// Labels count from 1 and separators have labels too: "Good morning, Anna." with every word blank
// gives 1, 3 and 5. Both conditions must hold, as a filled word gets its text colour back and
// loses its underline.
QList<int> Blanks(exercise::ExerciseWindow *w)
{
    QList<int> b;
    const QColor hidden = w->wordLabels.templ().back;
    for (int i = 1; i <= w->wordLabels.ubound(); ++i)
        if (w->wordLabels[i].fore == hidden && w->wordUnderlines[i].visible) b << i;
    return b;
}

int LabelOf(exercise::ExerciseWindow *w, const QString &caption)
{
    for (int i = 1; i <= w->wordLabels.ubound(); ++i)
        if (w->wordLabels[i].caption == caption) return i;
    return -1;
}

void TypeEveryBlank(exercise::ExerciseWindow *w)
{
    while (!Blanks(w).isEmpty()) {
        const int before = Blanks(w).size();
        // The current blank is asked for anew each round because a right word moves it. The space
        // judges the word.
        Type(w, w->wordLabels[w->attempt.CurrentBlank()].caption + QLatin1Char(' '));
        if (Blanks(w).size() >= before) return; // not judged right: stop rather than loop
    }
}

void Advance(int ms)
{
    testsupport::Advance(s_folder->clock, ms);
}

void EndOfPlay()
{
    testsupport::EndOfPlay(s_folder->clock);
}

} // namespace exercisetest
