/*
 * Checks the player at two levels: the exact command strings its calls send, and the mode, length
 * and position it reports afterwards. The commands are read from a log shared by the whole
 * process, and sound time is moved by hand through a manual clock, so positions can be compared
 * exactly instead of within a tolerance. Log and open devices are shared state, so the log is
 * emptied before each test and the devices are closed after it. The last test leaves the player
 * out and sends commands straight to the interpreter to check its result codes.
 */
#include "TestSupport.h"
#include "platform/audio/ManualAudio.h"
#include "platform/audio/MciCommands.h"
#include "platform/audio/MciDevice.h"
#include "playback/Mmedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace platform;
using playback::Mmedia;

namespace {

// Reading also empties the log, so each check sees just the commands since the previous call. A
// bare sent() throws away what setup or status queries logged; without it the exact list
// comparisons would fail.
QStringList sent()
{
    const QStringList s = MciSentCommands();
    MciClearSentCommands();
    return s;
}

} // namespace

class TestMmedia : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openPlayAndStatus();
    void playRewindsOnlyAtTheEnd();
    void pauseTogglesAndStopRewinds();
    void seekSendsShortestDecimal_data();
    void seekSendsShortestDecimal();
    void missingFileSendsNothing();
    void otherEndings_data();
    void otherEndings();
    void secondOpenClosesFirstAndEndCloses();
    void pathWithBlanksPlays();
    void waitReturnsWhenPlayed();
    void interpreterRefusesWhatItDoesNotKnow();

private:
    // Created anew for each test, so no test starts with time already run or with the output
    // switched off by another.
    std::unique_ptr<ManualAudioClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString copy(const QString &fixture, const QString &name);
};

void TestMmedia::init()
{
    m_clock = std::make_unique<ManualAudioClock>();
    m_dir = std::make_unique<QTemporaryDir>();
    MciClearSentCommands();
}

void TestMmedia::cleanup()
{
    // Devices go first, while the clock and the files they were opened with still exist. A failed
    // QCOMPARE returns from its test early and can leave a device open, which this also catches.
    MciCloseAll();
    m_dir.reset();
    m_clock.reset();
}

// Puts a file called name into the test's own folder and returns its path. With an empty fixture
// it writes text that is no valid sound, for cases where only the ending matters or the open must
// fail. QFile::copy does not overwrite, so a name serves once per test.
QString TestMmedia::copy(const QString &fixture, const QString &name)
{
    const QString to = m_dir->path() + QLatin1Char('/') + name;
    if (fixture.isEmpty()) {
        QFile f(to);
        f.open(QIODevice::WriteOnly);
        f.write("not a sound");
    } else {
        QFile::copy(fixturePath(fixture), to);
    }
    return to;
}

void TestMmedia::openPlayAndStatus()
{
    const QString wav = copy("audio/beep.wav", "right.wav");
    Mmedia m;
    m.mmOpen(wav);
    // The path is both file and alias, which is why every later command names the device by its
    // path.
    QCOMPARE(sent(), QStringList{"Open " + wav + " ALIAS " + wav + " TYPE Waveaudio"});
    QCOMPARE(m.filename(), wav);
    QCOMPARE(m.Status(), QString("stopped"));
    QCOMPARE(m.Length(), 200.0f);
    QCOMPARE(m.Position(), 0.0f);
    sent();
    m.mmPlay();
    // The two status queries come before the play because their answers decide whether a rewind is
    // needed.
    QCOMPARE(sent(), (QStringList{"Status " + wav + " position", "Status " + wav + " length", "Play " + wav}));
    QCOMPARE(m.Status(), QString("playing"));
    m_clock->advance(100);
    // Whole milliseconds heard: 1102 frames at 11025 Hz are 99.95 ms.
    QCOMPARE(m.Position(), 99.0f);
    // The fill-in window's use: open and play, and go on at once.
    m_clock->advance(200);
    // 100 + 200 ms is past the sound's 200 ms, so the device has stopped without any stop command.
    QCOMPARE(m.Status(), QString("stopped"));
}

void TestMmedia::playRewindsOnlyAtTheEnd()
{
    const QString wav = copy("audio/beep.wav", "type.wav");
    Mmedia m;
    m.mmOpen(wav);
    m.mmPlay();
    m_clock->advance(300);
    QCOMPARE(m.Position(), m.Length());
    sent();
    m.mmPlay();
    QVERIFY(sent().contains("Seek " + wav + " to 0"));
    QCOMPARE(m.Status(), QString("playing"));
    m_clock->advance(50);
    m.mmPause();
    sent();
    m.mmPlay();
    // In the middle it plays on from where it is.
    QVERIFY(!sent().contains("Seek " + wav + " to 0"));
    // 50 ms before the pause and 50 after make 100 ms in all. Had the second play rewound, only
    // 551 frames would have been heard and the position would read 49.
    m_clock->advance(50);
    QCOMPARE(m.Position(), 99.0f);   // 1102 frames at 11025 Hz
}

