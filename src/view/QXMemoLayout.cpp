// Layout and scrolling of the editor: how the client area divides between gutter, ruler,
// text, document-map strip and scroll bars, and how the top row, the first visible column
// and the two bars stay consistent with the text and the window size. Rows are buffer rows;
// rows hidden in closed folds are skipped through the row mapping.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HexViewLayout.h"

namespace {

// Limits of the document-map strip at 96 dpi.
constexpr int kMinDocumentMapWidth = 100;
constexpr int kMaxDocumentMapWidth = 500;
// Continuation rows are indented like their main line, but never by more than this many cells.
constexpr int kMaxWrapIndentCells = 8;
// A narrower gutter is taken as none.
constexpr int kMinGutterWidth = 3;
// Width changes up to this many pixels keep the wrap as it is.
constexpr int kRewrapThreshold = 12;

// Hides a bar and takes its page away.
void HideBar(zelvo::ScrollBar& bar)
{
    bar.SetParams(bar.Min(), bar.Max(), -1);
    bar.SetVisible(false);
}

// Sets a bar's maximum, first lowering its page when the new range is smaller than the page.
void SetBarRange(zelvo::ScrollBar& bar, int maximum, int pageWhenSmaller)
{
    if (maximum == bar.Max())
        return;
    if (maximum < bar.PageSize())
        bar.SetParams(bar.Min(), bar.Max(), pageWhenSmaller);
    bar.SetParams(0, maximum, bar.PageSize());
}

} // namespace

// --- the text area ------------------------------------------------------------------------

TRect TQXCustomMemo::EditorRect(bool bMemoWindow, int line)
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    if (FClosing)
        return {0, 0, width, height};

    const int mapWidth = std::clamp(MulDivRound(FDocumentMapWidth, FCurrentDPI, 96),
                                    MulDivRound(kMinDocumentMapWidth, FCurrentDPI, 96),
                                    MulDivRound(kMaxDocumentMapWidth, FCurrentDPI, 96));
    const bool vertVisible = HasVerticalBar() && sbVert->Visible();
    FDocumentMapInfo.Width = mapWidth + (sbVert->Visible() ? sbVert->Thickness() : 0);

    TRect r{0, 0, width, height};
    if (FShowDocumentMap)
        r.Right -= FDocumentMapInfo.Width;
    int gutter = 0;
    if (bMemoWindow) {
        // Under the map strip too: callers that need the text width take the strip off.
        r = {0, 0, width, height};
        if (FShowRuler) {
            UpdateRulerBounds();
            r.Top = RulerHeight() + 1;
        }
        if (FGutterWidth >= kMinGutterWidth)
            gutter = FGutterWidth;
    }

    FLineWrapIndent = 0;
    if (!FBinaryMode && FIndentWrappedLines && FLines->Count() > 0 && line >= 0 && line < FLines->Count() &&
        FLines->GetWrapped(line)) {
        try {
            FLineWrapIndent =
                std::clamp(FLines->GetMainLineIndent(line) - 1, 0, kMaxWrapIndentCells * FCellSize.W);
        } catch (...) {
            FLineWrapIndent = 0; // a buffer that cannot answer leaves the row unindented
        }
    }

    // With the map shown and bMemoWindow False the strip width already holds the bar.
    if (vertVisible && (bMemoWindow || !FShowDocumentMap))
        r.Right -= sbVert->Thickness();
    if (HasHorizontalBar() && sbHorz->Visible())
        r.Bottom -= sbHorz->Thickness();
    r.Left = gutter + FMargin + FLineWrapIndent;
    return r;
}

