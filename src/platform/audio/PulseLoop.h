#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <pulse/pulseaudio.h>

namespace platform {

// libpulse's threaded loop: the one thread of the program's sound output,
// which sleeps in the kernel until the server asks for something or the
// window thread hands it a job. Jobs come through a lock-free list and an
// eventfd the loop watches, so the window thread never takes the loop's
// lock and never waits for the sound side.
//
// Everything else of the output (the connection, the streams, their
// renders and writes) runs in this thread, in libpulse's callbacks and in
// the jobs, and so needs no lock of its own.
class PulseLoop {
public:
    using Job = std::function<void()>;

    // `name` names the loop's thread.
    explicit PulseLoop(const char *name);
    ~PulseLoop() = delete;   // lives to the program's end
    PulseLoop(const PulseLoop &) = delete;
    PulseLoop &operator=(const PulseLoop &) = delete;

    // Whether the loop runs; when it could not be started, nothing posted
    // ever runs.
    bool running() const { return m_loop != nullptr; }

    // Any thread: `job` runs in the loop's thread soon, in the order posted.
    void post(Job job);

    // At the program's end: runs `last` in the loop's thread and stops the
    // loop, unless the loop's thread is stuck (a render that never
    // returns) for `patience`, when it is left running.
    void finish(Job last, std::chrono::milliseconds patience);

    // The loop's thread only.
    pa_mainloop_api *api() const { return pa_threaded_mainloop_get_api(m_loop); }
    // Calls `fired` once, `ms` from now; the returned event is freed with
    // cancelTimer() (also after it fired) or left to fire.
    pa_time_event *startTimer(int ms, Job fired);
    void cancelTimer(pa_time_event *&event);

    // The kernel's id of the loop's thread (for counting its wake-ups); 0
    // until it has run a job.
    int threadId() const { return m_threadId; }

private:
    struct Posted {
        Job job;
        Posted *next;
    };
    struct Timer;
    static void wakeUp(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    void runPosted();

    pa_threaded_mainloop *m_loop = nullptr;
    int m_wakeFd = -1;
    pa_io_event *m_wakeEvent = nullptr;
    std::atomic<Posted *> m_posted{nullptr};   // newest first
    std::atomic<int> m_threadId{0};
};

} // namespace platform
