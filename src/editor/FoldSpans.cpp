/*
 * Answers which shown fold surrounds a row and where a fold ends, by feeding rows into the
 * buffer's fold index and querying it. ScanFoldSpans extends the index row by row;
 * EnclosingFoldSpan and FoldSpanEnd alternate between scanning and asking, going further down only
 * while a head still lacks its end. The row tests at the top serve both the scan and
 * CheckFoldSpans, which works the folds out again from the rows to compare.
 */
#include "editor/FoldSpans.h"

#include "textbuf/FoldSpanIndex.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace zelvo {

bool IsFoldHeadRow(const TTextAttribute& Row)
{
    // A row with NodeHead and NodeEnd both set and the other marks clear gives false: its fold
    // starts and stops on itself.
    return (Row.NodeHead() || Row.SelNodeHead() || Row.Rgn_Begin()) &&
           (Row.NodeHead() != Row.NodeEnd() || Row.SelNodeHead() != Row.SelNodeEnd() ||
            Row.Rgn_Begin() != Row.Rgn_End());
}

std::int32_t FoldHeadIdOf(const TAttribute& Whole)
{
    // On a row that heads both kinds, the selection fold's id wins.
    return Whole.SelNodeHead() ? Whole.SelNodeTopIdNr : Whole.NodeTopIdNr.Load();
}

bool MayEndFolds(const TTextAttribute& Row)
{
    return (Row.NodeEnd() && Row.Enabled) || Row.Rgn_End() || Row.SelNodeEnd();
}

bool EndsFold(const TAttribute& Whole, std::int32_t Id, bool& ByList)
{
    ByList = false;
    // A filled list decides alone: with {3, 5} and Id 4 the answer is false even if NodeTopIdNr is
    // 4. ScanFoldSpans picks the ids to close by the same condition, so change both together.
    if (!Whole.SelNodeEnd() && !Whole.NodeTopIdNrList.empty()) {
        ByList = std::find(Whole.NodeTopIdNrList.begin(), Whole.NodeTopIdNrList.end(), Id) !=
                 Whole.NodeTopIdNrList.end();
        return ByList;
    }
    return Whole.NodeTopIdNr == Id || Whole.SelNodeTopIdNr == Id;
}

namespace {

bool IsFoldId(std::int32_t id)
{
    return id > 0;
}

// Rows past the one asked about scanned per step while an open head above it waits for its end.
constexpr int kRowsPerStep = 4096;

} // namespace

bool ScanFoldSpans(const TQXMemoStrings& Lines, int Through, const std::function<bool()>& Stop)
{
    FoldSpanIndex& spans = Lines.FoldSpans();
    TAttribute whole;
    for (;;) {
        // Each row: a waiting thread let in by Stop may have changed rows.
        spans.Settle();
        // The next row to scan. With 5 rows and Through 10 the limit is row 4, so the loop ends
        // once L is 5; an empty buffer gives -1 and ends at once.
        const int L = spans.ScannedTo();
        if (L > std::min(Through, Lines.Count() - 1))
            return true;
        if (Stop && Stop())
            return false;
        spans.Settle();
        // If a change during Stop moved the scan position or shortened the text, L is stale and
        // the round starts over.
        if (spans.ScannedTo() != L || L >= Lines.Count())
            continue;
        const TAttribute& row = Lines.ReadLineAttribute(L);
        const bool ends = MayEndFolds(row);
        const bool head = IsFoldHeadRow(row);
        if (ends || head) {
            const TAttribute& a = Lines.ReadLineAttribute(L, whole);
            // Ends go in before the head: a row that closes id 2 and heads a new fold of id 2 must
            // end the earlier fold, not its own.
            if (ends) {
                if (!a.SelNodeEnd() && !a.NodeTopIdNrList.empty()) {
                    for (const std::int32_t id : a.NodeTopIdNrList)
                        spans.Close(id, L);
                } else {
                    spans.Close(a.NodeTopIdNr, L);
                    if (a.SelNodeTopIdNr != a.NodeTopIdNr)
                        spans.Close(a.SelNodeTopIdNr, L);
                }
            }
            if (const std::int32_t id = FoldHeadIdOf(a); head && IsFoldId(id))
                spans.Open(L, id);
        }
        spans.ScannedThrough(L);
    }
}

