// The fold commands: opening and closing one fold, the nearest one, nested ones or all of
// them; selection folds; moving between fold heads; the "{...}" mark; and the fold hint.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>

namespace {

// Holds repaints off while a command changes many rows, and lets them through again however
// the command ends.
class RepaintLock {
public:
    explicit RepaintLock(bool& letRefresh) : letRefresh_(letRefresh) { letRefresh_ = false; }
    ~RepaintLock() { letRefresh_ = true; }
    RepaintLock(const RepaintLock&) = delete;
    RepaintLock& operator=(const RepaintLock&) = delete;

private:
    bool& letRefresh_;
};

bool HasClosedMark(const TAttribute& a)
{
    return a.NodeClosed() || a.SelNodeClosed() || a.Rgn_Closed();
}

void ClearClosedMarks(TQXMemoStrings& lines, int row)
{
    if (!HasClosedMark(lines.ReadLineAttribute(row)))
        return;
    TAttribute* a = lines.GetLineAttribute(row);
    a->SetNodeClosed(false);
    a->SetSelNodeClosed(false);
    a->SetRgn_Closed(false);
}

constexpr int kHintRows = 9; // rows the hint lists before " ..."

} // namespace

// --- scroll range after a fold change ------------------------------------------------------------

// The bar takes the shown rows as its range; true when they need it (the bar is shown).
// Otherwise every shown row fits and the caller puts the top row back to the first.
static bool FoldScrollRange(TQXCustomMemo& m, zelvo::ScrollBar& bar, bool greedy, bool hideForMap)
{
    const int n = m.GetShownLineCount();
    const int v = m.VisibleRowMax();
    if (v > 0 && v < n) {
        bar.SetParams(bar.Min(), greedy ? n + v - 2 : n, v);
        if (!hideForMap)
            bar.SetVisible(true);
        return true;
    }
    bar.SetParams(bar.Min(), n, -1);
    bar.SetVisible(false);
    return false;
}

// The end row of the fold headed by Index, or -1 when there is no fold to open or close
// there: folding is off, or the head has no end below it.
int TQXCustomMemo::FoldEnd(int Index)
{
    if (!FoldingInForce() || Index < 0 || Index >= FLines->Count())
        return -1;
    const int E = GetNodeEndFromTopLine(Index, true);
    return E > Index ? E : -1;
}

// The rows of the fold Index..E follow its head's new state C. Opening without bClearInner
// keeps nested closed folds closed, their rows hidden; otherwise every row takes C, and with
// bClearInner loses its own closed marks.
// A closed fold that starts inside and ends below E (a selection fold laid over part of
// another) is no nested one: with bClearInner, opened, it opens whole, as the rows it hid
// below E would otherwise stay hidden under a row that heads no closed fold; closed over, it
// keeps its mark, its rows below E still under its head when this fold opens again.
void TQXCustomMemo::SetToggledRows(int Index, int E, bool C, bool bClearInner)
{
    for (int r = Index + 1; r <= E; ++r) {
        const bool closed = HasClosedMark(FLines->ReadLineAttribute(r));
        if (!C && !bClearInner) {
            SetHiddenLine(r, false);
            if (closed)
                r = std::max(r, GetNodeEndFromTopLine(r, true));
            continue;
        }
        SetHiddenLine(r, C);
        if (!bClearInner)
            continue;
        if (closed) {
            const int end = GetNodeEndFromTopLine(r, true);
            if (end > E && C)
                continue;
            E = std::max(E, end);
        }
        ClearClosedMarks(*FLines, r);
    }
}

