#include "platform/FreedMemory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvo {

namespace {
std::atomic<bool> asked{false};
} // namespace

void FreedMemoryToReturn() noexcept
{
    asked.store(true, std::memory_order_relaxed);
}

bool ReturnFreedMemoryIfAsked() noexcept
{
    if (!asked.exchange(false, std::memory_order_relaxed))
        return false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return true;
}

bool FreedMemoryAsked() noexcept
{
    return asked.load(std::memory_order_relaxed);
}

} // namespace zelvo
