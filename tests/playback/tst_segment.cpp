/*
 * Plays segments of a lesson recording through the playback engines on a clock moved by hand, and
 * checks where sound starts and stops, how plays are counted and who is woken at the end. A
 * typical test starts a Folder with an engine code, sets bounds on the shared Playback instance,
 * calls PlaySegment and advances the folder. When the engine's watch sees the end, the play is
 * counted and the repeat timer registered for soundOwner is enabled; tests then tick that timer
 * themselves to replay. The remaining tests cover failure messages, American file names and the
 * pause calculation.
 */
#include "PlaybackFolder.h"
#include "platform/Dialogs.h"
#include "platform/VbTimer.h"
#include "platform/audio/AudioOutput.h"
#include "playback/Playback.h"
#include "playback/SoundFiles.h"
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace playbacktest;
using playback::Engine;
using playback::Playback;

// Lets SoundProblem be used as a test data column and fetched with QFETCH.
Q_DECLARE_METATYPE(platform::SoundProblem)

// The three engines by their stored codes.
static void engineRows()
{
    // The codes are what folder.start takes, and they equal the numeric values of Engine, which
    // endIsCountedAndWakesOwner compares.
    QTest::addColumn<QString>("code");
    QTest::newRow("media player") << "1";
    QTest::newRow("second engine") << "2";
    QTest::newRow("multimedia control") << "3";
}

// How long after its end a segment is seen to end: one tick of the engine's
// 10 ms end watch.
static int EndLatency()
{
    // Tests add this to a segment's length: a 1000 ms segment has to be counted once 1010 ms have
    // passed.
    return 10;
}

// A window that owns the sound with a pause of 0.5 s: its repeat timer
// replays the sentence up to three plays, then the window moves on.
static void ownRepeats(Playback &pb, VbTimer *t, int *movedOn)
{
    t->onTimer = [&pb, t, movedOn] {
        // Switched off before the replay, so that whatever the replay does to the timer is not
        // undone afterwards.
        t->setEnabled(false);
        // With 1 or 2 plays counted this starts another play and returns true. At 3 it returns
        // false, and the move is counted instead.
        if (!pb.ReplayIfBelow(3)) ++*movedOn;
    };
    pb.RegisterRepeatTimer(playback::MiniOwner, t, [] { return 0.5; });
    pb.soundOwner = playback::MiniOwner;
    // Setting the bounds also puts the play counts back to 0, so the limit of three starts afresh
    // here.
    pb.SetSentenceBounds(Record());
}

class TstSegment : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data slot first and then runs the test once for each row, so a slot fed
    // by engineRows runs once per engine.
    void boundsByVoice_data();
    void boundsByVoice();
    void endIsCountedAndWakesOwner_data() { engineRows(); }
    void endIsCountedAndWakesOwner();
    void soundStopsAtTheSegmentEnd_data() { engineRows(); }
    void soundStopsAtTheSegmentEnd();
    void soundStopsAtTheEndWhileTheWatchWaits_data() { engineRows(); }
    void soundStopsAtTheEndWhileTheWatchWaits();
    void repeatTimerReplaysUpToCount_data() { engineRows(); }
    void repeatTimerReplaysUpToCount();
    void ownersWithoutNotice_data() { engineRows(); }
    void ownersWithoutNotice();
    void newSegmentAfterOldEnd_data() { engineRows(); }
    void newSegmentAfterOldEnd();
    void emptySegmentEndsAtFirstCheck_data() { engineRows(); }
    void emptySegmentEndsAtFirstCheck();
    void segmentPastTheRecordingEndsWithIt_data() { engineRows(); }
    void segmentPastTheRecordingEndsWithIt();
    void startRoundedHalfToEven_data();
    void startRoundedHalfToEven();
    void stopThenPlayFromStart_data() { engineRows(); }
    void stopThenPlayFromStart();
    void soundFileLeavesLesson_data() { engineRows(); }
    void soundFileLeavesLesson();
    void walkGoesOnWithoutSound_data();
    void walkGoesOnWithoutSound();
    void soundMessageInChinese_data();
    void soundMessageInChinese();
    void americanNames_data();
    void americanNames();
    void americanPathSetEachTime();
    void repeatInterval_data();
    void repeatInterval();
};

