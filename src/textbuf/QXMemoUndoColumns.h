#pragma once
// The undo records of column-block edits: TColDeleteBufUndo (a block, or one char per block
// row, removed), TColPasteUndo (a text put in at a zero-width block or at the caret) and
// TColReplaceUndo (a block with width replaced).
//
// A column block is addressed by visual columns (TABs expanded), so the records keep their
// carets and rectangle in visual columns. What they take out or put in is kept per row as
// column block text: for every block row, top to bottom, either LF LF (the row was left
// alone) or the char index where the row's chars begin (decimal), U+0003, the chars, LF LF.
// A row that continues the line of the row above (a line longer than the forced wrap width
// is cut into rows) begins with U+0004, and its index counts from the start of that line.
// The indexes are those of the text with every row's chars in it (before a removal, after a
// putting in), so chars go back in from the top down and come out from the bottom up.
// Undo puts exactly those chars back or takes exactly those out, and redo takes out and puts
// in again exactly what the edit did, so that a row padded with spaces, a row holding TABs or
// a row appended at the end comes back as it was, whatever rows its lines are cut into now.
#include "textbuf/QXMemoUndoLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// One row's part of a column block text; Index < 0: the row was left alone. SameLine: the
// row continues the line of the row before it, and Index counts from that line's start.
struct ColumnRowChars {
    int Index = -1;
    bool SameLine = false;
    std::u16string Chars;
};

void AppendColumnRow(std::u16string& Text, bool SameLine, int Index, std::u16string_view Chars);
void AppendUntouchedColumnRow(std::u16string& Text, bool SameLine);
std::vector<ColumnRowChars> ParseColumnRows(std::u16string_view Text);

// A block of visual columns Left..Right over rows Top..Bottom (ordered).
struct ColumnBlock {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What the column records need of the editor beyond the line records' view.
class ColumnUndoHost : public LineUndoHost {
public:
    // The records name lines, whatever rows they are cut into (a line longer than the forced
    // wrap width, or word wrap switched on since a record was made). A line rewritten is laid
    // out again and marked changed, without record or notification.
    virtual int BlockRowCount() = 0;
    virtual std::u16string BlockRow(int Line) = 0;
    virtual void PutBlockRow(int Line, const std::u16string& Text) = 0;
    // Removes the last line without record or notification; the only line stays.
    virtual void DeleteLastRow() = 0;
    // Adds an empty line at the end without record or notification.
    virtual void AppendRow() = 0;
    virtual void InvalidateRows(int First, int Last) = 0;
    virtual void ClearLineAndBraces(bool ARedraw) = 0;
};

// What both records of a text put into a block share: the chars each row received, where
// they begin (spaces that filled a short row up to the block included), the rows appended at
// the end for them, and the way back.
class ColumnPutUndo : public TSelUndo {
public:
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    std::u16string FInserted;          // column block text of the chars put in
    bool FAddedTrailingSpaces = false; // short rows were filled with spaces up to the block

protected:
    // The chars put in taken out again, then the appended rows removed.
    void TakeBackInserted(ColumnUndoHost& View);
    // The way forth again: the removed chars (column block text) taken out, the rows
    // appended, the chars put in.
    void PutInsertedBack(ColumnUndoHost& View, std::u16string_view Removed);
};

} // namespace zelvo

class TColDeleteBufUndo : public TSelUndo {
public:
    static const TUndoClass ClassInfo;
    TColDeleteBufUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool RedoesWithNewer() const override { return FDragDrop; }
    bool IsDragDrop() const override { return FDragDrop; }

    bool FDragDrop = false; // the source half of a drag move

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

class TColPasteUndo : public zelvo::ColumnPutUndo {
public:
    static const TUndoClass ClassInfo;
    TColPasteUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;
    bool UndoesWithOlder() const override { return FDragDrop; }
    bool IsDragDrop() const override { return FDragDrop; }

    bool FDragDrop = false; // the target half of a drag move

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// FUndoText holds the replaced block as the block's text reads (each row's slice of its
// TAB-expanded text, followed by CR); FRemoved the chars that went, as they were.
class TColReplaceUndo : public zelvo::ColumnPutUndo {
public:
    static const TUndoClass ClassInfo;
    TColReplaceUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    std::u16string FCString; // the new block text
    std::u16string FRemoved; // column block text of the replaced chars

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
