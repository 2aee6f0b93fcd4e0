// The whole-document rewrite: commands that change lines anywhere in the document in one
// step, keeping the old text of every changed line in one TReplaceAllUndo.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

std::u16string TQXCustomMemo::LogicalLineAt(int First, int& Rows) const
{
    Rows = 0;
    return FLines->GetUnwrappedLine(First, Rows);
}

bool TQXCustomMemo::StaysOneRow(int First, std::u16string_view Text)
{
    if (First + 1 < FLines->Count() && FLines->GetWrapped(First + 1))
        return false;
    // Under hard wrap rows are lines, as the wrap engine lays them out: a line put back
    // longer than the margin stays one row until it is typed in.
    if (!(FWordWrap || FForceWrap) || HardWrapInForce())
        return true;
    // The one scratch layout for all: a whole-document undo asks for each of a million lines.
    thread_local std::vector<int> lengths;
    LayoutWrappedLine(Text, WrapLayoutWidth(), lengths);
    return lengths.size() <= 1;
}

std::size_t TQXCustomMemo::PutOneRowLinesAt(int First, std::span<const std::u16string_view> Lines,
                                            bool bShared)
{
    return PutOneRowLinesAt(First, zelvo::AsHeldPieces(Lines), bShared);
}

std::size_t TQXCustomMemo::PutOneRowLinesAt(int First, std::span<const zelvo::HeldPiece> Lines, bool bShared)
{
    // A line's chars are read only where wrap lays it out; a narrow one is widened for that
    // into one scratch. Each line is asked before any is written: a line that stays one row
    // changes neither its own row's neighbours nor their wrap marks, so the answers hold for
    // the writes.
    const bool laidOut = (FWordWrap || FForceWrap) && !HardWrapInForce();
    std::u16string scratch;
    std::size_t n = 0, longest = 0;
    for (; n < Lines.size() &&
           StaysOneRow(First + static_cast<int>(n), laidOut ? Lines[n].Read(scratch) : Lines[n].wide);
         ++n)
        if (Lines[n].Size() > Lines[longest].Size())
            longest = n;
    if (n == 0)
        return 0;
    FLines->SetRows(First, Lines.first(n), bShared);
    // The longest line is the one that can grow the longest length.
    CheckMaxLength(First + static_cast<int>(longest));
    return n;
}

bool TQXCustomMemo::ExtendOneRowLineAt(int First, std::u16string_view Tail)
{
    if (First < 0 || First >= FLines->Count() ||
        (First + 1 < FLines->Count() && FLines->GetWrapped(First + 1)))
        return false;
    // Whether the longer line stays one row is known without reading it only where no layout
    // measures it, or where forced wrap alone counts its chars.
    const bool laidOut = (FWordWrap || FForceWrap) && !HardWrapInForce();
    if (FBinaryMode ||
        (laidOut && (FWordWrap || static_cast<std::size_t>(FLines->GetLineLength(First)) + Tail.size() >
                                      static_cast<std::size_t>(FForcewrapLength))))
        return false;
    if (!FLines->ExtendRowInPlace(First, Tail))
        return false;
    CheckMaxLength(First);
    return true;
}

bool TQXCustomMemo::PutOneRowCutsAt(int First, std::span<const std::size_t> Ends)
{
    if (Ends.empty())
        return false;
    // The line is read only where wrap may lay a piece out in several rows.
    const bool laidOut = (FWordWrap || FForceWrap) && !HardWrapInForce();
    std::u16string scratch;
    const std::u16string_view line = laidOut ? FLines->Read(First, scratch) : std::u16string_view();
    std::size_t from = 0, longest = 0, longestLength = 0;
    for (std::size_t k = 0; k < Ends.size(); ++k) {
        const std::size_t end = std::max(Ends[k], from);
        if (!StaysOneRow(First + static_cast<int>(k), line.substr(std::min(from, line.size()), end - from)))
            return false;
        if (end - from > longestLength) {
            longestLength = end - from;
            longest = k;
        }
        from = end;
    }
    if (!FLines->CutRowInto(First, Ends))
        return false;
    CheckMaxLength(First + static_cast<int>(longest));
    return true;
}

