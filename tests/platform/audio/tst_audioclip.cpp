/*
 * Loads short sound fixtures through AudioClip::load and compares what comes out with lengths,
 * rates and tone positions known beforehand. Good, cut-off and unusable files each have their
 * test, with the error code and the null state checked alongside the samples. The last two tests
 * cover the arithmetic from time to frame and clips taken from a RecordedSamples buffer that is
 * still filling. The tests share no state, so each can be run by itself.
 */
#include "TestSupport.h"
#include "platform/audio/AudioClip.h"

#include <QDir>
#include <QtTest>
#include <cstdlib>

using platform::AudioClip;
using platform::AudioError;
using platform::RecordedSamples;

namespace {

// First and last frame louder than `level` (-1 when none).
std::pair<qint64, qint64> loudSpan(const AudioClip &c, int level)
{
    // Samples are interleaved, so dividing the sample index by the channel count gives the frame:
    // in stereo, sample 201 belongs to frame 100.
    qint64 first = -1, last = -1;
    for (qint64 i = 0; i < c.frames() * c.channels(); ++i) {
        if (std::abs(c.samples()[i]) > level) {
            if (first < 0) first = i / c.channels();
            last = i / c.channels();
        }
    }
    return {first, last};
}

} // namespace

class TestAudioClip : public QObject {
    Q_OBJECT
private slots:
    void decodesMp3FrameExact();
    void decodesStereoWav();
    void badFiles_data();
    void badFiles();
    void truncatedMp3KeepsWhatDecodes();
    void timesToFrames();
    void recordedTakeSharesItsSamples();
};

void TestAudioClip::decodesMp3FrameExact()
{
    // Starts as an error so that the comparison with None proves load() wrote it on success too.
    AudioError e = AudioError::NotOpen;
    const AudioClip c = AudioClip::load(fixturePath("audio/segment.mp3"), &e);
    QVERIFY(!c.isNull());
    QCOMPARE(e, AudioError::None);
    QCOMPARE(c.sampleRate(), 22050);
    QCOMPARE(c.channels(), 1);
    // The encoder's delay and padding are removed: exactly the 4.000 s encoded.
    QCOMPARE(c.frames(), qint64(88200));
    QCOMPARE(c.duration(), 4.0);
    QVERIFY(!c.truncated());
    // The tone lies where it was put, 2.000 .. 3.500 s, within the smear of
    // the codec (a few ms), not shifted by the encoder's delay (50 ms).
    const auto [first, last] = loudSpan(c, 2000);
    // At 22050 Hz, 2.0 s is frame 44100 and 3.5 s is frame 77175. The 60 frames allowed are 2.7
    // ms, while a 50 ms shift would be about 1100 frames. The -1 of a silent clip fails here as
    // well.
    QVERIFY2(std::abs(first - 44100) < 60, qPrintable(QString::number(first)));
    QVERIFY2(std::abs(last - 77175) < 60, qPrintable(QString::number(last)));
}

void TestAudioClip::decodesStereoWav()
{
    const AudioClip c = AudioClip::load(fixturePath("audio/beep.wav"));
    QVERIFY(!c.isNull());
    QCOMPARE(c.sampleRate(), 11025);
    QCOMPARE(c.channels(), 2);
    QCOMPARE(c.frames(), qint64(2205));
    QCOMPARE(c.fileName(), fixturePath("audio/beep.wav"));
    // Both channels carry the tone.
    QVERIFY(std::abs(c.samples()[2 * 100]) + std::abs(c.samples()[2 * 101]) > 0);
    // The sum is zero only when two neighbouring frames are both zero, so a tone crossing zero at
    // one of them still passes.
    QVERIFY(std::abs(c.samples()[2 * 100 + 1]) + std::abs(c.samples()[2 * 101 + 1]) > 0);
}

