// Hard wrap (long lines broken into real lines) and joining lines, each one line-set
// transaction with one undo record, also when nothing changed. Both work in logical lines
// through the editor's line undo host, so soft wrap may lay the result out anew.
#include "commands/EditorLineCommands.h"
#include "commands/ToolColumns.h"
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/DocumentEnd.h"
#include "textbuf/HeldLines.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/RowCut.h"
#include "textbuf/TextMeasure.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// Where a hard break may fall: the break character itself starts the new line, except a
// space or TAB, which stays at the end of the first.
bool IsHardBreakChar(char16_t c)
{
    return std::u16string_view(u" \t,.:;=)}]>({[<").find(c) != std::u16string_view::npos;
}

bool IsOpeningBracket(char16_t c)
{
    return std::u16string_view(u"({[<").find(c) != std::u16string_view::npos;
}

// The 1-based position in Text of the first character of the new line when Text is broken
// near Count; B0 is the wrap break finder's answer there.
int HardBreakPosition(std::u16string_view Text, int B0)
{
    auto at = [&](int p) {
        return p >= 1 && p <= static_cast<int>(Text.size()) ? Text[static_cast<size_t>(p - 1)] : u'\0';
    };
    int p = B0;
    while (p > 8 && p > B0 - 15 && !IsHardBreakChar(at(p)))
        --p;
    if (IsOpeningBracket(at(p)))
        --p;
    if (at(p) == u' ' || at(p) == u'\t')
        ++p;
    if (p <= B0 - 15)
        p = B0;
    // Every break keeps at least one character on the first line: a break at the line's
    // start would hand the whole line on to the next one for ever.
    return std::max(p, 2);
}

// Control characters and spaces off both ends.
std::u16string_view TrimBoth(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}

// How much of a text HardWrapFitCount measures first: eight chars a cell is more than any font
// fits, so a head that does not fit whole decides the count alone.
std::size_t FitProbeLength(int nColumns)
{
    return static_cast<std::size_t>(std::max(nColumns, 8)) * 8 + 16;
}

// Whether Lines (CR LF between) are the logical lines First .. Last as the rows hold them;
// Starts takes where each line begins in Lines, and two past its end.
bool RowsHoldLines(TQXMemoStrings& Rows, int First, int Last, std::u16string_view Lines,
                   std::vector<std::size_t>& Starts)
{
    if (First < 0 || Last < First)
        return false;
    const int count = Rows.Count();
    int row = Rows.GetWrapIndex(First);
    std::size_t at = 0;
    std::u16string scratch;
    for (int line = First; line <= Last; ++line) {
        if (row < 0 || row >= count)
            return false;
        if (line > First) {
            if (Lines.substr(at, 2) != u"\r\n")
                return false;
            at += 2;
        }
        Starts.push_back(at);
        do {
            const std::u16string_view piece = Rows.Read(row, scratch);
            // Rows an undo put back borrow these very chars: nothing to compare then.
            if (piece.size() > Lines.size() - at ||
                (piece.data() != Lines.data() + at && Lines.substr(at, piece.size()) != piece))
                return false;
            at += piece.size();
            ++row;
        } while (row < count && Rows.GetWrapped(row));
    }
    if (at != Lines.size())
        return false;
    Starts.push_back(at + 2);
    return true;
}

// The first row of lines First .. Last when each is a row of its own; -1 otherwise.
int FirstOfOneRowLines(TQXMemoStrings& Rows, int First, int Last)
{
    if (First < 0 || Last < First)
        return -1;
    const int first = Rows.GetWrapIndex(First), last = Rows.GetWrapIndex(Last);
    if (first < 0 || last - first != Last - First || last >= Rows.Count() ||
        (last + 1 < Rows.Count() && Rows.GetWrapped(last + 1)))
        return -1;
    return first;
}

// Lines First .. Last held where they lie, when each is a row of its own (a loaded one-byte row
// as its bytes); none otherwise.
std::shared_ptr<const zelvo::HeldLines> HoldOneRowLines(TQXMemoStrings& Rows, int First, int Last)
{
    const int first = FirstOfOneRowLines(Rows, First, Last);
    if (first < 0)
        return nullptr;
    const int last = first + (Last - First);
    auto held = std::make_shared<zelvo::HeldLines>();
    if (!Rows.HoldRows(first, last, 0, std::u16string_view::npos, *held, true))
        return nullptr;
    return held;
}

