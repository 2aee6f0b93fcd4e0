// Conversions between rows and logical lines, and between positions and char offsets.
#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// A binary document's rows hold its bytes with no break between them, so a position is a
// place in one run of chars: a column past its row's end lies on the rows below, by the
// lengths they have (mostly 80, fewer where a wrap kept a character whole), as far as there
// are rows; the start of a row below the last is the end of the text (a replay types there
// again, or puts back a char whose removal took that row away; the row comes with the char).
void FoldBinaryColumn(const TQXMemoStrings& b, int& cx, int& cy)
{
    const int rows = b.Count();
    if (rows == 0)
        return;
    if (cy >= rows) {
        cy = rows - 1;
        cx += b.GetLineLength(cy);
    }
    while (cy >= 0 && cy + 1 < rows && cx > b.GetLineLength(cy)) {
        cx -= b.GetLineLength(cy);
        ++cy;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

bool TQXMemoStrings::RowsAreLines() const
{
    // Hard wrap makes rows lines only while word wrap is on: with it off, rows a forced width
    // cut are parts of their lines whatever the hard-wrap setting.
    return !FMemo || (FMemo->HardWrapAtRightMargin() && FMemo->WordWrap()) ||
           !(FMemo->WordWrap() || FMemo->ForceWrap());
}

bool TQXMemoStrings::BinaryRows() const
{
    return FMemo && FMemo->BinaryMode();
}

bool TQXMemoStrings::LineEndsAfter(int row) const
{
    return row >= 0 && row + 1 < FCount && !GetWrapped(row + 1);
}

namespace {

// The first row of logical line `line`, walking from `row`, a row of line `rowLine`.
// A line past the text is one row of its own, as it is without wrap.
int WalkToLineStart(const TQXMemoStrings& b, int line, int row, int rowLine)
{
    const int count = b.Count();
    if (line > rowLine) {
        // Stepping onto a row that is not a continuation enters the next line.
        while (rowLine < line && row + 1 < count) {
            ++row;
            if (!b.GetWrapped(row))
                ++rowLine;
        }
        // Lines beyond the text: one row each.
        return rowLine < line ? count + (line - rowLine - 1) : row;
    }
    // Stepping back off a row that is not a continuation leaves its line.
    while (rowLine > line && row > 0) {
        if (!b.GetWrapped(row))
            --rowLine;
        --row;
    }
    while (row > 0 && b.GetWrapped(row))
        --row;
    return row;
}

// The logical line of row `row`, counting from `from`, a row of line `fromLine`.
int CountLinesTo(const TQXMemoStrings& b, int row, int from, int fromLine)
{
    int line = fromLine;
    for (int r = from + 1; r <= row; ++r)
        if (!b.GetWrapped(r))
            ++line;
    for (int r = from; r > row; --r)
        if (!b.GetWrapped(r))
            --line;
    return line;
}

// Where row-to-line counting starts: the top row, whose line the view keeps, or row 0,
// line 0 in hex view, when the top row lies outside the text, and when rows came or went at
// or above it since the view counted its line (an edit above a scrolled view: lines pasted
// at the start of a wrapped line whose first rows are above it, a caret above it).
std::pair<int, int> CountingStart(const TQXMemoStrings& b, const zelvo::MemoServices& memo)
{
    const int top = memo.TopLine();
    if (memo.HexView() || top < 0 || top >= b.Count() || b.RowsMovedFrom() <= top)
        return {0, 0};
    return {top, std::max(memo.RealTopLine(), 0)};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rows and lines

int TQXMemoStrings::GetWrappedLineCount(int line) const
{
    if ((FMemo && (FMemo->HexView() || FMemo->BinaryMode())) || line < 0)
        return 1;
    int rows = 1;
    while (line + rows < FCount && GetWrapped(line + rows))
        ++rows;
    return rows;
}

int TQXMemoStrings::GetWrappedMainLineNumber(int line) const
{
    line = std::clamp(line, 0, std::max(FCount - 1, 0));
    if (RowsAreLines())
        return line;
    while (line > 0 && GetWrapped(line))
        --line;
    return line;
}

int TQXMemoStrings::GetWrapIndex(int Index)
{
    if (!FMemo || !(FMemo->WordWrap() || FMemo->ForceWrap()) || Index < 0 || FCount == 0)
        return Index;
    // A change at a remembered line's first row or in front of it may have moved that line:
    // the line before it is walked from then, or the top. So is a pair that no longer fits
    // the rows (rows were added or removed since, or it names no line's first row).
    const int changed = FWrapChangedFrom.exchange(std::numeric_limits<int>::max(), std::memory_order_relaxed);
    if (changed <= FWrapLine) {
        FRealLine = FPrevRealLine;
        FWrapLine = FPrevWrapLine;
    }
    if (FWrapCount != FCount || changed <= FWrapLine || FWrapLine < 0 || FWrapLine >= FCount ||
        FRealLine < 0 || FRealLine > FWrapLine || GetWrapped(FWrapLine)) {
        FWrapLine = 0;
        FRealLine = 0;
    }
    const int fromLine = FRealLine, fromRow = FWrapLine;
    const int row = WalkToLineStart(*this, Index, fromRow, fromLine);
    if (row < FCount) {
        // The line before is remembered too: a caller that goes on to change this line's
        // rows leaves that one sound.
        int before = fromRow;
        if (Index == 0)
            before = 0;
        else if (fromLine != Index - 1)
            for (before = row - 1; before > 0 && GetWrapped(before);)
                --before;
        FPrevRealLine = std::max(Index - 1, 0);
        FPrevWrapLine = before;
        FRealLine = Index;
        FWrapLine = row;
    }
    FWrapCount = FCount;
    return row;
}

void TQXMemoStrings::ItemsMovedFrom(int From) noexcept
{
    From = std::max(From, 0);
    for (std::atomic<int>* record : {&FRowsMovedFrom, &FRowsMovedSince, &FRowsMovedForScan}) {
        int seen = record->load(std::memory_order_relaxed);
        while (From < seen && !record->compare_exchange_weak(seen, From, std::memory_order_relaxed)) {
        }
    }
}

void TQXMemoStrings::LowerTo(std::atomic<int>& Record, int Value) noexcept
{
    int seen = Record.load();
    while (Value < seen && !Record.compare_exchange_weak(seen, Value)) {
    }
}

void TQXMemoStrings::ItemsChangedFrom(int From) noexcept
{
    FoldMarksChangedFrom(From);
    StylesChangedFrom(From);
    FRowChanges.fetch_add(1, std::memory_order_relaxed);
    WrapMayChangeFrom(From);
    // Told without its extent: every row from it on counts as changed, unless the operation
    // around tells its rows itself.
    if (FExactChange > 0) {
        LowerTo(FChangedFrom, std::max(From, 0));
        FChangedMark.fetch_add(1);
    } else {
        RowsChanged(From, std::numeric_limits<int>::max() - 1);
    }
}

void TQXMemoStrings::RowsChanged(int First, int Through, RowChange Kind) noexcept
{
    LowerTo(FChangedFrom, std::max(First, 0));
    const long long kept = static_cast<long long>(FCount) - 1 - Through;
    if (kept < std::numeric_limits<int>::max()) {
        LowerTo(FKeptAtEnd, static_cast<int>(std::max(kept, 0LL)));
        LowerTo(FStylesKeptAtEnd, static_cast<int>(std::max(kept, 0LL)));
    }
    FChangedMark.fetch_add(1);
    if (Kind == RowChange::Inputs)
        return;
    // The indexes of row starts keep what lies above and below the rows told.
    const int keptRows = static_cast<int>(std::clamp(kept, 0LL, static_cast<long long>(INT_MAX)));
    FHexRows.Changed(First, keptRows);
    FCharRows.Changed(First, keptRows);
    Lower(FWritten, First, kept);
    Lower(FTodoRows, First, kept);
    LowerTo(Kind == RowChange::Text ? FLoggedTextFrom : FLoggedBreakFrom, std::max(First, 0));
    if (kept < std::numeric_limits<int>::max())
        LowerTo(FLoggedKeptAtEnd, static_cast<int>(std::max(kept, 0LL)));
}

void TQXMemoStrings::RowPlaceChanged(int Row) noexcept
{
    LowerTo(FLoggedBreakFrom, std::max(Row, 0));
    LowerTo(FLoggedKeptAtEnd, std::max(FCount - 1 - Row, 0));
}

bool TQXMemoStrings::HasLoggedRows() const noexcept
{
    return FLoggedTextFrom.load() != std::numeric_limits<int>::max() ||
           FLoggedBreakFrom.load() != std::numeric_limits<int>::max();
}

TQXMemoStrings::LoggedRows TQXMemoStrings::TakeLoggedRows()
{
    const auto guard = Guard();
    LoggedRows rows;
    rows.TextFrom = FLoggedTextFrom.exchange(std::numeric_limits<int>::max());
    rows.BreakFrom = FLoggedBreakFrom.exchange(std::numeric_limits<int>::max());
    rows.KeptAtEnd = FLoggedKeptAtEnd.exchange(std::numeric_limits<int>::max());
    return rows;
}

TQXMemoStrings::ChangedRows TQXMemoStrings::GetChangedRows() const noexcept
{
    ChangedRows rows;
    rows.Mark = FChangedMark.load();
    rows.First = FChangedFrom.load();
    rows.KeptAtEnd = FKeptAtEnd.load();
    return rows;
}

TQXMemoStrings::ChangedRows TQXMemoStrings::TakeChangedRows()
{
    const auto guard = Guard();
    ChangedRows rows = GetChangedRows();
    FChangedFrom = std::numeric_limits<int>::max();
    FKeptAtEnd = std::numeric_limits<int>::max();
    return rows;
}

void TQXMemoStrings::RestoreChangedRows(const ChangedRows& Rows)
{
    const auto guard = Guard();
    LowerTo(FChangedFrom, Rows.First);
    LowerTo(FKeptAtEnd, Rows.KeptAtEnd);
    FChangedMark.fetch_add(1);
}

void TQXMemoStrings::Lower(RowsSince& Rows, int First, long long Kept) noexcept
{
    LowerTo(Rows.from, std::max(First, 0));
    if (Kept < std::numeric_limits<int>::max())
        LowerTo(Rows.keptAtEnd, static_cast<int>(std::max(Kept, 0LL)));
}

TQXMemoStrings::ChangedRows TQXMemoStrings::Take(RowsSince& Rows)
{
    const auto guard = Guard();
    ChangedRows rows;
    rows.First = Rows.from.exchange(std::numeric_limits<int>::max());
    rows.KeptAtEnd = Rows.keptAtEnd.exchange(std::numeric_limits<int>::max());
    return rows;
}

TQXMemoStrings::ChangedRows TQXMemoStrings::TakeWrittenRows()
{
    return Take(FWritten);
}

TQXMemoStrings::ChangedRows TQXMemoStrings::TakeTodoRows()
{
    return Take(FTodoRows);
}

void TQXMemoStrings::TodoRowScanned(int Row) noexcept
{
    Lower(FTodoRows, Row, static_cast<long long>(FCount) - 1 - Row);
}

void TQXMemoStrings::RowInputsChanged(int Row) noexcept
{
    RowsChanged(Row, Row, RowChange::Inputs);
}

void TQXMemoStrings::RowMayChange(int Row) noexcept
{
    const int kept = std::max(FCount - 1 - Row, 0);
    FHexRows.Changed(Row, kept);
    FCharRows.Changed(Row, kept);
    WrapMayChangeFrom(Row);
}

void TQXMemoStrings::WrapMayChangeFrom(int From) noexcept
{
    From = std::max(From, 0);
    int seen = FWrapChangedFrom.load(std::memory_order_relaxed);
    while (From < seen && !FWrapChangedFrom.compare_exchange_weak(seen, From, std::memory_order_relaxed)) {
    }
}

int TQXMemoStrings::GetRealLine(int line) const
{
    if (line < 0)
        return 0;
    if (!FMemo || FMemo->BinaryMode() || FMemo->HexView())
        return line;
    if (FTextDiffRows) {
        // Compare-mode placeholders are not counted; one stands on the line above it.
        int real = -1;
        for (int r = 0; r <= line && r < FCount; ++r)
            if (GetLineEnabled(r) && !GetWrapped(r))
                ++real;
        return std::max(real, 0) + std::max(line - FCount + 1, 0);
    }
    if (!(FMemo->WordWrap() || FMemo->ForceWrap())) {
        FMemo->SetRealTopLine(FMemo->TopLine());
        return line;
    }
    const auto [from, fromLine] = CountingStart(*this, *FMemo);
    return CountLinesTo(*this, line, from, fromLine);
}

void TQXMemoStrings::GetWrappedPos(int& cx, int& cy) const
{
    if (BinaryRows()) {
        FoldBinaryColumn(*this, cx, cy);
        return;
    }
    if (RowsAreLines() || FCount == 0)
        return;
    const auto [from, fromLine] = CountingStart(*this, *FMemo);
    cy = WalkToLineStart(*this, std::max(cy, 0), from, fromLine);
    while (cy + 1 < FCount && GetWrapped(cy + 1) && cx > GetLineLength(cy)) {
        cx -= GetLineLength(cy);
        ++cy;
    }
}

void TQXMemoStrings::GetUnwrappedPos(int& cx, int& cy) const
{
    if (BinaryRows()) {
        FoldBinaryColumn(*this, cx, cy);
        return;
    }
    if (RowsAreLines() || FCount == 0)
        return;
    if (cy >= 0 && cy < FCount) {
        for (int r = cy; r > 0 && GetWrapped(r); --r)
            cx += GetLineLength(r - 1);
    }
    const auto [from, fromLine] = CountingStart(*this, *FMemo);
    cy = CountLinesTo(*this, std::max(cy, 0), from, fromLine);
}

// ---------------------------------------------------------------------------------------
// Char offsets

// A row's chars with the break that ends its line (none in binary rows), as the index of row
// starts counts them.
int TQXMemoStrings::CharsWithBreak(int Row, bool Breaks) const
{
    return GetLineLength(Row) + (Breaks && !GetWrapped(Row + 1) ? 2 : 0);
}

void TQXMemoStrings::GetCharPosFromXY(int x, int y, int& pos) const
{
    pos = 0;
    if (FCount == 0)
        return;
    y = std::clamp(y, 0, FCount - 1);
    const bool breaks = !BinaryRows();
    // Through the index of row starts: the status bar asks for the caret's offset at every
    // key, at the end of a document of millions of rows too.
    std::lock_guard lock(FLock);
    FCharRows.Use(breaks ? 0 : 1);
    pos = static_cast<int>(FCharRows.Before(y, FCount, [&](int r) { return CharsWithBreak(r, breaks); }));
    pos += std::clamp(x, 0, GetLineLength(y));
}

std::size_t TQXMemoStrings::CharOffsetTotalsKept() const
{
    std::lock_guard lock(FLock);
    return FCharRows.Kept();
}

bool TQXMemoStrings::ExtendCharOffsets(int Rows) const
{
    std::lock_guard lock(FLock);
    return FillCharOffsets(FCount, Rows);
}

bool TQXMemoStrings::FillCharOffsets(int Count, int Rows) const
{
    const bool breaks = !BinaryRows();
    FCharRows.Use(breaks ? 0 : 1);
    return FCharRows.Fill(FCount, Count, Rows, [&](int r) { return CharsWithBreak(r, breaks); });
}

void TQXMemoStrings::GetXYFromCharPos(int pos, int& x, int& y, bool bStartFromXY, int nStartPos) const
{
    if (FCount == 0) {
        x = 0;
        y = 0;
        return;
    }
    pos = std::max(pos, 0);
    int row = 0;
    int rowStart = 0; // offset of the row's column 0
    if (bStartFromXY && y >= 0 && y < FCount && nStartPos - x >= 0 && nStartPos - x <= pos) {
        row = y;
        rowStart = nStartPos - x;
    }
    const bool breaks = !BinaryRows();
    for (;; ++row) {
        const int length = GetLineLength(row);
        const int end = rowStart + length + (breaks && LineEndsAfter(row) ? 2 : 0);
        if (row + 1 >= FCount) {
            // Past the text the caret goes to the end of the last row.
            y = row;
            x = std::min(pos - rowStart, length);
            return;
        }
        if (end > pos) {
            y = row;
            x = pos - rowStart;
            if (x > length) {
                // Inside a line break: the start of the next row.
                y = row + 1;
                x = 0;
            }
            return;
        }
        rowStart = end;
    }
}

// ---------------------------------------------------------------------------------------
// Selection and indentation

int TQXMemoStrings::SelectionLength(const zelvo::MemoServices* aMemo, bool bIncludeCRLF, bool bRealCRLF) const
{
    if (!aMemo)
        return 0;
    if (aMemo->HexView())
        return aMemo->HexSelectionLength();
    int sx = aMemo->SelStartX(), sy = aMemo->SelStartY();
    int ex = aMemo->SelEndX(), ey = aMemo->SelEndY();
    if (ey < sy || (ey == sy && ex < sx)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    if (sy < 0 || ey >= FCount)
        return 0;
    sx = std::clamp(sx, 0, GetLineLength(sy));
    ex = std::clamp(ex, 0, GetLineLength(ey));
    const int breakSize = bRealCRLF && (FSysTextType == sttUnix || FSysTextType == sttMac) ? 1 : 2;
    // A block dragged to the left of where it started is as wide as one dragged right.
    if (aMemo->ColumnMode())
        return std::abs(ex - sx) * (ey - sy + 1);
    if (sy == ey)
        return ex - sx;
    const bool breaks = bIncludeCRLF && !aMemo->BinaryMode();
    int length = ex - sx;
    for (int r = sy; r < ey; ++r) {
        length += GetLineLength(r);
        if (breaks && !GetWrapped(r + 1))
            length += breakSize;
    }
    return length;
}

int TQXMemoStrings::GetVisualIndent(int Index, int TabSize, bool bInPixels, bool SkipBlankLines) const
{
    if (!ValidIndex(Index))
        return 0;
    // The fold scan asks this of every row: a narrow row is read, not widened for good.
    thread_local std::u16string scratch;
    const std::u16string_view row = Read(Index, scratch);
    if (row.empty())
        return -1;
    TabSize = std::max(TabSize, 1);
    int columns = 0;
    std::size_t i = 0;
    for (; i < row.size(); ++i) {
        const char16_t c = row[i];
        if (c == u'\t')
            columns += TabSize - columns % TabSize;
        else if (c == u' ' || c == 0x00A0)
            ++columns;
        else
            break;
    }
    if (SkipBlankLines && i == row.size())
        return -1;
    return bInPixels ? columns * (FMemo ? FMemo->CellWidth() : 1) : columns;
}

// ---------------------------------------------------------------------------------------
// Whole logical lines

void TQXMemoStrings::DeleteLineFromReal(int Index)
{
    const int first = GetWrapIndex(Index);
    if (first < 0 || first >= FCount - 1)
        return;
    const int before = FCount;
    DeleteSilent(first, true);
    const int rows = before - FCount;
    // Keep a sound cached pair on the same text: later lines moved up by one line.
    if (FWrapCount != before)
        return;
    if (FRealLine > Index) {
        FRealLine -= 1;
        FWrapLine -= rows;
    }
    FWrapCount = FCount;
}

void TQXMemoStrings::InsertLineFromReal(int Index, const std::u16string& ws)
{
    const int first = GetWrapIndex(Index);
    const int before = FCount;
    InsertPaddedLine(first, ws);
    // Keep a sound cached pair on the same text; padding rows all lie past it.
    if (FWrapCount != before)
        return;
    if (FRealLine >= Index && FWrapLine >= first) {
        FRealLine += 1;
        FWrapLine += 1;
    }
    FWrapCount = FCount;
}
