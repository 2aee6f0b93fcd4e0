// Moving the selected lines past their neighbour, and indenting lines anew from the fold
// marks the folding analysis leaves on their rows. Both are line-set transactions: a soft-
// wrapped line moves and is indented as a whole, rows travel with their attributes, and
// the undo records run the editor's own commands again on redo.
#include "editor/QXMemo.h"

#include "commands/SuperSort.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

bool IsIndentChar(char16_t c)
{
    return c == u'\t' || c == u' ' || c == 0x00A0 || c == 0x00B7;
}

// Rows First..Last widened to whole logical lines.
void WidenToLines(const TQXMemoStrings& lines, int& First, int& Last)
{
    while (First > 0 && lines.GetWrapped(First))
        --First;
    while (Last + 1 < lines.Count() && lines.GetWrapped(Last + 1))
        ++Last;
}

} // namespace

void TQXMemo::MoveLinesUp()
{
    MoveLines(-1);
}

void TQXMemo::MoveLinesDown()
{
    MoveLines(1);
}

void TQXMemo::MoveLines(int Step)
{
    const int count = FLines->Count();
    if (count == 0)
        return;
    int first = SelectionExists() ? std::min(FSelStartY, FSelEndY) : FCurY;
    int last = SelectionExists() ? std::max(FSelStartY, FSelEndY) : FCurY;
    if (first < 0 || last >= count || (Step > 0 && last == count - 1) || (Step < 0 && first <= 0))
        return;
    WidenToLines(*FLines, first, last);
    if ((Step > 0 && last >= count - 1) || (Step < 0 && first <= 0))
        return;
    // The neighbouring line with all its rows.
    int groupFirst = Step > 0 ? last + 1 : first - 1;
    int groupLast = groupFirst;
    WidenToLines(*FLines, groupFirst, groupLast);
    const int top = std::min(first, groupFirst);
    const int bottom = std::max(last, groupLast);
    const int blockRows = last - first + 1;
    const int groupRows = groupLast - groupFirst + 1;
    int caretX = FCurX, caretLine = FCurY;
    GetUnwrappedPos(caretX, caretLine);
    OpenFoldsOverRows(top, bottom);
    LineSetTransaction(true, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        // The neighbour's text around it changes, and every line of the block moves.
        ChangeLineHistory(Step > 0 ? groupFirst : groupLast);
        for (int row = first; row <= last; ++row)
            if (!FLines->GetWrapped(row))
                ChangeLineHistory(row);
        std::vector<int> order(static_cast<size_t>(blockRows + groupRows));
        const int blockAt = first - top, groupAt = groupFirst - top;
        if (Step > 0) {
            std::iota(order.begin(), order.begin() + groupRows, groupAt);
            std::iota(order.begin() + groupRows, order.end(), blockAt);
        } else {
            std::iota(order.begin(), order.begin() + blockRows, blockAt);
            std::iota(order.begin() + blockRows, order.end(), groupAt);
        }
        MemoStringsRows rows(*FLines);
        rows.BeginUpdate();
        ApplyOrder(rows, top, order);
        rows.EndUpdate();
        FLines->InitSetText();
        FirstRow = top;
        const int newFirst = Step > 0 ? top + groupRows : top;
        const int newLast = newFirst + blockRows - 1;
        const int endX = FLines->GetLineLength(newLast);
        SetSelection2(endX, newLast, 0, newFirst, false, false);
        int lineEndX = endX, lastLine = newLast, x0 = 0, firstLine = newFirst;
        GetUnwrappedPos(lineEndX, lastLine);
        GetUnwrappedPos(x0, firstLine);
        std::unique_ptr<zelvo::LineCommandUndo> rec;
        if (Step > 0)
            rec = std::make_unique<TMoveLinesDownUndo>();
        else
            rec = std::make_unique<TMoveLinesUpUndo>();
        rec->SetLinePositions(0, caretLine, 0, firstLine);
        rec->SetLineRectangle(lineEndX, lastLine, 0, firstLine);
        Record = std::move(rec);
    });
    SetTextCursor(FCurX, FCurY, false);
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
}

void TQXMemo::acnMoveLinesUp()
{
    MoveLinesAtCarets(-1, cmdMoveLinesUp);
}

void TQXMemo::acnMoveLinesDown()
{
    MoveLinesAtCarets(1, cmdMoveLinesDown);
}

