/*
 * Drives the choice of sound engine, voice and speed from two sides, the stored codes read at
 * start and the buttons of the options panel, and checks that Playback, the settings store and the
 * panel agree afterwards. A test builds a Folder, then in most cases a Panel, and only then calls
 * start(), so the panel is there to show what was started. Refusals are read from the dialog
 * script, which Folder clears, so the messages belong to the running test. Sound moves on only
 * when advance() moves the manual clock.
 */
#include "PlaybackFolder.h"
#include "platform/Dialogs.h"
#include "platform/VbTimer.h"
#include "platform/ImageButton.h"
#include "app/OptionsPanel.h"
#include "playback/Playback.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace playbacktest;
using playback::Engine;
using app::OptionsPanel;
using playback::Playback;

// The full text of the refusal, the same whether slow speed comes from the stored code or from the
// button.
static const QString kSlowOnlyMediaPlayer = QStringLiteral("该功能仅在使用默认发音引擎时有效。");

// The main window's options panel, on a window of its own.
struct Panel {
    // Declared before the panel, which takes it as parent and is deleted with it. The tests
    // declare Panel after Folder, so the window and its panel are gone before Folder destroys
    // Playback.
    QWidget window;
    OptionsPanel *panel;
    // Neither "0" nor "1", so a test can tell that the callback has really run.
    QString autoLoginFlag = QStringLiteral("?");
    Panel() : panel(new OptionsPanel(&window))
    {
        window.resize(780, 555);
        panel->onAutoLoginFlag = [this](const QString &f) { autoLoginFlag = f; };
        window.show();
        // A widget gets keyboard focus only in the active window, and the arrow key test needs
        // that focus.
        QApplication::setActiveWindow(&window);
        panel->showPanel();
    }
};

// The pointer moving over a control, buttons up.
static void Move(QWidget *w, QPoint at = QPoint(3, 3))
{
    // The event goes straight to the widget, wherever the real pointer is. With no button down, Qt
    // hands a move to a widget's own handlers only if mouse tracking is on for it.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class TstEngines : public QObject {
    Q_OBJECT
private slots:
    void startFromSettings_data();
    void startFromSettings();
    void mediaPlayerUnusableAtStart();
    void slowSpeedAtStart();
    void slowRefusedOnOtherEngines();
    void keyboardSelectionSwitchesEngine();
    void mediaPlayerKeepsSpeedAndReopens();
    void storedCodeWrittenWhenSelectedEngineIsPressed();
    void mediaPlayerUnusableRefused();
    void secondEngineNeedsItsComponent();
    void secondEngineWithComponent();
    void voiceReopensLessonSound_data();
    void voiceReopensLessonSound();
    void boxesStoreTheirFlags();
    void speedTipFollowsThePointer();
};

void TstEngines::startFromSettings_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("autoNext");
    QTest::addColumn<int>("expectedEngine");
    QTest::addColumn<bool>("british");
    QTest::addColumn<bool>("autoNextOn");
    // What the store holds after the start, which can differ from the code put in: "7" comes back
    // as "0", while an empty code stays empty.
    QTest::addColumn<QString>("storedAutoNext");
    QTest::newRow("empty codes") << "" << "" << "" << 1 << true << true << "";
    QTest::newRow("media player") << "1" << "1" << "1" << 1 << true << true << "1";
    QTest::newRow("2 is the second engine") << "2" << "2" << "0" << 2 << false << false << "0";
    QTest::newRow("0 is the second engine") << "0" << "1" << "1" << 2 << true << true << "1";
    // Voice "3" gives the American voice here, while "x" in the next row gives the British one, so
    // an unknown voice code does not always fall to the same side.
    QTest::newRow("5 is the second engine") << "5" << "3" << "1" << 2 << false << true << "1";
    QTest::newRow("multimedia control") << "3" << "x" << "7" << 3 << true << false << "0";
}

