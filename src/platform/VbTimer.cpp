/*
 * Drives a handler and a signal from a repeating QTimer. Both setters go through restart, and the
 * countdown and tick both end in fire, which calls onTimer before emitting timeout. m_inHandler
 * stays set across both, so a nested tick returns early.
 */
#include "platform/VbTimer.h"

#include <QPointer>

VbTimer::VbTimer(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
    m_timer.setSingleShot(false);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VbTimer::fire);
}

void VbTimer::setEnabled(bool on)
{
    if (on == m_enabled) return;
    m_enabled = on;
    restart();
}

void VbTimer::setInterval(int ms)
{
    if (ms < 0) ms = 0;
    if (ms == m_interval) return;
    m_interval = ms;
    restart();
}

void VbTimer::restart()
{
    m_timer.stop();
    if (m_enabled && m_interval > 0) m_timer.start(m_interval);
}

bool VbTimer::tick()
{
    if (!m_enabled || m_interval <= 0 || m_inHandler) return false;
    restart(); // the next countdown starts now, as after a real tick
    fire();
    return true;
}

void VbTimer::fire()
{
    if (!m_enabled || m_interval <= 0 || m_inHandler) return;
    QPointer<VbTimer> self(this);
    m_inHandler = true;
    if (onTimer) {
        // The handler may replace onTimer or delete the timer's owner.
        auto handler = onTimer;
        handler();
    }
    if (!self) return;
    emit timeout();
    // A slot may delete the timer too, so the pointer is tested again before the member is
    // written.
    if (self) m_inHandler = false;
}