void TstSegment::boundsByVoice_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("british");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::newRow("British pair") << Record() << true << 1.5 << 2.5;
    QTest::newRow("American pair") << Record() << false << 1.7 << 2.9;
    // Split at #, counting from 0, the American start and end are fields 6 and 7. Whatever follows
    // the number in field 7, a mark or a further #, must not spoil the 4.2.
    QTest::newRow("mark after the last field") << "A#甲#000# #1#2#3#4.2*" << false << 3.0 << 4.2;
    QTest::newRow("further # in the last field") << "A#甲#000# #1#2#3#4.2#" << false << 3.0 << 4.2;
    // The 3 stands in the American start field and must not be taken for a British bound.
    QTest::newRow("empty fields read 0") << "A#甲#000# ###3#" << true << 0.0 << 0.0;
    // Fields that the record lacks read 0, just like empty ones.
    QTest::newRow("short record") << "A#甲" << false << 0.0 << 0.0;
}

void TstSegment::boundsByVoice()
{
    QFETCH(QString, record);
    QFETCH(bool, british);
    QFETCH(double, start);
    QFETCH(double, end);
    Folder folder;
    // The second argument chooses the voice: "1" is British, "2" American.
    folder.start("3", british ? "1" : "2");
    Playback &pb = Playback::instance();
    // Counts other than 0 are planted so that the zeros checked below prove the reset.
    pb.completedPlays = 4;
    pb.secondEngineCompletedPlays = 2;
    pb.SetSentenceBounds(record);
    QCOMPARE(pb.segmentStart, start);
    // Both sets of bounds are filled whichever engine is running; here that is the multimedia
    // control.
    QCOMPARE(pb.secondEngineSegmentStart, start);
    QCOMPARE(pb.segmentEnd, end);
    QCOMPARE(pb.secondEngineSegmentEnd, end);
    QCOMPARE(pb.completedPlays, 0);
    QCOMPARE(pb.secondEngineCompletedPlays, 0);
}

void TstSegment::endIsCountedAndWakesOwner()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    QCOMPARE(int(pb.engine()), code.toInt());
    QVERIFY(pb.lessonSoundReady());

    VbTimer owner;
    int fired = 0;
    owner.onTimer = [&] { ++fired; };
    pb.RegisterRepeatTimer(playback::SentenceOwner, &owner, [] { return 2.0; });
    pb.soundOwner = playback::SentenceOwner;
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    QCOMPARE(pb.LessonPosition(), 1.5);

    // The segment lasts 1000 ms, so 10 ms before its end nothing may be counted and the owner must
    // still sleep.
    folder.advance(990);
    QCOMPARE(pb.playCount(), 0);
    QVERIFY(!owner.enabled());
    folder.advance(120);
    QCOMPARE(pb.playCount(), 1);
    // A play is counted only in the running engine's counter; the other one stays at 0.
    QCOMPARE(pb.engine() == Engine::Second ? pb.completedPlays : pb.secondEngineCompletedPlays, 0);
    QVERIFY(owner.enabled());
    // The 2.0 s from the registered callback become 2 * 1000 + 10 ms.
    QCOMPARE(owner.interval(), 2010);
    // The player stopped at the end of the segment, within a step of it.
    const double at = pb.LessonPosition();
    if (pb.engine() != Engine::Second) QVERIFY2(at > 2.5 && at <= 2.52, qPrintable(QString::number(at)));
    // An end is counted once: the watch must not see the same end again while the position rests
    // past it.
    folder.advance(500);
    QCOMPARE(pb.playCount(), 1);
    if (pb.engine() != Engine::Second) QCOMPARE(pb.LessonPosition(), at);
    QCOMPARE(fired, 0);
}

