#pragma once
#include "playback/Playback.h"
#include <QObject>
#include <QString>

class VbTimer;

namespace playback {

// How often a practice window plays each sentence and how long it pauses in
// between, with the window's repeat timer. The numbers are what the window
// acts on; the texts are what it shows and stores: a stored text stays as it
// was read until the learner changes the number.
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
    // never fires) while repeats are held.
    void applyInterval();
    // Held, the repeat timer keeps quiet (no repeat, no move on) whatever
    // the pause; an A-B loop holds it while it is set.
    void holdRepeats(bool held);

    // ---- The repeat timer's tick
    // Plays the segment again while the engine's count of plays is below
    // the repeat count; false when it has reached it (the window then moves
    // on by its own rules). The timer is disabled first either way.
    bool replayOrFinished();
    // A play started by hand, or the sound stopped by hand, drops a repeat
    // still waiting in the pause.
    void cancelPendingRepeat();
    // A repeat is waiting in the pause (the repeat timer is running).
    bool repeatPending() const;
    // The pause starts now, as after a play that has ended: then the
    // segment plays again or the window moves on.
    void startPause();

signals:
    void countChanged();
    void intervalChanged();

private:
    VbTimer *m_timer;
    double m_count = 0, m_interval = 0;
    QString m_countText, m_intervalText;
    bool m_held = false;
};

} // namespace playback
