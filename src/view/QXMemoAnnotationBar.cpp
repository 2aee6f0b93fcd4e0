// The annotation bar: a narrow strip beside the editor that shows the whole document at once
// (changed lines, selections, the caret line, search hits, bookmarks and line marks, and the
// highlighted fold, bracket and tag pairs), or in compare mode the rows that differ. The host
// owns the strip; the editor only paints into it and answers its clicks. Repaints are
// collected: a redrawn row marks the bar due and the background thread's tick paints it once.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <cmath>

// Rows are spread over the bar between a top and a bottom margin; a document shorter than the
// view is spread as if it filled the view, so its marks keep their place in the window.
struct TQXMemo::AnnotationGeometry {
    double N = 0; // rows the bar's height stands for
    int Top = 0, Bottom = 0;
    int T = 0; // a third of the width: the bar's three columns

    int H() const { return Bottom - Top; }
    bool Usable() const { return N > 0 && H() > 0; }
    int Y(int row) const { return Top + static_cast<int>(std::floor(H() / N * row)); }
    int RowAt(int y) const { return static_cast<int>(std::floor(N / H() * (y - Top))); }
};

TQXMemo::AnnotationGeometry TQXMemo::AnnotationBarGeometry(const TRect& ClientRect)
{
    AnnotationGeometry g;
    g.N = std::max(FLines->Count(), VisibleRowMax());
    g.Top = ClientRect.Top + 20;
    g.Bottom = ClientRect.Bottom - 40;
    // The stretch the scroll bar's thumb takes at the end stays free, so that the last marks
    // sit level with the thumb that shows them.
    if (sbVert && sbVert->Visible() && g.N > 0) {
        const double F = FGreedyVerticalScroll ? FHost.BoundsRect().Height() : ClientRect.Bottom - g.Top;
        const double k = FGreedyVerticalScroll ? 0.5 : 0.1;
        g.Bottom = static_cast<int>(std::floor(ClientRect.Bottom - 40 - F * sbVert->PageSize() * k / g.N));
    }
    g.T = ClientRect.Width() / 3;
    return g;
}

namespace {

// A mark three pixels high below y, from x1 up to the pixel before x2.
void Mark(zelvo::Surface& Canvas, TColor Color, int x1, int x2, int y)
{
    Canvas.SetPenColor(Color);
    for (int i = 0; i < 3; ++i) {
        Canvas.MoveTo(x1, y + i);
        Canvas.LineTo(x2, y + i);
    }
}

// Vertical lines at every x from x1 to x2 (both included), from y1 up to the pixel before y2.
void Band(zelvo::Surface& Canvas, TColor Color, int x1, int x2, int y1, int y2)
{
    Canvas.SetPenColor(Color);
    for (int x = x1; x <= x2; ++x) {
        Canvas.MoveTo(x, y1);
        Canvas.LineTo(x, y2);
    }
}

// The colour compare mode gives a kind of difference; clNone for rows without one.
TColor DiffKindColor(int Kind)
{
    switch (Kind) {
    case 1: // added
        return RGBColor(170, 170, 255);
    case 2: // deleted
        return RGBColor(255, 170, 170);
    case 3: // modified
        return RGBColor(170, 255, 170);
    default:
        return clNone;
    }
}

} // namespace

