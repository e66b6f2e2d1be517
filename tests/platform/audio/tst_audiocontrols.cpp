/*
 * Drives the three playback controls, the recorder and the interface sounds through the steps
 * their callers take, with time moved by hand. Each test that plays or records first declares a
 * ManualAudioClock, and nothing moves on until clock.advance() is called, so positions and event
 * counts can be compared exactly. What a player put out is read back from its ManualAudioOutput
 * and matched sample by sample with the clip. Because the clock is declared before the controls,
 * it is also destroyed after them.
 */
#include "TestSupport.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/InterfaceSound.h"
#include "platform/audio/ManualAudio.h"
#include "platform/audio/MediaPlayerControl.h"
#include "platform/audio/MultimediaControl.h"
#include "platform/audio/SecondEngineControl.h"

#include <QSignalSpy>
#include <QtTest>

using namespace platform;

namespace {

QString segment() { return fixturePath("audio/segment.mp3"); }
QString beep() { return fixturePath("audio/beep.wav"); }

// Null when the player has some other kind of output; heardFrom() uses the result unchecked, so it
// needs a player on the manual output.
ManualAudioOutput *outputOf(AudioPlayer &p) { return qobject_cast<ManualAudioOutput *>(p.output()); }

// Whether the stream heard so far begins with the clip's frames from `from`.
bool heardFrom(AudioPlayer &p, qint64 from, qint64 count)
{
    // `from` and `count` are frames while heard() holds interleaved samples, hence the factor. Too
    // short a stream is refused before std::equal could read past its end. Sound heard after
    // `count` frames is ignored, which lets a watch stop a little late. The caller must keep from
    // + count within the clip.
    const auto &h = outputOf(p)->heard();
    if (qint64(h.size()) < count * p.clip().channels()) return false;
    return std::equal(h.begin(), h.begin() + count * p.clip().channels(),
                      p.clip().samples() + from * p.clip().channels());
}

} // namespace

class TestAudioControls : public QObject {
    Q_OBJECT
private slots:
    void segmentOnTheWatchedControls_data();
    void segmentOnTheWatchedControls();
    void secondEngineSegmentAndPositionEvents();
    void mediaPlayerUrlAndAutoStart();
    void mediaPlayerSlowRate();
    void controlsStaySilentOnBadFiles_data();
    void controlsStaySilentOnBadFiles();
    void playAtTheEndStartsOver();
    void multimediaCommands();
    void multimediaRecorder();
    void recorderWithoutInputFails();
    void recordingStopsGrowingAtItsLimit();
    void interfaceSounds();
};

void TestAudioControls::segmentOnTheWatchedControls_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("media player") << "media";
    QTest::newRow("multimedia control") << "mci";
}

void TestAudioControls::segmentOnTheWatchedControls()
{
    // The lesson engines' steps for the segment [2.000 s, 3.500 s]: seek and
    // play, then every 10 ms compare the position with the end.
    QFETCH(QString, engine);
    ManualAudioClock clock;
    MediaPlayerControl wmp;
    MultimediaControl mci;
    AudioPlayer *player = nullptr;
    // Holds either engine's end check so that one loop serves both; it captures locals by
    // reference and must not outlive this function.
    std::function<bool()> beyondEnd;
    if (engine == "media") {
        // Auto start is on by default and would start the file as soon as setUrl() opened it.
        wmp.setAutoStart(false);
        wmp.setVolume(100);
        wmp.setUrl(segment());
        QVERIFY(!wmp.isPlaying());
        wmp.pause();
        wmp.setCurrentPosition(2.0);
        QCOMPARE(wmp.currentPosition(), 2.0);
        wmp.play();
        player = &wmp.player();
        beyondEnd = [&] { return wmp.currentPosition() > 3.5; };
    } else {
        mci.setCommand("close");
        mci.setFileName(segment());
        mci.setCommand("open");
        mci.setCommand("stop");
        // This control counts in milliseconds, where the media player control above takes seconds.
        mci.setFrom(2000);
        mci.setCommand("play");
        QCOMPARE(mci.error(), AudioError::None);
        QCOMPARE(mci.position(), qint64(2000));
        player = &mci.device().player();
        beyondEnd = [&] { return mci.position() > 3500; };
    }
    QVERIFY(player->isPlaying());
    qint64 seenAt = -1;
    // The limit of 3000 ms ends the loop when the end is never seen; seenAt then stays -1 and
    // fails the range check below.
    for (qint64 t = 10; t <= 3000 && seenAt < 0; t += 10) {
        clock.advance(10);
        if (beyondEnd()) seenAt = t;
    }
    QVERIFY(heardFrom(*player, 44100, 77175 - 44100));
    // The segment lasts 1500 ms, but at that look the position equals the end and is not yet
    // beyond it. The next look, at 1510 ms, is the first that can see it.
    QVERIFY2(seenAt > 1500 && seenAt <= 1515, qPrintable(QString::number(seenAt)));
}

