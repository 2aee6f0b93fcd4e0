/*
 * Checks how TQXMemoStrings converts between rows and logical lines, wrapped and unwrapped
 * positions, and positions and char offsets. A logical line is a first row and the continuation
 * rows after it. The buffer remembers earlier results, such as a line with its row and running
 * totals of the offsets, so most tests query it, edit the rows and query again, and compare with
 * helpers that scan all rows afresh. FakeMemoServices holds the view's settings, and its topLine
 * and realTopLine have to describe the same place for counts that start at the top row. The end
 * covers selection length, indentation and edits of whole lines.
 */
#include "textbuf/QXMemoStrings.h"

#include "FakeMemoServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The plain model of a wrapped buffer: the first row of every line, scanned afresh.
std::vector<int> LineStarts(const TQXMemoStrings& b)
{
    std::vector<int> starts;
    // Row 0 starts a line even if it is flagged as a continuation, since there is no row before it
    // to continue.
    for (int r = 0; r < b.Count(); ++r)
        if (r == 0 || !b.GetWrapped(r))
            starts.push_back(r);
    return starts;
}

// Counts the line starts up to the row, so the first line is 0. Past the last row, one line is
// added per row: with 5 rows in 3 lines, row 6 gives 2 + 2 = 4.
int ModelLineOfRow(const TQXMemoStrings& b, int row)
{
    int line = -1;
    for (int r = 0; r <= row && r < b.Count(); ++r)
        if (r == 0 || !b.GetWrapped(r))
            ++line;
    return line + std::max(row - (b.Count() - 1), 0);
}

// The buffer gets the address of memo when it is built, so memo has to be declared before it; it
// is then also destroyed after it.
class WrappedRows : public ::testing::Test {
protected:
    FakeMemoServices memo;
    TQXMemoStrings b{&memo};
    void SetUp() override { memo.wordWrap = true; }
};

// Line 0 spread over three rows, then lines 1 and 2.
const std::vector<FixtureRow> kThreeRowLine = {
    {u"aaaa"}, {u"bbbb", true}, {u"cc", true}, {u"line1"}, {u"line2"}};

// ---------------------------------------------------------------------------------------
// Rows and lines

TEST(RowsAndLines, WithoutWrapRowsAreLines)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"a"}, {u"b"}});
    // The two values differ to begin with, so the test can see that the buffer writes the view's
    // value: realTopLine goes from 3 to 7.
    memo.topLine = 7;
    memo.realTopLine = 3;
    EXPECT_EQ(5, b.GetWrapIndex(5));
    EXPECT_EQ(5, b.GetRealLine(5));
    // The view's line of the top row is the top row itself then.
    EXPECT_EQ(7, memo.realTopLine);
    EXPECT_EQ(1, b.GetWrappedMainLineNumber(1));
}

TEST_F(WrappedRows, LineSpreadOverThreeRows)
{
    FillRows(b, kThreeRowLine);
    EXPECT_EQ(3, b.GetWrapIndex(1));
    EXPECT_EQ(4, b.GetWrapIndex(2));
    EXPECT_EQ(0, b.GetWrapIndex(0));
    EXPECT_EQ(0, b.GetRealLine(2));
    EXPECT_EQ(1, b.GetRealLine(3));
    EXPECT_EQ(2, b.GetRealLine(4));
    EXPECT_EQ(3, b.GetWrappedLineCount(0));
    EXPECT_EQ(1, b.GetWrappedLineCount(4));
    EXPECT_EQ(0, b.GetWrappedMainLineNumber(2));
    EXPECT_EQ(4, b.GetWrappedMainLineNumber(99)); // clamped to the last row
    // True for a continuation row; row 3 is a line of one row.
    EXPECT_TRUE(b.IsLineWrapped(1));
    EXPECT_FALSE(b.IsLineWrapped(3));
}

TEST_F(WrappedRows, HexViewAndBinaryModeCountOneRowPerLine)
{
    FillRows(b, kThreeRowLine);
    memo.hexView = true;
    EXPECT_EQ(1, b.GetWrappedLineCount(0));
    EXPECT_EQ(2, b.GetRealLine(2));
    memo.hexView = false;
    memo.binary = true;
    EXPECT_EQ(1, b.GetWrappedLineCount(0));
    EXPECT_EQ(2, b.GetRealLine(2));
}