// Known, when it holds lines First .. Last as their rows hold them, each a row of its own: a
// redo hands the lines its undo put back, and reads them from there, not held once more.
std::shared_ptr<const zelvo::HeldLines> KnownOneRowLines(TQXMemoStrings& Rows, int First, int Last,
                                                         const std::shared_ptr<const zelvo::HeldLines>& Known)
{
    if (!Known || Known->Count() != static_cast<std::size_t>(Last - First) + 1)
        return nullptr;
    const int first = FirstOfOneRowLines(Rows, First, Last);
    return first >= 0 && Rows.RowsMatch(first, *Known) ? Known : nullptr;
}

// Reads the lines First..Last once, into the join's record, and says where the join reads
// them: the held lines returned, or else All cut at Starts (each line's start; a line ends two
// units before the next one's). Lines known to the caller are the record's text already, when
// the rows still hold them. Lines that are a row each are held where they lie, not copied: a
// whole document's copy, in pages fresh to the process, cost more than the join.
std::shared_ptr<const zelvo::HeldLines>
RecordJoinedLines(TJoinLinesUndo& Record, TQXMemoStrings& Rows, zelvo::ReplaceAllUndoHost& Host, int First,
                  int Last, const std::shared_ptr<const std::u16string>& Known,
                  const std::shared_ptr<const zelvo::HeldLines>& KnownHeld, std::u16string_view& All,
                  std::vector<std::size_t>& Starts)
{
    Starts.reserve(static_cast<std::size_t>(Last - First) + 2);
    if (Known && RowsHoldLines(Rows, First, Last, *Known, Starts)) {
        Record.ShareText(Known);
        All = *Known;
        return nullptr;
    }
    std::shared_ptr<const zelvo::HeldLines> kept = KnownOneRowLines(Rows, First, Last, KnownHeld);
    if (!kept)
        kept = HoldOneRowLines(Rows, First, Last);
    if (kept) {
        Record.HoldLines(kept);
        return kept;
    }
    Starts.clear();
    std::u16string zip;
    Host.AppendLogicalLines(First, Last, u"\r\n", zip, Starts);
    Starts.push_back(zip.size() + 2);
    Record.FZipText = std::move(zip);
    All = Record.FZipText;
    return nullptr;
}

} // namespace

int TQXMemo::HardWrapMargin(int nRightMargin) const
{
    if (nRightMargin > 0)
        return nRightMargin;
    if (FWrapAtRightMargin)
        return FRightMargin;
    return const_cast<TQXMemo*>(this)->VisiblePosCount() - 1;
}

int TQXMemo::HardWrapFitCount(std::u16string_view Text, int nColumns) const
{
    // Only the text that may fit is measured: a long line broken into many pieces would
    // otherwise be measured whole for every piece. Eight chars a cell is more than any font
    // fits; a head that fits whole is measured with the rest after all.
    const std::size_t probe = FitProbeLength(nColumns);
    if (Text.size() > probe) {
        const int fit = HardWrapFitCount(Text.substr(0, probe), nColumns);
        if (fit < static_cast<int>(probe))
            return fit;
    }
    const int cell = std::max(FCellSize.W, 1);
    const int W =
        static_cast<int>(std::min<long long>(static_cast<long long>(std::max(nColumns, 8)) * cell, INT_MAX));
    if (!FTextMeasure)
        return std::max(nColumns, 8);
    if (Text.find(u'\t') == std::u16string_view::npos)
        return FTextMeasure->fit(Text, W);
    const int fit = FTextMeasure->fit(zelvo::TabsAsLetters(Text, FTabSize), W);
    const std::u16string text(Text);
    return const_cast<TQXMemo*>(this)->ToRealCursorPos(-1, fit, &text);
}

// What one HardWrapLines call shares between its phases: the lines it covers, the caret it
// carries along, and the broken lines gathered and put in a batch at a time (breaking them one
// by one would move every row below for each new line, and gathering a whole document's
// pieces before any goes in would take as much fresh memory again as its text).
struct TQXMemo::HardWrapBatch {
    // With soft wrap on, a line shown in several rows, with its rows' lengths.
    struct ShownLine {
        int line;
        std::vector<int> rows;
    };

