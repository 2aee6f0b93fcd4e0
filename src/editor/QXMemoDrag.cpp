// Mouse moves: the hover (pointer shape, fold hint) and, with the left button held, the
// selection that follows the mouse character by character, word by word after a double
// click or row by row after a gutter press, with the auto-scroll timer that goes on while
// the mouse stays outside the view. The word stops of the word-wise drag live here too.
#include "editor/QXMemo.h"

#include "editor/CharClasses.h"
#include "lsp/LSPHint.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"
#include "view/QXHintWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMoveThreshold = 2; // pixels a move must exceed to be acted on
constexpr int kDragThreshold = 4; // pixels that turn a press on the selection into a text drag

// floor(a / b) for b > 0: rows above the text area count as negative rows.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// The view's edges and the mouse point in text pixels (column 0 of the rows at x = 0, row 0
// at y = 0; the point's y snapped to its row, which lies in the document).
struct TQXCustomMemo::DragGeometry {
    int left = 0, right = 0, top = 0, bottom = 0;
    int x = 0, y = 0;
    int line = 0; // the row under the point, held to the document's rows
};

TQXCustomMemo::DragGeometry TQXCustomMemo::DragGeometryAt(int X, int Y)
{
    const int W = std::max(FCellSize.W, 1), H = std::max(FCellSize.H, 1);
    const TRect area = EditorRect(true, -1);
    DragGeometry g;
    g.line = std::clamp(GetLineFromRow(FloorDiv(Y - area.Top, H), false), 0, FLines->Count() - 1);
    g.x = FLeftCol * W + X - area.Left;
    g.y = g.line * H;
    g.left = FLeftCol * W;
    g.right = (VisiblePosCount() + FLeftCol) * W;
    g.top = FTopLine * H;
    g.bottom = (LastVisibleLine() + 1) * H;
    return g;
}

void TQXCustomMemo::StartScrollTimer(int Interval)
{
    if (!FScrollTimer->OnTimer)
        FScrollTimer->OnTimer = [this] { ScrollTimerTick(); };
    FScrollTimer->SetInterval(Interval);
    FScrollTimer->SetEnabled(true);
}

void TQXCustomMemo::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FClosing)
        return;
    if (FHexView && FHexViewer) {
        if (TQXHexView* view = OwnHexView())
            view->HexMouseMove(Shift, X, Y);
        return;
    }
    // The handle follows every move, however small.
    if (FDocumentHandleDrag && DocumentMapMouseMove(Shift, X, Y))
        return;
    if (FDragPending) {
        if (std::abs(X - FX) > kDragThreshold || std::abs(Y - FY) > kDragThreshold) {
            FDragPending = false;
            FSelectionDrag = true;
            if (OnStartDrag) {
                TObject* dragObject = nullptr;
                OnStartDrag(this, dragObject);
            }
        }
        return;
    }
    if (std::abs(X - FX) <= kMoveThreshold && std::abs(Y - FY) <= kMoveThreshold)
        return;
    if (FHintShowing && std::abs(X - FX) < 2 * FCellSize.W && std::abs(Y - FY) < FCellSize.H)
        return;
    ShowAutoHiddenBars();
    FadeFoldMarksAt(X);
    if (DocumentMapMouseMove(Shift, X, Y))
        return;
    FX = X;
    FY = Y;
    HideHoverHints();
    if (FLines->Count() == 0)
        return;

    if (!FLeftButtonDown) {
        int row = FoldMarkUnderMouse();
        int band = -1;
        if (row < 0 && (FAllowFoldHint || !LSPDiagnostics().empty())) {
            // The gutter band left of the fold squares of the row under the point.
            const TRect area = EditorRect(true, -1);
            const int H = std::max(FCellSize.H, 1);
            const int line = GetLineFromRow(std::max(Y - area.Top, 0) / H, false);
            const int s = MulDivRound(15, FCurrentDPI, 96);
            const int top = area.Top + (line - FTopLine) * H;
            if (line >= 0 && line < FLines->Count() &&
                PointInRectIncl({X, Y}, {1, top, area.Left - FMargin - s, top + H}))
                band = line;
        }
        // Over the band a row's diagnostics are named; the hint naming them goes elsewhere.
        const std::u16string diagnostics = band >= 0 ? GetDiagnosticErrorAtLine(band) : std::u16string();
        if (row < 0 && FAllowFoldHint && diagnostics.empty())
            row = band;
        // A hint for another row goes first: the hint never lists a fold the mouse left.
        if (row != FFoldHint.Row || (FFoldHint.Row < 0 && diagnostics.empty()))
            HideFoldHint();
        if (!diagnostics.empty())
            ShowFoldHint(band, diagnostics);
        else if (row >= 0)
            ShowFoldHint(row);
        // The colour hint follows once the pointer rests.
        FColorHintTimer->Restart();
        UpdateMouseCursor(X, Y);
        return;
    }

    if (!FDoubleClick && (Shift & ssAlt) && !FColumnMode) // Alt-drag: a temporary column block
        BeginTemporaryColumnMode();
    if (!FSelectionDrag) {
        ShowCaret(false);
        const DragGeometry g = DragGeometryAt(X, Y);
        if (FDoubleClick)
            DragWords(g);
        else if (FGutterSelection && g.y >= g.top && g.y < g.bottom)
            DragRows(g);
        else
            DragChars(g);
    }
    UpdateMouseCursor(X, Y);
}

