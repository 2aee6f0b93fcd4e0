// Commands that delete or copy whole sets of lines: compressing and deleting blank lines,
// deleting repeated lines and the empty lines at the end, duplicating the caret line, and
// copying, cutting and deleting the marked lines. Each is one line-set transaction with its
// own record; lines taken out keep their marks in it, so undo gives them back. An open
// sync-edit block keeps the places it edits, so none of them changes lines meanwhile.
//
// The lines to go are chosen first on the texts; then one pass exchanges the kept rows
// forward and cuts the rest off the block's end, so that a deletion over a large document
// costs about one walk over its rows however many lines go.
#include "editor/QXMemo.h"

#include "commands/ClipboardOpen.h"
#include "commands/SuperSort.h"
#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/DocumentEnd.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The logical lines FirstLine.. of a block: the first row of each (and, at the end, the row
// after the block) and, unless read without them, each line's whole text.
struct BlockLines {
    int FirstLine = 0;
    std::vector<int> Rows;
    std::vector<std::u16string> Texts;
    int Count() const { return static_cast<int>(Rows.size()) - 1; }
    int LastLine() const { return FirstLine + Count() - 1; }
    std::u16string Text(const TQXMemoStrings& lines, size_t at) const
    {
        int rows = 0;
        return Texts.empty() ? lines.GetUnwrappedLine(Rows[at], rows) : Texts[at];
    }
};

BlockLines ReadLines(TQXMemoStrings& lines, int FirstLine, int LastLine, bool bTexts = true)
{
    BlockLines b;
    b.FirstLine = std::max(FirstLine, 0);
    int row = lines.GetWrapIndex(b.FirstLine);
    for (int line = b.FirstLine; line <= LastLine && row < lines.Count(); ++line) {
        int rows = 1;
        if (bTexts) {
            b.Texts.push_back(lines.GetUnwrappedLine(row, rows));
        } else {
            while (row + rows < lines.Count() && lines.GetWrapped(row + rows))
                ++rows;
        }
        b.Rows.push_back(row);
        row += std::max(rows, 1);
    }
    b.Rows.push_back(row);
    return b;
}

// The flags of Known's lines in b, each line judged alone by Pick; none when a known line
// lies outside b or Pick does not flag it.
std::vector<char> PickKnown(const TQXMemoStrings& lines, const BlockLines& b, const std::vector<int>& Known,
                            const std::function<std::vector<char>(const std::vector<std::u16string>&)>& Pick)
{
    std::vector<char> drop(static_cast<size_t>(std::max(b.Count(), 0)), 0);
    std::vector<std::u16string> one(1);
    for (const int line : Known) {
        const int i = line - b.FirstLine;
        if (i < 0 || i >= b.Count())
            return {};
        one[0] = b.Text(lines, static_cast<size_t>(i));
        const std::vector<char> flag = Pick(one);
        if (flag.empty() || flag[0] == 0)
            return {};
        drop[static_cast<size_t>(i)] = 1;
    }
    return drop;
}

bool IsWhiteSpaceOnly(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), WIsWhiteSpace);
}

bool IsMarkedRow(const TQXMemoStrings& lines, int row)
{
    const TAttribute& a = lines.ReadLineAttribute(row);
    return a.Bookmark >= 0 || a.Linemark();
}

std::vector<char> MarkedLines(const TQXMemoStrings& lines, const BlockLines& b)
{
    std::vector<char> marked(static_cast<size_t>(b.Count()), 0);
    for (int i = 0; i < b.Count(); ++i)
        for (int row = b.Rows[static_cast<size_t>(i)]; row < b.Rows[static_cast<size_t>(i) + 1]; ++row)
            if (IsMarkedRow(lines, row))
                marked[static_cast<size_t>(i)] = 1;
    return marked;
}

int LogicalLineCount(TQXMemoStrings& lines)
{
    return std::max(lines.GetRealLine(lines.Count() - 1), 0) + 1;
}

