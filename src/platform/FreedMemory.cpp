/*
 * Keeps one pending flag and a counter in atomics, so requests made before the next return merge
 * into a single one.
 */
#include "platform/FreedMemory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvo {

namespace {
std::atomic<bool> asked{false};
std::atomic<unsigned> returns{0};
} // namespace

void FreedMemoryToReturn() noexcept
{
    asked.store(true, std::memory_order_relaxed);
}

bool ReturnFreedMemoryIfAsked() noexcept
{
    // Reading and clearing in one step lets one caller alone serve a request.
    if (!asked.exchange(false, std::memory_order_relaxed))
        return false;
    ReturnFreedMemory();
    return true;
}

void ReturnFreedMemory() noexcept
{
    // Cleared before the trim, so a request arriving meanwhile stays pending.
    asked.store(false, std::memory_order_relaxed);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    returns.fetch_add(1, std::memory_order_relaxed);
}

unsigned FreedMemoryReturns() noexcept
{
    return returns.load(std::memory_order_relaxed);
}

bool FreedMemoryAsked() noexcept
{
    return asked.load(std::memory_order_relaxed);
}

} // namespace zelvo
