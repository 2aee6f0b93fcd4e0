// The control's side of the gutter, kept in editor/ as the hex view's side is: what the
// gutter reads through its host, the fold marker shapes it asks the control to draw, and the
// control's gutter settings, which repaint.
#include "editor/QXMemo.h"

#include "platform/ControlHost.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "textbuf/QXMemoStrings.h"
#include "view/GutterHost.h"
#include "view/QXMemoColors.h"
#include "view/QXMemoGutter.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The marker kinds: their shape, pen (in scale units), fill and size.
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

} // namespace

// The control as its gutter sees it.
class TQXCustomMemo::GutterHostView final : public zelvo::GutterHost {
public:
    explicit GutterHostView(TQXCustomMemo& Memo) : m(Memo) {}

    TQXMemoStrings& Lines() override { return *m.FLines; }
    int GetLineFromRow(int Row) override { return m.GetLineFromRow(Row, true); }
    bool Closing() const override { return m.FClosing; }

    const MemoGutterState& GutterState() const override { return m.GutterState(); }
    const MemoViewState& ViewState() const override { return m.ViewState(); }
    const MemoFoldState& FoldState() const override { return m.FoldState(); }
    const MemoCaretState& CaretState() const override { return m.CaretState(); }
    const TQXCustomMemoStyles* Styles() const override { return m.FStyles; }
    bool FoldingInForce() const override { return m.FoldingInForce(); }
    bool FoldComments() const override { return m.FFoldComments; }
    bool HighlightFoldBlock() const override { return m.FHighlightFoldBlock; }
    bool WordWrap() const override { return m.FWordWrap; }
    bool ForceWrap() const override { return m.FForceWrap; }

    int ClientHeight() const override { return m.ClientHeight(); }
    int RulerHeight() const override { return m.RulerHeight(); }
    void InvalidateRect(const TRect& Rect) override { m.FHost.InvalidateRect(&Rect); }
    std::unique_ptr<zelvo::ImageSurface> CreateImage(int Width, int Height) override
    {
        return m.FHost.Surfaces().CreateImage(Width, Height);
    }

    void SetGutterWidth(int Width) override { m.FGutterWidth = Width; }
    void RepositionCaret() override { m.FRepositionCaret = true; }
    void FoldMarkerFadeStep() override
    {
        auto& step = m.FoldNodesVisibilityRec;
        if (m.FoldNodeFadeTimer)
            m.FoldNodeFadeTimer->SetEnabled(step.Inc > 0);
        if (step.Inc > 0)
            --step.Inc;
    }
    void DrawFoldMarker(zelvo::Surface& Canvas, TColor Color, int State, int Kind, const TRect& Rect) override
    {
        m.DrawFoldMarker(Canvas, Color, State, Kind, Rect);
    }

private:
    TQXCustomMemo& m;
};

std::unique_ptr<zelvo::GutterHost> TQXCustomMemo::MakeGutterHost()
{
    return std::make_unique<GutterHostView>(*this);
}

void TQXCustomMemo::CalcSetGutterWidth()
{
    // Rows wrapped to the window follow a width change at the next paint (FollowTextAreaWidth).
    if (FGutter)
        FGutter->CalcSetGutterWidth();
}

void TQXCustomMemo::PaintGutter(zelvo::Surface* Canvas)
{
    if (FClosing || !Canvas || !FGutter)
        return;
    FGutter->Paint(*Canvas, -1, false, -1);
}