TEST_F(WrappedRows, HardWrapKeepsRowsAsLines)
{
    FillRows(b, kThreeRowLine);
    // Word wrap is still on from SetUp; the hard wrap overrides it. Column 7 lies past the four
    // chars of row 0 and would otherwise move to row 1.
    memo.hardWrap = true;
    EXPECT_EQ(2, b.GetWrappedMainLineNumber(2));
    int cx = 7, cy = 0;
    b.GetWrappedPos(cx, cy);
    EXPECT_EQ(std::make_pair(7, 0), std::make_pair(cx, cy));
}

// The cached pair must never change an answer, whatever order the lines are asked in,
// and the row-to-line count must agree from every top row.
TEST_F(WrappedRows, CachedWalkAgreesWithAPlainScan)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<FixtureRow> rows;
        const int count = 1 + static_cast<int>(random() % 30);
        // Row 0 is kept free of the flag; of the others about one in three is a continuation.
        for (int r = 0; r < count; ++r)
            rows.push_back({u"x", r > 0 && random() % 3 == 0});
        FillRows(b, rows);
        b.InitSetText();
        const std::vector<int> starts = LineStarts(b);
        const int lines = static_cast<int>(starts.size());
        for (int q = 0; q < 60; ++q) {
            // Goes up to two lines past the last one, to reach the rule for lines outside the
            // text.
            const int line = static_cast<int>(random() % (lines + 3));
            const int expected = line < lines ? starts[line] : b.Count() + (line - lines);
            ASSERT_EQ(expected, b.GetWrapIndex(line)) << "round " << round << " line " << line;
        }
        for (int top = 0; top < count; ++top) {
            memo.topLine = top;
            // GetRealLine may count from the top row, so the line given for it has to be the right
            // one. The model supplies it.
            memo.realTopLine = ModelLineOfRow(b, top);
            for (int row = 0; row < count + 2; ++row)
                ASSERT_EQ(ModelLineOfRow(b, row), b.GetRealLine(row)) << "round " << round << " top " << top;
        }
    }
}

TEST_F(WrappedRows, CacheStartsOverWhenRowsWereAddedOrRemovedBeforeIt)
{
    FillRows(b, {{u"a0"}, {u"a1", true}, {u"a2", true}, {u"b"}, {u"c"}, {u"d"}, {u"e"}, {u"f"}, {u"g"}});
    EXPECT_EQ(4, b.GetWrapIndex(2));
    b.DeleteSilent(0, true); // line 0's three rows go: row 4 now holds line 4
    EXPECT_EQ(1, b.GetWrapIndex(1));
    b.InsertSilent(0, u"new");
    EXPECT_EQ(3, b.GetWrapIndex(3));
}

// Breaks made or taken out in front of the remembered line, with as many rows afterwards as
// before: the line it names starts elsewhere then.
TEST_F(WrappedRows, CacheStartsOverWhenRowsInFrontChangedWithTheCountKept)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // buffer as their argument.
        void (*change)(TQXMemoStrings&);
    };
    const Case cases[] = {
        {"a continuation row made a line's first row",
         [](TQXMemoStrings& r) { r.GetLineAttribute(1)->SetWrapped(false); }},
        {"a line's first row made a continuation",
         [](TQXMemoStrings& r) { r.GetLineAttribute(3)->SetWrapped(true); }},
        {"a line added and a continuation row removed",
         [](TQXMemoStrings& r) {
             r.InsertSilent(1, u"new");
             r.DeleteSilent(3, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillRows(b, {{u"a0"}, {u"a1", true}, {u"a2", true}, {u"b"}, {u"c"}, {u"d"}, {u"e"}});
        ASSERT_EQ(5, b.GetWrapIndex(3));
        const int rows = b.Count();
        c.change(b);
        // A changed row count would give the edit away. The case is worth testing only with the
        // count as it was.
        ASSERT_EQ(rows, b.Count());
        const std::vector<int> starts = LineStarts(b);
        // Goes from the last line down, so the first questions are near the remembered line and
        // not at the start, where a fresh count would hide a stale pair.
        for (int line = static_cast<int>(starts.size()); line-- > 0;)
            EXPECT_EQ(starts[static_cast<size_t>(line)], b.GetWrapIndex(line)) << "line " << line;
    }
}

TEST_F(WrappedRows, CacheLeftPastTheRowsStartsOver)
{
    FillRows(b, kThreeRowLine);
    EXPECT_EQ(4, b.GetWrapIndex(2));
    // Two rows are left, so the remembered row 4 no longer exists.
    FillRows(b, {{u"a"}, {u"b", true}});
    EXPECT_EQ(0, b.GetWrapIndex(0));
    EXPECT_EQ(2, b.GetWrapIndex(1)); // past the text: one row per line
}

// ---------------------------------------------------------------------------------------
// Logical and row positions

TEST_F(WrappedRows, WrappedPosKeepsColumnsAtRowEndsOnTheirRow)
{
    FillRows(b, {{u"abc"}, {u"de", true}, {u"fg"}});
    struct Case {
        int cx, cy, wantX, wantY;
    };
    // Column 4 less the 3 chars of row 0 is column 1 of row 1. Column 9 becomes 6 there, since a
    // column past the line's end is not cut to the text.
    for (const Case& c : std::vector<Case>{
             {3, 0, 3, 0}, // the end of the first row stays there
             {4, 0, 1, 1},
             {9, 0, 6, 1}, // past the line's end: still its last row
             {1, 1, 1, 2},
         }) {
        int cx = c.cx, cy = c.cy;
        b.GetWrappedPos(cx, cy);
        EXPECT_EQ(std::make_pair(c.wantX, c.wantY), std::make_pair(cx, cy)) << c.cx << "," << c.cy;
    }
}

TEST_F(WrappedRows, UnwrappedPosCountsTheRowsBefore)
{
    FillRows(b, {{u"abc"}, {u"de", true}, {u"fg"}});
    struct Case {
        int cx, cy, wantX, wantY;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 4, 0}, {2, 1, 5, 0}, {0, 2, 0, 1}, {2, 0, 2, 0}}) {
        int cx = c.cx, cy = c.cy;
        b.GetUnwrappedPos(cx, cy);
        EXPECT_EQ(std::make_pair(c.wantX, c.wantY), std::make_pair(cx, cy)) << c.cx << "," << c.cy;
    }
}

