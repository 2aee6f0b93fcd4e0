#pragma once
// Where rows start in a sequence of sized rows (the hex units before a row, say), so that a
// lookup near the end of a document of millions of rows costs what it costs near the start.
//
// The index keeps running totals at rows at most kStride apart, extends itself on demand and,
// after a change, keeps what the change did not reach: the totals above its first row as they
// were, and those among the rows it left standing at the end, relative to the first of them, as
// a tail moved by the rows added or removed. The next lookup past the change re-adds the rows
// between the change and the tail, then the tail joins the totals above: a key typed near the
// start of a document of millions of rows costs its own rows and one pass over the kept totals,
// not a walk of every row below it. A lookup is a binary search over the kept totals plus a walk
// of fewer than kStride rows.
//
// A row's size may depend on the row after it (a line-break unit exists only when the next row
// starts a line), so a change to row r also reports r: totals before r stay, the total at r
// goes. The owner serialises lookups; Changed may come from any thread.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

namespace zelvo {

class RowStartIndex {
public:
    static constexpr int kStride = 32;

    // Rows from Row on may have changed, or rows were added or removed there.
    void ChangedFrom(int Row) noexcept { Changed(Row, 0); }

    // Rows from First on changed, or rows were added or removed there, but for the last
    // KeptAtEnd rows, which stand as they stood. Changes met before the index looks again
    // count as one: the least first row, the fewest rows kept.
    void Changed(int First, int KeptAtEnd) noexcept
    {
        const std::uint64_t told = Pack(std::max(First, 0), std::max(KeptAtEnd, 0));
        std::uint64_t seen = change_.load(std::memory_order_relaxed);
        for (;;) {
            const std::uint64_t both =
                Pack(std::min(FirstOf(seen), FirstOf(told)), std::min(KeptOf(seen), KeptOf(told)));
            if (both == seen || change_.compare_exchange_weak(seen, both, std::memory_order_relaxed))
                return;
        }
    }

    // The sizes are counted another way (binary rows have no break units): start over when the
    // way differs from the one the totals were made with.
    void Use(int Way)
    {
        if (Way != way_) {
            starts_.clear();
            tail_.clear();
            way_ = Way;
        }
    }

    // The sum of the sizes of rows 0 .. Row - 1 (Row clamped to 0 .. Count).
    template <class SizeOf> std::int64_t Before(int Row, int Count, const SizeOf& Size)
    {
        Row = std::clamp(Row, 0, Count);
        Settle(Count);
        while (starts_.empty() || Row - starts_.back().row >= kStride)
            Extend(Count, Size);
        const auto at = std::upper_bound(starts_.begin(), starts_.end(), Row,
                                         [](int r, const Start& s) { return r < s.row; }) -
                        1;
        std::int64_t before = at->total;
        for (int r = at->row; r < Row; ++r)
            before += Size(r);
        return before;
    }

    // The first row whose end (the sizes of the rows up to and with it) reaches Need, with the
    // sizes of the rows before it in RowBefore; Count and the sum of all sizes when none does.
    template <class SizeOf>
    int RowReaching(std::int64_t Need, int Count, const SizeOf& Size, std::int64_t& RowBefore)
    {
        Settle(Count);
        while (starts_.empty() || (starts_.back().total < Need && !Whole(Count)))
            Extend(Count, Size);
        // The last kept total still short of Need: every row before its row ends short too.
        const auto above = std::lower_bound(starts_.begin(), starts_.end(), Need,
                                            [](const Start& s, std::int64_t n) { return s.total < n; });
        const Start& from = above == starts_.begin() ? starts_.front() : *(above - 1);
        std::int64_t before = from.total;
        int r = from.row;
        for (; r < Count; ++r) {
            const std::int64_t size = Size(r);
            if (before + size >= Need)
                break;
            before += size;
        }
        RowBefore = before;
        return r;
    }

    // Adds the totals of up to about Rows more rows of the Count there are, to row Upto at the
    // most; true once the kept totals reach Upto (or the last row before it).
    template <class SizeOf> bool Fill(int Count, int Upto, int Rows, const SizeOf& Size)
    {
        Settle(Count);
        Upto = std::min(Upto, Count);
        if (starts_.empty())
            Extend(Upto, Size);
        for (int added = 0; !Whole(Upto); added += kStride) {
            if (added >= Rows)
                return false;
            Extend(Upto, Size);
        }
        return true;
    }