// The hints that answer the pointer's rest go once it moves on, so that the text under them
// can be read and a colour further on can show its own. A move onto a hint's own window
// never reaches the control: the hint stays while the pointer is on it. The colour hint
// opens below its value's row, so the pointer crosses the rest of the row and a gap to reach
// its notations: a move on that way keeps it.
void TQXCustomMemo::HideHoverHints()
{
    if (FHintForm && FHintForm->Visible() && FHintForm->Active == 10 && !CompletionPopupVisible())
        FHintForm->Hide();
    if (FLSPHoverHint && FLSPHoverHint->Visible()) {
        FLSPHoverHint->Hide();
        if (!HasFocus())
            SetFocus();
    }
    if (!OnTheWayToColorHint(FX, FY))
        HideColorHint();
    HideImageHint();
}

// The gutter's fold marks fade in while the mouse is over the gutter left of their squares'
// middle and fade out once it has left the gutter. A fade in under way runs to its end; one
// towards the state the marks are in (or are going to) is not started again, which would
// make them flicker with every move.
void TQXCustomMemo::FadeFoldMarksAt(int X)
{
    if (FAlwaysShowFoldNodes)
        return;
    const bool fading = FoldNodeFadeTimer->Enabled();
    const bool fadingIn = fading && FoldNodesVisibilityRec.FadeIn;
    if (X > 2 && X < FGutterWidth - FCellSize.H / 2 + 2) {
        if (!fading && !FFoldNodesVisible)
            SetFoldNodesVisible(true);
    } else if (X >= FGutterWidth + 2 && (FFoldNodesVisible || fadingIn) && !(fading && !fadingIn)) {
        SetFoldNodesVisible(false);
    }
}

// A mouse move shows auto-hidden scroll bars again (where there is something to scroll) and
// starts their hide timers anew.
void TQXCustomMemo::ShowAutoHiddenBars()
{
    auto show = [](zelvo::ScrollBar& bar, zelvo::Timer& timer) {
        bar.SetVisible(true);
        timer.SetEnabled(false);
        timer.SetEnabled(true);
    };
    if (FAutoHideVertScrollBar && !FShowDocumentMap && FCanShowVScrollbar)
        show(*sbVert, *FScrollVTimerOff);
    if (FAutoHideHorzScrollBar && sbHorz->Max() > sbHorz->PageSize())
        show(*sbHorz, *FScrollHTimerOff);
}

