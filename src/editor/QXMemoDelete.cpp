// Deleting text: the Delete and Backspace keys, words, the selection, whole lines and cut.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace {

bool IsClosedFoldHead(const TAttribute& a)
{
    return TQXCustomMemo::IsClosedNode(a) || TQXCustomMemo::IsClosedRegion(a);
}

bool IsBlankRow(std::u16string_view row)
{
    return std::all_of(row.begin(), row.end(),
                       [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; });
}

// Row `to` takes the attributes of row `from` but keeps its own place in the line
// structure: its continuation flag and the kind of the break in front of it.
void TakeAttributes(TQXMemoStrings& lines, int to, int from)
{
    // Its own place in the line structure (continuation flag, the kind of the break in
    // front of it), its fold visibility and its change marks stay. One step under the buffer's
    // lock: the background thread writes the rows' scan marks meanwhile.
    const auto guard = lines.Guard();
    const TAttribute keep = *lines.GetLineAttribute(to);
    lines.SetLineAttribute(to, lines.GetLineAttribute(from));
    TAttribute* a = lines.GetLineAttribute(to);
    a->SetWrapped(keep.Wrapped());
    a->SetLinefeedCR(keep.LinefeedCR());
    a->SetLinefeedLF(keep.LinefeedLF());
    a->SetValue(2, keep.Hidden()); // the count of visible rows still holds for it
    a->SetChanged(keep.Changed());
    a->SetChangeSaved(keep.ChangeSaved());
    a->ChangeHistory = keep.ChangeHistory;
    a->ChangeLastSavedAt = keep.ChangeLastSavedAt;
}

} // namespace

void TQXCustomMemo::StartSelectionBehindClosedFold()
{
    if (!FAllowNodes || !FRegionNodes || !SelectionExists())
        return;
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    // From the end of the head's text the selection runs on behind the hidden rows; from the
    // head's first column (an empty head's end is its start) the whole fold is selected. A
    // fold that runs to the end of the document has no row behind it, and a closed mark
    // that hides no row (its rows were joined to the head) has none to run behind.
    const int behind = GetNextVisibleLine(sy, sy + 1);
    if (sx == 0 || sx < FLines->GetLineLength(sy) || !IsClosedFoldHead(*FLines->GetLineAttribute(sy)) ||
        behind <= sy + 1 || FLines->GetHiddenLine(behind))
        return;
    FSelStartX = 0;
    FSelStartY = behind;
    FSelEndX = ex;
    FSelEndY = std::max(ey, behind);
}

