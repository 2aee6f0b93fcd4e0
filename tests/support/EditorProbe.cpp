/*
 * Passes a test's calls on to the editor that the probe refers to, so a value read here is the
 * editor's state at that moment and nothing is kept in between. The functions are const because
 * they change the editor and not the probe, which holds just a reference and must not be used
 * after the editor is gone. Some reach through the control into its row list, caret state,
 * options, timers or events, and a few fix arguments that the test does not choose.
 * HeadlessEditor, at the end, owns an editor and binds a probe to it.
 */
#include "EditorProbe.h"

#include "editor/QXMemo.h"
#include "platform/ControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <utility>

namespace zelvo::test {

std::u16string EditorProbe::MemoText() const
{
    // Rows "a" and "b" read as four characters here and as three through MemoTextLF, so a
    // comparison must use the same form on both sides.
    return memo_.MemoText();
}

std::u16string EditorProbe::MemoTextLF() const
{
    return memo_.MemoTextLF();
}

void EditorProbe::SetMemoText(std::u16string_view text) const
{
    memo_.SetMemoText(text);
}

void EditorProbe::SetMemoTextLF(std::u16string_view text) const
{
    memo_.SetMemoTextLF(text);
}

void EditorProbe::InsertText(const std::u16string& text) const
{
    memo_.InsertText(text);
}

int EditorProbe::RowCount() const
{
    return memo_.Lines()->Count();
}

std::u16string EditorProbe::Row(int row) const
{
    // The row goes on unchecked: with a RowCount() of 3, the rows are 0, 1 and 2.
    return memo_.Lines()->Strings(row);
}

int EditorProbe::LineLength(int row) const
{
    return memo_.GetLineLength(row);
}

const std::u16string& EditorProbe::FilePath() const
{
    // The reference is handed through, so a test that needs the old path after a change must copy
    // it first.
    return memo_.FilePath();
}

bool EditorProbe::Modified() const
{
    return memo_.Modified();
}

bool EditorProbe::ReadOnly() const
{
    return memo_.ReadOnly();
}

bool EditorProbe::NewDocument() const
{
    return memo_.DocumentState().FNewDocument;
}

bool EditorProbe::MonitorLogFileMode() const
{
    return memo_.MonitorLogFileMode();
}

bool EditorProbe::BinaryMode() const
{
    return memo_.BinaryMode();
}

bool EditorProbe::IsASCII() const
{
    return memo_.IsASCII();
}

int EditorProbe::SaveCodePage() const
{
    // Cast to int so that a test can compare it with a plain number, such as 65001 for UTF-8.
    return static_cast<int>(memo_.Lines()->SaveFormat().FCodePage);
}

double EditorProbe::FileTimeStamp() const
{
    return memo_.FileTimeStamp();
}

int EditorProbe::TopLine() const
{
    return memo_.TopLine();
}

bool EditorProbe::HexView() const
{
    return memo_.HexView();
}

bool EditorProbe::TextDiffMode() const
{
    return memo_.TextDiffMode();
}

bool EditorProbe::HasFocus() const
{
    return memo_.HasFocus();
}

bool EditorProbe::WordWrap() const
{
    return memo_.WordWrap();
}

bool EditorProbe::ProcessShortcuts() const
{
    return memo_.Options().FProcessShortcuts;
}

int EditorProbe::UndoCount() const
{
    return memo_.GetInternalUndoList()->Count();
}

int EditorProbe::CurX() const
{
    // The caret, the selection's ends and the added carets are read as raw fields of one caret
    // state, while SetCurX and SetCurY go through the control's setters.
    return memo_.CaretState().FCurX;
}

int EditorProbe::CurY() const
{
    return memo_.CaretState().FCurY;
}

int EditorProbe::SelStartX() const
{
    // The ends come as they are stored. Nothing here puts them in order, so a test that needs the
    // upper one has to compare the rows itself.
    return memo_.CaretState().FSelStartX;
}

int EditorProbe::SelStartY() const
{
    return memo_.CaretState().FSelStartY;
}

int EditorProbe::SelEndX() const
{
    return memo_.CaretState().FSelEndX;
}

int EditorProbe::SelEndY() const
{
    return memo_.CaretState().FSelEndY;
}

bool EditorProbe::SelectionExists() const
{
    return memo_.SelectionExists();
}

std::size_t EditorProbe::MultiCursorCount() const
{
    return memo_.CaretState().FMultiCursorList.size();
}

std::u16string EditorProbe::Selection() const
{
    return memo_.Selection();
}

TRect EditorProbe::CharRect(int col, int row) const
{
    return memo_.CharRect(col, row);
}

void EditorProbe::SetTextCursor(int col, int row, bool clearSelection) const
{
    memo_.SetTextCursor(col, row, clearSelection);
}

// Redrawn, as a user's selection is; not as a find's.
void EditorProbe::SetSelection2(int startCol, int startRow, int endCol, int endRow) const
{
    memo_.SetSelection2(startCol, startRow, endCol, endRow, true, false);
}

void EditorProbe::PlaceCaretAndSelection(int curCol, int curRow, int startCol, int startRow, int endCol,
                                         int endRow) const
{
    // The caret comes first, then the selection's start and end, each as column before row. All
    // six are int, so the compiler does not notice a swapped pair.
    memo_.PlaceCaretAndSelection(curCol, curRow, startCol, startRow, endCol, endRow);
}

void EditorProbe::SelectAll() const
{
    // The argument is fixed, so a test cannot ask for the control's other form of this call.
    memo_.SelectAll(true);
}

void EditorProbe::SetReadOnly(bool on) const
{
    memo_.SetReadOnly(on);
}

void EditorProbe::SetColumnMode(bool on) const
{
    memo_.SetColumnMode(on);
}

bool EditorProbe::ColumnMode() const
{
    return memo_.ColumnMode();
}

void EditorProbe::SetMonospacedFont(bool on) const
{
    memo_.SetMonospacedFont(on);
}

void EditorProbe::Undo() const
{
    memo_.Undo();
}

bool EditorProbe::CompletionPopupVisible() const
{
    return memo_.CompletionPopupVisible();
}

void EditorProbe::HideFormAutoCompletion() const
{
    memo_.HideFormAutoCompletion();
}

bool EditorProbe::CompletionTimerRunning() const
{
    // True means that the timer is enabled, not that the list is up; CompletionPopupVisible
    // answers that.
    return memo_.Timers().FAutoCompleteTimer->Enabled();
}

void EditorProbe::AddMultiCursorPos(int cx, int cy, int ssx, int ssy, int sex, int sey) const
{
    // For example, 5, 2, 1, 2, 5, 2 asks for a caret at column 5 of row 2 whose selection runs
    // from column 1 to column 5 of that row.
    memo_.AddMultiCursorPos(cx, cy, ssx, ssy, sex, sey);
}

void EditorProbe::SetMultiEditMode(bool on) const
{
    memo_.SetMultiEditMode(on);
}

bool EditorProbe::MultiCaretsActive() const
{
    return memo_.MultiCaretsActive();
}

int EditorProbe::HexBytesPerRow() const
{
    return memo_.HexBytesPerRow();
}

TQXHexView& EditorProbe::HexViewObject() const
{
    return memo_.HexViewObject();
}

int EditorProbe::InsertChar(char16_t c) const
{
    return memo_.InsertChar(c);
}

void EditorProbe::Redo() const
{
    memo_.Redo();
}

bool EditorProbe::CanUndo() const
{
    return memo_.CanUndo();
}

void EditorProbe::SetBinaryMode(bool on) const
{
    memo_.SetBinaryMode(on);
}

bool EditorProbe::UseBOM() const
{
    return memo_.UseBOM();
}

void EditorProbe::SetBookmarkListValue(int n, bool used) const
{
    memo_.SetBookmarkListValue(n, used);
}

void EditorProbe::SetLinemark() const
{
    memo_.SetLinemark();
}

void EditorProbe::AddHighlightExpression(const std::u16string& text, bool matchCase, bool wholeWord,
                                         bool regEx, TColor background, TColor textColor) const
{
    memo_.AddHighlightExpression(text, matchCase, wholeWord, regEx, background, textColor);
}

const std::vector<THighlightExpression>& EditorProbe::HighlightExpressionList() const
{
    // This is the live list. A vector may move its elements when it grows, so copy an element that
    // is to be kept across AddHighlightExpression.
    return memo_.HighlightExpressionList();
}

TQFindForm* EditorProbe::FindForm() const
{
    return memo_.FindForm();
}

int EditorProbe::FontIncreaseValue() const
{
    return memo_.FontIncreaseValue();
}

void EditorProbe::WndProc(TMessage& message) const
{
    // The message goes by reference, so whatever the editor writes into it can be read after the
    // call.
    memo_.WndProc(message);
}

int EditorProbe::DocumentMapLeft() const
{
    return memo_.DocumentMapLeft();
}

void EditorProbe::ShowLSPHoverHint(const TQXCompletionItem& item,
                                   const std::vector<TLinkItemRec>& links) const
{
    memo_.ShowLSPHoverHint(item, links);
}

void EditorProbe::SetLSPDiagnostics(std::vector<TDiagnosticItem> items) const
{
    // The list was taken by value and is moved on, so a caller that passes a temporary pays for no
    // copy.
    memo_.SetLSPDiagnostics(std::move(items));
}

std::u16string EditorProbe::GetDiagnosticErrorAtLine(int line) const
{
    return memo_.GetDiagnosticErrorAtLine(line);
}

void EditorProbe::GetWrappedPos(int& column, int& line) const
{
    // Both arguments are read and then overwritten: the logical position goes in and the shown one
    // comes out. Keep a copy if the first is still needed.
    memo_.GetWrappedPos(column, line);
}

TObject* EditorProbe::Sender() const
{
    // Converting to a base class needs the control's full definition, which this file includes and
    // the header only declares. The same holds for Search and Settings.
    return &memo_;
}

void EditorProbe::SetCurX(int x) const
{
    // One axis at a time: going from column 8, row 3 to column 2, row 10 with SetCurX first passes
    // through column 2 of row 3. SetTextCursor takes both in one call.
    memo_.SetCurX(x);
}

void EditorProbe::SetCurY(int y) const
{
    memo_.SetCurY(y);
}

bool EditorProbe::Overwrite() const
{
    return memo_.Overwrite();
}

void EditorProbe::SetHexView(bool on) const
{
    memo_.SetHexView(on);
}

bool EditorProbe::MemoActive() const
{
    return memo_.MemoActive();
}

void EditorProbe::MouseDown(TMouseButton button, TShiftState shift, int x, int y) const
{
    // A click takes this and MouseUp. CharRect gives the pixels of the cell to aim at.
    memo_.MouseDown(button, shift, x, y);
}

void EditorProbe::MouseUp(TMouseButton button, TShiftState shift, int x, int y) const
{
    memo_.MouseUp(button, shift, x, y);
}

TRect EditorProbe::EditorRect(bool memoWindow, int line) const
{
    return memo_.EditorRect(memoWindow, line);
}

int EditorProbe::GetBookmark(int index) const
{
    return memo_.GetBookmark(index);
}

bool EditorProbe::SyncCollectPositions() const
{
    return memo_.SyncCollectPositions();
}

void EditorProbe::MarkDocumentModified() const
{
    memo_.MarkDocumentModified();
}

void EditorProbe::SetModifiedAndSaved(bool on) const
{
    memo_.SetModifiedAndSaved(on);
}

void EditorProbe::StopTimersAndThreads(bool freeThreads) const
{
    memo_.StopTimersAndThreads(freeThreads);
}

void EditorProbe::HideAbbreviationHint() const
{
    memo_.HideAbbreviationHint();
}

int EditorProbe::TabSize() const
{
    return memo_.TabSize();
}

MemoSearchRole& EditorProbe::Search() const
{
    // The editor itself under another type, not a copy: changes made through the role show in the
    // probe, and the reference ends with the editor.
    return memo_;
}

MemoSettingsRole& EditorProbe::Settings() const
{
    return memo_;
}

void EditorProbe::FontChanged() const
{
    memo_.FontChanged();
}

void EditorProbe::HideScrollBars() const
{
    memo_.SetScrollBars(ssNone);
}

void EditorProbe::SetFilePath(const std::u16string& path) const
{
    memo_.SetFilePath(path);
}

void EditorProbe::SetBookmark(int index, int row) const
{
    memo_.SetBookmark(index, row);
}

void EditorProbe::SetWordWrap(bool on) const
{
    memo_.SetWordWrap(on);
}

void EditorProbe::SetHasLoaded(bool on) const
{
    memo_.SetHasLoaded(on);
}

void EditorProbe::SetSyncEdit(bool on) const
{
    memo_.SetSyncEdit(on);
}

void EditorProbe::RequestColorDialog() const
{
    // Calls the handler directly with the editor as the sender, so one must be attached
    // beforehand.
    memo_.Events().OnShowColorDialog(&memo_);
}

void EditorProbe::SetLSPHoverHintFactory(
    std::function<std::unique_ptr<TLSPHoverHintForm>(LSPHoverHintOwner*)> factory) const
{
    // The factory returns a unique_ptr, so ownership of the window passes to the editor. The plain
    // pointer from LSPHoverHint must not be deleted by a test.
    memo_.SetLSPHoverHintFactory(std::move(factory));
}

TLSPHoverHintForm* EditorProbe::LSPHoverHint() const
{
    return memo_.LSPHoverHint();
}

TQXCustomMemoStyles* EditorProbe::SyntaxStylesForScriptType(std::uint8_t type) const
{
    return memo_.SyntaxStylesForScriptType(type);
}

// The order of the members matters: memo_ is declared before probe_, so it exists when the probe
// binds to it, and it is destroyed after the probe.
HeadlessEditor::HeadlessEditor(ControlHost& host) : memo_(std::make_unique<TQXMemo>(host)), probe_(*memo_) {}

// The folder is process-wide and nothing in this class puts the former one back, so it can reach
// editors made later.
HeadlessEditor::HeadlessEditor(ControlHost& host, std::u16string_view dataFolder)
    : memo_(TQXMemo::CreateAndSetDataFolder(host, dataFolder)), probe_(*memo_)
{
}

// Defaulted here and not in the header because unique_ptr needs the complete TQXMemo to delete it.
HeadlessEditor::~HeadlessEditor() = default;

} // namespace zelvo::test
