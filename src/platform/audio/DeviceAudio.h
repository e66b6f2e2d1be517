#pragma once
#include "platform/audio/AudioOutput.h"

#include <QTimer>
#include <memory>

namespace platform {

class PlayStream;

// The sound device's output: a PulseAudio playback stream on the default
// sink, one stream per start. Nothing of it runs in the window thread but
// a look at what the sound side published: start() and stop() hand the
// play to the sound loop's thread (libpulse's) and return at once, whatever
// the server is doing, and a 10 ms timer reads the heard position and the
// end (ticked, drained) without a lock. The loop's thread sleeps until the
// server asks for sound or a play is handed over, and renders what the
// server asked for when it asks.
//
// The stream's queue in the server is ours: BufferMs, kept full, not cut
// down as it is for a stream that lets the server adjust its latency, so
// that the loop's thread waiting its turn for a core on a busy machine is
// not heard. The heard position is the server's own word: its read
// position less the sink's latency, from a timing report asked for with
// the writes (30 ms apart at the least), run on by the clock from the
// report's own time while the report says the stream plays, at every look
// (so it moves at every 10 ms watch, with no more wake-ups of the sound
// thread). The server's requests for sound, RequestMs of play apart, show
// that the sink plays on: the clock runs on for RunOnMs past the last one
// at the most (heardByClockFrames()), so a server that stands stops it
// too, at most RunOnMs ahead of the sound. What is surely heard
// (heardFrames()) is no more than what the sink is known to have taken
// less what it holds: it never leads the sound, and the end (drained())
// is told by it, so a play ended there has been played to its last
// sample even when the server has just stood.
class DeviceAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    explicit DeviceAudioOutput(QObject *parent = nullptr);
    ~DeviceAudioOutput() override;

    bool start(int sampleRate, int channels, Render render) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    qint64 heardFrames() const override;
    qint64 heardByClockFrames() const override;

    // The queue asked for at every start: what the server holds ahead of
    // the listener. Enough to ride out the sound threads waiting their
    // turn for a core on a busy machine; a stop drops it at once, and a
    // segment ends by its player's stop frame, so nothing is heard late
    // for it.
    static constexpr int BufferMs = 400;
    // How much of the queue may be played before the server asks for
    // more; also the sink's own buffer asked for the stream.
    static constexpr int RequestMs = 20;
    // How long past the server's last request the heard position may run
    // on by the clock: the requests come RequestMs of play apart, give or
    // take the sink's own timing (the test server's null sink takes 20 to
    // 21 ms at a time) and the sound thread's wait for a core. Also the
    // most it can lead a server that has just stood.
    static constexpr int RunOnMs = RequestMs + RequestMs / 4;
    // How long a stream may take to become ready before the play fails
    // ("the sound server does not answer").
    static constexpr int OpenMs = 3000;
    // How long start() waits for a verdict when the connection to the
    // server is being made; past it the play goes on optimistically.
    static constexpr int VerdictMs = 40;
    // Whether sound can be played: a sound server answers, or the
    // connection is still being made (it may yet come). Waits VerdictMs at
    // the most.
    static bool available();

    // The queue the server granted for the running stream, in frames; 0
    // when not active or not yet granted.
    qint64 bufferFrames() const;

    // The longest time, in ms, that the window thread spent since the last
    // reset in a step where it could wait for the sound side (handing a
    // play over or ending it, asking whether the server answers): what the
    // window waited for the sound. Reading the position or the end never
    // waits.
    static double longestWindowWaitMs();
    static void resetWindowWaits();

    // For the busy benchmark: the longest time between two writes to the
    // server in a running play since the last reset, in ms.
    static double longestWriteGapMs();
    static void resetWriteGaps();
    // Streams of the program that may still be on the server; 0 once every
    // stream it began has ended, whatever the server did meanwhile.
    static int streamsLeft();
    // The kernel's thread id of the output's sound thread (0 before the
    // first play), for counting its wake-ups.
    static int soundThreadId();

    // Stops every output and input still running. Runs when the
    // application is about to quit, and again when it is destroyed, when
    // the streams are also taken off the server and the sound loops ended,
    // so that nothing of the sound side runs on into the program's end.
    static void stopAll();

private:
    void tick();
    void fail();
    // Reads what the play has heard into the largest figures yet.
    void look() const;

    std::shared_ptr<PlayStream> m_play;   // the running play, as the sound side publishes it
    QTimer m_timer;
    bool m_active = false;
    int m_sampleRate = 0;
    // The largest figures read yet (the position never goes back): by the
    // clock, and surely heard.
    mutable qint64 m_heard = 0;
    mutable qint64 m_surely = 0;
    qint64 m_tickedMs = 0;
    bool m_drained = false;
    int m_stream = 0;           // counts starts and stops, to notice one made by a signal's receiver
};

// Ends the process with `code` once the application object is gone: the
// output flushed, the libraries' clean-up at exit skipped. A sound loop
// stuck in a render is left running at the end (it is waited for only a
// while), and the clean-up at exit would tear down what that thread still
// uses.
[[noreturn]] void EndProcess(int code);

} // namespace platform
