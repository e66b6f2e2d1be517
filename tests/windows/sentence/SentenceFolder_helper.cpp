/*
 * Sets up and drives the sentence window for its tests. A Folder lays out the course files, then
 * OpenSentence signs the default user in and opens the window on them, so the Folder has to be
 * built first and outlive the calls. Keys, clicks and captions go through the window passed in,
 * while the clock calls reach the Folder through a file-wide pointer.
 */
#include "SentenceFolder.h"
#include "support/WindowDriving.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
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
#include "windows/sentence/SentenceWindow.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace sentencetest {

// Not owned: the constructor sets it and the destructor clears it, so Advance and EndOfPlay need a
// living Folder, and just one at a time.
static Folder *s_folder = nullptr;

Folder::Folder() : CourseFolder(QStringLiteral("sentence/set.ini"), QString(), {1, 3})
{
    s_folder = this;
    dir.copyFixture(QStringLiteral("sentence/title1.knt"), QStringLiteral("\\Title\\1.knt"));
    dir.copyFixture(QStringLiteral("sentence/lesson1.knt"), testsupport::DefaultUserLesson(1));
    dir.copyFixture(QStringLiteral("sentence/lesson3.knt"), testsupport::DefaultUserLesson(3));
}

Folder::~Folder()
{
    s_folder = nullptr;
}

MainWindow *StartMain()
{
    return testsupport::StartDefaultUser();
}

SentenceWindow *OpenSentence()
{
    MainWindow *main = StartMain();
    if (!main) return nullptr;
    main->openSentenceWindow();
    SentenceWindow *f = Forms::find<SentenceWindow>();
    testsupport::Activate(f);
    return f;
}

void Key(SentenceWindow *f, Qt::Key key, Qt::KeyboardModifiers mods, const QString &text)
{
    testsupport::Key(f, key, mods, text);
}

void Type(SentenceWindow *f, const QString &text)
{
    testsupport::Type(f, text);
}

QPoint LabelCentre(SentenceWindow *f, int index)
{
    const LabelItem &it = f->wordLabels[index];
    // Labels are placed in twips, so the centre is taken first and converted once: left 300 and
    // width 150 give 375 twips, pixel 25 at 15 twips each.
    return QPoint(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2));
}

void ClickWordLabel(SentenceWindow *f, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QTest::mouseClick(f->wordCanvas, button, mods, LabelCentre(f, index));
}

QStringList Captions(SentenceWindow *f)
{
    return testsupport::Captions(f->wordLabels);
}

void Advance(int ms)
{
    s_folder->advance(ms);
}

void EndOfPlay()
{
    s_folder->endOfPlay();
}

} // namespace sentencetest