bool EnclosingFoldSpan(const TQXMemoStrings& Lines, int Row, int& Start, int& End,
                       const std::function<bool()>& Stop)
{
    FoldSpanIndex& spans = Lines.FoldSpans();
    if (Row < 0 || Row >= Lines.Count())
        return false;
    int from = FoldSpanIndex::kEvery;
    std::uint64_t cuts = spans.Cuts();
    TAttribute whole;
    int untold = 0; // the answers the rows contradicted
    for (int through = Row;;) {
        if (!ScanFoldSpans(Lines, through, Stop))
            return false;
        // A cut renumbers the entries past it: the walk starts again.
        if (spans.Cuts() != cuts) {
            cuts = spans.Cuts();
            from = FoldSpanIndex::kEvery;
        }
        bool more = false;
        const int k = spans.Enclosing(Row, from, Lines.Count(), more);
        if (more) {
            // With 100 rows scanned this asks for rows through 4196; ScanFoldSpans clamps it to
            // the last row.
            through = spans.ScannedTo() + kRowsPerStep;
            continue;
        }
        if (k < 0)
            return false;
        const FoldSpanIndex::Span found = spans.At(k);
        // The rows as they are now still say so; a write the index was not told of (a mark
        // changed through a row's attribute kept from before) sends it back to the head.
        bool byList = false;
        const TAttribute& head = Lines.ReadLineAttribute(found.head, whole);
        // Worked out before the end row is read, because that read gets the same whole and may
        // overwrite what head refers to.
        const bool headHolds = IsFoldHeadRow(head) && FoldHeadIdOf(head) == found.id;
        const TAttribute& end = Lines.ReadLineAttribute(found.end, whole);
        if (!headHolds || !MayEndFolds(end) || !EndsFold(end, found.id, byList)) {
            // Rows still being written without the lock: asked again later.
            if (++untold > 2)
                return false;
            // The first two mismatches rescan from the head; the third gives up, so rows that keep
            // changing cannot hold the loop.
            spans.ChangedFrom(found.head);
            through = Row;
            continue;
        }
        if (Lines.GetHiddenLine(found.head)) {
            from = spans.Outside(k);
            continue;
        }
        Start = found.head;
        End = found.end;
        return true;
    }
}

int FoldSpanEnd(const TQXMemoStrings& Lines, int Head, const std::function<bool()>& Stop)
{
    FoldSpanIndex& spans = Lines.FoldSpans();
    if (Head < 0 || Head >= Lines.Count())
        return Head;
    for (int through = Head;;) {
        if (!ScanFoldSpans(Lines, through, Stop))
            return Head;
        // Looked up anew each round, since rows changed during Stop can shift the entries.
        const int k = spans.HeadAt(Head);
        if (k < 0)
            return -1;
        if (const int end = spans.At(k).end; end != FoldSpanIndex::kOpen)
            return end;
        if (spans.ScannedTo() >= Lines.Count())
            return Head;
        through = spans.ScannedTo() + kRowsPerStep;
    }
}

std::string CheckFoldSpans(const TQXMemoStrings& Lines)
{
    const auto guard = Lines.Guard();
    const int count = Lines.Count();
    ScanFoldSpans(Lines, count, nullptr);
    const FoldSpanIndex& spans = Lines.FoldSpans();
    if (spans.ScannedTo() != count)
        return "the index scanned " + std::to_string(spans.ScannedTo()) + " of " + std::to_string(count) +
               " rows";
    TAttribute whole;
    // Steps once per head found in the rows, so the index must list its heads in row order,
    // without gaps or extras.
    std::size_t k = 0;
    for (int h = 0; h < count; ++h) {
        const TAttribute& a = Lines.ReadLineAttribute(h, whole);
        const std::int32_t id = FoldHeadIdOf(a);
        if (!IsFoldHeadRow(a) || !IsFoldId(id))
            continue;
        int end = FoldSpanIndex::kOpen;
        for (int L = h + 1; L < count && end == FoldSpanIndex::kOpen; ++L) {
            bool byList = false;
            TAttribute row;
            const TAttribute& r = Lines.ReadLineAttribute(L, row);
            if (MayEndFolds(r) && EndsFold(r, id, byList))
                end = L;
        }
        const std::string at = "head row " + std::to_string(h);
        if (k >= spans.Size() || spans.At(static_cast<int>(k)).head != h)
            return at + " is not in the index";
        if (spans.At(static_cast<int>(k)).end != end)
            return at + ": the index ends it at " + std::to_string(spans.At(static_cast<int>(k)).end) +
                   ", the rows at " + std::to_string(end);
        ++k;
    }
    // Catches entries left over after the last head; an extra one earlier already fails the head
    // comparison above.
    if (k != spans.Size())
        return "the index holds " + std::to_string(spans.Size()) + " heads, the rows " + std::to_string(k);
    return {};
}

} // namespace zelvo
