#pragma once
// What the editor's commands ask of its hex view: caret moves (selecting or not), paging,
// the row selection, the unit under the caret and jumping to a unit offset. The hex view
// implements it; the commands see only this, so their hex branches can be tested with a
// fake.

namespace zelvo {

class HexViewCommands {
public:
    virtual ~HexViewCommands() = default;

    // The hex caret to the first unit or after the last one; bSelect extends the selection.
    virtual void MoveToBeginOfDocument(bool bSelect) = 0;
    virtual void MoveToEndOfDocument(bool bSelect) = 0;
    // The hex caret to the first or last unit of its row.
    virtual void MoveToBeginOfLine(bool bSelect) = 0;
    virtual void MoveToEndOfLine(bool bSelect) = 0;
    // One unit or one row, selecting.
    virtual void MoveCaretLeft() = 0;
    virtual void MoveCaretRight() = 0;
    virtual void MoveCaretUp() = 0;
    virtual void MoveCaretDown() = 0;
    virtual void acnSelectPageUp() = 0;
    virtual void acnSelectPageDown() = 0;
    virtual void acnScrollPageUp() = 0;
    virtual void acnScrollPageDown() = 0;
    virtual void HexSelectCurrentRow() = 0;
    // The code of the unit under the hex caret.
    virtual int CharValueAtCursor() const = 0;
    // The hex caret to unit offset nPos, its row centred; False when out of range.
    virtual bool HexGotoAddress(int nPos, bool bSelect) = 0;
};

} // namespace zelvo
