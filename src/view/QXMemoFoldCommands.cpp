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
static bool FoldScrollRange(TQXCustomMemo& m, zelvo::ScrollBar& bar, bool greedy, bool hideForMap,
                            int& topLine)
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
    topLine = 0;
    return false;
}

// --- one fold ------------------------------------------------------------------------------------

void TQXCustomMemo::ToggleNode(int Index, bool bSilent, bool bClearInner)
{
    if (!FoldingInForce() || Index < 0 || Index >= FLines->Count())
        return;
    const int E = GetNodeEndFromTopLine(Index, true);
    if (E <= Index)
        return;
    const TAttribute& head = FLines->ReadLineAttribute(Index);
    if (head.NodeComment() && !FFoldComments)
        return;
    bool C = false;
    if (head.NodeHead()) {
        C = !head.NodeClosed();
        FLines->GetLineAttribute(Index)->SetNodeClosed(C);
    } else if (head.SelNodeHead()) {
        C = !head.SelNodeClosed();
        FLines->GetLineAttribute(Index)->SetSelNodeClosed(C);
    }
    for (int r = Index + 1; r <= E; ++r) {
        if (!C && !bClearInner) {
            // Opening keeps nested closed folds closed, their rows hidden.
            SetHiddenLine(r, false);
            if (HasClosedMark(FLines->ReadLineAttribute(r)))
                r = std::max(r, GetNodeEndFromTopLine(r, true));
            continue;
        }
        SetHiddenLine(r, C);
        if (bClearInner)
            ClearClosedMarks(*FLines, r);
    }
    if (bSilent)
        return;
    ClearSelection(false);
    if (FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll, FShowDocumentMap && FDocumentmapHideScrollbar,
                        FTopLine)) {
        if (C) {
            if (sbVert->Position() > sbVert->Max())
                sbVert->SetPosition(sbVert->Max());
            SetTopLine(FTopLine);
        }
    } else {
        sbVert->SetPosition(0);
    }
    if (!C && FAllwaysCloseNestedNodes)
        CloseNestedNodes(Index);
    else
        Invalidate();
    SetTextCursor(FCurX, Index, true);
}

void TQXCustomMemo::ToggleRegion(int Index, bool bSilent, bool bClearInner)
{
    if (!FoldingInForce() || Index < 0 || Index >= FLines->Count())
        return;
    const int E = GetNodeEndFromTopLine(Index, true);
    if (E <= Index)
        return;
    const bool C = !FLines->ReadLineAttribute(Index).Rgn_Closed();
    FLines->GetLineAttribute(Index)->SetRgn_Closed(C);
    for (int r = Index + 1; r <= E; ++r) {
        if (!C && !bClearInner) {
            SetHiddenLine(r, false);
            if (HasClosedMark(FLines->ReadLineAttribute(r)))
                r = std::max(r, GetNodeEndFromTopLine(r, true));
            continue;
        }
        SetHiddenLine(r, C);
        if (bClearInner)
            ClearClosedMarks(*FLines, r);
    }
    if (bSilent)
        return;
    ClearSelection(false);
    FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll, FShowDocumentMap && FDocumentmapHideScrollbar,
                    FTopLine);
    if (!C && FAllwaysCloseNestedNodes)
        CloseNestedNodes(Index);
    else
        Invalidate();
    SetTextCursor(FCurX, Index, true);
}

void TQXCustomMemo::OpenNode(int Index, bool bOpen, bool bSilent, bool bRepaint)
{
    if (!FoldingInForce() || Index < 0 || Index >= FLines->Count())
        return;
    const int E = GetNodeEndFromTopLine(Index, true);
    if (E <= Index)
        return;
    TAttribute* head = FLines->GetLineAttribute(Index);
    if (head->SelNodeHead())
        head->SetSelNodeClosed(!bOpen);
    else
        head->SetNodeClosed(!bOpen);
    for (int r = Index + 1; r <= E; ++r) {
        SetHiddenLine(r, !bOpen);
        ClearClosedMarks(*FLines, r);
    }
    if (bSilent)
        return;
    ClearSelection(false);
    const bool bar = FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll,
                                     FShowDocumentMap && FDocumentmapHideScrollbar, FTopLine);
    if (!bOpen) {
        if (bar)
            SetTopLine(FTopLine);
        FCurY = FTopLine;
    }
    if (bRepaint)
        Invalidate();
}