void TestAudioClip::badFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<AudioError>("error");
    QTest::newRow("missing") << fixturePath("audio/no-such-file.mp3") << AudioError::FileMissing;
    QTest::newRow("empty path") << QString() << AudioError::FileMissing;
    QTest::newRow("folder") << fixturePath("audio") << AudioError::FileMissing;
    QTest::newRow("empty file") << fixturePath("audio/empty.mp3") << AudioError::EmptyFile;
    QTest::newRow("text named .mp3") << fixturePath("audio/notsound.mp3") << AudioError::NotSound;
}

void TestAudioClip::badFiles()
{
    QFETCH(QString, path);
    QFETCH(AudioError, error);
    // Starts at None, the reverse of the tests on good files, so an error left unset is caught.
    AudioError e = AudioError::None;
    QString message;
    const AudioClip c = AudioClip::load(path, &e, &message);
    QVERIFY(c.isNull());
    QCOMPARE(e, error);
    QVERIFY(!message.isEmpty());
    // Every string contains the empty one, so the check would prove nothing for the empty path.
    if (!path.isEmpty()) QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(c.frames(), qint64(0));
    QVERIFY(c.samples() == nullptr);
}

void TestAudioClip::truncatedMp3KeepsWhatDecodes()
{
    // The first 3000 bytes of segment.mp3: its header still announces 4 s.
    AudioError e = AudioError::NotOpen;
    const AudioClip c = AudioClip::load(fixturePath("audio/truncated.mp3"), &e);
    QVERIFY(!c.isNull());
    QCOMPARE(e, AudioError::None);
    QVERIFY(c.truncated());
    QVERIFY(c.frames() > 0);
    QVERIFY2(c.duration() < 0.5, qPrintable(QString::number(c.duration())));
}

void TestAudioClip::timesToFrames()
{
    const AudioClip c = AudioClip::load(fixturePath("audio/segment.mp3"));
    QCOMPARE(c.frameAt(2.0), qint64(44100));
    QCOMPARE(c.frameAt(3.5), qint64(77175));
    // Halves round up; cutting the fraction off would give 71662.
    QCOMPARE(c.frameAt(3.25), qint64(71663));   // 71662.5 rounded
    QCOMPARE(c.frameAtMs(2062), qint64(45467)); // 45467.1
    QCOMPARE(c.frameAtMs(3500), qint64(77175));
    QCOMPARE(c.frameAt(qQNaN()), qint64(-1));
    // The product is far beyond qint64, where a plain conversion is undefined, so the result need
    // only lie past the end.
    QVERIFY(c.frameAt(1e300) > c.frames());
    QCOMPARE(AudioClip().frameAt(1.0), qint64(-1));
}

void TestAudioClip::recordedTakeSharesItsSamples()
{
    // A clip of a take so far copies none of its samples, and keeps its
    // length and sound while the take grows, up to the room of the longest.
    RecordedSamples take(22050, 1, 1000, QStringLiteral("recording"));
    QVERIFY(!take.clip().isNull());
    QCOMPARE(take.clip().frames(), qint64(0));
    const std::vector<qint16> first(600, 7), then(600, -9);
    QCOMPARE(take.append(first.data(), 600), qint64(600));
    const AudioClip soFar = take.clip();
    // Only 400 of the 1000 frames of room are left, so the return value tells how many of the 600
    // were taken.
    QCOMPARE(take.append(then.data(), 600), qint64(400));
    QCOMPARE(take.append(then.data(), 1), qint64(0));
    const AudioClip whole = take.clip();
    QCOMPARE(soFar.frames(), qint64(600));
    QCOMPARE(whole.frames(), qint64(1000));
    // Equal addresses show that the buffer did not move while it grew; soFar reads the same
    // memory, bounded by its own length.
    QCOMPARE(whole.samples(), soFar.samples());
    QCOMPARE(soFar.samples()[599], qint16(7));
    QCOMPARE(whole.samples()[600], qint16(-9));
    QCOMPARE(whole.samples()[999], qint16(-9));
    QCOMPARE(whole.sampleRate(), 22050);
    QCOMPARE(whole.fileName(), QStringLiteral("recording"));
}

QTEST_GUILESS_MAIN(TestAudioClip)
#include "tst_audioclip.moc"
