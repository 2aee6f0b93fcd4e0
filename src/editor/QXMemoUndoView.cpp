// The editor control's side of undo replay: each call forwards to the control.
#include "editor/QXMemoUndoView.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zelvo {

bool MemoUndoView::IsQXMemo() const
{
    return dynamic_cast<const TQXMemo*>(&memo_) != nullptr;
}

bool MemoUndoView::IsDestroying() const
{
    return memo_.FClosing;
}

TQXUndoList* MemoUndoView::InternalUndoList()
{
    return memo_.GetInternalUndoList();
}

void MemoUndoView::UndoChange()
{
    memo_.UndoChange();
}

int MemoUndoView::ClipTabs() const
{
    return memo_.FClipTabs;
}

int MemoUndoView::ClipTabIndex() const
{
    return memo_.FClipTabIndex;
}

// The list ends clip mode when an edit is made after the last tab stop, and a record of the
// clip's insertion leaves it when it is undone. Either comes in the middle of an edit or a
// replay, which must find text, carets and selection as they are: the mode only ends and its
// undo group closes in front of the record being added. (Every stop has been visited by
// then, so no marker waits for its default text.)
void MemoUndoView::ExitExpandClip()
{
    memo_.FClipTabs = 0;
    memo_.FClipTabIndex = memo_.FClipStartLine = memo_.FClipEndLine = -1;
    if (std::exchange(memo_.FClipUndoGroup, false))
        memo_.FUndoList->Add(std::make_unique<TClipEndUndo>());
    memo_.Invalidate();
}

void MemoUndoView::Undo()
{
    memo_.Undo();
}

void MemoUndoView::Redo()
{
    memo_.Redo();
}

void MemoUndoView::WorkProgress(std::ptrdiff_t Done, std::ptrdiff_t Total)
{
    if (memo_.OnMemoWorkProgress)
        memo_.OnMemoWorkProgress(&memo_, Done, Total);
}

void MemoUndoView::DebugWrite(const std::u16string& line)
{
    memo_.DebugWrite(line, false);
}

std::u16string MemoUndoView::ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                               const std::u16string& Default)
{
    return memo_.ReadLanguageValue(Section, Key, Default);
}

void MemoUndoView::ShowMessage(const std::u16string& Text)
{
    if (memo_.ShowMessageStub)
        memo_.ShowMessageStub(Text);
}

void MemoUndoView::ClearAndSetModified(bool bClear, bool bOnlyIfModified)
{
    memo_.ClearAndSetModified(bClear, bOnlyIfModified);
}

void MemoUndoView::WholeTextReplaced()
{
    memo_.LSPMemoChangeAll();
}

void MemoUndoView::Repaint()
{
    memo_.Invalidate();
    // What an undo record redraws may move the bar's marks.
    memo_.DrawAnnotationLine(-1);
}

bool MemoUndoView::AutoIndentFlag() const
{
    return memo_.FAutoIndent;
}

void MemoUndoView::SetAutoIndentFlag(bool Value)
{
    memo_.FAutoIndent = Value;
}

bool MemoUndoView::SmartBackspaceFlag() const
{
    return memo_.FSmartBackspace;
}

void MemoUndoView::SetSmartBackspaceFlag(bool Value)
{
    memo_.FSmartBackspace = Value;
}

bool MemoUndoView::ColumnModeFlag() const
{
    return memo_.FColumnMode;
}

void MemoUndoView::SetColumnModeFlag(bool Value)
{
    memo_.FColumnMode = Value;
}

void MemoUndoView::SetColumnMode(bool Value)
{
    memo_.FColumnMode = Value;
}

void MemoUndoView::SetChangeHistoryUndo(bool Value)
{
    memo_.FChangeHistoryUndo = Value;
}

void MemoUndoView::SetChangeHistoryRedo(bool Value)
{
    memo_.FChangeHistoryRedo = Value;
}

bool MemoUndoView::WordOrForceWrap() const
{
    return memo_.FWordWrap || memo_.FForceWrap;
}