void TstEngines::startFromSettings()
{
    QFETCH(QString, engine);
    QFETCH(QString, voice);
    QFETCH(QString, autoNext);
    QFETCH(int, expectedEngine);
    QFETCH(bool, british);
    QFETCH(bool, autoNextOn);
    QFETCH(QString, storedAutoNext);
    Folder folder;
    Panel p;
    // No component file is installed, yet the rows for the second engine start it without a
    // message. Only pressing its button asks for the file, as secondEngineNeedsItsComponent shows.
    folder.start(engine, voice, "", autoNext);
    Playback &pb = Playback::instance();
    QCOMPARE(int(pb.engine()), expectedEngine);
    QCOMPARE(pb.british(), british);
    QVERIFY(!pb.slow());
    QCOMPARE(pb.autoNextLesson(), autoNextOn);
    QCOMPARE(folder.settings.value(Setting::AutoNextLesson), storedAutoNext);
    // The engine code is left as it was stored, so "0" and "5" are not rewritten to "2".
    QCOMPARE(folder.settings.value(Setting::SoundEngine), engine);
    QVERIFY(pb.lessonSoundReady());
    QVERIFY(pb.LessonSoundFile().endsWith(british ? "/sound/2/5.mp3" : "/sound/第2册/II-05.mp3"));
    // The panel shows what was started.
    QRadioButton *selected = expectedEngine == 1 ? p.panel->mediaPlayerButton
                           : expectedEngine == 2 ? p.panel->secondEngineButton : p.panel->mciButton;
    QVERIFY(selected->isChecked());
    QCOMPARE(p.panel->britishVoiceButton->isChecked(), british);
    QVERIFY(p.panel->normalSpeedButton->isChecked());
    QCOMPARE(p.panel->autoNextLessonBox->isChecked(), autoNextOn);
    QVERIFY(platform::DialogScript::messages().isEmpty());
}

void TstEngines::mediaPlayerUnusableAtStart()
{
    Folder folder;
    // The output is gone before the start, so stored code "1" cannot be honoured: the start falls
    // back to the multimedia control and stores "3".
    folder.clock.setOutputAvailable(false);
    folder.start("1", "1", "2");
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine(), Engine::Mci);
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("3"));
    QCOMPARE(pb.mediaPlayerLoaded, 0);
    // The stored slow speed is refused on the multimedia control.
    QCOMPARE(platform::DialogScript::messages(), QStringList{kSlowOnlyMediaPlayer});
    QVERIFY(!pb.slow());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("1"));
}

void TstEngines::slowSpeedAtStart()
{
    Folder folder;
    Panel p;
    folder.start("1", "1", "2");
    Playback &pb = Playback::instance();
    QVERIFY(pb.slow());
    QVERIFY(p.panel->slowSpeedButton->isChecked());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("2"));
    QVERIFY(platform::DialogScript::messages().isEmpty());
    // Half speed: a 1 s segment takes 2 s of listening.
    pb.SetBounds(1.0, 2.0);
    pb.PlaySegment();
    // At half speed 1900 ms cover 0.95 s of the 1 s segment, so the play is not yet counted. The
    // next 120 ms bring it to 2020 ms, or 1.01 s, just past the end.
    folder.advance(1900);
    QCOMPARE(pb.playCount(), 0);
    folder.advance(120);
    QCOMPARE(pb.playCount(), 1);
}

void TstEngines::slowRefusedOnOtherEngines()
{
    Folder folder;
    Panel p;
    folder.start("3");
    p.panel->slowSpeedButton->click();
    QCOMPARE(platform::DialogScript::messages(), QStringList{kSlowOnlyMediaPlayer});
    QCOMPARE(platform::DialogScript::last().title, QStringLiteral("提示"));
    QVERIFY(p.panel->normalSpeedButton->isChecked());
    QVERIFY(!Playback::instance().slow());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("1"));
    // The same from the shared menus.
    Playback::instance().SelectSlowSpeed();
    // The script keeps the earlier message, so a second refusal makes two.
    QCOMPARE(platform::DialogScript::messages().size(), 2);
    QVERIFY(p.panel->normalSpeedButton->isChecked());
}

void TstEngines::keyboardSelectionSwitchesEngine()
{
    Folder folder;
    Panel p;
    // Started slow, so that the switch away from the media player has a speed to reset.
    folder.start("1", "1", "2");
    QVERIFY(Playback::instance().slow());
    // Arrow keys move the selection inside the engine frame.
    p.panel->mediaPlayerButton->setFocus();
    // In a group of exclusive radio buttons an arrow key moves both the focus and the check mark,
    // so the engine has to switch without any mouse press.
    QTest::keyClick(p.panel->mediaPlayerButton, Qt::Key_Right);
    QVERIFY(p.panel->mciButton->isChecked());
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine(), Engine::Mci);
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("3"));
    // Leaving the media player always leaves normal speed.
    QVERIFY(!pb.slow());
    QVERIFY(p.panel->normalSpeedButton->isChecked());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("1"));
    QVERIFY(pb.lessonSoundReady());
    QVERIFY(!pb.mediaPlayerHost());
    // The multimedia control now plays the segments.
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    // The British segment runs from 1.5 to 2.5 s, so at normal speed it ends after 1000 ms; one
    // more 10 ms step lets the end watch see it.
    folder.advance(1010);
    QCOMPARE(pb.completedPlays, 1);
}