// A count as the records keep it.
std::u16string Decimal(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The lines of b with Drop set taken out, the rest closed up in order: the kept rows are
// exchanged forward (with their attributes) and the dropped ones cut off the block's end at
// once. Each dropped line comes back with its number before the removal, its text and the
// marks of its first row. A document left without rows gets one empty row (bEmptied).
std::vector<zelvo::NumberedLine> DropLines(TQXMemoStrings& lines, const BlockLines& b,
                                           const std::vector<char>& Drop, bool& bEmptied)
{
    bEmptied = false;
    std::vector<zelvo::NumberedLine> gone;
    if (b.Count() == 0)
        return gone;
    const int first = b.Rows.front();
    std::vector<int> order, tail;
    for (int i = 0; i < b.Count(); ++i) {
        const auto at = static_cast<size_t>(i);
        std::vector<int>& into = Drop[at] ? tail : order;
        for (int row = b.Rows[at]; row < b.Rows[at + 1]; ++row)
            into.push_back(row - first);
        if (Drop[at])
            gone.push_back({b.FirstLine + i, b.Text(lines, at), zelvo::ReadRowMarks(lines, b.Rows[at])});
    }
    if (gone.empty())
        return gone;
    const int kept = static_cast<int>(order.size());
    order.insert(order.end(), tail.begin(), tail.end());
    MemoStringsRows rows(lines);
    rows.BeginUpdate();
    ApplyOrder(rows, first, order);
    lines.DeleteLinesSilent(first + kept, first + static_cast<int>(order.size()) - 1, false);
    rows.EndUpdate();
    if (lines.Count() == 0) {
        lines.InsertSilent(0, u"");
        bEmptied = true;
    }
    lines.InitSetText();
    return gone;
}

bool AnyDropped(const std::vector<char>& Drop)
{
    return std::find(Drop.begin(), Drop.end(), 1) != Drop.end();
}

// Every line of the document would go: the last one stays.
void KeepOneLine(TQXMemoStrings& lines, const BlockLines& b, std::vector<char>& Drop)
{
    if (b.FirstLine != 0 || b.Count() != LogicalLineCount(lines) || Drop.empty())
        return;
    if (std::all_of(Drop.begin(), Drop.end(), [](char d) { return d != 0; }))
        Drop.back() = 0;
}

// The kept line above each line that goes (the row above the block for the first ones) is
// marked changed: the text around it changed.
void MarkLinesAbove(TQXMemo& memo, const BlockLines& b, const std::vector<char>& Drop)
{
    int above = b.Rows.front() - 1;
    for (int i = 0; i < b.Count(); ++i) {
        if (!Drop[static_cast<size_t>(i)])
            above = b.Rows[static_cast<size_t>(i)];
        else if (above >= 0)
            memo.ChangeLineHistory(above);
    }
}

} // namespace

void TQXMemo::OpenFoldsOverRows(int FirstRow, int LastRow)
{
    const int first = std::max(FirstRow - 1, 0);
    const int last = std::min(LastRow + 1, FLines->Count() - 1);
    // Every row of a whole-document command is looked at: its attribute is read once.
    const bool folding = FoldingInForce();
    for (int row = first; row <= last; ++row) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (a.Hidden() || (folding && (IsClosedNode(a) || IsClosedRegion(a)))) {
            OpenAllNodes(true, false);
            return;
        }
    }
}

// --- blank lines ---------------------------------------------------------------------------------

void TQXMemo::acnCompressLines(bool bPreserveOneBlankLine)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    CompressLines(bPreserveOneBlankLine);
    RecordCommand(cmdCompressLines, bPreserveOneBlankLine ? 1 : 0);
}

void TQXMemo::CompressLines(bool bPreserveOneBlankLine)
{
    // The main selection alone: the extra carets a redo may meet go with the transaction.
    CompressLines(bPreserveOneBlankLine, FColumnMode ? FSelStartX != FSelEndX : SelectionExists());
}

