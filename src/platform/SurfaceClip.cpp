/*
 * Keeps a clip area as non-empty rectangles that do not overlap. Intersect and Subtract each build
 * a new list and swap it in, so rects_ is never altered while it is being walked. After
 * construction the area can only shrink.
 */
#include "platform/SurfaceClip.h"

#include <algorithm>

TRect IntersectRects(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Disjoint inputs give inverted edges (0..5 with 8..12 gives Left 8, Right 5), so they become
    // the all-zero rectangle.
    return r.IsEmpty() ? TRect{} : r;
}

namespace zelvo {

ClipRegion::ClipRegion(const TRect& rect)
{
    if (!rect.IsEmpty())
        rects_.push_back(rect);
}

void ClipRegion::Intersect(const TRect& rect)
{
    std::vector<TRect> kept;
    for (const TRect& r : rects_) {
        TRect i = IntersectRects(r, rect);
        if (!i.IsEmpty())
            kept.push_back(i);
    }
    rects_.swap(kept);
}

void ClipRegion::Subtract(const TRect& cut)
{
    std::vector<TRect> kept;
    for (const TRect& r : rects_) {
        TRect i = IntersectRects(r, cut);
        if (i.IsEmpty()) {
            kept.push_back(r);
            continue;
        }
        // Up to four pieces around the cut: full-width bands above and below, then the
        // parts left and right of it within the cut's rows.
        const TRect pieces[] = {{r.Left, r.Top, r.Right, i.Top},
                                {r.Left, i.Bottom, r.Right, r.Bottom},
                                {r.Left, i.Top, i.Left, i.Bottom},
                                {i.Right, i.Top, r.Right, i.Bottom}};
        // Cutting {2,2,4,4} from {0,0,10,10} leaves {0,0,10,2}, {0,4,10,10}, {0,2,2,4} and
        // {4,2,10,4}. A cut reaching an edge makes that piece empty.
        for (const TRect& p : pieces)
            if (!p.IsEmpty())
                kept.push_back(p);
    }
    rects_.swap(kept);
}

bool ClipRegion::Contains(int x, int y) const
{
    return std::any_of(rects_.begin(), rects_.end(), [&](const TRect& r) { return r.Contains(x, y); });
}

TRect ClipRegion::BoundingRect() const
{
    if (rects_.empty())
        return {};
    // Starting from a zero rectangle would wrongly pull the origin into the bounds.
    TRect b = rects_.front();
    for (const TRect& r : rects_) {
        b.Left = std::min(b.Left, r.Left);
        b.Top = std::min(b.Top, r.Top);
        b.Right = std::max(b.Right, r.Right);
        b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    return b;
}

} // namespace zelvo
