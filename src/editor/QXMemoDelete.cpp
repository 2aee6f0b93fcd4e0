// Deleting text: the Delete and Backspace keys, words, the selection, whole lines and cut.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>

namespace {

bool IsClosedFoldHead(const TAttribute& a)
{
    return (a.NodeHead() && a.NodeClosed()) || (a.SelNodeHead() && a.SelNodeClosed()) ||
           (a.Rgn_Begin() && a.Rgn_Closed());
}

bool IsBlankRow(std::u16string_view row)
{
    return std::all_of(row.begin(), row.end(),
                       [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; });
}

} // namespace

void TQXCustomMemo::DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete)
{
    if (FReadOnly || !CanEdit() || FSyncEdit || SelectionEmpty())
        return;
    const int count = FLines->Count();
    if (count == 0 || FSelStartY < 0 || FSelEndY < 0 || FSelStartY >= count || FSelEndY >= count) {
        FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
        return;
    }
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    sx = std::min(sx, FLines->GetLineLength(sy));
    ex = std::min(ex, FLines->GetLineLength(ey));
    // Only the first bookmark or line mark of the range survives, on the joined row.
    int bookmark = -1;
    bool linemark = false;
    for (int y = sy; y <= ey; ++y) {
        TAttribute* a = FLines->GetLineAttribute(y);
        if (a->Bookmark >= 0) {
            bookmark = a->Bookmark;
            break;
        }
        if (a->Linemark()) {
            linemark = true;
            break;
        }
    }
    zelvo::HaltThreadScope halt(*this);
    if (FAllowNodes && FRegionNodes) {
        for (int y = sy; y <= ey; ++y) {
            TAttribute* a = FLines->GetLineAttribute(y);
            if (a->NodeHead() || a->SelNodeHead() || a->Rgn_Begin() || a->Hidden())
                OpenNearestNode(y);
            FLines->SetHiddenLine(y, false);
        }
    }
    const int caretRowBefore = FCurY;
    if (bUndo) {
        auto record = TUndo::Create<TDeleteBufUndo>(UndoView(), FCurX, FCurY, sx, sy, u"#", false);
        record->SetSelection(UndoView(), sx, sy, ex, ey);
        record->FDragDrop = FSetDropUndo;
        record->FUnicodeText = TextBetween(sx, sy, ex, ey);
        FUndoList->Add(std::move(record));
    }
    if (sy == ey)
        UpdateTagPosData(sx - ex);
    const bool letRefresh = FLetRefresh;
    FLetRefresh = false;
    {
        const std::u16string first = FLines->Get(sy);
        const std::u16string last = sy == ey ? first : FLines->Get(ey);
        FLines->SetAt(sy, first.substr(0, static_cast<size_t>(sx)) + last.substr(static_cast<size_t>(ex)));
    }
    if (!bSilent) {
        FCurY = sy;
        if (FHexView)
            FCurX = sx;
        else
            SetCurX(sx);
    } else if (bMultiDelete) {
        FCurX = sx;
        FCurY = sy;
    }
    {
        zelvo::DetachLinesScope detached(*this);
        ClearSelection(bRepaint);
        FOldCurX = FCurX;
        if (ey > sy)
            FLines->DeleteLinesSilent(sy + 1, ey, false);
    }
    ChangeLineHistory(sy);
    ClipLinesRemoved(ey - sy);
    if (!bMultiDelete)
        SelectionChanged();
    TAttribute* joined = FLines->GetLineAttribute(sy);
    joined->Bookmark = static_cast<std::int8_t>(bookmark);
    if (linemark)
        joined->SetLinemark(true);
    if (bMultiDelete) {
        FLetRefresh = letRefresh;
        return;
    }
    if ((FWordWrap || FForceWrap) && bRepaint)
        InvalidateWrap(sy, sy, true, true);
    if (bRepaint) {
        FUpdate = true;
        ClearLineStylesFrom(sy - 1);
        Invalidate();
        FUpdate = false;
        if (!FHexView)
            UpdateRegion(caretRowBefore, true, false);
    } else {
        ClearLineStylesFrom(sy);
        if (bUndo && !FHexView)
            UpdateRegion(caretRowBefore, false, false);
    }
    FLetRefresh = letRefresh;
    LinesChanged(bRepaint, false, true);
}