void TQXMemo::CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines)
{
    if (FSyncEdit)
        return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    const int lineCount = LogicalLineCount(*FLines);
    const int first = bSelectedLines ? sy : 0;
    const BlockLines b = ReadLines(
        *FLines, first, zelvo::LastLineBeforeEnd(*FLines, first, bSelectedLines ? ey : lineCount - 1));
    // A run may go on past the range: the line after it counts as its neighbour, but the
    // document's end is none.
    const bool blankAfter = b.LastLine() + 1 <= zelvo::LastLineBeforeEnd(*FLines, 0, lineCount - 1) &&
                            IsWhiteSpaceOnly(LineText(b.LastLine() + 1));
    std::vector<char> drop(static_cast<size_t>(b.Count()), 0);
    std::vector<char> touched(static_cast<size_t>(b.Count()), 0);
    bool keptBlank = false, shortened = false;
    for (int i = 0; i < b.Count(); ++i) {
        const auto at = static_cast<size_t>(i);
        const bool blank = IsWhiteSpaceOnly(b.Texts[at]);
        if (!keptBlank && blank) {
            const bool nextBlank = i + 1 < b.Count() ? IsWhiteSpaceOnly(b.Texts[at + 1]) : blankAfter;
            if (nextBlank) {
                shortened = true;
                drop[at] = 1;
            } else {
                keptBlank = true;
                if (shortened || bPreserveOneBlankLine)
                    shortened = false;
                else
                    drop[at] = 1;
            }
        } else {
            if (!blank)
                keptBlank = false;
            shortened = false;
            touched[at] = 1;
        }
    }
    KeepOneLine(*FLines, b, drop);
    if (AnyDropped(drop))
        OpenFoldsOverRows(b.Rows.front(), b.Rows.back() - 1);
    int endX = 0, endLine = 0;
    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        auto rec = std::make_unique<TCompressLinesUndo>();
        // Redo selects this again: nothing when the whole document was taken.
        if (bSelectedLines)
            rec->SetLineRectangle(sx, sy, ex, ey);
        else
            rec->SetLineRectangle(cx, cy, cx, cy);
        rec->FPreserveOneBlankLine = bPreserveOneBlankLine;
        rec->FSelectedLines = bSelectedLines;
        for (int i = 0; i < b.Count(); ++i)
            if (touched[static_cast<size_t>(i)])
                ChangeLineHistory(b.Rows[static_cast<size_t>(i)]);
        bool emptied = false;
        const std::vector<zelvo::NumberedLine> gone = DropLines(*FLines, b, drop, emptied);
        rec->FUndoText.reserve(gone.size() * 10 + 100);
        for (const zelvo::NumberedLine& g : gone)
            rec->AddRemoved(g.Line, g.Text, g.Marks);
        endLine = std::max(b.LastLine() - static_cast<int>(gone.size()), b.FirstLine);
        endX = static_cast<int>(LineText(endLine).size());
        rec->SetLinePositions(cx, cy, endX, endLine);
        FirstRow = b.Rows.front();
        Record = std::move(rec);
    });
    SelectLinePositions(0, b.FirstLine, endX, endLine);
}

bool TQXMemo::DeletionRangeOf(int nFrom, int nTo, int& First, int& Last, bool& bSelection)
{
    if (FLines->Count() <= 1 || FSyncEdit)
        return false;
    int sx = 0, ex = 0;
    bSelection = false;
    if (nFrom < 0) {
        OrderedLineSelection(sx, First, ex, Last);
        bSelection = FSelStartY != FSelEndY;
        if (!bSelection) {
            First = 0;
            Last = LogicalLineCount(*FLines) - 1;
        }
    } else {
        First = nFrom;
        Last = std::min(nTo, LogicalLineCount(*FLines) - 1);
    }
    Last = zelvo::LastLineBeforeEnd(*FLines, First, Last);
    return First <= Last;
}

void TQXMemo::DeleteLinesWhere(
    int nFrom, int nTo, bool bHaltThread,
    const std::function<std::vector<char>(const std::vector<std::u16string>&)>& Pick,
    const std::function<
        std::unique_ptr<zelvo::LineCommandUndo>(const std::vector<zelvo::NumberedLine>& Gone)>& MakeRecord,
    const std::vector<int>* Known)
{
    int first = 0, last = 0;
    bool selection = false;
    if (!DeletionRangeOf(nFrom, nTo, first, last, selection))
        return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    BlockLines b;
    std::vector<char> drop;
    if (Known != nullptr && !Known->empty()) {
        b = ReadLines(*FLines, first, last, false);
        drop = PickKnown(*FLines, b, *Known, Pick);
    }
    if (drop.empty()) {
        b = ReadLines(*FLines, first, last);
        drop = Pick(b.Texts);
    }
    KeepOneLine(*FLines, b, drop);
    if (!AnyDropped(drop))
        return;
    OpenFoldsOverRows(b.Rows.front(), b.Rows.back() - 1);
    int endX = 0, endLine = 0;
    LineSetTransaction(bHaltThread, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        MarkLinesAbove(*this, b, drop);
        bool emptied = false;
        const std::vector<zelvo::NumberedLine> gone = DropLines(*FLines, b, drop, emptied);
        std::unique_ptr<zelvo::LineCommandUndo> rec = MakeRecord(gone);
        rec->SetLineRectangle(sx, b.FirstLine, ex, b.LastLine());
        endLine = std::max(b.LastLine() - static_cast<int>(gone.size()), b.FirstLine);
        endX = static_cast<int>(LineText(endLine).size());
        rec->SetLinePositions(cx, cy, endX, endLine);
        FirstRow = b.Rows.front();
        Record = std::move(rec);
    });
    if (selection)
        SelectLinePositions(0, b.FirstLine, endX, endLine);
    else
        SelectLinePositions(endX, endLine, endX, endLine);
}