bool MemoUndoView::HexView() const
{
    return memo_.FHexView;
}

bool MemoUndoView::BinaryMode() const
{
    return memo_.FBinaryMode;
}

void MemoUndoView::SetMultiEditMode(bool Value)
{
    memo_.FMultiEditMode = Value;
}

void MemoUndoView::SetMultiCursorList(const std::vector<TMultiCursorPos>& List)
{
    memo_.FMultiCursorList = List;
    // The kept carets name rows as they were laid out then; a layout made anew since (wrap)
    // may have fewer.
    memo_.ClampCarets();
}

void MemoUndoView::GetWrappedPos(int& cx, int& cy)
{
    memo_.Lines()->GetWrappedPos(cx, cy);
}

void MemoUndoView::GetUnwrappedPos(int& cx, int& cy)
{
    if (memo_.FBinaryMode) {
        // A binary document is one run of chars with no break between its rows, which are
        // laid out anew as it changes (80 a row, a character kept whole) but not while the
        // hex view edits it: its records keep a place in the run (its offset, line 0), which
        // no layout moves. The rows fold it back (GetWrappedPos); a row below the last is
        // the end of the run.
        const TQXMemoStrings& rows = *memo_.Lines();
        for (int r = 0, last = std::min(cy, rows.Count()); r < last; ++r)
            cx += rows.GetLineLength(r);
        cy = 0;
        return;
    }
    memo_.Lines()->GetUnwrappedPos(cx, cy);
}

bool MemoUndoView::IsRowHidden(int Row) const
{
    return memo_.FLines->GetHiddenLine(Row);
}

void MemoUndoView::RewrapLines(int FirstLine, int LastLine)
{
    TQXMemoStrings& lines = *memo_.FLines;
    if (lines.Count() == 0)
        return;
    const int first = std::clamp(lines.GetWrapIndex(FirstLine), 0, lines.Count() - 1);
    const int last = std::clamp(lines.GetWrapIndex(LastLine), first, lines.Count() - 1);
    memo_.InvalidateWrap(first, last + lines.GetWrappedLineCount(last) - 1, true, false);
}

bool MemoUndoView::IsRowWrapped(int Row) const
{
    return Row > 0 && Row < memo_.FLines->Count() && memo_.FLines->GetWrapped(Row);
}

void MemoUndoView::OpenNodesOnHiddenLine(int Row)
{
    // The fold opens for the record's rows, and the record places the caret itself: taken to
    // the fold's head and back, the caret would trim the head's trailing blanks as a line the
    // user left, in the middle of the record and outside what it holds.
    const int x = memo_.FCurX, y = memo_.FCurY;
    memo_.OpenNodesOnHiddenLine(Row);
    memo_.SetTextCursorValues(x, y);
}

int MemoUndoView::GetPrevVisibleLine(int From, int To)
{
    return memo_.GetPrevVisibleLine(From, To);
}

int MemoUndoView::ToRealCursorPos(int Row, int VisualColumn)
{
    return memo_.ToRealCursorPos(Row, VisualColumn);
}

int MemoUndoView::CurX() const
{
    return memo_.FCurX;
}

int MemoUndoView::CurY() const
{
    return memo_.FCurY;
}

void MemoUndoView::SetCurX(int Value)
{
    memo_.SetCurX(Value);
}

void MemoUndoView::SetCurY(int Value)
{
    memo_.SetCurY(Value);
}

void MemoUndoView::SetTextCursor(int cx, int cy, bool bClearSelection)
{
    memo_.SetTextCursor(cx, cy, bClearSelection);
}

void MemoUndoView::SetCaretValues(int cx, int cy)
{
    memo_.SetTextCursorValues(cx, cy);
}

void MemoUndoView::ClearSelection(bool bRedraw)
{
    memo_.ClearSelection(bRedraw);
}