void TQXMemo::MoveLinesAtCarets(int Step, TMacroCmd Cmd)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    if (MultiCaretsActive()) {
        // Down from the last caret up: carets on neighbouring lines then move together, the
        // lower line first out of the way of the upper one.
        const bool reversed = Step > 0;
        if (reversed)
            std::reverse(FMultiCursorList.begin(), FMultiCursorList.end());
        {
            const zelvo::FlagGuard perCaret(FPerCaretRun, true);
            MultiEditRun([&](std::size_t) { MoveLines(Step); }, cbKeep);
        }
        if (reversed)
            std::reverse(FMultiCursorList.begin(), FMultiCursorList.end());
    } else {
        MoveLines(Step);
    }
    RecordCommand(Cmd);
}

// --- indenting by fold level -------------------------------------------------------------------

void TQXMemo::acnIndentByFold()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    IndentByFold();
}

void TQXMemo::IndentByFold()
{
    if (FLines->Count() == 0 || FSyncEdit)
        return;
    const bool selected = SelectionExists();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (selected) {
        OrderedLineSelection(sx, sy, ex, ey);
    } else {
        int x = FCurX, line = FCurY;
        GetUnwrappedPos(x, line);
        ClearSelection(false);
        sx = ex = x;
        sy = ey = line;
    }
    const int firstRow = selected ? FLines->GetWrapIndex(sy) : 0;
    const int lastRow =
        selected ? std::min(FLines->GetWrapIndex(ey), FLines->Count() - 1) : FLines->Count() - 1;
    const std::u16string level = FTabAsSpaces
                                     ? std::u16string(static_cast<size_t>(std::max(FTabSize, 1)), u' ')
                                     : std::u16string(u"\t");
    auto indentOf = [&](int levels) {
        std::u16string out;
        for (int k = 0; k < levels; ++k)
            out += level;
        return out;
    };
    // The new texts are worked out on the rows' marks before any line is laid out anew.
    struct Entry {
        int Line;
        std::u16string Text;
        std::u16string OldIndent;
        std::u16string NewIndent;
    };
    std::vector<Entry> entries;
    int L = 0;
    int line = selected ? sy : 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (FLines->GetWrapped(row))
            continue;
        int rows = 1;
        const std::u16string text = FLines->GetUnwrappedLine(row, rows);
        size_t cut = 0;
        while (cut < text.size() && IsIndentChar(text[cut]))
            ++cut;
        const std::u16string rest = text.substr(cut);
        std::u16string indent;
        if (!rest.empty()) {
            const TAttribute& a = FLines->ReadLineAttribute(row);
            const bool h = a.NodeHead(), b = a.NodeBegin(), e = a.NodeEnd(), c = a.NodeComment(),
                       x = a.NodeEndBefore();
            if (h && !e && !c && !x) {
                indent = indentOf(L);
                ++L;
            } else if (b && !e && !c && !x) {
                indent = indentOf(L - 1);
            } else if (e && !h && !c && !x) {
                indent = indentOf(L - 1);
                --L;
            } else {
                indent = indentOf(L);
                if (x)
                    --L;
            }
        }
        // A row of white space only keeps its old indentation in the record as every other
        // row does: undo gives it back.
        entries.push_back({line, indent + rest, text.substr(0, cut), indent});
        ++line;
    }
    // The record tells the whole document by carets that are equal: a selection whose ends
    // stood past its row's text (both taken to the row's end) records its row whole, or its
    // undo would put the row's old indentation on the document's first row.
    int rsx = sx, rex = ex;
    if (selected && sx == ex && sy == ey) {
        rsx = 0;
        rex = static_cast<int>(LineText(ey).size());
    }
    LineSetTransaction(true, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        auto rec = std::make_unique<TIndentByFoldUndo>();
        rec->FUndoText = u"&";
        rec->SetLinePositions(rsx, sy, rex, ey);
        rec->SetLineRectangle(rsx, sy, rex, ey);
        FirstRow = firstRow;
        {
            zelvo::LineRewrite rw(UndoView());
            for (const Entry& e : entries) {
                rec->AddIndent(e.NewIndent, e.OldIndent);
                if (rw.Exists(e.Line) && rw.Text(e.Line) != e.Text)
                    rw.Put(e.Line, e.Text);
            }
        }
        Record = std::move(rec);
    });
    // The caret's row may have lost indentation: the caret stays within its text.
    if (selected)
        SelectLinePositions(sx, sy, ex, ey);
    else
        SelectLinePositions(sx, sy, sx, sy);
}
