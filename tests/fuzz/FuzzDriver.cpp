// The main of a fuzz harness when libFuzzer isn't used: runs every file
// given (folders are read whole), then inputs made from them by a built-in
// mutator, deterministic for a seed:
//   fuzz_x [--runs N] [--seed S] [--minutes M] [--max-len L] path...
// --runs: that many mutated inputs; --minutes: mutate until the time is up.
// An input that fails a property or crashes is written to
// "crash-<harness>.bin" in the current folder first.
#include "Fuzz.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define JUDOU_SANITIZER_CALLBACK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define JUDOU_SANITIZER_CALLBACK 1
#endif
#ifdef JUDOU_SANITIZER_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What the crash handlers write out; set before each input runs.
const char *g_input = nullptr;
size_t g_inputSize = 0;
// Filled in main before the first input runs, because the crash handlers must not allocate. It
// starts zeroed and at most one byte less than its size is copied in, so the path stays
// terminated.
char g_crashPath[4096] = {};

// Called from a signal handler or by the sanitizer, when the heap may be broken, so it keeps to
// open, write and close: no Qt, no stdio, no new memory.
void saveInput()
{
    // Outside an input's run there is nothing to save: runOne clears the pointer afterwards. An
    // empty input still has a pointer and is saved as an empty file.
    if (!g_input || !g_crashPath[0])
        return;
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < g_inputSize) {
        const ssize_t n = ::write(fd, g_input + done, g_inputSize - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    const char note[] = "the failing input was written to ";
    (void)!::write(2, note, sizeof note - 1);
    (void)!::write(2, g_crashPath, std::strlen(g_crashPath));
    (void)!::write(2, "\n", 1);
    g_input = nullptr; // once
}

void onSignal(int sig)
{
    saveInput();
    // With the default action back, the same signal ends the process, so the caller sees a crash
    // and not an ordinary exit. A property that fails comes through here too, as SIGABRT.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Pieces of the formats the harnesses read, which random bytes seldom make.
const char *const kTokens[] = {
    "{\\rtf1", "{", "}", "\\", "\\'", "\\'c4\\'e3", "\\u", "\\u-10179?", "\\uc2 ", "\\uc0 ", "\\par ",
    "\\line", "\\tab", "\\bin", "\\ansicpg", "\\ansicpg936", "\\ansicpg1252", "\\ansicpg1200",
    "\\ansicpg57002", "\\cpg1201 ", "\\fcharset134 ", "\\fcharset0 ", "{\\fonttbl{\\f1\\fnil\\fcharset0 A;}}",
    "\\f1 ", "\\deff0", "\\plain", "{\\*\\", "\\pict", "\\fldinst", "\\~", "\\-", "\\\r\n",
    "\r\n", "\n", "\r", "\t", " ", "\"", "'", "*", "#", "$", "@", "^", "[", "]", "=", ";", "|",
    "\xe2\x98\x86", "\xa1\xee", "\xc4\xe3", "\x81\x30\x81\x30", "\x81", "\xff",
    "[SOUND]", "[\xbf\xce\xb3\xcc]", "Engine=1", "\xb5\xda" "1\xb2\xe1 ", "0", "9", "-1", "1.5",
    "99999999999", "ing", "ed", "s", "ly", "er", "est", "A", "z",
};

// All choices come from one generator, so a seed gives the same inputs again for the same corpus
// in the same order. Adding, dropping or reordering a draw changes what a seed produces.
class Mutator {
public:
    explicit Mutator(quint64 seed) : m_rng(seed) {}

    QByteArray mutate(const QList<QByteArray> &corpus, qsizetype maxLen)
    {
        QByteArray b = corpus.isEmpty() ? QByteArray() : corpus[pick(corpus.size())];
        const int steps = 1 + int(pick(4));
        for (int s = 0; s < steps; ++s)
            step(b, corpus);
        if (b.size() > maxLen)
            b.truncate(maxLen);
        return b;
    }

private:
    // The remainder gives the same choice with any standard library, which
    // std::uniform_int_distribution does not promise. For n of 0 it returns 0 without a draw, so a
    // caller that indexes with it must rule out an empty array first.
    qsizetype pick(qsizetype n) { return n <= 0 ? 0 : qsizetype(m_rng() % quint64(n)); }

    void step(QByteArray &b, const QList<QByteArray> &corpus)
    {
        const qsizetype at = pick(b.size() + 1);
        switch (pick(9)) {
        case 0: // flip a bit
            if (!b.isEmpty()) {
                const qsizetype k = pick(b.size());
                b[k] = char(b[k] ^ (1 << pick(8)));
            }
            break;
        case 1: // a random byte
            b.insert(at, char(m_rng()));
            break;
        case 2: // remove a piece
            // At the very end the last byte goes: with 5 bytes and at 5, the start becomes 4 and
            // pick(0) makes the length 1. Elsewhere 1 to 16 bytes go, never more than are left.
            if (!b.isEmpty())
                b.remove(at == b.size() ? at - 1 : at, 1 + pick(qMin<qsizetype>(16, b.size() - at)));
            break;
        case 3: { // repeat a piece
            if (b.isEmpty())
                break;
            const qsizetype from = pick(b.size());
            // A copy, since b changes while the piece goes in. At most 32 bytes are inserted 8
            // times, so this step adds no more than 256.
            const QByteArray piece = b.mid(from, 1 + pick(32));
            const int times = 1 + int(pick(8));
            for (int i = 0; i < times; ++i)
                b.insert(at, piece);
            break;
        }
        case 4: // replace a byte with another
            if (!b.isEmpty())
                b[pick(b.size())] = char(m_rng());
            break;
        case 5: // cut the end off
            b.truncate(at);
            break;
        case 6: { // splice in a piece of another input
            if (corpus.isEmpty())
                break;
            const QByteArray &other = corpus[pick(corpus.size())];
            const qsizetype from = pick(other.size());
            b.insert(at, other.mid(from, 1 + pick(64)));
            break;
        }
        // Takes both 7 and 8, so a token is drawn twice as often as any other kind of step.
        default: // a token of the formats
            b.insert(at, kTokens[pick(qsizetype(sizeof kTokens / sizeof kTokens[0]))]);
            break;
        }
    }

    std::mt19937_64 m_rng;
};

void collect(const QString &path, QList<QByteArray> &corpus)
{
    const QFileInfo info(path);
    QStringList files;
    if (info.isDir()) {
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // A folder is listed in no fixed order, and the mutator picks inputs by their position:
        // unsorted, one seed could give different inputs on another machine.
        files.sort();
    } else {
        files << path;
    }
    for (const QString &file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            corpus << f.readAll();
        else
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
    }
}

int runOne(const QByteArray &input)
{
    // The pointer is only borrowed, so input must outlive the harness call. The temporary from
    // mutate does, as it lives to the end of the calling statement.
    g_input = input.constData();
    g_inputSize = size_t(input.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    g_input = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qint64 runs = 0;
    quint64 seed = 1;
    double minutes = 0;
    qsizetype maxLen = 4096;
    QList<QByteArray> corpus;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            runs = QByteArray(argv[++i]).toLongLong();
        else if (arg == "--seed" && hasValue)
            seed = QByteArray(argv[++i]).toULongLong();
        else if (arg == "--minutes" && hasValue)
            minutes = QByteArray(argv[++i]).toDouble();
        else if (arg == "--max-len" && hasValue)
            maxLen = QByteArray(argv[++i]).toLongLong();
        else
            collect(QString::fromLocal8Bit(arg), corpus);
    }

    const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit();
    // Made absolute so that a harness changing the current folder doesn't move it. Running
    // fuzz_lesson gives crash-fuzz_lesson.bin, and a later crash overwrites it.
    const QByteArray crash = QDir::current().absoluteFilePath(QStringLiteral("crash-") + QString::fromLocal8Bit(name)
                                                              + QStringLiteral(".bin")).toLocal8Bit();
    std::strncpy(g_crashPath, crash.constData(), sizeof g_crashPath - 1);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onSignal);
#ifdef JUDOU_SANITIZER_CALLBACK
    // A sanitizer report can end the process without any of the signals above.
    __sanitizer_set_death_callback(saveInput);
#endif

    // These run uncut: --max-len binds only the mutated inputs.
    for (const QByteArray &input : corpus)
        runOne(input);
    Mutator mutator(seed);
    QElapsedTimer clock;
    clock.start();
    qint64 mutated = 0;
    const qint64 limitMs = qint64(minutes * 60000);
    // A time limit wins over --runs, and with neither only the corpus runs. --minutes 0.5 gives
    // 30000 ms, checked between inputs, so a slow one can overrun it.
    while (minutes > 0 ? clock.elapsed() < limitMs : mutated < runs) {
        runOne(mutator.mutate(corpus, maxLen));
        ++mutated;
    }
    std::printf("%s: %lld corpus inputs and %lld mutated (seed %llu) in %lld ms\n", name.constData(),
                (long long)corpus.size(), (long long)mutated, (unsigned long long)seed,
                (long long)clock.elapsed());
    return 0;
}
