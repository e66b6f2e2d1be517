/*
 * Runs the fill-in exercise on top of the shared exercise frame, supplying its settings, rules,
 * sounds and settings panel. On opening, the stored settings become fields, the panel's boxes are
 * set from them, and openExercise then builds the stored sentence. The rules for a build come from
 * testMode and newWordsOnly, so a change of mode sets the field first and then builds again. After
 * a build a one-shot timer delays the reading of the sentence. Choices about new words and
 * automatic hints are stored the moment they change, the others in storeSettings.
 */
#include "windows/exercise/FillInWindow.h"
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
    // Apart from title and hintPrompt, these values equal the defaults in Design. Because they are
    // spelled out here, a change of those defaults does not reach this window.
    exercise::ExerciseWindow::Design d;
    d.title = QStringLiteral("句子填空");
    d.liftLimit = 4344;
    d.numberWideGap = 60;
    d.numberNarrowGap = 100;
    d.curveTemplateLeft = -180;
    d.curveInView = false;
    d.hintPrompt = QStringLiteral("(按相应键可提示)");
    d.startDelay = 500;
    d.matchMarkGap = 90;
    return d;
}

// The stored "show by itself" flag of a hint box (HintLength .. HintSentence).
Setting hintSetting(int code)
{
    switch (code) {
    case lessons::HintLength: return Setting::DictationHintLength;
    case lessons::HintMeaning: return Setting::DictationHintMeaning;
    case lessons::HintPhonetic: return Setting::DictationHintPhonetics;
    case lessons::HintSound: return Setting::DictationHintSound;
    case lessons::HintLetters: return Setting::DictationHintLetter;
    case lessons::HintWord: return Setting::DictationHintWord;
    // HintSentence lands here, but so would a code outside 3..9, so callers must keep to that
    // range or they read and write the sentence hint's flag.
    default: return Setting::DictationHintSentence;
    }
}

} // namespace

double FillInWindow::keptLeft = 0;
double FillInWindow::keptTop = 0;

// Called while the base class is still being constructed, so it may use static data only. The two
// addresses stay valid after a window is destroyed, which lets one window's values outlive it.
PracticeWindow::Traits FillInWindow::traits()
{
    return {playback::FillInOwner, 3, &keptLeft, &keptTop, true};
}

FillInWindow::FillInWindow(QWidget *parent) : exercise::ExerciseWindow(traits(), fillInDesign(), parent)
{
    // The base constructor has already made the controls named here; the body uses them without a
    // null check.
    setObjectName(QStringLiteral("Form8"));
    hintRow->setObjectName(QStringLiteral("Picture6"));
    hintRow->sentencePanel()->setObjectName(QStringLiteral("Picture2"));
    wordSoundTimer->setObjectName(QStringLiteral("Timer6"));
    openingTimer->setObjectName(QStringLiteral("Timer9"));
    donePrompt->setObjectName(QStringLiteral("Frame5"));
    chineseMask->setObjectName(QStringLiteral("Label11_2"));
    buildOwnControls();
}

FillInWindow::~FillInWindow() = default;