// The view after a toggle: scroll range, nested folds or a repaint, the caret on the head.
// Only a node toggle pulls the top row and the bar back into range after closing.
void TQXCustomMemo::AfterToggle(int Index, bool C, bool bNode)
{
    ClearSelection(false);
    if (FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll,
                        FShowDocumentMap && FDocumentmapHideScrollbar)) {
        if (bNode && C) {
            if (sbVert->Position() > sbVert->Max())
                sbVert->SetPosition(sbVert->Max());
            SetTopLine(FTopLine);
        }
    } else {
        // Through StoreTopLine: the top row's line is where positions start counting lines,
        // and a record made with a stale one names rows lines further down.
        StoreTopLine(0);
        if (bNode)
            sbVert->SetPosition(0);
    }
    if (!C && FAllwaysCloseNestedNodes)
        CloseNestedNodes(Index);
    else
        Invalidate();
    // The bar may have come or gone with the rows shown: a wrap that follows the window
    // takes the columns it has now.
    FollowTextAreaWidth();
    SetTextCursor(FCurX, Index, true);
}

void TQXCustomMemo::ToggleNode(int Index, bool bSilent, bool bClearInner)
{
    const int E = FoldEnd(Index);
    if (E < 0)
        return;
    const TAttribute& head = FLines->ReadLineAttribute(Index);
    // A comment folds only while comments fold; closed all the same (by closing every fold,
    // or marked a comment since), it still opens, or its rows could never be shown again.
    if (head.NodeComment() && !FFoldComments && !IsClosedNode(head))
        return;
    bool C = false;
    if (head.NodeHead()) {
        C = !head.NodeClosed();
        FLines->GetLineAttribute(Index)->SetNodeClosed(C);
    } else if (head.SelNodeHead()) {
        C = !head.SelNodeClosed();
        FLines->GetLineAttribute(Index)->SetSelNodeClosed(C);
    }
    SetToggledRows(Index, E, C, bClearInner);
    if (!bSilent)
        AfterToggle(Index, C, true);
}

bool TQXCustomMemo::OpenClosedFold(int Index)
{
    const TAttribute& head = FLines->ReadLineAttribute(Index);
    if (IsClosedNode(head))
        ToggleNode(Index, true, false);
    else if (IsClosedRegion(head))
        ToggleRegion(Index, true, false);
    else
        return false;
    return true;
}

void TQXCustomMemo::ToggleRegion(int Index, bool bSilent, bool bClearInner)
{
    const int E = FoldEnd(Index);
    if (E < 0)
        return;
    const bool C = !FLines->ReadLineAttribute(Index).Rgn_Closed();
    FLines->GetLineAttribute(Index)->SetRgn_Closed(C);
    SetToggledRows(Index, E, C, bClearInner);
    if (!bSilent)
        AfterToggle(Index, C, false);
}

// Opens or closes the fold headed by Index with every fold inside it; bNode picks the
// head's node or selection-fold mark, else its region mark.
void TQXCustomMemo::OpenFold(int Index, bool bNode, bool bOpen, bool bSilent, bool bRepaint)
{
    const int E = FoldEnd(Index);
    if (E < 0)
        return;
    TAttribute* head = FLines->GetLineAttribute(Index);
    if (!bNode)
        head->SetRgn_Closed(!bOpen);
    else if (head->SelNodeHead())
        head->SetSelNodeClosed(!bOpen);
    else
        head->SetNodeClosed(!bOpen);
    SetToggledRows(Index, E, !bOpen, true);
    if (bSilent)
        return;
    ClearSelection(false);
    const bool bar =
        FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll, FShowDocumentMap && FDocumentmapHideScrollbar);
    if (!bar)
        StoreTopLine(0);
    if (!bOpen) {
        if (bar)
            SetTopLine(FTopLine);
        FCurY = FTopLine;
    }
    FollowTextAreaWidth(); // as after a toggle
    if (bRepaint)
        Invalidate();
}

void TQXCustomMemo::OpenNode(int Index, bool bOpen, bool bSilent, bool bRepaint)
{
    OpenFold(Index, true, bOpen, bSilent, bRepaint);
}