int TQXCustomMemo::GetVisibleCount(int Index)
{
    const int W = FCellSize.W;
    const int H = FCellSize.H;
    if (W <= 0 || H <= 0)
        return 0;
    const TRect R = EditorRect(true, -1);
    const bool hex = FHexView && FHexViewer;
    switch (Index) {
    case vcVisiblePosCount:
        if (hex) {
            const int bar = sbVert->Visible() ? sbVert->Thickness() : 0;
            return FHexViewer->CharWidth() > 0 ? (ClientWidth() - bar) / FHexViewer->CharWidth() : 0;
        }
        if (FShowDocumentMap)
            return (R.Right - R.Left + FGutterWidth - FDocumentMapInfo.Width) / W;
        return R.Width() / W - 1;
    case vcVisibleRowMax:
        if (hex)
            return FHexViewer->CharHeight() > 0 ? FHexViewer->TextRect().Height() / FHexViewer->CharHeight()
                                                : 0;
        return R.Height() / H;
    case vcLastVisiblePos: {
        TPoint p;
        CharXYToPos(R.Right - 1, R.Bottom - 1, p, true, false);
        return p.X - 1;
    }
    case vcLastVisibleLine:
        return GetLineFromRow(R.Height() / H - 1, true);
    default:
        return 0;
    }
}

// --- the top row ----------------------------------------------------------------------------

int TQXCustomMemo::VerticalRange()
{
    const bool hex = FHexView && FHexViewer && FHexViewer->BytesPerRow() > 0;
    const int hexRows = hex ? FLines->TotalHexCount() / FHexViewer->BytesPerRow() : 0;
    if (FGreedyVerticalScroll)
        return hex ? hexRows + VisibleRowMax() - 2 : VisibleRowMax() + GetShownLineCount() - 2;
    return hex ? hexRows + 1 : GetShownLineCount();
}

int TQXCustomMemo::GetMaxTopLine()
{
    return MaxTopLine(FGreedyVerticalScroll);
}

int TQXCustomMemo::MaxTopLine(bool bGreedy)
{
    const bool hex = FHexView && FHexViewer && FHexViewer->BytesPerRow() > 0;
    const int rows = hex ? FLines->TotalHexCount() / FHexViewer->BytesPerRow() : FLines->Count();
    const int n = bGreedy ? rows - 1 : rows + 1 - VisibleRowMax();
    if (n <= 0)
        return 0;
    if (hex)
        return n; // hex rows have no folds
    // Counted back over shown rows from the end, so closed folds take no room.
    return GetPrevVisibleLine(FLines->Count() - 1, n);
}

void TQXCustomMemo::StoreTopLine(int Value)
{
    FRealTopLine = Value <= 0 ? Value : FLines->GetRealLine(Value);
    FTopLine = Value;
    FLines->TopLineCounted();
    // Taken without cutting back the indexes of row starts: scrolling to the top must not
    // make the next char offset near the end walk the whole document.
    FTopLineObject =
        FHexView || Value < 0 || Value >= FLines->Count() ? nullptr : FLines->OwnLineAttribute(Value);
}

void TQXCustomMemo::SetTopLine(int Value)
{
    if (!FUpdateDraw)
        FPrevTopLine = sbVert->Position();
    FUpdateDraw = true;
    const int requested = Value;
    Value = std::clamp(Value, 0, GetMaxTopLine());
    const int d = GetVisibleLines(GetTopLine(), Value);
    StoreTopLine(Value);

    if (requested > sbVert->Max() - sbVert->PageSize()) {
        const int range = VerticalRange();
        sbVert->SetParams(sbVert->Min(), range, std::min(sbVert->PageSize(), range));
    }
    sbVert->SetPosition(std::min(sbVert->Max(), sbVert->Position() + d));
    Invalidate();
}

void TQXCustomMemo::SetTopRow(int Value)
{
    if (Value > sbVert->Max())
        return;
    const int step = Value >= sbVert->Position() ? 1 : -1;
    const int wanted = std::abs(Value - sbVert->Position());
    int row = GetTopLine();
    for (int passed = 0; passed < wanted;) {
        const int next = row + step;
        if (next < 0 || next >= FLines->Count())
            break;
        row = next;
        if (!FLines->GetHiddenLine(row))
            ++passed;
    }
    SetTopLine(row);
}

void TQXCustomMemo::ResetTopLine(bool bFillView)
{
    const int old = FTopLine;
    FTopLine = FRealTopLine = FPrevTopLine = 0;
    StoreTopLine(std::clamp(old, 0, bFillView ? MaxTopLine(false) : GetMaxTopLine()));
    if (sbVert->Max() < FTopLine)
        sbVert->SetParams(sbVert->Min(), VerticalRange(), sbVert->PageSize());
    sbVert->SetPosition(std::min(sbVert->Max(), GetVisibleLines(0, FTopLine)));
}