    int first = 0, last = 0;
    int cx = 0, cy = 0; // the caret, in lines, as the breaks move it
    bool soft = false, softIndent = false;
    std::vector<ShownLine> shown;
    int splits = 0;
    TSplitLinesUndo* split = nullptr;
    zelvo::LineRewrite* rw = nullptr;
    zelvo::LineCommandUndoHost* lines = nullptr;
    TQXMemoStrings* rows = nullptr;
    // Rows that hold compare-mode placeholders are not one to one with lines: none is cut
    // there.
    bool placeholders = false;
    // `applied` counts the breaks put in so far: the lines below them stand that much lower
    // now.
    std::vector<zelvo::LineRun> runs;
    std::size_t batched = 0;
    int applied = 0;
    // A line that is one row, with nothing put in front of its pieces, is cut where it lies:
    // its new rows keep its chars as the row holds them (borrowed from a load, one byte a char
    // or two), and no piece is copied. The places of the cuts of all lines gathered are kept
    // in one array, where each run's start in it is noted: a run's view of them is taken once
    // they are all in, as the array may move while it grows.
    std::vector<std::size_t> cuts, cutFrom;

    // Whether the line at Row is that row alone (no row continues it): only such a line is
    // cut where it lies.
    bool RowAlone(int Row) const
    {
        return !placeholders && (Row + 1 >= rows->Count() || !rows->GetWrapped(Row + 1));
    }

    void Flush()
    {
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::size_t to = i + 1 < runs.size() ? cutFrom[i + 1] : cuts.size();
            runs[i].Cuts = std::span<const std::size_t>(cuts).subspan(cutFrom[i], to - cutFrom[i]);
        }
        lines->ReplaceLineRuns(runs);
        runs.clear();
        cuts.clear();
        cutFrom.clear();
        batched = 0;
        applied = splits;
    }

    // The run of a line whose cuts, if it is cut, begin at CutStart.
    void EndRun(zelvo::LineRun& Run, std::size_t CutStart)
    {
        for (const std::u16string& text : Run.Texts)
            batched += text.size();
        if (cuts.size() > CutStart)
            batched += cuts.back();
        cutFrom.push_back(CutStart);
        runs.push_back(std::move(Run));
        constexpr std::size_t kBatchChars = std::size_t{16} << 20;
        if (batched >= kBatchChars)
            Flush();
    }

    // A break of line Line (as the document will be numbered) at the 1-based Position of
    // what is left of it; the rest becomes the new line after IndentSize blanks: the
    // indentation of the line as it was, for every piece of it, as undo takes it off again.
    void NoteBreak(int Line, int Position, size_t IndentSize)
    {
        split->AddSplit(Line, Position);
        if (cy == Line && cx >= Position - 1) {
            cx = cx - (Position - 1) + static_cast<int>(IndentSize);
            ++cy;
        } else if (cy > Line) {
            ++cy;
        }
        ++splits;
    }
};

void TQXMemo::GatherShownRows(HardWrapBatch& B)
{
    // Hard wrap in force leaves every line one row: its rows are the ones soft wrap would lay
    // out.
    if (HardWrapInForce()) {
        std::u16string scratch;
        for (int line = B.first; line <= B.last && line < FLines->Count(); ++line) {
            std::vector<int> rows = WrapLayout(FLines->Read(line, scratch));
            if (rows.size() > 1)
                B.shown.push_back({line, std::move(rows)});
        }
        return;
    }
    int x = 0, row = B.first;
    GetWrappedPos(x, row);
    for (int line = B.first; line <= B.last && row < FLines->Count(); ++line) {
        std::vector<int> rows{FLines->GetLineLength(row)};
        while (++row < FLines->Count() && FLines->GetWrapped(row))
            rows.push_back(FLines->GetLineLength(row));
        if (rows.size() > 1)
            B.shown.push_back({line, std::move(rows)});
    }
}

