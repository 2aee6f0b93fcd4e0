/*
 * Holds the drawing state that surfaces share, and the arithmetic for colours, scaling, tab stops
 * and hit-testing. Clip changes also raise clipDirty_, which marks the region as not yet applied
 * by the implementation. Save and Restore stack whole copies of the state, but not the pen
 * position, which is kept outside it.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

TColor ColorToRGB(TColor color)
{
    // The classic light scheme, indexed by system colour number.
    static constexpr std::array<TColor, 31> system = {
        RGBColor(200, 200, 200), RGBColor(0, 0, 0),       RGBColor(153, 180, 209), RGBColor(191, 205, 219),
        RGBColor(240, 240, 240), RGBColor(255, 255, 255), RGBColor(100, 100, 100), RGBColor(0, 0, 0),
        RGBColor(0, 0, 0),       RGBColor(0, 0, 0),       RGBColor(180, 180, 180), RGBColor(244, 247, 252),
        RGBColor(171, 171, 171), RGBColor(0, 120, 215),   RGBColor(255, 255, 255), RGBColor(240, 240, 240),
        RGBColor(160, 160, 160), RGBColor(109, 109, 109), RGBColor(0, 0, 0),       RGBColor(0, 0, 0),
        RGBColor(255, 255, 255), RGBColor(105, 105, 105), RGBColor(227, 227, 227), RGBColor(0, 0, 0),
        RGBColor(255, 255, 225), RGBColor(0, 0, 0),       RGBColor(0, 102, 204),   RGBColor(185, 209, 234),
        RGBColor(215, 228, 242), RGBColor(51, 153, 255),  RGBColor(240, 240, 240)};
    // A high byte of $FF marks a system colour whose number is the low byte: $FF00000D gives entry
    // 13, RGB 0, 120, 215. Numbers past the table give black.
    if ((static_cast<std::uint32_t>(color) >> 24) == 0xFF) {
        std::uint32_t index = static_cast<std::uint32_t>(color) & 0xFF;
        return index < system.size() ? system[index] : clBlack;
    }
    if (color == clNone)
        return clBlack;
    return color & 0xFFFFFF;
}

int MulDivRound(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return 0;
    // The product is formed in double, so it cannot overflow int. Halves round away from zero: 5 *
    // 1 / 2 gives 3, and -5 gives -3.
    return static_cast<int>(std::lround(static_cast<double>(Number) * Numerator / Denominator));
}

namespace zelvo {

int NextTabStop(int x, int width, int origin)
{
    if (width <= 0)
        return x;
    // Floor division, so stops left of the origin are found as well.
    long long d = static_cast<long long>(x) - origin;
    // With x -5, origin 0 and width 8, k is -1 and the stop -8; that is not right of x, so one
    // width is added and the result is 0. An x already on a stop moves on to the next one.
    long long k = d >= 0 ? d / width : -((-d + width - 1) / width);
    long long stop = origin + k * width;
    if (stop <= x)
        stop += width;
    return static_cast<int>(stop);
}

RunHit HitTestClusters(const std::vector<RunCluster>& clusters, int x)
{
    const RunCluster* best = nullptr;
    long long bestDistance = 0;
    for (const RunCluster& c : clusters) {
        int left = std::min(c.lead, c.trail);
        int right = std::max(c.lead, c.trail);
        long long distance = x < left ? left - x : (x >= right ? x - right + 1 : 0);
        // A cluster without width holds no pixel, so it is ranked one further away and loses to a
        // neighbour that does hold x. On equal distances the earlier cluster stays.
        if (right == left)
            distance = std::abs(x - left) + 1;
        if (!best || distance < bestDistance) {
            best = &c;
            bestDistance = distance;
        }
    }
    if (!best)
        return {};
    // Compare in half pixels, measuring from the centre of pixel x.
    long long centre = 2LL * x + 1;
    // Doubling keeps the half pixel in integers. For lead 0 and trail 8, x 3 has centre 7 and is
    // leading (7 against 9), while x 4 has centre 9 and is trailing. A tie counts as leading.
    bool trailing = std::llabs(centre - 2LL * best->trail) < std::llabs(centre - 2LL * best->lead);
    return {best->cp, trailing ? best->length : 0};
}

void Surface::SetPenColor(TColor color)
{
    state_.penColor = color;
}
void Surface::SetPenWidth(int width)
{
    state_.penWidth = width < 1 ? 1 : width;
}
void Surface::SetPenStyle(PenStyle style)
{
    state_.penStyle = style;
}

void Surface::SetBrushColor(TColor color)
{
    state_.brushColor = color;
    state_.brushStyle = BrushStyle::Solid;
}

void Surface::SetBrushStyle(BrushStyle style)
{
    state_.brushStyle = style;
}
void Surface::SetFont(const FontSpec& font)
{
    state_.font = font;
}
void Surface::SetFontColor(TColor color)
{
    state_.fontColor = color;
}

TRect Surface::ClipRect() const
{
    return state_.clipped ? state_.clip.BoundingRect() : Bounds();
}

ClipRegion& Surface::ClipToChange()
{
    if (!state_.clipped) {
        // Starting from the whole target gives ExcludeClip something to cut from; an unclipped
        // state holds an empty region.
        state_.clip = ClipRegion(Bounds());
        state_.clipped = true;
    }
    clipDirty_ = true;
    return state_.clip;
}

void Surface::IntersectClip(const TRect& rect)
{
    ClipToChange().Intersect(rect);
}
void Surface::ExcludeClip(const TRect& rect)
{
    ClipToChange().Subtract(rect);
}

void Surface::SetClip(const TRect& rect)
{
    // Replaces the region, so unlike IntersectClip it can also widen the clip.
    state_.clip = ClipRegion(rect);
    state_.clipped = true;
    clipDirty_ = true;
}

void Surface::ResetClip()
{
    state_.clip = ClipRegion();
    state_.clipped = false;
    clipDirty_ = true;
}

void Surface::Save()
{
    saved_.push_back(state_);
}

void Surface::Restore()
{
    // A Restore without a matching Save changes nothing.
    if (saved_.empty())
        return;
    FontSpec oldFont = state_.font;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    clipDirty_ = true;
    if (!(oldFont == state_.font)) {
        FontSpec restored = state_.font;
        // The old font goes back first, so an override of SetFont that compares with the current
        // font still sees a change.
        state_.font = oldFont;
        SetFont(restored); // lets implementations rebuild their font
    }
}

void Surface::MoveTo(int x, int y)
{
    penPos_ = {x, y};
}

void Surface::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty())
        return;
    // A single point only moves the pen. Each LineTo has to leave the pen at its end point, where
    // the next segment starts.
    MoveTo(points.front().X, points.front().Y);
    for (size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
}

void Surface::DrawImage(int x, int y, const ImageSurface& src)
{
    DrawImage(x, y, src, src.Bounds());
}

} // namespace zelvo