void TQXCustomMemo::SetLeftCol(int Value)
{
    if (Value < 0)
        return;
    FLeftCol = std::min(Value, LastLeftCol());
    sbHorz->SetPosition(FLeftCol);
    Invalidate();
}

int TQXCustomMemo::HorizontalRange(int AMaxLen)
{
    const int W = FCellSize.W;
    int range = 0;
    if (FHexView && FHexViewer)
        range = FHexViewer->GetMaxLineLength();
    else if (W > 0)
        range = (FMaxTextWidth + W - 1) / W; // the column right after the widest text: the caret's
    return std::max(range, AMaxLen);
}

int TQXCustomMemo::LastLeftCol() const
{
    // As far as the bar's thumb can go, so that the view never passes the thumb.
    return std::max(sbHorz->Max() - std::max(sbHorz->PageSize() - 1, 0), 0);
}

// --- relayout ---------------------------------------------------------------------------------

void TQXCustomMemo::LayoutParts()
{
    UpdateRulerBounds();
    const TRect area = EditorRect(true, -1);
    const int top = FShowRuler ? RulerHeight() + 1 : 1;
    FGutterBounds = {0, top, FGutterWidth, top + area.Height()};
    ResizeScrollBars(false, 0);
    try {
        FBmpOut->Grow(ClientWidth(), ClientHeight());
        if (FBmpOutTemp)
            FBmpOutTemp->Grow(ClientWidth(), ClientHeight());
    } catch (...) {
        // Without the memory to grow the images the old ones stay; painting clips to them.
    }
}

void TQXCustomMemo::ResizeEditor()
{
    if (FClosing || MainFormState() == mfsMinimized)
        return;
    if (!FWordWrap || FWrapAtRightMargin) {
        LayoutParts();
        FRepositionCaret = true;
        if (!FSizeMove)
            Invalidate();
        return;
    }
    if (MainFormState() == mfsMaximizing)
        return;
    LayoutParts();
    if (FSizeMove || std::abs(ClientWidth() - FLastSize.Right) <= kRewrapThreshold)
        return;
    FLetRefresh = true;
    RefreshWrap();
    FLastSize.Right = ClientWidth();
}

void TQXCustomMemo::ResizeScrollBars(bool bRedraw, int AMaxLen)
{
    if (!HasVerticalBar())
        sbVert->SetVisible(false);
    if (!HasHorizontalBar())
        sbHorz->SetVisible(false);
    if (!FLetRefresh || FNoResize || !FHasLoaded)
        return;
    const TRect R = EditorRect(true, -1);
    if (HasVerticalBar())
        ResizeVerticalBar(R);
    if (HasHorizontalBar())
        ResizeHorizontalBar(AMaxLen);
    if (bRedraw)
        Invalidate();
    ScrollBarVertChange();
    ScrollBarHorzChange();
}

void TQXCustomMemo::ResizeVerticalBar(const TRect& R)
{
    zelvo::ScrollBar& bar = *sbVert;
    // Right-aligned: beside the text, or at the far side of a document-map strip.
    bar.SetBounds({ClientWidth() - bar.Thickness(), R.Top, ClientWidth(), R.Bottom + 1});
    const int rowMax = VisibleRowMax();
    const int range = VerticalRange();
    if (rowMax <= 0 || range < rowMax) {
        // Everything fits: no bar, the text starts at the top.
        bar.SetParams(bar.Min(), bar.Max(), -1);
        StoreTopLine(0);
        bar.SetVisible(false);
        FCanShowVScrollbar = false;
        return;
    }
    SetBarRange(bar, range, rowMax);
    if (bar.PageSize() != rowMax)
        bar.SetParams(bar.Min(), bar.Max(), rowMax);
    const int maxTop = GetMaxTopLine();
    if (FTopLine > maxTop)
        StoreTopLine(maxTop);
    bar.SetPosition(std::min(range, GetVisibleLines(0, GetTopLine())));
    FCanShowVScrollbar = true;
    if (FHexView)
        bar.SetVisible(true);
    else if (FShowDocumentMap)
        bar.SetVisible(!FDocumentmapHideScrollbar);
    else if (!bar.Visible() && !FAutoHideVertScrollBar)
        bar.SetVisible(true);
}

