// The index of fold heads and ends against a plain model of rows: every answer is the one a
// walk up the rows gives, each head's end sought down the rows, through seeded random changes
// that cut the index back, with heads that nest, overlap, share ids and never end.
#include "textbuf/FoldSpanIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::FoldSpanIndex;

struct Row {
    std::int32_t head = 0;          // the id of the fold the row heads, 0 none
    std::vector<std::int32_t> ends; // the ids of the folds that end on it
    bool hidden = false;            // a hidden head encloses nothing
};

bool Ends(const Row& r, std::int32_t id)
{
    for (std::int32_t e : r.ends)
        if (e == id)
            return true;
    return false;
}

// The end of the fold headed on row h, h when none.
int WalkEnd(const std::vector<Row>& rows, int h)
{
    for (int L = h + 1; L < static_cast<int>(rows.size()); ++L)
        if (Ends(rows[static_cast<std::size_t>(L)], rows[static_cast<std::size_t>(h)].head))
            return L;
    return h;
}

bool WalkEnclosing(const std::vector<Row>& rows, int row, int& start, int& end)
{
    for (int h = row; h >= 0; --h) {
        const Row& r = rows[static_cast<std::size_t>(h)];
        if (r.head == 0 || r.hidden)
            continue;
        const int e = WalkEnd(rows, h);
        if (e != h && e >= row) {
            start = h;
            end = e;
            return true;
        }
    }
    return false;
}

void ScanThrough(FoldSpanIndex& index, const std::vector<Row>& rows, int through)
{
    index.Settle();
    const int count = static_cast<int>(rows.size());
    for (int L = index.ScannedTo(); L <= through && L < count; ++L) {
        const Row& r = rows[static_cast<std::size_t>(L)];
        for (std::int32_t id : r.ends)
            index.Close(id, L);
        if (r.head > 0)
            index.Open(L, r.head);
        index.ScannedThrough(L);
    }
}

// As the editor asks: the rows through the row scanned, more while an open head above waits
// for its end, hidden heads passed over.
bool IndexEnclosing(FoldSpanIndex& index, const std::vector<Row>& rows, int row, int& start, int& end)
{
    const int count = static_cast<int>(rows.size());
    int from = FoldSpanIndex::kEvery;
    for (int through = row;;) {
        ScanThrough(index, rows, through);
        bool more = false;
        const int k = index.Enclosing(row, from, count, more);
        if (more) {
            through = index.ScannedTo() + 3;
            continue;
        }
        if (k < 0)
            return false;
        if (rows[static_cast<std::size_t>(index.At(k).head)].hidden) {
            from = index.Outside(k);
            continue;
        }
        start = index.At(k).head;
        end = index.At(k).end;
        return true;
    }
}

Row RandomRow(std::mt19937& rng)
{
    Row r;
    if (rng() % 3 == 0)
        r.head = static_cast<std::int32_t>(1 + rng() % 5);
    for (unsigned n = rng() % 4 == 0 ? 1 + rng() % 2 : 0; n > 0; --n)
        r.ends.push_back(static_cast<std::int32_t>(1 + rng() % 5));
    r.hidden = rng() % 8 == 0;
    return r;
}

std::string Describe(const std::vector<Row>& rows)
{
    std::string s;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s += std::to_string(i) + ": head " + std::to_string(rows[i].head) +
             (rows[i].hidden ? " hidden" : "") + " ends";
        for (std::int32_t e : rows[i].ends)
            s += " " + std::to_string(e);
        s += "\n";
    }
    return s;
}