void TQXMemo::AnnotationBarPaint(zelvo::Surface& Canvas, const TRect& ClientRect, const TRect& ClipRect)
{
    if (!FHost.HasAnnotationPanel() || FSuspendPainting)
        return;
    Canvas.Save();
    Canvas.IntersectClip(ClipRect);
    Canvas.SetBrushColor(FBkColor);
    Canvas.FillRect(ClipRect);
    Canvas.SetPenWidth(1);
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);

    const AnnotationGeometry g = AnnotationBarGeometry(ClientRect);
    const int clipTop = std::max(ClipRect.Top, g.Top);
    const int clipBottom = std::min(ClipRect.Bottom, g.Bottom);
    const TQXMemoStrings& lines = *FLines;
    if (!g.Usable() || clipBottom < clipTop) {
        Canvas.Restore();
        return;
    }
    const int first = std::max(0, g.RowAt(clipTop));
    const int last = std::min(lines.Count() - 1, g.RowAt(clipBottom));
    const int left = ClientRect.Left, width = ClientRect.Width(), T = g.T;

    if (FTextDiffMode) {
        for (int row = first; row <= last; ++row) {
            const TColor color = DiffKindColor(lines.ReadLineAttribute(row).TextDiffKind);
            if (color == clNone)
                continue;
            Canvas.SetBrushColor(color);
            Canvas.FillRect({left, g.Y(row), ClientRect.Right, std::max(g.Y(row + 1), g.Y(row) + 1)});
        }
        Canvas.Restore();
        return;
    }

    // The selection and those of the extra carets, in the middle column.
    auto selection = [&](int a, int b) {
        const int from = std::max(first, std::min(a, b));
        const int to = std::min(last, std::max(a, b));
        if (from <= to)
            Band(Canvas, FSelBkColor, left + T, left + 2 * T, g.Y(from), g.Y(to + 1));
    };
    if (SelectionExists())
        selection(FSelStartY, FSelEndY);
    for (const TMultiCursorPos& c : FMultiCursorList)
        if (c.aSelStartX != c.aSelEndX || c.aSelStartY != c.aSelEndY)
            selection(c.aSelStartY, c.aSelEndY);

    // Change bars in the left column, one stroke per run of changed (or saved) rows; a row
    // both changed and saved counts as saved.
    enum RunKind { None, Changed, Saved };
    RunKind run = None;
    int runStart = first;
    for (int row = first; row <= last + 1; ++row) {
        RunKind kind = None;
        if (row <= last) {
            const TTextAttribute& a = lines.ReadLineAttribute(row);
            kind = a.ChangeSaved() ? Saved : a.Changed() ? Changed : None;
        }
        if (kind == run)
            continue;
        if (run != None)
            Band(Canvas, run == Saved ? FLineChangedSavedColor : FLineChangedColor, left + 1, left + T - 1,
                 g.Y(runStart), g.Y(row) + 2);
        run = kind;
        runStart = row;
    }

    for (int row = first; row <= last; ++row) {
        const TTextAttribute& a = lines.ReadLineAttribute(row);
        const int y = g.Y(row);
        if (row == FCurY) {
            Canvas.SetPenColor(FSearchHighlightColor);
            for (int i = 0; i < 2; ++i) {
                Canvas.MoveTo(left, y + i);
                Canvas.LineTo(left + width, y + i);
            }
        }
        if (a.Bookmark >= 0 || a.Linemark())
            Mark(Canvas, FBookmarkColor, left + 2 * T + 1, left + width - 1, y);
        if (a.FindId > 0)
            Mark(Canvas, FSearchHighlightColor, left + T, left + 2 * T, y);
        if ((row == FFoldHighlightCurrent || row == FFoldHighlightMatching) &&
            (a.NodeHead() || a.SelNodeHead() || a.NodeEnd() || a.SelNodeEnd()))
            Mark(Canvas, FSelBkColor, left + T, left + 2 * T, y);
        if (FStyles) {
            const TColor brace = FStyles->FBraceHighlightTextColor;
            if (row == FLeftBrace.Pos.Y)
                Mark(Canvas, brace, left + T - 1, left + T + T / 2, y);
            if (row == FRightBrace.Pos.Y)
                Mark(Canvas, brace, left + T + T / 2 + 2, left + 2 * T + 1, y);
        }
    }

    for (int row : FTaglines)
        if (row >= 0 && row < lines.Count())
            Mark(Canvas, FSelBkColor, left + T, left + 2 * T, g.Y(row));
    Canvas.Restore();
}

void TQXMemo::AnnotationPanelBarClick(int Y, const TRect& ClientRect)
{
    const AnnotationGeometry g = AnnotationBarGeometry(ClientRect);
    const int line = std::clamp(g.Usable() ? g.RowAt(Y) : 0, 0, std::max(FLines->Count() - 1, 0));
    SetDiffCaretRow(line);
    SetFocus();
    if (OnAnnotationClickEvent)
        OnAnnotationClickEvent(this, line);
}

void TQXCustomMemo::DrawAnnotationLine(int /*line*/)
{
    if (FHost.HasAnnotationPanel())
        FUpdateAnnotationBar = true;
}

void TQXCustomMemo::DoInvalidateAnnotationBar()
{
    FUpdateAnnotationBar = false;
    FHost.InvalidateAnnotationPanel();
}

void TQXCustomMemo::InvalidateAnnotationNodes()
{
    FFoldHighlightCurrent = FCurFoldStart;
    FFoldHighlightMatching = FCurFoldEnd;
    DrawAnnotationLine(FFoldHighlightCurrent);
    DrawAnnotationLine(FFoldHighlightMatching);
}