void TQXCustomMemo::OpenRegion(int Index, bool bOpen, bool bRepaint)
{
    OpenFold(Index, false, bOpen, false, bRepaint);
}

// --- opening -------------------------------------------------------------------------------------

void TQXCustomMemo::OpenAllNodes(bool bSilent, bool bResetNodeData)
{
    if (!FoldingInForce())
        return;
    {
        RepaintLock lock(FLetRefresh);
        struct Finish {
            TQXCustomMemo& m;
            bool reset;
            ~Finish()
            {
                const int n = m.FLines->Count();
                const int v = m.VisibleRowMax();
                m.sbVert->SetParams(m.sbVert->Min(), m.FGreedyVerticalScroll ? n + v - 2 : n,
                                    m.sbVert->PageSize());
                m.sbVert->SetParams(m.sbVert->Min(), m.sbVert->Max(), v);
                if (reset) {
                    m.FFoldScanWhole = true;
                    m.SetUpdateFolding(true);
                }
            }
        } finish{*this, bResetNodeData};
        TAttribute whole;
        for (int i = 0; i < FLines->Count(); ++i) {
            const TAttribute& r = FLines->ReadLineAttribute(i, whole);
            const bool marks = r.NodeHead() || r.NodeBegin() || r.NodeEnd() || r.Rgn_Begin() || r.Rgn_End() ||
                               r.NodeLevel != -1 || r.Rgn_Level != -1 || r.NodeTopIdNr > 0 ||
                               !r.NodeTopIdNrList.empty();
            if (!HasClosedMark(r) && !r.Hidden() && !(bResetNodeData && marks))
                continue;
            SetHiddenLine(i, false);
            ClearClosedMarks(*FLines, i);
            if (bResetNodeData && marks) {
                // Node and region data go (the fold scan makes them again); selection folds stay.
                // The background thread compares these marks with its own as it hands rows over:
                // they change under the buffer's lock.
                const auto guard = FLines->Guard();
                TAttribute* a = FLines->GetLineAttribute(i);
                a->SetNodeHead(false);
                a->SetNodeBegin(false);
                a->SetNodeEnd(false);
                a->SetRgn_Begin(false);
                a->SetRgn_End(false);
                a->NodeLevel = -1;
                a->Rgn_Level = -1;
                a->NodeTopIdNr = -1;
                a->NodeTopIdNrList.clear();
            }
        }
    }
    if (!bSilent) {
        FLetRefresh = true;
        LinesChanged(true, false, true);
    }
}

// The closed fold that holds or heads row cy: the nearest head above it of the kind
// (node or selection fold, else region), or the shown row above that head when it is hidden.
void TQXCustomMemo::OpenNearestFold(int cy, bool bSilent, bool bNode)
{
    if (!FoldingInForce() || FLines->Count() == 0)
        return;
    const auto heads = [bNode](const TAttribute& a) {
        return bNode ? a.NodeHead() || a.SelNodeHead() : a.Rgn_Begin();
    };
    int row = std::min(cy < 0 ? FCurY : cy, FLines->Count() - 1);
    while (row > 0 && !heads(FLines->ReadLineAttribute(row)))
        --row;
    while (row > 0 && FLines->GetHiddenLine(row))
        --row;
    const TAttribute& a = FLines->ReadLineAttribute(row);
    if (bNode && (a.NodeClosed() || a.SelNodeClosed()))
        ToggleNode(row, bSilent, false);
    else if (!bNode && a.Rgn_Closed())
        ToggleRegion(row, bSilent, false);
}

void TQXCustomMemo::OpenNearestNode(int cy, bool bSilent)
{
    OpenNearestFold(cy, bSilent, true);
}

void TQXCustomMemo::OpenNearestRegion(int cy, bool bSilent)
{
    OpenNearestFold(cy, bSilent, false);
}

