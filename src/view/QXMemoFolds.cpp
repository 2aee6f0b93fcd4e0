// Fold data and hidden rows: the queries over the fold marks every row carries, the mapping
// between buffer rows and screen rows, and the upkeep of a row's fold data.
//
// A row is shown exactly when it carries no Hidden mark: the commands hide the rows of a
// closed fold and show them again, and everything here counts and steps by that mark alone.
// A closed mark on a head says only that the head's fold is closed; it is never taken to
// hide the row below it, so a closed head whose body is gone (deleted, or not yet rescanned)
// hides nothing and steals no screen row.
#include "editor/FoldSpans.h"
#include "editor/QXMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// Ids start at 1 (NextFoldId): zero, the value of a row never given one, is no id either.
bool IsFoldId(std::int32_t id)
{
    return id > 0;
}

std::int32_t HeadId(const TAttribute& a)
{
    return zelvo::FoldHeadIdOf(a);
}

} // namespace

// --- fold state queries ----------------------------------------------------------------------

bool TQXCustomMemo::IsClosedNode(int Index) const
{
    return FoldingInForce() && Index >= 0 && Index < FLines->Count() &&
           IsClosedNode(FLines->ReadLineAttribute(Index));
}

bool TQXCustomMemo::IsClosedRegion(int Index) const
{
    return FoldingInForce() && Index >= 0 && Index < FLines->Count() &&
           IsClosedRegion(FLines->ReadLineAttribute(Index));
}

bool TQXCustomMemo::IsLineHidden(int line) const
{
    return FLines->GetHiddenLine(line);
}

bool TQXCustomMemo::HasFoldMarksInRange(int from, int to) const
{
    if (to >= FLines->Count() || to < from)
        return false;
    for (int i = std::max(from, 0); i <= to; ++i) {
        const TAttribute& a = FLines->ReadLineAttribute(i);
        if (a.NodeHead() || a.NodeBegin() || a.NodeEnd() || a.Rgn_Begin() || a.Rgn_End())
            return true;
    }
    return false;
}

int TQXCustomMemo::FindNearestNodeStart(int Index, int Kind) const
{
    for (int i = std::min(Index, FLines->Count() - 1); i >= 0; --i) {
        const TAttribute& a = FLines->ReadLineAttribute(i);
        if (!a.Enabled || a.Hidden())
            continue;
        const bool node = (a.NodeHead() || a.SelNodeHead()) &&
                          (a.NodeHead() != a.NodeEnd() || a.SelNodeHead() != a.SelNodeEnd());
        const bool region = a.Rgn_Begin() && !a.Rgn_End();
        switch (Kind) {
        case 0:
            if (node)
                return i;
            break;
        case 1:
            if (region)
                return i;
            break;
        default:
            if (IsFoldHead(a))
                return i;
            break;
        }
    }
    return -1;
}

int TQXCustomMemo::FindNodeEnd(int from, bool& bListMatch, const std::function<bool()>& Stop) const
{
    bListMatch = false;
    const int count = FLines->Count();
    if (from < 0 || from >= count)
        return from;
    TAttribute whole;
    const std::int32_t id = HeadId(FLines->ReadLineAttribute(from, whole));
    if (!IsFoldId(id))
        return from;
    for (int L = from + 1; L < count; ++L) {
        if (Stop && Stop())
            return from;
        if (!zelvo::MayEndFolds(FLines->ReadLineAttribute(L)))
            continue;
        if (zelvo::EndsFold(FLines->ReadLineAttribute(L, whole), id, bListMatch))
            return L;
    }
    return from;
}

int TQXCustomMemo::GetNodeEndFromTopLine(int from, bool bWrap)
{
    bool listMatch = false;
    int L = FindNodeEnd(from, listMatch);
    if (L == from)
        return from;
    // A row where several nodes end remembers the one looked up last.
    TAttribute whole;
    const std::int32_t id = HeadId(FLines->ReadLineAttribute(from, whole));
    if (listMatch && FLines->ReadLineAttribute(L, whole).NodeTopIdNr != id)
        FLines->GetLineAttribute(L)->NodeTopIdNr = id;
    if (bWrap)
        while (L + 1 < FLines->Count() && FLines->GetWrapped(L + 1))
            ++L;
    return L;
}

int TQXCustomMemo::GetNodeTopFromEndLine(int from) const
{
    if (from < 0 || from >= FLines->Count())
        return from;
    int L = from;
    while (L > 0 && FLines->GetWrapped(L))
        --L;
    TAttribute whole;
    const TAttribute& a = FLines->ReadLineAttribute(L, whole);
    const bool sel = a.SelNodeEnd();
    const std::int32_t id =
        sel ? a.SelNodeTopIdNr
            : (a.NodeTopIdNrList.size() >= 2 ? a.NodeTopIdNrList[0] : a.NodeTopIdNr.Load());
    if (!IsFoldId(id))
        return from;
    for (int i = L - 1; i >= 0; --i) {
        const TAttribute& h = FLines->ReadLineAttribute(i, whole);
        if ((sel ? h.SelNodeTopIdNr : h.NodeTopIdNr.Load()) == id)
            return i;
    }
    return from;
}

