#pragma once
// The one canvas every painter of the editor draws on: the off-screen images of the text area,
// gutter, ruler and document map, the window itself, and recorded printer pages.
//
// Why it looks the way it does:
// - It keeps state like a device context (pen, brush, font, text colour, clip, pen position)
//   because the painters set a colour once and draw many pieces with it, compare the current
//   colour before changing it, and save and restore pen and brush around decorations.
// - Coordinates are whole device pixels; right and bottom edges are exclusive and lines leave
//   out their end point, so rows, bands and margin lines drawn edge to edge neither overlap nor
//   leave gaps. Only the vector paths (fold markers) use fractional, antialiased coordinates.
// - Text comes in two speeds: plain output and tabbed output for fixed-pitch text that needs
//   no shaping, and shaped runs (analyse once, then measure, hit-test and draw with a selected
//   range) for complex scripts, proportional fonts and caret placement.
// - Images only grow, keep their pixels, can be read and written pixel by pixel (the margin
//   line is drawn only over background pixels) and can be drawn into themselves shifted by
//   whole rows, which lets a scroll reuse the rows already painted.
#include "platform/SurfaceClip.h"
#include "platform/SurfaceTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

class ImageSurface;

// A run of text analysed once on the surface that created it. Positions are UTF-16 code units
// of the run; x is measured from the run's visual left edge.
class ShapedRun {
public:
    virtual ~ShapedRun() = default;
    virtual int Length() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // X of the leading (or trailing) edge of the character at cp; for a right-to-left
    // character the leading edge is its right side. cp at or past the end gives the edge
    // after the last character in reading order; a negative cp gives 0.
    virtual int CpToX(int cp, bool trailing) const = 0;
    // The character under x, with x clamped into the run; an empty run gives {0, 0}.
    virtual RunHit XToCp(int x) const = 0;
    // Draws the run with its top-left corner at (x, y) in the surface's font colour. With
    // options.opaque the rectangle `rect` is first filled with the brush colour; with
    // options.clipped nothing is drawn outside it. The selected range is drawn in its colours.
    virtual void Draw(int x, int y, const TRect& rect, TextOutOptions options,
                      const RunSelection& selection = {}) = 0;
};

struct SurfaceState {
    TColor penColor = clBlack;
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    TColor brushColor = clWhite;
    BrushStyle brushStyle = BrushStyle::Solid;
    FontSpec font;
    TColor fontColor = clBlack;
    ClipRegion clip; // no region: the whole target
    bool clipped = false;
};

class Surface {
public:
    virtual ~Surface() = default;
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The whole target in device pixels, and its resolution (pixels per inch) for fonts.
    virtual TRect Bounds() const = 0;
    virtual int Dpi() const = 0;

    // Pen: lines, frames of Rectangle and RoundRect. Width in pixels.
    virtual void SetPenColor(TColor color);
    virtual void SetPenWidth(int width);
    virtual void SetPenStyle(PenStyle style);
    TColor PenColor() const { return state_.penColor; }
    int PenWidth() const { return state_.penWidth; }
    PenStyle GetPenStyle() const { return state_.penStyle; }

    // Brush: fills and the background of opaque text. Setting a colour makes it solid.
    virtual void SetBrushColor(TColor color);
    virtual void SetBrushStyle(BrushStyle style);
    TColor BrushColor() const { return state_.brushColor; }
    BrushStyle GetBrushStyle() const { return state_.brushStyle; }

    // Font and text colour. Text is drawn on the brush colour when the brush is solid and
    // transparently when it is clear.
    virtual void SetFont(const FontSpec& font);
    virtual void SetFontColor(TColor color);
    const FontSpec& Font() const { return state_.font; }
    TColor FontColor() const { return state_.fontColor; }

    // Clip. ClipRect is the bounding box of the region (the whole target without one).
    TRect ClipRect() const;
    bool HasClip() const { return state_.clipped; }
    virtual void IntersectClip(const TRect& rect);
    virtual void ExcludeClip(const TRect& rect);
    virtual void SetClip(const TRect& rect);
    virtual void ResetClip();
    // Save pushes the whole state (pen, brush, font, colours, clip); Restore pops it.
    virtual void Save();
    virtual void Restore();

