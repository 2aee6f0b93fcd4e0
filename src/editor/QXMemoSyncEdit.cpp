// Sync edit: a marked block in which the word at the caret (or a one-row selection) is kept
// in step everywhere it occurs. Edits at the caret are made alike in every occurrence
// without records of their own; leaving the block records its whole change as one step.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <utility>

void TQXCustomMemo::SetSyncEdit(bool Value)
{
    if (Value == FSyncEdit)
        return; // switching on twice would save the resting highlight as the user's choice
    FSyncEdit = Value;
    if (Value) {
        FOldHighlightSelectedWords = FSmartHighlightOptions.Enabled;
        FSmartHighlightOptions.Enabled = false;
    } else {
        FSmartHighlightOptions.Enabled = FOldHighlightSelectedWords;
    }
}

void TQXCustomMemo::DrawSyncBlock()
{
    if (FClosing)
        return;
    TSyncData& d = FSyncData;
    if (FSyncEdit) {
        if (!FSyncBlock.empty()) {
            // A block still open is closed, and its change recorded, before the new one.
            const int sel[4] = {FSelStartX, FSelStartY, FSelEndX, FSelEndY};
            FSyncEdit = false;
            DrawSyncBlock();
            FSyncEdit = true;
            FSelStartX = sel[0];
            FSelStartY = sel[1];
            FSelEndX = sel[2];
            FSelEndY = sel[3];
        }
        OrderPoints(FSelStartX, FSelStartY, FSelEndX, FSelEndY, false);
        // The block is the text between the corners, also when a column block or virtual space
        // marked them: the record made on leaving puts exactly this text back.
        const int last = FLines->Count() - 1;
        d.yStart = std::clamp(FSelStartY, 0, std::max(last, 0));
        d.yEnd = std::clamp(FSelEndY, d.yStart, std::max(last, 0));
        d.xStart = std::clamp(FSelStartX, 0, GetLineLength(d.yStart));
        d.xEnd = std::clamp(FSelEndX, 0, GetLineLength(d.yEnd));
        if (d.yStart == d.yEnd)
            d.xEnd = std::max(d.xEnd, d.xStart);
        SyncBlockToLines();
        FSyncBlock = TextBetween(d.xStart, d.yStart, d.xEnd, d.yEnd);
        // Kept in its line (in a binary document, its place in the run of chars) as the
        // records keep places: the edits change the lengths of the rows before it.
        FSyncEntryEnd = {d.xEnd, d.yEnd};
        UndoView()->GetUnwrappedPos(FSyncEntryEnd.X, FSyncEntryEnd.Y);
        ClearSelection(true);
        d.WordAtCaret.clear();
        d.aPos.clear();
        Invalidate();
        return;
    }
    if (FSyncBlock.empty()) {
        WrapAfterSyncEdit();
        return;
    }
    if (FSyncModified) {
        // The record replaces the block as it stood on entry (its span then is where redo finds
        // it again) by the block as the edits left it.
        zelvo::LineUndoHost* view = UndoView();
        SyncBlockToRows();
        FSelStartX = d.xStart;
        FSelStartY = d.yStart;
        FSelEndX = d.xEnd;
        FSelEndY = d.yEnd;
        auto record = std::make_unique<TReplaceUndo>();
        int entryX = FSyncEntryEnd.X, entryY = FSyncEntryEnd.Y;
        view->GetWrappedPos(entryX, entryY);
        record->SetSelection(view, d.xStart, d.yStart, entryX, entryY);
        record->SetUndoData(view, d.xStart, d.yStart, d.xEnd, d.yEnd, u"#", false);
        record->FUnicodeText = FSyncBlock;
        FUndoList->Add(std::move(record));
    }
    FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    // The rows kept still while the block was open take the wrap the changed text gives (all
    // rows do, when the wrap changed meanwhile). The caret keeps its place in its line.
    if (FWrapAfterSyncEdit) {
        WrapAfterSyncEdit();
    } else if ((FWordWrap || FForceWrap) && FLines->Count() > 0) {
        int x = FCurX, y = FCurY;
        GetUnwrappedPos(x, y);
        InvalidateWrap(std::min(d.yStart, FLines->Count() - 1), std::min(d.yEnd, FLines->Count() - 1), true,
                       true);
        GetWrappedPos(x, y);
        FCurY = std::clamp(y, 0, FLines->Count() - 1);
        FCurX = std::clamp(x, 0, GetLineLength(FCurY));
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
    // Lines the block's edits grew past the forced width are cut now that its record is made.
    CutWrittenRowsPastForcedWidth();
    d.xStart = d.yStart = d.xEnd = d.yEnd = 0;
    FSyncModified = false;
    FSyncBlock.clear();
    d.WordAtCaret.clear();
    d.aPos.clear();
    Invalidate();
}

void TQXCustomMemo::WrapAfterSyncEdit()
{
    if (!std::exchange(FWrapAfterSyncEdit, false) || FSyncEdit)
        return;
    int x = FCurX, y = FCurY;
    GetUnwrappedPos(x, y);
    DoWrap(true);
    GetWrappedPos(x, y);
    FCurY = std::clamp(y, 0, std::max(FLines->Count() - 1, 0));
    FCurX = std::clamp(x, 0, GetLineLength(FCurY));
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
}

void TQXCustomMemo::LeaveSyncBlockOutside(int row)
{
    if (FSyncEdit && row >= FSyncData.yStart && row <= FSyncData.yEnd)
        return;
    if (!FSyncEdit && FSyncBlock.empty())
        return;
    SetSyncEdit(false);
    DrawSyncBlock();
}

bool TQXCustomMemo::SyncBlockToRows()
{
    TSyncData& d = FSyncData;
    int xs = d.lineXStart, ys = d.lineStart, xe = d.lineXEnd, ye = d.lineEnd;
    zelvo::LineUndoHost& view = *UndoView();
    view.GetWrappedPos(xs, ys);
    view.GetWrappedPos(xe, ye);
    const bool moved = xs != d.xStart || ys != d.yStart || xe != d.xEnd || ye != d.yEnd;
    d.xStart = xs;
    d.yStart = ys;
    d.xEnd = xe;
    d.yEnd = ye;
    return moved;
}

void TQXCustomMemo::SyncBlockToLines()
{
    TSyncData& d = FSyncData;
    d.lineXStart = d.xStart;
    d.lineStart = d.yStart;
    d.lineXEnd = d.xEnd;
    d.lineEnd = d.yEnd;
    // As the records keep places: a binary document's rows are laid out anew as it changes,
    // and only a place in its run of chars stays put.
    zelvo::LineUndoHost& view = *UndoView();
    view.GetUnwrappedPos(d.lineXStart, d.lineStart);
    view.GetUnwrappedPos(d.lineXEnd, d.lineEnd);
}

bool TQXCustomMemo::SyncCollectPositions()
{
    TSyncData& d = FSyncData;
    if (FLines->Count() == 0)
        return false;
    if (SyncBlockToRows()) {
        d.WordAtCaret.clear();
        d.aPos.clear();
    }
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    auto forget = [&d] {
        d.WordAtCaret.clear();
        d.aPos.clear();
        return true;
    };
    // A caret outside the block's rows has nothing in the block to keep in step.
    if (FCurY < d.yStart || FCurY > d.yEnd)
        return forget();

    std::u16string w;
    if (SelectionExists() && FSelStartY == FSelEndY) {
        const int x = std::min(FSelStartX, FSelEndX);
        w = FLines->Get(FCurY).substr(static_cast<std::size_t>(std::min(x, FLines->GetLineLength(FCurY))),
                                      static_cast<std::size_t>(std::abs(FSelEndX - FSelStartX)));
        d.WordStartCurY = FCurY;
        d.WordStartCurX = x + 1;
        d.SelAtCaret = true;
    } else if (!d.WordAtCaret.empty() && FCurY == d.WordStartCurY && d.WordStartCurX <= FCurX + 1 &&
               FCurX < d.WordStartCurX + static_cast<int>(d.WordAtCaret.size())) {
        w = d.WordAtCaret; // still in the occurrence being edited
    } else {
        int pos = FCurX + 1;
        w = WordAtCursorPos(pos, false);
        d.WordStartCurY = FCurY;
        d.WordStartCurX = pos;
        d.SelAtCaret = false;
    }
    const int len = static_cast<int>(w.size());
    if (w.empty() || (FCurY == d.yStart && d.WordStartCurX < d.xStart + 1) ||
        (FCurY == d.yEnd && d.WordStartCurX + len > d.xEnd + 1))
        return forget();

    const bool exact = FStyles == nullptr || FStyles->FKeywordCase;
    if (w == d.WordAtCaret)
        return false;
    d.aPos.clear();
    d.WordAtCaret = w;
    auto delimiter = [this](const std::u16string& s, int i) {
        return IsDelimiterChar(s[static_cast<std::size_t>(i)]);
    };
    for (int i = d.yStart; i <= d.yEnd && i < FLines->Count(); ++i) {
        std::u16string s = FLines->Get(i);
        int shift = 0;
        if (i == d.yStart && d.xStart > 0) {
            shift = d.xStart;
            s.erase(0, std::min(static_cast<std::size_t>(d.xStart), s.size()));
        }
        if (i == d.yEnd) // a one-row block ends at its end column too
            s.resize(std::min(s.size(), static_cast<std::size_t>(std::max(d.xEnd - shift, 0))));
        TSyncRow row;
        row.line = i;
        const int n = static_cast<int>(s.size());
        int q = exact ? static_cast<int>(s.find(w)) + 1 : TQXUniUtils::WNCPosEx(w, s, 1);
        while (q > 0) {
            const bool whole = d.SelAtCaret || ((q == 1 || delimiter(s, q - 2)) &&
                                                (q - 1 + len >= n || delimiter(s, q - 1 + len)));
            if (whole)
                row.AddLinePos(q + shift);
            // The next search starts past the hit: occurrences never overlap.
            const int from = whole ? q + len : q + 1;
            if (from > n)
                break;
            if (exact) {
                const std::size_t at = s.find(w, static_cast<std::size_t>(from - 1));
                q = at == std::u16string::npos ? 0 : static_cast<int>(at) + 1;
            } else {
                q = TQXUniUtils::WNCPosEx(w, s, from);
            }
        }
        if (row.LinePosCount > 0)
            d.aPos.push_back(std::move(row));
    }
    return true;
}

void TQXCustomMemo::SyncInsertChar(char16_t ch)
{
    SyncInsertString(std::u16string(1, ch));
}

void TQXCustomMemo::SyncInsertString(const std::u16string& Value)
{
    // A line break inside an occurrence would cut its row in two behind the positions' back.
    if (FReadOnly || Value.empty() || Value.find_first_of(u"\r\n") != std::u16string::npos)
        return;
    if (CanCopy())
        SyncDeleteSelection();
    SyncEditAtCaret(SyncChange::Insert, Value);
}

void TQXCustomMemo::SyncDeleteChar()
{
    if (!FReadOnly && !FSyncData.WordAtCaret.empty())
        SyncEditAtCaret(SyncChange::DeleteChar, {});
}

void TQXCustomMemo::SyncDeleteSelection()
{
    // Only a selection within one row can lie inside an occurrence.
    if (!FReadOnly && !FSyncData.WordAtCaret.empty() && SelectionExists() && FSelStartY == FSelEndY)
        SyncEditAtCaret(SyncChange::DeleteSelection, {});
}

void TQXCustomMemo::SyncEditAtCaret(SyncChange Change, const std::u16string& Value)
{
    TSyncData& d = FSyncData;
    if (FLines->Count() == 0)
        return;
    // Occurrences found on rows laid out since are found again on the rows as they are.
    if (SyncBlockToRows()) {
        d.WordAtCaret.clear();
        d.aPos.clear();
        SyncCollectPositions();
    }
    if (FCurY >= FLines->Count())
        SetCurY(FCurY);
    const int column = Change == SyncChange::DeleteSelection ? std::min(FSelStartX, FSelEndX) : FCurX;
    const int n = Change == SyncChange::DeleteSelection ? std::abs(FSelEndX - FSelStartX) : 1;
    // k: the occurrences on the caret row that start at or before the caret; a: the last of them.
    int k = 0, a = 0;
    for (const TSyncRow& row : d.aPos) {
        if (row.line != FCurY)
            continue;
        for (int j = 0; j < row.LinePosCount; ++j) {
            const int p = row.LinePositions[static_cast<std::size_t>(j)];
            if (p - 1 <= column) {
                ++k;
                a = p;
            }
        }
    }
    // The edit must fall inside the occurrence at the caret: elsewhere it would put the same
    // change at a wrong place in every occurrence.
    const int at = column - (a - 1);
    std::u16string word = d.WordAtCaret;
    const int len = static_cast<int>(word.size());
    if (k == 0 || at < 0 || at > len)
        return;
    switch (Change) {
    case SyncChange::Insert:
        word.insert(static_cast<std::size_t>(at), Value);
        break;
    case SyncChange::DeleteChar:
        if (at >= len)
            return;
        word.erase(static_cast<std::size_t>(at), 1);
        break;
    case SyncChange::DeleteSelection:
        if (at + n > len)
            return;
        word.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
        break;
    }
    d.oldWordAtCaret = d.WordAtCaret;
    d.WordAtCaret = word;
    SyncApply();
    int x = FCurX;
    switch (Change) {
    case SyncChange::Insert:
        x += k * static_cast<int>(Value.size());
        break;
    case SyncChange::DeleteChar:
        x -= k - 1;
        break;
    case SyncChange::DeleteSelection:
        x = column - n * (k - 1);
        break;
    }
    // Straight to the column: a caret stop would put it elsewhere than the occurrences moved.
    FCurX = std::max(x, 0);
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    FRepositionCaret = true;
    FSyncModified = true;
}

void TQXCustomMemo::SyncApply()
{
    TSyncData& d = FSyncData;
    const std::u16string& now = d.WordAtCaret;
    const std::u16string& old = d.oldWordAtCaret;
    const int delta = static_cast<int>(now.size()) - static_cast<int>(old.size());
    zelvo::HaltThreadScope halt(*this);
    int first = -1;
    for (TSyncRow& row : d.aPos) {
        if (row.line >= FLines->Count())
            continue;
        std::u16string s = FLines->Get(row.line);
        for (int j = 0; j < row.LinePosCount; ++j) {
            int& stored = row.LinePositions[static_cast<std::size_t>(j)];
            const int q = stored + j * delta; // the occurrences to the left changed length already
            if (q >= 1 && static_cast<std::size_t>(q - 1) + old.size() <= s.size())
                s.replace(static_cast<std::size_t>(q - 1), old.size(), now);
            if (row.line == d.WordStartCurY && stored == d.WordStartCurX)
                d.WordStartCurX = q;
            stored = q;
        }
        FLines->SetAt(row.line, s);
        ChangeLineHistory(row.line);
        if (first < 0)
            first = row.line;
        if (row.line == d.yEnd)
            d.xEnd += row.LinePosCount * delta;
    }
    if (first >= 0)
        ClearLineStylesFrom(first);
    SyncBlockToLines();
    ClearSelection(true);
    Invalidate();
}