void TQXCustomMemo::OpenRegion(int Index, bool bOpen, bool bRepaint)
{
    if (!FoldingInForce() || Index < 0 || Index >= FLines->Count())
        return;
    const int E = GetNodeEndFromTopLine(Index, true);
    if (E <= Index)
        return;
    FLines->GetLineAttribute(Index)->SetRgn_Closed(!bOpen);
    for (int r = Index + 1; r <= E; ++r) {
        SetHiddenLine(r, !bOpen);
        ClearClosedMarks(*FLines, r);
    }
    ClearSelection(false);
    const bool bar = FoldScrollRange(*this, *sbVert, FGreedyVerticalScroll,
                                     FShowDocumentMap && FDocumentmapHideScrollbar, FTopLine);
    if (!bOpen) {
        if (bar)
            SetTopLine(FTopLine);
        FCurY = FTopLine;
    }
    if (bRepaint)
        Invalidate();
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
                if (reset)
                    m.SetUpdateFolding(true);
            }
        } finish{*this, bResetNodeData};
        for (int i = 0; i < FLines->Count(); ++i) {
            const TAttribute& r = FLines->ReadLineAttribute(i);
            const bool marks = r.NodeHead() || r.NodeBegin() || r.NodeEnd() || r.Rgn_Begin() || r.Rgn_End() ||
                               r.NodeLevel != -1 || r.Rgn_Level != -1 || r.NodeTopIdNr > 0 ||
                               !r.NodeTopIdNrList.empty();
            if (!HasClosedMark(r) && !r.Hidden() && !(bResetNodeData && marks))
                continue;
            SetHiddenLine(i, false);
            ClearClosedMarks(*FLines, i);
            if (bResetNodeData && marks) {
                // Node and region data go (the fold scan makes them again); selection folds stay.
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

void TQXCustomMemo::OpenNearestNode(int cy, bool bSilent)
{
    if (!FoldingInForce() || FLines->Count() == 0)
        return;
    int row = std::min(cy < 0 ? FCurY : cy, FLines->Count() - 1);
    while (row > 0 &&
           !(FLines->ReadLineAttribute(row).NodeHead() || FLines->ReadLineAttribute(row).SelNodeHead()))
        --row;
    while (row > 0 && FLines->GetHiddenLine(row))
        --row;
    const TAttribute& a = FLines->ReadLineAttribute(row);
    if (a.NodeClosed() || a.SelNodeClosed())
        ToggleNode(row, bSilent, false);
}

void TQXCustomMemo::OpenNearestRegion(int cy, bool bSilent)
{
    if (!FoldingInForce() || FLines->Count() == 0)
        return;
    int row = std::min(cy < 0 ? FCurY : cy, FLines->Count() - 1);
    while (row > 0 && !FLines->ReadLineAttribute(row).Rgn_Begin())
        --row;
    while (row > 0 && FLines->GetHiddenLine(row))
        --row;
    if (FLines->ReadLineAttribute(row).Rgn_Closed())
        ToggleRegion(row, bSilent, false);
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

void TQXCustomMemo::CloseAllNodes()
{
    if (!FoldingInForce())
        return;
    {
        RepaintLock lock(FLetRefresh);
        for (int row = 0; row < FLines->Count(); ++row) {
            const TAttribute& a = FLines->ReadLineAttribute(row);
            if ((a.NodeHead() && !a.NodeClosed()) || (a.SelNodeHead() && !a.SelNodeClosed())) {
                if (const int E = GetNodeEndFromTopLine(row, true); E > row) {
                    OpenNode(row, false, true, false);
                    row = E;
                    continue;
                }
            }
            if (a.Rgn_Begin() && !a.Rgn_Closed()) {
                if (const int E = GetNodeEndFromTopLine(row, true); E > row) {
                    OpenRegion(row, false, false);
                    row = E;
                }
            }
        }
    }
    LinesChanged(true, false, true);
    SetTopLine(0);
    SetTextCursor(0, 0, true);
}

void TQXCustomMemo::CloseAllNestedNodes()
{
    if (!FoldingInForce())
        return;
    for (int row = 0; row < FLines->Count(); ++row) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (a.NodeHead() && !a.NodeClosed() && a.NodeLevel > 1) {
            if (const int E = GetNodeEndFromTopLine(row, true); E > row) {
                OpenNode(row, false, false, false);
                row = E;
                continue;
            }
        }
        if (a.Rgn_Begin() && !a.Rgn_Closed() && a.Rgn_Level > 1) {
            if (const int E = GetNodeEndFromTopLine(row, true); E > row) {
                OpenRegion(row, false, false);
                row = E;
            }
        }
    }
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
    const int E = GetNodeEndFromTopLine(Start, false);
    for (int row = Start + 1; row < E; ++row) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (a.NodeHead() && !a.NodeClosed()) {
            if (const int end = GetNodeEndFromTopLine(row, true); end > row) {
                OpenNode(row, false, false, false);
                row = end;
                continue;
            }
        }
        if (a.Rgn_Begin() && !a.Rgn_Closed()) {
            if (const int end = GetNodeEndFromTopLine(row, true); end > row) {
                OpenRegion(row, false, false);
                row = end;
            }
        }
    }
    LinesChanged(true, false, true);
}

void TQXCustomMemo::CloseNestedRegions(int Start)
{
    if (!FoldingInForce() || Start < 0 || Start >= FLines->Count() ||
        !FLines->ReadLineAttribute(Start).Rgn_Begin())
        return;
    const int E = GetNodeEndFromTopLine(Start, false);
    for (int row = Start + 1; row < E; ++row) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (a.Rgn_Begin() && !a.Rgn_Closed()) {
            if (const int end = GetNodeEndFromTopLine(row, true); end > row) {
                OpenRegion(row, false, false);
                row = end;
            }
        }
    }
    LinesChanged(true, false, true);
}