TEST_F(WrappedRows, PositionsCountFromTheTopRowOrFromRowZeroInHexView)
{
    FillRows(b, {{u"abc"}, {u"de", true}, {u"fg"}, {u"hi"}});
    memo.topLine = 2;
    memo.realTopLine = 1;
    int cx = 0, cy = 2;
    b.GetWrappedPos(cx, cy);
    EXPECT_EQ(3, cy);
    cx = 0, cy = 3;
    b.GetUnwrappedPos(cx, cy);
    EXPECT_EQ(2, cy);
    // The hex view keeps no top line of the text: a wrong one must not matter.
    memo.hexView = true;
    memo.realTopLine = 40;
    cx = 0, cy = 3;
    b.GetUnwrappedPos(cx, cy);
    EXPECT_EQ(2, cy);
}

// Rows that trade places (lines moved up or down) at or above the top row: the line the view
// counted for it is another now, and counting starts at row 0.
TEST_F(WrappedRows, PositionsCountFromRowZeroWhenRowsTradedPlacesAboveTheTopRow)
{
    FillRows(b, {{u"abc"}, {u"de", true}, {u"fg", true}, {u"hi"}});
    memo.topLine = 2;
    memo.realTopLine = 0;
    // Called while the pair set above is right and before the swap, so that the swap happens after
    // the count was made.
    b.TopLineCounted();
    b.SwapLines(2, 3, false); // "hi" is the second line's first row, "fg" its continuation
    int cx = 0, cy = 2;
    b.GetUnwrappedPos(cx, cy);
    EXPECT_EQ(1, cy);
    cx = 1, cy = 1;
    b.GetWrappedPos(cx, cy);
    EXPECT_EQ(2, cy);
}

TEST(BinaryPositions, EightyValuesPerRow)
{
    FakeMemoServices memo;
    memo.binary = true;
    TQXMemoStrings b(&memo);
    FillRows(b, {{std::u16string(80, u'x')}, {std::u16string(80, u'y'), true}, {u"z", true}});
    // 170 is two full rows of 80 and 10 more, so row 2, column 10. That row holds a single value,
    // and the column is not cut to it.
    int cx = 170, cy = 0;
    b.GetUnwrappedPos(cx, cy);
    EXPECT_EQ(std::make_pair(10, 2), std::make_pair(cx, cy));
    // In binary mode both directions do the same sum.
    cx = 170, cy = 0;
    b.GetWrappedPos(cx, cy);
    EXPECT_EQ(std::make_pair(10, 2), std::make_pair(cx, cy));
}

// ---------------------------------------------------------------------------------------
// Char offsets

