#pragma once
// What the undo list and its records need of the editor that owns them.
//
// Undo records never change rows behind the editor's back: they replay an edit through
// the editor's own editing primitives (InsertChar, DeleteChar, Backspace, EnterPress,
// InsertText, DeleteSelection) or write rows through Put, and the list asks the editor
// for its flags, caret and messages. The editor control implements this interface;
// tests implement it over a plain list of rows.
//
// Positions are (column, row) pairs of the editor: a column is a char index within a
// row, and rows count soft-wrapped continuation rows. Records store "unwrapped"
// positions (char index within the logical line, logical line) and convert through
// GetWrappedPos / GetUnwrappedPos.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textbuf/MultiCursorPos.h"

class TQXUndoList;

namespace zelvo {

class UndoHost {
public:
    virtual ~UndoHost() = default;

    // --- identity and the list -------------------------------------------------------
    // True for the full editor control; undo and redo replay only there.
    virtual bool IsQXMemo() const = 0;
    // True while the editor is being destroyed: the list then sends it no notification.
    virtual bool IsDestroying() const = 0;
    // The undo list in use; records adjust its save-point counter while they replay.
    virtual TQXUndoList* InternalUndoList() = 0;

    // --- services the list calls -----------------------------------------------------
    virtual void UndoChange() = 0; // tells the host whether undo and redo are available
    virtual void Undo() = 0;       // one undo step of the list in use
    virtual void Redo() = 0;       // one redo step of the list in use
    // One trace line of an undo or redo step; ignored unless a debug handler is assigned.
    virtual void DebugWrite(const std::u16string& line) = 0;
    // The host's translation of a user-visible text; `Default` when it has none.
    virtual std::u16string ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                             const std::u16string& Default) = 0;
    virtual void ShowMessage(const std::u16string& Text) = 0; // plain modal message box
    // A long replay's progress: Done of Total items, (0, Total) first and (-1, 0) when it
    // ends (ReplayProgress). Nothing by default.
    virtual void WorkProgress(std::ptrdiff_t /*Done*/, std::ptrdiff_t /*Total*/) {}
    virtual void ClearAndSetModified(bool bClear, bool bOnlyIfModified) = 0;
    virtual void Repaint() = 0;
    // The record put the whole text back: a language server is given it whole. Nothing by
    // default.
    virtual void WholeTextReplaced() {}

    // --- editor flags that a replay switches around itself ---------------------------
    virtual bool AutoIndentFlag() const = 0; // the field, not the property: no side effects
    virtual void SetAutoIndentFlag(bool Value) = 0;
    virtual bool SmartBackspaceFlag() const = 0;
    virtual void SetSmartBackspaceFlag(bool Value) = 0;
    virtual bool ColumnModeFlag() const = 0;
    virtual void SetColumnModeFlag(bool Value) = 0; // stores the field only
    virtual void SetColumnMode(bool Value) = 0;     // the property setter with its effects
    virtual void SetChangeHistoryUndo(bool Value) = 0;
    virtual void SetChangeHistoryRedo(bool Value) = 0;
    virtual bool WordOrForceWrap() const = 0; // word wrap or forced wrap is on
    virtual bool HexView() const = 0;
    // A binary document: a typed CR or LF is a char of its row, not a line break.
    virtual bool BinaryMode() const = 0;

    // --- snippet (clip) tab stops ----------------------------------------------------
    virtual int ClipTabs() const = 0;     // tab stops of the expanded clip; 0 = none
    virtual int ClipTabIndex() const = 0; // the current tab stop
    virtual void ExitExpandClip() = 0;

    // --- multiple carets -------------------------------------------------------------
    virtual void SetMultiEditMode(bool Value) = 0;
    virtual void SetMultiCursorList(const std::vector<TMultiCursorPos>& List) = 0;

    // --- positions and folds ---------------------------------------------------------
    virtual void GetWrappedPos(int& cx, int& cy) = 0;
    virtual void GetUnwrappedPos(int& cx, int& cy) = 0;
    virtual bool IsRowHidden(int Row) const = 0;  // inside a closed fold
    virtual bool IsRowWrapped(int Row) const = 0; // a continuation row of a soft-wrapped line
    virtual void OpenNodesOnHiddenLine(int Row) = 0;
    // Lays out logical lines FirstLine..LastLine again after a replay changed them, when
    // word or forced wrap is on (the primitives a record replays through need not have).
    virtual void RewrapLines(int FirstLine, int LastLine) = 0;
    virtual int GetPrevVisibleLine(int From, int A) = 0;
    virtual int ToRealCursorPos(int Row, int VisualColumn) = 0;

    // --- caret and selection ---------------------------------------------------------
    virtual int CurX() const = 0;
    virtual int CurY() const = 0;
    virtual void SetCurX(int Value) = 0; // the setters: clamp, snap and notify
    virtual void SetCurY(int Value) = 0;
    virtual void SetTextCursor(int cx, int cy, bool bClearSelection) = 0;
    // Stores the caret as given: a record that puts text back where it was needs the exact
    // spot, also where the caret setters would move it to a caret stop (inside a cluster).
    virtual void SetCaretValues(int cx, int cy) = 0;
    virtual void ClearSelection(bool bRedraw) = 0;
    // Stores the selection anchor and moving end without moving the caret.
    virtual void SetSelectionValues(int StartX, int StartY, int EndX, int EndY) = 0;

    // --- rows and row bookkeeping ----------------------------------------------------
    virtual int RowCount() const = 0;
    virtual std::u16string Row(int Index) const = 0;
    virtual void Put(int Index, const std::u16string& Value) = 0; // rewrites a row, no undo record
    virtual void ChangeLineHistory(int Row) = 0;
    virtual void ClearLineStylesFrom(int Row) = 0;
    virtual void UpdateRegion(int Line, bool bForce, bool bInvalidate) = 0;
    virtual int TotalHexCount() const = 0; // the buffer's hex-unit count
    virtual void SetTotalHexCount(int Value) = 0;
    // The buffer's change notification, detached while a record replays.
    virtual void DetachLinesChange() = 0;
    virtual void AttachLinesChange() = 0;

    // --- editing primitives (each adds its own record, dropped during a replay) --------
    virtual int InsertChar(char16_t C) = 0; // U+001A types a TAB that never becomes spaces
    // One character of one or two units: a surrogate pair goes in as one character.
    virtual int InsertCharacter(std::u16string_view Ch) = 0;
    virtual void DeleteChar(int OldX, int OldY) = 0; // (-1, -1) for the Delete key
    virtual void Backspace() = 0;
    virtual void EnterPress() = 0;
    virtual void InsertText(const std::u16string& AValue, bool bInsertAtBOL) = 0;
    virtual void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) = 0;
};

} // namespace zelvo
