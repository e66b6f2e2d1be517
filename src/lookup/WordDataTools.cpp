/*
 * Provides buttons for word-data tools and a check that runs a lesson's words through the
 * dictionary. The check fills the popup's fields directly instead of calling its lookUp, so no
 * sound plays and the popup's own search state stays untouched.
 */
#include "lookup/WordDataTools.h"
#include "app/MainWindow.h"
#include "dictionary/DictSearch.h"
#include "dictionary/WordSounds.h"
#include "lessons/LessonText.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/Units.h"
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lookup {

QPushButton *AddWordDataButton(QWidget *parent, const QString &name, const QRectF &geometry,
                               const std::function<void()> &action)
{
    auto *button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setGeometry(platform::Twips(geometry.left()), platform::Twips(geometry.top()),
                        platform::Twips(geometry.width()), platform::Twips(geometry.height()));
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true); // Enter runs it as Space does
    // With the parent as context, the connection ends when the parent is destroyed, so the action
    // can't run after that.
    QObject::connect(button, &QPushButton::clicked, parent, [action] { action(); });
    return button;
}

void CheckWordData(WordPopup &popup, const QStringList &captions)
{
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) return;
    const QString notFound = QString::fromUtf16(NotFoundText);
    for (const QString &caption : captions) {
        if (!lessons::IsWordToken(caption)) continue;
        popup.show();
        popup.headwordLabel->setText(caption);
        // The fields are set to the not-found state first, so that nothing of the previous word
        // remains when the search fails.
        popup.phoneticLabel->clear();
        popup.meaningLabel->setText(notFound);
        popup.editor->setPlainText(notFound);
        // A new state for each word keeps one search's results out of the next.
        dictionary::WordLookupState state;
        state.LookupWord = caption;
        if (dictionary::FindBaseWord(main->dictionary, state) == dictionary::LookupOutcome::Found) {
            popup.meaningLabel->setText(state.meaning());
            popup.editor->setPlainText(state.meaning());
            popup.phoneticLabel->setText(state.phonetic());
            popup.headwordLabel->setText(state.headword());
        }
        // The fields themselves are tested, so an entry that was found but has no phonetic is
        // reported too.
        if (popup.phoneticLabel->text().isEmpty()) platform::MsgBox(QStringLiteral("没有音标！"));
        if (popup.meaningLabel->text() == notFound) platform::MsgBox(QStringLiteral("没有解释！"));
        // The headword field may now hold the base form, and the sound is looked for under that
        // spelling, not the lesson's.
        const QString sound = dictionary::KeyedWordSoundPath(QStringLiteral("\\words\\"), popup.headwordLabel->text(),
                                                             QStringLiteral(".mp3"));
        popup.show();
        if (sound.isEmpty() || !QFileInfo::exists(sound)) platform::MsgBox(QStringLiteral("没有语音！"));
    }
}

} // namespace lookup
