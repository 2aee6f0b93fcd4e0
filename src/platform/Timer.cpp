/*
 * Setters store the new value before calling Apply, and skip Apply when nothing changed, so
 * repeated calls cost nothing.
 */
#include "platform/Timer.h"

namespace zelvo {

void Timer::SetInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    Apply();
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Apply();
}

void Timer::Fire()
{
    if (enabled_ && OnTimer)
        OnTimer();
}

} // namespace zelvo