void TQXMemo::BreakShownRows(HardWrapBatch& B)
{
    std::size_t breaks = 0;
    for (const HardWrapBatch::ShownLine& s : B.shown)
        breaks += s.rows.size() - 1;
    B.split->ReserveSplits(breaks);
    // Each row as it is shown ends a line, but for rows of blanks alone under an
    // indent: undone, their break could not tell the indent from the row. Each piece
    // is copied once from the line: a line of many rows is not copied again for each.
    std::u16string copy;
    for (const HardWrapBatch::ShownLine& s : B.shown) {
        const int line = s.line + B.applied;
        // Under hard wrap in force the line is its one row, read where it stands (a
        // narrow row into copy, leaving it narrow).
        if (!HardWrapInForce())
            copy = B.rw->Text(line);
        const std::u16string_view text = HardWrapInForce() ? FLines->Read(line, copy) : copy;
        const std::u16string_view indent =
            B.softIndent ? TQXMemoStrings::LeadingBlanksOf(text) : std::u16string_view();
        // With nothing put in front of its pieces the row is cut where it lies: a
        // document switched to hard wrap takes no fresh memory for its loaded text.
        const bool cut = HardWrapInForce() && indent.empty() && B.RowAlone(line);
        const std::size_t cutStart = B.cuts.size();
        zelvo::LineRun run{line, 1, {}, {}};
        if (!cut)
            run.Texts.reserve(s.rows.size());
        auto piece = [&](size_t from, size_t to, bool indented) {
            if (cut) {
                B.cuts.push_back(to);
                return;
            }
            std::u16string out;
            out.reserve((indented ? indent.size() : 0) + to - from);
            if (indented)
                out += indent;
            out += text.substr(from, to - from);
            run.Texts.push_back(std::move(out));
        };
        size_t start = 0, end = 0;
        for (size_t r = 0; r + 1 < s.rows.size(); ++r) {
            end += static_cast<size_t>(s.rows[r]);
            if (B.softIndent &&
                TQXMemoStrings::LeadingBlanksOf(text.substr(start, end - start)).size() == end - start)
                continue;
            const size_t prefix = start > 0 ? indent.size() : 0;
            piece(start, end, start > 0);
            B.NoteBreak(s.line + B.splits, static_cast<int>(prefix + end - start) + 1, indent.size());
            start = end;
        }
        if (run.Texts.empty() && B.cuts.size() == cutStart)
            continue;
        piece(start, text.size(), true);
        B.EndRun(run, cutStart);
    }
}

void TQXMemo::BreakLinesAtWidth(HardWrapBatch& B, int nWidth, bool bIndentWrap, bool bMeasure)
{
    // What the break of a piece reads of it: the chars that may fit, measured or
    // counted, and a comment's end that the break may not split.
    size_t reach = FitProbeLength(nWidth) + 16;
    if (FStyles)
        reach += FStyles->FCommentEndA.size() + FStyles->FCommentEndB.size();
    const size_t probe = FitProbeLength(nWidth);
    std::u16string copy;
    for (int j = B.first; j <= B.last && B.rw->Exists(j + B.applied); ++j) {
        zelvo::LineRun run{j + B.applied, 1, {}, {}};
        // What is left of the line is the indentation (from the first break on) and
        // the line's text from offset: each piece reads only its head, so a long line
        // broken into many pieces is not copied again for each. A line that is one
        // row is read where it lies (a narrow row into copy, leaving it narrow); with
        // nothing put in front of its pieces it is cut there: a document of loaded
        // lines is cut with no copy of its text.
        const bool oneRow = !FForceWrap;
        if (!oneRow)
            copy = B.rw->Text(j + B.applied);
        const std::u16string_view source =
            oneRow ? FLines->Read(j + B.applied, copy) : std::u16string_view(copy);
        const std::u16string indent(bIndentWrap ? TQXMemoStrings::LeadingBlanksOf(source) : u"");
        const bool cut = oneRow && indent.empty() && B.RowAlone(j + B.applied);
        const std::size_t cutStart = B.cuts.size();
        size_t offset = 0, prefix = 0;
        // The head of what is left, read where it lies while nothing goes in front.
        std::u16string rest;
        std::u16string_view head;
        for (;;) {
            const int length = static_cast<int>(prefix + source.size() - offset);
            if (prefix == 0) {
                head = source.substr(offset, reach);
            } else {
                rest.assign(indent, 0, prefix);
                rest.append(source.substr(offset, reach));
                head = rest;
            }
            int count = bMeasure ? HardWrapFitCount(head, nWidth) : nWidth;
            // A head that fits whole is measured with the rest of the line after all.
            if (bMeasure && static_cast<size_t>(count) >= probe &&
                head.size() < static_cast<size_t>(length)) {
                if (prefix == 0) {
                    head = source.substr(offset);
                } else {
                    rest.append(source.substr(offset + rest.size() - prefix));
                    head = rest;
                }
                count = HardWrapFitCount(head, nWidth);
            }
            if (count >= length)
                break;
            const int b0 = FindLineBreakFromString(head, std::max(count, 1), 15);
            const int p = std::min(HardBreakPosition(head, b0), length);
            if (p < 2)
                break;
            // A break inside the indentation would hand the new line all of it again
            // and never make it shorter: such a line stays as it is.
            if (bIndentWrap && TQXMemoStrings::LeadingBlanksOf(head).size() >= static_cast<size_t>(p - 1))
                break;
            // Never inside the indentation put in front: that case stopped above.
            if (static_cast<size_t>(p - 1) < prefix)
                break;
            if (cut)
                B.cuts.push_back(offset + static_cast<size_t>(p - 1));
            else
                run.Texts.emplace_back(head.substr(0, static_cast<size_t>(p - 1)));
            offset += static_cast<size_t>(p - 1) - prefix;
            prefix = indent.size();
            B.NoteBreak(j + B.splits, p, indent.size());
        }
        if (run.Texts.empty() && B.cuts.size() == cutStart)
            continue;
        if (cut)
            B.cuts.push_back(source.size());
        else
            run.Texts.push_back(indent.substr(0, prefix) + std::u16string(source.substr(offset)));
        B.EndRun(run, cutStart);
    }
}