void TstEngines::mediaPlayerKeepsSpeedAndReopens()
{
    Folder folder;
    Panel p;
    folder.start("3");
    QTest::mouseClick(p.panel->mediaPlayerButton, Qt::LeftButton);
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine(), Engine::MediaPlayer);
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("1"));
    QVERIFY(pb.lessonSoundReady());
    p.panel->slowSpeedButton->click();
    QVERIFY(pb.slow());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("2"));
    // A recording put in place after it was opened is heard once the
    // engine reloads: 默认 pressed again while selected reopens the lesson
    // sound and keeps the slow speed.
    QVERIFY(QFile::rename(folder.dir.file("\\sound\\2\\5.mp3"), folder.dir.file("\\sound\\2\\5.bak")));
    // Opening fails while the file is away and leaves no lesson sound. Putting the file back does
    // not mend that by itself; something has to open it again.
    pb.OpenLessonSound();
    QVERIFY(!pb.lessonSoundReady());
    QVERIFY(QFile::rename(folder.dir.file("\\sound\\2\\5.bak"), folder.dir.file("\\sound\\2\\5.mp3")));
    // The button is already checked, so its check state does not change. The reload therefore has
    // to follow from the press itself.
    QTest::mouseClick(p.panel->mediaPlayerButton, Qt::LeftButton);
    QVERIFY(pb.lessonSoundReady());
    QCOMPARE(pb.engine(), Engine::MediaPlayer);
    QVERIFY(pb.slow());
    QVERIFY(p.panel->slowSpeedButton->isChecked());
    QVERIFY(platform::DialogScript::messages().isEmpty());
    // The same with the voice button that is selected.
    QVERIFY(QFile::rename(folder.dir.file("\\sound\\2\\5.mp3"), folder.dir.file("\\sound\\2\\5.bak")));
    pb.OpenLessonSound();
    QVERIFY(QFile::rename(folder.dir.file("\\sound\\2\\5.bak"), folder.dir.file("\\sound\\2\\5.mp3")));
    // British is the selected voice because start() was called with its default voice code "1".
    QTest::mouseClick(p.panel->britishVoiceButton, Qt::LeftButton);
    QVERIFY(pb.lessonSoundReady());
    QCOMPARE(folder.settings.value(Setting::SoundVoice), QStringLiteral("1"));
}

void TstEngines::storedCodeWrittenWhenSelectedEngineIsPressed()
{
    // An empty stored code starts the media player; pressing its button
    // stores "1".
    Folder folder;
    Panel p;
    folder.start("");
    QVERIFY(p.panel->mediaPlayerButton->isChecked());
    // The start reads the code without filling it in, so the "1" found below can only come from
    // the press.
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QString());
    QTest::mouseClick(p.panel->mediaPlayerButton, Qt::LeftButton);
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("1"));
    QVERIFY(platform::DialogScript::messages().isEmpty());
}

