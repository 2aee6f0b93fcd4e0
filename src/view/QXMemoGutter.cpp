// The gutter: its width rule, its paint (background, the line beside the fold column, and
// row by row the numbers, bookmarks, change bars, wrap markers and fold marks), the fold
// marker shapes, the fade of the markers, and the control's gutter settings.
//
// Layout of one gutter row, left to right: the number area (bookmark box, line number), a
// margin M, the change bar C, the fold column F. The fold column's centre line is at W - S.
#include "view/QXMemoGutter.h"

#include "editor/QXMemo.h"
#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Scaled sizes round to the nearest pixel with halves to even, so 120 dpi gives a change bar
// of 5 and a margin of 2 (2.5 goes down).
int RoundScaled(int Value, int Dpi)
{
    const double v = static_cast<double>(Value) * Dpi / 96.0;
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return static_cast<int>(f) + 1;
    if (diff < 0.5)
        return static_cast<int>(f);
    return static_cast<int>(f) % 2 == 0 ? static_cast<int>(f) : static_cast<int>(f) + 1;
}

// An empty document is numbered like one of a single row: its caret still stands on row 1.
int DecimalDigits(int Count)
{
    int digits = 1;
    for (int n = std::max(Count, 1); n >= 10; n /= 10)
        ++digits;
    return digits;
}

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

constexpr char16_t kDot = u'\u00B7';
constexpr char16_t kWrapMark = u'\u00A6';

} // namespace

// --- the gutter object ----------------------------------------------------------------------

MemoGutterState::MemoGutterState() = default;
MemoGutterState::~MemoGutterState() = default;

TQXGutter::TQXGutter(TQXCustomMemo& AMemo) : Memo(AMemo)
{
    bmp = Memo.FHost.Surfaces().CreateImage(FWidth, 1);
}

TQXGutter::~TQXGutter() = default;

bool TQXGutter::HasFoldColumn() const
{
    return Memo.FoldingInForce();
}

int TQXGutter::FoldColumnWidth() const
{
    return std::max(Memo.FCellSize.H - 2, 15);
}

int TQXGutter::PenWidth() const
{
    return std::max(RoundScaled(1, Memo.FCurrentDPI), 1);
}

void TQXGutter::SetBounds(int Left, int Top, int Width)
{
    FLeft = Left;
    FTop = Top;
    FWidth = Width;
}

TRect TQXGutter::FullRect() const
{
    if (!Memo.FEnableLeftMargin)
        return {FLeft, FTop, FLeft, FTop + FHeight};
    return {FLeft, FTop, FLeft + FWidth, FTop + FHeight};
}

void TQXGutter::Init()
{
    int width = 0;
    if (Memo.FEnableLeftMargin) {
        if (Memo.FLineNumbers) {
            bmp->SetFont(Memo.FCanvasFont);
            const int count = Memo.FLines->Count();
            width = bmp->TextWidth(std::u16string(std::u16string_view(u"0000000000", DecimalDigits(count))));
            width = std::max(width + (HasFoldColumn() ? 32 : 20), 40);
        } else {
            width = Memo.FStyles ? 40 : 24;
        }
    }
    Memo.FGutterWidth = FWidth = width;
}

void TQXGutter::CalcSetGutterWidth()
{
    if (!Memo.FEnableLeftMargin) {
        Memo.FGutterWidth = FWidth = 0;
        return;
    }
    const int F = FoldColumnWidth();
    const bool fold = HasFoldColumn();
    FLineChangeWidth = RoundScaled(4, Memo.FCurrentDPI);
    FLineNumberMargin = RoundScaled(2, Memo.FCurrentDPI);
    const int C = FLineChangeWidth, M = FLineNumberMargin;
    int width;
    if (!Memo.FLineNumbers) {
        width = fold ? 2 * F : C + M + 2;
    } else {
        const int digits = DecimalDigits(Memo.FLines->Count()) * Memo.FCellSize.W;
        width = std::max(fold ? F + digits + C + M + 4 : digits + C + M + 6, 40);
    }
    if (width != Memo.FGutterWidth)
        Memo.FRepositionCaret = true;
    Memo.FGutterWidth = FWidth = width;
}

void TQXGutter::Invalidate()
{
    if (Memo.FEnableLeftMargin) {
        if (Memo.FLineNumbers) {
            bmp->SetFont(Memo.FCanvasFont);
            FWidth = bmp->TextWidth(std::u16string(
                         std::u16string_view(u"0000000000", DecimalDigits(Memo.FLines->Count())))) +
                     24;
        } else {
            FWidth = Memo.FStyles ? 40 : 24;
        }
    }
    const TRect r = FullRect();
    Memo.FHost.InvalidateRect(&r);
}