void TQXMemo::HardWrapLines(bool bAll, int nWidth, bool bIndentWrap, bool bMeasure, bool bWrapPass)
{
    // An open sync-edit block keeps the places it edits: its lines must stay as they are.
    if (FSyncEdit)
        return;
    // Extra carets go before the rows are read: leaving them under word wrap wraps the lines
    // typed at them, which may break those lines for real.
    if (!FPerCaretRun)
        LeaveMultiEditMode();
    HardWrapBatch B;
    int sx = 0, ex = 0;
    OrderedLineSelection(sx, B.first, ex, B.last);
    B.cx = FCurX;
    B.cy = FCurY;
    GetUnwrappedPos(B.cx, B.cy);
    const int caretX0 = B.cx, caretY0 = B.cy;
    const bool severalRows = FSelStartY != FSelEndY && !bWrapPass;
    if (bAll) {
        B.first = 0;
        B.last = std::max(zelvo::LineRewriteHostOf(UndoView()).LogicalLineCount() - 1, 0);
    }
    B.soft = FWordWrap;
    B.softIndent = B.soft && FHardWrapAtRightMargin && FIndentWrappedLines;
    // With soft wrap on, the lines shown in several rows are the ones broken.
    if (B.soft)
        GatherShownRows(B);
    // The wrap's own pass over lines that all fit changes nothing: no record, the caret and
    // the selection as they are.
    if (bWrapPass && B.soft && B.shown.empty())
        return;
    auto& lines = dynamic_cast<zelvo::LineCommandUndoHost&>(*UndoView());
    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        auto rec = std::make_unique<TSplitLinesUndo>();
        // Only the wrap's own pass switched word wrap on: its undo switches it off and its
        // redo on again. A split command's redo that switched it on would lay the lines out
        // in rows the steps after it never saw.
        rec->FHardWrap = FHardWrapAtRightMargin && bWrapPass;
        rec->FHardWrapIndent = B.soft ? B.softIndent : bIndentWrap;
        FirstRow = 0;
        Record = std::move(rec);
        auto& split = static_cast<TSplitLinesUndo&>(*Record);
        zelvo::LineRewrite rw(UndoView());
        B.split = &split;
        B.rw = &rw;
        B.lines = &lines;
        B.rows = FLines.get();
        B.placeholders = FLines->HasTextDiffRows();
        // Room for a run of every line, up to a batch's worth, taken once: grown by doubling, a
        // whole document's runs were moved again and again into fresh pages, which cost as much
        // as putting the rows in. Room no run is written to takes no memory.
        B.runs.reserve(static_cast<std::size_t>(std::clamp(B.last - B.first + 1, 0, 1 << 18)));
        // The wrap's own pass writes its rows as a load does: a document switched to hard
        // wrap becomes rows in one go, like a file opened so.
        const TQXMemoStrings::PackedWritesScope packed(*FLines, bWrapPass);
        if (B.soft)
            BreakShownRows(B);
        else
            BreakLinesAtWidth(B, nWidth, bIndentWrap, bMeasure);
        if (bWrapPass && B.splits == 0) {
            Record.reset();
            FirstRow = -1;
            return;
        }
        B.Flush();
        B.last += B.splits;
        // The caret after: the end of the wrapped lines when several rows were selected,
        // else on the character it stood on.
        if (severalRows) {
            B.cx = static_cast<int>(rw.Text(B.last).size());
            B.cy = B.last;
        }
        split.SetLinePositions(caretX0, caretY0, B.cx, B.cy);
        split.SetLineRectangle(0, B.first, B.cx, B.cy);
    });
    if (bWrapPass && B.splits == 0)
        return;
    if (severalRows)
        SelectLinePositions(0, B.first, B.cx, B.cy);
    else
        SelectLinePositions(B.cx, B.cy, B.cx, B.cy);
}