TEST(CharOffsets, TwoPerBreakAndNoneBetweenRowsOfALine)
{
    TQXMemoStrings b;
    // The rows start at offsets 0, 2 and 6: no break before the continuation, two chars before
    // "ef".
    FillRows(b, {{u"ab"}, {u"cd", true}, {u"ef"}});
    struct Case {
        int x, y, pos;
    };
    // A column past the row's end is cut to it and a negative one raised to 0. A row past the last
    // becomes the last with its column kept: (1, 9) is 6 + 1 = 7.
    for (const Case& c : std::vector<Case>{
             {0, 2, 6}, {2, 0, 2}, {0, 1, 2}, {2, 1, 4}, {1, 2, 7}, {9, 2, 8}, {1, 9, 7}, {-3, 0, 0}}) {
        int pos = -1;
        b.GetCharPosFromXY(c.x, c.y, pos);
        EXPECT_EQ(c.pos, pos) << c.x << "," << c.y;
    }
}

TEST(CharOffsets, BinaryModeHasNoBreaks)
{
    FakeMemoServices memo;
    memo.binary = true;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"ab"}, {u"cd"}});
    int pos = -1;
    b.GetCharPosFromXY(1, 1, pos);
    // Two chars of row 0 and one of row 1, with nothing for a break.
    EXPECT_EQ(3, pos);
    int x = -1, y = -1;
    b.GetXYFromCharPos(3, x, y, false, 0);
    EXPECT_EQ(std::make_pair(1, 1), std::make_pair(x, y));
}

TEST(CharOffsets, OffsetsBackToPositions)
{
    TQXMemoStrings b;
    // The rows start at offsets 0, 4 and 6. Offsets 2 and 3 are before and inside the first break.
    FillRows(b, {{u"ab"}, {u"cd"}, {u"e", true}});
    struct Case {
        int pos, x, y;
    };
    // Offset 6 goes to the start of the continuation here, whereas GetTextPosFromHexPos gives a
    // shared place to the end of the earlier row.
    for (const Case& c : std::vector<Case>{
             {0, 0, 0},
             {2, 2, 0}, // before the break
             {3, 0, 1}, // on the break's second char: the next row's start
             {4, 0, 1},
             {6, 0, 2}, // the end of a row before its continuation passes on
             {7, 1, 2},
         }) {
        int x = -1, y = -1;
        // With false, the last argument and the incoming x and y are no starting point, and the
        // search is a fresh one.
        b.GetXYFromCharPos(c.pos, x, y, false, 0);
        EXPECT_EQ(std::make_pair(c.x, c.y), std::make_pair(x, y)) << c.pos;
    }
}

TEST(CharOffsets, PastTheEndGivesTheEndOfTheLastRow)
{
    TQXMemoStrings b;
    FillRows(b, {{u"ab"}, {u"cd"}});
    int x = -1, y = -1;
    b.GetXYFromCharPos(99, x, y, false, 0);
    EXPECT_EQ(std::make_pair(2, 1), std::make_pair(x, y));
    // An empty last row gives column 0, never -1.
    FillRows(b, {{u"ab"}, {u""}});
    b.GetXYFromCharPos(99, x, y, false, 0);
    EXPECT_EQ(std::make_pair(0, 1), std::make_pair(x, y));
    // With no rows the position becomes 0, 0; GetTextPosFromHexPos leaves it alone in that case.
    b.ClearQuick();
    b.GetXYFromCharPos(5, x, y, false, 0);
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(x, y));
}

TEST(CharOffsets, ContinuingFromAPreviousAnswerMatchesAFreshWalk)
{
    TQXMemoStrings b;
    // The rows start at 0, 3, 7, 9 and 16, so the loop passes a continuation, an empty row and
    // several breaks.
    FillRows(b, {{u"abc"}, {u"de", true}, {u""}, {u"fghij"}, {u"k"}});
    int px = 0, py = 0, prev = 0;
    for (int pos = 0; pos <= 16; ++pos) {
        int fx = -1, fy = -1;
        b.GetXYFromCharPos(pos, fx, fy, false, 0);
        int x = px, y = py;
        b.GetXYFromCharPos(pos, x, y, true, prev);
        ASSERT_EQ(std::make_pair(fx, fy), std::make_pair(x, y)) << pos;
        px = x, py = y;
        // Worked out from the answer and not taken from pos, as the two can differ: offset 6 is
        // inside a break and gives the start of row 2, whose offset is 7. The next call needs a
        // place and an offset that belong together.
        b.GetCharPosFromXY(x, y, prev);
    }
}

// The char offset of row y's start as the plain sum of the rows above.
int PlainOffset(const TQXMemoStrings& b, int y)
{
    int pos = 0;
    // The break belongs to the row above it, so the sum asks whether the next row is a
    // continuation.
    for (int r = 0; r < y; ++r)
        pos += b.GetLineLength(r) + (b.GetWrapped(r + 1) ? 0 : 2);
    return pos;
}

