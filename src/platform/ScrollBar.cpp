/*
 * Keeps the scroll position inside its range and calls Apply after a state change, so that the
 * shown bar follows. A user's move ends in SetPosition like a move from code, and OnChange comes
 * after Apply.
 */
#include "platform/ScrollBar.h"

#include <algorithm>

namespace zelvo {

int ScrollBar::Clamped(int position) const
{
    // The last position still shows a full page: 0 to 100 with page 10 ends at 91. A page larger
    // than the range leaves only min_.
    const int last = std::max(min_, max_ - std::max(pageSize_ - 1, 0));
    return std::clamp(position, min_, last);
}

void ScrollBar::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Apply();
}

void ScrollBar::SetParams(int min, int max, int pageSize)
{
    min_ = min;
    max_ = std::max(min, max);
    pageSize_ = std::max(pageSize, 0);
    const int old = position_;
    position_ = Clamped(position_);
    Apply();
    if (position_ != old && OnChange)
        OnChange();
}

void ScrollBar::SetPosition(int position)
{
    position = Clamped(position);
    if (position == position_)
        return;
    position_ = position;
    Apply();
    if (OnChange)
        OnChange();
}

void ScrollBar::SetSmallChange(int value)
{
    smallChange_ = value;
    Apply();
}

void ScrollBar::SetThickness(int pixels)
{
    thickness_ = pixels;
    Apply();
}

void ScrollBar::SetBounds(const TRect& bounds)
{
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    Apply();
}

void ScrollBar::UserScroll(TScrollCode code, int position)
{
    if (OnScroll)
        OnScroll(code, position);
    SetPosition(position);
}

} // namespace zelvo
