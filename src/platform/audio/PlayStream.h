#pragma once
#include "platform/audio/AudioOutput.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <pulse/pulseaudio.h>
#include <vector>

namespace platform {

class PulseLoop;

// One play on the server, from the output's start() until its stream is
// gone: a playback stream whose queue the program sets, fed from the
// play's render whenever the server asks for sound.
//
// The window thread reads what is published (phase, heard, end, queue)
// without a lock and sets `stopped`; everything else runs in the sound
// loop's thread, in libpulse's callbacks and the loop's jobs.
class PlayStream {
public:
    enum Phase { Opening, Running, Failed };

    // What the play asks of its owner (the connection), in the loop's thread.
    struct Owner {
        virtual ~Owner() = default;
        // The stream's state changed (ready, failed, or made after it was
        // given up).
        virtual void streamChanged(PlayStream &play) = 0;
        // The server took too long to make the stream.
        virtual void openTimedOut(PlayStream &play) = 0;
    };

    PlayStream(const pa_sample_spec &format, AudioOutput::Render render);
    PlayStream(const PlayStream &) = delete;
    PlayStream &operator=(const PlayStream &) = delete;

    // ---- Published for the window thread ----
    std::atomic<int> phase{Opening};
    std::atomic<qint64> end{-1};    // frames of sound, once the render has ended
    std::atomic<qint64> queue{0};   // the queue the server granted, in frames
    SoundProblem problem = SoundProblem::None;   // written before phase turns Failed
    QString why;
    // Set by the window thread's stop().
    std::atomic<bool> stopped{false};

    // What was heard of the stream, in frames: `surely` never leads the
    // sound, and stands between the server's requests once the clock has
    // reached what the sink is known to have taken; `byClock` runs on from
    // the last report while the server's requests show that the sink plays
    // on, so it moves at every look, and leads a server that has just
    // stood by RunOnMs at the most. Never below `surely`.
    struct Heard {
        qint64 surely = 0;
        qint64 byClock = 0;
    };
    // The window thread: what was heard by `now`, from the server's last
    // timing report and request (heardBy()). It may go back a little when
    // a report comes in behind the clock (the caller keeps the largest).
    Heard heardAt(std::chrono::steady_clock::time_point now) const;

    // A timing report, in frames of the stream, on the steady clock.
    struct Report {
        qint64 read = 0;     // what the sink had taken of the stream
        qint64 held = 0;     // what of it the sink still held unheard: its latency
        qint64 atNs = 0;     // steady clock when the server took it
        bool playing = false;
    };
    // The server's last request for sound, as answered.
    struct Request {
        qint64 taken = 0;    // the sink's read position then: the queue is whole again once it is given
        qint64 atNs = 0;     // steady clock when it was answered
    };
    // What was heard at `nowNs` by `report`, run on by the clock at `rate`
    // frames a second while the report says the stream plays. A server or
    // a sink that stands stops the sound where it stands. Surely heard is
    // no more than what the sink is known to have taken (at the report or
    // the last request) less what it held at the report: it never leads
    // the sound. By the clock, the position runs on past that for RunOnMs
    // at the most after the last request or report, the server's requests
    // (about RequestMs of play apart, as the sink takes) being the
    // evidence that the sink plays on; once the next is overdue it is
    // surely heard again (the caller keeps the largest, so a position
    // that ran on stands until the sound catches up).
    static Heard heardBy(const Report &report, const Request &request, qint64 nowNs, int rate);

    // ---- The loop's thread ----
    // Starts the wait for the stream (OpenMs), before there is a connection.
    void await(PulseLoop &loop, Owner &owner);
    // Asks the server for the stream; false (and failed) when refused at once.
    bool open(pa_context *context);
    // Marks the play failed (the first reason holds) and takes its stream
    // off the server; a stream still being made is handed back to be
    // ended once made, else nullptr.
    pa_stream *fail(SoundProblem problem, const QString &why);
    // Takes the stream off the server; as fail(), for a play that ended.
    pa_stream *close();
    bool hasStream() const { return m_stream != nullptr; }
    pa_stream_state_t streamState() const;
    // The stream has become ready: it runs.
    void started();

    // For the busy benchmark: the longest time between two writes of a
    // running play since the last reset, in ms.
    static double longestWriteGapMs();
    static void resetWriteGaps();

private:
    static void onState(pa_stream *, void *self);
    static void onWrite(pa_stream *, size_t bytes, void *self);
    static void onTiming(pa_stream *, int success, void *self);
    void feed(size_t bytes);
    void askTiming();
    void publishReport(const Report &report);
    void publishRequest(const Request &request);
    template<typename Write> void publish(Write write);
    qint64 framesOf(int ms) const { return qint64(m_format.rate) * ms / 1000; }

    const pa_sample_spec m_format;
    const int m_frameBytes;
    AudioOutput::Render m_render;
    PulseLoop *m_loop = nullptr;
    Owner *m_owner = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_openTimer = nullptr;
    pa_operation *m_timing = nullptr;
    std::vector<qint16> m_buffer;
    bool m_renderEnded = false;
    qint64 m_rendered = 0;   // frames of sound rendered
    qint64 m_written = 0;    // frames handed over, silence after the end included
    qint64 m_queue = 0;      // the queue the server granted, in frames
    std::chrono::steady_clock::time_point m_lastWrite;
    std::chrono::steady_clock::time_point m_nextTiming;
    static constexpr int TimingMs = 30;

    // The last timing report and request, for heardAt(): written in the
    // loop's thread under a sequence count (odd while being written), read
    // without a lock.
    std::atomic<quint32> m_publishedSeq{0};
    std::atomic<qint64> m_reportRead{0};
    std::atomic<qint64> m_reportHeld{0};
    std::atomic<qint64> m_reportAtNs{0};
    std::atomic<bool> m_reportPlaying{false};
    std::atomic<qint64> m_requestTaken{0};
    std::atomic<qint64> m_requestAtNs{0};
};

} // namespace platform
