#pragma once
// What a test that drives the main window reads of a document's editor (its text, rows, caret,
// selection, whether it is modified) and the few ways it places them, defined out of line in
// EditorProbe.cpp: such a test reaches the control through this and not through the control's
// whole header, so that a change to that header does not rebuild it. The names are the
// control's own; tests of the control itself use the control.
#include "platform/SurfaceTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

class TQXMemo;

namespace zelvo::test {

class EditorProbe {
public:
    explicit EditorProbe(TQXMemo& memo) : memo_(memo) {}

    TQXMemo& Memo() const { return memo_; }

    // The rows joined by CR LF or by LF, and the whole text replaced (rows split at CR LF, CR
    // or LF).
    std::u16string MemoText() const;
    std::u16string MemoTextLF() const;
    void SetMemoText(std::u16string_view text) const;
    void InsertText(const std::u16string& text) const;
    int RowCount() const;
    std::u16string Row(int row) const;
    // The length of the line a row starts, its wrapped rows joined.
    int LineLength(int row) const;
    const std::u16string& FilePath() const;
    bool Modified() const;
    bool ReadOnly() const;
    // A document File > New made, not yet saved; one that follows its file's growth.
    bool NewDocument() const;
    bool MonitorLogFileMode() const;
    bool BinaryMode() const;
    // Every character of the text as loaded lies below U+0080.
    bool IsASCII() const;
    // The code page the document is saved in.
    int SaveCodePage() const;
    double FileTimeStamp() const;

    // The first row in view, and the views the document is shown in.
    int TopLine() const;
    bool HexView() const;
    bool TextDiffMode() const;
    bool HasFocus() const;
    bool WordWrap() const;
    // Whether the editor takes the window's shortcuts as commands.
    bool ProcessShortcuts() const;
    // How many records the undo history holds.
    int UndoCount() const;

    // The caret and the selection's ends as the control keeps them (0-based column and row).
    int CurX() const;
    int CurY() const;
    int SelStartX() const;
    int SelStartY() const;
    int SelEndX() const;
    int SelEndY() const;
    bool SelectionExists() const;
    std::size_t MultiCursorCount() const;
    // The selected text, rows joined by CR LF.
    std::u16string Selection() const;
    // Where a character's cell lies in the control, in pixels.
    TRect CharRect(int col, int row) const;

    void SetTextCursor(int col, int row, bool clearSelection) const;
    void SetSelection2(int startCol, int startRow, int endCol, int endRow) const;
    void PlaceCaretAndSelection(int curCol, int curRow, int startCol, int startRow, int endCol,
                                int endRow) const;
    // Everything selected, the caret left where it was and nothing repainted or announced.
    void SelectAll() const;
    void SetReadOnly(bool on) const;
    void SetColumnMode(bool on) const;
    void SetMonospacedFont(bool on) const;
    void Undo() const;

    // Whether the completion list is shown, and closing it; its items are the popup windows'
    // role of the control (editor/MemoPopupWindows.h).
    bool CompletionPopupVisible() const;
    void HideFormAutoCompletion() const;

private:
    TQXMemo& memo_;
};

// The editor of the document a main window shows.
template <class Window> EditorProbe ShownEditor(const Window& window)
{
    return EditorProbe(*window.MemoHost()->Memo());
}

} // namespace zelvo::test