void MemoUndoView::SetSelectionValues(int StartX, int StartY, int EndX, int EndY)
{
    memo_.FSelStartX = StartX;
    memo_.FSelStartY = StartY;
    memo_.FSelEndX = EndX;
    memo_.FSelEndY = EndY;
    // A selection kept with rows of an older layout stays inside the rows there are now.
    const int last = std::max(memo_.FLines->Count() - 1, 0);
    memo_.FSelStartY = std::clamp(memo_.FSelStartY, 0, last);
    memo_.FSelEndY = std::clamp(memo_.FSelEndY, 0, last);
}

int MemoUndoView::RowCount() const
{
    return memo_.FLines->Count();
}

std::u16string MemoUndoView::Row(int Index) const
{
    return memo_.FLines->Get(Index);
}

void MemoUndoView::Put(int Index, const std::u16string& Value)
{
    memo_.FLines->SetAt(Index, Value);
}

void MemoUndoView::ChangeLineHistory(int Row)
{
    memo_.ChangeLineHistory(Row);
}

void MemoUndoView::ClearLineStylesFrom(int Row)
{
    memo_.ClearLineStylesFrom(Row);
}

void MemoUndoView::UpdateRegion(int Line, bool bForce, bool bInvalidate)
{
    memo_.UpdateRegion(Line, bForce, bInvalidate);
}

int MemoUndoView::TotalHexCount() const
{
    return memo_.FLines->TotalHexCount();
}

void MemoUndoView::SetTotalHexCount(int Value)
{
    memo_.FLines->SetTotalHexCount(Value);
}

void MemoUndoView::DetachLinesChange()
{
    memo_.FLines->OnChange = nullptr;
}

void MemoUndoView::AttachLinesChange()
{
    memo_.AttachLinesChanged();
}

int MemoUndoView::InsertChar(char16_t C)
{
    return memo_.InsertChar(C);
}

int MemoUndoView::InsertCharacter(std::u16string_view Ch)
{
    return memo_.InsertCharacter(Ch);
}

void MemoUndoView::DeleteChar(int OldX, int OldY)
{
    memo_.DeleteChar(OldX, OldY);
}

void MemoUndoView::Backspace()
{
    memo_.Backspace();
}

void MemoUndoView::EnterPress()
{
    memo_.EnterPress();
}

void MemoUndoView::InsertText(const std::u16string& AValue, bool bInsertAtBOL)
{
    memo_.InsertText(AValue, bInsertAtBOL);
}

void MemoUndoView::DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete)
{
    memo_.DeleteSelection(bRepaint, bUndo, bSilent, bMultiDelete);
}

std::u16string MemoUndoView::SelText()
{
    int sx, sy, ex, ey;
    memo_.OrderedSelection(sx, sy, ex, ey);
    return memo_.TextBetween(sx, sy, ex, ey);
}

std::shared_ptr<const HeldLines> MemoUndoView::HoldSelText()
{
    // Rows joined by CR LF are the selection's text only where each row is a whole line.
    if (memo_.FColumnMode || memo_.FBinaryMode || memo_.FWordWrap || memo_.FForceWrap ||
        !memo_.FUndoList->IsPerforming())
        return nullptr;
    return memo_.HoldSelection();
}

void MemoUndoView::ReplaceSelText(const std::shared_ptr<const std::u16string>& AValue,
                                  std::u16string& Selected, const std::shared_ptr<const HeldLines>& Held)
{
    // Only a replay drops the record the insertion makes, and with it leaves the text read.
    if (memo_.FColumnMode || !memo_.FUndoList->IsPerforming()) {
        memo_.InsertText(*AValue, false);
        return;
    }
    TQXCustomMemo::ReadSelectionText read{&Selected, {}, Held};
    memo_.OrderedSelection(read.at[0], read.at[1], read.at[2], read.at[3]);
    memo_.InsertSelectionOver(*AValue, &read, false, false, false, false, false, AValue);
}

void MemoUndoView::DeleteSelectionSilent()
{
    memo_.DeleteSelectionSilent();
}