int TQXCustomMemo::PutLogicalLineAt(int First, const std::u16string& Text)
{
    // A one-row line that stays one row is only rewritten, unread (a whole-document hard wrap
    // or an undo puts a million of them).
    const std::u16string_view line = Text;
    if (PutOneRowLinesAt(First, {&line, 1}, false) == 1)
        return First + 1;
    return PutLaidOutLineAt(First, Text);
}

int TQXCustomMemo::PutLaidOutLineAt(int First, const std::u16string& Text)
{
    const bool wraps = (FWordWrap || FForceWrap) && !HardWrapInForce();
    std::vector<int> lengths = wraps ? WrapLayout(Text) : std::vector<int>{static_cast<int>(Text.size())};
    int rows = 1;
    FLines->GetUnwrappedLine(First, rows);
    // The new text stands in the line's rows as one piece, and is then laid out as the line
    // it now is; the buffer's writers would expand its TABs where typed TABs become spaces.
    OpenFoldsOnRelaidRows(First, rows, Text, lengths);
    FLines->SetAt(First, Text);
    for (int k = 1; k < rows; ++k)
        FLines->SetAt(First + k, u"");
    return First + rows + FLines->RelayLine(First, lengths);
}

int TQXCustomMemo::PutLogicalLinePieceAt(int First, std::u16string_view Piece)
{
    if (PutOneRowLinesAt(First, {&Piece, 1}, true) == 1)
        return First + 1;
    return PutLogicalLineAt(First, std::u16string(Piece));
}

int TQXCustomMemo::PutHeldLineAt(int First, const zelvo::HeldPiece& Piece)
{
    if (!Piece.IsNarrow())
        return PutLogicalLinePieceAt(First, Piece.wide);
    // The one scratch for all: an undo puts back a million lines, each widened only to ask
    // whether it stays one row.
    thread_local std::u16string scratch;
    // A loaded row's bytes put back where they lie: the document's undone rows stay one byte
    // a char, as the load left them.
    if (StaysOneRow(First, Piece.Read(scratch)) && FLines->BorrowNarrowRow(First, Piece.narrow)) {
        CheckMaxLength(First);
        return First + 1;
    }
    return PutLogicalLineAt(First, std::u16string(Piece.Read(scratch)));
}

void TQXMemo::RewriteWholeDocument(char16_t Kind, bool bKeepSelection, bool bSkipDisabled,
                                   const LineRewrite& Rewrite)
{
    LineRewriteRun run;
    run.Kind = std::u16string(1, Kind);
    run.bKeepSelection = bKeepSelection;
    run.bSkipDisabled = bSkipDisabled;
    RewriteLines(run, Rewrite);
}

