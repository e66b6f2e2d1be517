#pragma once
// Shared by the fuzz harnesses. Each harness defines LLVMFuzzerTestOneInput,
// so that it runs under our driver (FuzzDriver.cpp: files, folders and a
// built-in mutator) or under libFuzzer alike.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A property that failed: the message goes out and the run ends the way a
// crash does, so that either driver keeps the input.
[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The parts of an input for harnesses that take more than one: split at the
// first count - 1 zero bytes; missing parts are empty.
inline QList<QByteArray> parts(const QByteArray &input, int count)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype at = input.indexOf('\0', from);
        if (at < 0) {
            out << input.mid(from);
            from = input.size();
            continue;
        }
        out << input.mid(from, at - from);
        from = at + 1;
    }
    out << input.mid(from);
    return out;
}

} // namespace fuzz

#define FUZZ_CHECK(cond, detail) \
    do { \
        if (!(cond)) \
            ::fuzz::fail(#cond, (detail)); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