void TQXCustomMemo::OpenNodesInRange(int from, int to)
{
    if (!FoldingInForce())
        return;
    for (int row = std::max(from, 0); row <= to && row < FLines->Count(); ++row) {
        if (!FLines->GetHiddenLine(row))
            continue;
        OpenNearestNode(row, false);
        if (FLines->GetHiddenLine(row))
            OpenNearestRegion(row, false);
    }
}

void TQXCustomMemo::OpenNodesOnHiddenLine(int line)
{
    if (!FoldingInForce() || line < 0 || !FLines->GetHiddenLine(line))
        return;
    const int h = GetPrevVisibleLine(line, line - 1);
    const TAttribute& a = FLines->ReadLineAttribute(h);
    if (a.NodeClosed() || a.SelNodeClosed())
        ToggleNode(h, false, true);
    else if (a.Rgn_Closed())
        ToggleRegion(h, false, true);
}

// --- closing -------------------------------------------------------------------------------------

// Closes the open folds that start in rows from..to - 1 and that Wanted picks (1 a node or
// selection fold, 2 a region, 0 none); the walk skips the body of each fold it closes.
void TQXCustomMemo::CloseFoldsIn(int from, int to, bool bSilentNodes,
                                 const std::function<int(const TAttribute&)>& Wanted)
{
    for (int row = std::max(from, 0); row < to && row < FLines->Count(); ++row) {
        const int kind = Wanted(FLines->ReadLineAttribute(row));
        if (kind == 0)
            continue;
        const int E = GetNodeEndFromTopLine(row, true);
        if (E <= row)
            continue;
        if (kind == 1)
            OpenNode(row, false, bSilentNodes, false);
        else
            OpenRegion(row, false, false);
        row = E;
    }
}

namespace {

// Which fold a row opens, for the closing walks: a node (or a selection fold with bSel) not
// yet closed is 1, else a region not yet closed is 2; bNested asks for level 2 or more.
int OpenFoldKind(const TAttribute& a, bool bSel, bool bNested, bool bRegions)
{
    if (a.NodeHead() && !a.NodeClosed() && (!bNested || a.NodeLevel > 1))
        return 1;
    if (bSel && a.SelNodeHead() && !a.SelNodeClosed())
        return 1;
    if (bRegions && a.Rgn_Begin() && !a.Rgn_Closed() && (!bNested || a.Rgn_Level > 1))
        return 2;
    return 0;
}

} // namespace

void TQXCustomMemo::CloseAllNodes()
{
    if (!FoldingInForce())
        return;
    {
        RepaintLock lock(FLetRefresh);
        CloseFoldsIn(0, FLines->Count(), true,
                     [](const TAttribute& a) { return OpenFoldKind(a, true, false, true); });
    }
    LinesChanged(true, false, true);
    SetTopLine(0);
    SetTextCursor(0, 0, true);
}

void TQXCustomMemo::CloseAllNestedNodes()
{
    if (!FoldingInForce())
        return;
    CloseFoldsIn(0, FLines->Count(), false,
                 [](const TAttribute& a) { return OpenFoldKind(a, false, true, true); });
    LinesChanged(true, false, true);
}

void TQXCustomMemo::CloseNearestNode()
{
    if (!FoldingInForce())
        return;
    const int h = FindNearestNodeStart(FCurY, 0);
    if (h >= 0 && !FLines->ReadLineAttribute(h).NodeClosed() && !FLines->ReadLineAttribute(h).SelNodeClosed())
        ToggleNode(h, false, false);
}

void TQXCustomMemo::CloseNearestRegion()
{
    if (!FoldingInForce())
        return;
    const int h = FindNearestNodeStart(FCurY, 1);
    if (h >= 0 && !FLines->ReadLineAttribute(h).Rgn_Closed())
        ToggleRegion(h, false, false);
}

