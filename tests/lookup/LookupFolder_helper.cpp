/*
 * Builds the program folder the lookup tests run in and drives the sentence window and its word
 * popup as a user would. A test makes a Folder, changes settings with setKey, and only then calls
 * OpenSentence, which signs in and opens the window. Clicks go to the canvases at positions worked
 * out from the label arrays, and typed text goes to whichever widget has the focus.
 */
#include "LookupFolder.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "playback/Playback.h"
#include "windows/sentence/SentenceWindow.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace lookuptest {

static const QString kUser = QStringLiteral("默认用户");

Folder::Folder()
{
    // The recorder captures this Folder, so the destructor has to take it out again.
    lookup::SetWordSoundPlayerForTests([this](const QString &path) { sounds.append(path); });
    for (const char *voice : {"\\sound\\1\\1.mp3", "\\sound\\第1册\\I-01.mp3"})
        dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QString::fromUtf8(voice));
    testsupport::WriteUserStore(dir);
    dir.copyFixture(QStringLiteral("sentence/set.ini"), QStringLiteral("\\set.ini"));
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    dir.copyFixture(QStringLiteral("lookup/dkl.ocb"), QStringLiteral("\\dkl.ocb"));
    dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$thank you$"));
    dir.copyFixture(QStringLiteral("sentence/title1.knt"), QStringLiteral("\\Title\\1.knt"));
    const QString base = QStringLiteral("\\user\\") + kUser + QLatin1Char('\\');
    // The user gets a separate copy of the same settings; setKey changes keys for this user.
    dir.copyFixture(QStringLiteral("sentence/set.ini"), base + QStringLiteral("set.ini"));
    dir.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    dir.copyFixture(QStringLiteral("lookup/lesson1.knt"), base + QStringLiteral("book\\1\\1.knt"));
}

Folder::~Folder()
{
    // Windows close while the recorder is still in place, so a sound asked for during closing
    // still has somewhere to go.
    session.unloadAll();
    lookup::SetWordSoundPlayerForTests({});
}

void Folder::setKey(const QString &section, const QString &key, const QString &value)
{
    testsupport::SetUserKey(dir, kUser, section, key, value);
}

// Returns null when sign-in fails or no window appears. The walk calls nextSentence until the
// number label reaches the wanted value, from 1 to 3 in two steps, so ask for a sentence the
// lesson holds.
SentenceWindow *OpenSentence(int sentence)
{
    MainWindow *main = testsupport::SignIn(kUser);
    if (!main) return nullptr;
    main->openSentenceWindow();
    SentenceWindow *f = Forms::find<SentenceWindow>();
    if (!f) return nullptr;
    // Type depends on a focused widget, and Qt reports one only in an active window.
    QApplication::setActiveWindow(f);
    f->activateWindow();
    while (f->sentenceNumberLabel->text().toInt() < sentence) f->nextSentence();
    return f;
}

lookup::WordPopup *Popup(SentenceWindow *f)
{
    // Null when there is no popup or the object is of another class.
    return qobject_cast<lookup::WordPopup *>(f->wordPopup);
}

int WordIndex(SentenceWindow *f, const QString &caption)
{
    // Labels count from 1 and ubound() is itself a valid index. A word that occurs twice gives its
    // first label.
    for (int i = 1; i <= f->wordLabels.ubound(); ++i)
        if (f->wordLabels[i].caption == caption) return i;
    return -1;
}

void ClickLabel(SentenceWindow *f, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const LabelItem &it = f->wordLabels[index];
    // Label geometry is in twips and the mouse wants pixels: left 200 and width 300 put the click
    // at 350 twips, converted last.
    const QPoint centre(platform::Twips(it.left + it.width / 2), platform::Twips(it.top + it.height / 2));
    QTest::mouseClick(f->wordCanvas, button, mods, centre);
}

void ClickWord(SentenceWindow *f, const QString &caption, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const int i = WordIndex(f, caption);
    // A failed check returns from this helper only; the calling test runs on with the failure
    // recorded.
    QVERIFY2(i > 0, qPrintable(caption));
    ClickLabel(f, i, button, mods);
}

void ClickMeaning(lookup::WordPopup *p)
{
    const LabelItem &c = p->characters[1];
    QTest::mouseClick(p->characterCanvas, Qt::LeftButton, {},
                      QPoint(platform::Twips(c.left + c.width / 2), platform::Twips(c.top + c.height / 2)));
}

void Type(const QString &text)
{
    // Looked up once, so the whole text goes to this widget even if a key moves the focus.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    for (const QChar ch : text) {
        const QString s(ch);
        // A line break is sent as the Return key with no text; any other character goes as text
        // with key code 0, which lets Chinese through as well.
        const int key = ch == QLatin1Char('\n') ? int(Qt::Key_Return) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch == QLatin1Char('\n') ? QString() : s);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch == QLatin1Char('\n') ? QString() : s);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace lookuptest
