#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// A timer with the original's rules: interval 0 never fires; enabling it, or
// changing its interval, starts the countdown again; it fires until disabled
// (one-shot timers disable themselves in their handler). Tests call tick()
// instead of waiting. A tick that comes while the handler is still running
// (a message box inside it runs the event loop) is dropped, so a handler
// never runs inside itself.
class VbTimer : public QObject {
    Q_OBJECT
public:
    explicit VbTimer(QObject *parent = nullptr, const QString &name = QString());

    bool enabled() const { return m_enabled; }
    // Enabling a disabled timer restarts the countdown; setting the value it
    // already has changes nothing.
    void setEnabled(bool on);
    int interval() const { return m_interval; }
    // Milliseconds; negative counts as 0. A new value restarts the countdown.
    void setInterval(int ms);

    // Runs the handler as if the interval had passed (when enabled and the
    // interval is not 0), and starts the next countdown. Returns whether it
    // fired.
    bool tick();

    // Whether the underlying countdown runs (enabled and interval > 0).
    bool isCounting() const { return m_timer.isActive(); }
    // Milliseconds until the next tick; -1 when not counting.
    int remainingTime() const { return m_timer.remainingTime(); }

    // Handler, in place of a connection, for the usual one-handler case.
    std::function<void()> onTimer;

signals:
    void timeout();

private:
    void restart();
    void fire();
    QTimer m_timer;
    bool m_enabled = false;
    bool m_inHandler = false;
    int m_interval = 0;
};
