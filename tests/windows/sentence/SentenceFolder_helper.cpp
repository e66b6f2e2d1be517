#include "SentenceFolder.h"
#include "app/Form4.h"
#include "app/Form6.h"
#include "core/Program.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "playback/Playback.h"
#include "platform/VbTimer.h"
#include "playback/EngineHosts.h"
#include "windows/sentence/Form1.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace sentencetest {

static const QString kUser = QStringLiteral("默认用户");
static Folder *s_folder = nullptr;

Folder::Folder()
{
    s_folder = this;
    for (const char *voice : {"\\sound\\1\\%1.mp3", "\\sound\\第1册\\I-0%1.mp3"})
        for (int lesson : {1, 3})
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QString::fromUtf8(voice).arg(lesson));
    testsupport::WriteUserStore(dir);
    dir.copyFixture(QStringLiteral("sentence/set.ini"), QStringLiteral("\\set.ini"));
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    dir.writeText936(QStringLiteral("\\dkl.ocb"), QStringLiteral("$excuse[ɪkˈskjuːz]v. 原谅$"));
    dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$thank you$"));
    dir.copyFixture(QStringLiteral("sentence/title1.knt"), QStringLiteral("\\Title\\1.knt"));
    const QString base = QStringLiteral("\\user\\") + kUser + QLatin1Char('\\');
    dir.copyFixture(QStringLiteral("sentence/set.ini"), base + QStringLiteral("set.ini"));
    dir.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    dir.copyFixture(QStringLiteral("sentence/lesson1.knt"), base + QStringLiteral("book\\1\\1.knt"));
    dir.copyFixture(QStringLiteral("sentence/lesson3.knt"), base + QStringLiteral("book\\1\\3.knt"));
}

Folder::~Folder()
{
    s_folder = nullptr;
}

void Folder::setKey(const QString &section, const QString &key, const QString &value)
{
    testsupport::SetUserKey(dir, kUser, section, key, value);
}

void Folder::setLesson(int lesson, const QString &text)
{
    dir.writeText936(QStringLiteral("\\user\\") + kUser + QStringLiteral("\\book\\1\\%1.knt").arg(lesson), text);
}

QString Folder::lessonFile(int lesson) const
{
    return platform::LoadTextFile(
        dir.file(QStringLiteral("\\user\\") + kUser + QStringLiteral("\\book\\1\\%1.knt").arg(lesson)));
}

Form6 *StartMain()
{
    return testsupport::SignIn(kUser);
}

Form1 *OpenSentence()
{
    Form6 *main = StartMain();
    if (!main) return nullptr;
    main->Command1_Click();
    Form1 *f = Forms::find<Form1>();
    if (f) {
        QApplication::setActiveWindow(f);
        f->activateWindow();
    }
    return f;
}

void Key(Form1 *f, Qt::Key key, Qt::KeyboardModifiers mods, const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && f->isAncestorOf(focus) ? focus : static_cast<QWidget *>(f);
    if (text.isEmpty()) QTest::keyClick(target, key, mods);
    else {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    }
}

void Type(Form1 *f, const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && f->isAncestorOf(focus) ? focus : static_cast<QWidget *>(f);
    QTest::keyClicks(target, text);
}

QPoint LabelCentre(Form1 *f, int index)
{
    const LabelItem &it = f->Label1[index];
    return QPoint(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2));
}

void ClickLabel(Form1 *f, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QTest::mouseClick(f->WordCanvas, button, mods, LabelCentre(f, index));
}

QStringList Captions(Form1 *f)
{
    QStringList s;
    for (int i = 1; i <= f->Label1.ubound(); ++i) s << f->Label1[i].caption;
    return s;
}

void Advance(int ms)
{
    playback::Playback &pb = playback::Playback::instance();
    for (int t = 0; t < ms; t += 10) {
        s_folder->clock.advance(10);
        pb.mediaPlayerWatch()->tick();
        pb.mciWatch()->tick();
        pb.secondEngineWatch()->tick();
    }
}

void EndOfPlay()
{
    playback::Playback &pb = playback::Playback::instance();
    const int before = pb.playCount();
    for (int t = 0; t < 6000 && pb.playCount() == before; t += 10) Advance(10);
    QVERIFY2(pb.playCount() == before + 1, "the end of the segment was not seen");
}

} // namespace sentencetest
