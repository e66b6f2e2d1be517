/*
 * Runs a libpulse loop in its own thread and carries jobs into it from other threads. post() links
 * a job into a list and writes to an eventfd; the loop finds the fd readable, and wakeUp() has
 * runPosted() empty the list. Timers sit on the same loop, and finish() sends its last job down
 * the same path before stopping it.
 */
#include "platform/audio/PulseLoop.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

struct PulseLoop::Timer {
    Job fired;
};

PulseLoop::PulseLoop(const char *name)
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || m_wakeFd < 0) {
        if (m_loop) pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    pa_threaded_mainloop_set_name(m_loop, name);
    // Before the loop runs, its api may be used without its lock.
    m_wakeEvent = api()->io_new(api(), m_wakeFd, PA_IO_EVENT_INPUT, &PulseLoop::wakeUp, this);
    if (!m_wakeEvent || pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    // Posted because gettid() names the calling thread, and here that is still the constructor's.
    post([this] { m_threadId = int(::gettid()); });
}

void PulseLoop::post(Job job)
{
    auto *posted = new Posted{std::move(job), m_posted.load()};
    // A failed exchange reloads posted->next with the current head, so the empty body retries with
    // the right link.
    while (!m_posted.compare_exchange_weak(posted->next, posted)) {}
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        // Fails only when the counter is full, and then the loop is woken
        // already.
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

void PulseLoop::wakeUp(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    // The counter is cleared before the list is taken: a job pushed after the take writes again
    // and wakes the loop once more, so none is left lying.
    uint64_t count = 0;
    (void)!::read(fd, &count, sizeof count);
    static_cast<PulseLoop *>(self)->runPosted();
}

void PulseLoop::runPosted()
{
    std::vector<Job> jobs;
    for (Posted *p = m_posted.exchange(nullptr); p;) {
        jobs.push_back(std::move(p->job));
        delete std::exchange(p, p->next);
    }
    // Jobs posted as A, B, C were collected as C, B, A.
    std::reverse(jobs.begin(), jobs.end());
    for (Job &job : jobs) job();
}

pa_time_event *PulseLoop::startTimer(int ms, Job fired)
{
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(std::max(ms, 0)) * PA_USEC_PER_MSEC);
    auto *timer = new Timer{std::move(fired)};
    pa_time_event *event = api()->time_new(api(), &when, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *t) {
        // A copy: the job may free its own timer.
        Job job = static_cast<Timer *>(t)->fired;
        job();
    }, timer);
    if (!event) {
        delete timer;
        return nullptr;
    }
    // The Timer lives as long as its event: firing does not free it, time_free() does.
    api()->time_set_destroy(event, [](pa_mainloop_api *, pa_time_event *, void *t) { delete static_cast<Timer *>(t); });
    return event;
}

void PulseLoop::cancelTimer(pa_time_event *&event)
{
    if (event) api()->time_free(std::exchange(event, nullptr));
}

void PulseLoop::finish(Job last, std::chrono::milliseconds patience)
{
    if (!m_loop) {
        last();
        return;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the job, which may still lock the mutex after the wait below has timed out and
    // this call has returned.
    auto done = std::make_shared<Done>();
    post([done, last = std::move(last)] {
        last();
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->cv.notify_all();
    });
    std::unique_lock lock(done->mutex);
    if (done->cv.wait_for(lock, patience, [&] { return done->done; })) {
        lock.unlock();
        pa_threaded_mainloop_stop(m_loop);
    }
}

} // namespace platform
