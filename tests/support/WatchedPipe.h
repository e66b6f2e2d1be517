#pragma once
#include <QString>
#include <atomic>
#include <thread>

// A named pipe in the place of a file, with no writer: whatever opens it for
// reading waits for good. A thread of the test stands by as the writer: when
// something opens the pipe, it notes that and lets the reader go (it sees
// the end at once), so that a test of that fault fails instead of hanging
// the suite. The pipe is left in place.
namespace testsupport {

class WatchedPipe {
public:
    // Replaces whatever is at `path` with the pipe.
    explicit WatchedPipe(const QString &path);
    ~WatchedPipe();
    WatchedPipe(const WatchedPipe &) = delete;
    WatchedPipe &operator=(const WatchedPipe &) = delete;

    // Whether the pipe could be made.
    bool made() const { return m_made; }
    // Whether anything opened the pipe for reading so far.
    bool opened() const { return m_opened; }
    // Whether a pipe still stands at the path (nothing was written over it).
    bool standing() const;

private:
    void watch();
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watcher;
};

} // namespace testsupport
