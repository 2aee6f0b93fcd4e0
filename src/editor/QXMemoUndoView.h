#pragma once
// The editor control as its undo records see it: the replay interface (zelvo::UndoHost and
// zelvo::LineUndoHost, zelvo::ColumnUndoHost) forwarded to the control's own fields and primitives, and the
// document services of code-page records (zelvo::CodePageUndoHost) forwarded to a TQXMemo. The control makes
// one when it is created and hands it to its undo list as the list's editor.
#include "textbuf/CodePageUndoHost.h"
#include "textbuf/QXMemoUndoBlock.h"
#include "textbuf/QXMemoUndoColumns.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoReplace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

class TQXCustomMemo;
class TQXMemo;

namespace zelvo {

class MemoUndoView final : public ColumnUndoHost,
                           public CodePageUndoHost,
                           public ReplaceAllUndoHost,
                           public BlockUndoHost,
                           public LineCommandUndoHost {
public:
    explicit MemoUndoView(TQXCustomMemo& memo) : memo_(memo) {}

    bool IsQXMemo() const override;
    bool IsDestroying() const override;
    TQXUndoList* InternalUndoList() override;
    void UndoChange() override;
    void Undo() override;
    void Redo() override;
    void DebugWrite(const std::u16string& line) override;
    std::u16string ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                     const std::u16string& Default) override;
    void ShowMessage(const std::u16string& Text) override;
    void WorkProgress(std::ptrdiff_t Done, std::ptrdiff_t Total) override;
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override;
    void Repaint() override;
    void WholeTextReplaced() override;

    bool AutoIndentFlag() const override;
    void SetAutoIndentFlag(bool Value) override;
    bool SmartBackspaceFlag() const override;
    void SetSmartBackspaceFlag(bool Value) override;
    bool ColumnModeFlag() const override;
    void SetColumnModeFlag(bool Value) override;
    void SetColumnMode(bool Value) override;
    void SetChangeHistoryUndo(bool Value) override;
    void SetChangeHistoryRedo(bool Value) override;
    bool WordOrForceWrap() const override;
    bool HexView() const override;
    bool BinaryMode() const override;

    int ClipTabs() const override;
    int ClipTabIndex() const override;
    void ExitExpandClip() override;

    void SetMultiEditMode(bool Value) override;
    void SetMultiCursorList(const std::vector<TMultiCursorPos>& List) override;

    void GetWrappedPos(int& cx, int& cy) override;
    void GetUnwrappedPos(int& cx, int& cy) override;
    bool IsRowHidden(int Row) const override;
    bool IsRowWrapped(int Row) const override;
    void OpenNodesOnHiddenLine(int Row) override;
    int GetPrevVisibleLine(int From, int A) override;
    void RewrapLines(int FirstLine, int LastLine) override;
    int ToRealCursorPos(int Row, int VisualColumn) override;

    int CurX() const override;
    int CurY() const override;
    void SetCurX(int Value) override;
    void SetCurY(int Value) override;
    void SetTextCursor(int cx, int cy, bool bClearSelection) override;
    void SetCaretValues(int cx, int cy) override;
    void ClearSelection(bool bRedraw) override;
    void SetSelectionValues(int StartX, int StartY, int EndX, int EndY) override;

    int RowCount() const override;
    std::u16string Row(int Index) const override;
    void Put(int Index, const std::u16string& Value) override;
    void ChangeLineHistory(int Row) override;
    void ClearLineStylesFrom(int Row) override;
    void UpdateRegion(int Line, bool bForce, bool bInvalidate) override;
    int TotalHexCount() const override;
    void SetTotalHexCount(int Value) override;
    void DetachLinesChange() override;
    void AttachLinesChange() override;

