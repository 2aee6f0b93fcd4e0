/*
 * One atomic counter, shared by the whole process, lets any thread report: the fetch_add that
 * finds zero prints, and later ones only count.
 */
#include "syntax/ScanProgress.h"

#include <atomic>
#include <cstdio>

namespace zelvo::scan {
namespace {

std::atomic<long> stuckLoops{0};

} // namespace

long StuckLoops()
{
    return stuckLoops.load(std::memory_order_relaxed);
}

void ReportStuckLoop(const char* loop, int pos)
{
    if (stuckLoops.fetch_add(1, std::memory_order_relaxed) == 0)
        std::fprintf(stderr, "zelvo: the %s stood still at char %d of a row and stepped past it\n", loop,
                     pos);
}

} // namespace zelvo::scan