void TQXMemo::acnDeleteBlankLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    DeleteBlankLines(-1, -1);
    RecordCommand(cmdDeleteBlankLines);
}

void TQXMemo::DeleteBlankLines(int nFrom, int nTo, const std::vector<int>* Known)
{
    DeleteLinesWhere(
        nFrom, nTo, true,
        [](const std::vector<std::u16string>& Texts) {
            std::vector<char> drop;
            drop.reserve(Texts.size());
            for (const std::u16string& t : Texts)
                drop.push_back(IsWhiteSpaceOnly(t) ? 1 : 0);
            return drop;
        },
        [](const std::vector<zelvo::NumberedLine>& Gone) {
            auto rec = std::make_unique<TDeleteBlankLinesUndo>();
            rec->FUndoText.reserve(Gone.size() * 10 + 100);
            for (const zelvo::NumberedLine& g : Gone)
                rec->AddRemoved(g.Line, g.Text, g.Marks);
            return rec;
        },
        Known);
}

// --- repeated lines ------------------------------------------------------------------------------

void TQXMemo::acnDeleteDuplicateLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    DeleteDuplicateLines(-1, -1, false);
    RecordCommand(cmdDeleteDuplicateLines);
}

void TQXMemo::DeleteDuplicateLines(int nFrom, int nTo, bool bUnique)
{
    DeleteLinesWhere(
        nFrom, nTo, true,
        [](const std::vector<std::u16string>& Texts) {
            // The texts are looked up by hash: the first of equal non-empty lines stays,
            // wherever the later copies stand; empty lines all stay.
            std::vector<char> drop(Texts.size(), 0);
            std::unordered_set<std::u16string_view> seen;
            seen.reserve(Texts.size());
            for (size_t i = 0; i < Texts.size(); ++i)
                if (!Texts[i].empty() && !seen.insert(Texts[i]).second)
                    drop[i] = 1;
            return drop;
        },
        [&](const std::vector<zelvo::NumberedLine>& Gone) {
            auto rec = std::make_unique<TDeleteLinesUndo>();
            rec->Unique = bUnique;
            rec->wStrings = Gone;
            return rec;
        });
}

// --- empty lines at the end ----------------------------------------------------------------------

void TQXMemo::acnRemoveTrailingBlankLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    DeleteTrailingBlankLines(false);
}

void TQXMemo::DeleteTrailingBlankLines(bool bSave)
{
    if (FSyncEdit)
        return;
    const bool keepOne = bSave && FAllowTrailingBlankLineAtSave;
    int a = FLines->Count() - 1;
    while (a > 0 && FLines->GetLineEnabled(a) && !FLines->GetWrapped(a) && FLines->GetLineLength(a) == 0) {
        if (keepOne && FLines->GetLineLength(a - 1) != 0)
            break;
        --a;
    }
    const int count = FLines->Count() - 1 - a;
    if (count <= 0)
        return;
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        auto rec = std::make_unique<TDeleteTrailingBlankLinesUndo>();
        for (int row = a + 1; row < FLines->Count(); ++row)
            rec->FMarks.push_back(zelvo::ReadRowMarks(*FLines, row));
        FLines->DeleteLinesSilent(a + 1, FLines->Count() - 1, false);
        FLines->InitSetText();
        rec->FUndoText = Decimal(count);
        rec->SetLinePositions(cx, cy, cx, cy);
        FirstRow = a;
        Record = std::move(rec);
    });
}

// --- copies of the caret line ----------------------------------------------------------------------

void TQXMemo::acnDuplicateLineTimes(int nr)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit || nr <= 0)
        return;
    LeaveMultiEditMode();
    DuplicateLines(nr);
    RecordCommand(cmdDuplicateLineNTimes, nr);
}

