/*
 * Runs the sentence fill-in exercise on top of the shared exercise window, in a practice or a test
 * mode. readSettings settles TestMode, NewWordsOnly and the hint flags in Option5 before formLoad
 * opens the exercise; exerciseRules and autoHintFlags pass them on from there. A build ends in
 * afterBuild, which starts Timer7 for the delayed reading. Switching between new words and whole
 * sentences stores the choice and builds the sentence again, so the mode must be set before the
 * build.
 */
#include "windows/exercise/Form8.h"
#include "app/MainWindow.h"
#include "core/StoredValues.h"
#include "lessons/ExerciseLayout.h"
#include "platform/ImageButton.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Mmedia.h"
#include "playback/Playback.h"
#include "playback/RepeatControl.h"
#include "ui/MenuHost.h"
#include "ui/Look.h"
#include "ui/Widgets.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/exercise/HintRow.h"
#include "windows/exercise/ScoreCurve.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using platform::Twips;

namespace {

exercise::ExerciseWindow::Design fillInDesign()
{
    exercise::ExerciseWindow::Design d;
    d.title = QStringLiteral("句子填空");
    d.liftLimit = 4344;
    d.numberWideGap = 60;
    d.numberNarrowGap = 100;
    d.curveTemplateLeft = -180;
    d.curveInView = false;
    // wordLabelPressed writes the same text out again; change both together.
    d.hintPrompt = QStringLiteral("(按相应键可提示)");
    d.startDelay = 500;
    d.matchMarkGap = 90;
    return d;
}

// The stored "show by itself" flag of a hint box (HintLength .. HintSentence).
Setting hintSetting(int code)
{
    // Callers pass codes 3 to 9. Any code without a case of its own falls to the sentence's
    // setting, so a wrong code would read or overwrite that one.
    switch (code) {
    case lessons::HintLength: return Setting::DictationHintLength;
    case lessons::HintMeaning: return Setting::DictationHintMeaning;
    case lessons::HintPhonetic: return Setting::DictationHintPhonetics;
    case lessons::HintSound: return Setting::DictationHintSound;
    case lessons::HintLetters: return Setting::DictationHintLetter;
    case lessons::HintWord: return Setting::DictationHintWord;
    default: return Setting::DictationHintSentence;
    }
}

} // namespace

double Form8::WordLastLeft = 0;
double Form8::WordLastTop = 0;

PracticeWindow::Traits Form8::traits()
{
    // The addresses of the statics go to the base class, so the kept place doesn't end with the
    // window.
    return {playback::FillInOwner, 3, &WordLastLeft, &WordLastTop, true};
}

Form8::Form8(QWidget *parent) : exercise::ExerciseWindow(traits(), fillInDesign(), parent)
{
    setObjectName(QStringLiteral("Form8"));
    // HintRow names itself "Picture7", the name buildOwnControls gives to the settings panel; the
    // new name keeps the two apart.
    Hints->setObjectName(QStringLiteral("Picture6"));
    Hints->sentencePanel()->setObjectName(QStringLiteral("Picture2"));
    SoundTimer->setObjectName(QStringLiteral("Timer6"));
    StartTimer->setObjectName(QStringLiteral("Timer9"));
    DonePrompt->setObjectName(QStringLiteral("Frame5"));
    Mask->setObjectName(QStringLiteral("Label11_2"));
    buildOwnControls();
}

// Defined where Mmedia is a complete type, which the unique_ptr players need in order to delete
// it.
Form8::~Form8() = default;