void TstSegment::soundStopsAtTheSegmentEnd()
{
    // Where sentences touch, what sounds past a sentence's end is the start
    // of the next one: every engine stops within 15 ms of the end.
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetSentenceBounds(Record()); // 1.5 .. 2.5 s
    pb.PlaySegment();
    // Steps of 10 ms catch the end at the first tick that sees it. The limit of 2000 ms ends the
    // loop if the play is not counted at all.
    for (int waited = 0; pb.playCount() == 0 && waited < 2000; waited += 10) folder.advance(10);
    QCOMPARE(pb.playCount(), 1);
    // Sound that ran on after the count would lengthen what was heard during this time.
    folder.advance(300);
    // The lesson player's output: the one that sounded longest.
    qint64 heardMs = 0;
    for (platform::ManualAudioOutput *out : folder.clock.outputs()) {
        // An output without a sample rate has no format yet and would cause a division by zero
        // below.
        if (out->sampleRate() <= 0) continue;
        // Samples of all channels lie in one row, so they are divided by the channel count first.
        // For example, 44100 samples in 2 channels are 22050 frames, which at 22050 Hz last 1000
        // ms.
        const qint64 frames = qint64(out->heard().size()) / out->channels();
        heardMs = std::max(heardMs, frames * 1000 / out->sampleRate());
    }
    // 1.5 to 2.5 s is 1000 ms of sound; less means a cut end, more than 1015 ms means the next
    // sentence is heard.
    QVERIFY2(heardMs >= 1000 && heardMs <= 1015, qPrintable(QString::number(heardMs)));
}

void TstSegment::soundStopsAtTheEndWhileTheWatchWaits()
{
    // The GUI thread held up (a long layout) while the segment ends: the end
    // watch looks only afterwards, but the listener hears nothing past the
    // end.
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetSentenceBounds(Record()); // 1.5 .. 2.5 s
    pb.PlaySegment();
    folder.advance(500);
    // The sound goes on; the watches' timers don't fire.
    folder.clock.advance(800);
    // Stays at -1 if nothing sounded, which fails the lower bound below.
    qint64 lastSoundMs = -1;
    for (platform::ManualAudioOutput *out : folder.clock.outputs()) {
        if (out->sampleRate() <= 0) continue;
        const std::vector<qint16> &heard = out->heard();
        // Searches backwards for the last sample that isn't silent, because an output may go on
        // with zeros after the end. The condition tests before it decrements, so the unsigned
        // index reaches 0 without wrapping round.
        for (size_t i = heard.size(); i-- > 0;) {
            if (heard[i] == 0) continue;
            lastSoundMs = std::max(lastSoundMs, qint64(i) / out->channels() * 1000 / out->sampleRate());
            break;
        }
    }
    // The lower bound leaves room for zero samples at the very end of the tone, which the search
    // skips.
    QVERIFY2(lastSoundMs >= 990 && lastSoundMs <= 1015, qPrintable(QString::number(lastSoundMs)));
    // Now the watch gets its tick and counts the late end, once.
    folder.advance(10);
    QCOMPARE(pb.playCount(), 1);
}

void TstSegment::repeatTimerReplaysUpToCount()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code, "2");   // American: 1.7 .. 2.9
    Playback &pb = Playback::instance();
    // Held by a pointer so that the test can destroy the timer before the last play.
    auto owner = std::make_unique<VbTimer>();
    int movedOn = 0;
    VbTimer *t = owner.get();
    ownRepeats(pb, t, &movedOn);
    pb.PlaySegment();
    for (int play = 1; play <= 3; ++play) {
        // The 1200 ms segment plus 100 ms of slack, less than the 510 ms pause that follows.
        folder.advance(1300);
        QCOMPARE(pb.playCount(), play);
        QVERIFY(t->enabled());
        QCOMPARE(t->interval(), 510);
        QVERIFY(t->tick());
        QVERIFY(!t->enabled());
        // The ticks after plays 1 and 2 replay from 1.7 s; the tick after play 3 finds the limit
        // reached and moves on.
        QCOMPARE(movedOn, play == 3 ? 1 : 0);
        if (play < 3) QCOMPARE(pb.LessonPosition(), 1.7);
    }
    // The window that owned the timer is gone: an end wakes nobody.
    owner.reset();
    pb.PlaySegment();
    folder.advance(1300);
    // No bounds were set since play 3, so the count goes on to 4 even though the timer is gone.
    QCOMPARE(pb.playCount(), 4);
}

