/*
 * Makes windowless timers and scroll bars, and notes repaint and focus requests in the host's
 * state.
 */
#include "platform/HeadlessControlHost.h"

namespace zelvo {

std::unique_ptr<Timer> HeadlessControlHost::CreateTimer()
{
    return std::make_unique<ManualTimer>();
}

std::unique_ptr<ScrollBar> HeadlessControlHost::CreateScrollBar(ScrollBarKind kind)
{
    return std::make_unique<HeadlessScrollBar>(kind);
}

void HeadlessControlHost::InvalidateRect(const TRect* rect)
{
    invalidated_.push_back(rect ? *rect : TRect{0, 0, bounds_.Width(), bounds_.Height()});
}

void HeadlessControlHost::SetFocus()
{
    listFocused_ = false;
    // The completion list has lost focus even when this returns early; focusRequests_ counts only
    // calls that moved focus here.
    if (!canFocus_ || focused_)
        return;
    focused_ = true;
    ++focusRequests_;
}

bool HeadlessControlHost::KeyPressed(int vk) const
{
    return keys_.count(vk) != 0;
}

} // namespace zelvo