void TQXCustomMemo::DrawFoldMarker(zelvo::Surface& Canvas, TColor Color, int State, int Kind,
                                   const TRect& Rect)
{
    if (Kind < 0 || Kind >= kMarkerKindCount)
        return;
    const MarkerKind& k = kMarkerKinds[Kind];
    const bool closed = State == 1;
    if (Color == clNone) {
        Color = FMarginLineColor;
        if (k.StyleColor || Color == clNone) {
            // Half way between the gutter's text and the background, lighter when closed, on a
            // dark interface style; a muted button text on a light one.
            TColor p = Average(FGutterTextColor, FBkColor);
            if (closed)
                p = Average(Average(p, clWindow), p);
            else
                p = Average(p, clWindowText);
            const TColor q = Average(clBtnText, clBtnFace);
            Color = IsDark(clBtnFace) && !IsDark(clWindow) ? p : Average(clBtnText, q);
        }
    }
    Color = ColorToRGB(Color);

    const double scale = FCurrentDPI / 96.0;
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
    const double e = FCharSpaceEx / 2;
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
    using zelvo::PointF;
    switch (k.Shape) {
    case MarkerShape::Box: {
        const double x = x0 + scale, y = y0 + scale, s = side - 2 * scale;
        Canvas.SmoothPolyline({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, true, Color, pen);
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
        Canvas.SmoothPolyline(path, true, Color, pen);
        break;
    }
    }
}

bool TQXCustomMemo::IsLineChanged(int line) const
{
    return line >= 0 && line < FLines->Count() && FLines->ReadLineAttribute(line).Changed();
}

bool TQXCustomMemo::IsLineChangedAndSaved(int line) const
{
    return line >= 0 && line < FLines->Count() && FLines->ReadLineAttribute(line).ChangeSaved();
}

TRect TQXCustomMemo::GetGutterRect(const TRect& textRect) const
{
    return {textRect.Left - FGutterWidth, textRect.Top, textRect.Left - FMargin - FCellSize.H + 2,
            textRect.Bottom};
}

void TQXCustomMemo::SetGutterColor(TColor Value)
{
    if (Value == FGutterColor)
        return;
    FGutterColor = Value;
    if (FGutter)
        FGutter->Invalidate();
}

void TQXCustomMemo::SetGutterColorTo(TColor Value)
{
    FGutterColorTo = Value;
    Invalidate();
}

void TQXCustomMemo::SetEnableLeftMargin(bool Value)
{
    if (Value == FEnableLeftMargin)
        return;
    FEnableLeftMargin = Value;
    CalcSetGutterWidth();
    ResizeEditor();
    Invalidate();
}

void TQXCustomMemo::SetLineNumbers(bool Value)
{
    FLineNumbers = Value;
    Invalidate();
}

void TQXCustomMemo::SetLineNumberStart(int Value)
{
    if (Value < 0 || Value == FLineNumberStart)
        return;
    FLineNumberStart = Value;
    Invalidate();
}

void TQXCustomMemo::SetNumEveryLine(bool Value)
{
    if (Value == FNumEveryLine)
        return;
    FNumEveryLine = Value;
    Invalidate();
}

void TQXCustomMemo::SetShowLineChanges(bool Value)
{
    if (Value == FShowLineChanges)
        return;
    FShowLineChanges = Value;
    Invalidate();
}

void TQXCustomMemo::SetLineChangedColors(TColor Changed, TColor ChangedAndSaved)
{
    FLineChangedColor = Changed;
    FLineChangedSavedColor = ChangedAndSaved;
    Invalidate();
}

void TQXCustomMemo::SetBookmarkColor(TColor Value)
{
    if (Value == FBookmarkColor)
        return;
    FBookmarkColor = Value;
    Invalidate();
}

void TQXCustomMemo::SetDisplayWrapMarkers(bool Value)
{
    if (Value == FDisplayWrapMarkers)
        return;
    FDisplayWrapMarkers = Value;
    Invalidate();
}

void TQXCustomMemo::SetMarginLine(TMarginLineType Value, TColor Color)
{
    FMarginLine = Value;
    FMarginLineColor = Color;
    Invalidate();
}

void TQXCustomMemo::SetHighlightFoldBlock(bool Value)
{
    FHighlightFoldBlock = Value;
    ThreadWorkCame();
    Invalidate();
}

void TQXCustomMemo::SetAlwaysShowFoldNodes(bool Value)
{
    FAlwaysShowFoldNodes = Value;
    if (Value)
        SetFoldNodesVisible(true); // stops a fade under way
}

void TQXCustomMemo::UpdateGutterBounds()
{
    if (FBorderStyle == bsSingle) {
        const int inset = FCtl3D ? 2 : 1;
        FGutter->SetBounds(inset, inset, FGutterWidth);
    } else {
        FGutter->SetBounds(0, 0, FGutterWidth + 2);
    }
}