void TstSegment::ownersWithoutNotice()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    VbTimer sentence, translation;
    // Both timers are registered so that a wake sent to the wrong owner would show. For owners 8,
    // 4 and 0 the end is only counted.
    pb.RegisterRepeatTimer(playback::SentenceOwner, &sentence);
    pb.RegisterRepeatTimer(playback::TranslationOwner, &translation);
    for (int index : {8, 4, 0}) {
        pb.soundOwner = index;
        pb.SetSentenceBounds(Record());
        pb.PlaySegment();
        folder.advance(1100);
        QCOMPARE(pb.playCount(), 1);
        QVERIFY(!sentence.enabled());
        QVERIFY(!translation.enabled());
    }
}

void TstSegment::newSegmentAfterOldEnd()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetBounds(3.0, 3.4);
    pb.PlaySegment();
    folder.advance(500);
    QCOMPARE(pb.playCount(), 1);
    // The old position (past 3.4) lies beyond the new end: the new segment
    // still plays to its own end.
    pb.SetBounds(1.0, 1.3);
    pb.PlaySegment();
    // After 20 ms the watch has already looked; an end here would mean it compared the old
    // position with the new bounds.
    folder.advance(20);
    QCOMPARE(pb.playCount(), 0);
    folder.advance(250);
    QCOMPARE(pb.playCount(), 0);
    // 20 + 250 + 30 ms make up the 300 ms segment, and the latency gives the watch its tick.
    folder.advance(30 + EndLatency());
    QCOMPARE(pb.playCount(), 1);
}

void TstSegment::emptySegmentEndsAtFirstCheck()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    VbTimer owner;
    pb.RegisterRepeatTimer(playback::DictationOwner, &owner, [] { return 1.0; });
    pb.soundOwner = playback::DictationOwner;
    // Both voices get start 1.2 and end 0, so the end is already behind the start when the play
    // begins.
    pb.SetSentenceBounds("A#甲#000# #1.2#0#1.2#0");
    pb.PlaySegment();
    folder.advance(EndLatency());
    QCOMPARE(pb.playCount(), 1);
    QVERIFY(owner.enabled());
    QCOMPARE(owner.interval(), 1010);
}

void TstSegment::segmentPastTheRecordingEndsWithIt()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetBounds(3.5, 9.0);   // the recording lasts 4 s
    pb.PlaySegment();
    // Only 0.5 s of sound is left after 3.5 s, so the play must end with the recording and not
    // wait for 9.0.
    folder.advance(700);
    QCOMPARE(pb.playCount(), 1);
    // A segment that starts past the recording ends at once, at each play:
    // a replay from the end of the recording is not taken for a seek that
    // hasn't landed yet.
    pb.SetBounds(5.0, 6.0);
    for (int play = 1; play <= 3; ++play) {
        pb.PlaySegment();
        folder.advance(EndLatency() + 10);
        QCOMPARE(pb.playCount(), play);
    }
}

void TstSegment::startRoundedHalfToEven_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("heard");
    // 2062.5 ms lies exactly between two whole milliseconds and goes to the even 2062, while
    // 2187.5 goes to 2188. Both starts are exact in binary, so these are true ties.
    QTest::newRow("multimedia control, 2.0625") << "3" << 2.0625 << 2.062;
    QTest::newRow("multimedia control, 2.1875") << "3" << 2.1875 << 2.188;
    QTest::newRow("second engine, 2.0625") << "2" << 2.0625 << 2.062;
    QTest::newRow("second engine, 2.1875") << "2" << 2.1875 << 2.188;
    QTest::newRow("media player keeps seconds") << "1" << 2.0625 << 2.0625;
}

void TstSegment::startRoundedHalfToEven()
{
    QFETCH(QString, code);
    QFETCH(double, start);
    QFETCH(double, heard);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetBounds(start, 3.0);
    pb.PlaySegment();
    if (code == QLatin1String("1")) {
        // Allows one frame of the 22050 Hz recording, as a position can only fall on a frame.
        QVERIFY(qAbs(pb.LessonPosition() - heard) <= 1.0 / 22050);
    } else {
        // The controls start at a whole millisecond (the recording's frame
        // nearest to it) and report whole milliseconds, rounded down.
        const qint64 frame = qRound64(heard * 22050);
        QCOMPARE(pb.LessonPosition(), double(frame * 1000 / 22050) / 1000.0);
    }
}

