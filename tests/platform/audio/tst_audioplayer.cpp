#include "TestSupport.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ManualAudio.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

using namespace platform;

namespace {

const int Rate = 22050;

// A player on its own manual output, with segment.mp3 open:
// silence, a 440 Hz tone from 2.000 s to 3.500 s, silence to 4.000 s.
struct Rig {
    ManualAudioOutput *out;
    AudioPlayer player;
    Rig() : Rig(new ManualAudioOutput) {}
    explicit Rig(ManualAudioOutput *o) : out(o), player(std::unique_ptr<AudioOutput>(o))
    {
        QVERIFY(player.open(fixturePath("audio/segment.mp3")));
    }
    const qint16 *source(qint64 frame) const { return player.clip().samples() + frame; }
};

// Whether the listener heard, from its first sample, exactly the clip's
// frames starting at `from`, for `count` frames.
bool heardFrom(const Rig &r, qint64 from, qint64 count, qint64 heardOffset = 0)
{
    const auto &h = r.out->heard();
    if (qint64(h.size()) < heardOffset + count) return false;
    return std::equal(h.begin() + heardOffset, h.begin() + heardOffset + count, r.source(from));
}

// The lesson engines' end watch: every 10 ms of sound, look whether the
// position is beyond the end. Returns the clock time at which it was seen.
qint64 watchUntilBeyond(ManualAudioOutput *out, AudioPlayer &p, double endSeconds, qint64 limitMs)
{
    for (qint64 t = 10; t <= limitMs; t += 10) {
        out->advance(10);
        if (p.position() > endSeconds) return t;
    }
    return -1;
}

// A segment of `frames` of a loud 440 Hz tone, after `before` frames of
// silence and before `after` frames of another sound (1 kHz), on every
// channel.
AudioClip segmentClip(qint64 before, qint64 frames, qint64 after, int channels)
{
    std::vector<qint16> samples(size_t((before + frames + after) * channels), 0);
    for (qint64 i = before; i < before + frames + after; ++i) {
        const double hz = i < before + frames ? 440 : 1000;
        const auto v = qint16(std::lrint(20000 * std::sin(2 * M_PI * hz * double(i - before) / Rate)));
        for (int c = 0; c < channels; ++c) samples[size_t(i * channels + c)] = v;
    }
    return AudioClip::fromSamples(std::move(samples), Rate, channels);
}

// Frequency of a stretch of mono samples from its zero crossings.
double frequency(const qint16 *s, qint64 n, int rate)
{
    int crossings = 0;
    for (qint64 i = 1; i < n; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings / 2.0 / (double(n) / rate);
}

} // namespace

class TestAudioPlayer : public QObject {
    Q_OBJECT
private slots:
    void segmentStartsAtExactFrame_data();
    void segmentStartsAtExactFrame();
    void segmentEndSeenWithinOneTick();
    void stopFrameSilencesExactlyThere_data();
    void stopFrameSilencesExactlyThere();
    void seekWhilePlayingTakesEffectAtOnce();
    void pauseKeepsPlaceStopRewinds();
    void slowRateKeepsPitchAndSourceTime();
    void rateChangeWhilePlayingKeepsPosition();
    void segmentIsHeardWholeAtEveryRate_data();
    void segmentIsHeardWholeAtEveryRate();
    void endOfClipFinishes();
    void badOpenKeepsPreviousClip_data();
    void badOpenKeepsPreviousClip();
    void badSeeksChangeNothing_data();
    void badSeeksChangeNothing();
    void truncatedMp3PlaysWhatItHolds();
    void noDeviceFailsClearly();
    void notOpen();
    void volumeScalesSamples();
    void playersFollowTheManualClock();
};

void TestAudioPlayer::segmentStartsAtExactFrame_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<qint64>("frame");
    QTest::newRow("2.000 s") << 2.0 << qint64(44100);
    QTest::newRow("3.25 s") << 3.25 << qint64(71663);   // 3.25 × 22050 = 71662.5
    QTest::newRow("0") << 0.0 << qint64(0);
    QTest::newRow("2.0625 s") << 2.0625 << qint64(45478);
}

void TestAudioPlayer::segmentStartsAtExactFrame()
{
    QFETCH(double, start);
    QFETCH(qint64, frame);
    Rig r;
    QVERIFY(r.player.seekSeconds(start));
    QCOMPARE(r.player.positionFrames(), frame);
    QVERIFY(r.player.play());
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    // Nothing heard yet: the position is the start itself.
    QCOMPARE(r.player.positionFrames(), frame);
    r.out->advance(100);
    QVERIFY(heardFrom(r, frame, 2205));
    QCOMPARE(r.player.positionFrames(), frame + 2205);
    QCOMPARE(r.player.position(), double(frame + 2205) / Rate);
}