// Makes the settings panel and the reading timer, once, from the constructor. No setting is read
// yet; formLoad fills in the boxes.
void Form8::buildOwnControls()
{
    // The settings panel, opened from the settings menu.
    Picture7 = new ui::Panel(this, QString(), true);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setTitleHeight(30);
    Picture7->setGeometry(250, 140, 280, 176);
    look::MakeLabel(Picture7, QStringLiteral("设置"), QPoint(12, 6), 10.5, Qt::white, true);
    Check3Box = new QCheckBox(QStringLiteral("显示中文句子"), Picture7);
    Check3Box->setObjectName(QStringLiteral("Check3"));
    Check3Box->setGeometry(20, 42, 200, 22);
    Check3Box->setFocusPolicy(Qt::NoFocus);
    // clicked comes from the user's press and not from setChecked, so formLoad and functionKey11
    // can set the buttons without running these handlers.
    connect(Check3Box, &QCheckBox::clicked, this, [this] { Check3_MouseUp(); });
    look::MakeLabel(Picture7, QStringLiteral("填空模式"), QPoint(20, 74), 9.5, look::SoftInk());
    Option1 = new QRadioButton(QStringLiteral("写生词"), Picture7);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(30, 96, 100, 22);
    Option2 = new QRadioButton(QStringLiteral("写整句"), Picture7);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(140, 96, 100, 22);
    // Without focus of their own the buttons leave the keyboard with the entry. As children of one
    // panel they also exclude each other: checking one clears the other.
    for (QRadioButton *o : {Option1, Option2}) o->setFocusPolicy(Qt::NoFocus);
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_MouseUp(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_MouseUp(); });
    Command3 = new ImageButton(Picture7, QStringLiteral("确定"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(180, 134, 84, 28);
    Command3->setFocusPolicy(Qt::NoFocus);
    look::StyleButton(Command3, look::Face::Primary);
    connect(Command3, &ImageButton::clicked, this, [this] {
        Picture7->hide();
        Text1->setFocus();
    });
    Picture7->hide();

    // Only set up here; afterBuild starts it.
    Timer7 = new VbTimer(this, QStringLiteral("Timer7"));
    Timer7->setInterval(1200);
    Timer7->onTimer = [this] { Timer7_Timer(); };
}

// ---- Opening and closing -------------------------------------------------------------

void Form8::formLoad()
{
    MainWindow &f6 = main();
    TitleLabel->setText(f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString());
    TitleLabel->adjustSize();

    // The Chinese line: "1" shows it, "0" its mask; any other text keeps
    // the design (shown).
    PracticeWindow::formLoad();
    // The controls take their state after the base class's formLoad, from the fields readSettings
    // fills.
    Check3Box->setChecked(Check3 == 1);
    (NewWordsOnly == 1 ? Option1 : Option2)->setChecked(true);

    openExercise(m_opening);
    // The window may have been unloaded while opening; the hint boxes and menus are then left
    // alone.
    if (isUnloaded()) return;

    // The index is the hint code itself, 3 to 9, as in hintSetting and Option5.
    for (int i = 3; i <= 9; ++i) setCheckImage(i, Option5[i]);
    serveMenus();
}

void Form8::readSettings(const SettingsStore &settings)
{
    // The Chinese line: "1" shows it, "0" its mask; any other text keeps
    // the design (shown).
    if (const auto v = core::WholeNumber(settings.value(Setting::DictationChineseShown)); v && (*v == 0 || *v == 1))
        Check3 = *v;
    // A text that gives no whole number yields an empty optional, which is unequal to 1, so a
    // missing setting means whole sentences.
    NewWordsOnly = core::WholeNumber(settings.value(Setting::DictationNewWordsOnly)) == 1 ? 1 : 0;
    // Practice is the stored number 1; anything else is a test of every
    // word, whatever the stored new-words setting says.
    const QString mode = settings.value(Setting::DictationMode);
    // Both tests are needed, since Val reads just the leading number: "1x" has the value 1 but
    // isn't numeric, so it means a test, as "2" or no text does.
    TestMode = !(vb::IsNumeric(mode) && vb::Val(mode) == 1);
    // Cleared first, so that in test mode every flag stays false and autoHintFlags offers no hint.
    Option5.fill(false);
    if (TestMode) {
        NewWordsOnly = 0;
    } else {
        for (int i = 3; i <= 9; ++i) Option5[i] = settings.truth(hintSetting(i));
    }
    m_opening = {settings.value(Setting::DictationRepeatCount), settings.value(Setting::DictationRepeatInterval),
                 settings.value(Setting::DictationPosition)};
}

// NewWordsOnly and the hint flags are left out, as they are stored at the moment they change. The
// 0 that test mode forces on NewWordsOnly therefore doesn't overwrite the learner's stored choice
// here.
void Form8::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::DictationRepeatCount, Repeat->countText());
    settings.setValue(Setting::DictationRepeatInterval, Repeat->intervalText());
    settings.setValue(Setting::DictationChineseShown, QString::number(Check3));
    settings.setValue(Setting::DictationMode, TestMode ? QStringLiteral("2") : QStringLiteral("1"));
    settings.setValue(Setting::DictationPosition, QString::number(Cursor.number()));
}

void Form8::formUnload(bool &cancel)
{
    exercise::ExerciseWindow::formUnload(cancel);
    // A reading still waiting out its 1.2 s must not start in a closed window.
    Timer7->setEnabled(false);
}

void Form8::ExitWord()
{
    exitWindow();
}

void Form8::nextLessonAtEnd()
{
    exercise::WordNextLesson();
}

void Form8::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->fillInModeItem, [this] {
        Picture7->show();
        Picture7->raise();
    });
    serveMenuItem(menus->fillInTipsItem, [this] { showTips(); });
}

void Form8::settingsIconClicked()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->fillInSettingsMenu);
}

// ---- The exercise, the fill-in way -----------------------------------------------------

lessons::ExerciseRules Form8::exerciseRules() const
{
    // Made from the fields at each call, so a changed mode counts from the next call on.
    return lessons::FillInRules(TestMode, NewWordsOnly == 1);
}

lessons::AutoHintFlags Form8::autoHintFlags() const
{
    return Option5;
}

