#include "textbuf/RowStartIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Sized rows beside an index of their starts, told of each change as the buffer tells it: the
// first row changed and the rows kept at the end. Size counts the rows the index reads.
struct Rows {
    std::vector<int> sizes;
    zelvo::RowStartIndex index;
    long long reads = 0;

    std::int64_t Before(int row)
    {
        return index.Before(row, Count(), [this](int r) {
            ++reads;
            return sizes[static_cast<std::size_t>(r)];
        });
    }
    std::int64_t Plain(int row) const
    {
        return std::accumulate(sizes.begin(), sizes.begin() + row, std::int64_t{0});
    }
    // Short of the last rows by Short (a load makes them so while rows still come).
    bool Fill(int rows, int Short = 0)
    {
        return index.Fill(Count(), Count() - Short, rows, [this](int r) {
            ++reads;
            return sizes[static_cast<std::size_t>(r)];
        });
    }
    int Count() const { return static_cast<int>(sizes.size()); }
    // Rows From .. From + Removed - 1 replaced by Added rows of size Size.
    void Replace(int From, int Removed, int Added, int Size)
    {
        const int kept = Count() - From - Removed;
        sizes.erase(sizes.begin() + From, sizes.begin() + From + Removed);
        sizes.insert(sizes.begin() + From, static_cast<std::size_t>(Added), Size);
        index.Changed(From, kept);
    }
};

// A key typed in a row of a long document: the index reads the rows around it again, not
// every row below it, and every start stays the plain sum of the sizes above.
TEST(RowStartIndex, AChangeReadsItsOwnRowsNotThoseBelow)
{
    Rows rows;
    for (int i = 0; i < 100000; ++i)
        rows.sizes.push_back(i % 9);
    while (!rows.Fill(1 << 14)) {
    }
    struct Case {
        const char* name;
        int from, removed, added;
    };
    for (const Case& c : {Case{"a row's text", 1000, 1, 1}, Case{"a row inserted", 2000, 0, 1},
                          Case{"rows removed", 3000, 40, 0}, Case{"rows pasted", 64, 0, 300}}) {
        rows.Replace(c.from, c.removed, c.added, 5);
        rows.reads = 0;
        while (!rows.Fill(1 << 14)) {
        }
        EXPECT_LT(rows.reads, c.added + 2 * zelvo::RowStartIndex::kStride) << c.name;
        for (const int row : {0, c.from, c.from + c.added, 50000, rows.Count() - 1, rows.Count()})
            ASSERT_EQ(rows.Plain(row), rows.Before(row)) << c.name << " row " << row;
    }
}

// Changes of every extent, several between looks, looks made partway and to the end: each
// start is the plain sum of the sizes above it, as an index made afresh gives it.
TEST(RowStartIndex, StartsAfterRandomChangesAreThePlainSums)
{
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Rows rows;
    for (int i = 0; i < 3000; ++i)
        rows.sizes.push_back(pick(7));
    for (int step = 0; step < 3000; ++step) {
        for (int changes = 1 + pick(3); changes > 0; --changes) {
            const int from = pick(rows.Count() + 1);
            const int removed = std::min(pick(3) == 0 ? pick(200) : pick(3), rows.Count() - from);
            const int added = pick(3) == 0 ? pick(200) : pick(3);
            if (rows.Count() - removed + added > 0)
                rows.Replace(from, removed, added, pick(7));
        }
        switch (pick(3)) {
        case 0:
            while (!rows.Fill(1 << 12)) {
            }
            break;
        case 1:
            rows.Fill(pick(2000), pick(2) * pick(40));
            break;
        default:
            break;
        }
        for (int looks = 0; looks < 4; ++looks) {
            const int row = pick(rows.Count() + 1);
            ASSERT_EQ(rows.Plain(row), rows.Before(row)) << "step " << step << " row " << row;
        }
        std::int64_t before = 0;
        const int reaching = rows.index.RowReaching(
            rows.Plain(rows.Count() / 2) + 1, rows.Count(),
            [&](int r) { return rows.sizes[static_cast<std::size_t>(r)]; }, before);
        ASSERT_EQ(rows.Plain(reaching), before) << "step " << step;
    }
}

} // namespace