    int InsertChar(char16_t C) override;
    int InsertCharacter(std::u16string_view Ch) override;
    void DeleteChar(int OldX, int OldY) override;
    void Backspace() override;
    void EnterPress() override;
    void InsertText(const std::u16string& AValue, bool bInsertAtBOL) override;
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) override;

    std::u16string SelText() override;
    std::shared_ptr<const HeldLines> HoldSelText() override;
    void ReplaceSelText(const std::shared_ptr<const std::u16string>& AValue, std::u16string& Selected,
                        const std::shared_ptr<const HeldLines>& Held) override;
    void DeleteSelectionSilent() override;
    std::u16string LogicalLine(int Row) override;
    void DeleteLogicalLineSilent(int Row) override;
    bool NotepadCursor() const override;
    bool DeleteLine(int Index) override;
    bool DeleteCurrentLine() override;
    void InsertLine(int Row, const std::u16string& Text) override;
    void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) override;

    int BlockRowCount() override;
    std::u16string BlockRow(int Line) override;
    void PutBlockRow(int Line, const std::u16string& Text) override;
    void DeleteLastRow() override;
    void AppendRow() override;
    void InvalidateRows(int First, int Last) override;
    void ClearLineAndBraces(bool ARedraw) override;

    // Only a TQXMemo keeps code pages: for the base control these do nothing.
    int DocumentCodePage() const override;
    void SetDocumentCodePage(int cp) override;
    bool DocumentUseBOM() const override;
    void SetDocumentUseBOM(bool Value) override;
    bool DocumentIsASCII() const override;
    void SetDocumentIsASCII(bool Value) override;
    void MarkDocumentModified() override;
    void ConvertDocumentToCodePage(int cp) override;
    void DocumentRowsChanged() override;

    // The rewrites of whole lines: only a TQXMemo has them.
    void BeginLineRewrite() override;
    void EndLineRewrite() override;
    int LogicalLineCount() override;
    std::u16string LogicalLineText(int Line) override;
    std::optional<std::u16string_view> LogicalLineInBlocks(int Line) override;
    bool HoldLogicalLines(std::span<const int> Lines, zelvo::HeldLines& Out) override;
    std::u16string_view LogicalLineView(int Line, std::u16string& Scratch) override;
    void PutLogicalLine(int Line, const std::u16string& Text) override;
    void PutLogicalLinePiece(int Line, std::u16string_view Text) override;
    void PutHeldLine(int Line, const zelvo::HeldPiece& Piece) override;
    void AppendToLogicalLine(int Line, std::u16string_view Tail) override;
    std::u16string TrimLogicalLine(int Line) override;
    int FromRealCursorPos(int Row, int X) override;
    int ToRealColumn(int Row, int Visual) override;

    // The block commands and their selection, in logical lines.
    void SelectLinePositions(int X0, int Line0, int X, int Line) override;
    void SelectionLinePositions(int& X0, int& Line0, int& X, int& Line) override;
    void SelectColumnLines(int VX0, int Line0, int VX, int Line) override;
    void IndentSelectedLines() override;
    void UnIndentSelectedLines() override;
    void CommentSelectedLines(std::u16string& Start, std::u16string& End) override;
    void UnCommentSelectedLines(const std::u16string& Start, const std::u16string& End) override;

    // The line commands' records, in logical lines (editor/QXMemoUndoLineView.cpp).
    LineCommandRunner* LineCommands() override;
    void InsertLogicalLine(int Line, const std::u16string& Text) override;
    void DeleteLogicalLine(int Line) override;
    void MarkLogicalLine(int Line) override;
    void ArrangeLines(int First, int Count, const std::vector<LineSource>& Lines) override;
    bool PermuteLines(int First, const std::vector<int>& From) override;
    void ReplaceLineRuns(const std::vector<LineRun>& Runs) override;
    void ReplaceLinesInPlace(std::span<const int> Lines, std::span<const std::u16string_view> Texts) override;
    void AppendLogicalLines(int First, int Last, std::u16string_view Separator, std::u16string& Out,
                            std::vector<std::size_t>& Starts) override;
    void LendText(std::shared_ptr<const std::u16string> Text) override;
    void ReplaceMarkedLineRuns(const std::vector<LineRun>& Runs,
                               const std::vector<std::vector<std::optional<RowMarks>>>& Marks) override;
    void MarkLogicalLines(std::vector<int> Lines) override;
    bool WordWrapOn() const override;
    void SetWordWrapOn(bool Value) override;
    std::u16string DocumentTextLF() override;
    void SetDocumentTextLF(const std::u16string& Text) override;
    std::vector<LineMarks> DocumentLineMarks() override;
    void VisitDocumentLineMarks(const std::function<void(const LineMarks& Marks)>& Visit) override;
    void SetDocumentLineMarks(const std::vector<LineMarks>& Marks) override;
    std::vector<LineMarks> LineMarksOf(std::span<const int> Lines) override;
    void SetLineMarksOf(std::span<const int> Lines, std::span<const LineMarks> Marks) override;
    void ClaimBookmark(int Number) override;
    void BeginHexEdit() override;
    void EndHexEdit() override;
    // A hex-editing marker the last undo (1) or redo (2) stepped over, taken once: the
    // control tells its host after the step, so that the host switches the view before any
    // further step meets records made in the other form.
    int TakeHexEditSwitch() { return std::exchange(hexEditSwitch_, 0); }