void TstEngines::mediaPlayerUnusableRefused()
{
    Folder folder;
    Panel p;
    folder.start("3");
    // The output goes away only after the start, so the multimedia control is already in use and
    // the press has a working engine to fall back on.
    folder.clock.setOutputAvailable(false);
    QTest::mouseClick(p.panel->mediaPlayerButton, Qt::LeftButton);
    QCOMPARE(platform::DialogScript::messages().size(), 1);
    // What this program plays through: the sound output, and how to check it.
    QCOMPARE(platform::DialogScript::messages().first(),
             QStringLiteral("默认发音引擎通过电脑的声音输出播放，现在无法打开声音输出，暂时不能使用。请检查声卡或耳机是否接好、声音是否被静音、系统的声音服务是否在运行；点击“确定”后可以查看详细的检查方法，完成后再点击“默认”发音引擎。"));
    QCOMPARE(p.panel->mediaPlayerButton->toolTip(), QStringLiteral("默认发音引擎，通过电脑的声音输出播放，推荐使用。"));
    // The calls are kept in order: the message comes first, then the shell call that opens the
    // help page. Only the end of its path is compared, as the folder in front of it is temporary.
    const QList<platform::DialogCall> calls = platform::DialogScript::calls();
    QCOMPARE(calls.first().title, QStringLiteral("提示"));
    QCOMPARE(calls.first().buttons, platform::vbOKOnly | platform::vbInformation);
    QCOMPARE(calls.last().kind, QStringLiteral("shell"));
    QVERIFY(calls.last().text.endsWith("/wmp.htm"));
    // A refused switch leaves no trace: the engine, the checked button, the stored code and the
    // open lesson sound are those from before the press.
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine(), Engine::Mci);
    QVERIFY(p.panel->mciButton->isChecked());
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("3"));
    QVERIFY(pb.lessonSoundReady());
}

void TstEngines::secondEngineNeedsItsComponent()
{
    Folder folder;
    Panel p;
    folder.start("1");
    // The component file was never installed in this folder, so the press is refused and the media
    // player stays in use.
    QTest::mouseClick(p.panel->secondEngineButton, Qt::LeftButton);
    QCOMPARE(platform::DialogScript::messages().size(), 1);
    // What 备选2 needs here, and a local page about it.
    QCOMPARE(platform::DialogScript::messages().first(),
             QStringLiteral("“备选2”发音引擎需要程序文件夹中的文件“engine2.ini”，现在找不到这个文件。请点击确定后查看说明，放好这个文件后再点击“备选2”发音引擎。"));
    QCOMPARE(p.panel->secondEngineButton->toolTip(),
             QStringLiteral("备选发音引擎，需要程序文件夹中的engine2.ini，默认引擎不能正常发音时使用。"));
    // OK only, no icon, the program's name as the title.
    QCOMPARE(platform::DialogScript::calls().first().buttons, int(platform::vbOKOnly));
    QCOMPARE(platform::DialogScript::calls().first().title, QStringLiteral("句读"));
    QCOMPARE(platform::DialogScript::calls().last().kind, QStringLiteral("shell"));
    QVERIFY(platform::DialogScript::calls().last().text.endsWith("/engine2.htm"));
    QCOMPARE(Playback::instance().engine(), Engine::MediaPlayer);
    QVERIFY(p.panel->mediaPlayerButton->isChecked());
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("1"));
}

void TstEngines::secondEngineWithComponent()
{
    Folder folder;
    // The file has to be in place before the button is pressed, or the switch is refused. Starting
    // at slow speed then shows that this switch also goes back to normal speed.
    folder.installSecondEngine();
    Panel p;
    folder.start("1", "1", "2");
    QTest::mouseClick(p.panel->secondEngineButton, Qt::LeftButton);
    Playback &pb = Playback::instance();
    QCOMPARE(pb.engine(), Engine::Second);
    QCOMPARE(folder.settings.value(Setting::SoundEngine), QStringLiteral("2"));
    QVERIFY(!pb.slow());
    QCOMPARE(folder.settings.value(Setting::SoundSpeed), QStringLiteral("1"));
    QVERIFY(p.panel->normalSpeedButton->isChecked());
    // The host of the engine left behind is gone and the new one exists with the lesson sound
    // already open, so the switch needs no further call before playing.
    QVERIFY(!pb.mediaPlayerHost());
    QVERIFY(pb.secondEngineHost() && pb.lessonSoundReady());
    QVERIFY(platform::DialogScript::messages().isEmpty());
}

void TstEngines::voiceReopensLessonSound_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "1";
    QTest::newRow("second engine") << "2";
    QTest::newRow("multimedia control") << "3";
}