int TQXGutter::FadePercent() const
{
    const auto& fade = Memo.FoldNodesVisibilityRec;
    if (Memo.FAlwaysShowFoldNodes || fade.Inc <= 0)
        return 100;
    return fade.FadeIn ? 80 / fade.Inc : 100 - 80 / fade.Inc;
}

void TQXGutter::DrawVerticalLine(int X, int Top, int Bottom, TColor Color)
{
    bmp->SetBrushColor(Color);
    bmp->FillRect({X, Top, X + PenWidth(), Bottom});
}

// --- paint ------------------------------------------------------------------------------------

void TQXGutter::Paint(zelvo::Surface& Canvas, int fromY, bool onlyFoldColumn, int toY)
{
    TQXCustomMemo& m = Memo;
    if (!m.FEnableLeftMargin) {
        m.FGutterWidth = FWidth = 0;
        return;
    }
    const int H = m.FCellSize.H;
    if (H <= 0)
        return;
    FTop = m.FShowRuler ? m.RulerHeight() + 1 : 0;
    FHeight = m.ClientHeight() - FTop;
    const int widthBefore = m.FGutterWidth;

    TRect clip = Canvas.HasClip() ? Canvas.ClipRect() : TRect{};
    if (clip.IsEmpty()) {
        clip = {0, FTop, FLeft + FWidth, FTop + FHeight};
        if (onlyFoldColumn) {
            clip.Left = FWidth - FoldColumnWidth();
            if (fromY >= 0)
                clip.Top = fromY;
            if (toY >= 0)
                clip.Bottom = toY;
        }
    }
    if (FLeft + FWidth < clip.Left || clip.Bottom < FTop)
        return;
    clip.Top = std::max(clip.Top, FTop);
    const int bandHeight = clip.Height() + 1;
    if (bandHeight <= 1)
        return;

    CalcSetGutterWidth();
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const bool fold = HasFoldColumn();
    const int S = fold ? F / 2 + 1 : 1;
    const int P = PenWidth();
    bmp->Grow(W + FLeft - 1, bandHeight);
    zelvo::FontSpec font = m.FCanvasFont;
    font.weight = 400;
    font.italic = font.underline = font.strikeOut = false;
    bmp->SetFont(font);
    bmp->SetFontColor(m.FGutterTextColor);

    // Background: a repaint that starts well inside the strip only concerns the fold column,
    // which it fills plainly.
    const bool partial = clip.Left > FLeft + 20;
    const bool gradient = m.FGutterColorTo != clNone;
    if (partial || !gradient) {
        bmp->SetBrushColor(m.FGutterColor);
        bmp->FillRect({partial ? clip.Left : 0, 0, W + 1, bandHeight});
    } else {
        const int k = fold ? F - 2 : 2;
        bmp->SetBrushColor(m.FGutterColorTo);
        bmp->FillRect({W - k, 0, W + 1, bandHeight});
        GradientFillRect(*bmp, m.FGutterColor, m.FGutterColorTo, true, {0, 0, W - k, bandHeight},
                         std::max(W - k, 1));
    }

    // The line beside the fold column. The dots keep their parity by the client y, so that
    // partial repaints continue the pattern.
    const int lineX = W - S;
    switch (m.FMarginLine) {
    case mSolid:
        DrawVerticalLine(lineX, 0, bandHeight, m.FMarginLineColor);
        break;
    case mDotted:
        DrawVerticalLine(lineX, 0, bandHeight, m.FBkColor);
        bmp->SetBrushColor(m.FMarginLineColor);
        for (int y = (clip.Top + FTop) % 2; y < bandHeight; y += 2)
            bmp->FillRect({lineX, y, lineX + P, y + 1});
        break;
    case m3d:
        // Shadow and light side by side, so that both show.
        DrawVerticalLine(lineX, 0, bandHeight, clGray);
        DrawVerticalLine(lineX + P, 0, bandHeight, clWhite);
        break;
    case mNone:
        break;
    }

    TQXMemoStrings& lines = *m.FLines;
    const int count = lines.Count();
    const int firstRow = std::max((clip.Top - FTop) / H, 0);
    int line = count > 0 ? m.GetLineFromRow(firstRow, true) : 0;
    int realLine = line < count ? lines.GetRealLine(line) : 0;
    int y = firstRow * H + FTop - clip.Top;

    const TQXCustomMemoStyles* set = m.FStyles;
    const bool markers = m.FFoldNodesVisible && fold;
    const int blockStart = m.FCurFoldStart, blockEnd = m.FCurFoldEnd;
    const bool highlight =
        markers && m.FHighlightFoldBlock && set && blockStart >= 0 && blockStart != blockEnd;
    const int fade = FadePercent();
    while (y < bandHeight && line < count) {
        const TTextAttribute& a = lines.ReadLineAttribute(line);
        const bool hidden = fold && a.Hidden();
        RowColors colors;
        if (highlight && line >= blockStart && line <= blockEnd) {
            if (line == blockStart || line == blockEnd) {
                colors.Mark = colors.End = set->FFoldHighlightColor;
            } else {
                colors.Mark = set->FFoldHighlightColor2;
                colors.End = set->FFoldHighlightColor;
                if (!hidden)
                    DrawVerticalLine(lineX, y, y + H,
                                     BlendColors(set->FFoldHighlightColor, m.FGutterColor, fade));
            }
        }
        if (!hidden)
            PaintLine(a, line, realLine, {partial ? 40 : 0, y, W, y + H}, colors, gradient);
        if (!hidden)
            y += H;
        ++line;
        if (line < count && !lines.GetWrapped(line) && lines.GetLineEnabled(line))
            ++realLine;
    }

    bmp->SetFontColor(m.FFontColor);
    Canvas.DrawImage(0, clip.Top, *bmp, {0, 0, std::min(bmp->Width(), W + FLeft - 1), clip.Height()});

    // One step of the markers' fade per paint; the timer runs while steps remain.
    auto& step = m.FoldNodesVisibilityRec;
    if (m.FoldNodeFadeTimer)
        m.FoldNodeFadeTimer->SetEnabled(step.Inc > 0);
    if (step.Inc > 0)
        --step.Inc;
    if (m.FGutterWidth != widthBefore)
        m.FRepositionCaret = true;
}