void TQXCustomMemo::DragWords(const DragGeometry& g)
{
    if (FDoubleClickStart.X < 0) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderPoints(sx, sy, ex, ey, false);
        FDoubleClickStart = {sx, sy};
        FDoubleClickEnd = {ex, ey};
    }
    if ((g.x < g.left && FLeftCol > 0) || g.x > g.right || (g.y < g.top && FTopLine > 0) || g.y >= g.bottom)
        StartScrollTimer(FTimerInterval);
    else
        FScrollTimer->SetEnabled(false);

    const TPoint start = FDoubleClickStart, end = FDoubleClickEnd;
    const int sx = TextLength(start.Y, start.X, false, false);
    const int ex = TextLength(end.Y, end.X, false, false);
    const int column = std::max(CharXFromPos(g.line, g.x), 0);
    if (g.line < start.Y || (g.line == start.Y && g.x < sx)) {
        FCurY = g.line;
        FCurX = column + 1;
        const TPoint stop = WordStopLeft();
        FCurX = stop.X;
        FCurY = stop.Y;
        FSelStartX = end.X;
        FSelStartY = end.Y;
        ExpandSelection(false, true, false, true);
    } else if (g.line > end.Y || (g.line == end.Y && g.x > ex)) {
        const bool anchorBefore = FSelStartY < start.Y || (FSelStartY == start.Y && FSelStartX < start.X);
        FCurY = g.line;
        FCurX = std::max(column - 1, 0);
        const TPoint stop = WordStopRight();
        FCurX = stop.X;
        FCurY = stop.Y;
        if (!anchorBefore) {
            FSelStartX = start.X;
            FSelStartY = start.Y;
        }
        ExpandSelection(false, true, false, true);
    } else if (!(TPoint{FSelStartX, FSelStartY} == start && TPoint{FSelEndX, FSelEndY} == end)) {
        // Back inside the word: the word alone again.
        FSelStartX = start.X;
        FSelStartY = start.Y;
        FCurX = end.X;
        FCurY = end.Y;
        ExpandSelection(false, true, false, true);
    }
}

void TQXCustomMemo::DragRows(const DragGeometry& g)
{
    FScrollTimer->SetEnabled(false);
    const int last = FLines->Count() - 1;
    const int v = g.line;
    int cy = v >= FSelStartY ? v + 1 : v;
    int cx = 0;
    if (g.x < 0) {
        if (FLeftCol > 0)
            SetLeftCol(0);
    } else {
        cy = v;
        cx = std::max(CharXFromPos(v, g.x), 0);
    }
    if (cy > last) {
        cy = last;
        cx = GetLineLength(last);
    }
    FCurX = cx;
    FCurY = cy;
    if (FCurX == 0) {
        FSelStartX = FCurY < FSelStartY ? GetLineLength(FSelStartY) : 0;
        FSelEndX = FCurX;
        FSelEndY = FCurY;
        Invalidate();
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
        if (OnSelectionChange)
            OnSelectionChange(this, false);
    } else {
        ExpandSelection(false, true, false, true);
    }
}

void TQXCustomMemo::DragChars(const DragGeometry& g)
{
    if (g.x > g.right || g.y < g.top || g.y >= g.bottom || (g.x < g.left && FLeftCol > 0)) {
        StartScrollTimer(FTimerInterval);
        return;
    }
    FScrollTimer->SetEnabled(false);
    const int W = std::max(FCellSize.W, 1);
    int x = g.x;
    if (!FColumnMode)
        x = std::min(x, TextLength(g.line, GetLineLength(g.line), false, false));
    x = std::clamp(x, g.left - W, g.right + W);
    const int column = std::max(CharXFromPos(g.line, x), 0);
    FCurY = std::clamp(g.line, 0, FLines->Count() - 1);
    FCurX = column;
    ExpandSelection(false, true, false, true);
}

// --- auto-scroll ----------------------------------------------------------------------------------

