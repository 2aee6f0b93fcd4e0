// Undo and redo of the control, and the queries that enable the edit commands.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoUndo.h"

void TQXCustomMemo::Undo()
{
    FUndoList->Undo();
}

void TQXCustomMemo::Redo()
{
    FUndoList->Redo();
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
