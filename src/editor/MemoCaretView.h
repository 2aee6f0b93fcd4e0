#pragma once
// The rows, the caret and the selection as every reader of a document sees them, and the few
// ways to place them: what the window's text role and the search's text access have in common.
// Each of those roles holds it as a virtual base, so that the control, which implements both,
// keeps one of it and a reader of either role sees the same members.
#include <string>

class TQXMemoStrings;
struct MemoCaretState;
struct MemoInputState;

namespace zelvo {

class MemoCaretView {
public:
    // The rows (wrapped rows are rows of their own) and a row's length.
    virtual TQXMemoStrings* Lines() const = 0;
    virtual int GetLineLength(int Index) const = 0;
    // The plain state parts a reader looks into.
    virtual const MemoCaretState& CaretState() const = 0;
    virtual const MemoInputState& InputState() const = 0;

    // The caret and the selection's ends (columns 0-based, rows as the rows are shown).
    virtual int CurX() const = 0;
    virtual int CurY() const = 0;
    virtual int SelStartX() const = 0;
    virtual int SelStartY() const = 0;
    virtual int SelEndX() const = 0;
    virtual int SelEndY() const = 0;
    virtual bool SelectionExists() const = 0;
    // A selection to copy exists; the selected text (rows joined by CR LF); the selection is
    // a column block.
    virtual bool CanCopy() const = 0;
    virtual std::u16string Selection() = 0;
    virtual bool ColumnMode() const = 0;
    // The logical column and line of a row's column (wrapped rows joined).
    virtual void GetUnwrappedPos(int& column, int& row) const = 0;

    // The caret placed through its setters and shown (the selection cleared with
    // bClearSelection); a selection by positions (the caret at the moving end, centred with
    // bFind); the selection collapsed to the caret.
    virtual void SetTextCursor(int cx, int cy, bool bClearSelection) = 0;
    virtual void SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind) = 0;
    virtual void ClearSelection(bool bRedraw) = 0;

protected:
    ~MemoCaretView() = default;
};

} // namespace zelvo
