/*
 * Adapts exercise::ExerciseWindow to the dictation test by supplying its layout, settings, sounds,
 * menu actions and word look-up. Start values pass from readSettings through m_opening to
 * formLoad, which opens the exercise with them. Words can't be looked up while a sentence has
 * blanks; once it is complete they get a look-up pointer and open the popup. Scores are written
 * into the lesson text held by MainWindow, so the sentence cursor must follow each rewrite.
 */
#include "windows/exercise/DictationWindow.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/ExerciseScore.h"
#include "lessons/LessonText.h"
#include "lessons/WordLabels.h"
#include "lookup/WordPopup.h"
#include "platform/Dialogs.h"
#include "platform/LabelCanvas.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/Look.h"
#include "ui/Widgets.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/exercise/HintRow.h"
#include "windows/exercise/ScoreCurve.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using platform::Twips;

namespace {

exercise::ExerciseWindow::Design dictationDesign()
{
    exercise::ExerciseWindow::Design d;
    d.title = QStringLiteral("听写测试");
    d.liftLimit = 4364;
    d.numberWideGap = 45;
    d.numberNarrowGap = 85;
    d.curveTemplateLeft = -98;
    d.curveInView = true;
    d.hintPrompt = QStringLiteral("(请按相应键提示)");
    d.startDelay = 1000;
    d.matchMarkGap = 60;
    return d;
}

lookup::PopupPolicy dictationPopupPolicy()
{
    lookup::PopupPolicy p;
    p.names.panel = QStringLiteral("Picture6");
    p.pressSound.clear();
    return p;
}

} // namespace

// Static, so the values outlast a single window; traits() hands their addresses to the base class.
double DictationWindow::keptLeft = 0;
double DictationWindow::keptTop = 0;

PracticeWindow::Traits DictationWindow::traits()
{
    return {playback::DictationOwner, 5, &keptLeft, &keptTop, true};
}

// Both arguments are computed before the base is constructed, so traits() and dictationDesign()
// must not use members of the object.
DictationWindow::DictationWindow(QWidget *parent) : exercise::ExerciseWindow(traits(), dictationDesign(), parent)
{
    setObjectName(QStringLiteral("Form13"));
    openingTimer->setObjectName(QStringLiteral("Timer6"));
    donePrompt->setObjectName(QStringLiteral("Picture2"));
    chineseMask->setObjectName(QStringLiteral("Label11_12"));

    // "本句得分" and the sentence's score on the title row.
    scoreCaption = new ui::ClickLabel(this, QStringLiteral("本句得分"));
    scoreCaption->setObjectName(QStringLiteral("Label11_0"));
    {
        QFont f = scoreCaption->font();
        f.setPointSizeF(10);
        scoreCaption->setFont(f);
        look::SetTextColor(scoreCaption, look::SoftInk());
    }
    // Comes after the font is set, so the label is sized for its 10-point text.
    platform::AutoSize(scoreCaption);
    scoreCaption->setCursor(Qt::PointingHandCursor);
    scoreCaption->setToolTip(QStringLiteral("本句成绩进步曲线(F11)"));
    connect(scoreCaption, &ui::ClickLabel::clicked, this, [this] { captionClicked(0); });

    wordPopup = new lookup::WordPopup(this, dictationPopupPolicy());
    wordPopup->raise();
    // Raised after the word popup, so the curve lies on top when both are open.
    curvePanel->raise();
}

DictationWindow::~DictationWindow() = default;

// ---- Opening and closing -------------------------------------------------------------

void DictationWindow::formLoad()
{
    MainWindow &f6 = main();

    // The lesson title without its last word (the Chinese title); the
    // sentence's score after it.
    const QString title = f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString();
    // The position counts from 1. In "Lesson 5 中文" the last blank is at 9, so the first 8
    // characters, "Lesson 5", remain. A title with no blank, or with its only blank at the start,
    // is kept whole.
    const int blank = vb::InStrRev(title, QStringLiteral(" "));
    titleLabel->setText(blank > 1 ? vb::Left(title, blank - 1) : title);
    titleLabel->adjustSize();
    // Needs the title's final width, hence adjustSize before it. The score label is placed from
    // this caption in turn, so the order of the moves matters.
    scoreCaption->move(titleLabel->x() + titleLabel->width() + Twips(145), titleLabel->y() + 2);
    sentenceScoreLabel->move(scoreCaption->x() + Twips(820), titleLabel->y());

    PracticeWindow::formLoad();
    openExercise(m_opening);
    // Opening the exercise can end with the window unloaded, and the menus must not be tied to it
    // then.
    if (isUnloaded()) return;
    serveMenus();
}

void DictationWindow::readSettings(const SettingsStore &settings)
{
    // "1" shows the Chinese line, "0" its mask (and so for the score curve);
    // any other text keeps the design.
    if (const auto v = core::WholeNumber(settings.value(Setting::TestChineseShown)); v && (*v == 0 || *v == 1))
        chineseShown = *v;
    if (const auto v = core::WholeNumber(settings.value(Setting::TestScoreCurve)); v && (*v == 0 || *v == 1))
        curvePanel->autoShowCheckBox->setChecked(*v == 1);
    // The texts are kept as stored, without a check here, until formLoad passes them to
    // openExercise.
    m_opening = {settings.value(Setting::TestRepeatCount), settings.value(Setting::TestRepeatInterval),
                 settings.value(Setting::TestPosition)};
}

