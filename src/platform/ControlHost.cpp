// The default clock of a control host: the monotonic clock in milliseconds.
#include "platform/ControlHost.h"

#include <chrono>

namespace zelvo {

std::uint32_t ControlHost::TickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace zelvo