void TQXGutter::PaintLine(const TTextAttribute& Attr, int Line, int RealLine, const TRect& Rect,
                          RowColors Colors, bool bGradient)
{
    TQXCustomMemo& m = Memo;
    if (m.FClosing || Line < 0 || Line >= m.FLines->Count())
        return;
    const bool fold = HasFoldColumn();
    if (fold && Attr.Hidden())
        return;
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const int C = FLineChangeWidth, M = FLineNumberMargin;
    const int left = Rect.Left;
    if (left < 20) {
        const bool marked = Attr.Bookmark >= 0 || Attr.Linemark();
        const int boxRight = fold ? W - (C + F + M) : W - (C + M + 1);
        if (marked) {
            bmp->SetBrushColor(m.FBookmarkColor);
            bmp->FillRect({left + 2, Rect.Top, boxRight, Rect.Bottom});
        }
        // A compare-mode placeholder is no line of the document and has no number.
        if (Attr.Enabled)
            PaintNumber(Attr, RealLine, Rect);
        if (marked) {
            bmp->SetBrushColor(clBlack);
            bmp->FrameRect(
                {left + 2, Rect.Top - (m.FInternalFontLeading ? 0 : 1), boxRight + 1, Rect.Bottom});
            if (Attr.Bookmark >= 0) {
                zelvo::FontSpec small = bmp->Font();
                if (small.pixelHeight > 0)
                    small.pixelHeight = std::max(small.pixelHeight - MulDivRound(4, m.FCurrentDPI, 72), 4);
                else
                    small.pointSize = std::max(small.pointSize - 4, 3.0);
                const zelvo::FontSpec regular = bmp->Font();
                bmp->SetFont(small);
                bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
                bmp->TextOut(left + 3, Rect.Top,
                             std::u16string(1, static_cast<char16_t>(u'0' + Attr.Bookmark % 10)));
                bmp->SetFont(regular);
            }
        }
        if (m.FShowLineChanges) {
            TColor bar = bGradient ? m.FGutterColorTo : m.FGutterColor;
            if (Attr.ChangeSaved())
                bar = m.FLineChangedSavedColor;
            else if (Attr.Changed())
                bar = m.FLineChangedColor;
            const int barLeft = fold ? W - F - C : W - 2 - C;
            bmp->SetBrushColor(bar);
            bmp->FillRect({barLeft, Rect.Top, barLeft + C, Rect.Bottom});
        }
        if (m.FDisplayWrapMarkers && (m.FWordWrap || m.FForceWrap) && Attr.Wrapped()) {
            const std::u16string mark(1, kWrapMark);
            const int right = fold ? W - F - 2 : W - 2;
            bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
            bmp->TextRect({left + 3, Rect.Top, right, Rect.Bottom}, right - bmp->TextWidth(mark),
                          Rect.Top + m.FTextLead, mark, {true, false});
        }
    }
    PaintFoldMarks(Attr, Rect, Colors, bGradient);
}

