// Stand-ins for what the editing primitives call in units that are built elsewhere (caret
// and selection model, layout and wrap, folding, syntax states, column blocks, Enter and
// the clipboard). Each does the least the editing code relies on; the full versions
// replace this file.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "platform/Caret.h"
#include "textbuf/QXMemoStrings.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <mutex>

// --- caret and selection -------------------------------------------------------------------

void TQXCustomMemo::SetTextCursor(int cx, int cy, bool bClearSelection)
{
    SetCurY(cy);
    SetCurX(cx);
    if (bClearSelection)
        ClearSelection(false);
}

void TQXCustomMemo::ClearSelection(bool bRepaint)
{
    FSelStartX = FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
    if (bRepaint)
        Invalidate();
}

void TQXCustomMemo::MoveCursor(int dx, int)
{
    if (dx >= 0) {
        SetCurX(NextCaretStop(FCurY, FCurX));
        return;
    }
    if (FCurX > 0) {
        const int len = FLines->GetLineLength(FCurY);
        if (FCurX > len) {
            SetCurX(FCurX - 1);
            return;
        }
        // One caret stop left: a whole surrogate pair or a char with its combining marks.
        int x = FCurX;
        while (x > 0) {
            int from = x - 1;
            const std::u16string_view row = FLines->View(FCurY);
            if (from > 0 && U16_IS_TRAIL(row[static_cast<size_t>(from)]) &&
                U16_IS_LEAD(row[static_cast<size_t>(from - 1)]))
                --from;
            x = from;
            if (x == 0 || u_getCombiningClass(row[static_cast<size_t>(x)]) == 0)
                break;
        }
        SetCurX(x);
    } else if (FCurY > 0) {
        // To the end of the nearest visible row above.
        int y = FCurY - 1;
        while (y > 0 && FLines->GetHiddenLine(y))
            --y;
        SetCurY(y);
        SetCurX(FLines->GetLineLength(FCurY));
    }
}

int TQXCustomMemo::NextCaretStop(int row, int x)
{
    const std::u16string_view text = FLines->View(row);
    const int len = static_cast<int>(text.size());
    if (x >= len)
        return x + 1;
    int e = x + 1;
    if (U16_IS_LEAD(text[static_cast<size_t>(x)]) && e < len && U16_IS_TRAIL(text[static_cast<size_t>(e)]))
        ++e;
    while (e < len && u_getCombiningClass(text[static_cast<size_t>(e)]) > 0)
        ++e;
    return e;
}

// The system caret: a line in insert mode, a block one cell wide in overwrite mode.
void TQXCustomMemo::MakeCaret()
{
    zelvo::Caret& caret = FHost.GetCaret();
    const int width = FOverwrite ? std::max(FFontHeight / 2, 1) : FCaretWidth;
    caret.Create(width, std::max(FFontHeight, 1));
    if (FMemoActive)
        caret.Show();
    FHasCaret = true;
    FCaretVisible = FMemoActive;
}

// --- positions: without a wrap mode rows are logical lines ------------------------------

void TQXCustomMemo::GetUnwrappedPos(int& cx, int& cy)
{
    if (!(FWordWrap || FForceWrap) || cy < 0 || cy >= FLines->Count())
        return;
    int line = 0;
    for (int r = 1; r <= cy; ++r)
        if (!FLines->GetWrapped(r))
            ++line;
    for (int r = cy; r > 0 && FLines->GetWrapped(r); --r)
        cx += FLines->GetLineLength(r - 1);
    cy = line;
}

void TQXCustomMemo::GetWrappedPos(int& cx, int& cy)
{
    if (!(FWordWrap || FForceWrap) || cy < 0)
        return;
    int line = -1, r = 0;
    for (; r < FLines->Count(); ++r) {
        if (!FLines->GetWrapped(r))
            ++line;
        if (line == cy)
            break;
    }
    if (r >= FLines->Count())
        return;
    while (r + 1 < FLines->Count() && FLines->GetWrapped(r + 1) && cx > FLines->GetLineLength(r)) {
        cx -= FLines->GetLineLength(r);
        ++r;
    }
    cy = r;
}

// --- view, folds and syntax states ---------------------------------------------------------