void TQXCustomMemo::ResizeHorizontalBar(int AMaxLen)
{
    zelvo::ScrollBar& bar = *sbHorz;
    const int visible = VisiblePosCount();
    if (bar.Max() < visible)
        bar.SetParams(bar.Min(), visible, bar.PageSize());
    const int range = HorizontalRange(AMaxLen);
    const int narrowed = FScrollBars == ssBoth ? sbVert->Thickness() : 0;
    // Bottom-aligned, and short of the vertical bar's corner when both exist.
    bar.SetBounds({2, ClientHeight() - bar.Thickness(), ClientWidth() - narrowed, ClientHeight()});

    if (FWordWrap && !FWrapAtRightMargin && !FHexView && !FWordWrapHScroll) {
        HideBar(bar); // wrapped to the window: nothing to scroll sideways
    } else if (visible > 0 && visible < range) {
        // A page of visible + 1 columns: at the last position the column after the widest
        // text is the rightmost one shown.
        SetBarRange(bar, range, range - 1);
        bar.SetParams(bar.Min(), bar.Max(), visible + 1);
        const int leftCol = std::min(FLeftCol, LastLeftCol());
        if (leftCol != FLeftCol) {
            FLeftCol = leftCol; // the window got wider: the view comes back with the thumb
            Invalidate();
        }
        bar.SetPosition(FLeftCol);
        if (!bar.Visible() && !FAutoHideHorzScrollBar)
            bar.SetVisible(true);
    } else {
        if (FCurX < visible)
            HideBar(bar);
        if (FLeftCol != 0)
            Invalidate();
        FLeftCol = 0;
        bar.SetPosition(0);
    }
}

void TQXCustomMemo::WidenHorizontalBar()
{
    if (FLetRefresh && !FNoResize && FHasLoaded && HasHorizontalBar()) {
        ResizeHorizontalBar(0);
        return;
    }
    // Not laid out yet: the range alone, so that the view may follow the caret that far.
    const int range = HorizontalRange();
    if (range > sbHorz->Max())
        sbHorz->SetParams(sbHorz->Min(), range, sbHorz->PageSize());
}

// --- the bars' handlers -------------------------------------------------------------------------

void TQXCustomMemo::ScrollBarVertChange()
{
    zelvo::ScrollBar& bar = *sbVert;
    // An auto-hidden bar shows while it is used, but not when there is nothing to scroll.
    if (FAutoHideVertScrollBar && !FShowDocumentMap && FCanShowVScrollbar) {
        bar.SetVisible(true);
        FScrollVTimerOff->Restart();
    }
    if (!FAutoHideVertScrollBar && !bar.Visible())
        return;
    const int last = std::max(0, bar.Max() - bar.PageSize() + 1);
    if (bar.Position() >= last && bar.PageSize() > 0)
        bar.SetPosition(last);
}

void TQXCustomMemo::ScrollBarHorzChange()
{
    zelvo::ScrollBar& bar = *sbHorz;
    if (FAutoHideHorzScrollBar && !bar.Visible())
        bar.SetVisible(true);
    if (!FAutoHideHorzScrollBar && !bar.Visible())
        return;
    if (bar.PageSize() > 0 && bar.Position() > bar.Max() - bar.PageSize() + 1)
        bar.SetPosition(bar.Max() - bar.PageSize() + 1);
    FLeftCol = bar.Position();
}

void TQXCustomMemo::ScrollBarMouseEnter(zelvo::ScrollBar& Bar)
{
    if (&Bar == sbVert.get()) {
        if (!FShowDocumentMap && FAutoHideVertScrollBar)
            Bar.SetVisible(true);
    } else {
        Bar.SetVisible(true);
    }
}

void TQXCustomMemo::ScrollBarMouseLeave(zelvo::ScrollBar& Bar)
{
    const bool vertical = &Bar == sbVert.get();
    zelvo::Timer& timer = vertical ? *FScrollVTimerOff : *FScrollHTimerOff;
    const bool autoHide = vertical ? FAutoHideVertScrollBar && !FShowDocumentMap : FAutoHideHorzScrollBar;
    if (autoHide && Bar.Visible() && !timer.Enabled())
        timer.SetEnabled(true);
}