namespace {

struct ScrollStep {
    int step = 1;
    int interval = 0; // 0: keep the timer's interval
};

// How far outside the view the mouse is sets the step and the interval; the horizontal
// zones are tested first.
ScrollStep StepFor(int x, int y, int left, int right, int top, int bottom)
{
    const int dh = x < left ? left - x : x > right ? x - right : -1;
    const int dv = y < top ? top - y : y >= bottom ? y - bottom : -1;
    if (dh >= 0) {
        if (dh >= 40)
            return {4, 40};
        return dh >= 20 ? ScrollStep{2, 40} : ScrollStep{1, 20};
    }
    if (dv >= 0) {
        if (dv >= 40)
            return {4, 40};
        return dv >= 20 ? ScrollStep{2, 80} : ScrollStep{1, 100};
    }
    return {};
}

} // namespace

void TQXCustomMemo::ScrollTimerTick()
{
    if (!FLeftButtonDown || FClosing || FLines->Count() == 0)
        return;
    const int W = std::max(FCellSize.W, 1), H = std::max(FCellSize.H, 1);
    const DragGeometry g = DragGeometryAt(FX, FY);
    const int mouseX = FGutterSelection ? 0 : g.x;
    const ScrollStep s = StepFor(mouseX, g.y, g.left, g.right, g.top, g.bottom);
    const bool mouseLeft = mouseX<g.left, mouseRight = mouseX> g.right;

    int x = mouseX;
    if (mouseLeft)
        x = g.left - s.step * W;
    else if (mouseRight)
        x = g.right + s.step * W;
    bool capped = false;
    if (!FColumnMode && !FSelectionDrag) {
        const int width = TextLength(FCurY, GetLineLength(FCurY), false, false);
        if (x > width) {
            x = width;
            capped = true;
        }
    }
    int y = g.y;
    if (g.y < g.top)
        y = g.top - s.step * H;
    else if (g.y >= g.bottom)
        y = g.bottom + s.step * H;

    int row = FCurY;
    if (FloorDiv(y, H) > FCurY)
        row = GetNextVisibleLine(FCurY, FCurY + s.step);
    else if (FloorDiv(y, H) < FCurY)
        row = GetPrevVisibleLine(FCurY, FCurY - s.step);
    row = std::clamp(row, 0, FLines->Count() - 1);

    int column;
    if (x < 0) {
        column = 0;
        if (FLeftCol != 0)
            SetLeftCol(0);
    } else {
        if (capped && TextLength(FCurY, GetLineLength(FCurY), false, false) > g.left + 20 && mouseRight &&
            row == FCurY)
            SetLeftCol(FLeftCol + s.step);
        column = std::max(CharXFromPos(row, x), 0);
        if (column == FCurX && !capped) {
            if (mouseRight)
                column += 2;
            else if (mouseLeft)
                column = std::max(column - 2, 0);
        }
    }
    if (s.interval > 0)
        FScrollTimer->SetInterval(s.interval);
    FTimerInterval = FScrollTimer->Interval();
    if (row != FCurY)
        SetCurY(row);
    SetCurX(column);
    if (!FSelectionDrag)
        ExpandSelection(true, true, false, true);
}

// --- word stops -----------------------------------------------------------------------------------

namespace {

// A position is a word stop when its character is not blank and either follows a blank
// without being a delimiter, or the delimiter class changes there.
template <class Delim> bool IsWordStop(std::u16string_view t, int i, Delim d)
{
    const char16_t c = t[static_cast<std::size_t>(i)], before = t[static_cast<std::size_t>(i - 1)];
    return !zelvo::IsSpaceOrTab(c) && ((zelvo::IsSpaceOrTab(before) && !d(c)) || d(before) != d(c));
}

} // namespace