void TQXMemo::HardWrapDocument()
{
    // A read-only document keeps its lines; an undo or redo puts back the breaks of its own
    // record, and a wrap in between would add a record in the middle of it.
    if (!HardWrapInForce() || FReadOnly || FHexView || !CanEdit() || FChangeHistoryUndo || FChangeHistoryRedo)
        return;
    HardWrapLines(true, 0, FIndentWrappedLines, true, true);
}

// 0 or less takes the editor's margin; a width past every line is cut before it is measured.
void TQXMemo::SplitLines(bool bAll, int nRightMargin, bool bIndentWrap)
{
    int width = std::max(HardWrapMargin(nRightMargin), 0);
    zelvo::ToolColumns(*FLines, FRightMargin, width);
    HardWrapLines(bAll, width, bIndentWrap, true);
}

void TQXMemo::SplitLinesAtColumn(bool bAll, int nColumn, bool bIndentWrap)
{
    int width = std::max(HardWrapMargin(nColumn), 0);
    zelvo::ToolColumns(*FLines, FRightMargin, width);
    HardWrapLines(bAll, width, bIndentWrap, false);
}

void TQXMemo::SplitAllLinesAtMargin(int nMargin, bool bIndentWrap)
{
    SplitLines(true, nMargin, bIndentWrap);
}

void TQXMemo::acnSplitLines()
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    LeaveMultiEditMode();
    SplitLines(false, 0, false);
    RecordCommand(cmdSplitLines);
}