    // Lines use the pen; the end point is not drawn. MoveTo sets the pen position.
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const std::vector<TPoint>& points);
    TPoint PenPos() const { return penPos_; }

    virtual void FillRect(const TRect& rect) = 0;  // brush colour, no outline
    virtual void FrameRect(const TRect& rect) = 0; // one-pixel frame in the brush colour
    virtual void Rectangle(const TRect& rect) = 0; // pen outline inside rect, brush inside that
    virtual void RoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) = 0;

    // Antialiased vector paths in fractional pixels, independent of pen and brush.
    virtual void SmoothPolyline(const std::vector<PointF>& points, bool closed, TColor color,
                                double width) = 0;
    virtual void SmoothFillPolygon(const std::vector<PointF>& points, TColor color) = 0;

    // Plain text with its cell's top-left at (x, y).
    virtual TSize TextExtent(std::u16string_view text) = 0;
    int TextWidth(std::u16string_view text) { return TextExtent(text).cx; }
    int TextHeight(std::u16string_view text) { return TextExtent(text).cy; }
    virtual TextMetric GetTextMetrics() = 0;
    // How many leading code units of text fit in maxWidth pixels (never splits a pair).
    virtual int TextFit(std::u16string_view text, int maxWidth) = 0;
    virtual void TextOut(int x, int y, std::u16string_view text) = 0;
    virtual void TextRect(const TRect& rect, int x, int y, std::u16string_view text,
                          TextOutOptions options) = 0;
    // Tabs advance to the next stop at tabOrigin + k x tabWidth (absolute x, strictly right of
    // the current position; tabWidth 0 = eight average character widths). Returns the advance.
    virtual int TabbedTextOut(int x, int y, std::u16string_view text, int tabWidth, int tabOrigin) = 0;
    // The advance of the same text as if it started at x 0.
    virtual int TabbedTextWidth(std::u16string_view text, int tabWidth, int tabOrigin) = 0;

    // Shaped text; null when the text cannot be analysed. A run draws on the surface that made
    // it and must not outlive it.
    virtual std::unique_ptr<ShapedRun> AnalyseRun(std::u16string_view text, const RunOptions& options) = 0;

    // Copies srcRect of an image with its top-left at (x, y); src may be this surface.
    virtual void DrawImage(int x, int y, const ImageSurface& src, const TRect& srcRect) = 0;
    void DrawImage(int x, int y, const ImageSurface& src);

protected:
    const SurfaceState& State() const { return state_; }
    // Set whenever the clip changed; implementations clear it once they applied the clip.
    bool clipDirty_ = true;

private:
    // The clip about to change; without one it starts as the whole target.
    ClipRegion& ClipToChange();

    SurfaceState state_;
    std::vector<SurfaceState> saved_;
    TPoint penPos_;
};

// An off-screen image with 32-bit pixels. It only grows: Grow keeps the pixels it has and
// never makes it smaller, so a painter can ask for the control's size on every pass.
class ImageSurface : public Surface {
public:
    int Width() const { return Bounds().Width(); }
    int Height() const { return Bounds().Height(); }
    virtual void Grow(int width, int height) = 0;
    // Direct pixel access, outside the clip (clNone outside the image).
    virtual TColor Pixel(int x, int y) const = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;
};

// What the platform offers core code for drawing: images, the screen's resolution and the
// installed fonts.
class SurfaceFactory {
public:
    virtual ~SurfaceFactory() = default;
    virtual std::unique_ptr<ImageSurface> CreateImage(int width, int height, int dpi = 96) = 0;
    // Pixels per inch of the monitor showing the editor, and the system's logical resolution
    // that font heights configured at 96 dpi are scaled from.
    virtual int MonitorDpi() const = 0;
    virtual int SystemPpi() const = 0;
    // Case-insensitive test of an installed family name.
    virtual bool HasFontFamily(std::u16string_view family) const = 0;
};

// Next tab stop strictly right of x for stops at origin + k x width (k any integer).
int NextTabStop(int x, int width, int origin);

// One character of a laid-out run: its first code unit, its length in code units and the x
// of its leading and trailing edges (leading right of trailing for right-to-left text).
struct RunCluster {
    int cp = 0;
    int length = 1;
    int lead = 0;
    int trail = 0;
};
// The hit-test every run shares: the character whose extent holds x (the nearest one when
// none does), trailing when the pixel's centre lies nearer its trailing edge.
RunHit HitTestClusters(const std::vector<RunCluster>& clusters, int x);

} // namespace zelvo
