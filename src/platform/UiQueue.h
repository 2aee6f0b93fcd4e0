#pragma once
// The one way a worker thread hands work to the user-interface thread: a queued
// call (Post) or a synchronized call that waits for the UI thread to run it (Send).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zelvo {

class UiQueue {
public:
    virtual ~UiQueue() = default;
    // Runs fn later on the UI thread; returns at once.
    virtual void Post(std::function<void()> fn) = 0;
    // Runs fn on the UI thread and returns when it has run. Called on the UI
    // thread itself it runs fn at once, so a synchronized call cannot deadlock.
    virtual void Send(std::function<void()> fn) = 0;
};

// A queue whose calls run when the owner drains it: the UI thread of tests and of
// headless use. The thread that constructs it counts as the UI thread.
class ManualUiQueue final : public UiQueue {
public:
    ManualUiQueue();
    void Post(std::function<void()> fn) override;
    void Send(std::function<void()> fn) override;
    // Runs every call queued so far (and those they queue); returns how many ran.
    int Drain();
    // Waits up to `ms` milliseconds for a call to arrive, then drains.
    int DrainWaiting(int ms);

private:
    std::thread::id ui_thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> calls_;
};

} // namespace zelvo