void TQXCustomMemo::DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete)
{
    if (FReadOnly || !CanEdit() || FSyncEdit || !SelectionExists())
        return;
    const int count = FLines->Count();
    if (count == 0 || FSelStartY < 0 || FSelEndY < 0 || FSelStartY >= count || FSelEndY >= count) {
        FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
        return;
    }
    zelvo::HaltThreadScope halt(*this);
    StartSelectionBehindClosedFold();
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    sx = std::min(sx, FLines->GetLineLength(sy));
    ex = std::min(ex, FLines->GetLineLength(ey));
    if (FAllowNodes && FRegionNodes) {
        if (ex > 0)
            OpenClosedFold(ey);
        // Read, not taken for writing: a row that shares its attribute would get one of its
        // own, a heap block for each of a million rows about to go.
        for (int y = sy; y <= ey; ++y) {
            const TAttribute& a = FLines->ReadLineAttribute(y);
            if (a.NodeHead() || a.SelNodeHead() || a.Rgn_Begin() || a.Hidden())
                OpenNearestNode(y, true);
            FLines->SetHiddenLine(y, false);
        }
    }
    // Only the marks of the first marked row of the range survive, on the joined row;
    // read after a start at a closed fold moved behind it, whose head keeps its own.
    int bookmark = -1;
    bool linemark = false;
    for (int y = sy; y <= ey; ++y) {
        const TAttribute* a = &FLines->ReadLineAttribute(y);
        if (a->Bookmark >= 0 || a->Linemark()) {
            bookmark = a->Bookmark;
            linemark = a->Linemark();
            break;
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
        // Joined from within its leading blanks, the row is the last row's text: it takes
        // that row's folds and marks (the reverse of a split inside the indentation).
        if (ey > sy && IsBlankRow(FLines->View(sy).substr(0, static_cast<size_t>(sx))))
            TakeAttributes(*FLines, sy, ey);
        if (ey > sy)
            FLines->DeleteLinesSilent(sy + 1, ey, false);
    }
    ChangeLineHistory(sy);
    ClipLinesRemoved(ey - sy);
    if (!bMultiDelete)
        SelectionChanged();
    TAttribute* joined = FLines->GetLineAttribute(sy);
    joined->Bookmark = static_cast<std::int8_t>(bookmark);
    joined->SetLinemark(linemark);
    if (bMultiDelete) {
        FLetRefresh = letRefresh;
        return;
    }
    if (bRepaint && (FWordWrap || FForceWrap || StartForcedWrapForLongRows(sy, sy)))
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
    if (FRecordMacro)
        FMacroHolder->AddItem(cmdDeleteSelection, 0, u"");
}

void TQXCustomMemo::DeleteSelectionSilent()
{
    if (FReadOnly || !CanEdit() || FSyncEdit || !SelectionExists())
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
    // Read-only refuses here too: the control's CanEdit may not know of it.
    if (FReadOnly || !CanEdit())
        return;
    const bool fromBackspace = OldX >= 0;
    if (!fromBackspace) {
        OldX = FCurX;
        OldY = FCurY;
    }
    // Where the edit starts, in lines: a join below re-cuts the rows before the record is made.
    // As every record's positions, through the undo's view (a binary document's are offsets).
    int lineX = OldX, line = OldY;
    UndoView()->GetUnwrappedPos(lineX, line);
    if (FSyncEdit) {
        SyncDeleteChar();
        return;
    }
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    if (FColumnMode && sy != ey) {
        DeleteColSelection(true, true, true, fromBackspace);
        return;
    }
    const int row = FCurY;
    if (row < 0 || row >= FLines->Count())
        return;
    const bool wrapMode = FWordWrap || FForceWrap;
    int x = FCurX;
    FLetRefresh = false;
    ClearSelection(true);
    const int len = FLines->GetLineLength(row);
    auto addRecord = [&](int afterX, int afterY, const std::u16string& text, int filled = 0) {
        auto record = TUndo::Create<TDeleteCharUndo>(UndoView(), OldX, OldY, afterX, afterY, text, false);
        record->SetLinePosBefore(lineX, line);
        record->FIsBackspace = fromBackspace;
        record->FFilled = filled;
        FUndoList->Add(std::move(record));
    };
    if (x < len) {
        // A cluster (a surrogate pair, a char with combining marks) goes as a whole, also
        // from inside it, as a deleted selection.
        const std::u16string_view text = FLines->View(row);
        int start = x;
        if (start > 0 && U16_IS_TRAIL(text[static_cast<size_t>(start)]) &&
            U16_IS_LEAD(text[static_cast<size_t>(start - 1)]))
            --start;
        const int e = NextCaretStop(start + 1, false, row);
        // Taking a char out changes the rows below as typing it does ("SQL;" to "SQ;").
        const char16_t first = text[static_cast<size_t>(start)];
        if (e - start > 1) {
            DeleteRangeOnRow(row, start, e, x);
            RepaintLaterRowsFor(first);
            return;
        }
        const std::u16string removed(1, text[static_cast<size_t>(x)]);
        FLines->DeleteAt(row, x + 1, 1);
        ChangeLineHistory(row);
        addRecord(x, row, removed);
        RepaintLaterRowsFor(first);
    } else if ((OldX == 0 || (!fromBackspace && OldX >= len)) && row + 1 < FLines->Count()) {
        if (JoinClosedFold(row, fromBackspace))
            return;
        if (wrapMode && FLines->GetWrapped(row + 1)) {
            // A soft break: the char on the far side of it goes, and the line is re-wrapped.
            if (fromBackspace && len > 0) {
                const std::u16string removed(1, FLines->View(row)[static_cast<size_t>(len - 1)]);
                FLines->SetAt(row, FLines->Get(row).substr(0, static_cast<size_t>(len - 1)) +
                                       FLines->Get(row + 1));
                FLines->DeleteSilent(row + 1, false);
                x = len - 1;
                ChangeLineHistory(row);
                addRecord(x, row, removed);
            } else if (FLines->GetLineLength(row + 1) > 0) {
                const std::u16string removed(1, FLines->View(row + 1)[0]);
                FLines->DeleteAt(row + 1, 1, 1);
                ChangeLineHistory(row + 1);
                addRecord(0, row + 1, removed);
            }
            // The re-wrap keeps the caret on its character, which may now start the next row:
            // the caret is read back from it, not put at its old column on whatever row it is.
            FCurX = x;
            FCurY = row;
            InvalidateWrap(row, row + 1, true, true);
            x = FCurX;
            OldX = x;
            FLetRefresh = true;
        } else {
            // A plain join; from virtual space the row is filled up to the caret first.
            int filled = 0;
            if (!fromBackspace && OldX > len) {
                filled = OldX - len;
                FLines->SetAt(row, FLines->Get(row) + std::u16string(static_cast<size_t>(filled), u' '));
                x = OldX;
            }
            TAttribute* own = FLines->GetLineAttribute(row);
            TAttribute* next = FLines->GetLineAttribute(row + 1);
            if (next->Bookmark < 0 && own->Bookmark >= 0)
                next->Bookmark = own->Bookmark;
            const bool blank = IsBlankRow(FLines->View(row));
            FLines->CopyLineTo(row + 1, row);
            if (blank)
                TakeAttributes(*FLines, row, row + 1);
            FLines->DeleteSilent(row + 1, false);
            ChangeLineHistory(row);
            addRecord(x, row, u"\r", filled);
            ClearLineStylesFrom(OldY - 1);
            if (wrapMode || StartForcedWrapForLongRows(row, row)) {
                // As after a soft break: a hard wrap of the joined line may put the caret's
                // character at the start of the next row, and the caret goes with it.
                FCurX = x;
                FCurY = row;
                InvalidateWrap(row, row, true, true);
                OldX += FCurX - x;
                x = FCurX;
            }
            FLetRefresh = true;
            InvalidateCounter = 0;
            UpdateInvalidate = true;
            LinesChanged(false, false, true);
        }
        UpdateRegion(-1, true, false);
    }
    UpdateTagPosData(x - OldX);
    FCurX = x;
    if (!FWordWrap && !FForceWrap)
        InvalidateLine(row);
    else
        InvalidateWrap(row, row, true, true);
    UpdateRegion(row, false, true);
    FLetRefresh = true;
}

// The Delete key at the end of a closed fold head (or Backspace into it) treats the folded
// block as one line: the row after the block joins the block's last row. True when done.
bool TQXCustomMemo::JoinClosedFold(int row, bool fromBackspace)
{
    TAttribute* head = FLines->GetLineAttribute(row);
    if (fromBackspace || !IsClosedFoldHead(*head)) {
        // The row below is pulled up (Backspace at its start, Delete at the end of this one).
        // Into a row with text, the head of a closed fold would leave its hidden rows under a
        // row that heads nothing: that fold opens. A blank row takes the head's place instead.
        if (!IsBlankRow(FLines->View(row)))
            OpenClosedFold(row + 1);
        return false;
    }
    if (FLines->GetLineLength(row) == 0) {
        // An empty head joins its first hidden row, which takes its place: that row would
        // stay hidden under a row that heads nothing, so the fold opens first.
        OpenClosedFold(row);
        return false;
    }
    const int b = GetNextVisibleLine(row, row + 1);
    if (b <= row)
        return false;
    // A fold that runs to the end of the text has no row after it: nothing to join.
    if (FLines->GetHiddenLine(b)) {
        FLetRefresh = true;
        return true;
    }
    const int last = FLines->Count() - 1;
    int joinX = 0, joinY = b;
    bool opened = false;
    if (FLines->GetLineLength(b) == 0 && b == last) {
        joinX = FLines->GetLineLength(b - 1);
        joinY = b - 1;
        FLines->DeleteSilent(b, false);
        ChangeLineHistory(b - 1);
    } else if (FLines->GetLineLength(b) == 0) {
        FLines->CopyLineTo(b + 1, b);
        TakeAttributes(*FLines, b, b + 1);
        FLines->DeleteSilent(b + 1, false);
        ChangeLineHistory(b);
    } else {
        if (IsClosedFoldHead(*FLines->GetLineAttribute(b)))
            ToggleNode(b, true, false);
        ToggleNode(row, true, false);
        opened = true;
        joinY = b - 1;
        joinX = FLines->GetLineLength(joinY);
        FLines->CopyLineTo(b, joinY);
        FLines->DeleteSilent(b, false);
        ChangeLineHistory(joinY);
        FCurY = joinY;
        FCurX = joinX;
    }
    UpdateTagPosData(0);
    // The record names the break that went, not the caret at the head: a redo, whether the
    // fold is closed again or not, joins the same two rows.
    auto record = TUndo::Create<TDeleteCharUndo>(UndoView(), joinX, joinY, joinX, joinY, u"\r", false);
    FUndoList->Add(std::move(record));
    if (FWordWrap || FForceWrap || StartForcedWrapForLongRows(joinY, joinY)) {
        // The joined line is cut into rows anew, as after any join: left as one row it would
        // run past the text area's edge.
        InvalidateWrap(joinY, joinY, true, true);
        Invalidate();
    }
    InvalidateCounter = 0;
    UpdateInvalidate = true;
    FLetRefresh = true;
    LinesChanged(false, false, true);
    if (opened)
        UpdateRegion(FCurY, true, false);
    ClearLineStylesFrom(joinY + 1);
    return true;
}

// Deletes from..to of a row as a selection (one record), the caret at caretX before.
void TQXCustomMemo::DeleteRangeOnRow(int row, int from, int to, int caretX)
{
    FSelStartX = from;
    FSelEndX = to;
    FSelStartY = FSelEndY = row;
    FCurX = caretX;
    FLetRefresh = false;
    DeleteSelection(false, true, false, false);
    FLetRefresh = true;
    // A wrapped line is cut into rows anew: the row got shorter.
    if (FWordWrap || FForceWrap)
        InvalidateWrap(row, row, true, true);
    else
        InvalidateLine(row);
}

// Smart backspace: at the end of a row's leading white space, the column of the nearest
// less indented row above (0 when there is none); -1 when the caret is elsewhere.
int TQXCustomMemo::SmartBackspaceTarget()
{
    const std::u16string_view row = FLines->View(FCurY);
    const int x = FCurX;
    if (x <= 0 || x > static_cast<int>(row.size()))
        return -1;
    const int tab = std::max(FTabSize, 1);
    int vx = 0;
    for (int i = 0; i < x; ++i) {
        const char16_t c = row[static_cast<size_t>(i)];
        if (c != u' ' && c != u'\t')
            return -1;
        vx = c == u'\t' ? (vx / tab + 1) * tab : vx + 1;
    }
    if (x < static_cast<int>(row.size()) &&
        (row[static_cast<size_t>(x)] == u' ' || row[static_cast<size_t>(x)] == u'\t'))
        return -1;
    int target = 0;
    for (int y = FCurY - 1; y >= 0; --y) {
        bool changed = false;
        const std::u16string above = TQXUniUtils::WConvertTabToSpace(FLines->Get(y), tab, changed);
        if (above.empty())
            continue;
        const int lead = static_cast<int>(std::min(above.find_first_not_of(u' '), above.size()));
        if (lead < vx) {
            target = lead;
            break;
        }
    }
    // The visual column as a char index of the caret row.
    int col = 0, i = 0;
    while (i < x && col < target) {
        col = row[static_cast<size_t>(i)] == u'\t' ? (col / tab + 1) * tab : col + 1;
        ++i;
    }
    return i;
}

void TQXCustomMemo::Backspace()
{
    if (FReadOnly || !CanEdit())
        return;
    // In sync edit a Backspace takes one char, as in every other occurrence.
    if (FSmartBackspace && !FWordWrap && !FSyncEdit && FCurY < FLines->Count()) {
        const int target = SmartBackspaceTarget();
        if (target >= 0 && target < FCurX) {
            DeleteRangeOnRow(FCurY, target, FCurX, FCurX);
            return;
        }
    }
    FBackSpace = true;
    // At column 0 below a folded block: a text row opens the fold; an empty row is
    // deleted as a Delete at the end of the fold head.
    bool asDelete = false;
    if (FCurX == 0 && FCurY > 0 && FLines->GetHiddenLine(FCurY - 1)) {
        if (FLines->GetLineLength(FCurY) > 0)
            OpenNearestNode(FCurY - 1, true);
        else
            asDelete = true;
    }
    // A caret left on a row of a closed fold (an extra caret placed below the text's shown
    // rows) shows on the fold's head, and the move left sets it there before it steps: the
    // char taken is the head's. It is set there first, so that the record names the spot
    // the char was taken from; a redo from the hidden row, whose fold may be open by then,
    // would take another one.
    if (!asDelete && FCurX > 0 && !CaretConfinedToText() && FLines->GetHiddenLine(FCurY)) {
        zelvo::FlagGuard keepColumn(FMoveCaretXY, true);
        SetCurY(FCurY);
    }
    const int oldX = FCurX, oldY = FCurY;
    FHideCaret = FMoveCaretXY = true;
    MoveCursor(-1, 0, 0, false, false, false);
    FBackSpace = false;
    FHideCaret = FMoveCaretXY = false;
    if (FCurX == oldX && FCurY == oldY)
        return;
    if (FCurY != oldY || oldX - FCurX < 2) {
        if (asDelete)
            DeleteChar(-1, -1);
        else
            DeleteChar(oldX, oldY);
    } else {
        DeleteRangeOnRow(FCurY, FCurX, oldX, oldX);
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
    const bool selected = SelectionExists() && index < 0;
    if (!selected && index < 0) {
        index = FCurY;
        FCurX = 0;
    }
    if (!selected && index >= FLines->Count())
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
    if (index - first + 1 >= FLines->Count()) {
        record->FEmptiedDocument = true;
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
    const bool deleted = DeleteLine(-1);
    if (FRecordMacro)
        FMacroHolder->AddItem(cmdDeleteLine, 0, u"");
    return deleted;
}

std::u16string TQXCustomMemo::CutToClipboard()
{
    if (FReadOnly || !CanEdit())
        return {};
    bool refused = false;
    const std::u16string text = CopyToClipboard(refused);
    if (FHexView) {
        if (TQXHexView* view = OwnHexView(); view && !refused && !text.empty())
            view->DeleteSelection(true);
        return text;
    }
    // What could not be put on the clipboard stays in the document.
    if (refused)
        return {};
    DeleteCopiedText();
    return text;
}

void TQXCustomMemo::DeleteCopiedText()
{
    if (FMultiEditMode && CanCopy()) {
        MultiEditDelete();
        return;
    }
    if (FSyncEdit) {
        SyncDeleteSelection();
        return;
    }
    if (FColumnMode) {
        DeleteColSelection(true, true, false, false);
        return;
    }
    if (!SelectionExists()) {
        if (!FCopyLineToClipboard || FCurY >= FLines->Count())
            return;
        int first = FCurY;
        while (first > 0 && FLines->GetWrapped(first))
            --first;
        int last = FCurY;
        while (last + 1 < FLines->Count() && FLines->GetWrapped(last + 1))
            ++last;
        // The line copied is the head alone: the rows it folds stay, shown, rather than
        // hidden under whatever row comes before them.
        OpenClosedFold(first);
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
}

void TQXCustomMemo::RemoveTrailing(int line)
{
    // A replay moves the caret over rows as it likes; the history holds its own trims.
    if (line < 0 || line >= FLines->Count() || FUndoList->IsPerforming())
        return;
    // The rows of an open sync-edit block change only through the block's own record, made
    // on leaving it from the text it was entered with: a trim recorded before it would be put
    // back onto that text. The row stays changed and is trimmed once the caret leaves it later.
    if (FSyncEdit && line >= FSyncData.yStart && line <= FSyncData.yEnd)
        return;
    const TAttribute* a = FLines->GetLineAttribute(line);
    if (!a->Changed() || a->ChangeSaved())
        return;
    const std::u16string removed = FLines->RemoveTrailingBlanks(line, true);
    if (removed.empty())
        return;
    ChangeLineHistory(line);
    FUndoList->Add(TUndo::Create<TRemoveTrailingUndo>(UndoView(), FCurX, line, FCurX, line, removed, false));
}