void TestMmedia::pauseTogglesAndStopRewinds()
{
    const QString wav = copy("audio/segment.mp3", "long.wav");  // the ending decides the device
    Mmedia m;
    m.mmOpen(wav);
    m.mmPlay();
    m_clock->advance(300);
    sent();
    m.mmPause();
    // The mode is asked first, since the same call pauses a playing device and resumes a paused
    // one.
    QCOMPARE(sent(), (QStringList{"Status " + wav + " mode", "Pause " + wav}));
    QCOMPARE(m.Status(), QString("paused"));
    m_clock->advance(300);
    // The clock ran on for 300 ms during the pause, yet the position keeps the 300 ms heard before
    // it.
    QCOMPARE(m.Position(), 300.0f);
    sent();
    m.mmPause();  // paused: resumes
    QVERIFY(sent().contains("Play " + wav));
    QCOMPARE(m.Status(), QString("playing"));
    m_clock->advance(100);
    QCOMPARE(m.Position(), 400.0f);

    sent();
    m.mmStop();
    QCOMPARE(sent(), (QStringList{"Stop " + wav, "Seek " + wav + " to 0"}));
    QCOMPARE(m.Position(), 0.0f);
    QCOMPARE(m.Status(), QString("stopped"));
    m.mmRestart();
    m_clock->advance(100);
    QCOMPARE(m.Position(), 100.0f);
}

void TestMmedia::seekSendsShortestDecimal_data()
{
    QTest::addColumn<float>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("after");
    QTest::newRow("0") << 0.0f << "0" << 0.0f;
    QTest::newRow("1500") << 1500.0f << "1500" << 1500.0f;
    // Frame 66 is where 3 ms falls (3 x 22.05 = 66.15); 2.5 ms itself would give 55.125.
    QTest::newRow("2.5") << 2.5f << "2.5" << 2.0f;   // frame 66 of 22050 Hz: 2.99 ms, whole ms 2
    // The command is still sent, but the seek is refused and the position stays at 0, where the
    // open left it.
    QTest::newRow("past the end") << 9000.0f << "9000" << 0.0f;
}

void TestMmedia::seekSendsShortestDecimal()
{
    QFETCH(float, position);
    QFETCH(QString, text);
    QFETCH(float, after);
    const QString wav = copy("audio/segment.mp3", "s.wav");
    Mmedia m;
    m.mmOpen(wav);
    sent();
    m.setPosition(position);
    QCOMPARE(sent(), QStringList{"Seek " + wav + " to " + text});
    QCOMPARE(m.Position(), after);
}

void TestMmedia::missingFileSendsNothing()
{
    const QString wav = m_dir->path() + "/none.wav";
    Mmedia m;
    m.mmOpen(wav);
    // On a missing file the message takes the place of the path in filename(), so callers can't
    // rely on it being a path.
    QCOMPARE(m.filename(), QString("文件") + wav + QString(" 不存在！"));
    QVERIFY(sent().isEmpty());
    QCOMPARE(m.Length(), 0.0f);
    QCOMPARE(m.Position(), 0.0f);
    QCOMPARE(m.Status(), QString());
    m.mmPlay();
    m.mmPause();
    m.mmStop();
    m.mmRestart();
    m.mmClose();
    QVERIFY(sent().isEmpty());
    // Only the seek goes out, naming no device, and fails.
    m.mmSeek(0);
    QCOMPARE(sent(), QStringList{"Seek  to 0"});
    QCOMPARE(MciSendString("Seek  to 0"), int(MciUnknownDevice));
}

void TestMmedia::otherEndings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hWnd");
    QTest::addColumn<QString>("command");   // %1: the path
    // A null command means that nothing may be sent for this ending.
    QTest::newRow("text") << "notes.txt" << 0 << QString();
    QTest::newRow("mp3") << "song.mp3" << 0 << QString();
    QTest::newRow("midi") << "tune.mid" << 0 << "Open %1 ALIAS %1 TYPE Sequencer";
    QTest::newRow("video") << "clip.avi" << 0 << "Open %1 ALIAS %1 TYPE AviVideo";
    // The upper-case ending shows that case doesn't matter in choosing the device; the window
    // handle 7 selects the second form of the command. arg() fills in every %1, so one path serves
    // file and alias.
    QTest::newRow("video in a window") << "clip.AVI" << 7
        << "open %1 ALIAS %1 TYPE AVIVideo parent 7 style 1073741824";
}

void TestMmedia::otherEndings()
{
    // Other devices than wave audio don't exist here: opening them fails,
    // and an ending that names no device sends nothing. Either way the path
    // stays as file name and alias, and the status members give "" and 0.
    QFETCH(QString, name);
    QFETCH(int, hWnd);
    QFETCH(QString, command);
    const QString path = copy(QString(), name);
    Mmedia m;
    m.mmOpen(path, hWnd);
    QCOMPARE(sent(), command.isEmpty() ? QStringList() : QStringList{command.arg(path)});
    QCOMPARE(m.filename(), path);
    QCOMPARE(m.Length(), 0.0f);
    QCOMPARE(m.Status(), QString());
    QVERIFY(MciOpenDevice(path) == nullptr);
    m.mmPlay();
    QCOMPARE(m.Position(), 0.0f);
}

