// Replacing in the current document: the selection once, the find bar's replace and find
// next, and replace all handed to the search worker.
#include "search/SearchState.h"

#include "editor/MemoSearchRole.h"
#include "editor/MemoCaretState.h"
#include "search/SearchText.h"
#include "textbuf/QXUniUtils.h"

namespace zelvo {

bool WindowSearch::SelectionIsHit(MemoSearchRole& Memo)
{
    if (!Memo.SelectionExists())
        return false;
    const std::u16string selected = NormalizeLineBreaks(Memo.Selection());
    if (FFindOptions & frRegExp) {
        // Only the match the expression search selected: its groups make the replacement.
        int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
        OrderPoints(sx, sy, ex, ey, Memo.ColumnMode());
        int start = 0;
        Memo.TextFromPos(sx, sy, start);
        return FPerlRegEx.Found() && start == FMatchStart &&
               static_cast<int>(selected.size()) == FMatchLength &&
               selected == NormalizeLineBreaks(FPerlRegEx.MatchedText());
    }
    const std::u16string find = NormalizeLineBreaks(FFindText);
    if (find.empty())
        return false;
    if (FFindOptions & frCase)
        return selected == find;
    return TQXUniUtils::QXWideLowercase(selected) == TQXUniUtils::QXWideLowercase(find);
}

int WindowSearch::ReplaceInMemo(bool /*bText*/)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo) {
        ++FReplacementCount;
        return 0;
    }
    if (memo->ReadOnly() || !SelectionIsHit(*memo))
        return 0;
    std::u16string replacement;
    if (FFindOptions & frRegExp) {
        FPerlRegEx.SetReplacement(memo->BinaryMode() ? FReplaceText : ConvertRegExEscapes(FReplaceText));
        try {
            replacement = FPerlRegEx.ComputeReplacement();
        } catch (const RegExError& e) {
            ShowEngineError(e);
            return -1;
        }
    } else {
        replacement = FReplaceText;
        if (FAdvSearchOpt.bReplacePreserveCase)
            TQXUniUtils::MatchCase(memo->Selection(), replacement);
    }
    memo->SetSelection(replacement);
    memo->ClearSelection(true);
    // The expression's match is used up: the next replace needs a search first.
    FMatchStart = -1;
    ++FReplacementCount;
    return 0;
}

bool WindowSearch::ReplaceAndFindNext(bool bUp, const std::u16string& AFindText)
{
    if (FHost.PanelToggles)
        FAdvSearchOpt.bReplacePreserveCase = FHost.PanelToggles().PreserveCase;
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo)
        return false;
    const bool hadSelection = memo->SelectionExists();
    // A new search, or a selection that is no hit (made by hand, or the text changed under
    // it): the hit is found first, from where the selection begins.
    if (FFindNew || (hadSelection && !SelectionIsHit(*memo))) {
        if (hadSelection)
            LeaveSelection(*memo, bUp);
        if (FFindNew)
            PrepareFindText(std::u16string());
        if (!FindNext(bUp, AFindText))
            return false;
    }
    if (memo->SelectionExists() && ReplaceInMemo(false) < 0)
        return false;
    return FindNext(bUp, AFindText);
}

void WindowSearch::LeaveSelection(MemoSearchRole& Memo, bool bUp)
{
    int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
    OrderPoints(sx, sy, ex, ey, Memo.ColumnMode());
    if (bUp)
        Memo.PlaceCaretAndSelection(ex + 1, ey, sx, sy, ex, ey);
    else
        Memo.PlaceCaretAndSelection(sx, sy, sx, sy, ex, ey);
    Memo.ClearSelection(false);
}

int WindowSearch::ReplaceThenFindNext()
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (memo && memo->SelectionExists() && !SelectionIsHit(*memo))
        LeaveSelection(*memo, false);
    else if (ReplaceInMemo(false) < 0)
        return -1;
    return FindNextInMemo(false, false, false, false);
}

void WindowSearch::ReplaceAll(bool bFromCursor, const std::u16string& AFindText,
                              const std::u16string& AReplaceText)
{
    MemoSearchRole* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    // A read-only document is only ever searched: no results either. Nor is a document whose
    // sync-edit block is open: the block's rows would not be the rows replaced in.
    if (!memo || memo->ReadOnly() || memo->CaretState().FSyncEdit)
        return;
    TAdvSearchOptions& o = FAdvSearchOpt;
    const std::u16string find = ConvertFindMarks(AFindText);
    const std::u16string replacement = ConvertFindMarks(AReplaceText);
    o.sFind = HexOrText(*memo, find, find);
    o.sReplace = HexOrText(*memo, replacement, replacement);
    o.bReplace = true;
    o.bFromCursor = bFromCursor;
    o.bFromSelection = false;
    o.bCurrent = true;
    o.bAllOpen = o.bFolder = o.bProject = o.bSubFolders = o.bSilent = o.bCount = false;
    o.bBackup = o.bBackToFile = o.bBackToFolder = o.bExtendedSearch = false;
    o.bListItemsFound = o.bListItemsReplaced = true;
    if (FHost.ShowResults)
        FHost.ShowResults();
    if (FHost.Worker)
        FHost.Worker->StartAdvSearchThread(o);
}

} // namespace zelvo
