#pragma once
// A row's fold marks as the scans found them (its Temp twins) against those it shows.
#include "textbuf/QXMemoStrings.h"

namespace zelvo {

// The twins equal the live marks: nothing to copy, and the row need not get an attribute of
// its own for it.
inline bool TwinsAreLive(const TAttribute& a)
{
    return a.Tag() == a.TempTag() && a.NodeHead() == a.TempNodeHead() && a.NodeBegin() == a.TempNodeBegin() &&
           a.NodeComment() == a.TempNodeComment() && a.NodeEnd() == a.TempNodeEnd() &&
           a.NodeEndBefore() == a.TempNodeEndBefore() && a.Rgn_Begin() == a.TempRgn_Begin() &&
           a.Rgn_End() == a.TempRgn_End() && a.NodeLevel == a.TempNodeLevel &&
           a.Rgn_Level == a.TempRgn_Level && a.ceListItem == a.ceTempListItem &&
           a.NodeTopIdNr == a.TempNodeTopIdNr && a.NodeTopIdNrList == a.TempNodeTopIdNrList;
}

} // namespace zelvo