void TQXCustomMemo::CloseNestedNodes(int Start)
{
    if (!FoldingInForce() || Start < 0 || Start >= FLines->Count())
        return;
    const TAttribute& s = FLines->ReadLineAttribute(Start);
    if (!s.NodeHead() && !s.Rgn_Begin())
        return;
    CloseFoldsIn(Start + 1, GetNodeEndFromTopLine(Start, false), false,
                 [](const TAttribute& a) { return OpenFoldKind(a, false, false, true); });
    LinesChanged(true, false, true);
}

void TQXCustomMemo::CloseNestedRegions(int Start)
{
    if (!FoldingInForce() || Start < 0 || Start >= FLines->Count() ||
        !FLines->ReadLineAttribute(Start).Rgn_Begin())
        return;
    CloseFoldsIn(Start + 1, GetNodeEndFromTopLine(Start, false), false,
                 [](const TAttribute& a) { return a.Rgn_Begin() && !a.Rgn_Closed() ? 2 : 0; });
    LinesChanged(true, false, true);
}

// The nearest head of a kind (FindNearestNodeStart) at or above the caret that Encloses
// accepts, searching on upward past the ones it refuses; -1 when none is left.
int TQXCustomMemo::EnclosingFoldHead(int Kind, const std::function<bool(int)>& Encloses) const
{
    for (int row = FCurY; row >= 0;) {
        const int h = FindNearestNodeStart(row, Kind);
        if (h < 0 || Encloses(h))
            return h;
        row = h - 1;
    }
    return -1;
}

void TQXCustomMemo::acnCloseCurrentNestedNodes()
{
    if (FHexView || !FoldingInForce())
        return;
    const int h = EnclosingFoldHead(2, [this](int head) {
        const TAttribute& a = FLines->ReadLineAttribute(head);
        return (a.NodeHead() || a.Rgn_Begin()) && GetNodeEndFromTopLine(head, false) > FCurY;
    });
    if (h >= 0)
        CloseNestedNodes(h);
}

void TQXCustomMemo::acnCloseCurrentNestedRegions()
{
    if (FHexView || !FoldingInForce())
        return;
    const int h =
        EnclosingFoldHead(1, [this](int head) { return FLines->ReadLineAttribute(head).Rgn_Level == 1; });
    if (h >= 0)
        CloseNestedRegions(h);
}

// --- moving between fold heads -------------------------------------------------------------------

// The caret goes to the next shown node head or region begin in the direction Step, scrolled
// to as a find result is; selection folds are not visited.
void TQXCustomMemo::MoveToFoldHead(int Step)
{
    if (FHexView)
        return;
    ExitMultiEditMode();
    for (int row = std::min(FCurY, FLines->Count()) + Step; row >= 0 && row < FLines->Count(); row += Step) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (!a.Hidden() && (a.NodeHead() || a.Rgn_Begin()) &&
            (a.NodeHead() != a.NodeEnd() || a.Rgn_Begin() != a.Rgn_End())) {
            FFindScroll = true;
            SetCurY(row);
            FFindScroll = false;
            return;
        }
    }
}

void TQXCustomMemo::acnFindNextNode()
{
    MoveToFoldHead(1);
}

void TQXCustomMemo::acnFindPreviousNode()
{
    MoveToFoldHead(-1);
}

// --- selection folds -----------------------------------------------------------------------------

void TQXCustomMemo::SelNodesAdd(int ns, int ne)
{
    if (ns >= ne || ns < 0 || ne >= FLines->Count())
        return;
    // Ids come from the editor's counter, so a new fold never takes an id already in use.
    const std::int32_t id = NextFoldId();
    // The thread's fold walks read the marks and ids under the buffer's lock.
    const auto guard = FLines->Guard();
    TAttribute* head = FLines->GetLineAttribute(ns);
    head->SetSelNodeHead(true);
    head->SetSelNodeClosed(false);
    head->SelNodeTopIdNr = id;
    TAttribute* end = FLines->GetLineAttribute(ne);
    end->SetSelNodeEnd(true);
    end->SelNodeTopIdNr = id;
    FHaveSelNodes = true;
}

