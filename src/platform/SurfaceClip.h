#pragma once
// A clip region as a set of disjoint rectangles: enough for the painters, which only
// intersect with rectangles and cut rectangles out (a document-map strip, a caret cell).
#include "platform/SurfaceTypes.h"

#include <vector>

namespace zelvo {

class ClipRegion {
public:
    ClipRegion() = default;
    explicit ClipRegion(const TRect& rect);

    void Intersect(const TRect& rect);
    void Subtract(const TRect& rect);
    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(int x, int y) const;
    TRect BoundingRect() const;
    const std::vector<TRect>& Rects() const { return rects_; }

private:
    std::vector<TRect> rects_;
};

} // namespace zelvo
