/*
 * Keeps a repeat count and a pause length, each as a number with its shown text, and passes the
 * pause on to a timer handed in by the caller. The setters change number and text together before
 * they signal, so listeners read matching values. Loading stored texts does not touch the timer,
 * so applyInterval has to be called afterwards for the pause to take effect.
 */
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
    // Rounding comes first, half to even: from 2.5 the count goes to 2 and then 3, from 3.5 to 4
    // and then 5.
    setCount(double(vb::RoundHalfEven(m_count)) + 1);
}

void RepeatControl::decreaseCount()
{
    const double v = double(vb::RoundHalfEven(m_count)) - 1;
    // From 1 the result is 0, and from 0 it stays 0 instead of turning to -1.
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
    // Holding leaves m_interval alone, so releasing brings the same pause back.
    if (m_timer) m_timer->setInterval(m_held ? 0 : Playback::RepeatInterval(m_interval));
}

bool RepeatControl::replayOrFinished()
{
    if (m_timer) m_timer->setEnabled(false);
    return Playback::instance().ReplayIfBelow(m_count);
}

void RepeatControl::cancelPendingRepeat()
{
    if (m_timer) m_timer->setEnabled(false);
}

void RepeatControl::holdRepeats(bool held)
{
    m_held = held;
    applyInterval();
}

bool RepeatControl::repeatPending() const
{
    return m_timer && m_timer->enabled();
}

void RepeatControl::startPause()
{
    if (m_timer) m_timer->setEnabled(true);
}

} // namespace playback