void TQXCustomMemo::acnAddSelectionFold()
{
    if (FHexView || FLines->Count() == 0)
        return;
    // A selection fold makes folding possible even without a syntax.
    const bool had = FHaveSelNodes;
    // Folds are made of whole lines: under wrap both marks go on the first row of their line
    // (a fold end takes the continuation rows after it), so rows of one line make no fold;
    // a fold inside a line would hide part of it under a row a re-wrap moves.
    const int ns = FirstRowOfLine(std::clamp(std::min(FSelStartY, FSelEndY), 0, FLines->Count() - 1));
    const int ne = FirstRowOfLine(std::clamp(std::max(FSelStartY, FSelEndY), 0, FLines->Count() - 1));
    bool free = true;
    for (int r = ns; r <= ne && free; ++r)
        free = !FLines->ReadLineAttribute(r).SelNodeHead() && !FLines->ReadLineAttribute(r).SelNodeEnd();
    if (free)
        SelNodesAdd(ns, ne);
    if (FHaveSelNodes && !had)
        RegionNodes();
    if (!FoldingInForce())
        return;
    SetTextCursor(0, ns, true);
    ToggleNode(ns, false, false);
}

void TQXCustomMemo::SelNodesRemove(int line)
{
    if (FLines->Count() == 0)
        return;
    int head = std::clamp(line, 0, FLines->Count() - 1);
    while (head > 0 && !FLines->ReadLineAttribute(head).SelNodeHead())
        --head;
    if (!FLines->ReadLineAttribute(head).SelNodeHead())
        return;
    const int E = GetNodeEndFromTopLine(head, false);
    if (E <= head || !FLines->ReadLineAttribute(E).SelNodeEnd() || E < line)
        return;
    if (FLines->ReadLineAttribute(head).SelNodeClosed())
        OpenNode(head, true, false, true);
    const auto guard = FLines->Guard(); // as where the fold is made
    TAttribute* h = FLines->GetLineAttribute(head);
    h->SetSelNodeHead(false);
    h->SetSelNodeClosed(false);
    h->SelNodeTopIdNr = -1;
    TAttribute* e = FLines->GetLineAttribute(E);
    e->SetSelNodeEnd(false);
    e->SelNodeTopIdNr = -1;
}

void TQXCustomMemo::acnRemoveSelectionFold()
{
    if (FHexView)
        return;
    SelNodesRemove(FCurY);
    InvalidateNodes(false, -1, -1);
}

// --- the "{...}" mark ----------------------------------------------------------------------------

bool TQXCustomMemo::PointOnFoldMark(TPoint P)
{
    if (!FoldingInForce() || FCellSize.H <= 0)
        return false;
    const int row = (P.Y - (FShowRuler ? RulerHeight() : 0)) / FCellSize.H;
    const int L = GetLineFromRow(row, true);
    if (L < 0 || L >= FLines->Count())
        return false;
    const int w = FBmpOut->TextWidth(u"{...}");
    // Where the row painter puts the mark: the text image begins after the gutter, and its
    // rows after the left margin.
    const int x0 = FGutterWidth + FMargin + CollapsedMarkOffset(L);
    if (P.X < x0 || P.X > x0 + w)
        return false;
    if (IsClosedNode(L)) {
        OpenNode(L, true, false, true);
        return true;
    }
    if (IsClosedRegion(L)) {
        OpenRegion(L, true, true);
        return true;
    }
    return false;
}

// --- the fold hint -------------------------------------------------------------------------------

namespace {

zelvo::FontSpec HintFont(const std::u16string& family)
{
    zelvo::FontSpec font;
    font.family = family;
    font.pointSize = 8;
    return font;
}

} // namespace

