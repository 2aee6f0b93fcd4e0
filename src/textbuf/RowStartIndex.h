#pragma once
// Where rows start in a sequence of sized rows (the hex units before a row, say), so that a
// lookup near the end of a document of millions of rows costs what it costs near the start.
//
// The index keeps the running total at every kStride-th row, extends itself on demand and is
// cut back from the first row a change touches: an edit costs one comparison, and the next
// lookup past it re-adds only the rows between the edit and the row it needs. A lookup is a
// binary search over the kept totals plus a walk of fewer than kStride rows.
//
// A row's size may depend on the row after it (a line-break unit exists only when the next row
// starts a line), so a change to row r also reports r: totals before r stay, the total at r
// goes. The owner serialises lookups; ChangedFrom may come from any thread.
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
    void ChangedFrom(int Row) noexcept
    {
        Row = std::max(Row, 0);
        int seen = changedFrom_.load(std::memory_order_relaxed);
        while (Row < seen && !changedFrom_.compare_exchange_weak(seen, Row, std::memory_order_relaxed)) {
        }
    }

    // The sizes are counted another way (binary rows have no break units): start over when the
    // way differs from the one the totals were made with.
    void Use(int Way)
    {
        if (Way != way_) {
            starts_.clear();
            way_ = Way;
        }
    }

    // The sum of the sizes of rows 0 .. Row - 1 (Row clamped to 0 .. Count).
    template <class SizeOf> std::int64_t Before(int Row, int Count, const SizeOf& Size)
    {
        Row = std::clamp(Row, 0, Count);
        Settle();
        const std::size_t c = static_cast<std::size_t>(Row / kStride);
        while (starts_.size() <= c)
            Extend(Count, Size);
        std::int64_t before = starts_[c];
        for (int r = static_cast<int>(c) * kStride; r < Row; ++r)
            before += Size(r);
        return before;
    }

    // The first row whose end (the sizes of the rows up to and with it) reaches Need, with the
    // sizes of the rows before it in RowBefore; Count and the sum of all sizes when none does.
    template <class SizeOf>
    int RowReaching(std::int64_t Need, int Count, const SizeOf& Size, std::int64_t& RowBefore)
    {
        Settle();
        while (starts_.empty() || (starts_.back() < Need && LastRow() + kStride <= Count))
            Extend(Count, Size);
        // The last kept total still short of Need: every row before its row ends short too.
        const auto above = std::lower_bound(starts_.begin(), starts_.end(), Need);
        const std::size_t c =
            above == starts_.begin() ? 0 : static_cast<std::size_t>(above - starts_.begin()) - 1;
        std::int64_t before = starts_[c];
        int r = static_cast<int>(c) * kStride;
        for (; r < Count; ++r) {
            const std::int64_t size = Size(r);
            if (before + size >= Need)
                break;
            before += size;
        }
        RowBefore = before;
        return r;
    }

    // Adds the totals of up to Rows more rows; true once the kept totals reach Count (or the
    // last row before it).
    template <class SizeOf> bool Fill(int Count, int Rows, const SizeOf& Size)
    {
        Settle();
        if (starts_.empty())
            Extend(Count, Size);
        for (int added = 0; LastRow() + kStride <= Count; added += kStride) {
            if (added >= Rows)
                return false;
            Extend(Count, Size);
        }
        return true;
    }

    // The number of totals kept, those a change reached dropped (a cut-back index holds fewer).
    std::size_t Kept()
    {
        Settle();
        return starts_.size();
    }

private:
    int LastRow() const noexcept { return (static_cast<int>(starts_.size()) - 1) * kStride; }

    // Drops the totals a change reached: the total at row c * kStride holds the sizes of the
    // rows before it, the last of which a change at that row can alter.
    void Settle()
    {
        const int from = changedFrom_.exchange(INT_MAX, std::memory_order_relaxed);
        if (from == INT_MAX)
            return;
        const std::size_t keep =
            static_cast<std::size_t>((static_cast<std::int64_t>(from) + kStride - 1) / kStride);
        if (starts_.size() > keep)
            starts_.resize(keep);
    }

    // Adds the next total; the caller asks only for totals at rows up to Count.
    template <class SizeOf> void Extend(int Count, const SizeOf& Size)
    {
        if (starts_.empty()) {
            starts_.push_back(0);
            return;
        }
        const int first = LastRow();
        std::int64_t total = starts_.back();
        for (int r = first; r < first + kStride && r < Count; ++r)
            total += Size(r);
        starts_.push_back(total);
    }

    std::vector<std::int64_t> starts_; // [c]: the sizes of rows 0 .. c * kStride - 1
    std::atomic<int> changedFrom_{INT_MAX};
    int way_ = -1;
};

} // namespace zelvo
