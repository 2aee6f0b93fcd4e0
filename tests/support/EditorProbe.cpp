#include "EditorProbe.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

namespace zelvo::test {

std::u16string EditorProbe::MemoText() const
{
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
    return memo_.Lines()->Strings(row);
}

int EditorProbe::LineLength(int row) const
{
    return memo_.GetLineLength(row);
}

const std::u16string& EditorProbe::FilePath() const
{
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
    return memo_.CaretState().FCurX;
}

int EditorProbe::CurY() const
{
    return memo_.CaretState().FCurY;
}

int EditorProbe::SelStartX() const
{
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
    memo_.PlaceCaretAndSelection(curCol, curRow, startCol, startRow, endCol, endRow);
}

void EditorProbe::SelectAll() const
{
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

} // namespace zelvo::test