// The offsets come from an index of row starts that every change of rows cuts back: after
// each edit of a long document they are the plain sums of the rows above.
TEST(CharOffsets, FollowEveryEditOfALongDocument)
{
    TQXMemoStrings b;
    std::vector<std::u16string> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(std::u16string(static_cast<std::size_t>(i % 7), u'x'));
    for (const auto& r : rows)
        b.Add(r);
    auto plain = [&](int y) { return PlainOffset(b, y); };
    auto check = [&](const char* step) {
        // Looks at the start, on both sides of row 32, in the middle and at the last row. The
        // count is read anew at each check because the edits change it.
        for (int y : {0, 1, 31, 32, 33, 150, b.Count() - 1}) {
            int pos = -1;
            b.GetCharPosFromXY(0, y, pos);
            // A failed ASSERT leaves just this lambda, so the edits after it still run.
            ASSERT_EQ(plain(y), pos) << step << " row " << y;
        }
    };
    check("loaded");
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits build on each other and must stay in this order: row 90 is first made a
    // continuation and then a line's first row again.
    for (const Edit& e : std::vector<Edit>{
             {"text of a row changed", [&] { b.Put(40, u"a much longer row than before"); }},
             {"row inserted", [&] { b.Insert(5, u"new row"); }},
             {"row deleted", [&] { b.Delete(100); }},
             {"row made a continuation", [&] { b.GetLineAttribute(70)->SetWrapped(true); }},
             {"a scan's marks written on rows",
              [&] {
                  b.GetLineAttributeFromThread(20)->Braces1 = u"{";
                  // A copy, so changing it has no effect on the buffer until it is stored.
                  TAttribute marked = b.ReadLineAttribute(60);
                  marked.Indent = 4;
                  b.StoreLineAttribute(60, marked);
              }},
             {"row made a continuation by a stored attribute",
              [&] {
                  TAttribute wrapped = b.ReadLineAttribute(90);
                  wrapped.SetWrapped(true);
                  b.StoreLineAttribute(90, wrapped);
              }},
             {"a continuation made a line's first row again",
              [&] {
                  TAttribute unwrapped = b.ReadLineAttribute(90);
                  unwrapped.SetWrapped(false);
                  b.StoreLineAttribute(90, unwrapped);
              }},
             {"rows appended",
              [&] {
                  b.Add(u"tail");
                  b.Add(u"");
              }},
         }) {
        // The check after each edit also brings the totals up to date, so the next edit again
        // meets totals that it has to correct.
        e.apply();
        check(e.name);
    }
}

// The index keeps the totals above an edit and those below it, moved by the rows the edit
// added or removed: after random edits of every kind, some between two looks, the index made
// ahead partway or to the end, each offset is the plain sum of the rows above.
TEST(CharOffsets, KeptAcrossRandomEditsAsThePlainSums)
{
    TQXMemoStrings b;
    std::mt19937 random(5);
    // n must be above 0. The edits below see to that by leaving at least one row.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto text = [&] { return std::u16string(static_cast<std::size_t>(pick(9)), u'a'); };
    for (int i = 0; i < 2000; ++i)
        b.Add(text());
    for (int step = 0; step < 1500; ++step) {
        // Up to three edits run without a look between them, so a correction may have to work on
        // totals that an earlier edit has already changed.
        for (int edits = 1 + pick(3); edits > 0; --edits) {
            const int row = pick(b.Count());
            switch (pick(6)) {
            case 0:
                b.Put(row, text());
                break;
            case 1:
                b.Insert(pick(b.Count() + 1), text());
                break;
            case 2:
                if (b.Count() > 1)
                    b.Delete(row);
                break;
            case 3: {
                // Stops one before the last row, so the document cannot become empty. When row is
                // the last itself, through is smaller and nothing is removed.
                const int through = std::min(row + pick(70), b.Count() - 2);
                if (through >= row)
                    b.RemoveRowRanges({{row, through}});
                break;
            }
            case 4: {
                TAttribute a = b.ReadLineAttribute(row);
                // Turns the flag over, except that row 0 is stored as the start of a line.
                a.SetWrapped(row > 0 && !a.Wrapped());
                b.StoreLineAttribute(row, a);
                break;
            }
            default:
                // Up to 79 rows at one place, enough to move the totals below by more than one
                // step of the index.
                for (int n = pick(80); n > 0; --n)
                    b.Insert(row, text());
                break;
            }
        }
        // In half of the steps the totals are made ahead, one time in three of those to the end
        // and otherwise by fewer than 3000 rows. In the other half the lookups have to make what
        // they need.
        if (pick(2) == 0)
            b.ExtendCharOffsets(pick(3) == 0 ? INT_MAX : pick(3000));
        for (int looks = 0; looks < 3; ++looks) {
            const int y = pick(b.Count());
            int pos = -1;
            b.GetCharPosFromXY(0, y, pos);
            ASSERT_EQ(PlainOffset(b, y), pos) << "step " << step << " row " << y;
        }
    }
}

