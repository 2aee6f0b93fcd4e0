/*
 * Replays block comment, uncomment, indent and unindent commands on whole logical lines. An undo
 * edits the lines through a `LineRewrite` held in an inner scope, so that object is gone before
 * the old rectangle is selected again. A redo goes the other way: it selects the rectangle first,
 * because the editor's block commands work on the selection, and then runs the command. The
 * uncomment record with a line list is the exception and erases the strings itself. Positions are
 * read from the `FOld...` fields as column and logical line, with no conversion to wrapped rows
 * here.
 */
#include "textbuf/QXMemoUndoBlock.h"

#include "textbuf/LineRewrite.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <stdexcept>

using zelvo::BlockUndoHost;

namespace {

BlockUndoHost& BlockOf(zelvo::UndoHost* memo)
{
    // The cast yields null for a null `memo` too, so a record without an editor ends in the same
    // exception.
    auto* host = dynamic_cast<BlockUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot replay a block command");
    return *host;
}

using Rewrite = zelvo::LineRewrite;
using zelvo::ReadNumber;

} // namespace

const TUndoClass TBlockCommentUndo::ClassInfo{"TBlockCommentUndo", "TSelUndo", u"001",
                                              [] { return std::unique_ptr<TUndo>(new TBlockCommentUndo); }};
const TUndoClass TBlockIndentUndo::ClassInfo{"TBlockIndentUndo", "TSelUndo", u"002",
                                             [] { return std::unique_ptr<TUndo>(new TBlockIndentUndo); }};
const TUndoClass TBlockUnCommentUndo::ClassInfo{"TBlockUnCommentUndo", "TSelUndo", u"003", [] {
                                                    return std::unique_ptr<TUndo>(new TBlockUnCommentUndo);
                                                }};
const TUndoClass TBlockUnIndentUndo::ClassInfo{"TBlockUnIndentUndo", "TSelUndo", u"004",
                                               [] { return std::unique_ptr<TUndo>(new TBlockUnIndentUndo); }};

namespace zelvo {

// Splits the per-line list of an unindent: "4;$;" gives the two entries "4" and "$". The split
// must return at least one piece, since `pop_back` on an empty vector is undefined.
std::vector<std::u16string> ReadUnIndentEntries(const std::u16string& Text)
{
    // Every entry ends with its ";": what follows the last one is no entry.
    std::vector<std::u16string> entries = WSplitAt(Text, u";");
    entries.pop_back();
    return entries;
}

// Replaces the base replay frame: only the change-history flag is set around the replay, and caret
// and selection are left to PerformUndo. Without an editor, or when `IsQXMemo` is false, nothing
// happens.
void BlockUndo::Undo()
{
    if (FMasterMemo != nullptr && FMasterMemo->IsQXMemo())
        RunPerformUndo();
}

void BlockUndo::Redo()
{
    if (FMasterMemo != nullptr && FMasterMemo->IsQXMemo())
        RunPerformRedo();
}

// Sets each field and its copy alike. The replays here read the copies, so changing only the plain
// fields would have no effect on them.
void BlockUndo::SetLinePositions(int x0, int line0, int x, int line)
{
    FUndoCurX0 = FOldUndoCurX0 = x0;
    FUndoCurY0 = FOldUndoCurY0 = line0;
    FUndoCurX = FOldUndoCurX = x;
    FUndoCurY = FOldUndoCurY = line;
}

void BlockUndo::SetLineRectangle(int sx, int sy, int ex, int ey)
{
    FUndoSelStartX = FOldUndoSelStartX = sx;
    FUndoSelStartY = FOldUndoSelStartY = sy;
    FUndoSelEndX = FOldUndoSelEndX = ex;
    FUndoSelEndY = FOldUndoSelEndY = ey;
}

void BlockUndo::SelectRectangle()
{
    BlockOf(FMasterMemo)
        .SelectLinePositions(FOldUndoSelStartX, FOldUndoSelStartY, FOldUndoSelEndX, FOldUndoSelEndY);
}

} // namespace zelvo

// --- TBlockCommentUndo -----------------------------------------------------------------------

void TBlockCommentUndo::PerformUndo()
{
    {
        Rewrite lines(FMasterMemo);
        if (!FEndString.empty()) {
            // The end string ends at the caret the command left; the start string stands at
            // the block's start.
            lines.EraseAt(FOldUndoCurY, FOldUndoCurX - static_cast<int>(FEndString.size()), FEndString);
            lines.EraseAt(FOldUndoCurY0, FOldUndoCurX0, FStartString);
        } else {
            // A block that ends at the start of a line left that line alone.
            const bool stopped = FOldUndoSelEndX == 0;
            for (int line = FOldUndoSelStartY; line <= FOldUndoSelEndY; ++line) {
                if (line == FOldUndoSelEndY && stopped)
                    break;
                lines.EraseAt(line, 0, FStartString);
            }
        }
    }
    SelectRectangle();
}