TPoint TQXCustomMemo::WordStopLeft()
{
    const int cx = FCurX, cy = FCurY;
    if (FColumnMode && cx == 0)
        return {cx, cy};
    const std::u16string t = TrimRightBlanks(FLines->Get(cy));
    const int n = static_cast<int>(t.size());
    auto d = [this](char16_t c) { return IsCachedDelimiter(c); };
    const int b = cx - 1 > n ? n - 1 : cx - 1;
    const int e = PrevCaretStop(b, true);
    int i = b;
    if (b >= 1) {
        for (i = b; i >= 1; --i)
            if (i < n && !zelvo::IsSpaceOrTab(t[static_cast<std::size_t>(i)]) && IsWordStop(t, i, d))
                break;
        i = std::max(i, 0);
    }
    int f = std::max(i, e);
    while (f > 0 && f < n && d(t[static_cast<std::size_t>(f - 1)]) && d(t[static_cast<std::size_t>(f)]))
        --f;
    if (f < 0)
        return cy > 0 ? TPoint{GetLineLength(cy - 1), cy - 1} : TPoint{0, 0};
    return {f, cy};
}

TPoint TQXCustomMemo::WordStopRight()
{
    const int cx = FCurX, cy = FCurY;
    const std::u16string t = TrimRightBlanks(FLines->Get(cy));
    const int n = static_cast<int>(t.size());
    int i = cx + 1;
    if (FColumnMode && i > n)
        return {cx, cy};
    auto d = [this](char16_t c) { return IsCachedDelimiter(c); };
    const int a = NextCaretStop(i, true, cy);
    if (i < n) {
        while (i < n && !IsWordStop(t, i, d))
            ++i;
    }
    int j = std::min(a, i);
    while (j > 0 && j < n && d(t[static_cast<std::size_t>(j - 1)]) && d(t[static_cast<std::size_t>(j)]))
        ++j;
    const int last = FLines->Count() - 1;
    if (j > n && cy < last) {
        const int next = GetNextVisibleLine(cy, cy + 1);
        if (next > cy && !FLines->GetHiddenLine(next)) {
            const std::u16string s = FLines->Get(next);
            const auto first = s.find_first_not_of(u" \t");
            const int col = first == std::u16string::npos ? static_cast<int>(TrimRightBlanks(s).size())
                                                          : static_cast<int>(first);
            return {col, next};
        }
    }
    return {j, cy};
}

// --- hover ----------------------------------------------------------------------------------------

int TQXCustomMemo::FoldMarkUnderMouse()
{
    if (!FAllowFoldHint || FLines->Count() == 0)
        return -1;
    const TRect area = EditorRect(true, -1);
    const int H = std::max(FCellSize.H, 1);
    const int line = GetLineFromRow(std::max(FY - area.Top, 0) / H, false);
    if (line < 0 || line >= FLines->Count())
        return -1;
    const TAttribute* a = FLines->GetLineAttribute(line);
    if (!a->NodeHead() && !a->Rgn_Begin())
        return -1;
    const int s = MulDivRound(15, FCurrentDPI, 96);
    const int top = area.Top + (line - FTopLine) * H + 1;
    const int right = area.Left - FMargin;
    return PointInRectIncl({FX, FY}, {right - s, top, right, top + s}) ? line : -1;
}

void TQXCustomMemo::UpdateMouseCursor(int X, int Y)
{
    TPoint p;
    CharXYToPos(std::max(X, 0), std::max(Y, 0), p, false, false);
    zelvo::CursorShape shape = zelvo::CursorShape::IBeam;
    const TRect area = EditorRect(true, -1);
    const int mapLeft = ClientWidth() - (FShowDocumentMap ? FDocumentMapInfo.Width : 0);
    if (p.Y < 0 || p.Y >= FLines->Count())
        shape = zelvo::CursorShape::IBeam;
    else if (FShowDocumentMap && X >= mapLeft)
        shape = zelvo::CursorShape::Arrow;
    else if (!FDoubleClick && FAllowDragText && X >= area.Left - 3 && IsPosInSelection(p.X, p.Y))
        shape = zelvo::CursorShape::Arrow;
    else if (FAllowURLClick && X >= area.Left && !IsPosInSelection(p.X, p.Y) &&
             IsURLAt(FLines->View(p.Y), p.X, *FLines->GetLineAttribute(p.Y)))
        shape = zelvo::CursorShape::HandPoint;
    if (shape != FCursor)
        SetCursor(shape);
}