// The background thread makes the index ahead, a batch of rows per call: it reaches the last
// row, a lookup there then adds nothing, and after an edit it is made again from the edit on.
TEST(CharOffsets, MadeAheadInBatchesToTheLastRow)
{
    TQXMemoStrings b;
    for (int i = 0; i < 1000; ++i)
        b.Add(std::u16string(static_cast<std::size_t>(i % 5), u'y'));
    // Counts the calls until the index reaches the last row. The loop ends on the true result
    // alone, so a call that made no headway would keep it running.
    auto fill = [&] {
        int calls = 1;
        while (!b.ExtendCharOffsets(100))
            ++calls;
        return calls;
    };
    EXPECT_GT(fill(), 1);
    // Taken before the lookups: if the number is the same after them, they found all they needed.
    const std::size_t kept = b.CharOffsetTotalsKept();
    for (int y : {0, 31, 32, 500, 999}) {
        int pos = -1;
        b.GetCharPosFromXY(0, y, pos);
        EXPECT_EQ(PlainOffset(b, y), pos) << y;
    }
    EXPECT_EQ(b.CharOffsetTotalsKept(), kept);
    b.Insert(500, u"a new row");
    fill();
    // The rows around the insert and the last one, which is now row 1000.
    for (int y : {499, 500, 501, 1000}) {
        int pos = -1;
        b.GetCharPosFromXY(0, y, pos);
        EXPECT_EQ(PlainOffset(b, y), pos) << y;
    }
}