void TestAudioPlayer::segmentEndSeenWithinOneTick()
{
    // The segment [2.000 s, 3.500 s] of the issue: heard from frame 44100,
    // and reported ended within 15 ms after 3.500 s has been heard.
    Rig r;
    r.player.seekSeconds(2.0);
    r.player.play();
    const qint64 seenAt = watchUntilBeyond(r.out, r.player, 3.5, 3000);
    QVERIFY(seenAt > 0);
    const double lateMs = seenAt - 1500.0;
    QVERIFY2(lateMs > 0 && lateMs <= 15, qPrintable(QString::number(lateMs)));
    QVERIFY(heardFrom(r, 44100, 77175 - 44100));
    // Exactly 3.500 s is not beyond the end yet.
    Rig q;
    q.player.seekSeconds(2.0);
    q.player.play();
    q.out->advance(1500);
    QCOMPARE(q.player.position(), 3.5);
}

void TestAudioPlayer::stopFrameSilencesExactlyThere_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("normal") << 1.0;
    QTest::newRow("half speed") << 0.5;
}

void TestAudioPlayer::stopFrameSilencesExactlyThere()
{
    // Nobody looks at the position for a long while (the GUI thread held
    // up): the tone falls silent at the stop frame by itself, the position
    // waits there, and the player plays on until it is paused.
    QFETCH(double, rate);
    Rig r;
    const qint64 from = 2 * Rate, stopAt = qint64(2.5 * Rate);
    r.player.setRate(rate);
    r.player.setStopFrame(stopAt);
    QVERIFY(r.player.seek(from));
    QVERIFY(r.player.play());
    r.out->advance(qint64(500 / rate) + 800);
    QCOMPARE(r.player.positionFrames(), stopAt);
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    const auto &h = r.out->heard();
    qint64 lastSound = -1;
    for (qint64 i = qint64(h.size()) - 1; i >= 0 && lastSound < 0; --i)
        if (h[size_t(i)] != 0) lastSound = i;
    if (rate == 1.0) {
        QVERIFY(heardFrom(r, from, stopAt - from));
        QCOMPARE(lastSound, stopAt - from - 1);
    } else {
        // Stretched: the tone lasts twice as long, give or take what the
        // stretcher keeps back at its end.
        QVERIFY2(std::abs(lastSound - 2 * (stopAt - from)) <= Rate / 100, qPrintable(QString::number(lastSound)));
    }
    QVERIFY(qint64(h.size()) > lastSound + Rate / 2);
    r.player.pause();
    QCOMPARE(r.player.positionFrames(), stopAt);
    // Played again from before it, the sound stops there again.
    QVERIFY(r.player.seek(from));
    QVERIFY(r.player.play());
    r.out->advance(qint64(500 / rate) + 100);
    QCOMPARE(r.player.positionFrames(), stopAt);
}

void TestAudioPlayer::seekWhilePlayingTakesEffectAtOnce()
{
    Rig r;
    r.player.play();
    r.out->advance(500);
    QVERIFY(r.player.seekSeconds(3.25));
    QCOMPARE(r.player.position(), 71663.0 / Rate);
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    r.out->advance(50);
    // A new stream starts at the new place, from its first frame.
    QVERIFY(heardFrom(r, 71663, 1102));
    QCOMPARE(r.out->starts(), 2);
}

void TestAudioPlayer::pauseKeepsPlaceStopRewinds()
{
    Rig r;
    r.player.seekSeconds(2.0);
    r.player.play();
    r.out->advance(300);
    r.player.pause();
    QCOMPARE(r.player.state(), AudioPlayer::Paused);
    QCOMPARE(r.player.positionFrames(), qint64(44100 + 6615));
    r.out->advance(1000);  // time passes, nothing plays
    QCOMPARE(r.player.positionFrames(), qint64(44100 + 6615));
    r.player.play();
    r.out->advance(100);
    QVERIFY(heardFrom(r, 44100 + 6615, 2205));

    r.player.stop();
    QCOMPARE(r.player.state(), AudioPlayer::Stopped);
    QCOMPARE(r.player.positionFrames(), qint64(0));
    r.player.play();
    r.out->advance(10);
    QVERIFY(heardFrom(r, 0, 220));
}

