/*
 * Counts presses and turns each into one step on the shared Playback: the first sets the segment
 * start, the second sets its end and stops the sound, and later ones replay that segment.
 */
#include "playback/ABPoints.h"

namespace playback {

ABPoints::Outcome ABPoints::press(bool reading)
{
    Playback &pb = Playback::instance();
    ++m_step;
    if (m_step == 1) {
        if (!reading) return Outcome::StartNeedsReading;
        pb.setSegmentStart(pb.LessonPosition());
        return Outcome::StartMarked;
    }
    if (m_step == 2) {
        if (!reading) return Outcome::EndNeedsReading;
        pb.setSegmentEnd(pb.LessonPosition());
        pb.StopPlayback();
        return Outcome::EndMarked;
    }
    pb.PlaySegment();
    return Outcome::Played;
}

void ABPoints::reset(const Segment &sentence)
{
    m_step = 0;
    Playback::instance().restoreSegment(sentence);
}

} // namespace playback