void TQXCustomMemo::ShowFoldHint(int Index, const std::u16string& Text)
{
    TFoldHintShape& hint = FFoldHint;
    zelvo::Surface& canvas = *FBmpOut;
    canvas.Save();
    canvas.SetFont(HintFont(FListFontName));
    int W = 0;
    if (!Text.empty()) {
        hint.Lines.clear();
        std::size_t start = 0;
        while (start <= Text.size()) {
            std::size_t end = Text.find_first_of(u"\r\n", start);
            if (end == std::u16string::npos)
                end = Text.size();
            hint.Lines.push_back(Text.substr(start, end - start));
            if (end < Text.size() && Text[end] == u'\r' && end + 1 < Text.size() && Text[end + 1] == u'\n')
                ++end;
            start = end + 1;
        }
        for (const std::u16string& line : hint.Lines)
            W = std::max(W, canvas.TextExtent(line).cx);
        if (!hint.Lines.empty())
            W += 20;
        hint.Row = -1;
    } else {
        if (!FAllowFoldHint || hint.Visible || Index < 0 || Index >= FLines->Count() ||
            !HasClosedMark(FLines->ReadLineAttribute(Index))) {
            canvas.Restore();
            return;
        }
        hint.Lines.clear();
        for (int r = Index + 1; r <= Index + kHintRows + 1 && FLines->GetHiddenLine(r); ++r)
            hint.Lines.push_back(r == Index + kHintRows + 1
                                     ? std::u16string(u" ...")
                                     : FLines->GetVisual(r, false, false, false, true, true));
        hint.Row = Index;
    }
    const int H = FCellSize.H;
    const int h = canvas.TextExtent(u"Tg").cy;
    canvas.Restore();
    const TRect text = EditorRect(true, -1);
    const int left = text.Left + 1;
    const int top = GetRowFromLine(Index) * H + 6 + (Text.empty() ? 2 * H : H);
    const int height = static_cast<int>(hint.Lines.size()) * (h + 2) + 6;
    const int width = W > 0 ? W : ClientWidth() / 4 * 3;
    if (hint.Visible)
        FHost.InvalidateRect(&hint.Bounds);
    hint.Bounds = {left, top, left + width, top + height};

    TColor bk = FBkColor, fg = FFontColor;
    if (FStyles) {
        bk = FStyles->FBkColor;
        fg = FStyles->FTextColor;
    }
    bk = ColorToRGB(bk);
    fg = ColorToRGB(fg);
    hint.ColorBk = BlendColors(bk, fg, 90);
    hint.ColorText = fg;
    hint.ColorBorder = BlendColors(bk, fg, 80);
    hint.Visible = true;
    FHost.InvalidateRect(&hint.Bounds);
}

void TQXCustomMemo::HideFoldHint()
{
    if (!FFoldHint.Visible)
        return;
    FFoldHint.Visible = false;
    FFoldHint.Lines.clear();
    FFoldHint.Row = -1;
    FHost.InvalidateRect(&FFoldHint.Bounds);
}

void TQXCustomMemo::PaintFoldHint(zelvo::Surface& Canvas)
{
    const TFoldHintShape& hint = FFoldHint;
    if (!hint.Visible)
        return;
    const TRect R = hint.Bounds;
    Canvas.Save();
    Canvas.SetPenColor(hint.ColorBorder);
    Canvas.SetPenWidth(1);
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);
    Canvas.SetBrushColor(hint.ColorBk);
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    Canvas.Rectangle(R);
    Canvas.SetFont(HintFont(FListFontName));
    Canvas.SetFontColor(hint.ColorText);
    Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    const int h = Canvas.TextExtent(u"Tg").cy;
    Canvas.IntersectClip({R.Left, R.Top, R.Right - 4, R.Bottom});
    // The lines advance by the pitch the box was sized with, so the last one fits.
    for (std::size_t i = 0; i < hint.Lines.size(); ++i)
        Canvas.TextOut(R.Left + 3, R.Top + 3 + static_cast<int>(i) * (h + 2), hint.Lines[i]);
    Canvas.Restore();
}