void TestAudioPlayer::slowRateKeepsPitchAndSourceTime()
{
    Rig normal, slow;
    slow.player.setRate(0.5);
    QCOMPARE(slow.player.rate(), 0.5);
    for (Rig *r : {&normal, &slow}) {
        r->player.seekSeconds(2.0);
        r->player.play();
    }
    const qint64 normalEnd = watchUntilBeyond(normal.out, normal.player, 3.5, 6000);
    const qint64 slowEnd = watchUntilBeyond(slow.out, slow.player, 3.5, 6000);
    QVERIFY(normalEnd > 0 && slowEnd > 0);
    // Half speed: the segment takes twice the time, positions stay in the
    // file's own time.
    const double ratio = double(slowEnd) / double(normalEnd);
    QVERIFY2(std::abs(ratio - 2.0) < 0.02, qPrintable(QString::number(ratio)));

    Rig s;
    s.player.setRate(0.5);
    s.player.seekSeconds(2.0);
    s.player.play();
    s.out->advance(1000);
    QCOMPARE(s.player.position(), 2.5);
    // The tone keeps its pitch: 440 Hz, not 220 Hz.
    const auto &h = s.out->heard();
    const double f = frequency(h.data() + 2205, qint64(h.size()) - 4410, Rate);
    QVERIFY2(std::abs(f - 440) < 15, qPrintable(QString::number(f)));
}

void TestAudioPlayer::rateChangeWhilePlayingKeepsPosition()
{
    Rig r;
    r.player.seekSeconds(2.0);
    r.player.play();
    r.out->advance(400);
    r.player.setRate(0.5);
    QCOMPARE(r.player.position(), 2.4);
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    r.out->advance(400);
    QCOMPARE(r.player.position(), 2.6);
    r.player.setRate(1.0);
    r.out->advance(400);
    QCOMPARE(r.player.position(), 3.0);
}

void TestAudioPlayer::segmentIsHeardWholeAtEveryRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("toClipEnd");   // no stop frame: the clip ends the segment
    QTest::addColumn<int>("channels");
    QTest::newRow("normal, 1 s") << 1.0 << 1000 << false << 1;
    QTest::newRow("half speed, 1 s") << 0.5 << 1000 << false << 1;
    QTest::newRow("half speed, 317 ms") << 0.5 << 317 << false << 1;
    QTest::newRow("half speed, 1 s, stereo") << 0.5 << 1000 << false << 2;
    QTest::newRow("half speed, to the clip's end") << 0.5 << 1000 << true << 1;
    QTest::newRow("quarter speed, 317 ms") << 0.25 << 317 << false << 1;
    QTest::newRow("three quarters, 317 ms") << 0.75 << 317 << false << 1;
    QTest::newRow("one and a half, 1 s") << 1.5 << 1000 << false << 1;
    QTest::newRow("one and a half, to the clip's end") << 1.5 << 317 << true << 1;
}