void TstEngines::voiceReopensLessonSound()
{
    QFETCH(QString, engine);
    Folder folder;
    Panel p;
    folder.start(engine, "1");
    Playback &pb = Playback::instance();
    QTest::mouseClick(p.panel->americanVoiceButton, Qt::LeftButton);
    QVERIFY(!pb.british());
    QCOMPARE(folder.settings.value(Setting::SoundVoice), QStringLiteral("2"));
    // The path stops after the zero that pads a one-digit lesson number: followed by "5.mp3" it
    // names II-05.mp3.
    QCOMPARE(pb.AmericanPath, QStringLiteral("\\sound\\第2册\\II-0"));
    QVERIFY(pb.LessonSoundFile().endsWith("/sound/第2册/II-05.mp3"));
    QVERIFY(pb.lessonSoundReady());
    // The American times play now.
    pb.SetSentenceBounds(Record());
    QCOMPARE(pb.segmentStart, 1.7);
    pb.PlaySegment();
    // The clock has not been advanced since PlaySegment(), so the position must still be the
    // segment's start.
    QVERIFY(qAbs(pb.LessonPosition() - 1.7) < 0.002);
    // A voice whose recording is missing leaves the engine silent, not on
    // the old recording.
    QFile::remove(folder.dir.file("\\sound\\2\\5.mp3"));
    QTest::mouseClick(p.panel->britishVoiceButton, Qt::LeftButton);
    // The choice of voice is stored even though its recording could not be opened.
    QCOMPARE(folder.settings.value(Setting::SoundVoice), QStringLiteral("1"));
    QVERIFY(!pb.lessonSoundReady());
}

void TstEngines::boxesStoreTheirFlags()
{
    Folder folder;
    Panel p;
    folder.start("1");
    QVERIFY(p.panel->autoSignInBox->isVisible() && p.panel->voiceGroup->isVisible());
    // isVisible() stays true for a child placed outside its parent's area, so the rectangles are
    // checked as well.
    QVERIFY(p.panel->rect().contains(p.panel->autoSignInBox->geometry()));
    QVERIFY(p.panel->rect().contains(p.panel->voiceGroup->geometry()));
    p.panel->setAutoLogin(true);
    // Setting the box from code reports through the callback too, replacing the "?". The press
    // that follows unticks the box and reports "0".
    QCOMPARE(p.autoLoginFlag, QStringLiteral("1"));
    QTest::mouseClick(p.panel->autoSignInBox, Qt::LeftButton);
    QCOMPARE(p.autoLoginFlag, QStringLiteral("0"));
    QTest::mouseClick(p.panel->autoNextLessonBox, Qt::LeftButton);
    // start() turned this flag on by its default code "1", so the first press switches it off and
    // the second on again.
    QVERIFY(!Playback::instance().autoNextLesson());
    QCOMPARE(folder.settings.value(Setting::AutoNextLesson), QStringLiteral("0"));
    QTest::mouseClick(p.panel->autoNextLessonBox, Qt::LeftButton);
    QCOMPARE(folder.settings.value(Setting::AutoNextLesson), QStringLiteral("1"));
    // The close button hides the panel.
    QTest::mouseClick(p.panel->closeButton, Qt::LeftButton);
    QVERIFY(!p.panel->isVisible());
}

void TstEngines::speedTipFollowsThePointer()
{
    Folder folder;
    Panel p;
    folder.start("1");
    QVERIFY(!p.panel->speedTipPanel->isVisible());
    Move(p.panel->slowSpeedButton);
    QVERIFY(p.panel->speedTipPanel->isVisible());
    // Both positions are compared directly, so the tip is placed from the panel's top left corner,
    // 8 to the right and 133 down, and not at a fixed point of the window.
    QCOMPARE(p.panel->speedTipPanel->pos(), p.panel->pos() + QPoint(8, 133));
    Move(p.panel->speedTipPanel);
    QVERIFY(!p.panel->speedTipPanel->isVisible());
    Move(p.panel->normalSpeedButton);
    QVERIFY(p.panel->speedTipPanel->isVisible());
    // The move is sent to the label itself, so hiding has to work from there as well as from
    // speedTipPanel.
    Move(p.panel->speedTipLabel);
    QVERIFY(!p.panel->speedTipPanel->isVisible());
    // The tip is brought back before each further way of hiding it; otherwise the next check would
    // pass on a tip that was hidden already.
    Move(p.panel->normalSpeedButton);
    Move(p.panel->engineGroup);
    QVERIFY(!p.panel->speedTipPanel->isVisible());
    Move(p.panel->slowSpeedButton);
    Move(p.panel);
    QVERIFY(!p.panel->speedTipPanel->isVisible());
}

// The panel is made of widgets, so the tests need the full QApplication that this macro creates in
// a program linked with Qt Widgets.
QTEST_MAIN(TstEngines)
#include "tst_engines.moc"