std::u16string MemoUndoView::LogicalLine(int Row)
{
    int rows = 0;
    return memo_.FLines->GetUnwrappedLine(Row, rows);
}

void MemoUndoView::DeleteLogicalLineSilent(int Row)
{
    memo_.FLines->DeleteSilent(Row, true);
}

bool MemoUndoView::NotepadCursor() const
{
    return memo_.FNotepadCursor;
}

bool MemoUndoView::DeleteLine(int Index)
{
    return memo_.DeleteLine(Index);
}

bool MemoUndoView::DeleteCurrentLine()
{
    return memo_.DeleteCurrentLine();
}

void MemoUndoView::InsertLine(int Row, const std::u16string& Text)
{
    memo_.InsertLine(Row, Text);
}

void MemoUndoView::DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace)
{
    memo_.DeleteColSelection(bRepaint, bUndo, bDelChar, bBackSpace);
}

int MemoUndoView::BlockRowCount()
{
    return LogicalLineCount();
}

std::u16string MemoUndoView::BlockRow(int Line)
{
    return LogicalLineText(Line);
}

void MemoUndoView::PutBlockRow(int Line, const std::u16string& Text)
{
    const int first = FirstRowOf(Line);
    if (WordOrForceWrap())
        memo_.PutLogicalLineAt(first, Text);
    else
        memo_.FLines->SetAt(first, Text);
    memo_.ChangeLineHistory(first);
}

void MemoUndoView::DeleteLastRow()
{
    TQXMemoStrings& lines = *memo_.FLines;
    if (lines.Count() > 1)
        lines.DeleteSilent(memo_.GetWrapStartLine(lines.Count() - 1), true);
}

void MemoUndoView::AppendRow()
{
    memo_.FLines->DoAdd(u"");
}

void MemoUndoView::InvalidateRows(int First, int Last)
{
    memo_.InvalidateLines(First, Last);
}

void MemoUndoView::ClearLineAndBraces(bool ARedraw)
{
    memo_.ClearLineAndBraces(ARedraw);
}

// --- code-page records ------------------------------------------------------------------------

CodePageUndoHost* MemoUndoView::Document() const
{
    return dynamic_cast<TQXMemo*>(&memo_);
}

int MemoUndoView::DocumentCodePage() const
{
    return Document() ? Document()->DocumentCodePage() : 0;
}

void MemoUndoView::SetDocumentCodePage(int cp)
{
    if (auto* d = Document())
        d->SetDocumentCodePage(cp);
}

bool MemoUndoView::DocumentUseBOM() const
{
    return Document() && Document()->DocumentUseBOM();
}

void MemoUndoView::SetDocumentUseBOM(bool Value)
{
    if (auto* d = Document())
        d->SetDocumentUseBOM(Value);
}

bool MemoUndoView::DocumentIsASCII() const
{
    return Document() && Document()->DocumentIsASCII();
}

void MemoUndoView::SetDocumentIsASCII(bool Value)
{
    if (auto* d = Document())
        d->SetDocumentIsASCII(Value);
}

void MemoUndoView::MarkDocumentModified()
{
    if (auto* d = Document())
        d->MarkDocumentModified();
}

void MemoUndoView::ConvertDocumentToCodePage(int cp)
{
    if (auto* d = Document())
        d->ConvertDocumentToCodePage(cp);
}

void MemoUndoView::DocumentRowsChanged()
{
    if (auto* d = Document())
        d->DocumentRowsChanged();
}

// --- rewrites of whole lines ------------------------------------------------------------

TQXMemo& MemoUndoView::Commands() const
{
    auto* memo = dynamic_cast<TQXMemo*>(&memo_);
    if (memo == nullptr)
        throw std::logic_error("the editor cannot rewrite its lines");
    return *memo;
}

int MemoUndoView::FirstRowOf(int Line)
{
    return memo_.FLines->GetWrapIndex(Line);
}

