#pragma once
#include "playback/Playback.h"
#include <QObject>

class VbTimer;

namespace playback {

class RepeatControl;

// The full-text window's A-B key: a stretch of the current sentence that
// plays over and over. The presses go round three states, on the engine in
// use:
//   StartSet  the start point is where the lesson sound is now; the repeat
//             timer keeps quiet (no repeat, no move on);
//   Looping   the end point too: the stretch plays, and plays again each
//             time it ends (tick() on the loop timer);
//   Off       the sentence's own segment and play count come back, the
//             sound goes on from the end point to the sentence's end and
//             the pause between repeats is back; an end point taken in the
//             pause after the sentence stops the sound and starts that
//             pause, so that the sentence repeats or play goes on.
class ABLoop : public QObject {
    Q_OBJECT
public:
    enum class State { Off, StartSet, Looping };

    // `repeat`: the window's repeat count and pause, held quiet while a
    // loop is set; `loopTimer`: the loop timer (50 ms), enabled while the
    // stretch loops.
    ABLoop(RepeatControl *repeat, VbTimer *loopTimer, QObject *parent = nullptr);

    // `sentence`: the current sentence's segment.
    State press(const Segment &sentence);
    // The loop timer's tick: the next pass once the last one has ended.
    void tick();
    // Back to Off without playing (another sentence was chosen): the loop
    // stops and the pause between repeats is back.
    void reset();
    // The sound stopped by hand: a pass that has ended does not start again.
    void cancelPendingPass() { m_passEnded = false; }

    State state() const { return m_state; }
    double start() const { return m_start; }
    double end() const { return m_end; }

private:
    RepeatControl *m_repeat;
    VbTimer *m_loopTimer;
    State m_state = State::Off;
    double m_start = 0, m_end = 0;
    int m_plays[2] = {0, 0};           // PlayNum, rPlayNum when the loop began
    bool m_passEnded = false;          // a pass of the stretch has ended
    bool m_endInPause = false;         // the end point came in the sentence's pause
    QMetaObject::Connection m_passWatch;
};

} // namespace playback
