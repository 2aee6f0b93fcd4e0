#include "platform/Cores.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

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
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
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
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, ThisThread());
    return errno == 0 ? value : 0;
}

void SetThreadNiceness(int value)
{
    ::setpriority(PRIO_PROCESS, ThisThread(), std::min(value, 19));
}

} // namespace zelvo