// A load places the rows a stretch of the file at a time and makes the totals as it goes: the
// first offset near the end asks for none, and each is the plain sum, a line cut between two
// stretches too.
TEST(CharOffsets, MadeByTheLoadAsItPlacesTheRows)
{
    std::string bytes;
    // Lines of 0 to 96 chars, one in three ended by CR LF and the others by LF. The char offsets
    // count two per break in both cases, so they are not offsets into these bytes.
    for (int i = 0; bytes.size() < 1'300'000; ++i)
        bytes += std::string(static_cast<std::size_t>(i % 97), 'y') + (i % 3 ? "\n" : "\r\n");
    TQXMemoStrings b;
    std::istringstream in(bytes);
    b.SetCodePage(65001);
    // The content comes from the stream; the name stands for no file on disk.
    b.LoadFromFile("memory.txt", true, &in);
    ASSERT_GT(b.Count(), 20000);
    // Read before the first lookup, as lookups could add totals and hide what the load had left
    // undone.
    const std::size_t kept = b.CharOffsetTotalsKept();
    // Asks for a total per 32 rows short of the end: 26000 rows need at least 812.
    EXPECT_GE(kept, static_cast<std::size_t>((b.Count() - 2) / 32)) << b.Count() << " rows";
    for (int y : {0, 31, 32, 10007, b.Count() - 2, b.Count() - 1}) {
        int pos = -1;
        b.GetCharPosFromXY(0, y, pos);
        EXPECT_EQ(PlainOffset(b, y), pos) << y;
    }
    // The totals the load made short of the last row stand below an edit near the start, where
    // the rows it added or removed moved them.
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    for (const Edit& e : std::vector<Edit>{{"a row's text", [&] { b.Put(5, u"longer than it was"); }},
                                           {"a row inserted", [&] { b.Insert(7, u"new"); }},
                                           {"a row deleted", [&] { b.Delete(9); }}}) {
        e.apply();
        // Rows far below the edits, whose totals have to be moved and not merely dropped or left.
        for (int y : {10007, b.Count() - 2, b.Count() - 1}) {
            int pos = -1;
            b.GetCharPosFromXY(0, y, pos);
            EXPECT_EQ(PlainOffset(b, y), pos) << e.name << " row " << y;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Selection length and indentation

TEST(SelectionLength, StreamColumnAndHexSelections)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    // The last row continues "fgh", so the four rows have two breaks between them.
    FillRows(b, {{u"abc"}, {u"de"}, {u"fgh"}, {u"ij", true}});
    struct Case {
        const char* name;
        int sx, sy, ex, ey;
        bool column, includeCRLF, realCRLF;
        TSysTextType type;
        int want;
    };
    // From (1, 0) to (2, 2) there are 2 + 2 + 2 chars. With two per break that makes 10, without
    // breaks 6, and with the real breaks of a Unix text 8. A column block counts its width times
    // its rows, 2 x 3 = 6, although "de" is too short to fill it, and adds no breaks.
    for (const Case& c : std::vector<Case>{
             {.name = "one row",
              .sx = 1,
              .sy = 0,
              .ex = 3,
              .ey = 0,
              .column = false,
              .includeCRLF = true,
              .realCRLF = false,
              .type = sttWindows,
              .want = 2},
             {.name = "three rows",
             .sx = 1,
             .sy = 0,
             .ex = 2,
             .ey = 2,
             .column = false,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 10},
             {.name = "reversed",
             .sx = 2,
             .sy = 2,
             .ex = 1,
             .ey = 0,
             .column = false,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 10},
             {.name = "no breaks",
             .sx = 1,
             .sy = 0,
             .ex = 2,
             .ey = 2,
             .column = false,
             .includeCRLF = false,
             .realCRLF = false,
             .type = sttWindows,
             .want = 6},
             {.name = "unix breaks",
             .sx = 1,
             .sy = 0,
             .ex = 2,
             .ey = 2,
             .column = false,
             .includeCRLF = true,
             .realCRLF = true,
             .type = sttUnix,
             .want = 8},
             {.name = "real breaks of windows",
             .sx = 1,
             .sy = 0,
             .ex = 2,
             .ey = 2,
             .column = false,
             .includeCRLF = true,
             .realCRLF = true,
             .type = sttWindows,
             .want = 10},
             {.name = "over a continuation",
             .sx = 0,
             .sy = 2,
             .ex = 1,
             .ey = 3,
             .column = false,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 4},
             {.name = "columns clamped",
             .sx = 9,
             .sy = 0,
             .ex = 9,
             .ey = 1,
             .column = false,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 4},
             {.name = "row outside",
             .sx = 0,
             .sy = 0,
             .ex = 0,
             .ey = 4,
             .column = false,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 0},
             {.name = "column block",
             .sx = 1,
             .sy = 0,
             .ex = 3,
             .ey = 2,
             .column = true,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 6},
             {.name = "column block dragged left",
             .sx = 3,
             .sy = 0,
             .ex = 1,
             .ey = 2,
             .column = true,
             .includeCRLF = true,
             .realCRLF = false,
             .type = sttWindows,
             .want = 6},
         }) {
        memo.selStartX = c.sx, memo.selStartY = c.sy, memo.selEndX = c.ex, memo.selEndY = c.ey;
        memo.columnMode = c.column;
        // The kind matters when the real breaks are asked for; the other cases count two chars per
        // break.
        b.SetSysTextType(c.type);
        EXPECT_EQ(c.want, b.SelectionLength(&memo, c.includeCRLF, c.realCRLF)) << c.name;
    }
    // The hex view has a selection of its own. The text selection of the last case is still set
    // and must not count.
    memo.hexView = true;
    memo.hexSelection = 17;
    EXPECT_EQ(17, b.SelectionLength(&memo, true, false));
}

TEST(VisualIndent, LeadingBlanksInColumnsOrPixels)
{
    FakeMemoServices memo;
    memo.cellWidth = 9;
    TQXMemoStrings b(&memo);
    // With a tab size of 4 the TAB in row 0 reaches column 4 and the space column 5, or 45 pixels
    // at 9 per cell. In row 2 the TAB after a space also ends at column 4, so the indent is 5
    // again.
    FillRows(b, {{u"\t x"}, {u""}, {u" \t "}, {u"\u00a0\u00a0y"}, {u"z"}});
    EXPECT_EQ(5, b.GetVisualIndent(0, 4, false, false));
    EXPECT_EQ(45, b.GetVisualIndent(0, 4, true, false));
    EXPECT_EQ(-1, b.GetVisualIndent(1, 4, false, false));
    EXPECT_EQ(5, b.GetVisualIndent(2, 4, false, false));
    // The last argument turns a row made of blanks alone into -1, the answer that an empty row
    // gives even without it.
    EXPECT_EQ(-1, b.GetVisualIndent(2, 4, false, true));
    // No-break spaces count as blanks.
    EXPECT_EQ(2, b.GetVisualIndent(3, 4, false, true));
    EXPECT_EQ(0, b.GetVisualIndent(4, 4, false, false));
    // There is no row 5, and the answer for it is 0 and not -1.
    EXPECT_EQ(0, b.GetVisualIndent(5, 4, false, false));
    EXPECT_EQ(2, b.GetVisualIndent(0, 0, false, false)); // a zero tab size counts a TAB as one column
}

// ---------------------------------------------------------------------------------------
// Whole logical lines

TEST_F(WrappedRows, DeleteAndInsertWholeLogicalLines)
{
    FillRows(b, {{u"a0"}, {u"a1", true}, {u"b"}, {u"c0"}, {u"c1", true}, {u"d"}});
    EXPECT_EQ(5, b.GetWrapIndex(3)); // leaves the cache on line 3
    b.DeleteLineFromReal(2);
    EXPECT_EQ((std::vector<std::u16string>{u"a0", u"a1", u"b", u"d"}), RowTexts(b));
    EXPECT_EQ(3, b.GetWrapIndex(2));
    b.InsertLineFromReal(1, u"new");
    EXPECT_EQ((std::vector<std::u16string>{u"a0", u"a1", u"new", u"b", u"d"}), RowTexts(b));
    EXPECT_EQ(4, b.GetWrapIndex(3));
    b.DeleteLineFromReal(0);
    EXPECT_EQ((std::vector<std::u16string>{u"new", u"b", u"d"}), RowTexts(b));
    EXPECT_EQ(2, b.GetWrapIndex(2));
    EXPECT_EQ("", b.CheckInvariants());
}

TEST_F(WrappedRows, DeletingTheLastSingleRowLineDoesNothing)
{
    FillRows(b, {{u"a"}, {u"b"}});
    b.DeleteLineFromReal(1);
    b.DeleteLineFromReal(7);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), RowTexts(b));
}