void TestAudioPlayer::segmentIsHeardWholeAtEveryRate()
{
    // A segment that is all tone, another sound after it: at any rate its
    // sound lasts the segment's time over the rate, from its first frame
    // on, with nothing of what follows it; and the position comes to the
    // segment's end (where the lesson engines end the play) only once all
    // of it has been heard. Stretched, a segment used to sound up to one of
    // the stretcher's sequences short (20 ms of a second at half speed) and
    // to start 33 frames late.
    QFETCH(double, rate);
    QFETCH(int, ms);
    QFETCH(bool, toClipEnd);
    QFETCH(int, channels);
    const qint64 from = Rate * 3 / 10, frames = qint64(ms) * Rate / 1000;
    auto *out = new ManualAudioOutput;
    AudioPlayer p{std::unique_ptr<AudioOutput>(out)};
    p.setClip(segmentClip(from, frames, toClipEnd ? 0 : from, channels));
    const qint64 end = from + frames;
    if (!toClipEnd) p.setStopFrame(end);
    p.setRate(rate);
    QSignalSpy finished(&p, &AudioPlayer::finished);
    QVERIFY(p.seek(from));
    QVERIFY(p.play());
    // The segment's time at this rate, in frames of the output.
    const auto expected = qint64(std::ceil(double(frames) / rate));
    qint64 reachedAt = -1;   // frames heard when the position reached the end
    qint64 last = from;
    for (qint64 t = 10; t <= qint64(ms / rate) + 500 && reachedAt < 0; t += 10) {
        out->advance(10);
        const qint64 now = p.positionFrames();
        QVERIFY2(now >= last, qPrintable(QStringLiteral("the position went back from %1 to %2").arg(last).arg(now)));
        last = now;
        if (toClipEnd ? finished.count() > 0 : now >= end) reachedAt = t * Rate / 1000;
    }
    QVERIFY(reachedAt > 0);
    QCOMPARE(p.positionFrames(), end);

    std::vector<qint16> heard;   // the first channel
    for (size_t i = 0; i < out->heard().size(); i += size_t(channels)) heard.push_back(out->heard()[i]);
    qint64 lastLoud = -1;
    for (qint64 i = qint64(heard.size()) - 1; i >= 0 && lastLoud < 0; --i)
        if (std::abs(heard[size_t(i)]) >= 3000) lastLoud = i;
    const auto msOf = [](qint64 f) { return QString::number(f * 1000.0 / Rate, 'f', 1); };
    // To the tone's last crest: within a millisecond of the segment's time,
    // and not past it.
    QVERIFY2(lastLoud < expected && lastLoud >= expected - Rate / 1000,
             qPrintable(QStringLiteral("the sound lasted %1 ms of %2 ms").arg(msOf(lastLoud + 1), msOf(expected))));
    // Its end is the segment's tone, nothing of the sound after it.
    const qint64 tail = Rate / 50;
    const double hz = frequency(heard.data() + expected - tail, tail, Rate);
    QVERIFY2(std::abs(hz - 440) < 40, qPrintable(QStringLiteral("its last 20 ms sound at %1 Hz").arg(hz)));
    QVERIFY2(reachedAt > lastLoud && reachedAt <= expected + Rate / 100,
             qPrintable(QStringLiteral("the position reached the end after %1 ms heard, the sound lasted %2 ms")
                            .arg(msOf(reachedAt), msOf(lastLoud + 1))));
    // Its first 10 ms are the segment's own first frames, from the first.
    qint64 same = 0;
    while (same < Rate / 100 && heard[size_t(same)] == p.clip().samples()[(from + same) * channels]) ++same;
    QVERIFY2(same == Rate / 100, qPrintable(QStringLiteral("frame %1 of the sound is not the segment's").arg(same)));
}

void TestAudioPlayer::endOfClipFinishes()
{
    Rig r;
    QSignalSpy finished(&r.player, &AudioPlayer::finished);
    r.player.seekSeconds(3.9);
    r.player.play();
    r.out->advance(90);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    r.out->advance(20);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(r.player.state(), AudioPlayer::Stopped);
    QCOMPARE(r.player.positionFrames(), r.player.lengthFrames());
    QVERIFY(!r.out->isActive());
    // At the end nothing plays.
    QVERIFY(r.player.play());
    QCOMPARE(r.player.state(), AudioPlayer::Stopped);
}

void TestAudioPlayer::badOpenKeepsPreviousClip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<AudioError>("error");
    QTest::newRow("missing") << "audio/none.mp3" << AudioError::FileMissing;
    QTest::newRow("empty") << "audio/empty.mp3" << AudioError::EmptyFile;
    QTest::newRow("not sound") << "audio/notsound.mp3" << AudioError::NotSound;
}

void TestAudioPlayer::badOpenKeepsPreviousClip()
{
    QFETCH(QString, file);
    QFETCH(AudioError, error);
    Rig r;
    r.player.seekSeconds(2.0);
    r.player.play();
    r.out->advance(100);
    QVERIFY(!r.player.open(fixturePath(file)));
    QCOMPARE(r.player.error(), error);
    QVERIFY(r.player.errorString().contains(file));
    // The clip open before goes on where it was, and stays usable.
    QCOMPARE(r.player.fileName(), fixturePath("audio/segment.mp3"));
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    r.out->advance(100);
    QVERIFY(heardFrom(r, 44100, 4410));
    QVERIFY(r.player.seekSeconds(3.0));
    QCOMPARE(r.player.error(), AudioError::None);
}

void TestAudioPlayer::badSeeksChangeNothing_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("past the end") << 4.001;
    QTest::newRow("far past the end") << 1e9;
    QTest::newRow("before the start") << -0.5;
    QTest::newRow("not a number") << qQNaN();
    QTest::newRow("infinite") << qInf();
}