void TestAudioControls::secondEngineSegmentAndPositionEvents()
{
    ManualAudioClock clock;
    SecondEngineControl ra;
    ra.setSource(segment());
    ra.setVolume(100);
    // Connected before the first play, so an event sent by the play and stop pair would be
    // counted.
    QSignalSpy events(&ra, &SecondEngineControl::positionChanged);
    // Start: play and stop at once; no event while stopped.
    ra.play();
    ra.stop();
    clock.advance(500);
    QCOMPARE(events.count(), 0);
    QCOMPARE(ra.position(), qint64(0));

    // The segment: play, then the start position.
    ra.play();
    // No time passes between play and this seek, so nothing of the file's beginning may reach the
    // output; the comparison from frame 44100 further down relies on that.
    ra.setPosition(2000);
    QCOMPARE(ra.position(), qint64(2000));
    qint64 endSeen = -1;
    connect(&ra, &SecondEngineControl::positionChanged, this, [&] {
        // Stopping puts the position back to 0, so the end is noted first. The stop is made from
        // inside the control's own signal, which the control has to bear in the middle of an
        // advance.
        if (endSeen < 0 && ra.position() > 3500) {
            endSeen = ra.position();
            ra.stop();
        }
    });
    clock.advance(1000);
    QCOMPARE(events.count(), 10);  // one per 100 ms of sound
    QCOMPARE(events.at(0).at(0).toLongLong(), qint64(2100));
    QCOMPARE(events.at(9).at(0).toLongLong(), qint64(3000));
    // The second argument is the length of the file in ms.
    QCOMPARE(events.at(0).at(1).toLongLong(), qint64(4000));
    clock.advance(1000);
    // Events come at 3100, 3200 and so on; the one at 3500 is not beyond the end, so the stop
    // falls at 3600, 100 ms late.
    QCOMPARE(endSeen, qint64(3600));
    QVERIFY(heardFrom(ra.player(), 44100, 77175 - 44100));
    // Stopped and back at the start; the events have stopped too.
    QCOMPARE(ra.position(), qint64(0));
    const int count = events.count();
    clock.advance(500);
    QCOMPARE(events.count(), count);
}

void TestAudioControls::mediaPlayerUrlAndAutoStart()
{
    ManualAudioClock clock;
    MediaPlayerControl lesson, second;
    QVERIFY(second.autoStart());
    lesson.setAutoStart(false);
    lesson.setUrl(segment());
    QVERIFY(lesson.isOpen());
    QVERIFY(!lesson.isPlaying());
    QCOMPARE(lesson.url(), segment());
    // The word-sound player plays at once, and the lesson player keeps its place.
    lesson.setCurrentPosition(2.0);
    lesson.play();
    clock.advance(300);
    second.setUrl(beep());
    QVERIFY(second.isPlaying());
    clock.advance(100);
    // 300 ms alone and 100 ms beside the other player make 0.4 s past 2.0: opening a file in one
    // control leaves the other running.
    QCOMPARE(lesson.currentPosition(), 2.4);
    // 100 ms at 11025 Hz is 1102.5 frames, so 1102 whole ones are compared.
    QVERIFY(heardFrom(second.player(), 0, 1102));
    // A new URL replaces the file; "" closes.
    second.setUrl(beep());
    // Setting the same URL again is not skipped as unchanged: the position goes from 0.1 s back to
    // 0.
    QCOMPARE(second.currentPosition(), 0.0);
    second.setUrl(QString());
    QVERIFY(!second.isOpen());
    // Closing with an empty URL is no error, although AudioClip::load() reports an empty path as
    // FileMissing.
    QCOMPARE(second.error(), AudioError::None);
}

