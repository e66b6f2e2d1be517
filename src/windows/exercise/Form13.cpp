/*
 * Runs the dictation test on top of the shared exercise window, which it supplies with a look,
 * rules, sounds and settings. readSettings keeps the stored plays, pause and position in m_opening
 * until formLoad hands them to openExercise, and storeSettings writes the current values back.
 * After a build the words carry plain arrows and the sentence is read. A completed sentence opens
 * its words to lookup, and a scored one is saved into the main window's lesson text.
 */
#include "windows/exercise/Form13.h"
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
    // The curve panel is really seen in this window: sentenceScored, a menu item and F11 each
    // bring it up.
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

double Form13::WriteLastLeft = 0;
double Form13::WriteLastTop = 0;

PracticeWindow::Traits Form13::traits()
{
    // The base class gets the addresses of the two statics, so a place written through them
    // outlasts the window. The constructor calls this before any member exists, so it must rest on
    // statics alone.
    return {playback::DictationOwner, 5, &WriteLastLeft, &WriteLastTop, true};
}

Form13::Form13(QWidget *parent) : exercise::ExerciseWindow(traits(), dictationDesign(), parent)
{
    setObjectName(QStringLiteral("Form13"));
    StartTimer->setObjectName(QStringLiteral("Timer6"));
    DonePrompt->setObjectName(QStringLiteral("Picture2"));
    Mask->setObjectName(QStringLiteral("Label11_12"));

    // "本句得分" and the sentence's score on the title row.
    ScoreCaption = new ui::ClickLabel(this, QStringLiteral("本句得分"));
    ScoreCaption->setObjectName(QStringLiteral("Label11_0"));
    {
        QFont f = ScoreCaption->font();
        f.setPointSizeF(10);
        ScoreCaption->setFont(f);
        look::SetTextColor(ScoreCaption, look::SoftInk());
    }
    // Sized after the font is set, since formLoad places the caption by the title's width and the
    // score a fixed step after it.
    platform::AutoSize(ScoreCaption);
    ScoreCaption->setCursor(Qt::PointingHandCursor);
    ScoreCaption->setToolTip(QStringLiteral("本句成绩进步曲线(F11)"));
    connect(ScoreCaption, &ui::ClickLabel::clicked, this, [this] { Label11_Click(0); });

    Picture6 = new lookup::WordPopup(this, dictationPopupPolicy());
    Picture6->raise();
    // Raised after the popup, so that the curve panel stands above it where the two overlap.
    Picture3->raise();
}

Form13::~Form13() = default;

// ---- Opening and closing -------------------------------------------------------------

void Form13::formLoad()
{
    MainWindow &f6 = main();

    // The lesson title without its last word (the Chinese title); the
    // sentence's score after it.
    const QString title = f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString();
    // The position counts from 1. In "Lesson One 第一课" the last blank is at 11 and Left keeps 10
    // characters, "Lesson One". With no blank (0) or only a leading one (1) the title stays whole,
    // so it can't end up empty here.
    const int blank = vb::InStrRev(title, QStringLiteral(" "));
    TitleLabel->setText(blank > 1 ? vb::Left(title, blank - 1) : title);
    // The label must take its new width before the caption and the score are placed from it.
    TitleLabel->adjustSize();
    ScoreCaption->move(TitleLabel->x() + TitleLabel->width() + Twips(145), TitleLabel->y() + 2);
    Label9->move(ScoreCaption->x() + Twips(820), TitleLabel->y());

    PracticeWindow::formLoad();
    openExercise(m_opening);
    // Opening can end with the window already unloaded; the menu items must not be tied to it
    // then.
    if (isUnloaded()) return;
    serveMenus();
}

void Form13::readSettings(const SettingsStore &settings)
{
    // "1" shows the Chinese line, "0" its mask (and so for the score curve);
    // any other text keeps the design.
    if (const auto v = core::WholeNumber(settings.value(Setting::TestChineseShown)); v && (*v == 0 || *v == 1))
        Check3 = *v;
    if (const auto v = core::WholeNumber(settings.value(Setting::TestScoreCurve)); v && (*v == 0 || *v == 1))
        Picture3->Check1->setChecked(*v == 1);
    // The three texts are kept as stored; no range is checked here.
    m_opening = {settings.value(Setting::TestRepeatCount), settings.value(Setting::TestRepeatInterval),
                 settings.value(Setting::TestPosition)};
}