void FillInWindow::buildOwnControls()
{
    // The settings panel, opened from the settings menu.
    settingsPanel = new ui::Panel(this, QString(), true);
    settingsPanel->setObjectName(QStringLiteral("Picture7"));
    settingsPanel->setTitleHeight(30);
    settingsPanel->setGeometry(250, 140, 280, 176);
    look::MakeLabel(settingsPanel, QStringLiteral("设置"), QPoint(12, 6), 10.5, Qt::white, true);
    chineseShownBox = new QCheckBox(QStringLiteral("显示中文句子"), settingsPanel);
    chineseShownBox->setObjectName(QStringLiteral("Check3"));
    chineseShownBox->setGeometry(20, 42, 200, 22);
    chineseShownBox->setFocusPolicy(Qt::NoFocus);
    // Connected to clicked, which Qt emits for the user's click but not for setChecked. That lets
    // formLoad and functionKey11 set the boxes without running these handlers.
    connect(chineseShownBox, &QCheckBox::clicked, this, [this] { toggleChineseShown(); });
    look::MakeLabel(settingsPanel, QStringLiteral("填空模式"), QPoint(20, 74), 9.5, look::SoftInk());
    // The two radio buttons share a parent, so Qt keeps them exclusive: checking one unchecks the
    // other.
    newWordsOnlyButton = new QRadioButton(QStringLiteral("写生词"), settingsPanel);
    newWordsOnlyButton->setObjectName(QStringLiteral("Option1"));
    newWordsOnlyButton->setGeometry(30, 96, 100, 22);
    wholeSentenceButton = new QRadioButton(QStringLiteral("写整句"), settingsPanel);
    wholeSentenceButton->setObjectName(QStringLiteral("Option2"));
    wholeSentenceButton->setGeometry(140, 96, 100, 22);
    // Without focus of their own, the buttons do not take the keyboard away from the typing box
    // when clicked.
    for (QRadioButton *o : {newWordsOnlyButton, wholeSentenceButton}) o->setFocusPolicy(Qt::NoFocus);
    connect(newWordsOnlyButton, &QRadioButton::clicked, this, [this] { chooseNewWordsOnly(); });
    connect(wholeSentenceButton, &QRadioButton::clicked, this, [this] { chooseWholeSentence(); });
    settingsOkButton = new ImageButton(settingsPanel, QStringLiteral("确定"));
    settingsOkButton->setObjectName(QStringLiteral("Command3"));
    settingsOkButton->setGeometry(180, 134, 84, 28);
    settingsOkButton->setFocusPolicy(Qt::NoFocus);
    look::StyleButton(settingsOkButton, look::Face::Primary);
    // There is nothing to apply or take back here: each choice in the panel took effect when it
    // was clicked.
    connect(settingsOkButton, &ImageButton::clicked, this, [this] {
        settingsPanel->hide();
        typingBox->setFocus();
    });
    settingsPanel->hide();

    readTimer = new VbTimer(this, QStringLiteral("Timer7"));
    readTimer->setInterval(1200);
    readTimer->onTimer = [this] { readTimerTick(); };
}

// ---- Opening and closing -------------------------------------------------------------

void FillInWindow::formLoad()
{
    MainWindow &f6 = main();
    titleLabel->setText(f6.lessonTitleLabel ? f6.lessonTitleLabel->text() : QString());
    titleLabel->adjustSize();

    PracticeWindow::formLoad();
    // From here on the fields filled by readSettings are used, so the settings must have been read
    // by this point.
    chineseShownBox->setChecked(chineseShown == 1);
    (newWordsOnly == 1 ? newWordsOnlyButton : wholeSentenceButton)->setChecked(true);

    // In this class m_opening is the Opening record with the stored texts; it hides the base's
    // bool of the same name.
    openExercise(m_opening);
    // Opening the exercise can end with the window unloaded, and then neither the check images nor
    // the menus may be set up.
    if (isUnloaded()) return;

    for (int i = 3; i <= 9; ++i) setCheckImage(i, automaticHints[i]);
    serveMenus();
}

void FillInWindow::readSettings(const SettingsStore &settings)
{
    // The Chinese line: "1" shows it, "0" its mask; any other text keeps
    // the design (shown).
    if (const auto v = core::WholeNumber(settings.value(Setting::DictationChineseShown)); v && (*v == 0 || *v == 1))
        chineseShown = *v;
    // Missing or unreadable text compares unequal to 1 and so gives 0, the whole sentence.
    newWordsOnly = core::WholeNumber(settings.value(Setting::DictationNewWordsOnly)) == 1 ? 1 : 0;
    // Practice is the stored number 1; anything else is a test of every
    // word, whatever the stored new-words setting says.
    const QString mode = settings.value(Setting::DictationMode);
    // The text must be numeric as a whole as well as have the value 1: "1" is practice, while "2",
    // an empty text or "1x" is a test.
    testMode = !(vb::IsNumeric(mode) && vb::Val(mode) == 1);
    automaticHints.fill(false);
    if (testMode) {
        // Only the field changes; the stored choice stays as it was for the next practice.
        newWordsOnly = 0;
    } else {
        for (int i = 3; i <= 9; ++i) automaticHints[i] = settings.truth(hintSetting(i));
    }
    m_opening = {settings.value(Setting::DictationRepeatCount), settings.value(Setting::DictationRepeatInterval),
                 settings.value(Setting::DictationPosition)};
}