void TQXMemo::JoinLines(bool bAll, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                        bool bRemoveLeadingSpacesFromFirstLine,
                        const std::shared_ptr<const std::u16string>& Known,
                        const std::shared_ptr<const zelvo::HeldLines>& KnownHeld)
{
    if (FSyncEdit)
        return;
    // Extra carets go before the lines are counted, as for a hard wrap: leaving them may break
    // lines typed at them for real, and the lines counted before would end short of the
    // document's end (the redo, joining every line, then gave another text).
    if (!FPerCaretRun)
        LeaveMultiEditMode();
    const bool hadSelection = SelectionExists();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedLineSelection(sx, sy, ex, ey);
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    const int caretX0 = cx, caretY0 = cy;
    auto& lines = dynamic_cast<zelvo::LineCommandUndoHost&>(*UndoView());
    const int lineCount = std::max(zelvo::LineRewriteHostOf(UndoView()).LogicalLineCount(), 1);
    int first = sy, last = ey;
    if (bAll) {
        first = 0;
        last = lineCount - 1;
    } else if (first == last && last + 1 < lineCount) {
        ++last;
    }
    // The empty line after the last line break ends the file: joining it would take the
    // break away.
    last = zelvo::LastLineBeforeEnd(*FLines, first, last);
    const bool single = first == last;
    const int caretColumn = single ? zelvo::LineLengthAt(*FLines, FLines->GetWrapIndex(first)) : 0;
    int start = first;
    if (bSkipBlankLines)
        while (start < last && LineText(start).empty())
            ++start;
    LineSetTransaction(false, [&](std::unique_ptr<TUndo>& Record, int& FirstRow) {
        auto rec = std::make_unique<TJoinLinesUndo>();
        zelvo::LineRewrite rw(UndoView());
        // The record covers the lines the command was given, the blank ones skipped at the
        // top included: its redo runs the command on them again, and from the first line left
        // it would reach one line further than the command did.
        std::vector<std::size_t> starts;
        std::u16string_view all;
        const std::shared_ptr<const zelvo::HeldLines> kept =
            RecordJoinedLines(*rec, *FLines, rw.Host(), first, last, Known, KnownHeld, all, starts);
        const std::size_t chars = kept ? kept->Size() : all.size();
        // Held lines are read in order, never one before the last read; a one-byte line and a
        // line past the record's (a paragraph's start after the last blank line) are read into
        // one place: each such read is used before the next.
        std::optional<zelvo::HeldLines::Reader> reader;
        if (kept)
            reader.emplace(*kept);
        std::u16string outside;
        auto text = [&](int Line) -> std::u16string_view {
            if (Line < first || Line > last) {
                outside = rw.Text(Line);
                return outside;
            }
            const auto k = static_cast<std::size_t>(Line - first);
            if (reader)
                return reader->At(k).Read(outside);
            return all.substr(starts[k], starts[k + 1] - 2 - starts[k]);
        };
        rec->SetLineRectangle(0, first, static_cast<int>(kept ? kept->LastLength() : text(last).size()),
                              last);
        rec->FAllLines = bAll;
        rec->FNoSpace = bNoSpace;
        rec->FSkipBlankLines = bSkipBlankLines;
        rec->FRemoveLeadingSpaces = bRemoveLeadingSpaces;
        rec->FTrimFirstLine = bRemoveLeadingSpacesFromFirstLine;
        FirstRow = 0;
        Record = std::move(rec);
        // The joined lines are gathered as runs and put in at once, not line by line. c is
        // the line being built, as the document will be numbered; runStart..consumed the
        // original lines merged into it. Each goes into one text, whose room is taken once,
        // and which the rows borrow: a heap block for each of a million new lines was as
        // much again as the join.
        std::vector<zelvo::LineRun> runs;
        int c = start, consumed = start, runStart = start, removed = 0;
        std::u16string built;
        // Without blank lines kept as separators the lines all go into one: its room is taken
        // once, not doubled again and again over a whole document.
        if (!bSkipBlankLines)
            built.reserve(chars);
        built = text(start);
        // A line left on its own changes only by losing blanks: it is as it was while as long.
        std::size_t runLength = built.size();
        auto joined = std::make_shared<std::u16string>();
        if (bSkipBlankLines)
            joined->reserve(chars);
        std::vector<std::size_t> ends; // where each run's line ends in joined
        auto endRun = [&](int End) {
            if (End > runStart || built.size() != runLength) {
                runs.push_back({runStart, End - runStart + 1, {}, {}});
                if (bSkipBlankLines) {
                    joined->append(built);
                    ends.push_back(joined->size());
                } else {
                    runs.back().Texts.push_back(std::move(built));
                }
            }
        };
        auto beginRun = [&](int Line) {
            runStart = Line;
            built = text(Line);
            runLength = built.size();
        };
        // Counted once: the lines stay as they are until the runs go in, and under a forced
        // wrap each count walks the rows from the top row to the end of the document.
        const int lineCount = rw.Count();
        bool once = single;
        while (consumed < last || once) {
            once = false;
            // The line grows in place: a paragraph of many lines must not be copied whole
            // for each line it takes in.
            if (bRemoveLeadingSpaces && bRemoveLeadingSpacesFromFirstLine) {
                const std::u16string_view trimmed = TrimBoth(built);
                if (trimmed.size() != built.size())
                    built = std::u16string(trimmed);
            }
            const bool hasNext = consumed < last && consumed + 1 < lineCount;
            const std::u16string_view next = hasNext ? text(consumed + 1) : std::u16string_view();
            if (bSkipBlankLines && (built.empty() || next.empty())) {
                // Blank lines separate paragraphs: they stay, the next paragraph begins.
                endRun(consumed);
                ++c;
                ++consumed;
                while (consumed < last && text(consumed).empty()) {
                    ++c;
                    ++consumed;
                }
                beginRun(consumed);
                continue;
            }
            if (!hasNext) {
                // Nothing follows: only the right blanks may go, no separator is added.
                if (bRemoveLeadingSpaces)
                    EraseRightBlanks(built);
            } else if (bRemoveLeadingSpaces) {
                const std::u16string_view n = TrimBoth(next);
                EraseRightBlanks(built);
                if (!bNoSpace && !n.empty())
                    built += u' ';
                built += n;
            } else {
                if (!bNoSpace)
                    built += u' ';
                built += next;
            }
            if (hasNext) {
                ++removed;
                if (cy > c + 1)
                    --cy;
                else if (cy == c + 1)
                    cy = c;
                ++consumed;
            } else {
                endRun(consumed);
                ++consumed;
                runStart = consumed;
            }
        }
        if (runStart <= last)
            endRun(std::min(consumed, last));
        std::size_t from = 0;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            runs[k].Pieces.push_back(std::u16string_view(*joined).substr(from, ends[k] - from));
            from = ends[k];
        }
        if (runs.size() >= static_cast<std::size_t>(TQXMemoStrings::kLendLinesFrom))
            lines.LendText(joined);
        lines.ReplaceLineRuns(runs);
        auto& join = static_cast<TJoinLinesUndo&>(*Record);
        join.FNumLines = last - removed - first;
        if (hadSelection) {
            cx = caretColumn;
            cy = first;
        }
        cx = std::clamp(cx, 0, zelvo::LineLengthAt(*FLines, FLines->GetWrapIndex(cy)));
        join.SetLinePositions(caretX0, caretY0, cx, cy);
    });
    SelectLinePositions(cx, cy, cx, cy);
}

void TQXMemo::JoinAllLines(bool bSkipBlankLines)
{
    JoinLines(true, false, bSkipBlankLines, false, false);
}

void TQXMemo::acnJoinLines(bool bNoSpace)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    LeaveMultiEditMode();
    JoinLines(false, bNoSpace, false, true, false);
    RecordCommand(cmdJoinLines);
}

