#include "textbuf/OwnedMutex.h"

#include <chrono>

namespace zelvo {

namespace {

thread_local bool giveWay = false;

// Longer than a waiting thread takes to be scheduled on a loaded machine; a bound only
// against a thread that is counted waiting and never runs.
constexpr auto kGiveWayAtMost = std::chrono::milliseconds(50);

} // namespace

void OwnedRecursiveMutex::GiveWayOnThisThread(bool Value) noexcept
{
    giveWay = Value;
}

void OwnedRecursiveMutex::lock()
{
    if (!mutex_.try_lock()) {
        // Timed only when taken by another thread: an uncontended lock costs no clock read.
        const auto since = std::chrono::steady_clock::now();
        waiting_.fetch_add(1, std::memory_order_relaxed);
        mutex_.lock();
        waiting_.fetch_sub(1, std::memory_order_relaxed);
        // What the background thread waits for the user-interface thread is not counted.
        const std::int64_t ns = giveWay ? 0
                                        : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now() - since)
                                              .count();
        std::int64_t seen = longestWaitNs_.load(std::memory_order_relaxed);
        while (ns > seen && !longestWaitNs_.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
        }
    }
    Acquired();
}

bool OwnedRecursiveMutex::try_lock()
{
    if (!mutex_.try_lock())
        return false;
    Acquired();
    return true;
}

void OwnedRecursiveMutex::unlock()
{
    const bool released = --depth_ == 0;
    const std::uint64_t taken = acquisitions_.load(std::memory_order_relaxed);
    if (released)
        owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
    if (!released || !giveWay || waiting_.load(std::memory_order_relaxed) == 0)
        return;
    // The mutex is free and a thread is on its way to it: it is that thread's turn.
    const auto until = std::chrono::steady_clock::now() + kGiveWayAtMost;
    while (waiting_.load(std::memory_order_relaxed) > 0 &&
           acquisitions_.load(std::memory_order_relaxed) == taken && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

} // namespace zelvo