void TestAudioControls::mediaPlayerSlowRate()
{
    ManualAudioClock clock;
    MediaPlayerControl lesson;
    lesson.setAutoStart(false);
    lesson.setUrl(segment());
    lesson.setRate(0.5);
    lesson.setCurrentPosition(2.0);
    lesson.play();
    clock.advance(1000);
    // Positions are in the file's time: 1000 ms at half speed moves 0.5 s on from 2.0.
    QCOMPARE(lesson.currentPosition(), 2.5);
    // The rate changes in the middle of the play and must keep the place: 500 ms at full speed
    // then leads from 2.5 to 3.0.
    lesson.setRate(1.0);
    clock.advance(500);
    QCOMPARE(lesson.currentPosition(), 3.0);
    QCOMPARE(lesson.rate(), 1.0);
}

void TestAudioControls::controlsStaySilentOnBadFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<AudioError>("error");
    QTest::newRow("missing") << "audio/none.mp3" << AudioError::FileMissing;
    QTest::newRow("empty") << "audio/empty.mp3" << AudioError::EmptyFile;
    QTest::newRow("not sound") << "audio/notsound.mp3" << AudioError::NotSound;
}

void TestAudioControls::controlsStaySilentOnBadFiles()
{
    // A lesson whose recording can't be opened must not go on playing the
    // lesson before: each control is left with nothing open, and every
    // later step is silent and harmless.
    QFETCH(QString, file);
    QFETCH(AudioError, error);
    ManualAudioClock clock;
    MediaPlayerControl wmp;
    SecondEngineControl ra;
    MultimediaControl mci;
    wmp.setAutoStart(false);
    // A good file is opened in each control first, so that a failed opening has something to leave
    // behind.
    wmp.setUrl(segment());
    ra.setSource(segment());
    mci.setFileName(segment());
    mci.setCommand("open");

    wmp.setUrl(fixturePath(file));
    ra.setSource(fixturePath(file));
    mci.setCommand("close");
    mci.setFileName(fixturePath(file));
    mci.setCommand("open");
    QCOMPARE(wmp.error(), error);
    QCOMPARE(ra.error(), error);
    QCOMPARE(mci.error(), error);
    QVERIFY(!mci.errorMessage().isEmpty());

    wmp.setCurrentPosition(2.0);
    wmp.play();
    ra.play();
    ra.setPosition(2000);
    mci.setFrom(2000);
    mci.setCommand("play");
    // The play replaces the error of the failed opening with its own, so the file's error has to
    // be read before the next command.
    QCOMPARE(mci.error(), AudioError::NotOpen);
    clock.advance(200);
    QVERIFY(!wmp.isPlaying() && !ra.isPlaying());
    // The seeks to 2 s were dropped, not kept for a later file: with nothing open each position
    // reads 0.
    QCOMPARE(wmp.currentPosition(), 0.0);
    QCOMPARE(ra.position(), qint64(0));
    QCOMPARE(mci.position(), qint64(0));
    QCOMPARE(mci.mode(), QString("not open"));
}

void TestAudioControls::playAtTheEndStartsOver()
{
    ManualAudioClock clock;
    MediaPlayerControl wmp;
    wmp.setAutoStart(false);
    wmp.setUrl(beep());
    wmp.play();
    // The beep lasts 200 ms, so 300 ms carries the play past its end, where it stops by itself.
    clock.advance(300);
    QVERIFY(!wmp.isPlaying());
    wmp.play();
    QVERIFY(wmp.isPlaying());
    QCOMPARE(wmp.currentPosition(), 0.0);

    SecondEngineControl ra;
    ra.setSource(beep());
    ra.play();
    clock.advance(300);
    QVERIFY(!ra.isPlaying());
    ra.play();
    QVERIFY(ra.isPlaying());
    QCOMPARE(ra.position(), qint64(0));
}

