#pragma once
// A scroll bar of a control. The control owns its range, page and position and reads what
// the user did through OnScroll (the scroll code and the thumb position, as the bar's
// messages carry them) and OnChange (the position changed). An implementation shows the
// state and reports the user's moves.
#include "platform/SurfaceTypes.h"

#include <functional>

namespace zelvo {

enum class ScrollBarKind { Horizontal, Vertical };

// The scroll codes of a scroll message.
enum TScrollCode : int {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scPosition = 4,
    scTrack = 5,
    scTop = 6,
    scBottom = 7,
    scEndScroll = 8,
};

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    explicit ScrollBar(ScrollBarKind kind) : kind_(kind) {}
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    ScrollBarKind Kind() const { return kind_; }
    bool Visible() const { return visible_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageSize() const { return pageSize_; }
    int Position() const { return position_; }
    int SmallChange() const { return smallChange_; }
    // Thickness in pixels: the width of a vertical bar, the height of a horizontal one.
    int Thickness() const { return thickness_; }
    // Where the control placed the bar, in its client pixels.
    const TRect& Bounds() const { return bounds_; }

    void SetVisible(bool visible);
    // Sets the range and page; the position is kept inside the new range.
    void SetParams(int min, int max, int pageSize);
    // Moves the thumb; raises OnChange when the position changed.
    void SetPosition(int position);
    void SetSmallChange(int value);
    void SetThickness(int pixels);
    void SetBounds(const TRect& bounds);

    // The user moved the bar: code and the position the move asks for, which the handler
    // may change (the bar then shows the handler's value).
    std::function<void(TScrollCode code, int& position)> OnScroll;
    std::function<void()> OnChange;
    // The mouse pointer entered or left the bar (auto-hidden bars show and hide on these).
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    // For implementations: the user's move, reported through OnScroll and then applied.
    void UserScroll(TScrollCode code, int position);

protected:
    virtual void Apply() = 0;

private:
    int Clamped(int position) const;

    ScrollBarKind kind_;
    bool visible_ = false;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int position_ = 0;
    int smallChange_ = 1;
    int thickness_ = 17;
    TRect bounds_;
};

// A scroll bar that shows nothing: for tests and controls without a window.
class HeadlessScrollBar final : public ScrollBar {
public:
    using ScrollBar::ScrollBar;

protected:
    void Apply() override {}
};

} // namespace zelvo