void TestMmedia::secondOpenClosesFirstAndEndCloses()
{
    const QString a = copy("audio/beep.wav", "a.wav");
    const QString b = copy("audio/beep.wav", "b.wav");
    {
        Mmedia m;
        m.mmOpen(a);
        m.mmPlay();
        sent();
        m.mmOpen(b);
        // The old device is closed before the new one is opened, so one player never holds two.
        QCOMPARE(sent(), (QStringList{"Close " + a, "Open " + b + " ALIAS " + b + " TYPE Waveaudio"}));
        QVERIFY(MciOpenDevice(a) == nullptr);
        QVERIFY(MciOpenDevice(b) != nullptr);
        m.mmClose();
        QCOMPARE(m.filename(), QString());
        QVERIFY(MciOpenDevice(b) == nullptr);
        m.setFilename(a);
        QCOMPARE(m.filename(), a);
        QVERIFY(m.Wait() == false);
        sent();
    }
    // The inner scope has ended, so this Close comes from the destructor, for the file given
    // through setFilename().
    QCOMPARE(sent(), QStringList{"Close " + a});
    QVERIFY(MciOpenDevice(a) == nullptr);
}

void TestMmedia::pathWithBlanksPlays()
{
    // The path goes into the command unquoted, blanks and all; the
    // interpreter still finds the file and the device it names.
    QDir(m_dir->path()).mkdir("effect sounds");
    // The name holds a blank followed by "alias", so a parser that took the first such text for
    // the keyword would cut the path short.
    const QString wav = copy("audio/beep.wav", "effect sounds/wright alias.wav");
    Mmedia m;
    m.mmOpen(wav);
    QVERIFY(MciOpenDevice(wav) != nullptr);
    QCOMPARE(m.Length(), 200.0f);
    m.mmPlay();
    QCOMPARE(m.Status(), QString("playing"));
    m_clock->advance(100);
    QCOMPARE(m.Position(), 99.0f);   // 1102 frames at 11025 Hz
}

void TestMmedia::waitReturnsWhenPlayed()
{
    const QString wav = copy("audio/beep.wav", "w.wav");
    Mmedia m;
    m.setWait(true);
    QVERIFY(m.Wait());
    m.mmOpen(wav);
    sent();
    // The sound's time passes while mmPlay waits: it returns only once
    // the sound has been heard to its end.
    QTimer::singleShot(0, [this] { m_clock->advance(300); });
    m.mmPlay();
    QVERIFY(sent().contains("Play " + wav + " wait"));
    QCOMPARE(m.Status(), QString("stopped"));
    // 200 and not 300: the position stops at the sound's length however far the clock goes.
    QCOMPARE(m.Position(), 200.0f);
    // The flag stays across opens and closes.
    m.mmClose();
    QVERIFY(m.Wait());
}

void TestMmedia::interpreterRefusesWhatItDoesNotKnow()
{
    const QString wav = copy("audio/beep.wav", "x.wav");
    QCOMPARE(MciSendString("Open " + wav + " ALIAS fx TYPE Waveaudio"), int(MciOk));
    // Keywords and aliases are matched without regard to case, so FX collides with fx.
    QCOMPARE(MciSendString("open " + wav + " alias FX type waveaudio"), int(MciAliasInUse));
    QString reply = "old";
    QCOMPARE(MciSendString("Status fx length", &reply), int(MciOk));
    QCOMPARE(reply, QString("200"));
    // A failed query empties the reply, so a caller never mistakes an earlier answer for this one.
    QCOMPARE(MciSendString("status FX bogus", &reply), int(MciBadParameter));
    QCOMPARE(reply, QString());
    QCOMPARE(MciSendString("Seek fx to lots"), int(MciBadParameter));
    // The sound is 200 ms long, so 201 is the first whole millisecond out of range; text that is
    // no number gets a different code.
    QCOMPARE(MciSendString("Seek fx to 201"), int(MciOutOfRange));
    QCOMPARE(MciSendString("Rewind fx"), int(MciUnknownCommand));
    // An alias must match whole: fxx is not taken for fx.
    QCOMPARE(MciSendString("Play fxx"), int(MciUnknownDevice));
    QCOMPARE(MciSendString(""), int(MciUnknownCommand));
    QCOMPARE(MciSendString("Open " + m_dir->path() + "/none.wav ALIAS n TYPE Waveaudio"), int(MciCannotOpen));
    QCOMPARE(MciSendString("Open " + copy(QString(), "bad.wav") + " ALIAS b TYPE Waveaudio"), int(MciCannotOpen));
    m_clock->setOutputAvailable(false);
    // Without an output the play fails but the device stays open, so the first Close succeeds and
    // only the second finds nothing.
    QCOMPARE(MciSendString("Play fx"), int(MciNoDevice));
    QCOMPARE(MciSendString("Close fx"), int(MciOk));
    QCOMPARE(MciSendString("Close fx"), int(MciUnknownDevice));
}

// No window is needed, but the core application this macro creates is: the timer in the wait test
// depends on its event loop.
QTEST_GUILESS_MAIN(TestMmedia)
#include "tst_mmedia.moc"
