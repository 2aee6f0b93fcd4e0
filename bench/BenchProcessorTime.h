#pragma once
// Processor seconds (user and system) of this process, all its threads, of one thread, or of
// its finished children. Benchmarks compare processor time where the machines they run on are
// shared: work that waits for a processor has not taken longer, and a whole outside process (its
// start and exit included) is measured as it ran.
#include <sys/resource.h>
#include <time.h>

namespace zelvo::bench {

inline double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double ProcessSeconds()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The calling thread's alone: a background thread's share of the work.
inline double ThreadSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace zelvo::bench