void TQXGutter::PaintNumber(const TTextAttribute& Attr, int RealLine, const TRect& Rect)
{
    TQXCustomMemo& m = Memo;
    if (!m.FLineNumbers || Attr.Wrapped() || Rect.Left >= 20)
        return;
    const int W = FWidth;
    const int numberEnd = HasFoldColumn() ? W - (FoldColumnWidth() + FLineChangeWidth + FLineNumberMargin)
                                          : W - (FLineChangeWidth + FLineNumberMargin + 2);
    const int value = m.FLineNumberStart + RealLine;
    const bool bookmarked = Attr.Bookmark >= 0;
    bool number;
    if (m.FNumEveryLine) {
        number = !bookmarked;
    } else {
        // The caret's line keeps its number, on its first row.
        const int caretLine =
            m.FCurY >= 0 && m.FCurY < m.FLines->Count() ? m.FLines->GetRealLine(m.FCurY) : -1;
        number = !bookmarked && (value % 10 == 0 || value == 1 || RealLine == caretLine);
    }
    std::u16string text;
    int right = numberEnd;
    if (number) {
        const std::string digits = std::to_string(value);
        text.assign(digits.begin(), digits.end());
    } else {
        text.assign(1, !bookmarked && !m.FNumEveryLine && value % 10 == 5 ? u'-' : kDot);
        right -= 2;
    }
    bmp->SetBrushStyle(zelvo::BrushStyle::Clear);
    bmp->TextRect({Rect.Left + 1, Rect.Top, right, Rect.Bottom}, right - bmp->TextWidth(text),
                  Rect.Top + m.FTextLead, text, {true, false});
}

void TQXGutter::PaintFoldMarks(const TTextAttribute& Attr, const TRect& Rect, RowColors Colors,
                               bool bGradient)
{
    TQXCustomMemo& m = Memo;
    if (!m.FFoldNodesVisible || !HasFoldColumn() || (!m.FFoldComments && Attr.NodeComment()))
        return;
    if (Attr.NodeHead() == Attr.NodeEnd() && Attr.Rgn_Begin() == Attr.Rgn_End() &&
        Attr.SelNodeHead() == Attr.SelNodeEnd())
        return;
    const int W = FWidth;
    const int F = FoldColumnWidth();
    const int S = F / 2 + 1;
    const int centre = W - S;
    const TColor background = bGradient ? m.FGutterColorTo : m.FGutterColor;

    const bool start = Attr.NodeHead() || Attr.Rgn_Begin() || Attr.SelNodeHead();
    if (start) {
        TColor color = Colors.Mark != clNone ? Colors.Mark : m.FMarginLineColor;
        const int fade = FadePercent();
        if (color != clNone && fade < 100)
            color = BlendColors(ColorToRGB(color), ColorToRGB(background), static_cast<std::uint8_t>(fade));
        const bool selectionOnly = !Attr.NodeHead() && !Attr.Rgn_Begin();
        const bool closed = selectionOnly ? Attr.SelNodeClosed()
                                          : Attr.NodeClosed() || Attr.Rgn_Closed() || Attr.SelNodeClosed();
        const int side = F + 2;
        const int top = Rect.Top + (Rect.Height() - side) / 2;
        bmp->SetBrushColor(background);
        bmp->FillRect({W - F - 1, top, W - F - 1 + side, top + side});
        m.DrawFoldMarker(*bmp, color, closed ? 1 : 2, m.FNodeIndex, {W - F, Rect.Top, W, Rect.Bottom});
    }

    if (Attr.NodeEnd() || Attr.Rgn_End() || Attr.SelNodeEnd()) {
        const int y = Rect.Bottom - 5;
        const int length = RoundScaled(6, m.FCurrentDPI);
        const int P = PenWidth();
        const bool dotted = m.FMarginLine == mDotted;
        if (Colors.End == clNone) {
            bmp->SetBrushColor(m.FMarginLineColor);
            if (dotted) {
                for (int x = centre + 2; x < centre + 1 + length; x += 2)
                    bmp->FillRect({x, y, x + 1, y + 1});
            } else {
                bmp->FillRect({centre + 1, y, centre + 1 + length, y + P});
            }
        } else {
            bmp->SetBrushColor(Colors.Mark);
            if (Colors.Mark == Colors.End || !dotted) {
                bmp->FillRect({centre + 1, y, centre + 1 + length, y + P});
            } else {
                for (int x = centre + 2; x < centre + 1 + length; x += 2)
                    bmp->FillRect({x, y, x + 1, y + 1});
            }
            if (!Attr.Hidden())
                DrawVerticalLine(centre, Rect.Top, Rect.Bottom - 4 + P / 2, Colors.End);
        }
    }
}

// --- the control's side ------------------------------------------------------------------------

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
