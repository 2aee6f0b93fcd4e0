#pragma once
// A recursive mutex that knows whether the calling thread holds it. The buffer's lock is one:
// a thread that holds it must not wait for another thread that may be blocked on it (the
// background thread halts between rows, which it reaches only once it has the lock).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zelvo {

class OwnedRecursiveMutex {
public:
    void lock();
    bool try_lock();
    void unlock();
    // Whether the calling thread holds the mutex.
    bool HeldHere() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    // From now on the calling thread, each time it releases such a mutex that another thread
    // waits for, lets that thread take it before it goes on. For the background thread, whose
    // scans take a buffer's lock and release it again row by row: the mutex is not fair, and
    // the user-interface thread, woken only to find the lock taken again, waited for the
    // whole scan.
    static void GiveWayOnThisThread(bool Value) noexcept;
    // How many threads wait in lock() now: a long walk under the lock lets them in.
    int Waiting() const noexcept { return waiting_.load(std::memory_order_relaxed); }
    // How many times the calling thread holds the mutex (0 when it does not).
    int DepthHere() const { return HeldHere() ? depth_ : 0; }
    // The longest a thread that does not give way (the user-interface thread) waited in lock()
    // since the last reset, in nanoseconds: what a paint or a key lost to the other's hold.
    std::int64_t LongestWaitNs() const noexcept { return longestWaitNs_.load(std::memory_order_relaxed); }
    void ResetLongestWait() noexcept { longestWaitNs_.store(0, std::memory_order_relaxed); }

private:
    void Acquired()
    {
        if (depth_++ == 0) {
            owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
            acquisitions_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::recursive_mutex mutex_;
    int depth_ = 0; // changed by the holder only
    std::atomic<std::thread::id> owner_{};
    // Threads blocked in lock(), and how often the mutex was taken: a thread giving way waits
    // until the count moves.
    std::atomic<int> waiting_{0};
    std::atomic<std::uint64_t> acquisitions_{0};
    std::atomic<std::int64_t> longestWaitNs_{0};
};

} // namespace zelvo