    // The number of totals kept from the first row on, those a change reached dropped (a
    // cut-back index holds fewer).
    std::size_t Kept() const
    {
        const int first = FirstOf(change_.load(std::memory_order_relaxed));
        return static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), first,
                                                         [](const Start& s, int r) { return s.row < r; }) -
                                        starts_.begin());
    }

private:
    // The sizes of the rows before Row.
    struct Start {
        int row;
        std::int64_t total;
    };
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    static constexpr std::uint64_t Pack(int First, int Kept) noexcept
    {
        return std::uint64_t{static_cast<std::uint32_t>(First)} << 32 | static_cast<std::uint32_t>(Kept);
    }
    static constexpr int FirstOf(std::uint64_t Change) noexcept
    {
        return Change == kNone ? INT_MAX : static_cast<int>(Change >> 32);
    }
    static constexpr int KeptOf(std::uint64_t Change) noexcept
    {
        return Change == kNone ? INT_MAX : static_cast<int>(Change & 0xffffffffu);
    }

    // Every row up to Upto has its total, the last fewer than kStride rows before Upto.
    bool Whole(int Upto) const noexcept
    {
        return tail_.empty() && !starts_.empty() && starts_.back().row + kStride > Upto;
    }

    // Takes in the changes told since the last look, Count the rows there are now (the rows
    // kept at the end are counted from the last row, wherever the totals reached): the totals above the first
    // changed row stay, those from the first of the rows kept at the end on make the tail (the tail of an
    // earlier change, not yet joined, where those above reach no row kept).
    void Settle(int Count)
    {
        const std::uint64_t change = change_.exchange(kNone, std::memory_order_relaxed);
        const int before = rows_;
        rows_ = Count;
        if (change == kNone)
            return;
        const int first = FirstOf(change);
        const int kept = std::max(0, std::min({KeptOf(change), Count - first, before - first}));
        const int keptFrom = before - kept; // in the rows as they stood
        const int moved = Count - before;
        auto byRow = [](const Start& s, int r) { return s.row < r; };
        spare_.clear();
        if (kept > 0) {
            const auto inStarts = std::lower_bound(starts_.begin(), starts_.end(), keptFrom, byRow);
            const auto inTail = std::lower_bound(tail_.begin(), tail_.end(), keptFrom, byRow);
            const bool fromStarts = inStarts != starts_.end();
            const auto from = fromStarts ? inStarts : inTail;
            const auto end = fromStarts ? starts_.end() : tail_.end();
            if (from != end) {
                const std::int64_t base = from->total;
                spare_.reserve(static_cast<std::size_t>(end - from));
                for (auto s = from; s != end; ++s)
                    spare_.push_back({s->row + moved, s->total - base});
            }
        }
        tail_.swap(spare_);
        // The total at row 0 is none whatever changed.
        const auto cut = std::lower_bound(starts_.begin(), starts_.end(), std::max(first, 1), byRow);
        starts_.erase(cut, starts_.end());
    }

    // Adds the next total, or joins the tail once the rows before it are counted; the caller
    // asks only for totals at rows up to Count.
    template <class SizeOf> void Extend(int Count, const SizeOf& Size)
    {
        if (starts_.empty()) {
            starts_.push_back({0, 0});
            return;
        }
        const Start last = starts_.back();
        const bool join = !tail_.empty() && last.row + kStride >= tail_.front().row;
        const int to = join ? tail_.front().row : std::min(last.row + kStride, Count);
        std::int64_t total = last.total;
        for (int r = last.row; r < to; ++r)
            total += Size(r);
        if (!join) {
            starts_.push_back({to, total});
            return;
        }
        if (to == last.row)
            starts_.pop_back();
        starts_.reserve(starts_.size() + tail_.size());
        for (const Start& s : tail_)
            starts_.push_back({s.row, s.total + total});
        tail_.clear();
    }

    std::vector<Start> starts_; // from row 0 on, each at most kStride rows after the one before
    std::vector<Start> tail_;   // rows kept below a change, their totals from the first one's
    std::vector<Start> spare_;  // the next tail's room
    std::atomic<std::uint64_t> change_{kNone};
    int rows_ = 0; // the rows there were when the index last looked
    int way_ = -1;
};

} // namespace zelvo