TEST(FoldSpanIndex, FindsWhatTheWalkUpTheRowsFindsThroughRandomChanges)
{
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Row> rows(5 + rng() % 40);
        for (Row& r : rows)
            r = RandomRow(rng);
        FoldSpanIndex index;
        for (int step = 0; step < 120; ++step) {
            // A change: a row's marks, a row put in or taken out; the index is told its row.
            const int count = static_cast<int>(rows.size());
            const int at = static_cast<int>(rng() % static_cast<unsigned>(count));
            bool told = true;
            switch (rng() % 4) {
            case 0:
                rows[static_cast<std::size_t>(at)] = RandomRow(rng);
                break;
            case 1:
                rows.insert(rows.begin() + at, RandomRow(rng));
                break;
            case 2:
                if (count > 1)
                    rows.erase(rows.begin() + at);
                break;
            default: // a hidden mark only: the index keeps no such mark and is told nothing
                rows[static_cast<std::size_t>(at)].hidden = !rows[static_cast<std::size_t>(at)].hidden;
                told = false;
                break;
            }
            if (told)
                index.ChangedFrom(at);
            // Two changes before the next question: the lower row counts.
            if (rng() % 4 == 0)
                index.ChangedFrom(static_cast<int>(rng() % rows.size()));
            // Questions about a few rows, in any order; the scan goes as far as they need.
            for (int q = 0; q < 4; ++q) {
                const int row = static_cast<int>(rng() % rows.size());
                int ws = -1, we = -1, s = -1, e = -1;
                const bool walked = WalkEnclosing(rows, row, ws, we);
                const bool found = IndexEnclosing(index, rows, row, s, e);
                ASSERT_EQ(found, walked) << "seed " << seed << " step " << step << " row " << row << "\n"
                                         << Describe(rows);
                if (walked) {
                    ASSERT_EQ(s, ws) << "seed " << seed << " step " << step << " row " << row << "\n"
                                     << Describe(rows);
                    ASSERT_EQ(e, we) << "seed " << seed << " step " << step << " row " << row << "\n"
                                     << Describe(rows);
                }
            }
            // Scanned to the end, every head is in the index with the walk's end.
            if (step % 10 == 9) {
                ScanThrough(index, rows, static_cast<int>(rows.size()));
                std::size_t k = 0;
                for (int h = 0; h < static_cast<int>(rows.size()); ++h) {
                    if (rows[static_cast<std::size_t>(h)].head == 0)
                        continue;
                    ASSERT_LT(k, index.Size()) << "seed " << seed << " step " << step;
                    EXPECT_EQ(index.At(static_cast<int>(k)).head, h) << "seed " << seed << " step " << step;
                    const int walkEnd = WalkEnd(rows, h);
                    EXPECT_EQ(index.At(static_cast<int>(k)).end,
                              walkEnd == h ? FoldSpanIndex::kOpen : walkEnd)
                        << "seed " << seed << " step " << step << " head " << h << "\n"
                        << Describe(rows);
                    EXPECT_EQ(index.HeadAt(h), static_cast<int>(k));
                    ++k;
                }
                EXPECT_EQ(k, index.Size()) << "seed " << seed << " step " << step;
            }
        }
    }
}

// The walk for the fold around a row steps only through the heads whose folds reach past the
// ones before: a row below ten thousand closed folds is answered in a step or two, the cost
// that kept the window waiting being a walk over them all.
TEST(FoldSpanIndex, StepsOverClosedFoldsAtOnce)
{
    FoldSpanIndex index;
    // One fold around everything (id 1), ten thousand small ones inside (id 2), the row asked
    // about below the last of them.
    std::vector<Row> rows;
    rows.push_back({1, {}, false});
    for (int i = 0; i < 10000; ++i) {
        rows.push_back({2, {}, false});
        rows.push_back({0, {2}, false});
    }
    rows.push_back({0, {}, false});
    rows.push_back({0, {1}, false});
    int s = -1, e = -1;
    ASSERT_TRUE(IndexEnclosing(index, rows, 20001, s, e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 20002);
    const int last = static_cast<int>(index.Size()) - 1;
    bool more = false;
    // From the last small fold one link leads to the outer one.
    EXPECT_EQ(index.At(last).after, 0);
    EXPECT_EQ(index.Enclosing(20001, FoldSpanIndex::kEvery, static_cast<int>(rows.size()), more), 0);
}

} // namespace
