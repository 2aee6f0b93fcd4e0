/*
 * Turns find-bar input into calls to optional handlers, first clearing the editor's highlighted
 * finds when the text or options change or the bar closes.
 */
#include "search/QFind.h"

#include "editor/MemoSearchRole.h"

void TQFindForm::RemoveEditorHighlights()
{
    if (FMemo)
        FMemo->RemoveHighlightFindsFromList();
}

bool TQFindForm::RaiseFind()
{
    // Stays false without a handler, so callers read that as not found.
    bool found = false;
    if (FFindEvent)
        FFindEvent(this, found);
    return found;
}

bool TQFindForm::TextChanged(const std::u16string& Text)
{
    FEditText = Text;
    FFindText = Text;
    // Cleared before the event, so highlights its handler adds survive.
    RemoveEditorHighlights();
    return RaiseFind();
}

bool TQFindForm::OptionsChanged()
{
    RemoveEditorHighlights();
    return RaiseFind();
}

bool TQFindForm::FindNextRequested(bool bDown)
{
    bool found = false;
    if (FFindNextEvent)
        FFindNextEvent(this, bDown, found);
    return found;
}

void TQFindForm::CloseRequested()
{
    RemoveEditorHighlights();
    if (FCloseEvent)
        FCloseEvent(this);
}

void TQFindForm::ReplaceRequested(const std::u16string& Value)
{
    if (FReplaceEvent)
        FReplaceEvent(this, Value);
}