TEST_F(WrappedRows, InsertingPastTheEndPadsWithEmptyRows)
{
    FillRows(b, {{u"a"}, {u"a", true}});
    b.InsertLineFromReal(3, u"x");
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"a", u"", u"", u"x"}), RowTexts(b));
    EXPECT_EQ("", b.CheckInvariants());
}

// Whole-line deletes and inserts between cached lookups, checked against a list of lines.
TEST_F(WrappedRows, LineEditsKeepTheCachedLookupRight)
{
    std::mt19937 random(3);
    std::vector<std::vector<std::u16string>> lines; // the rows of each line
    std::vector<FixtureRow> rows;
    for (int l = 0; l < 12; ++l) {
        lines.push_back({});
        const int n = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < n; ++k) {
            lines.back().push_back(std::u16string(1, char16_t(u'a' + l)) + char16_t(u'0' + k));
            rows.push_back({lines.back().back(), k > 0});
        }
    }
    FillRows(b, rows);
    int name = 0;
    for (int step = 0; step < 300; ++step) {
        // May name a line up to one past the end, so the cases outside the text come up as well.
        const int line = static_cast<int>(random() % (lines.size() + 2));
        switch (random() % 3) {
        case 0: {
            // Follows the rule that a last line of one row is not deleted. A last line of several
            // rows is.
            const bool lastSingleRow = line == static_cast<int>(lines.size()) - 1 && lines.back().size() == 1;
            if (line < static_cast<int>(lines.size()) && !lastSingleRow)
                lines.erase(lines.begin() + line);
            b.DeleteLineFromReal(line);
            break;
        }
        case 1: {
            const std::u16string text = u"n" + std::u16string(1, char16_t(u'0' + name++ % 10));
            // The same padding as in the buffer: missing lines are added empty until the new one
            // fits at its number.
            while (static_cast<int>(lines.size()) < line)
                lines.push_back({u""});
            lines.insert(lines.begin() + line, {text});
            b.InsertLineFromReal(line, text);
            break;
        }
        default: {
            // The rows of the lines before are added up, and a line past the end counts one row
            // for each line beyond the last.
            int start = 0;
            for (int l = 0; l < std::min(line, static_cast<int>(lines.size())); ++l)
                start += static_cast<int>(lines[static_cast<std::size_t>(l)].size());
            if (line >= static_cast<int>(lines.size()))
                start += line - static_cast<int>(lines.size());
            ASSERT_EQ(start, b.GetWrapIndex(line)) << "step " << step;
        }
        }
        std::vector<std::u16string> texts;
        for (const auto& l : lines)
            texts.insert(texts.end(), l.begin(), l.end());
        ASSERT_EQ(texts, RowTexts(b)) << "step " << step;
        // Stands outside the switch, so it ends the steps once few lines are left. The model reads
        // lines.back(), which needs at least one.
        if (lines.size() < 3)
            break;
    }
    EXPECT_EQ("", b.CheckInvariants());
}

} // namespace
