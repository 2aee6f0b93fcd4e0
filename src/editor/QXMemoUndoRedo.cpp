// Undo and redo of the control, and the queries that enable the edit commands.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoUndo.h"
#include "editor/QXMemoUndoView.h"
#include "view/QXHexView.h"

// An open sync-edit block is left first: its occurrences and corners would not survive the
// text changing under them, and undo then takes back the block's change as one step. So is
// clip mode: its group closes, and undo takes the whole clip back.
namespace {

// The host reloads the document in its other form when a step went over a hex-editing
// marker: only after the list's step is done, and before any further step meets records of
// that form.
void SwitchHexEditing(TQXCustomMemo& Memo)
{
    auto* view = dynamic_cast<zelvo::MemoUndoView*>(Memo.UndoView());
    const int pending = view ? view->TakeHexEditSwitch() : 0;
    if (pending != 0 && Memo.Events().OnHexEditChange)
        Memo.Events().OnHexEditChange(&Memo, pending == 1);
}

} // namespace

void TQXCustomMemo::Undo()
{
    LeaveSyncBlockOutside(-1);
    if (FClipTabs > 0 || FClipUndoGroup)
        ExitExpandClip();
    FUndoList->Undo();
    SwitchHexEditing(*this);
    // A step that took the long lines out leaves the layout a load of its text would have;
    // one that put a line longer than the forced width back has it cut, as an edit's is.
    if (!EndForcedWrapNoLineNeeds())
        CutWrittenRowsPastForcedWidth();
    LSPFlushChanges();
}

void TQXCustomMemo::Redo()
{
    LeaveSyncBlockOutside(-1);
    if (FClipTabs > 0 || FClipUndoGroup)
        ExitExpandClip();
    FUndoList->Redo();
    SwitchHexEditing(*this);
    if (!EndForcedWrapNoLineNeeds())
        CutWrittenRowsPastForcedWidth();
    LSPFlushChanges();
}

bool TQXCustomMemo::CanUndo() const
{
    if (FClosing || FReadOnly)
        return false;
    return FUndoList->Pos() < FUndoList->Count();
}

bool TQXCustomMemo::CanRedo() const
{
    if (FClosing || FReadOnly)
        return false;
    return FUndoList->Pos() > 0;
}

bool TQXCustomMemo::CanCopy() const
{
    if (FClosing)
        return false;
    if (FHexView) {
        const TQXHexView* view = OwnHexView();
        return view && view->GetSelectionLength() > 0;
    }
    if (FColumnMode)
        return FSelStartX != FSelEndX;
    if (!FMultiEditMode || FMultiCursorList.empty())
        return SelectionExists();
    if (SelectionExists())
        return true;
    for (const TMultiCursorPos& p : FMultiCursorList)
        if (p.aSelectMode || p.aSelStartX != p.aSelEndX || p.aSelStartY != p.aSelEndY)
            return true;
    return false;
}

bool TQXCustomMemo::CanPaste()
{
    return !FClosing && CanEdit();
}