void TstSegment::stopThenPlayFromStart()
{
    QFETCH(QString, code);
    Folder folder;
    folder.start(code);
    Playback &pb = Playback::instance();
    VbTimer owner;
    pb.RegisterRepeatTimer(playback::SentenceOwner, &owner);
    pb.soundOwner = playback::SentenceOwner;
    // The owner has an interval of its own, yet a stop must not enable it, since a stopped play is
    // neither counted nor followed by a pause.
    owner.setInterval(100);
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    folder.advance(400);
    pb.StopPlayback();
    const double stoppedAt = pb.LessonPosition();
    folder.advance(1000);
    QCOMPARE(pb.LessonPosition(), stoppedAt);
    QCOMPARE(pb.playCount(), 0);
    QVERIFY(!owner.enabled());
    if (pb.engine() == Engine::MediaPlayer) QVERIFY(!pb.mediaPlayerWatch()->enabled());
    if (pb.engine() == Engine::Mci) QVERIFY(!pb.mciWatch()->enabled());
    pb.PlaySegment();
    // Playing again starts from the segment's start, not from where the stop left off.
    QCOMPARE(pb.LessonPosition(), 1.5);
    folder.advance(1000 + EndLatency());
    QCOMPARE(pb.playCount(), 1);
}

void TstSegment::soundFileLeavesLesson()
{
    QFETCH(QString, code);
    Folder folder;
    folder.dir.copyFixture("lessons/tone.mp3", "\\words\\t\\tone.mp3");
    folder.start(code);
    Playback &pb = Playback::instance();
    pb.SetSentenceBounds(Record());
    pb.PlaySegment();
    folder.advance(300);
    const int before = folder.clock.outputs().size();
    int startsBefore = 0;
    // Starts are added up over all outputs because an output may be used again: two sounds must
    // add two starts, but not necessarily two outputs.
    for (auto *o : folder.clock.outputs()) startsBefore += o->starts();
    pb.PlaySoundFile(folder.dir.file("\\words\\t\\tone.mp3"));
    pb.PlaySoundFile(folder.dir.file("\\words\\t\\tone.mp3"));
    int startsAfter = 0;
    for (auto *o : folder.clock.outputs()) startsAfter += o->starts();
    QVERIFY(folder.clock.outputs().size() >= before);
    QCOMPARE(startsAfter, startsBefore + 2);
    // The lesson segment goes on and ends where it should.
    QVERIFY(qAbs(pb.LessonPosition() - 1.8) < 0.011);
    folder.advance(700 + EndLatency());
    QCOMPARE(pb.playCount(), 1);
    // A missing file plays nothing and changes nothing.
    pb.PlaySoundFile(folder.dir.file("\\words\\x\\missing.wav"));
    QCOMPARE(pb.playCount(), 1);
}

void TstSegment::walkGoesOnWithoutSound_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("goneInAPlay");
    QTest::addColumn<QString>("told");
    const QString noServer = QStringLiteral("无法播放声音：找不到声音服务。");
    const QString gone = QStringLiteral("无法播放声音：声音服务已经断开。");
    QTest::newRow("media player, no server") << "1" << false << noServer;
    QTest::newRow("second engine, no server") << "2" << false << noServer;
    QTest::newRow("multimedia control, no server") << "3" << false << noServer;
    QTest::newRow("media player, server gone in a play") << "1" << true << gone;
    QTest::newRow("second engine, server gone in a play") << "2" << true << gone;
    QTest::newRow("multimedia control, server gone in a play") << "3" << true << gone;
}

