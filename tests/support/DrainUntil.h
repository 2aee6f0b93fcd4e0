#pragma once
// For tests of the editor against its background thread: running the user-interface queue
// until a condition holds, and waits that do not sleep, so that the thread's passes follow
// each other at once and a test sees hundreds of ticks in a moment.
#include "editor/BackgroundThread.h"
#include "platform/UiQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zelvo::test {

// Drains the queue until pred holds; false when ms milliseconds pass first.
inline bool DrainUntil(ManualUiQueue& queue, const std::function<bool()>& pred, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        queue.DrainWaiting(2);
    }
    return true;
}

// Counts what the thread would have waited. The lock is let go for a moment each time, as a
// real wait does.
struct NoSleep : ThreadWaits {
    void Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable&, int Ms,
              const std::function<bool()>&) override
    {
        waits += Ms;
        Lock.unlock();
        std::this_thread::yield();
        Lock.lock();
    }
    std::atomic<long long> waits{0};
};

} // namespace zelvo::test
