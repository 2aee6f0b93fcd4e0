#include "editor/FoldCountLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace {

using zelvo::FoldCountLog;
using zelvo::NarrowDepths;

// What a log holds, row by row, as a plain list of (depth, low).
using Rows = std::vector<std::pair<int, int>>;

Rows Of(const FoldCountLog& log)
{
    Rows rows;
    for (std::size_t i = 0; i < log.Size(); ++i)
        rows.emplace_back(log.Depth(i), log.Low(i));
    return rows;
}

Rows Backward(const FoldCountLog& log)
{
    Rows rows(log.Size());
    std::size_t expected = log.Size();
    log.EachBackward([&](std::size_t i, int depth, int low) {
        EXPECT_EQ(expected - 1, i) << "rows are visited from the last up";
        expected = i;
        rows[i] = {depth, low};
    });
    EXPECT_EQ(0u, expected);
    return rows;
}

std::size_t FirstLowAtMost(const Rows& rows, std::size_t at, std::size_t last, int minus)
{
    std::size_t i = at;
    while (i < last && rows[i].second - minus > 0)
        ++i;
    return i;
}

TEST(FoldCountLog, PushedRowsReadBackWithTheirLastLowSet)
{
    FoldCountLog log;
    EXPECT_TRUE(log.Empty());
    log.Push(1, 1);
    log.Push(2, 2);
    log.SetLastLow(0);
    log.Push(3, 3);
    EXPECT_EQ((Rows{{1, 1}, {2, 0}, {3, 3}}), Of(log));
    EXPECT_EQ(Of(log), Backward(log));
    log.Clear();
    EXPECT_TRUE(log.Empty());
    log.Push(7, 6);
    EXPECT_EQ((Rows{{7, 6}}), Of(log));
}

// A long count, and counts that borrow stretches of it (less their depth's difference) with
// rows of their own between, read as copies of those rows would; so does a count that borrows
// from a borrower, and the search for where a borrowed stretch ends.
TEST(FoldCountLog, BorrowedStretchesReadAsCopies)
{
    std::mt19937 random(160);
    FoldCountLog outer;
    Rows outerRows;
    int depth = 5;
    for (int i = 0; i < 5000; ++i) {
        depth = std::max(1, depth + static_cast<int>(random() % 5) - 2);
        const int low = depth - static_cast<int>(random() % 3);
        outer.Push(depth, low);
        outerRows.emplace_back(depth, low);
    }
    ASSERT_EQ(outerRows, Of(outer));

    struct Case {
        std::size_t at, count;
        int minus;
    };
    // Short stretches (copied), long ones, one across the whole count, minus zero and not.
    const std::vector<std::vector<Case>> cases = {
        {{0, 5000, 0}},
        {{10, 3, 2}, {100, 400, 1}},
        {{0, 15, 0}, {15, 16, 0}, {31, 4000, 3}},
        {{4999, 1, -4}, {2000, 2999, -1}},
    };
    for (const auto& stretches : cases) {
        FoldCountLog inner;
        Rows innerRows;
        for (const Case& c : stretches) {
            inner.Borrow(outer, c.at, c.count, c.minus);
            for (std::size_t i = c.at; i < c.at + c.count; ++i)
                innerRows.emplace_back(outerRows[i].first - c.minus, outerRows[i].second - c.minus);
            inner.Push(-9, -9); // a row of its own between
            inner.SetLastLow(-10);
            innerRows.emplace_back(-9, -10);
        }
        EXPECT_EQ(innerRows, Of(inner));
        EXPECT_EQ(innerRows, Backward(inner));

        FoldCountLog nested;
        nested.Borrow(inner, 1, inner.Size() - 1, 1);
        Rows nestedRows;
        for (std::size_t i = 1; i < innerRows.size(); ++i)
            nestedRows.emplace_back(innerRows[i].first - 1, innerRows[i].second - 1);
        EXPECT_EQ(nestedRows, Of(nested));

        for (int minus : {-2, 0, 1, 3, 6})
            for (std::size_t at :
                 {std::size_t{0}, std::size_t{1}, innerRows.size() / 2, innerRows.size() - 1})
                EXPECT_EQ(FirstLowAtMost(innerRows, at, innerRows.size() - 1, minus),
                          inner.FirstLowAtMost(at, inner.Size() - 1, minus))
                    << "from " << at << " less " << minus;
    }
}

