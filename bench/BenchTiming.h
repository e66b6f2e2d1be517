#pragma once
// Median, 95th percentile and slowest of repeated runs of a step, in ms.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

struct Figures { double median, p95, max; };

// Runs step(i) for i = 0 .. runs - 1 and times each run.
template <class F> Figures timeRuns(int runs, F &&step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}
