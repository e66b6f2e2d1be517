#pragma once
#include "playback/Playback.h"
#include <QObject>
#include <QString>

class VbTimer;

namespace playback {

// How often a practice window plays each sentence and how long it pauses in
// between, with the window's repeat timer, and its A-B stretch. The numbers
// are what the window acts on; the texts are what it shows and stores: a
// stored text stays as it was read until the learner changes the number.
class RepeatControl : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxInterval = 60;

    // `timer` is the window's repeat timer (its owner code is the window's).
    explicit RepeatControl(VbTimer *timer, QObject *parent = nullptr);

    // ---- Repeat count and interval
    // The stored texts, read with the leading-number conversion.
    void load(const QString &countText, const QString &intervalText);
    double count() const { return m_count; }
    double interval() const { return m_interval; }
    QString countText() const { return m_countText; }
    QString intervalText() const { return m_intervalText; }
    // The + and - buttons: the count goes up by one, or down to no less
    // than 0; the interval stays within 0 … 60 seconds.
    void increaseCount();
    void decreaseCount();
    void increaseInterval();
    void decreaseInterval();
    void setCount(double count);
    void setInterval(double seconds);
    // The repeat timer's interval: the pause × 1000 + 10 ms; 0 (the timer
    // never fires) while an A-B loop is set.
    void applyInterval();

    // ---- The repeat timer's tick
    // Plays the segment again while the engine's count of plays is below
    // the repeat count; false when it has reached it (the window then moves
    // on by its own rules). The timer is disabled first either way.
    bool replayOrFinished();
    // A play started by hand, or the sound stopped by hand, drops a repeat
    // still waiting in the pause (and an A-B pass waiting to play again).
    void cancelPendingRepeat();

    // ---- A-B
    // The steps of the A-B button: 1 the start point, 2 the end point (the
    // sound stops), then every further press plays the stretch.
    enum class ABOutcome {
        StartMarked,
        EndMarked,
        Played,
        StartNeedsReading,   // no sentence is sounding: no point can be taken
        EndNeedsReading,
    };
    // `reading`: a sentence is sounding now.
    ABOutcome abPress(bool reading);
    int abStep() const { return m_abStep; }
    // Back to no A-B: the sentence's own segment again.
    void abReset(const Segment &sentence);
    // Forgets the A-B presses (a new sentence, the window's load).
    void abClear() { m_abStep = 0; }

    // ---- A-B loop (the full-text window's A-B key)
    // The presses go round three states, on the engine in use:
    //   StartSet  the start point is where the lesson sound is now; the
    //             repeat timer keeps quiet (no repeat, no move on);
    //   Looping   the end point too: the stretch plays, and plays again
    //             each time it ends (abLoopTick on the loop timer);
    //   Off       the sentence's own segment and play count come back, the
    //             sound goes on from the end point to the sentence's end and
    //             the pause between repeats is back; an end point taken in
    //             the pause after the sentence stops the sound and starts
    //             that pause, so that the sentence repeats or play goes on.
    enum class LoopState { Off, StartSet, Looping };
    // The loop timer (50 ms), enabled while the stretch loops.
    void setLoopTimer(VbTimer *timer) { m_loopTimer = timer; }
    // `sentence`: the current sentence's segment.
    LoopState abLoopPress(const Segment &sentence);
    void abLoopTick();
    // Back to Off without playing (another sentence was chosen): the loop
    // stops and the pause between repeats is back.
    void abLoopReset();
    LoopState abLoopState() const { return m_loop; }
    double abLoopStart() const { return m_loopStart; }
    double abLoopEnd() const { return m_loopEnd; }

signals:
    void countChanged();
    void intervalChanged();

private:
    VbTimer *m_timer;
    double m_count = 0, m_interval = 0;
    QString m_countText, m_intervalText;
    int m_abStep = 0;
    VbTimer *m_loopTimer = nullptr;
    LoopState m_loop = LoopState::Off;
    double m_loopStart = 0, m_loopEnd = 0;
    int m_loopPlays[2] = {0, 0};       // PlayNum, rPlayNum when the loop began
    bool m_passEnded = false;          // a pass of the stretch has ended
    bool m_endInPause = false;         // the end point came in the sentence's pause
    QMetaObject::Connection m_passWatch;
};

} // namespace playback
