#pragma once
// What the hex view needs of the editor that shows it: the document's units, the editor's
// caret and selection, its own editing operations (so that undo records hex edits as any
// other), the client area and scrolling, the system caret, the clipboard, a timer and the
// options and colours it paints with. The editor implements it; the view sees nothing else
// of the editor.
#include <functional>
#include <memory>
#include <string>

class TQXMemoStrings;
class TQXUndoList;
struct MemoCaretState;
struct MemoViewState;

namespace zelvo {
class Caret;
class EditorClipboard;
class Timer;
class UndoHost;

class HexViewHost {
public:
    virtual ~HexViewHost() = default;

    // --- the document
    // The buffer: the rows' units, unit counts and the positions of units in the text.
    virtual TQXMemoStrings& Lines() = 0;
    virtual bool BinaryMode() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool Modified() = 0;
    virtual bool UseBOM() const = 0;
    virtual bool WordWrap() const = 0;
    virtual std::u16string FilePath() const = 0;
    // The editor is being destroyed.
    virtual bool Closing() const = 0;

    // --- options and colours
    virtual bool Overwrite() const = 0;
    virtual int HexBytesPerRow() const = 0;
    virtual int CaretWidth() const = 0;
    virtual const MemoViewState& ViewState() const = 0;

    // --- the client area and scrolling (rows of units, columns of cells)
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void Invalidate() = 0;
    virtual int GetTopLine() const = 0;
    virtual void SetTopLine(int Value) = 0;
    virtual int LeftCol() const = 0;
    virtual void SetLeftCol(int Value) = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;

    // --- the system caret
    virtual Caret& SystemCaret() = 0;
    virtual bool CanFocus() const = 0;
    // Whether the editor's window now owns a caret.
    virtual void SetHasCaret(bool Value) = 0;

    // --- the editor's caret and selection
    virtual const MemoCaretState& CaretState() const = 0;
    virtual bool SelectionExists() const = 0;
    // The caret to text position (X, Y) without a repaint.
    virtual void SetCursor(int X, int Y) = 0;
    // The selection from (StartX, StartY) to (EndX, EndY) without a repaint.
    virtual void SetSelection(int StartX, int StartY, int EndX, int EndY) = 0;
    virtual void ClearSelection() = 0;
    // Tells the editor's listeners that caret or selection moved.
    virtual void SelectionChanged() = 0;

    // --- the editor's own edits at its caret, recorded for undo
    virtual void InsertChar(char16_t C) = 0;
    virtual void OverwriteChar(char16_t C) = 0;
    virtual void InsertText(const std::u16string& Text) = 0;
    virtual void DeleteChar() = 0;
    virtual void DeleteSelection(bool bRepaint) = 0;
    virtual void EnterPress() = 0;
    // The editor's undo list and the view of the editor its records replay on.
    virtual TQXUndoList& UndoList() = 0;
    virtual UndoHost* UndoView() = 0;

    // --- the clipboard
    // Null without one.
    virtual EditorClipboard* Clipboard() = 0;
    // The editor's clipboard event: True when its handler took the clipboard over, Text then
    // being what it gave; False without a handler.
    virtual bool UserClipboard(std::u16string& Text) = 0;

    // --- timers
    virtual std::unique_ptr<Timer> NewTimer(int Interval, std::function<void()> Handler) = 0;
};

} // namespace zelvo