void TQXMemo::DuplicateLines(int Count)
{
    if (Count <= 0 || FLines->Count() == 0 || FSyncEdit)
        return;
    int x = FCurX, line = FCurY;
    GetUnwrappedPos(x, line);
    auto& lines = dynamic_cast<zelvo::LineCommandUndoHost&>(*UndoView());
    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        zelvo::LineRewrite rw(UndoView());
        if (!rw.Exists(line))
            return;
        const std::u16string text = rw.Text(line);
        x = std::min(x, static_cast<int>(text.size()));
        // The copies go in at once: the rows below move once, not once for each copy.
        lines.ReplaceLineRuns(
            {{line + 1, 0, std::vector<std::u16string>(static_cast<size_t>(Count), text), {}}});
        auto rec = std::make_unique<TDuplicateLinesExUndo>();
        rec->FUndoText = Decimal(Count);
        rec->SetLinePositions(x, line, x, line + Count);
        FirstRow = FLines->GetWrapIndex(line);
        Record = std::move(rec);
    });
    SelectLinePositions(x, line + Count, x, line + Count);
}

// --- marked lines ----------------------------------------------------------------------------------

void TQXMemo::acnCopyBookmarkedLines()
{
    CopyBookmarkedLinesToClipboard();
}

void TQXMemo::acnCutBookmarkedLines()
{
    // Nothing goes unless the lines reached the clipboard.
    if (CopyBookmarkedLinesToClipboard() && !CommandGuarded(cgReadOnly | cgCompareMode) && !FSyncEdit)
        DeleteBookmarkedLines();
}

void TQXMemo::acnDelBookmarkedLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode) || FSyncEdit)
        return;
    LeaveMultiEditMode();
    DeleteBookmarkedLines();
}

bool TQXMemo::CopyBookmarkedLinesToClipboard()
{
    std::u16string lineBreak = u"\r\n";
    if (FLines->SaveFormat().FSysTextType == sttMac || FLines->SaveFormat().FSysTextType == sttMixedMac)
        lineBreak = u"\r";
    else if (FLines->SaveFormat().FSysTextType == sttUnix ||
             FLines->SaveFormat().FSysTextType == sttMixedUnix)
        lineBreak = u"\n";
    const BlockLines b = ReadLines(*FLines, 0, LogicalLineCount(*FLines) - 1);
    const std::vector<char> marked = MarkedLines(*FLines, b);
    std::u16string text;
    for (int i = 0; i < b.Count(); ++i)
        if (marked[static_cast<size_t>(i)])
            text += b.Texts[static_cast<size_t>(i)] + lineBreak;
    if (FClipboard == nullptr || !zelvo::OpenClipboardWithRetries(*FClipboard))
        return false;
    FClipboard->SetText(text);
    FClipboard->Close();
    return true;
}

void TQXMemo::DeleteBookmarkedLines()
{
    if (FSyncEdit)
        return;
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    const BlockLines b = ReadLines(*FLines, 0, LogicalLineCount(*FLines) - 1);
    const std::vector<char> drop = MarkedLines(*FLines, b);
    if (AnyDropped(drop))
        OpenFoldsOverRows(b.Rows.front(), b.Rows.back() - 1);
    bool changed = false;
    LineSetTransaction(true, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        // The line that takes a removed line's place is marked changed.
        for (int i = b.Count() - 1, below = -1; i >= 0; --i) {
            if (!drop[static_cast<size_t>(i)])
                below = b.Rows[static_cast<size_t>(i)];
            else if (below >= 0)
                ChangeLineHistory(below);
        }
        auto rec = std::make_unique<TDelBookmarkedLinesUndo>();
        const std::vector<zelvo::NumberedLine> gone = DropLines(*FLines, b, drop, rec->Emptied);
        size_t reserve = 100;
        for (const zelvo::NumberedLine& g : gone)
            reserve += g.Text.size() + 15;
        rec->FUndoText.reserve(reserve);
        for (const zelvo::NumberedLine& g : gone)
            rec->AddRemoved(g.Line, g.Text, g.Marks);
        changed = !gone.empty();
        const int lastLine = LogicalLineCount(*FLines) - 1;
        const int ay = std::min(cy, lastLine);
        rec->SetLinePositions(cx, cy, ay == cy ? cx : 0, ay);
        FirstRow = gone.empty() ? 0 : b.Rows[static_cast<size_t>(gone.front().Line)];
        Record = std::move(rec);
    });
    if (changed)
        ClearSelection(false);
}