// The new-words and automatic-hint flags are absent because switchNewWordsOnly and
// toggleAutomaticHint write them at once. A test is stored as "2", which readSettings reads back
// as a test because it is not 1.
void FillInWindow::storeSettings(SettingsStore &settings) const
{
    settings.setValue(Setting::DictationRepeatCount, repeatControl->countText());
    settings.setValue(Setting::DictationRepeatInterval, repeatControl->intervalText());
    settings.setValue(Setting::DictationChineseShown, QString::number(chineseShown));
    settings.setValue(Setting::DictationMode, testMode ? QStringLiteral("2") : QStringLiteral("1"));
    settings.setValue(Setting::DictationPosition, QString::number(sentenceCursor.number()));
}

void FillInWindow::formUnload(bool &cancel)
{
    exercise::ExerciseWindow::formUnload(cancel);
    // Drops a reading that is still waiting out its delay, so it does not start playing after the
    // unload.
    readTimer->setEnabled(false);
}

void FillInWindow::closeForLessonChange()
{
    exitWindow();
}

void FillInWindow::nextLessonAtEnd()
{
    exercise::FillInNextLesson();
}

void FillInWindow::serveMenus()
{
    MenuHost *menus = Forms::get<MenuHost>();
    serveMenuItem(menus->fillInModeItem, [this] {
        settingsPanel->show();
        settingsPanel->raise();
    });
    serveMenuItem(menus->fillInTipsItem, [this] { showTips(); });
}

void FillInWindow::settingsIconClicked()
{
    MenuHost::PopupMenu(Forms::get<MenuHost>()->fillInSettingsMenu);
}

// ---- The exercise, the fill-in way -----------------------------------------------------

lessons::ExerciseRules FillInWindow::exerciseRules() const
{
    return lessons::FillInRules(testMode, newWordsOnly == 1);
}

lessons::AutoHintFlags FillInWindow::autoHintFlags() const
{
    return automaticHints;
}

void FillInWindow::afterBuild()
{
    // The sentence is read 1.2 s after it is shown, when it is read at all.
    if (repeatControl->count() > 0) readTimer->setEnabled(true);
    // Where the walk keeps to starred sentences, having earlier sentences is not enough: one of
    // them must be starred for the previous button to lead anywhere.
    if (starredWalk() && !sentenceCursor.starredBefore()) previousButton->setEnabled(false);
    // Silences what the sentence before left running, so that it does not sound on during the wait
    // for the new reading.
    repeatTimer->setEnabled(false);
    playback::Playback::instance().StopPlayback();
}

void FillInWindow::readTimerTick()
{
    // The timer would fire again every 1.2 s; switching it off first makes one reading per build.
    readTimer->setEnabled(false);
    playSentence();
}

void FillInWindow::playKeyClick()
{
    // The player is made at the first key and then reused. The right-word sound has a player of
    // its own, so opening one file does not replace the other.
    if (!m_players[0]) m_players[0] = std::make_unique<playback::Mmedia>();
    const QString path = platform::AppPath(QStringLiteral("\\media\\type.wav"));
    noteSound(path);
    m_players[0]->mmOpen(path);
    m_players[0]->mmPlay();
}

void FillInWindow::playRightWord()
{
    if (!m_players[1]) m_players[1] = std::make_unique<playback::Mmedia>();
    const QString path = platform::AppPath(QStringLiteral("\\media\\wright.wav"));
    noteSound(path);
    m_players[1]->mmOpen(path);
    m_players[1]->mmPlay();
}

