// The fold-mark icon styles: their shapes, pens, sizes and colours.
#include "view/FoldMarkIcon.h"

#include "platform/Surface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace zelvo {

namespace {

TColor Average(TColor A, TColor B)
{
    A = ColorToRGB(A);
    B = ColorToRGB(B);
    return RGBColor((GetRValue(A) + GetRValue(B)) / 2, (GetGValue(A) + GetGValue(B)) / 2,
                    (GetBValue(A) + GetBValue(B)) / 2);
}

bool IsDark(TColor C)
{
    C = ColorToRGB(C);
    return (GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3 < 128;
}

// The styles: their shape, pen (in scale units), fill and size.
enum class MarkerShape { Box, Chevron, Triangle };
struct MarkerKind {
    MarkerShape Shape;
    int Pen;
    bool Filled;
    bool Small;
    bool StyleColor; // without a colour of its own it takes the interface style's
};
constexpr MarkerKind kMarkerKinds[] = {
    {MarkerShape::Box, 1, false, false, false},      {MarkerShape::Box, 1, false, false, true},
    {MarkerShape::Chevron, 2, false, false, false},  {MarkerShape::Chevron, 2, false, false, true},
    {MarkerShape::Triangle, 1, false, false, false}, {MarkerShape::Triangle, 1, false, false, true},
    {MarkerShape::Triangle, 2, true, false, false},  {MarkerShape::Triangle, 2, true, false, true},
    {MarkerShape::Triangle, 2, false, false, false}, {MarkerShape::Triangle, 2, false, false, true},
    {MarkerShape::Chevron, 2, false, true, false},   {MarkerShape::Box, 1, false, true, false},
    {MarkerShape::Triangle, 1, false, true, false},  {MarkerShape::Triangle, 2, true, true, false},
};
constexpr int kMarkerKindCount = static_cast<int>(std::size(kMarkerKinds));
static_assert(kMarkerKindCount == kFoldIconMax + 1);

} // namespace

TColor FoldIconColor(int style, bool closed, TColor color, TColor margin, TColor text, TColor background)
{
    if (color != clNone || style < 0 || style >= kMarkerKindCount)
        return color;
    color = margin;
    if (kMarkerKinds[style].StyleColor || color == clNone) {
        // Half way between the gutter's text and the background, lighter when closed, on a
        // dark interface style; a muted button text on a light one.
        TColor p = Average(text, background);
        if (closed)
            p = Average(Average(p, clWindow), p);
        else
            p = Average(p, clWindowText);
        const TColor q = Average(clBtnText, clBtnFace);
        color = IsDark(clBtnFace) && !IsDark(clWindow) ? p : Average(clBtnText, q);
    }
    return color;
}

void DrawFoldIcon(Surface& Canvas, TColor Color, int State, int Kind, const TRect& Rect, double scale,
                  double e, TColor Border)
{
    if (Kind < 0 || Kind >= kMarkerKindCount)
        return;
    const MarkerKind& k = kMarkerKinds[Kind];
    const bool closed = State == 1;
    Color = ColorToRGB(Color);
    const TColor edge = Border == clNone ? Color : ColorToRGB(Border);

    const double pen = std::max(std::trunc(scale * k.Pen), 1.0);
    int w = Rect.Width(), h = Rect.Height();
    if (k.Shape == MarkerShape::Box) {
        if (h < 15)
            w = h = 15;
        if (k.Pen == 1) {
            h -= h % 2;
            w -= w % 2;
        }
    }
    const int inset = k.Shape == MarkerShape::Box ? static_cast<int>(std::lround((h - e) / 7.2))
                                                  : static_cast<int>(std::lround(h / 6.0));
    const double shrink = inset + e + (k.Small ? scale : 0);
    // The shapes are laid out with pixel centres on whole coordinates, so that one-pixel lines
    // fall on a pixel row instead of smearing over two: half a pixel moves them onto the
    // surface's grid, whose whole coordinates are pixel edges.
    const double x0 = Rect.Left + 0.5 + shrink;
    const double y0 = Rect.Top + (Rect.Height() - w) / 2 + 0.5 + shrink;
    const double side = w - 2 * shrink;
    if (side <= 0)
        return;
    switch (k.Shape) {
    case MarkerShape::Box: {
        const double x = x0 + scale, y = y0 + scale, s = side - 2 * scale;
        Canvas.SmoothPolyline({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, true, edge, pen);
        const double d = inset + k.Pen;
        const double cx = x0 + side / 2, cy = y0 + side / 2;
        Canvas.SmoothPolyline({{x0 + d, cy}, {x0 + side - d, cy}}, false, Color, pen);
        if (closed)
            Canvas.SmoothPolyline({{cx, y0 + d}, {cx, y0 + side - d}}, false, Color, pen);
        break;
    }
    case MarkerShape::Chevron:
        if (closed)
            Canvas.SmoothPolyline(
                {{x0 + side / 4, y0}, {x0 + 3 * side / 4, y0 + side / 2}, {x0 + side / 4, y0 + side}}, false,
                Color, pen);
        else
            Canvas.SmoothPolyline(
                {{x0, y0 + side / 4}, {x0 + side / 2, y0 + 3 * side / 4}, {x0 + side, y0 + side / 4}}, false,
                Color, pen);
        break;
    case MarkerShape::Triangle: {
        const std::vector<PointF> path =
            closed ? std::vector<PointF>{{x0 + 1, y0}, {x0 + side, y0 + side / 2}, {x0 + 1, y0 + side}}
                   : std::vector<PointF>{{x0, y0 + 1}, {x0 + side / 2, y0 + side}, {x0 + side, y0 + 1}};
        if (k.Filled)
            Canvas.SmoothFillPolygon(path, Color);
        // An outline-only triangle is all edge: it keeps the marker's colour.
        Canvas.SmoothPolyline(path, true, k.Filled ? edge : Color, pen);
        break;
    }
    }
}

} // namespace zelvo