void TestAudioPlayer::badSeeksChangeNothing()
{
    QFETCH(double, seconds);
    Rig r;
    r.player.seekSeconds(1.0);
    r.player.play();
    r.out->advance(200);
    QVERIFY(!r.player.seekSeconds(seconds));
    QCOMPARE(r.player.error(), AudioError::OutOfRange);
    QVERIFY(!r.player.errorString().isEmpty());
    QCOMPARE(r.player.position(), 1.2);
    QCOMPARE(r.player.state(), AudioPlayer::Playing);
    QCOMPARE(r.out->starts(), 1);
    // The end itself is a valid place.
    QVERIFY(r.player.seekSeconds(4.0));
}

void TestAudioPlayer::truncatedMp3PlaysWhatItHolds()
{
    // The first 3000 bytes of segment.mp3, whose header still announces
    // 4 s: the segment at 2.000 s is gone, and seeking there says why.
    Rig r;
    QVERIFY(r.player.open(fixturePath("audio/truncated.mp3")));
    QVERIFY(r.player.clip().truncated());
    const qint64 frames = r.player.lengthFrames();
    QVERIFY(frames > 0 && frames < Rate / 2);
    QVERIFY(!r.player.seekSeconds(2.0));
    QCOMPARE(r.player.error(), AudioError::OutOfRange);
    QVERIFY2(r.player.errorString().contains("cut short"), qPrintable(r.player.errorString()));
    QCOMPARE(r.player.positionFrames(), qint64(0));
    // What it holds plays to its end.
    QSignalSpy finished(&r.player, &AudioPlayer::finished);
    QVERIFY(r.player.play());
    r.out->advance(600);
    QCOMPARE(finished.count(), 1);
    QVERIFY(heardFrom(r, 0, frames));
    QCOMPARE(qint64(r.out->heard().size()), frames);
}

void TestAudioPlayer::noDeviceFailsClearly()
{
    auto *out = new ManualAudioOutput;
    out->setAvailable(false);
    Rig r(out);
    QVERIFY(!r.player.play());
    QCOMPARE(r.player.error(), AudioError::NoDevice);
    QVERIFY(r.player.errorString().contains("no sound output device"));
    QCOMPARE(r.player.state(), AudioPlayer::Stopped);
    // Seeking still works; playing works once the device is back.
    QVERIFY(r.player.seekSeconds(2.0));
    out->setAvailable(true);
    QVERIFY(r.player.play());
    r.out->advance(10);
    QVERIFY(heardFrom(r, 44100, 220));
}

void TestAudioPlayer::notOpen()
{
    AudioPlayer p(std::make_unique<ManualAudioOutput>());
    QVERIFY(!p.play());
    QCOMPARE(p.error(), AudioError::NotOpen);
    QVERIFY(!p.seekSeconds(1.0));
    QCOMPARE(p.error(), AudioError::NotOpen);
    QCOMPARE(p.position(), 0.0);
    QCOMPARE(p.positionMs(), qint64(0));
    p.pause();
    p.stop();
    QCOMPARE(p.state(), AudioPlayer::Stopped);
}

void TestAudioPlayer::volumeScalesSamples()
{
    Rig r;
    r.player.setVolume(0.5);
    r.player.seekSeconds(2.5);
    r.player.play();
    r.out->advance(10);
    const auto &h = r.out->heard();
    for (int i = 0; i < 220; ++i) QVERIFY(std::abs(h[i] - r.source(55125)[i] * 0.5) <= 1);
}

void TestAudioPlayer::playersFollowTheManualClock()
{
    // A player made before the test's clock (a long-lived one of the
    // program) plays on that clock from its next start.
    AudioPlayer early;
    QVERIFY(early.open(fixturePath("audio/segment.mp3")));
    ManualAudioClock clock;
    AudioPlayer late;
    QVERIFY(late.open(fixturePath("audio/beep.wav")));
    early.seekSeconds(2.0);
    QVERIFY(early.play());
    QVERIFY(late.play());
    QCOMPARE(clock.outputs().size(), 2);
    clock.advance(100);
    QCOMPARE(early.position(), 2.1);
    QCOMPARE(late.positionFrames(), qint64(1102));  // 100 ms at 11025 Hz
    clock.advance(200);
    QCOMPARE(late.state(), AudioPlayer::Stopped);  // 0.2 s, over
    QCOMPARE(early.position(), 2.3);

    clock.setOutputAvailable(false);
    QVERIFY(!AudioOutputAvailable());
    late.stop();
    QVERIFY(!late.play());
    QCOMPARE(late.error(), AudioError::NoDevice);
}

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "tst_audioplayer.moc"
