#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>

namespace platform {
class AudioClip;
}

namespace testsupport {

// Runs the event loop until `done` or `limitMs`, checking every 10 ms.
bool waitFor(const std::function<bool()> &done, int limitMs);

// A loud 440 Hz tone of `seconds`, mono at 22050 Hz: loud on the monitor
// from its first crest to its last.
platform::AudioClip LoudTone(double seconds);

// What the default sink plays, recorded from its monitor with parec: the
// sound as a listener hears it, at the sink's own clock, mono at Rate. A
// sample counts as sound from Loud on.
class SinkMonitor {
public:
    static constexpr int Rate = 22050;
    static constexpr int Loud = 3000;

    ~SinkMonitor();
    // False, with why(), when parec can't record the monitor.
    bool start();
    QString why() const { return m_why; }
    qint64 frames() const { return m_bytes.size() / 2; }
    // First and last loud sample recorded since `from` (-1 when none).
    qint64 firstLoud(qint64 from) const;
    qint64 lastLoud(qint64 from) const;
    // Seconds from the first to the last loud sample recorded since `from`.
    double loudSpan(qint64 from) const;
    // Whether the monitor has caught up with a play started at `from`:
    // `seconds` recorded since, and the loud part followed by a stretch of
    // silence. Pass the time from taking `from` to the play's end by the
    // clock, not the play's length: a recording that lags behind the sink
    // would otherwise look caught up at a hole in the play.
    bool caughtUp(qint64 from, double seconds) const;
    // Seconds of the longest silence between the first and the last loud
    // sample recorded since `from`: a hole in the sound.
    double longestHole(qint64 from) const;
    // Seconds of all the silences over a millisecond between them.
    double silenceInside(qint64 from) const;

private:
    const qint16 *samples() const { return reinterpret_cast<const qint16 *>(m_bytes.constData()); }
    QProcess m_proc;
    QByteArray m_bytes;
    QString m_why;
};

} // namespace testsupport
