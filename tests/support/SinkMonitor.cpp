/*
 * Records what the default sink plays and measures sound and silence in the recording. start()
 * runs parec on the sink's monitor, and its output gathers in `m_bytes` as the event loop delivers
 * it. The measuring methods take a frame index to start from and call a sample loud when its
 * absolute value reaches Loud. They read only what has arrived, so caughtUp() should hold before
 * the others are relied on.
 */
#include "support/SinkMonitor.h"

#include "platform/audio/AudioClip.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testsupport {

platform::AudioClip LoudTone(double seconds)
{
    const int rate = 22050;
    std::vector<qint16> samples(size_t(seconds * rate));
    // A 440 Hz sine with a peak of 20000, below the 16-bit limit of 32767; half a second makes
    // 11025 samples.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(std::lrint(20000 * std::sin(2 * M_PI * 440 * double(i) / rate)));
    return platform::AudioClip::fromSamples(std::move(samples), rate, 1);
}

bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        // qWait() runs the event loop, without which the recorder's output would not reach
        // `m_bytes` during the wait.
        QTest::qWait(10);
    }
    return true;
}

SinkMonitor::~SinkMonitor()
{
    m_proc.kill();
    m_proc.waitForFinished(2000);
}

bool SinkMonitor::start()
{
    QProcess q;
    q.start(QStringLiteral("pactl"), {QStringLiteral("get-default-sink")});
    const QString sink = q.waitForFinished(5000) && q.exitCode() == 0
                             ? QString::fromUtf8(q.readAllStandardOutput()).trimmed()
                             : QString();
    if (sink.isEmpty()) {
        m_why = QStringLiteral("pactl names no default sink");
        return false;
    }
    // Connected before parec starts, so its first output is taken in as well.
    QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, [this] {
        m_bytes += m_proc.readAllStandardOutput();
    });
    m_proc.start(QStringLiteral("parec"),
                 {QStringLiteral("-d"), sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                  QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                  QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--latency-msec=5")});
    if (!m_proc.waitForStarted(5000)) {
        m_why = QStringLiteral("parec does not start: ") + m_proc.errorString();
        return false;
    }
    // A started parec need not be recording yet; more than a tenth of a second of frames shows
    // that the stream runs.
    if (!waitFor([this] { return frames() > Rate / 10; }, 5000)) {
        m_why = QStringLiteral("parec records nothing from ") + sink + QStringLiteral(".monitor");
        return false;
    }
    return true;
}

qint64 SinkMonitor::firstLoud(qint64 from) const
{
    for (qint64 i = from; i < frames(); ++i)
        if (std::abs(samples()[i]) >= Loud) return i;
    return -1;
}

qint64 SinkMonitor::lastLoud(qint64 from) const
{
    for (qint64 i = frames() - 1; i >= from; --i)
        if (std::abs(samples()[i]) >= Loud) return i;
    return -1;
}

double SinkMonitor::loudSpan(qint64 from) const
{
    const qint64 first = firstLoud(from);
    // Both ends count: first loud frame 100 and last 199 make 100 frames. With no loud frame the
    // span is 0.
    return first < 0 ? 0.0 : double(lastLoud(from) - first + 1) / Rate;
}

bool SinkMonitor::caughtUp(qint64 from, double seconds) const
{
    if (frames() < from + qint64(seconds * Rate)) return false;
    const qint64 last = lastLoud(from);
    // The sound counts as over once at least a twentieth of a second has been recorded after its
    // last loud frame.
    return last >= 0 && frames() - 1 - last >= Rate / 20;
}

double SinkMonitor::longestHole(qint64 from) const
{
    const qint64 first = firstLoud(from), last = lastLoud(from);
    qint64 run = 0, worst = 0;
    for (qint64 i = first; first >= 0 && i <= last; ++i) {
        // A loud frame sets the run back to 0, so `worst` ends as the longest unbroken quiet
        // stretch between the first and last loud frames.
        run = std::abs(samples()[i]) < Loud ? run + 1 : 0;
        worst = std::max(worst, run);
    }
    return double(worst) / Rate;
}

double SinkMonitor::silenceInside(qint64 from) const
{
    const qint64 first = firstLoud(from), last = lastLoud(from);
    qint64 run = 0, total = 0;
    for (qint64 i = first; first >= 0 && i <= last + 1; ++i) {
        // The index is tested first, because the loop goes one step past `last`, where there may
        // be no sample.
        if (i <= last && std::abs(samples()[i]) < Loud) {
            ++run;
            continue;
        }
        // Quiet runs of up to a millisecond are left out, such as the short dips where a tone
        // crosses zero; longer ones are added up.
        if (run > Rate / 1000) total += run;
        run = 0;
    }
    return double(total) / Rate;
}

} // namespace testsupport