void MemoUndoView::BeginLineRewrite()
{
    memo_.FLines->OnChange = nullptr;
    memo_.FReplaceAll = true;
    rewriteLetRefresh_ = memo_.FLetRefresh;
    memo_.FLetRefresh = false;
    rewriteFirstRow_ = -1;
    memo_.FLines->InitSetText();
}

void MemoUndoView::EndLineRewrite()
{
    memo_.FReplaceAll = false;
    memo_.FLetRefresh = rewriteLetRefresh_;
    memo_.AttachLinesChanged();
    if (rewriteFirstRow_ >= 0) {
        // Lines joined, split or laid out anew at or above the top row change the line the
        // top row belongs to: the positions counted from it would all be off. Where the
        // document shrank under the view, the view comes back to where its text fills it.
        if (rewriteFirstRow_ <= memo_.FTopLine)
            memo_.ResetTopLine(true);
        memo_.ClearLineStylesFrom(rewriteFirstRow_);
        memo_.LinesChanged(true, false, false);
        // A fold opened over a line while painting was held off may have brought or taken
        // the vertical bar: a wrap that follows the window takes the columns it has now (the
        // lines laid out after the fold opened took them already, the others not).
        memo_.FollowTextAreaWidth();
    }
    memo_.Invalidate();
}

int MemoUndoView::LogicalLineCount()
{
    const TQXMemoStrings& rows = *memo_.FLines;
    if (rows.Count() == 0)
        return 0;
    // The hex view numbers every row as a line, but a record replays the lines it was made
    // for, which wrapped rows continue there as in the text (FirstRowOf walks them so): counted
    // as rows, lines brought back where one empty line stood alone left that line after them.
    if (!memo_.HexView())
        return memo_.GetRealLine(rows.Count() - 1) + 1;
    const std::uint64_t mark = rows.GetChangedRows().Mark;
    if (hexLines_.Rows != rows.Count() || hexLines_.Mark != mark)
        hexLines_ = {rows.Count(), mark, memo_.GetUnwrappedLine(rows.Count() - 1, 0, 0) + 1};
    return hexLines_.Lines;
}

std::u16string MemoUndoView::LogicalLineText(int Line)
{
    int rows = 0;
    // Any editor reads its lines: no look for the command set each of a million times.
    return memo_.LogicalLineAt(FirstRowOf(Line), rows);
}

std::optional<std::u16string_view> MemoUndoView::LogicalLineInBlocks(int Line)
{
    // A line past the text has its first row past the rows: no count of the lines is needed
    // (under wrap that count walks the rows, and callers ask line after line).
    return Line < 0 ? std::nullopt : LineInBlocksAt(FirstRowOf(Line));
}

int MemoUndoView::LastRowOf(int Row) const
{
    const TQXMemoStrings& rows = *memo_.FLines;
    while (Row + 1 < rows.Count() && rows.GetWrapped(Row + 1))
        ++Row;
    return Row;
}

bool MemoUndoView::HoldLogicalLines(std::span<const int> Lines, zelvo::HeldLines& Out)
{
    const TQXMemoStrings& rows = *memo_.FLines;
    // Each line in its turn: one outside the text, or too long to hold, ends the hold.
    std::size_t held = 0;
    ForEachLineHead(Lines, [&](std::size_t k, int row) {
        if (k != held)
            return;
        const int last = LastRowOf(row);
        if (last == row ? rows.HoldRows(row, row, 0, std::u16string_view::npos, Out, true)
                        : Out.AddCopy(LogicalLineText(Lines[k])))
            ++held;
    });
    return held == Lines.size();
}

std::optional<std::u16string_view> MemoUndoView::LineInBlocksAt(int Row) const
{
    const TQXMemoStrings& rows = *memo_.FLines;
    if (Row < 0 || Row >= rows.Count())
        return std::nullopt;
    const bool oneRow = Row + 1 >= rows.Count() || !rows.GetWrapped(Row + 1);
    if (!oneRow || !rows.SharesChars(Row))
        return std::nullopt;
    return rows.View(Row);
}

