// The line-set transaction: commands that rewrite, insert, remove or reorder whole lines
// edit the rows silently and keep their own undo record.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <algorithm>
#include <exception>
#include <optional>

void TQXMemo::LineSetTransaction(bool bHaltThread, const LineSetWork& Work)
{
    // Extra carets, also any kept without the mode, would name rows the lines may no longer
    // have; a wrapper that runs the command once per caret keeps them in step itself.
    if (!FPerCaretRun)
        LeaveMultiEditMode();
    std::unique_ptr<TUndo> record;
    int first = -1;
    std::exception_ptr failure;
    {
        std::optional<zelvo::HaltThreadScope> halt;
        if (bHaltThread)
            halt.emplace(*this);
        const zelvo::FlagGuard painting(FLetRefresh, false);
        // A fold opened over the rows moves the caret; the row it leaves keeps its trailing
        // blanks: trimmed now, it would be recorded before the command that read its text.
        const zelvo::FlagGuard keep(FKeepTrailing, true);
        const zelvo::DetachLinesScope detached(*this);
        try {
            Work(record, first);
        } catch (...) {
            // Rows changed before the failure keep their record: undo must be able to put
            // them back.
            failure = std::current_exception();
        }
        if (first >= 0 && record)
            FUndoList->Add(std::move(record));
    }
    if (first >= 0) {
        // A command that took rows away without placing the caret leaves neither caret nor
        // selection behind the text.
        const int last = std::max(FLines->Count() - 1, 0);
        if (FCurY > last || FSelStartY > last || FSelEndY > last) {
            ClearSelection(false);
            SetTextCursor(FCurX, std::min(FCurY, last), true);
        }
        // Lines taken out, put in or laid out anew at or above the top row change the line
        // the top row belongs to: every row's line counted from it would be off. Where the
        // document shrank under the view, the view comes back to where its text fills it.
        if (first <= FTopLine)
            ResetTopLine(true);
        ClearLineStylesFrom(first);
        LinesChanged(true, false, true);
        // A fold opened over the rows while painting was held off may have brought or taken
        // the vertical bar: a wrap that follows the window takes the columns it has now (the
        // rows laid out after the fold opened took them already, the others not).
        FollowTextAreaWidth();
    }
    Invalidate();
    if (failure)
        std::rethrow_exception(failure);
}
