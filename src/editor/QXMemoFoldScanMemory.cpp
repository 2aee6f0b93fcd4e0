// The fold scan's memory of the rows' twins: what the scan writes into them, and the rows
// whose twins were written for the hand-over to take.
#include "editor/QXMemo.h"

#include "editor/FoldScanMemory.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/RowAttributeRef.h"

#include <algorithm>
#include <cstdint>

namespace {

// Fold ids that are not positive all mean none.
bool SameId(std::int32_t a, std::int32_t b)
{
    return a == b || (a <= 0 && b <= 0);
}

} // namespace

namespace zelvo {

void ClearTemp(RowAttributeRef& a)
{
    a.SetFlag(&TAttribute::TempTag, &TAttribute::SetTempTag, false);
    a.SetFlag(&TAttribute::TempNodeHead, &TAttribute::SetTempNodeHead, false);
    a.SetFlag(&TAttribute::TempNodeBegin, &TAttribute::SetTempNodeBegin, false);
    a.SetFlag(&TAttribute::TempNodeEnd, &TAttribute::SetTempNodeEnd, false);
    a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, false);
    a.SetFlag(&TAttribute::TempNodeComment, &TAttribute::SetTempNodeComment, false);
    a.SetFlag(&TAttribute::TempNodeClosed, &TAttribute::SetTempNodeClosed, false);
    a.SetFlag(&TAttribute::TempRgn_Begin, &TAttribute::SetTempRgn_Begin, false);
    a.SetFlag(&TAttribute::TempRgn_End, &TAttribute::SetTempRgn_End, false);
    a.SetFlag(&TAttribute::TempRgn_Closed, &TAttribute::SetTempRgn_Closed, false);
    // No id is any id that is not positive: the rows' shared defaults hold 0, and writing -1
    // there would give every row an attribute of its own.
    if (a->TempNodeTopIdNr > 0)
        a.Write().TempNodeTopIdNr = -1;
    a.Set(&TAttribute::TempNodeLevel, std::int8_t{-1});
    a.Set(&TAttribute::TempRgn_Level, std::int8_t{-1});
    a.Set(&TAttribute::ceTempListItem, ceNone);
    a.Clear(&TAttribute::TempNodeTopIdNrList);
}

bool ClearTwins(const TAttribute& a, std::int8_t Level)
{
    return (a.Flags1() & kTempFlags1) == 0 && !a.TempNodeEndBefore() && a.TempNodeTopIdNr <= 0 &&
           a.TempNodeLevel == Level && a.TempRgn_Level == -1 && a.ceTempListItem == ceNone &&
           a.TempNodeTopIdNrList.empty();
}

bool SameTwins(const TAttribute& a, const TAttribute& b)
{
    return (a.Flags1() & kTempFlags1) == (b.Flags1() & kTempFlags1) &&
           a.TempNodeEndBefore() == b.TempNodeEndBefore() && SameId(a.TempNodeTopIdNr, b.TempNodeTopIdNr) &&
           a.TempNodeLevel == b.TempNodeLevel && a.TempRgn_Level == b.TempRgn_Level &&
           a.ceTempListItem == b.ceTempListItem && a.TempNodeTopIdNrList == b.TempNodeTopIdNrList;
}

void CopyTwins(const TAttribute& from, RowAttributeRef& a)
{
    const std::uint32_t flags = (a->Flags1() & ~kTempFlags1) | (from.Flags1() & kTempFlags1);
    if (flags != a->Flags1())
        for (int bit = 0; bit < 32; ++bit)
            if (((kTempFlags1 >> bit) & 1u) != 0 && a->GetValue(bit) != from.GetValue(bit))
                a.Write().SetValue(bit, from.GetValue(bit));
    a.SetFlag(&TAttribute::TempNodeEndBefore, &TAttribute::SetTempNodeEndBefore, from.TempNodeEndBefore());
    if (!SameId(a->TempNodeTopIdNr, from.TempNodeTopIdNr))
        a.Write().TempNodeTopIdNr = from.TempNodeTopIdNr;
    a.Set(&TAttribute::TempNodeLevel, from.TempNodeLevel);
    a.Set(&TAttribute::TempRgn_Level, from.TempRgn_Level);
    a.Set(&TAttribute::ceTempListItem, from.ceTempListItem);
    a.Set(&TAttribute::TempNodeTopIdNrList, from.TempNodeTopIdNrList);
}

} // namespace zelvo

// Under the buffer's lock, as every write of a twin is. Rows noted before rows came or went
// may have moved: the hand-over widens the range by the rows that moved since it last looked.
void TQXCustomMemo::NoteTwinsWritten(int Row) noexcept
{
    FTwinsFirst = std::min(FTwinsFirst.load(), Row);
    FTwinsLast = std::max(FTwinsLast.load(), Row);
}

void TQXCustomMemo::ClearTempLineAttribute(int index, TAttribute* attribute)
{
    if (attribute) {
        zelvo::RowAttributeRef a(*attribute, [attribute] { return attribute; });
        zelvo::ClearTemp(a);
        return;
    }
    const auto guard = FLines->Guard();
    if (index < 0 || index >= FLines->Count())
        return;
    bool written = false;
    {
        zelvo::RowAttributeRef a = ScanAttribute(index, false);
        zelvo::ClearTemp(a);
        written = a.Written();
    }
    if (written) {
        NoteTwinsWritten(index);
        // The twins no longer hold what the last scan found: the next one scans the row.
        FLines->RowInputsChanged(index);
    }
}

void TQXCustomMemo::ClearTempLineAttributes(int nStart, int nEnd)
{
    const auto guard = FLines->Guard();
    const int last = FLines->Count() - 1;
    if (nEnd < 0 || nEnd > last)
        nEnd = last;
    for (int r = std::max(nStart, 0); r <= nEnd; ++r)
        ClearTempLineAttribute(r, nullptr);
}