std::u16string_view MemoUndoView::LogicalLineView(int Line, std::u16string& Scratch)
{
    const TQXMemoStrings& rows = *memo_.FLines;
    const int first = FirstRowOf(Line);
    if (first >= 0 && first < rows.Count() && (first + 1 >= rows.Count() || !rows.GetWrapped(first + 1)))
        return rows.Read(first, Scratch);
    return Scratch = LogicalLineText(Line);
}

int MemoUndoView::OpenFoldsOnLine(int Line)
{
    // Laid out anew, the line may take more rows: none of them may come between a closed
    // fold's head and its hidden rows. Its rows counted, not read: an undo puts a million lines.
    const int head = FirstRowOf(Line);
    OpenFoldsAt(head, LastRowOf(head));
    return FirstRowOf(Line);
}

void MemoUndoView::PutLogicalLine(int Line, const std::u16string& Text)
{
    const int first = OpenFoldsOnLine(Line);
    memo_.PutLogicalLineAt(first, Text);
    memo_.ChangeLineHistory(first);
    Touched(first);
}

void MemoUndoView::AppendToLogicalLine(int Line, std::u16string_view Tail)
{
    const int first = OpenFoldsOnLine(Line);
    if (!memo_.ExtendOneRowLineAt(first, Tail)) {
        int rows = 0;
        memo_.PutLogicalLineAt(first, memo_.LogicalLineAt(first, rows) + std::u16string(Tail));
    }
    memo_.ChangeLineHistory(first);
    Touched(first);
}

void MemoUndoView::PutLogicalLinePiece(int Line, std::u16string_view Text)
{
    const int first = OpenFoldsOnLine(Line);
    memo_.PutLogicalLinePieceAt(first, Text);
    memo_.ChangeLineHistory(first);
    Touched(first);
}

void MemoUndoView::PutHeldLine(int Line, const zelvo::HeldPiece& Piece)
{
    const int first = OpenFoldsOnLine(Line);
    memo_.PutHeldLineAt(first, Piece);
    memo_.ChangeLineHistory(first);
    Touched(first);
}

std::u16string MemoUndoView::TrimLogicalLine(int Line)
{
    const int first = FirstRowOf(Line);
    std::u16string cut = Commands().TrimLogicalLineAt(first);
    if (!cut.empty()) {
        memo_.ChangeLineHistory(first);
        Touched(first);
    }
    return cut;
}

int MemoUndoView::FromRealCursorPos(int Row, int X)
{
    return memo_.FromRealCursorPos(Row, X);
}

int MemoUndoView::ToRealColumn(int Row, int Visual)
{
    return memo_.ToRealCursorPos(Row, Visual);
}

} // namespace zelvo

namespace zelvo {

void MemoUndoView::SelectLinePositions(int X0, int Line0, int X, int Line)
{
    memo_.SelectLinePositions(X0, Line0, X, Line);
}

void MemoUndoView::SelectionLinePositions(int& X0, int& Line0, int& X, int& Line)
{
    memo_.OrderedLineSelection(X0, Line0, X, Line);
}

void MemoUndoView::SelectColumnLines(int VX0, int Line0, int VX, int Line)
{
    memo_.SelectColumnLines(VX0, Line0, VX, Line);
}

void MemoUndoView::IndentSelectedLines()
{
    memo_.IndentSelectedBlock(true);
}

void MemoUndoView::UnIndentSelectedLines()
{
    memo_.UnIndentSelectedBlock(true);
}

void MemoUndoView::CommentSelectedLines(std::u16string& Start, std::u16string& End)
{
    Start.clear();
    End.clear();
    memo_.CommentSelection(Start, End);
}

void MemoUndoView::UnCommentSelectedLines(const std::u16string& Start, const std::u16string& End)
{
    memo_.UnCommentBlock(Start, End);
}

} // namespace zelvo
