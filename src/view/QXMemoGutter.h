#pragma once
// The gutter: the strip left of the text that shows, row by row, line numbers, numbered
// bookmarks and line marks, change bars, wrap markers and the fold markers with their end
// marks. The control owns one; its paint pass asks it for its width before laying out a frame
// and lets it paint itself onto the control's canvas (TQXCustomMemo::PaintGutter).
//
// The gutter paints into an image of its own and copies that in one go, so a repaint of the
// strip never shows half-drawn rows; the image only grows. Its settings and colours live in
// the control (MemoGutterState, MemoViewState), which it reads through its host; the gutter
// keeps only its geometry.
#include "platform/SurfaceTypes.h"
#include "view/GutterHost.h"

#include <memory>

class TTextAttribute;
struct MemoFoldState;
struct MemoGutterState;
struct MemoViewState;
namespace zelvo {
class Surface;
class ImageSurface;
} // namespace zelvo

class TQXGutter {
public:
    // Over the editor it stands in, which the gutter keeps for its lifetime.
    explicit TQXGutter(std::unique_ptr<zelvo::GutterHost> Host);
    ~TQXGutter();
    TQXGutter(const TQXGutter&) = delete;
    TQXGutter& operator=(const TQXGutter&) = delete;

    // The first width, once the control is set up: 0 when disabled; with line numbers the
    // width of the row count in digits plus room for the marks, at least 40; else 40 with a
    // style set and 24 without.
    void Init();
    // The width for the current rows, font and resolution, stored here and in the control.
    void CalcSetGutterWidth();
    // Paints the part of the gutter the canvas's clip covers (an empty clip: all of it; with
    // onlyFoldColumn the fold column between fromY and toY, -1 meaning the top or bottom).
    void Paint(zelvo::Surface& Canvas, int fromY, bool onlyFoldColumn, int toY);
    // A provisional width and a repaint of the strip (after a colour change).
    void Invalidate();
    // The strip in client coordinates; zero width when disabled.
    TRect FullRect() const;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    void SetBounds(int Left, int Top, int Width);
    int LineChangeWidth() const { return FLineChangeWidth; }
    int LineNumberMargin() const { return FLineNumberMargin; }
    // Width of the fold column for the current row height (also without one).
    int FoldColumnWidth() const;
    const zelvo::ImageSurface& Bitmap() const { return *bmp; }

private:
    struct RowColors {
        TColor Mark = clNone; // fold markers
        TColor End = clNone;  // end marks and the block's line
    };
    void PaintLine(const TTextAttribute& Attr, int Line, int RealLine, const TRect& Rect, RowColors Colors,
                   bool bGradient);
    void PaintNumber(const TTextAttribute& Attr, int RealLine, const TRect& Rect);
    void PaintFoldMarks(const TTextAttribute& Attr, const TRect& Rect, RowColors Colors, bool bGradient);
    void DrawVerticalLine(int X, int Top, int Bottom, TColor Color);
    bool HasFoldColumn() const;
    int PenWidth() const;
    // The fade's share (percent) of the marker colour while it runs, else 100.
    int FadePercent() const;

    const MemoGutterState& Settings() const { return Host.GutterState(); }
    const MemoViewState& View() const { return Host.ViewState(); }
    const MemoFoldState& Folds() const { return Host.FoldState(); }

    std::unique_ptr<zelvo::ImageSurface> bmp;
    std::unique_ptr<zelvo::GutterHost> FHostObject;
    zelvo::GutterHost& Host;
    int FLeft = 1, FTop = 0;
    int FWidth = 45, FHeight = 0;
    int FLineChangeWidth = 4;  // the change bar, scaled to the resolution
    int FLineNumberMargin = 2; // between the numbers and the change bar
};
