#pragma once
// A recursive mutex that knows whether the calling thread holds it. The buffer's lock is one:
// a thread that holds it must not wait for another thread that may be blocked on it (the
// background thread halts between rows, which it reaches only once it has the lock).
#include <atomic>
#include <mutex>
#include <thread>

namespace zelvo {

class OwnedRecursiveMutex {
public:
    void lock()
    {
        mutex_.lock();
        Acquired();
    }
    bool try_lock()
    {
        if (!mutex_.try_lock())
            return false;
        Acquired();
        return true;
    }
    void unlock()
    {
        if (--depth_ == 0)
            owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }
    // Whether the calling thread holds the mutex.
    bool HeldHere() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    void Acquired()
    {
        if (depth_++ == 0)
            owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex mutex_;
    int depth_ = 0; // changed by the holder only
    std::atomic<std::thread::id> owner_{};
};

} // namespace zelvo
