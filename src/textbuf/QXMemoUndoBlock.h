#pragma once
// The undo records of the commands that change the start or the end of every line of a
// selected block: TBlockCommentUndo and TBlockUnCommentUndo (comment strings put in and
// taken out), TBlockIndentUndo and TBlockUnIndentUndo (one indent unit per line).
//
// Their undo edits the logical lines from what the record keeps; their redo selects the block
// again and runs the command on it. They work in logical lines throughout (positions are
// (char index in the line, line)), so word wrap may lay the lines out anew between the edit
// and its undo. The selection rectangle is the selection the command ran on; undo selects it
// again and redo runs the command on it.
#include "textbuf/QXMemoUndo.h"

#include <string>
#include <vector>

namespace zelvo {

// What the block records need of their editor beyond ReplaceAllUndoHost's line rewrite.
class BlockUndoHost {
public:
    virtual ~BlockUndoHost() = default;
    // Selects (X0, Line0) .. (X, Line), clamped to the lines, the caret at the second end.
    virtual void SelectLinePositions(int X0, int Line0, int X, int Line) = 0;
    // The ordered selection in the same terms.
    virtual void SelectionLinePositions(int& X0, int& Line0, int& X, int& Line) = 0;
    // Column mode on and the column block (VX0, Line0) .. (VX, Line) selected, in visual
    // columns (TABs expanded), the caret at the second end; no line may be wrapped.
    virtual void SelectColumnLines(int VX0, int Line0, int VX, int Line) = 0;
    virtual void IndentSelectedLines() = 0;
    virtual void UnIndentSelectedLines() = 0;
    // Comments the selected lines with the comment strings of the language in use; Start and
    // End come back as the strings put in (Start empty: nothing was done).
    virtual void CommentSelectedLines(std::u16string& Start, std::u16string& End) = 0;
    // Takes the block comment Start .. End around the selection out again.
    virtual void UnCommentSelectedLines(const std::u16string& Start, const std::u16string& End) = 0;
};

// The records share their replay: no caret frame, the stored lines edited directly.
class BlockUndo : public TSelUndo {
public:
    void Undo() override;
    void Redo() override;

    // Carets before and after and the rectangle, all in logical lines as they are.
    void SetLinePositions(int x0, int line0, int x, int line);
    void SetLineRectangle(int sx, int sy, int ex, int ey);

protected:
    // The rectangle selected again and the caret at its end.
    void SelectRectangle();
};

// The entries of an unindent record: per processed line, "$" (a TAB went), the number of
// spaces that went, or 0; each followed by ";".
std::vector<std::u16string> ReadUnIndentEntries(const std::u16string& Text);

} // namespace zelvo

// The comment strings put in: FStartString at the start of every line (a line comment) or
// FStartString before the selection and FEndString after it (a block comment).
class TBlockCommentUndo : public zelvo::BlockUndo {
public:
    static const TUndoClass ClassInfo;
    TBlockCommentUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// The comment strings taken out. FLines lists the lines that lost a line comment, each
// "line.column|" (column 1-based); empty for a block comment, whose start and end stood at
// (FStartX, FStartY) and (FEndX, FEndY) (1-based columns, lines).
class TBlockUnCommentUndo : public zelvo::BlockUndo {
public:
    static const TUndoClass ClassInfo;
    TBlockUnCommentUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }
    void Assign(const TUndo& AItem, zelvo::UndoHost* AMemo) override;

    struct LineEntry {
        int Line = 0;
        int Column = 1;
    };
    std::vector<LineEntry> LineEntries() const;

    std::u16string FLines;
    int FStartX = 0, FStartY = 0, FEndX = 0, FEndY = 0;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// One indent unit put in front of every non-empty line: the text is "$" for a TAB, else the
// number of spaces.
class TBlockIndentUndo : public zelvo::BlockUndo {
public:
    static const TUndoClass ClassInfo;
    TBlockIndentUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// What every processed line lost (see ReadUnIndentEntries).
class TBlockUnIndentUndo : public zelvo::BlockUndo {
public:
    static const TUndoClass ClassInfo;
    TBlockUnIndentUndo() { FAction = ClassInfo.Action; }
    const TUndoClass& ClassType() const override { return ClassInfo; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