void TQXMemo::UnwrapLines()
{
    // The main window's commands change nothing the user may not change either.
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    JoinLines(!SelectionExists(), false, true, false, false);
}

int TQXMemo::WindowEdgeColumns() const
{
    return (Host().BoundsRect().Width() - FGutterWidth - 20) / std::max(FCellSize.W, 1);
}

int TQXMemo::WrapColumnOfText(std::u16string_view Text)
{
    if (Text.empty())
        return 0;
    bool ok = false;
    const int column = zelvo::ReadNumber(Text, ok);
    return ok ? column : 80;
}

void TQXMemo::WrapLinesAt(int Option, std::u16string_view ColumnText, bool bIndentWrap)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView) || FSyncEdit)
        return;
    const int column = WrapColumnOfText(ColumnText);
    const int rightMargin = FRightMargin;
    const bool wrapAtRightMargin = FWrapAtRightMargin, hardWrap = FHardWrapAtRightMargin,
               indentWrapped = FIndentWrappedLines;
    const bool all = !SelectionExists();
    if (Option == kWrapAsDisplayed && FWordWrap) {
        SplitAllLinesAtMargin(0, false);
    } else {
        SetWordWrap(false);
        if (Option == kWrapAtColumn && column > 0)
            SplitLinesAtColumn(all, column, bIndentWrap);
        else if (Option == kWrapAtRightMargin)
            SplitLines(all, FRightMargin, bIndentWrap);
        else if (Option == kWrapAtWindowEdge)
            SplitLines(all, WindowEdgeColumns(), bIndentWrap);
        else
            SplitLines(all, column, bIndentWrap);
    }
    SetWordWrap(false);
    SetRightMargin(rightMargin);
    SetWrapAtRightMargin(wrapAtRightMargin);
    SetHardWrapAtRightMargin(hardWrap);
    SetIndentWrappedLines(indentWrapped);
    SetModified(true);
}

namespace zelvo {

namespace {

class EditorLineCommands final : public LineCommandRunner {
public:
    explicit EditorLineCommands(TQXMemo& memo) : memo_(memo) {}

    void JoinLines(bool bAllLines, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                   bool bTrimFirstLine, const std::shared_ptr<const std::u16string>& Lines,
                   const std::shared_ptr<const HeldLines>& Held) override
    {
        memo_.JoinLines(bAllLines, bNoSpace, bSkipBlankLines, bRemoveLeadingSpaces, bTrimFirstLine, Lines,
                        Held);
    }
    void MoveLinesUp() override { memo_.MoveLinesUp(); }
    void MoveLinesDown() override { memo_.MoveLinesDown(); }
    void DuplicateLineTimes(int Count) override { memo_.DuplicateLines(Count); }
    void DeleteBlankLines(int FirstLine, int LastLine, const std::vector<int>* Known) override
    {
        memo_.DeleteBlankLines(FirstLine, LastLine, Known);
    }
    void CompressLines(bool bPreserveOneBlankLine, bool bSelectedLines) override
    {
        memo_.CompressLines(bPreserveOneBlankLine, bSelectedLines);
    }
    void RemoveTrailingBlankLines() override { memo_.DeleteTrailingBlankLines(false); }
    void IndentByFold() override { memo_.IndentByFold(); }
    void ColumnAlignText(const std::u16string& Separator, bool bUseTab, bool bRemoveString,
                         int TabSize) override
    {
        memo_.acnColumnAlignText(Separator, bUseTab, bRemoveString, TabSize);
    }
    void RemoveCharactersFromText(const std::u16string& Chars) override
    {
        memo_.acnRemoveCharactersFromText(Chars);
    }
    void RemoveZeroWidthSpaces() override { memo_.acnRemoveZeroWidthSpaces(); }
    void InsertTextOnLines(const std::u16string& Start, const std::u16string& End, bool bNonBlankStart,
                           bool bTrimStart, bool bTrimEnd, bool bSkipBlankLines, int Increment, int FirstLine,
                           int LastLine) override
    {
        memo_.InsertTextOnLineRange(Start, End, bNonBlankStart, bTrimStart, bTrimEnd, bSkipBlankLines,
                                    Increment, FirstLine, LastLine);
    }

private:
    TQXMemo& memo_;
};

} // namespace

std::unique_ptr<LineCommandRunner> MakeEditorLineCommands(TQXMemo& memo)
{
    return std::make_unique<EditorLineCommands>(memo);
}

} // namespace zelvo