void Form8::afterBuild()
{
    // The sentence is read 1.2 s after it is shown, when it is read at all.
    if (Repeat->count() > 0) Timer7->setEnabled(true);
    // In the new-words walk the way back leads to a starred sentence; with none before the cursor
    // the button is switched off.
    if (starredWalk() && !Cursor.starredBefore()) Command2->setEnabled(false);
    Timer1->setEnabled(false);
    // Ends a sound left from before the build, so that it doesn't run into the reading Timer7 will
    // start.
    playback::Playback::instance().StopPlayback();
}

void Form8::Timer7_Timer()
{
    // The timer would fire again every 1.2 s; switched off first, it gives one reading for each
    // start.
    Timer7->setEnabled(false);
    Command4_Click();
}

void Form8::playKeyClick()
{
    // Made at the first key. The right-answer sound has a player of its own, so neither sound
    // takes over the other's player.
    if (!m_players[0]) m_players[0] = std::make_unique<playback::Mmedia>();
    const QString path = platform::AppPath(QStringLiteral("\\media\\type.wav"));
    noteSound(path);
    m_players[0]->mmOpen(path);
    m_players[0]->mmPlay();
}

void Form8::playRightWord()
{
    if (!m_players[1]) m_players[1] = std::make_unique<playback::Mmedia>();
    const QString path = platform::AppPath(QStringLiteral("\\media\\wright.wav"));
    noteSound(path);
    m_players[1]->mmOpen(path);
    m_players[1]->mmPlay();
}

void Form8::sentenceCompleted()
{
    playRightWord();
}

// Nothing is saved here, whereas the dictation window writes the score into the lesson text.
void Form8::sentenceScored()
{
    // The curve panel lies outside the window: drawn, never seen.
    Picture3->show();
}

// Ex takes the click first; the blanks, the canvas and the marker are then brought in line with
// its new state, and the automatic hints follow last, if the result asks for them.
void Form8::wordLabelPressed(int index, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) return;
    DonePrompt->hide();
    Hints->setStatus(QStringLiteral("(按相应键可提示)"));
    const lessons::ClickResult r = Ex.clickWord(index);
    lessons::ShowBlanks(Label1, Line1, Ex);
    WordCanvas->refresh();
    MoveWordMarker();
    if (r.runAutoHints) AutoHints();
    // The entry may have been closed to typing, and the clicked word has to be typed.
    Text1->setReadOnly(false);
}

// ---- Modes and settings -------------------------------------------------------------------

void Form8::switchNewWordsOnly(int on)
{
    NewWordsOnly = on;
    main().settings.setValue(Setting::DictationNewWordsOnly, QString::number(on));
    // Ex still holds the old blanks until this build, so the test after it must not move up. A
    // sentence without a new word has no blank in the new-words mode and is left at once.
    BuildExercise();
    if (!Ex.blankLeft()) Command1_Click();
}

void Form8::Option1_MouseUp()
{
    // Must come before the switch: afterBuild may turn the button off again for want of an earlier
    // starred sentence, and enabling it later would undo that.
    if (vb::Val(Label7->text()) > 1) Command2->setEnabled(true);
    switchNewWordsOnly(1);
}

void Form8::Option2_MouseUp()
{
    // Brings back a button the new-words walk switched off. On sentence 5 with no starred one
    // before it, 5 > 1 enables it; on sentence 1 it stays as it is.
    if (vb::Val(Label7->text()) > 1) Command2->setEnabled(true);
    switchNewWordsOnly(0);
}

void Form8::functionKey11()
{
    // setChecked doesn't emit clicked, so the switch is called here by hand.
    if (NewWordsOnly == 1) {
        Option2->setChecked(true);
        if (vb::Val(Label7->text()) > 1) Command2->setEnabled(true);
        switchNewWordsOnly(0);
    } else {
        Option1->setChecked(true);
        switchNewWordsOnly(1);
    }
}

void Form8::Image2_MouseUp(int code)
{
    // In test mode no hint shows by itself: the box changes nothing and
    // says so, as in the dictation window.
    if (TestMode) {
        tellHintsByKeysOnly();
        Text1->setFocus();
        return;
    }
    // The code indexes Option5 directly and must be 3 to 9.
    Option5[code] = !Option5[code];
    setCheckImage(code, Option5[code]);
    main().settings.setValue(hintSetting(code), vb::BoolText(Option5[code]));
    // The hint is chosen and the letter count started afresh before ShowHint runs, so a count from
    // earlier letter hints doesn't carry over.
    HintCode = code;
    Ex.resetLetterCount();
    if (Option5[code]) {
        ShowHint();
    } else {
        if (code == lessons::HintSentence) Hints->sentencePanel()->hide();
        // label() gives null outside 3 to 12, hence the test. The emptied label shrinks to one
        // pixel in layoutRow, so the hints to its right close up.
        if (QLabel *l = Hints->label(code)) l->clear();
        Hints->layoutRow();
    }
    Text1->setFocus();
}

void Form8::Check3_MouseUp()
{
    // The box has already changed its state when clicked arrives, so it is read here and not
    // flipped.
    Check3 = Check3Box->isChecked() ? 1 : 0;
    applyChineseSetting();
    Text1->setFocus();
}
