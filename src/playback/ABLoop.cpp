#include "playback/ABLoop.h"
#include "playback/RepeatControl.h"
#include "platform/VbTimer.h"

namespace playback {

ABLoop::ABLoop(RepeatControl *repeat, VbTimer *loopTimer, QObject *parent)
    : QObject(parent), m_repeat(repeat), m_loopTimer(loopTimer)
{
}

ABLoop::State ABLoop::press(const Segment &sentence)
{
    Playback &pb = Playback::instance();
    switch (m_state) {
    case State::Off:
        m_state = State::StartSet;
        m_repeat->holdRepeats(true);
        m_start = pb.LessonPosition();
        break;
    case State::StartSet:
        m_state = State::Looping;
        m_end = pb.LessonPosition();
        m_plays[0] = pb.completedPlays;
        m_plays[1] = pb.secondEngineCompletedPlays;
        // The sentence's play has ended by itself and its pause is under
        // way: the stretch is set after the sentence was heard.
        m_endInPause = !pb.segmentSounding() && m_repeat->repeatPending();
        m_passEnded = false;
        // The end watch of the engine in use ends each pass at the end
        // point; the loop timer starts the next one.
        QObject::disconnect(m_passWatch);
        m_passWatch = connect(&pb, &Playback::segmentEnded, this, [this] {
            if (m_state == State::Looping) m_passEnded = true;
        });
        pb.setSegmentStart(m_start);
        pb.setSegmentEnd(m_end);
        // An empty stretch (both points where a stopped sound stood) plays
        // nothing.
        if (m_end > m_start) pb.PlaySegment();
        if (m_loopTimer) m_loopTimer->setEnabled(true);
        break;
    case State::Looping: {
        const bool ended = m_passEnded;
        reset();
        // A repeat or move on woken by a pass must not act on the sentence.
        m_repeat->cancelPendingRepeat();
        pb.restoreSegment(sentence);
        // The passes of the stretch are no plays of the sentence.
        pb.completedPlays = m_plays[0];
        pb.secondEngineCompletedPlays = m_plays[1];
        if (m_endInPause) {
            // The end point was taken in the pause after the sentence: it
            // has been heard, and its pause starts now, after which it
            // plays again or the next one comes, as after any play.
            pb.StopPlayback();
            m_repeat->startPause();
        } else if (ended) {
            pb.PlayFrom(m_end);
        }
        // Otherwise a pass still sounding plays on to the sentence's end by
        // itself, and an empty stretch (the sound stopped by hand) stays
        // silent.
        break;
    }
    }
    return m_state;
}

void ABLoop::tick()
{
    if (m_state != State::Looping || !m_passEnded) return;
    m_passEnded = false;
    Playback::instance().PlaySegment();
}

void ABLoop::reset()
{
    if (m_loopTimer) m_loopTimer->setEnabled(false);
    QObject::disconnect(m_passWatch);
    m_passEnded = false;
    if (m_state == State::Off) return;
    m_state = State::Off;
    m_repeat->holdRepeats(false);
}

} // namespace playback