// Check3 is written as the number 1 or 0, the two values readSettings accepts, so a stored choice
// comes back unchanged.
void Form13::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::TestRepeatCount, Repeat->countText());
    settings.setValue(Setting::TestRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::TestChineseShown, QString::number(Check3));
    settings.setValue(Setting::TestPosition, QString::number(Cursor.number()));
    settings.setValue(Setting::TestScoreCurve,
                      Picture3->Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void Form13::formUnload(bool &cancel)
{
    exercise::ExerciseWindow::formUnload(cancel);
}

void Form13::ExitWrite()
{
    exitWindow();
}

void Form13::nextLessonAtEnd()
{
    exercise::WriteNextLesson();
}

// The items belong to the MenuHost shared through Forms, not to this window, and the handlers that
// capture this need it alive.
void Form13::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->dictationChineseItem, [this] { WriteShowChinexe_Click(); });
    serveMenuItem(menus->progressCurveItem, [this] {
        Picture3->show();
        Picture3->raise();
    });
    serveMenuItem(menus->dictationScoresItem, [this] { ShowLessonScore(); });
    serveMenuItem(menus->clearScoresItem, [] { exercise::rl(); });
    serveMenuItem(menus->dictationTipsItem, [this] { showTips(); });
}

void Form13::settingsIconClicked()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->dictationSettingsMenu);
    // The focus goes back to the entry after the menu, so typing can go on without a click.
    Text1->setFocus();
}

// ---- The exercise, the dictation way ----------------------------------------------------

lessons::ExerciseRules Form13::exerciseRules() const
{
    return lessons::DictationRules();
}

// The popup may still show a word of the sentence before, so it is hidden, and the words lose
// their lookup pointer until sentenceCompleted gives it back.
void Form13::afterBuild()
{
    Picture6->hide();
    setWordPointers(false);
    // The sentence is read at once, when it is read at all.
    if (Repeat->count() > 0) Command4_Click();
}

// Sets the pointer of the labels from 1 up, passing over indexes that hold none. The items are
// changed in place through a reference, and one touch() after the loop covers them together.
void Form13::setWordPointers(bool lookUp)
{
    for (int k = 1; k <= Label1.ubound(); ++k) {
        if (!Label1.exists(k)) continue;
        LabelItem &it = Label1[k];
        // Even in lookup mode a token that isn't a word, such as a punctuation mark, keeps the
        // arrow. wordLabelPressed makes the same test, so pointer and click agree.
        it.pointer = lookUp && lessons::IsWordToken(it.caption) ? lessons::WordPointer : Qt::ArrowCursor;
    }
    Label1.touch();
}

void Form13::playKeyClick()
{
    playEffect(QStringLiteral("\\soundeffect\\type.wav"));
}

void Form13::playRightWord()
{
    playEffect(QStringLiteral("\\soundeffect\\wordright.wav"));
}

void Form13::sentenceCompleted()
{
    setWordPointers(true);
    playEffect(QStringLiteral("\\soundeffect\\sendone.wav"));
}

void Form13::sentenceScored()
{
    if (Picture3->Check1->isChecked()) {
        Picture3->show();
        Picture3->raise();
    }
    // Saved whether or not the curve shows by itself; the box decides about the panel only.
    SaveSenRecord();
}

void Form13::SaveSenRecord()
{
    // With the cursor on no record there is no place for the score, and it is dropped.
    if (!Cursor.onRecord()) return;
    Ex.SaveSenRecord(main().lessonText);
    // Must come after the save: the lesson text has been rewritten by then, and the cursor has to
    // follow it.
    Cursor.followRewrite();
}

// Replaces the lesson text held by the main window with one cleared of scores; this method itself
// writes no file.
void Form13::ClearAll()
{
    MainWindow &f6 = main();
    f6.lessonText = lessons::ClearScores(f6.lessonText);
}

// A press does nothing while a blank is left, on an index without a label, or on a token that
// isn't a word. The existence test must stay ahead of the access to Label1[index].
void Form13::wordLabelPressed(int index, Qt::MouseButton)
{
    // A word of a finished sentence is looked up.
    if (Ex.blankLeft() || !Label1.exists(index) || !lessons::IsWordToken(Label1[index].caption)) return;
    Picture6->wordPressed();
    Picture6->lookUp(lookup::ClickOn(Label1, index));
}

void Form13::bodyPressed()
{
    Picture6->hide();
    exercise::ExerciseWindow::bodyPressed();
}

// The hint boxes switch nothing in a dictation; a click just brings the notice that hints come by
// keys.
void Form13::checkImageClicked(int)
{
    tellHintsByKeysOnly();
}

void Form13::functionKey11()
{
    Picture3->setVisible(!Picture3->isVisible());
    if (Picture3->isVisible()) Picture3->raise();
}

// ---- The Chinese line ------------------------------------------------------------------------

void Form13::applyChineseSetting()
{
    exercise::ExerciseWindow::applyChineseSetting();
    Forms::get<MenuHost>()->dictationChineseItem->setText(Check3 == 1 ? QStringLiteral("隐藏中文")
                                                                 : QStringLiteral("显示中文"));
}

void Form13::WriteShowChinexe_Click()
{
    QAction *item = Forms::get<MenuHost>()->dictationChineseItem;
    // The item's text serves as the state. "隐藏中文" gives 0, applyChineseSetting then turns the text
    // into "显示中文", and the next click gives 1.
    Check3 = item->text() != QStringLiteral("隐藏中文") ? 1 : 0;
    applyChineseSetting();
    Text1->setFocus();
}