void DictationWindow::storeSettings(SettingsStore &settings) const
{
    // The repeat values are stored as the control's texts, the same form in which readSettings
    // takes them back.
    settings.setValue(Setting::TestRepeatCount, repeatControl->countText());
    settings.setValue(Setting::TestRepeatInterval, repeatControl->intervalText());
    settings.setValue(Setting::TestChineseShown, QString::number(chineseShown));
    settings.setValue(Setting::TestPosition, QString::number(sentenceCursor.number()));
    settings.setValue(Setting::TestScoreCurve,
                      curvePanel->autoShowCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void DictationWindow::formUnload(bool &cancel)
{
    exercise::ExerciseWindow::formUnload(cancel);
}

void DictationWindow::closeForLessonChange()
{
    exitWindow();
}

void DictationWindow::nextLessonAtEnd()
{
    exercise::DictationNextLesson();
}

void DictationWindow::serveMenus()
{
    // The menu items belong to MenuHost, not to this window, so their actions are connected here
    // once the exercise is open.
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->dictationChineseItem, [this] { toggleChineseShown(); });
    serveMenuItem(menus->progressCurveItem, [this] {
        curvePanel->show();
        curvePanel->raise();
    });
    serveMenuItem(menus->dictationScoresItem, [this] { ShowLessonScore(); });
    serveMenuItem(menus->clearScoresItem, [] { exercise::ClearLessonScores(); });
    serveMenuItem(menus->dictationTipsItem, [this] { showTips(); });
}

void DictationWindow::settingsIconClicked()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->dictationSettingsMenu);
    // Gives the focus back to the typing box, so the learner can type on after using the menu.
    typingBox->setFocus();
}

// ---- The exercise, the dictation way ----------------------------------------------------

lessons::ExerciseRules DictationWindow::exerciseRules() const
{
    return lessons::DictationRules();
}

// Prepares a new sentence: the popup of the last one is hidden and its words lose the look-up
// pointer, as the new sentence still has to be typed.
void DictationWindow::afterBuild()
{
    wordPopup->hide();
    setWordPointers(false);
    // The sentence is read at once, when it is read at all.
    if (repeatControl->count() > 0) playSentence();
}

void DictationWindow::setWordPointers(bool lookUp)
{
    // Starts at 1, leaving out element 0, and skips numbers that have no label.
    for (int k = 1; k <= wordLabels.ubound(); ++k) {
        if (!wordLabels.exists(k)) continue;
        LabelItem &it = wordLabels[k];
        it.pointer = lookUp && lessons::IsWordToken(it.caption) ? lessons::WordPointer : Qt::ArrowCursor;
    }
    // The items were changed directly through references, so the array is told once after the
    // loop.
    wordLabels.touch();
}

void DictationWindow::playKeyClick()
{
    playEffect(QStringLiteral("\\soundeffect\\type.wav"));
}

void DictationWindow::playRightWord()
{
    playEffect(QStringLiteral("\\soundeffect\\wordright.wav"));
}

void DictationWindow::sentenceCompleted()
{
    // From here on wordLabelPressed accepts clicks, because no blank is left; the pointer shows
    // the learner that.
    setWordPointers(true);
    playEffect(QStringLiteral("\\soundeffect\\sendone.wav"));
}

void DictationWindow::sentenceScored()
{
    if (curvePanel->autoShowCheckBox->isChecked()) {
        curvePanel->show();
        curvePanel->raise();
    }
    saveSentenceRecord();
}

void DictationWindow::saveSentenceRecord()
{
    // Without a record under the cursor there is nowhere to store the score.
    if (!sentenceCursor.onRecord()) return;
    attempt.SaveSenRecord(main().lessonText);
    // Saving may change the text the cursor points into, so the cursor is brought in line before
    // it is used again.
    sentenceCursor.followRewrite();
}

void DictationWindow::clearAllScores()
{
    MainWindow &f6 = main();
    f6.lessonText = lessons::ClearScores(f6.lessonText);
}

// The tests run in this order for a reason: exists() must come before the label is read, and
// punctuation tokens are turned away last.
void DictationWindow::wordLabelPressed(int index, Qt::MouseButton)
{
    // A word of a finished sentence is looked up.
    if (attempt.blankLeft() || !wordLabels.exists(index) || !lessons::IsWordToken(wordLabels[index].caption)) return;
    wordPopup->wordPressed();
    wordPopup->lookUp(lookup::ClickOn(wordLabels, index));
}

void DictationWindow::bodyPressed()
{
    // A press beside the words closes the popup before the base class handles it.
    wordPopup->hide();
    exercise::ExerciseWindow::bodyPressed();
}

void DictationWindow::checkImageClicked(int)
{
    tellHintsByKeysOnly();
}

void DictationWindow::functionKey11()
{
    curvePanel->setVisible(!curvePanel->isVisible());
    // Raised only when just shown, so that other panels don't cover it.
    if (curvePanel->isVisible()) curvePanel->raise();
}

// ---- The Chinese line ------------------------------------------------------------------------

void DictationWindow::applyChineseSetting()
{
    exercise::ExerciseWindow::applyChineseSetting();
    // The item names what the next click will do, the opposite of the present state.
    // toggleChineseShown reads this text back, so the two places must use the same words.
    Forms::get<MenuHost>()->dictationChineseItem->setText(chineseShown == 1 ? QStringLiteral("隐藏中文")
                                                                 : QStringLiteral("显示中文"));
}

void DictationWindow::toggleChineseShown()
{
    QAction *item = Forms::get<MenuHost>()->dictationChineseItem;
    // The state is taken from the menu text. With the line shown the item reads "隐藏中文", so the
    // flag becomes 0 and applyChineseSetting changes the item to "显示中文"; the next call sets 1
    // again.
    chineseShown = item->text() != QStringLiteral("隐藏中文") ? 1 : 0;
    applyChineseSetting();
    typingBox->setFocus();
}
