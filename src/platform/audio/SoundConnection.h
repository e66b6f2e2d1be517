#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PlayStream.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class PulseLoop;

// The program's one connection to the sound server for its outputs, and
// the plays on it. Made once, by the first output (in the window thread);
// never destroyed, so that an output held by a static object can still
// stop at the very end.
//
// The window thread asks for a verdict (may a play start?) and hands plays
// over and back through the sound loop's jobs; it takes the mutex only to
// wait for a verdict while the connection is being made, when nothing
// plays. Everything else runs in the loop's thread.
class SoundConnection : private PlayStream::Owner {
public:
    static SoundConnection &instance();
    // At the program's end, every output stopped: every stream is taken
    // off the server and the connection closed.
    static void end();
    // The kernel's id of the sound thread (for counting its wake-ups); 0
    // before the first play has made it run.
    static int threadId();

    // ---- The window thread ----
    // Whether a play can be started now: true when connected, or when the
    // connection is still being made after VerdictMs (it may yet come).
    // False, with why, when no server answers or it stopped answering.
    bool verdict(SoundProblem *problem, QString *why);
    void start(const std::shared_ptr<PlayStream> &play);
    void stop(const std::shared_ptr<PlayStream> &play);

    // Streams of the program that may still be on the server: those of
    // running plays, those given up while the server was making them, and
    // one while a stream the server may have made unasked is not yet
    // ended. 0 once every stream begun has ended.
    static int streamsLeft();

private:
    enum class State { Untried, Connecting, Ready, Down, Silent };

    SoundConnection();
    void setState(State s, const QString &why = QString());

    // ---- The loop's thread ----
    void connect(const QByteArray &name);
    void drop();
    static void onContextState(pa_context *, void *self);
    void contextChanged();
    void probe();
    void add(const std::shared_ptr<PlayStream> &play);
    void remove(PlayStream &play);
    void abandon(pa_stream *stream);
    static void onAbandonedState(pa_stream *, void *self);
    void tidy();
    void forgetFailedPlays();
    void publishStreams();
    void streamChanged(PlayStream &play) override;
    void openTimedOut(PlayStream &play) override;

    PulseLoop &m_loop;

    // Shared with the window thread.
    std::mutex m_mutex;
    std::condition_variable m_verdict;
    std::atomic<State> m_state{State::Untried};
    QString m_why;   // why the last connection failed, under m_mutex

    // The loop's thread's.
    pa_context *m_context = nullptr;
    QByteArray m_name = "judou";
    std::vector<std::shared_ptr<PlayStream>> m_plays;
    std::vector<pa_stream *> m_abandoned;   // given up while being made
    pa_operation *m_probe = nullptr;
    // A stream given up while being made failed on our side before the
    // server answered: the server may still make it, unknown to us. Only
    // closing the connection takes such a stream off.
    bool m_unaskedStream = false;
    bool m_tidyPosted = false;
};

} // namespace platform