private:
    int hexEditSwitch_ = 0;
    CodePageUndoHost* Document() const;
    // Rows FirstRow .. LastRow, and the rows around them, out of every closed fold, and
    // the folds they head opened: rows put in or taken out there never leave hidden rows
    // under a row that heads nothing.
    void OpenFoldsAt(int FirstRow, int LastRow);
    // The same for the rows of a line about to be put anew; its first row.
    int OpenFoldsOnLine(int Line);
    // A rewrite changed rows from Row on.
    void Touched(int Row)
    {
        if (rewriteFirstRow_ < 0 || Row < rewriteFirstRow_)
            rewriteFirstRow_ = Row;
    }
    // Whole lines put in or taken out from Row on: when that is at or above the top row, the
    // line the top row belongs to is counted again at once, since the lines of the rows are
    // counted from it (with wrap on) and the rewrite may go on to count them.
    void LinesMovedFrom(int Row);
    TQXMemo& Commands() const;
    // The runs' rows replaced by their texts; Marks, when given, holds each text's marks
    // (a run's first text otherwise keeps those of its first line).
    void ReplaceRuns(const std::vector<LineRun>& Runs,
                     const std::vector<std::vector<std::optional<RowMarks>>>* Marks);
    // The first row of a line, from the buffer's cached row and line pair.
    int FirstRowOf(int Line);
    // The last row of the line whose first row is Row: its continuation rows under wrap.
    int LastRowOf(int Row) const;
    // Each listed line's first row, handed with the line's index in the list: one walk down
    // the rows while the lines ascend, a look-up where one comes before the one before it.
    // Lines past the end are passed over.
    void ForEachLineHead(std::span<const int> Lines, const std::function<void(std::size_t K, int Row)>& Each);
    // The row's change marks set to M, written only where they differ: rows marked alike keep
    // sharing one attribute.
    void PutMarksAt(int Row, const LineMarks& M);
    // The chars of the line whose first row is Row, where they stay put until the document is
    // emptied: one row whose chars the text blocks hold; nothing otherwise.
    std::optional<std::u16string_view> LineInBlocksAt(int Row) const;

    TQXCustomMemo& memo_;
    std::unique_ptr<LineCommandRunner> ownCommands_; // the editor's own, made when first asked
    // A rewrite in progress: painting as it was before it, and its first changed row.
    bool rewriteLetRefresh_ = true;
    int rewriteFirstRow_ = -1;
    // The line count of wrapped rows in hex view, counted once per state of the rows (their
    // number and the buffer's change mark): replays ask for it at every line.
    struct CountedLines {
        int Rows = -1;
        std::uint64_t Mark = 0;
        int Lines = 0;
    } hexLines_;
};

} // namespace zelvo