void TestAudioControls::multimediaCommands()
{
    ManualAudioClock clock;
    MultimediaControl mci;
    mci.setCommand("play");
    QCOMPARE(mci.error(), AudioError::NotOpen);
    mci.setFileName(segment());
    // The capital letter is deliberate input: command words are matched without regard to case.
    mci.setCommand("Open");
    QCOMPARE(mci.error(), AudioError::None);
    QCOMPARE(mci.mode(), QString("stopped"));
    QCOMPARE(mci.length(), qint64(4000));

    // From is used by the next play only.
    mci.setFrom(1000);
    mci.setCommand("play");
    clock.advance(500);
    mci.setCommand("stop");
    // Stop keeps the place here, 1000 + 500 ms, and the next play goes on from it; the second
    // engine's stop goes back to 0.
    QCOMPARE(mci.position(), qint64(1500));
    QCOMPARE(mci.mode(), QString("stopped"));
    mci.setCommand("play");
    clock.advance(100);
    QCOMPARE(mci.position(), qint64(1600));
    QCOMPARE(mci.mode(), QString("playing"));

    // A From past the end fails and plays nothing.
    mci.setCommand("stop");
    // One millisecond past the length of 4000, the nearest value that must be refused.
    mci.setFrom(4001);
    mci.setCommand("play");
    QCOMPARE(mci.error(), AudioError::OutOfRange);
    QCOMPARE(mci.mode(), QString("stopped"));
    QCOMPARE(mci.position(), qint64(1600));

    // Unknown words fail and change nothing.
    mci.setCommand("rewind");
    QCOMPARE(mci.error(), AudioError::BadCommand);
    // The word is kept as given even when the command failed.
    QCOMPARE(mci.command(), QString("rewind"));
    QCOMPARE(mci.position(), qint64(1600));
    // Only the wave-audio device records.
    mci.setCommand("record");
    QCOMPARE(mci.error(), AudioError::BadCommand);

    mci.setCommand("close");
    QVERIFY(!mci.isOpen());
    QCOMPARE(mci.position(), qint64(0));
    QCOMPARE(mci.mode(), QString("not open"));
}

void TestAudioControls::multimediaRecorder()
{
    // The sentence window's recorder: the wave-audio device on a file of the
    // program folder (missing here: it only holds the device's start).
    ManualAudioClock clock;
    // Every recorded sample gets this value, which is how the playback below is recognised as the
    // take.
    clock.setInputLevel(1234);
    MultimediaControl rec;
    rec.setDeviceType("WaveAudio");
    rec.setCommand("close");
    rec.setFileName(fixturePath("audio/Recorder.wav"));
    rec.setCommand("open");
    // A missing file opens as an empty sound on this device type, where the default type reports
    // FileMissing.
    QCOMPARE(rec.error(), AudioError::None);
    QCOMPARE(rec.length(), qint64(0));

    rec.setCommand("record");
    QCOMPARE(rec.error(), AudioError::None);
    QCOMPARE(rec.mode(), QString("recording"));
    clock.advance(500);
    // While recording, the position is the length of the take so far.
    QCOMPARE(rec.position(), qint64(500));
    rec.setCommand("stop");
    QCOMPARE(rec.mode(), QString("stopped"));
    QCOMPARE(rec.length(), qint64(500));

    // Played back from 0: the take, as recorded.
    for (int i = 0; i < 2; ++i) {
        // Needed in each round, since a play uses From up: without it the second round would go on
        // from 100 ms and end at 200.
        rec.setFrom(0);
        rec.setCommand("play");
        QCOMPARE(rec.mode(), QString("playing"));
        clock.advance(100);
        QCOMPARE(rec.position(), qint64(100));
        const auto &h = outputOf(rec.device().player())->heard();
        // 100 ms of one channel at 22050 Hz. The second round gives the same count, not 4410, as
        // the heard stream begins anew with each start.
        QCOMPARE(h.size(), size_t(2205));
        QVERIFY(std::all_of(h.begin(), h.end(), [](qint16 s) { return s == 1234; }));
    }

    // A new recording on a freshly opened device drops the first take.
    rec.setCommand("close");
    rec.setCommand("open");
    rec.setCommand("record");
    clock.advance(200);
    rec.setCommand("stop");
    // Had the first take been kept, the length would be 700.
    QCOMPARE(rec.length(), qint64(200));
    // Closing in the middle of a recording ends it.
    rec.setCommand("record");
    rec.setCommand("close");
    QCOMPARE(rec.mode(), QString("not open"));
    QVERIFY(!rec.device().isRecording());
}