// The language in use gives the strings again (it may have changed since); the record then
// keeps what this redo put in, so that its next undo takes out exactly that.
void TBlockCommentUndo::PerformRedo()
{
    BlockUndoHost& block = BlockOf(FMasterMemo);
    SelectRectangle();
    std::u16string start, end;
    block.CommentSelectedLines(start, end);
    // With no start string the record keeps its former strings and positions.
    if (start.empty())
        return;
    FStartString = std::move(start);
    FEndString = std::move(end);
    int x0 = 0, y0 = 0, x = 0, y = 0;
    block.SelectionLinePositions(x0, y0, x, y);
    // The next undo finds the end string by these positions, so they must be stored together with
    // the new strings.
    SetLinePositions(x0, y0, x, y);
}

// --- TBlockUnCommentUndo -----------------------------------------------------------------------

void TBlockUnCommentUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    // A copied history creates an empty record and fills it here; a field added to the class but
    // not copied would keep its default in the copy.
    if (const auto* item = dynamic_cast<const TBlockUnCommentUndo*>(&AItem)) {
        FLines = item->FLines;
        FStartX = item->FStartX;
        FStartY = item->FStartY;
        FEndX = item->FEndX;
        FEndY = item->FEndY;
    }
}

std::vector<TBlockUnCommentUndo::LineEntry> TBlockUnCommentUndo::LineEntries() const
{
    std::vector<LineEntry> entries;
    size_t from = 0;
    for (size_t at = FLines.find(u'|'); at != std::u16string::npos; at = FLines.find(u'|', from)) {
        const std::u16string_view entry = std::u16string_view(FLines).substr(from, at - from);
        // Must move on before the loop's next `find`, which starts at `from`.
        from = at + 1;
        const size_t dot = entry.find(u'.');
        bool ok = false, okColumn = true;
        LineEntry e;
        e.Line = ReadNumber(entry.substr(0, dot), ok);
        if (dot != std::u16string_view::npos)
            e.Column = ReadNumber(entry.substr(dot + 1), okColumn);
        if (ok && okColumn && e.Column >= 1)
            entries.push_back(e);
    }
    return entries;
}

void TBlockUnCommentUndo::PerformUndo()
{
    {
        Rewrite lines(FMasterMemo);
        if (FLines.empty()) {
            // The start goes back first: the end's column was read before the start went.
            lines.InsertAt(FStartY, FStartX - 1, FStartString);
            lines.InsertAt(FEndY, FEndX - 1, FEndString);
        } else {
            for (const LineEntry& e : LineEntries())
                lines.InsertAt(e.Line, e.Column - 1, FStartString);
        }
    }
    SelectRectangle();
}

void TBlockUnCommentUndo::PerformRedo()
{
    BlockUndoHost& block = BlockOf(FMasterMemo);
    SelectRectangle();
    // Without a line list the editor's own command removes the pair, and the selection stays as
    // that command leaves it.
    if (FLines.empty()) {
        block.UnCommentSelectedLines(FStartString, FEndString);
        return;
    }
    {
        Rewrite lines(FMasterMemo);
        for (const LineEntry& e : LineEntries())
            lines.EraseAt(e.Line, e.Column - 1, FStartString);
    }
    // The lines got shorter: the selection the command left is the one to show, not the
    // old one cut at the shorter lines.
    block.SelectLinePositions(FOldUndoCurX0, FOldUndoCurY0, FOldUndoCurX, FOldUndoCurY);
}

// --- TBlockIndentUndo ----------------------------------------------------------------------

void TBlockIndentUndo::PerformUndo()
{
    {
        bool ok = false;
        // "$" stands for one tab, a number for that many spaces: "4" takes four spaces off the
        // front of each line.
        const std::u16string unit =
            FUndoText == u"$" ? std::u16string(u"\t") : std::u16string(ReadNumber(FUndoText, ok), u' ');
        Rewrite lines(FMasterMemo);
        const bool stopped = FOldUndoSelEndX == 0;
        for (int line = FOldUndoSelStartY; line <= FOldUndoSelEndY; ++line) {
            if (line == FOldUndoSelEndY && stopped)
                break;
            lines.EraseAt(line, 0, unit);
        }
    }
    SelectRectangle();
}

void TBlockIndentUndo::PerformRedo()
{
    SelectRectangle();
    BlockOf(FMasterMemo).IndentSelectedLines();
}

// --- TBlockUnIndentUndo ----------------------------------------------------------------------

void TBlockUnIndentUndo::PerformUndo()
{
    {
        Rewrite lines(FMasterMemo);
        int line = FOldUndoSelStartY;
        for (const std::u16string& entry : zelvo::ReadUnIndentEntries(FUndoText)) {
            bool ok = false;
            const int spaces = entry == u"$" ? 0 : ReadNumber(entry, ok);
            if (entry == u"$")
                lines.InsertAt(line, 0, u"\t");
            else if (ok && spaces > 0)
                lines.InsertAt(line, 0, std::u16string(static_cast<size_t>(spaces), u' '));
            // Counts for entries that insert nothing as well; otherwise later entries would land
            // on the wrong lines.
            ++line;
        }
    }
    SelectRectangle();
}

void TBlockUnIndentUndo::PerformRedo()
{
    SelectRectangle();
    BlockOf(FMasterMemo).UnIndentSelectedLines();
}