// --- row mapping ---------------------------------------------------------------------------------

// The row mappings walk the rows only while some row is hidden: the buffer counts the shown
// rows, and a document of millions of rows with no closed fold maps rows by arithmetic.
bool TQXCustomMemo::RowsMayBeHidden()
{
    return FoldingInForce() && FLines->VisibleCount() != FLines->Count();
}

int TQXCustomMemo::GetLineFromRow(int row, bool bClamp)
{
    const int count = FLines->Count();
    // A clamped row is a row of the document whether folding is in force or not: the callers
    // that ask for it (the last visible line, hit tests below the text) index the rows with it.
    if (FHexView)
        return FTopLine + row;
    if (!RowsMayBeHidden() || row < 0) {
        const int line = FTopLine + row;
        return bClamp ? std::clamp(line, 0, std::max(count - 1, 0)) : line;
    }
    // Walk down from the top row counting shown rows; screen rows below the last shown row
    // map to rows past the end, one per screen row.
    int L = std::max(FTopLine, 0);
    int shown = -1;
    for (; L < count; ++L)
        if (!FLines->GetHiddenLine(L) && ++shown == row)
            break;
    if (L >= count)
        L = count + (row - shown) - 1;
    if (bClamp)
        L = std::clamp(L, 0, std::max(count - 1, 0));
    return L;
}

int TQXCustomMemo::GetRowFromLine(int line)
{
    if (FLines->Count() == 0)
        return 0;
    if (FHexView)
        return line;
    if (!RowsMayBeHidden())
        return line - FTopLine;
    const int count = FLines->Count();
    int n = 0;
    if (line < FTopLine) {
        for (int L = line + 1; L <= FTopLine; ++L)
            if (L >= count || !FLines->GetHiddenLine(L))
                ++n;
        return -n;
    }
    // Shown rows from the top row up to line: a hidden row lands just below its fold's head,
    // and rows past the end count one each.
    for (int L = FTopLine; L < line; ++L)
        if (L >= count || !FLines->GetHiddenLine(L))
            ++n;
    return n;
}

int TQXCustomMemo::GetNextVisibleLine(int from, int line)
{
    const int last = std::max(FLines->Count() - 1, 0);
    if (FHexView || from >= line)
        return line;
    if (!RowsMayBeHidden())
        return std::min(line, last);
    int L = from + 1;
    for (int n = line - from; L <= last; ++L) {
        while (L < last && FLines->GetHiddenLine(L))
            ++L;
        if (--n == 0)
            break;
    }
    return std::min(L, last);
}

int TQXCustomMemo::GetPrevVisibleLine(int from, int line)
{
    if (FHexView || line >= from)
        return line;
    if (!RowsMayBeHidden())
        return std::max(line, 0);
    int L = from - 1;
    for (int n = from - line; L > 0; --L) {
        while (L > 0 && FLines->GetHiddenLine(L))
            --L;
        if (--n == 0)
            break;
    }
    return std::max(L, 0);
}

int TQXCustomMemo::GetVisibleLines(int nFrom, int nTo)
{
    if (FHexView || FBinaryMode || !FoldingInForce())
        return nTo - nFrom;
    const int last = FLines->Count() - 1;
    const int a = std::clamp(std::min(nFrom, nTo), 0, last + 1);
    const int b = std::min(std::max(nFrom, nTo), last + 1);
    int n = std::max(b - a, 0);
    if (RowsMayBeHidden()) {
        n = 0;
        for (int L = a; L < b; ++L)
            if (!FLines->GetHiddenLine(L))
                ++n;
    }
    return nTo < nFrom ? -n : n;
}

int TQXCustomMemo::GetVisibleLineCount(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (!FoldingInForce() || b > FLines->Count())
        return b - a;
    return GetVisibleLines(a, b);
}

int TQXCustomMemo::GetShownLineCount()
{
    return FoldingInForce() ? FLines->VisibleCount() : FLines->Count();
}

// --- maintenance ---------------------------------------------------------------------------------

void TQXCustomMemo::SetHiddenLine(int index, bool bHidden)
{
    FLines->SetHiddenLine(index, bHidden);
    // A caret on a row a fold hides could not be seen, yet it would take every edit: it goes,
    // as the control's own caret goes to the fold's head.
    if (bHidden && !FMultiCursorList.empty())
        std::erase_if(FMultiCursorList, [index](const TMultiCursorPos& c) { return c.aCurY == index; });
}

