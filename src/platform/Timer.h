#pragma once
// A repeating timer of a control. The control sets its interval and switches it on and
// off; the platform calls Fire at every tick on the user-interface thread. The state lives
// here so every implementation keeps the same rules; an implementation only applies it.
#include <functional>

namespace zelvo {

class Timer {
public:
    // The interval a timer has before anyone sets one.
    static constexpr int DefaultInterval = 1000;

    virtual ~Timer() = default;
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void SetInterval(int ms);
    void SetEnabled(bool enabled);
    // Stops and starts again, so that the interval counts from now.
    void Restart()
    {
        SetEnabled(false);
        SetEnabled(true);
    }

    // Runs OnTimer when the timer is enabled; a disabled timer's late tick does nothing.
    void Fire();

    std::function<void()> OnTimer;

protected:
    // Called after the interval or the enabled state changed.
    virtual void Apply() = 0;

private:
    int interval_ = DefaultInterval;
    bool enabled_ = false;
};

// A timer that ticks only when told to: for tests and controls without a window.
class ManualTimer final : public Timer {
protected:
    void Apply() override {}
};

} // namespace zelvo