void TestAudioControls::recorderWithoutInputFails()
{
    ManualAudioClock clock;
    clock.setInputAvailable(false);
    MultimediaControl rec;
    rec.setDeviceType("WaveAudio");
    rec.setFileName(fixturePath("audio/beep.wav"));   // an existing file: its sound is the device's start
    rec.setCommand("open");
    // 2205 frames at 11025 Hz.
    QCOMPARE(rec.length(), qint64(200));
    rec.setCommand("record");
    QCOMPARE(rec.error(), AudioError::NoDevice);
    QVERIFY(rec.errorMessage().contains("no sound input device"));
    QCOMPARE(rec.mode(), QString("stopped"));
    rec.setCommand("stop");
    rec.setFrom(0);
    rec.setCommand("play");
    // The failed recording neither blocks later commands nor harms the sound that was open: it
    // plays, and its length is unchanged.
    QCOMPARE(rec.error(), AudioError::None);
    QCOMPARE(rec.length(), qint64(200));

    AudioRecorder direct;
    QVERIFY(!direct.record());
    QCOMPARE(direct.error(), AudioError::NoDevice);
    QVERIFY(!direct.isRecording());
    // After a failed start the take can still be asked for and is simply empty.
    QCOMPARE(direct.take().frames(), qint64(0));
}

void TestAudioControls::recordingStopsGrowingAtItsLimit()
{
    ManualAudioClock clock;
    AudioRecorder rec;
    QVERIFY(rec.record());
    // One second more than the 600 s a take can hold.
    clock.advance(601000);
    // Reaching the limit does not end the recording; the take stops growing, and the caller still
    // has to call stop().
    QVERIFY(rec.isRecording());
    QCOMPARE(rec.recordedFrames(), AudioRecorder::MaxFrames);
    rec.stop();
    QCOMPARE(rec.take().duration(), 600.0);
}

void TestAudioControls::interfaceSounds()
{
    ManualAudioClock clock;
    // One player serves all interface sounds, so this pointer stays good for each play below and
    // shows what the latest one did.
    AudioPlayer *p = InterfaceSound::player();
    // Starts at once, without waiting.
    QVERIFY(InterfaceSound::play(segment()));
    QVERIFY(p->isPlaying());
    clock.advance(100);
    // A new sound replaces the one still playing, from its start.
    QVERIFY(InterfaceSound::play(beep()));
    QCOMPARE(p->fileName(), beep());
    clock.advance(50);
    // 50 ms at 11025 Hz is 551 whole frames. They must begin the heard stream, so no sound of the
    // segment may come before them.
    QVERIFY(heardFrom(*p, 0, 551));
    // A missing file plays nothing: the sound before is silenced too, and
    // nothing else (no default sound) is played.
    QVERIFY(!InterfaceSound::play(fixturePath("audio/none.wav")));
    QVERIFY(!p->isPlaying());
    QVERIFY(!InterfaceSound::play(QString()));
    QVERIFY(!p->isPlaying());
    QVERIFY(InterfaceSound::play(beep()));
    clock.advance(300);
    QCOMPARE(p->state(), AudioPlayer::Stopped);
}

QTEST_GUILESS_MAIN(TestAudioControls)
#include "tst_audiocontrols.moc"