void TQXCustomMemo::ClearLineAttribute(int index, bool bCheckNode)
{
    if (index < 0 || index >= FLines->Count())
        return;
    if (bCheckNode) {
        if (IsClosedNode(index))
            OpenNode(index, true, false, true);
        else if (IsClosedRegion(index))
            OpenRegion(index, true, true);
    }
    SetHiddenLine(index, false);
    // A row without fold data keeps sharing its default attribute.
    TAttribute whole;
    const TAttribute& r = FLines->ReadLineAttribute(index, whole);
    const bool clean = !r.Tag() && !r.NodeHead() && !r.SelNodeHead() && !r.NodeBegin() && !r.NodeEnd() &&
                       !r.SelNodeEnd() && !r.NodeClosed() && !r.SelNodeClosed() && !r.Rgn_Begin() &&
                       !r.Rgn_End() && !r.Rgn_Closed() && !IsFoldId(r.SelNodeTopIdNr) && r.Rgn_Level == -1 &&
                       r.NodeLevel == -1 && !IsFoldId(r.NodeTopIdNr) && r.NodeTopIdNrList.empty();
    if (clean)
        return;
    TAttribute* a = FLines->GetLineAttribute(index);
    for (auto set : {&TAttribute::SetTag, &TAttribute::SetNodeHead, &TAttribute::SetSelNodeHead,
                     &TAttribute::SetNodeBegin, &TAttribute::SetNodeEnd, &TAttribute::SetSelNodeEnd,
                     &TAttribute::SetNodeClosed, &TAttribute::SetSelNodeClosed, &TAttribute::SetRgn_Begin,
                     &TAttribute::SetRgn_End, &TAttribute::SetRgn_Closed})
        (a->*set)(false);
    a->SelNodeTopIdNr = -1;
    a->Rgn_Level = -1;
    a->NodeLevel = -1;
    a->NodeTopIdNr = -1;
    a->NodeTopIdNrList.clear();
}

void TQXCustomMemo::CheckForNodes(int nStart)
{
    if (FClosing)
        return;
    // The caret is hidden while the states go, and comes back whatever happens.
    struct CaretBack {
        TQXCustomMemo& m;
        bool shown;
        ~CaretBack()
        {
            if (shown)
                m.ShowCaret(true);
        }
    } back{*this, FCaretVisible};
    if (back.shown)
        ShowCaret(false);
    SetRegionNodes(true);
    // Asks the background thread for the lexer states and then the folds again, of every
    // row: the callers changed what no row records (the syntax, the whole text).
    ClearLineStyles(nStart);
}

void TQXMemo::InvalidateNodes(bool bFullPaint, int ay, int by)
{
    if (FClosing || FCellSize.H <= 0)
        return;
    DrawAnnotationLine(ay);
    const TRect text = EditorRect(true, -1);
    TRect g{1, text.Top, text.Left - 1, text.Bottom};
    if (ay == -1 && by == -1) {
        if (!bFullPaint)
            g.Left = g.Right - std::max(FCellSize.H - 3, 15);
        FHost.InvalidateRect(&g);
        return;
    }
    const int lo = std::max(std::min(ay, by), FTopLine);
    const int hi = std::min(std::max(ay, by), LastVisibleLine());
    const int y1 = GetRowFromLine(lo) * FCellSize.H;
    const int y2 = GetRowFromLine(hi + 1) * FCellSize.H;
    g.Top = text.Top + y1 + 1;
    if (text.Top + y2 + 2 < text.Bottom)
        g.Bottom = text.Top + y2 + 2;
    if (FShowIndentLines)
        Invalidate();
    else
        FHost.InvalidateRect(&g);
}

// --- properties ---------------------------------------------------------------------------------

bool TQXCustomMemo::GetRegionNodes() const
{
    if (const TQXCustomMemoStyles* set = FStyles) {
        if (!set->FNodes.empty() || set->FRgn_Start.Count() > 0)
            return true;
        return set->FNodeOpt_FoldOnIndention;
    }
    return FHaveSelNodes;
}

bool TQXCustomMemo::RegionNodes()
{
    FRegionNodes = GetRegionNodes();
    return FRegionNodes;
}

void TQXCustomMemo::SetRegionNodes(bool Value)
{
    if (const TQXCustomMemoStyles* set = FStyles)
        FRegionNodes = (!set->FNodes.empty() || set->FRgn_Start.Count() > 0) && Value;
    else
        FRegionNodes = FHaveSelNodes;
}

void TQXCustomMemo::SetNodeIndex(int Value)
{
    if (Value == FNodeIndex)
        return;
    FNodeIndex = Value;
    Invalidate();
}

// A tick of the markers' fade: the gutter is repainted with the next step, and its paint
// counts the steps down and stops the timer after the last.
void TQXCustomMemo::OnFoldNodeFadeTimer()
{
    FFoldNodesVisible = FoldNodesVisibilityRec.Inc > 0 || FoldNodesVisibilityRec.FadeIn;
    if (FClosing)
        return;
    const TRect text = EditorRect(true, -1);
    const TRect strip{1, text.Top, text.Left - 1, text.Bottom};
    FHost.InvalidateRect(&strip);
}

void TQXCustomMemo::SetFoldNodesVisible(bool Value)
{
    if (FAlwaysShowFoldNodes) {
        FoldNodeFadeTimer->SetEnabled(false);
        FFoldNodesVisible = true;
        return;
    }
    FoldNodesVisibilityRec.FadeIn = Value;
    FoldNodesVisibilityRec.Inc = 3;
    FoldNodeFadeTimer->SetInterval(10);
    FoldNodeFadeTimer->SetEnabled(true);
}