void TQXCustomMemo::DeleteSelectionSilent()
{
    if (!CanEdit() || FSyncEdit || SelectionEmpty())
        return;
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    zelvo::HaltThreadScope halt(*this);
    zelvo::DetachLinesScope detached(*this);
    const std::u16string first = FLines->Get(sy);
    const std::u16string last = FLines->Get(ey);
    sx = std::min(sx, static_cast<int>(first.size()));
    ex = std::min(ex, static_cast<int>(last.size()));
    const bool wrapped = FLines->GetWrapped(sy);
    FLines->SetAt(ey, first.substr(0, static_cast<size_t>(sx)) + last.substr(static_cast<size_t>(ex)));
    if (ey > sy)
        FLines->DeleteLinesSilent(sy, ey - 1, false);
    FLines->GetLineAttribute(sy)->SetWrapped(wrapped);
    ChangeLineHistory(sy);
    if (FXML)
        SetUpdateCodeExplorerTags(true);
}

void TQXCustomMemo::DeleteChar(int OldX, int OldY)
{
    if (!CanEdit())
        return;
    const bool fromBackspace = OldX >= 0;
    if (!fromBackspace) {
        OldX = FCurX;
        OldY = FCurY;
    }
    if (FSyncEdit)
        return;
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if (FColumnMode && sy != ey) {
        DeleteColSelection(true, true, true, fromBackspace);
        return;
    }
    const int row = FCurY;
    if (row < 0 || row >= FLines->Count())
        return;
    int x = FCurX;
    FLetRefresh = false;
    ClearSelection(true);
    const int len = FLines->GetLineLength(row);
    if (x < len) {
        const int e = NextCaretStop(row, x);
        if (e - x > 1) {
            FSelStartX = x;
            FSelEndX = e;
            FSelStartY = FSelEndY = row;
            DeleteSelection(false, true, false, false);
            FLetRefresh = true;
            InvalidateLine(row);
            return;
        }
        const std::u16string removed(1, FLines->View(row)[static_cast<size_t>(x)]);
        FLines->DeleteAt(row, x + 1, 1);
        ChangeLineHistory(row);
        auto record = TUndo::Create<TDeleteCharUndo>(UndoView(), OldX, OldY, x, row, removed, false);
        record->FIsBackspace = fromBackspace;
        FUndoList->Add(std::move(record));
    } else if ((OldX == 0 || (!fromBackspace && OldX >= len)) && row + 1 < FLines->Count()) {
        // Join the next row.
        std::u16string text = FLines->Get(row);
        if (OldX > len && !fromBackspace) {
            text.append(static_cast<size_t>(OldX - len), u' ');
            x = OldX;
        }
        TAttribute* own = FLines->GetLineAttribute(row);
        TAttribute* next = FLines->GetLineAttribute(row + 1);
        if (next->Bookmark < 0 && own->Bookmark >= 0)
            next->Bookmark = own->Bookmark;
        FLines->SetAt(row, text + FLines->Get(row + 1));
        if (IsBlankRow(text)) {
            // The blank row takes the next row's marks and folds, keeping its own place
            // in the line structure (continuation flag and the break before it).
            TAttribute* a = FLines->GetLineAttribute(row);
            const bool wrapped = a->Wrapped(), cr = a->LinefeedCR(), lf = a->LinefeedLF();
            FLines->SetLineAttribute(row, next);
            a = FLines->GetLineAttribute(row);
            a->SetWrapped(wrapped);
            a->SetLinefeedCR(cr);
            a->SetLinefeedLF(lf);
        }
        if (!fromBackspace && IsClosedFoldHead(*FLines->GetLineAttribute(row + 1)))
            ToggleNode(row + 1);
        FLines->DeleteSilent(row + 1, false);
        ChangeLineHistory(row);
        auto record = TUndo::Create<TDeleteCharUndo>(UndoView(), OldX, OldY, x, row, u"\r", false);
        record->FIsBackspace = fromBackspace;
        FUndoList->Add(std::move(record));
        ClearLineStylesFrom(OldY - 1);
        if (FWordWrap || FForceWrap)
            InvalidateWrap(row, row, true, true);
        FLetRefresh = true;
        InvalidateCounter = 0;
        UpdateInvalidate = true;
        LinesChanged(false, false, true);
        FSkipLine = -1;
        UpdateRegion(-1, true, false);
    }
    UpdateTagPosData(x - OldX);
    FCurX = x;
    if (!(FWordWrap || FForceWrap))
        InvalidateLine(row);
    else
        InvalidateWrap(row, row, true, true);
    UpdateRegion(row, false, true);
    FLetRefresh = true;
}

