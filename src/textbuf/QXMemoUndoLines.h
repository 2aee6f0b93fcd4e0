#pragma once
// The undo records of edits that insert or remove a selection, a pasted text or whole
// lines: TPasteUndo, TReplaceUndo, TDeleteBufUndo, TDeleteLineUndo and TInsertLineUndo;
// and TRemoveTrailingUndo, the blanks cut from the end of a row the caret left.
// They replay through the editor's own primitives; what they need beyond zelvo::UndoHost
// is zelvo::LineUndoHost, which the editor control's undo view implements.
#include "textbuf/QXMemoUndo.h"

#include <memory>
#include <string>

namespace zelvo {
class HeldLines;

class LineUndoHost : public UndoHost {
public:
    // The text of the ordered selection (rows joined by CR LF).
    virtual std::u16string SelText() = 0;
    // The selected lines where the text blocks hold them, when every selected row only
    // borrows its chars there (a loaded or rewritten document's rows); null otherwise, or
    // when nothing is selected.
    virtual std::shared_ptr<const HeldLines> HoldSelText() { return nullptr; }
    // InsertText(AValue, False) over the selection whose text a replay has just read with
    // SelText (Selected, left as it is) or HoldSelText (Held, Selected empty): the editor
    // does not read it a second time, and may keep AValue for its rows to read.
    virtual void ReplaceSelText(const std::shared_ptr<const std::u16string>& AValue, std::u16string& Selected,
                                const std::shared_ptr<const HeldLines>& Held) = 0;
    // Removes the selection without record, caret move or repaint.
    virtual void DeleteSelectionSilent() = 0;
    // The whole logical line that row `Row` belongs to, and its removal with its rows.
    virtual std::u16string LogicalLine(int Row) = 0;
    virtual void DeleteLogicalLineSilent(int Row) = 0;
    virtual bool NotepadCursor() const = 0;
    virtual bool DeleteLine(int Index) = 0;
    virtual bool DeleteCurrentLine() = 0;
    virtual void InsertLine(int Row, const std::u16string& Text) = 0;
    virtual void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) = 0;
};

} // namespace zelvo

// Whole lines removed by DeleteLine: the text is the removed lines (CR LF joined).
class TDeleteLineUndo : public TSelUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteLineUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    // The lines were the whole document, which was left as one empty row.
    bool FEmptiedDocument = false;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// One line inserted by InsertLine.
class TInsertLineUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TInsertLineUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// A stream selection removed by DeleteSelection; FUnicodeText holds the removed text.
class TDeleteBufUndo : public TSelUndo {
public:
    static const TUndoClass ClassInfo;
    TDeleteBufUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool RedoesWithNewer() const override { return FDragDrop; }
    bool IsDragDrop() const override { return FDragDrop; }
    bool PlacesCaretItself() const override { return true; }

    bool FDragDrop = false; // the source half of a drag move

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// A text inserted by InsertSelection (or a typed TAB turned into spaces); FUnicodeText
// holds the text as it went into the rows.
class TPasteUndo : public TUndo {
public:
    static const TUndoClass ClassInfo;
    TPasteUndo() : TUndo(ClassInfo.Action) {}
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool UndoesWithOlder() const override { return FDragDrop; }
    bool IsDragDrop() const override { return FDragDrop; }

    bool FDragDrop = false;    // the target half of a drag move
    bool FInsertAtBOL = false; // inserted at the start of the line

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// A selection replaced by typed or inserted text. The slot (FUnicodeText, or FZipText
// when that is empty) holds the replaced text and swaps with the current text at every
// undo and redo.
class TReplaceUndo : public TSelUndo {
public:
    static const TUndoClass ClassInfo;
    TReplaceUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool PlacesCaretItself() const override { return true; }
    std::u16string HeldTextStart() const override;

    bool FInsertAtBOL = false;
    bool FOverwriteReplace = false; // made in overwrite mode
    // In place of the slot's text: the lines it holds, kept where the text blocks hold them.
    std::shared_ptr<const zelvo::HeldLines> FHeldText;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    std::u16string& Slot() { return FUnicodeText.empty() ? FZipText : FUnicodeText; }
    void SelectRectangle(bool bCaretAtStart);
};

// The trailing blanks cut from a changed row when the caret left it. Both directions edit
// the row itself: trimming is no command a replay could run again (the caret setter does
// it, and does nothing while a replay moves the caret).
class TRemoveTrailingUndo : public TSelUndo {
public:
    static const TUndoClass ClassInfo;
    TRemoveTrailingUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
