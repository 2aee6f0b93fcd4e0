/*
 * Counts the processors open to this process, runs numbered pieces of work on threads, and reads
 * or sets the calling thread's own niceness.
 */
#include "platform/Cores.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>
#include <vector>

namespace zelvo {

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    // Reached when the affinity call fails; hardware_concurrency may return 0, hence the floor of
    // 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void RunSideBySide(int Runs, const std::function<void(int Run)>& Work)
{
    // One slot per run, so threads store failures without a lock.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(std::max(Runs, 0)));
    auto guarded = [&](int run) {
        try {
            Work(run);
        } catch (...) {
            // An exception leaving a thread's function would end the process.
            failures[static_cast<std::size_t>(run)] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    for (int run = 1; run < Runs; ++run)
        others.emplace_back(guarded, run);
    if (Runs > 0)
        guarded(0);
    for (std::thread& t : others)
        t.join();
    // Scanned by run number after the joins: if runs 3 and 1 fail, 1's is rethrown, whichever came
    // first.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

namespace {

// On Linux a thread's id names it alone to the priority calls (POSIX names the process).
id_t ThisThread()
{
    return static_cast<id_t>(::syscall(SYS_gettid));
}

} // namespace

int ThreadNiceness()
{
    // -1 is also a valid niceness, so only errno, cleared beforehand, tells a failure.
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, ThisThread());
    return errno == 0 ? value : 0;
}

void SetThreadNiceness(int value)
{
    ::setpriority(PRIO_PROCESS, ThisThread(), std::min(value, 19));
}

} // namespace zelvo