// A copy (the long count kept for later searches, a fold's depths) keeps the rows it was made
// with whatever the log it was copied from counts or forgets after; the log moved from is empty.
TEST(FoldCountLog, CopiesKeepTheirRowsWhenTheOriginalCountsOn)
{
    FoldCountLog log;
    for (int i = 0; i < 100; ++i)
        log.Push(i, i - 1);
    const FoldCountLog copy = log;
    const Rows kept = Of(copy);
    log.Push(1000, 1000);
    log.SetLastLow(999);
    EXPECT_EQ(kept, Of(copy));
    log.Clear();
    for (int i = 0; i < 200; ++i)
        log.Push(-i, -i);
    EXPECT_EQ(kept, Of(copy));

    FoldCountLog moved = std::move(log);
    EXPECT_EQ(200u, moved.Size());
    EXPECT_TRUE(log.Empty()); // NOLINT(bugprone-use-after-move): moved from, empty by contract
    FoldCountLog assigned;
    assigned = copy;
    assigned.Push(5, 5);
    EXPECT_EQ(kept, Of(copy));
    EXPECT_EQ(101u, assigned.Size());
}

// A count over the giant blocks of a file whose braces do not balance logs nearly every row of
// a document of millions of rows, in several stores at once: two bytes a row for each of the
// depth and the least depth, and values of any size read back as they were pushed.
TEST(FoldCountLog, KeepsARowInFourBytesAndValuesOfAnySize)
{
    const Rows wide = {
        {40000, 32767}, {INT_MAX, -32768}, {-40000, INT_MIN}, {INT_MIN, INT_MAX}, {32766, -32767}};
    FoldCountLog log;
    Rows pushed;
    for (int i = 0; i < 100000; ++i) {
        const std::pair<int, int> row =
            i % 1000 == 0 ? wide[(i / 1000) % wide.size()] : std::make_pair(i % 300, i % 7);
        log.Push(row.first, row.second);
        pushed.push_back(row);
    }
    log.SetLastLow(-70000);
    pushed.back().second = -70000;
    EXPECT_EQ(pushed, Of(log));
    EXPECT_EQ(pushed, Backward(log));
    EXPECT_EQ(FirstLowAtMost(pushed, 0, pushed.size(), 10), log.FirstLowAtMost(0, pushed.size(), 10));
    EXPECT_LE(log.StoredBytes(), 4 * pushed.size() + 8 * 1000);
}

TEST(NarrowDepths, KeepsTheLeastOfEachRowWhateverItsSize)
{
    NarrowDepths d;
    d.Resize(6);
    EXPECT_EQ(6u, d.Size());
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(INT_MAX, d.At(i)) << "a new row holds none";
    const std::vector<std::pair<int, int>> cases = {
        // set, then lowered to: the least stands
        {7, 3}, {3, 7}, {40000, 32767}, {32767, 40000}, {-40000, 1}, {1, -32768}, {INT_MIN, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        NarrowDepths one;
        one.Resize(3);
        one.Lower(1, cases[i].first);
        one.Lower(1, cases[i].second);
        EXPECT_EQ(std::min(cases[i].first, cases[i].second), one.At(1)) << i;
        EXPECT_EQ(INT_MAX, one.At(0));
        EXPECT_EQ(INT_MAX, one.At(2));
    }
    d.Lower(5, 2);
    d.Resize(10);
    EXPECT_EQ(2, d.At(5));
    EXPECT_EQ(INT_MAX, d.At(9));
}

} // namespace