void FillInWindow::sentenceCompleted()
{
    playRightWord();
}

void FillInWindow::sentenceScored()
{
    // The curve panel lies outside the window: drawn, never seen.
    curvePanel->show();
}

void FillInWindow::wordLabelPressed(int index, Qt::MouseButton button)
{
    // A left click picks a word to work on; other buttons do nothing. The attempt changes first,
    // then the blanks are redrawn from it and the marker is moved, and only then do automatic
    // hints run, if the click asks for them. The box is made writable again in case it was locked.
    if (button != Qt::LeftButton) return;
    donePrompt->hide();
    hintRow->setStatus(QStringLiteral("(按相应键可提示)"));
    const lessons::ClickResult r = attempt.clickWord(index);
    lessons::ShowBlanks(wordLabels, wordUnderlines, attempt);
    wordCanvas->refresh();
    MoveWordMarker();
    if (r.runAutoHints) AutoHints();
    typingBox->setReadOnly(false);
}

// ---- Modes and settings -------------------------------------------------------------------

void FillInWindow::switchNewWordsOnly(int on)
{
    newWordsOnly = on;
    main().settings.setValue(Setting::DictationNewWordsOnly, QString::number(on));
    BuildExercise();
    // The new rules can leave nothing to type, for example when only new words are asked and the
    // sentence has none; the walk then moves on.
    if (!attempt.blankLeft()) nextSentence();
}

void FillInWindow::chooseNewWordsOnly()
{
    // Done before the rebuild, so that afterBuild can still switch the button off when no starred
    // sentence comes earlier. Sentence 1 has none before it and is left alone.
    if (vb::Val(sentenceNumberLabel->text()) > 1) previousButton->setEnabled(true);
    switchNewWordsOnly(1);
}

void FillInWindow::chooseWholeSentence()
{
    if (vb::Val(sentenceNumberLabel->text()) > 1) previousButton->setEnabled(true);
    switchNewWordsOnly(0);
}

void FillInWindow::functionKey11()
{
    // Flips between the two modes. setChecked only moves the dot in the panel, so the switch
    // itself has to be called here.
    if (newWordsOnly == 1) {
        wholeSentenceButton->setChecked(true);
        if (vb::Val(sentenceNumberLabel->text()) > 1) previousButton->setEnabled(true);
        switchNewWordsOnly(0);
    } else {
        newWordsOnlyButton->setChecked(true);
        switchNewWordsOnly(1);
    }
}

void FillInWindow::toggleAutomaticHint(int code)
{
    // In test mode no hint shows by itself: the box says so, as in the
    // dictation window, and stays unchecked with its setting kept; the
    // hint it names is still taken off the row.
    if (testMode) tellHintsByKeysOnly();
    // In practice this flips the flag; in a test the result is false whatever it was before.
    automaticHints[code] = !automaticHints[code] && !testMode;
    setCheckImage(code, automaticHints[code]);
    if (!testMode) main().settings.setValue(hintSetting(code), vb::BoolText(automaticHints[code]));
    // ShowHint takes its hint from hintCode, so this must be set before the call.
    hintCode = code;
    attempt.resetLetterCount();
    if (automaticHints[code]) {
        ShowHint();
    } else {
        // The sentence hint also has a panel of its own, which clearing a label would not remove.
        // The row is laid out again afterwards to close the gap.
        if (code == lessons::HintSentence) hintRow->sentencePanel()->hide();
        if (QLabel *l = hintRow->label(code)) l->clear();
        hintRow->layoutRow();
    }
    typingBox->setFocus();
}

void FillInWindow::toggleChineseShown()
{
    // Only the field and the display change here; the choice reaches the settings through
    // storeSettings.
    chineseShown = chineseShownBox->isChecked() ? 1 : 0;
    applyChineseSetting();
    typingBox->setFocus();
}