void TstSegment::walkGoesOnWithoutSound()
{
    // A play that can't sound ends at once: its pause starts and the
    // repeats and the walk go on as after a play heard, no watch keeps
    // looking for a position that never moves, and the learner is told
    // why once in the sitting.
    QFETCH(QString, code);
    QFETCH(bool, goneInAPlay);
    QFETCH(QString, told);
    Folder folder;
    folder.start(code, "2");   // American: 1.7 .. 2.9
    Playback &pb = Playback::instance();
    // Each engine has its own watch; the one of the engine under test must be off after a failed
    // play.
    VbTimer *watch = code == "1" ? pb.mediaPlayerWatch() : code == "3" ? pb.mciWatch() : pb.secondEngineWatch();
    auto owner = std::make_unique<VbTimer>();
    int movedOn = 0;
    VbTimer *t = owner.get();
    ownRepeats(pb, t, &movedOn);
    // Sound is lost in one of two ways: the server goes away 300 ms into a play, or there is no
    // output from the start.
    if (goneInAPlay) {
        pb.PlaySegment();
        folder.advance(300);
        QCOMPARE(pb.playCount(), 0);
        folder.clock.failPlaying(platform::SoundProblem::ServerGone);
    } else {
        folder.clock.setOutputAvailable(false);
        pb.PlaySegment();
    }
    folder.advance(10);
    QCOMPARE(pb.playCount(), 1);
    QVERIFY(!watch->enabled());
    QVERIFY(t->enabled());
    QCOMPARE(t->interval(), 510);
    // In the rows where the server went away, the replays must fail as well.
    folder.clock.setOutputAvailable(false);
    // Plays 2 and 3 fail at once but count as usual, so the tick after the third moves on.
    for (int play = 2; play <= 3; ++play) {
        QVERIFY(t->tick());
        folder.advance(10);
        QCOMPARE(pb.playCount(), play);
        QVERIFY(!watch->enabled());
    }
    QVERIFY(t->tick());
    QCOMPARE(movedOn, 1);
    // A word's sound can't sound either; nothing more is said.
    folder.dir.copyFixture("lessons/tone.mp3", "\\words\\t\\tone.mp3");
    pb.PlaySoundFile(folder.dir.file("\\words\\t\\tone.mp3"));
    // Pending events run first, so that a message shown from the event loop is among those read.
    QCoreApplication::processEvents();
    const QStringList messages = platform::DialogScript::messages();
    QCOMPARE(messages.size(), 1);
    // Only the beginning is compared, as details may follow the reason.
    QVERIFY2(messages.first().startsWith(told), qPrintable(messages.first()));
}

void TstSegment::soundMessageInChinese_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<platform::SoundProblem>("problem");
    using P = platform::SoundProblem;
    QTest::newRow("play, no server") << false << P::NoServer;
    QTest::newRow("play, server silent") << false << P::ServerSilent;
    QTest::newRow("play, server gone") << false << P::ServerGone;
    QTest::newRow("play, stream refused") << false << P::NoOutput;
    QTest::newRow("take, no server") << true << P::NoServer;
    QTest::newRow("take, server silent") << true << P::ServerSilent;
    QTest::newRow("take, server gone") << true << P::ServerGone;
    QTest::newRow("take, stream refused") << true << P::NoOutput;
    // A take can fail without any problem of the sound server; it still needs a message and a
    // warning.
    QTest::newRow("take, no input") << true << P::None;
}

namespace {
// Kept outside the test because a Qt message handler is a plain function and can't capture a local
// list.
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg) g_warnings << text;
}
} // namespace

void TstSegment::soundMessageInChinese()
{
    // The learner reads the whole message in Chinese, its details too; the
    // platform's English words (the sound server's own error text) go to
    // standard error, once, with the message.
    QFETCH(bool, recording);
    QFETCH(platform::SoundProblem, problem);
    Folder folder;
    folder.start("1", "2");
    Playback &pb = Playback::instance();
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    const QString why = QStringLiteral("Connection terminated");
    // The second failure must add neither a message nor a warning.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (recording) {
            pb.TellRecordingProblem(problem, why);
        } else {
            pb.PlaySegment();
            folder.advance(300);
            folder.clock.failPlaying(problem);
            folder.advance(10);
        }
        QCoreApplication::processEvents();
    }
    // Put back before the checks, because a failed check returns from the test at once and would
    // leave the handler installed.
    qInstallMessageHandler(before);

    const QStringList messages = platform::DialogScript::messages();
    QCOMPARE(messages.size(), 1);
    const QString message = messages.first();
    QVERIFY2(message.startsWith(recording ? QStringLiteral("无法录音：") : QStringLiteral("无法播放声音：")),
             qPrintable(message));
    const QString details = message.section(QStringLiteral("\n\n详细信息："), 1);
    // Four Chinese characters in a row show that the details hold real text, not just a number or
    // punctuation.
    QVERIFY2(details.contains(QRegularExpression(QStringLiteral("\\p{Han}{4}"))), qPrintable(message));
    QVERIFY2(!message.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(message));
    const QStringList told = g_warnings.filter(recording ? QStringLiteral("recording failed: ") : QStringLiteral("playing failed: "));
    QCOMPARE(told.size(), 1);
    // For a take the test supplies the platform's words itself and expects them unchanged; for a
    // play they come from the output.
    if (recording) QVERIFY2(told.first().contains(why), qPrintable(told.first()));
    else QVERIFY2(told.first().contains(QStringLiteral("went away")), qPrintable(told.first()));
}

