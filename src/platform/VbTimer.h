#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// A timer with the original's rules: interval 0 never fires; enabling it, or
// changing its interval, starts the countdown again; it fires until disabled
// (one-shot timers disable themselves in their handler). Tests call tick()
// instead of waiting.
class VbTimer : public QObject {
    Q_OBJECT
public:
    explicit VbTimer(QObject *parent = nullptr, const QString &name = QString());

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int interval() const { return m_interval; }
    void setInterval(int ms);

    // Runs the handler as if the interval had passed (when enabled and the
    // interval is not 0). Returns whether it fired.
    bool tick();

    // Handler, in place of a connection, for the usual one-handler case.
    std::function<void()> onTimer;

signals:
    void timeout();

private:
    void restart();
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 0;
};
