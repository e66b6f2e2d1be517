#include "playback/RepeatControl.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include <algorithm>
#include <cmath>

namespace playback {

namespace {
// A number as the counters show it: whole numbers without a point.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}
} // namespace

RepeatControl::RepeatControl(VbTimer *timer, QObject *parent) : QObject(parent), m_timer(timer) {}

void RepeatControl::load(const QString &countText, const QString &intervalText)
{
    m_countText = countText;
    m_intervalText = intervalText;
    m_count = vb::Val(countText);
    m_interval = vb::Val(intervalText);
    emit countChanged();
    emit intervalChanged();
}

void RepeatControl::setCount(double count)
{
    m_count = count;
    m_countText = numberText(count);
    emit countChanged();
}

void RepeatControl::setInterval(double seconds)
{
    m_interval = seconds;
    m_intervalText = numberText(seconds);
    applyInterval();
    emit intervalChanged();
}

void RepeatControl::increaseCount()
{
    setCount(double(vb::RoundHalfEven(m_count)) + 1);
}

void RepeatControl::decreaseCount()
{
    const double v = double(vb::RoundHalfEven(m_count)) - 1;
    setCount(v < 1 ? 0 : v);
}

void RepeatControl::increaseInterval()
{
    setInterval(std::min<double>(double(vb::RoundHalfEven(m_interval)) + 1, MaxInterval));
}

void RepeatControl::decreaseInterval()
{
    setInterval(std::max<double>(double(vb::RoundHalfEven(m_interval)) - 1, 0));
}

void RepeatControl::applyInterval()
{
    if (m_timer) m_timer->setInterval(m_loop == LoopState::Off ? Playback::RepeatInterval(m_interval) : 0);
}

bool RepeatControl::replayOrFinished()
{
    if (m_timer) m_timer->setEnabled(false);
    return Playback::instance().ReplayIfBelow(m_count);
}

void RepeatControl::cancelPendingRepeat()
{
    if (m_timer) m_timer->setEnabled(false);
    m_passEnded = false;
}

RepeatControl::ABOutcome RepeatControl::abPress(bool reading)
{
    Playback &pb = Playback::instance();
    ++m_abStep;
    if (m_abStep == 1) {
        if (!reading) return ABOutcome::StartNeedsReading;
        pb.setSegmentStart(pb.LessonPosition());
        return ABOutcome::StartMarked;
    }
    if (m_abStep == 2) {
        if (!reading) return ABOutcome::EndNeedsReading;
        pb.setSegmentEnd(pb.LessonPosition());
        pb.StopPlayback();
        return ABOutcome::EndMarked;
    }
    pb.PlaySegment();
    return ABOutcome::Played;
}

void RepeatControl::abReset(const Segment &sentence)
{
    m_abStep = 0;
    Playback::instance().restoreSegment(sentence);
}

RepeatControl::LoopState RepeatControl::abLoopPress(const Segment &sentence)
{
    Playback &pb = Playback::instance();
    switch (m_loop) {
    case LoopState::Off:
        m_loop = LoopState::StartSet;
        applyInterval();
        m_loopStart = pb.LessonPosition();
        break;
    case LoopState::StartSet:
        m_loop = LoopState::Looping;
        m_loopEnd = pb.LessonPosition();
        m_loopPlays[0] = pb.PlayNum;
        m_loopPlays[1] = pb.rPlayNum;
        // The sentence's play has ended by itself and its pause is under
        // way: the stretch is set after the sentence was heard.
        m_endInPause = !pb.segmentSounding() && m_timer && m_timer->enabled();
        m_passEnded = false;
        // The end watch of the engine in use ends each pass at the end
        // point; the loop timer starts the next one.
        QObject::disconnect(m_passWatch);
        m_passWatch = connect(&pb, &Playback::segmentEnded, this, [this] {
            if (m_loop == LoopState::Looping) m_passEnded = true;
        });
        pb.setSegmentStart(m_loopStart);
        pb.setSegmentEnd(m_loopEnd);
        // An empty stretch (both points where a stopped sound stood) plays
        // nothing.
        if (m_loopEnd > m_loopStart) pb.PlaySegment();
        if (m_loopTimer) m_loopTimer->setEnabled(true);
        break;
    case LoopState::Looping: {
        const bool ended = m_passEnded;
        abLoopReset();
        // A repeat or move on woken by a pass must not act on the sentence.
        if (m_timer) m_timer->setEnabled(false);
        pb.restoreSegment(sentence);
        // The passes of the stretch are no plays of the sentence.
        pb.PlayNum = m_loopPlays[0];
        pb.rPlayNum = m_loopPlays[1];
        if (m_endInPause) {
            // The end point was taken in the pause after the sentence: it
            // has been heard, and its pause starts now, after which it
            // plays again or the next one comes, as after any play.
            pb.StopPlayback();
            if (m_timer) m_timer->setEnabled(true);
        } else if (ended) {
            pb.PlayFrom(m_loopEnd);
        }
        // Otherwise a pass still sounding plays on to the sentence's end by
        // itself, and an empty stretch (the sound stopped by hand) stays
        // silent.
        break;
    }
    }
    return m_loop;
}

void RepeatControl::abLoopTick()
{
    if (m_loop != LoopState::Looping || !m_passEnded) return;
    m_passEnded = false;
    Playback::instance().PlaySegment();
}

void RepeatControl::abLoopReset()
{
    if (m_loopTimer) m_loopTimer->setEnabled(false);
    QObject::disconnect(m_passWatch);
    m_passEnded = false;
    if (m_loop == LoopState::Off) return;
    m_loop = LoopState::Off;
    applyInterval();
}

} // namespace playback