void TQXCustomMemo::Backspace()
{
    if (FSmartBackspace && !FWordWrap && FCurY < FLines->Count()) {
        const std::u16string_view row = FLines->View(FCurY);
        const int x = FCurX;
        bool atIndentEnd = x > 0 && x <= static_cast<int>(row.size());
        for (int i = 0; atIndentEnd && i < x; ++i)
            atIndentEnd = row[static_cast<size_t>(i)] == u' ';
        if (atIndentEnd && x < static_cast<int>(row.size()) && row[static_cast<size_t>(x)] == u' ')
            atIndentEnd = false;
        if (atIndentEnd) {
            int target = 0;
            for (int y = FCurY - 1; y >= 0; --y) {
                const std::u16string_view above = FLines->View(y);
                if (above.empty())
                    continue;
                int lead = 0;
                while (lead < static_cast<int>(above.size()) && above[static_cast<size_t>(lead)] == u' ')
                    ++lead;
                if (lead < x) {
                    target = lead;
                    break;
                }
            }
            if (target < x) {
                FSelStartX = target;
                FSelEndX = x;
                FSelStartY = FSelEndY = FCurY;
                FLetRefresh = false;
                DeleteSelection(false, true, false, false);
                FLetRefresh = true;
                InvalidateLine(FCurY);
                return;
            }
        }
    }
    const int oldX = FCurX, oldY = FCurY;
    FBackSpace = true;
    FHideCaret = FMoveCaretXY = true;
    MoveCursor(-1, 0);
    FBackSpace = false;
    FHideCaret = FMoveCaretXY = false;
    if (FCurX == oldX && FCurY == oldY)
        return;
    if (FCurY != oldY || oldX - FCurX < 2) {
        DeleteChar(oldX, oldY);
    } else {
        FSelStartX = FCurX;
        FSelStartY = FSelEndY = FCurY;
        FSelEndX = oldX;
        FCurX = oldX;
        FLetRefresh = false;
        DeleteSelection(false, true, false, false);
        FLetRefresh = true;
        InvalidateLine(FCurY);
    }
    ClearSelection(false);
}

void TQXCustomMemo::DeleteWordLeft()
{
    // Selects back to the previous word start (the word-stop move of the caret unit).
    const int row = FCurY;
    const std::u16string_view text = FLines->View(row);
    int x = std::min(FCurX, static_cast<int>(text.size()));
    if (x == 0) {
        Backspace();
        return;
    }
    while (x > 0 && CharIsWhiteSpace(text[static_cast<size_t>(x - 1)], true))
        --x;
    while (x > 0 && !CharIsWhiteSpace(text[static_cast<size_t>(x - 1)], true))
        --x;
    FSelStartX = x;
    FSelEndX = FCurX;
    FSelStartY = FSelEndY = row;
    DeleteSelection(true, true, false, false);
}

void TQXCustomMemo::DeleteWordRight()
{
    const int row = FCurY;
    const std::u16string_view text = FLines->View(row);
    const int len = static_cast<int>(text.size());
    int x = FCurX;
    if (x >= len) {
        DeleteChar(-1, -1);
        return;
    }
    while (x < len && !CharIsWhiteSpace(text[static_cast<size_t>(x)], true))
        ++x;
    while (x < len && CharIsWhiteSpace(text[static_cast<size_t>(x)], true))
        ++x;
    FSelStartX = FCurX;
    FSelEndX = x;
    FSelStartY = FSelEndY = row;
    DeleteSelection(true, true, false, false);
}