void TQXMemo::RewriteLines(const LineRewriteRun& Run, const LineRewrite& Rewrite)
{
    const char16_t Kind = Run.Kind.empty() ? zelvo::kRewriteEntriesEnd : Run.Kind.front();
    const bool bKeepSelection = Run.bKeepSelection;
    LeaveMultiEditMode();
    // An open sync-edit block is closed (and recorded) first: its rows are about to change.
    LeaveSyncBlockOutside(-1);
    if (!bKeepSelection)
        ClearSelection(false);
    // Caret and selection are kept as positions in logical lines: wrap may lay the changed
    // lines out in other rows. The caret of a TAB conversion keeps its visual column.
    const bool visualCaret = Kind != zelvo::kRewriteTrailingWhiteSpace;
    int caretX = FCurX, caretLine = FCurY;
    GetUnwrappedPos(caretX, caretLine);
    int caretRows = 0;
    const std::u16string caretText = LogicalLineAt(FLines->GetWrapIndex(caretLine), caretRows);
    bool found = false;
    const int caretVisual =
        visualCaret
            ? static_cast<int>(WExpandTabs(caretText.substr(0, std::min<size_t>(caretX, caretText.size())),
                                           std::max(FTabSize, 1), found, u' ')
                                   .size()) +
                  std::max(caretX - static_cast<int>(caretText.size()), 0)
            : caretX;
    int selStartX = FSelStartX, selStartY = FSelStartY, selEndX = FSelEndX, selEndY = FSelEndY;
    const bool keptSelection = bKeepSelection && SelectionExists();
    if (keptSelection) {
        GetUnwrappedPos(selStartX, selStartY);
        GetUnwrappedPos(selEndX, selEndY);
    }

    std::u16string entries;
    if (Kind == zelvo::kRewriteTrailingWhiteSpace)
        entries += Kind;
    int firstChanged = -1;
    auto finish = [&] {
        entries += Kind == zelvo::kRewriteTrailingWhiteSpace ? Kind : zelvo::kRewriteEntriesEnd;
        const bool any = entries.size() > (Kind == zelvo::kRewriteTrailingWhiteSpace ? 2u : 1u);
        if (any || Run.bAlwaysRecord) {
            auto record = TUndo::Create<TReplaceAllUndo>(UndoView(), FCurX, FCurY, FCurX, FCurY, u"", false);
            if (Kind == zelvo::kRewriteTrailingWhiteSpace) {
                record->FUndoText = std::move(entries);
            } else {
                record->FUndoText = Run.Kind;
                record->FZipText = std::move(entries);
            }
            record->FTabSize = std::max(FTabSize, 1);
            if (Run.Fill)
                Run.Fill(*record);
            FUndoList->Add(std::move(record));
        }
        return any;
    };
    std::exception_ptr failure;
    bool changed = false;
    {
        const zelvo::FlagGuard replacing(FReplaceAll, true);
        const zelvo::FlagGuard painting(FLetRefresh, false);
        const zelvo::DetachLinesScope detached(*this);
        FLines->InitSetText();
        try {
            int line = std::max(Run.FirstLine, 0);
            for (int row = line == 0 ? 0 : FLines->GetWrapIndex(line);
                 row < FLines->Count() && line <= Run.LastLine; ++line) {
                int rows = 1;
                while (row + rows < FLines->Count() && FLines->GetWrapped(row + rows))
                    ++rows;
                if (Run.bSkipDisabled && !FLines->GetLineEnabled(row)) {
                    row += rows;
                    continue;
                }
                const size_t before = entries.size();
                const int count = FLines->Count();
                // The one-row lines it went through besides its own keep their one row each.
                const int further = std::max(Rewrite(row, rows, line, entries), 0);
                if (entries.size() != before && firstChanged < 0)
                    firstChanged = row;
                row += rows + (FLines->Count() - count) + further;
                line += further;
            }
        } catch (...) {
            // The lines changed so far keep their record (undo must be able to bring them
            // back), and the editor is put back in order before the failure goes on.
            failure = std::current_exception();
            if (firstChanged < 0 && entries.size() > 1)
                firstChanged = 0;
        }
        changed = finish();
        if (changed)
            ClearLineStylesFrom(std::max(firstChanged, 0));
    }
    if (changed)
        LinesChanged(true, false, false);
    Invalidate();

    // The caret goes back onto its line: at its visual column, or at the line's end when the
    // line became shorter than that.
    caretLine = std::clamp(caretLine, 0, std::max(GetRealLine(FLines->Count() - 1), 0));
    const std::u16string now = LogicalLineAt(FLines->GetWrapIndex(caretLine), caretRows);
    int x = caretX;
    if (visualCaret) {
        found = false;
        x = static_cast<int>(WExpandTabs(now, std::max(FTabSize, 1), found, u' ').size()) > caretVisual
                ? ToRealCursorPos(-1, caretVisual, &now)
                : static_cast<int>(now.size());
        if (caretX > static_cast<int>(caretText.size()) && now == caretText)
            x = caretX; // the caret stood past the end of a line that did not change
    } else if (now != caretText && x > static_cast<int>(now.size())) {
        x = static_cast<int>(now.size());
    }
    GetWrappedPos(x, caretLine);
    if (keptSelection) {
        auto clamp = [&](int& sx, int& sy) {
            sy = std::clamp(sy, 0, std::max(GetRealLine(FLines->Count() - 1), 0));
            int r = 0;
            sx = std::min(sx, static_cast<int>(LogicalLineAt(FLines->GetWrapIndex(sy), r).size()));
            GetWrappedPos(sx, sy);
        };
        clamp(selStartX, selStartY);
        clamp(selEndX, selEndY);
        PlaceCaretAndSelection(x, caretLine, selStartX, selStartY, selEndX, selEndY);
        SetTextCursor(x, caretLine, false);
    } else {
        SetTextCursor(x, caretLine, true);
    }
    if (failure)
        std::rethrow_exception(failure);
}
