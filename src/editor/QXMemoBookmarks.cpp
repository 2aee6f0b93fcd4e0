// Numbered bookmarks and line marks: a row carries at most one of the two, on the first
// row of its logical line, and a bookmark number is on at most one row.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

bool ValidBookmarkNumber(int n)
{
    return n >= 0 && n <= 9;
}

} // namespace

int TQXCustomMemo::GetBookmark(int index) const
{
    if (index < 0 || index >= FLines->Count())
        return -1;
    return FLines->GetLineAttribute(index)->Bookmark;
}

bool TQXCustomMemo::GetBookmarkListValue(int index) const
{
    return ValidBookmarkNumber(index) && FBookmarkList[static_cast<std::size_t>(index)];
}

int TQXCustomMemo::FindBookmarkRow(int Value) const
{
    for (int i = 0; i < FLines->Count(); ++i)
        if (FLines->ReadLineAttribute(i).Bookmark == Value)
            return i;
    return -1;
}

int TQXCustomMemo::FirstRowOfLine(int row) const
{
    while (row > 0 && row < FLines->Count() && FLines->GetLineAttribute(row)->Wrapped())
        --row;
    return row;
}

void TQXCustomMemo::SetBookmark(int index, int Value)
{
    // The line mark goes from the row that gets the bookmark: a continuation row carries no
    // mark, so taking it from the row asked for would leave both kinds on the line's first row.
    index = FirstRowOfLine(index);
    if (index >= 0 && index < FLines->Count())
        FLines->GetLineAttribute(index)->SetLinemark(false);
    if (index < 0 || index >= FLines->Count() || !ValidBookmarkNumber(Value))
        return;
    TAttribute* a = FLines->GetLineAttribute(index);
    if (GetBookmarkListValue(Value) && a->Bookmark != Value) {
        if (const int holder = FindBookmarkRow(Value); holder >= 0) {
            TAttribute* h = FLines->GetLineAttribute(holder);
            h->Bookmark = -1;
            h->BookmarkOffset = -1;
            InvalidateLine(holder);
        }
        SetBookmarkListValue(Value, false);
    }
    if (a->Bookmark >= 0 && a->Bookmark != Value)
        SetBookmarkListValue(a->Bookmark, false);
    if (a->Bookmark == Value) {
        a->Bookmark = -1;
        a->BookmarkOffset = -1;
        SetBookmarkListValue(Value, false);
    } else {
        a->Bookmark = static_cast<std::int8_t>(Value);
        a->BookmarkOffset = index - FTopLine;
        SetBookmarkListValue(Value, true);
    }
    InvalidateLine(index);
    InvalidateNodes(true, -1, -1);
}

void TQXCustomMemo::GotoBookmark(int index)
{
    if (!ValidBookmarkNumber(index))
        throw std::out_of_range("Invalid bookmark index");
    if (GetBookmarkListValue(index)) {
        const int row = FindBookmarkRow(index);
        if (row >= 0) {
            const int offset = FLines->GetLineAttribute(row)->BookmarkOffset;
            const int visible = VisibleRowMax();
            if (offset >= 0)
                SetTopLine(row - offset);
            else if (row < FTopLine || row > FTopLine + visible)
                SetTopLine(std::max(0, row - visible / 2));
            if (const int head = FindNearestNodeStart(row, 2); head >= 0) {
                const TAttribute* h = FLines->GetLineAttribute(head);
                if (h->NodeClosed() || h->SelNodeClosed())
                    ToggleNode(head, false, false);
            }
            SetTextCursor(0, row, true);
        }
    }
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(cmdGotoNumberedBookmark, index, u"");
}

void TQXCustomMemo::ClearBookmarks(bool bFlagsOnly)
{
    FBookmarkList.fill(false);
    if (bFlagsOnly)
        return;
    for (int i = 0; i < FLines->Count(); ++i)
        if (FLines->ReadLineAttribute(i).Bookmark != -1)
            FLines->GetLineAttribute(i)->Bookmark = -1;
}

bool TQXCustomMemo::IsMarkedRow(int row) const
{
    const TAttribute* a = FLines->GetLineAttribute(row);
    return a->Linemark() || a->Bookmark >= 0;
}

void TQXMemo::MoveToMarkedRow(int step, TMacroCmd Cmd)
{
    const int count = FLines->Count();
    const int last = count - 1;
    auto wrapStart = [&](int row) { return step > 0 ? (row > last ? 0 : row) : (row < 0 ? last : row); };
    int row = wrapStart(FCurY + step);
    int found = -1;
    // One pass from the caret to the end, then once more from the other end.
    for (int pass = 0; pass < 2 && found < 0 && count > 0; ++pass) {
        for (; row >= 0 && row <= last; row += step)
            if (IsMarkedRow(row)) {
                found = row;
                break;
            }
        row = step > 0 ? 0 : last;
    }
    if (found >= 0) {
        zelvo::FlagGuard centre(FFindScroll, true);
        SetTextCursor(0, found, true);
    }
    RecordCommand(Cmd);
}

void TQXMemo::NextBookmark()
{
    MoveToMarkedRow(1, cmdGotoNextBookmark);
}

void TQXMemo::PreviousBookmark()
{
    MoveToMarkedRow(-1, cmdGotoPrevBookmark);
}

void TQXMemo::SetLinemark()
{
    if (FCurY < 0 || FCurY >= FLines->Count())
        return;
    const int row = FirstRowOfLine(FCurY);
    if (const int number = FLines->GetLineAttribute(row)->Bookmark; number >= 0)
        SetBookmark(row, number);
    TAttribute* a = FLines->GetLineAttribute(row);
    a->SetLinemark(!a->Linemark());
    InvalidateLine(row);
    InvalidateNodes(true, -1, -1);
}

void TQXMemo::acnBookmarkDuplicatedLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    LeaveMultiEditMode();
    const int count = FLines->Count();
    if (count < 2)
        return;
    int first = 0, last = count - 1;
    if (FSelStartY != FSelEndY) {
        first = std::min(FSelStartY, FSelEndY);
        last = std::max(FSelStartY, FSelEndY);
    }
    first = FirstRowOfLine(std::clamp(first, 0, last));
    last = std::min(last, count - 1);
    while (last + 1 < count && FLines->GetLineAttribute(last + 1)->Wrapped())
        ++last;
    // One look-up per row instead of a comparison with every earlier row: a file of many
    // repeated lines must not stall the window. Empty rows never count as duplicates, and a
    // row holding a numbered bookmark keeps it (a row carries one kind of mark).
    std::unordered_map<std::u16string_view, int> firstRow;
    firstRow.reserve(static_cast<size_t>(last - first + 1));
    auto mark = [this](int row) {
        TAttribute* a = FLines->GetLineAttribute(row);
        if (a->Bookmark >= 0 || a->Linemark())
            return;
        a->SetLinemark(true);
        InvalidateLine(row);
    };
    // Narrow rows are widened into copies that live as long as the look-ups, not for good.
    std::deque<std::u16string> widened;
    std::u16string scratch;
    for (int r = first; r <= last; ++r) {
        std::u16string_view text = FLines->Read(r, scratch);
        if (text.empty())
            continue;
        if (text.data() == scratch.data())
            text = widened.emplace_back(std::move(scratch));
        const auto [at, added] = firstRow.try_emplace(text, r);
        if (!added) {
            mark(at->second);
            mark(r);
        }
    }
    InvalidateNodes(true, -1, -1);
}