void TstSegment::americanNames_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("lesson");
    QTest::addColumn<QString>("file");
    // Lessons below 10 get a leading zero, so 5 gives II-05, while 12 and 101 stay as they are.
    QTest::newRow("book 2 lesson 5") << 2 << 5 << "\\sound\\第2册\\II-05.mp3";
    QTest::newRow("book 2 lesson 12") << 2 << 12 << "\\sound\\第2册\\II-12.mp3";
    QTest::newRow("book 1 lesson 7") << 1 << 7 << "\\sound\\第1册\\I-07.mp3";
    QTest::newRow("book 1 lesson 101") << 1 << 101 << "\\sound\\第1册\\I-101.mp3";
    QTest::newRow("book 3 lesson 10") << 3 << 10 << "\\sound\\第3册\\III-10.mp3";
    QTest::newRow("book 4 lesson 9") << 4 << 9 << "\\sound\\第4册\\IV-09.mp3";
    // Other books keep the prefix they had (here the one of book 4).
    QTest::newRow("book 7 lesson 3") << 7 << 3 << "\\sound\\第4册\\IV-03.mp3";
}

void TstSegment::americanNames()
{
    QFETCH(int, book);
    QFETCH(int, lesson);
    QFETCH(QString, file);
    // Starts from book 4's path, so that the row for book 7 can show which prefix was kept.
    const QString previous = playback::AmericanPathFor(4, 10, QString());
    QCOMPARE(playback::AmericanSoundStoredPath(playback::AmericanPathFor(book, lesson, previous), lesson), file);
}

void TstSegment::americanPathSetEachTime()
{
    Playback &pb = Playback::instance();
    const auto oldBook = pb.currentBook;
    const auto oldLesson = pb.currentLesson;
    int book = 2;
    int lesson = 5;
    pb.currentBook = [&] { return book; };
    pb.currentLesson = [&] { return lesson; };
    pb.updateAmericanPath();
    // The path ends where the lesson number begins and already holds the padding zero: II-0 and 5
    // make II-05. For lesson 12 below there is no zero.
    QCOMPARE(pb.AmericanPath, QStringLiteral("\\sound\\第2册\\II-0"));
    // A book without American recordings: the same path however often the
    // sound is reopened, and not the recording of another book's lesson.
    book = 7;
    lesson = 3;
    pb.updateAmericanPath();
    const QString first = pb.AmericanPath;
    for (int i = 0; i < 3; ++i)
        pb.updateAmericanPath();
    QCOMPARE(pb.AmericanPath, first);
    QVERIFY(!pb.AmericanPath.contains(QStringLiteral("第2册")));
    book = 2;
    lesson = 12;
    pb.updateAmericanPath();
    QCOMPARE(pb.AmericanPath, QStringLiteral("\\sound\\第2册\\II-"));
    // The callbacks set above refer to this test's local variables, so the earlier ones go back
    // before those end.
    pb.currentBook = oldBook;
    pb.currentLesson = oldLesson;
}

void TstSegment::repeatInterval_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("interval");
    QTest::newRow("2 s") << 2.0 << 2010;
    QTest::newRow("0") << 0.0 << 10;
    QTest::newRow("1.5 s") << 1.5 << 1510;
    // 0.5 ms rounds to the even side and leaves 10; rounding up would give 11.
    QTest::newRow("half a millisecond, to even") << 0.0005 << 10;
    // A negative pause counts as 0, which keeps the interval at 10 ms instead of -2990.
    QTest::newRow("below 0") << -3.0 << 10;
}

void TstSegment::repeatInterval()
{
    QFETCH(double, seconds);
    QFETCH(int, interval);
    QCOMPARE(Playback::RepeatInterval(seconds), interval);
}

QTEST_MAIN(TstSegment)
#include "tst_segment.moc"
