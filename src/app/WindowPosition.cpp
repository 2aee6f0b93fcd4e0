/*
 * Computes a window's starting rectangle in three steps: the start point is checked against the
 * virtual screen, the size is scaled to the monitor's resolution, and the result may then be moved
 * to the monitor nearest the mouse. The last step relies on the first two, since it compares the
 * corrected point and centres the scaled size.
 */
#include "app/WindowPosition.h"

#include "textbuf/QXIniFiles.h"

#include <climits>
#include <cmath>

namespace zelvo {

namespace {

// The distance from a 100 x 100 square at p to a rectangle; 0 when they meet.
long long DistanceToSquare(const TRect& r, const TPoint& p)
{
    // Each axis contributes the gap between the square and the rectangle. With a left edge at 1920
    // and p.X at 1700 the square ends at 1800, so the gap is 120. The squared sum is enough for
    // comparing, and long long gives the squares room.
    const long long dx = p.X + 100 < r.Left ? r.Left - (p.X + 100) : (p.X > r.Right ? p.X - r.Right : 0);
    const long long dy = p.Y + 100 < r.Top ? r.Top - (p.Y + 100) : (p.Y > r.Bottom ? p.Y - r.Bottom : 0);
    return dx * dx + dy * dy;
}

// The index of the monitor nearest to a 100 x 100 square at p (the first of equals).
std::size_t NearestMonitor(const std::vector<TRect>& monitors, const TPoint& p)
{
    // An empty list also yields 0, so the caller must make sure there is a monitor before using
    // the index.
    std::size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long d = DistanceToSquare(monitors[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

TWindowPlacement SetWindowPosition(TCustomIniFile& ini, const WindowScreens& screens, int X, int Y)
{
    const TRect& bounds = screens.virtualScreen;
    if (X < bounds.Left || X > bounds.Right - 100)
        X = 0;
    if (Y < bounds.Top || Y > bounds.Bottom - 100)
        Y = 0;
    // A resolution of zero or less counts as 96, a scale of 1. At 144 the scale is 1.5, and a
    // stored width of 800 becomes 1200.
    const double scale = (screens.pixelsPerInch > 0 ? screens.pixelsPerInch : 96) / 96.0;
    int width =
        static_cast<int>(std::lround(ini.ReadInteger(u"Window", u"Width", bounds.Width() * 3 / 4) * scale));
    int height =
        static_cast<int>(std::lround(ini.ReadInteger(u"Window", u"Height", bounds.Height() * 3 / 4) * scale));
    if (ini.ReadBool(u"Customize", u"OpenOnActiveMon", false) && !screens.monitors.empty()) {
        const std::size_t underMouse = NearestMonitor(screens.monitors, screens.mouse);
        if (underMouse != NearestMonitor(screens.monitors, TPoint{X, Y})) {
            const TRect& m = screens.monitors[underMouse];
            X = m.Left;
            Y = m.Top;
            // Shrinking comes before centring, so that the offset added below is not negative: a
            // width of 2000 on a monitor 1920 wide becomes 1870 and starts 25 pixels from its left
            // edge.
            if (width > m.Width())
                width = m.Width() - 50;
            if (height > m.Height())
                height = m.Height() - 50;
            X += (m.Width() - width) / 2;
            Y += (m.Height() - height) / 2;
        }
    }
    TWindowPlacement placement;
    placement.rcNormalPosition = TRect{X, Y, X + width, Y + height};
    return placement;
}

} // namespace zelvo