void TQXCustomMemo::ScrollVTimerOffTimer()
{
    if (!FShowDocumentMap && FAutoHideVertScrollBar)
        sbVert->SetVisible(false);
    FScrollVTimerOff->SetEnabled(false);
}

void TQXCustomMemo::ScrollHTimerOffTimer()
{
    // A bar scrolled away from the first column stays, so the user sees where the text is.
    if (FAutoHideHorzScrollBar && sbHorz->Visible() && FLeftCol == 0)
        sbHorz->SetVisible(false);
    FScrollHTimerOff->SetEnabled(false);
}

void TQXCustomMemo::AttachMouseHandlers(zelvo::ScrollBar& Bar, bool bAttach)
{
    if (!bAttach) {
        Bar.OnMouseEnter = nullptr;
        Bar.OnMouseLeave = nullptr;
        return;
    }
    Bar.OnMouseEnter = [this, &Bar] { ScrollBarMouseEnter(Bar); };
    Bar.OnMouseLeave = [this, &Bar] { ScrollBarMouseLeave(Bar); };
}

void TQXCustomMemo::AttachScrollBarHandlers()
{
    sbVert->OnChange = [this] { ScrollBarVertChange(); };
    sbHorz->OnChange = [this] { ScrollBarHorzChange(); };
    sbVert->OnScroll = [this](zelvo::TScrollCode code, int& position) {
        ScrollBarScroll(sbVert.get(), code, position);
    };
    sbHorz->OnScroll = [this](zelvo::TScrollCode code, int& position) {
        ScrollBarScroll(sbHorz.get(), code, position);
    };
    FScrollVTimerOff->OnTimer = [this] { ScrollVTimerOffTimer(); };
    FScrollHTimerOff->OnTimer = [this] { ScrollHTimerOffTimer(); };
    AttachMouseHandlers(*sbVert, FAutoHideVertScrollBar);
    AttachMouseHandlers(*sbHorz, FAutoHideHorzScrollBar);
}

void TQXCustomMemo::SetAutoHideHorzScrollBar(bool Value)
{
    FAutoHideHorzScrollBar = Value;
    AttachMouseHandlers(*sbHorz, Value);
}

void TQXCustomMemo::SetAutoHideVertScrollBar(bool Value)
{
    FAutoHideVertScrollBar = Value;
    AttachMouseHandlers(*sbVert, Value);
}

// --- longest line and bar style -------------------------------------------------------------------

void TQXCustomMemo::CheckMaxLength(int Index)
{
    if (Index < 0 || Index >= FLines->Count() || FWordWrap)
        return;
    // Grown in steps with headroom; a short row must not make the longest line shorter.
    const int length = FLines->GetLineLength(Index);
    if (length > FMaxLength - 100)
        FMaxLength = std::max(FMaxLength, length + 50);
}

void TQXCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    ResizeEditor();
    Invalidate();
}

void TQXCustomMemo::SetGutterWidth(int Value)
{
    if (Value == FGutterWidth)
        return;
    FGutterWidth = Value;
    ResizeEditor();
}

void TQXCustomMemo::SetShowRuler(bool Value)
{
    FShowRuler = Value;
    if (FOpeningFile || FHexView)
        return;
    FSuspendPainting = false;
    ResizeEditor();
}

void TQXCustomMemo::SetShowDocumentMap(bool Value)
{
    if (FBinaryMode)
        return;
    FShowDocumentMap = Value;
    if (!Value || FHexView)
        FDocumentMapHandleVisible = false;
    SetFocus();
    if (FOpeningFile)
        return;
    FSuspendPainting = false;
    ResizeEditor();
}

void TQXCustomMemo::SetDocumentMapWidth(int Value)
{
    if (Value == FDocumentMapWidth)
        return;
    FDocumentMapWidth = Value;
    if (FShowDocumentMap && !FOpeningFile)
        ResizeEditor();
}

void TQXCustomMemo::SetDocumentMapHideScrollbar(bool Value)
{
    if (Value == FDocumentmapHideScrollbar)
        return;
    FDocumentmapHideScrollbar = Value;
    ResizeScrollBars(false, 0);
}
