/*
 * Calls from any thread go into one mutex-guarded deque and run, oldest first, on whichever thread
 * calls Drain. Send builds on Post: off the UI thread it queues a wrapper and blocks on a future
 * until a drain has run it, so some thread has to keep draining.
 */
#include "platform/UiQueue.h"

#include <chrono>
#include <future>

namespace zelvo {

ManualUiQueue::ManualUiQueue() : ui_thread_(std::this_thread::get_id()) {}

void ManualUiQueue::Post(std::function<void()> fn)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(fn));
    }
    arrived_.notify_all();
}

void ManualUiQueue::Send(std::function<void()> fn)
{
    if (std::this_thread::get_id() == ui_thread_) {
        fn();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    Post([&] {
        try {
            fn();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

int ManualUiQueue::Drain()
{
    int ran = 0;
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty())
                return ran;
            // The call is moved out and run with the mutex released, since it may itself Post and
            // take it.
            next = std::move(calls_.front());
            calls_.pop_front();
        }
        next();
        ++ran;
    }
}

int ManualUiQueue::DrainWaiting(int ms)
{
    {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !calls_.empty(); });
    }
    return Drain();
}

} // namespace zelvo