void TQXCustomMemo::ClearLineStylesFrom(int row)
{
    row = std::max(row, 0);
    FStyleInvalidFrom = std::min(FStyleInvalidFrom, row);
    // The background thread stores row states under the buffer's lock.
    std::lock_guard lock(FLines->FLock);
    if (row < FLines->Count())
        FLines->GetLineAttribute(row)->ClearStyle(false);
}

void TQXCustomMemo::UpdateRegion(int, bool, bool)
{
    SetUpdateFolding(true);
}

void TQXCustomMemo::InvalidateWrap(int, int, bool bRepaint, bool, bool)
{
    if (bRepaint)
        Invalidate();
}

void TQXCustomMemo::InvalidateLine(int)
{
    Invalidate();
}

void TQXCustomMemo::InvalidateLines(int, int)
{
    Invalidate();
}

// Opening a fold shows the rows it hides: the rows below the head up to the next row
// that is not hidden.
void TQXCustomMemo::ToggleNode(int row)
{
    if (row < 0 || row >= FLines->Count())
        return;
    TAttribute* a = FLines->GetLineAttribute(row);
    a->SetNodeClosed(false);
    a->SetSelNodeClosed(false);
    for (int r = row + 1; r < FLines->Count() && FLines->GetHiddenLine(r); ++r)
        FLines->SetHiddenLine(r, false);
}

void TQXCustomMemo::ToggleRegion(int row)
{
    if (row < 0 || row >= FLines->Count())
        return;
    FLines->GetLineAttribute(row)->SetRgn_Closed(false);
    for (int r = row + 1; r < FLines->Count() && FLines->GetHiddenLine(r); ++r)
        FLines->SetHiddenLine(r, false);
}

void TQXCustomMemo::OpenNearestNode(int row)
{
    int head = row;
    while (head > 0 && FLines->GetHiddenLine(head))
        --head;
    ToggleNode(head);
    ToggleRegion(head);
}

int TQXCustomMemo::GetNextVisibleLine(int from, int a)
{
    const int last = std::max(FLines->Count() - 1, 0);
    if (!(FAllowNodes && FRegionNodes) || FHexView || from >= a)
        return std::min(a, last);
    int row = from;
    for (int steps = a - from; steps > 0 && row < last; --steps) {
        ++row;
        while (row < last && FLines->GetHiddenLine(row))
            ++row;
    }
    return std::min(row, last);
}

void TQXCustomMemo::CheckMaxLength(int row)
{
    if (row < 0 || row >= FLines->Count() || FWordWrap)
        return;
    const int len = FLines->GetLineLength(row);
    if (len > FMaxLength - 100)
        FMaxLength = len + 50;
}

bool TQXCustomMemo::UpdateTagPosData(int)
{
    return false;
}

// --- column blocks, Enter, whole lines and the clipboard --------------------------------

// A column block becomes one insertion per block row at the block's left column.
void TQXCustomMemo::SetColSelText(const std::u16string& AText, bool, bool)
{
    InsertSelection(AText);
}

void TQXCustomMemo::DeleteColSelection(bool bRepaint, bool bUndo, bool, bool)
{
    DeleteSelection(bRepaint, bUndo);
}

void TQXCustomMemo::EnterPress()
{
    InsertSelection(u"\r\n", true);
}

// Inserts Text as a new line in front of row `row` (behind the last row when past it).
void TQXCustomMemo::InsertLine(int row, const std::u16string& text)
{
    ClearSelection(false);
    if (row >= FLines->Count()) {
        const int last = FLines->Count() - 1;
        SetTextCursor(FLines->GetLineLength(last), last, true);
        InsertText(u"\r\n" + text);
    } else {
        SetTextCursor(0, std::max(row, 0), true);
        InsertText(text + u"\r\n");
    }
}

std::u16string TQXCustomMemo::CopyToClipboard()
{
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    std::u16string text = TextBetween(sx, sy, ex, ey);
    if (text.empty() && FCopyLineToClipboard && FCurY < FLines->Count()) {
        int rows = 0;
        text = FLines->GetUnwrappedLine(FCurY, rows) + std::u16string(u"\0\0\0\x01", 4);
    }
    if (FClipboard != nullptr && !text.empty())
        FClipboard->SetText(text);
    return text;
}