bool TQXCustomMemo::DeleteLine(int index)
{
    if (FReadOnly || !CanEdit() || FSyncEdit)
        return false;
    const bool selected = !SelectionEmpty() && index < 0;
    if (!selected && index < 0) {
        index = FCurY;
        FCurX = 0;
    }
    if (index < 0 || index >= FLines->Count())
        return false;
    const int caretX = FCurX;
    zelvo::HaltThreadScope halt(*this);
    zelvo::DetachLinesScope detached(*this);
    auto record = std::make_unique<TDeleteLineUndo>();
    int first = index;
    std::u16string text;
    if (selected) {
        int sx, sy, ex, ey;
        OrderedSelection(sx, sy, ex, ey);
        if (ex == 0 && ey > sy)
            --ey;
        while (sy > 0 && FLines->GetWrapped(sy))
            --sy;
        while (ey + 1 < FLines->Count() && FLines->GetWrapped(ey + 1))
            ++ey;
        ex = FLines->GetLineLength(ey);
        record->SetSelection(UndoView(), 0, sy, ex, ey);
        text = TextBetween(0, sy, ex, ey);
        index = ey;
        first = sy;
        FCurY = sy;
        FCurX = 0;
    } else {
        while (first > 0 && FLines->GetWrapped(first))
            --first;
        int rows = 0;
        text = FLines->GetUnwrappedLine(first, rows);
        index = first + std::max(rows, 1) - 1;
    }
    // The break that ended the removed lines now ends the line above: keep its kind.
    if (index - first + 1 >= FLines->Count()) {
        FLines->DeleteLinesSilent(1, FLines->Count() - 1, false);
        FLines->SetAt(0, u"");
        ChangeLineHistory(0);
    } else {
        FLines->DeleteLinesSilent(first, index, false);
    }
    if (!FNoUpdate)
        ClearSelection(true);
    record->SetUndoData(UndoView(), caretX, first, FCurX, std::min(FCurY, FLines->Count() - 1), text, false);
    FUndoList->Add(std::move(record));
    if (!FNoUpdate && FCurY >= FLines->Count()) {
        FCurY = FLines->Count() - 1;
        FCurX = 0;
        ClearSelection(false);
    }
    ChangeLineHistory(std::min(first, FLines->Count() - 1));
    detached.Attach();
    LinesChanged(false, false, true);
    if (!FNoUpdate) {
        ClearLineStylesFrom(first);
        UpdateRegion(first, true, false);
        InvalidateLines(first, -1);
    }
    return true;
}

bool TQXCustomMemo::DeleteCurrentLine()
{
    if (FReadOnly || FSyncEdit || FCurY >= FLines->Count())
        return false;
    if (IsClosedFoldHead(*FLines->GetLineAttribute(FCurY)))
        return false;
    return DeleteLine(-1);
}

std::u16string TQXCustomMemo::CutToClipboard()
{
    if (FReadOnly || !CanEdit())
        return {};
    const std::u16string text = CopyToClipboard();
    if (FColumnMode) {
        DeleteColSelection(true, true, false, false);
        return text;
    }
    if (SelectionEmpty()) {
        if (!FCopyLineToClipboard || FCurY >= FLines->Count())
            return text;
        int first = FCurY;
        while (first > 0 && FLines->GetWrapped(first))
            --first;
        int last = FCurY;
        while (last + 1 < FLines->Count() && FLines->GetWrapped(last + 1))
            ++last;
        if (last + 1 < FLines->Count()) {
            FSelStartX = 0;
            FSelStartY = first;
            FSelEndX = 0;
            FSelEndY = last + 1;
        } else if (first > 0) {
            // The last line has no break after it: the one before it goes instead, so that
            // the line copied is the line removed.
            FSelStartX = FLines->GetLineLength(first - 1);
            FSelStartY = first - 1;
            FSelEndX = FLines->GetLineLength(last);
            FSelEndY = last;
        } else {
            FSelStartX = 0;
            FSelStartY = 0;
            FSelEndX = FLines->GetLineLength(last);
            FSelEndY = last;
        }
    }
    DeleteSelection(true, true, false, false);
    return text;
}