void TQXCustomMemo::acnCloseCurrentNestedNodes()
{
    if (FHexView || !FoldingInForce())
        return;
    for (int row = FCurY; row >= 0;) {
        const int h = FindNearestNodeStart(row, 2);
        if (h < 0)
            return;
        const TAttribute& a = FLines->ReadLineAttribute(h);
        if ((a.NodeHead() || a.Rgn_Begin()) && GetNodeEndFromTopLine(h, false) > FCurY) {
            CloseNestedNodes(h);
            return;
        }
        row = h - 1;
    }
}

void TQXCustomMemo::acnCloseCurrentNestedRegions()
{
    if (FHexView || !FoldingInForce())
        return;
    for (int row = FCurY; row >= 0;) {
        const int h = FindNearestNodeStart(row, 1);
        if (h < 0)
            return;
        if (FLines->ReadLineAttribute(h).Rgn_Level == 1) {
            CloseNestedRegions(h);
            return;
        }
        row = h - 1;
    }
}

// --- moving between fold heads -------------------------------------------------------------------

namespace {

bool IsShownFoldHead(const TAttribute& a)
{
    return !a.Hidden() && (a.NodeHead() || a.Rgn_Begin()) &&
           (a.NodeHead() != a.NodeEnd() || a.Rgn_Begin() != a.Rgn_End());
}

} // namespace

void TQXCustomMemo::acnFindNextNode()
{
    if (FHexView)
        return;
    ExitMultiEditMode();
    for (int row = FCurY + 1; row < FLines->Count(); ++row) {
        if (IsShownFoldHead(FLines->ReadLineAttribute(row))) {
            FFindScroll = true;
            SetCurY(row);
            FFindScroll = false;
            return;
        }
    }
}

void TQXCustomMemo::acnFindPreviousNode()
{
    if (FHexView)
        return;
    ExitMultiEditMode();
    for (int row = std::min(FCurY, FLines->Count()) - 1; row >= 0; --row) {
        if (IsShownFoldHead(FLines->ReadLineAttribute(row))) {
            FFindScroll = true;
            SetCurY(row);
            FFindScroll = false;
            return;
        }
    }
}

// --- selection folds -----------------------------------------------------------------------------

void TQXCustomMemo::SelNodesAdd(int ns, int ne)
{
    if (ns >= ne || ns < 0 || ne >= FLines->Count())
        return;
    // Ids come from the editor's counter, so a new fold never takes an id already in use.
    const std::int32_t id = NextFoldId();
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
    const int ns = std::clamp(std::min(FSelStartY, FSelEndY), 0, FLines->Count() - 1);
    const int ne = std::clamp(std::max(FSelStartY, FSelEndY), 0, FLines->Count() - 1);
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
    const int x0 = TextLength(L, FLines->GetLineLength(L), false, false) + FGutterWidth - FMargin -
                   FLeftCol * FCellSize.W + 20;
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
