#pragma once
// Where the folds of a document begin and end, so that the fold around a row is found without
// walking the rows between: the heads in row order, each with its end once a scan from the top
// has passed it, and two links that skip the heads which cannot enclose a row.
//
// A head's end is the first row below it that ends its id (the rows say which ids end on
// them); a head whose end no row gives encloses nothing. The index learns this by a scan that
// goes down the rows once (Open and Close, row by row, through ScannedThrough), extended on
// demand. Heads need not nest: ids decide, and the links hold for any overlap.
//
// Every change of rows or of a row's fold marks cuts the index back to that row (ChangedFrom,
// from any thread; applied by Settle): heads from it on are forgotten and heads above it whose
// end lay at or below it are open again, so that what the index says is what a scan of the
// rows as they are now would say. The scan then goes on from there. An edit costs a comparison,
// and the next question re-reads only the rows between the edit and the rows it asks about.
//
// The links, for a head k: Before is the latest head above it whose fold reaches k's row (still
// open when the scan reached the row, or ended on it), After the latest one above it still open
// when k's end was found. The heads between Before and k ended above k's head; those between
// After and k ended no later than k's end. A walk for the
// fold around a row therefore steps from a head that cannot enclose it to a later-ending one,
// never through the heads whose folds closed in between: as many steps as folds nest there.
//
// The owner serialises everything but ChangedFrom (the buffer's lock).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

namespace zelvo {

class FoldSpanIndex {
public:
    static constexpr int kOpen = -1; // a head whose end the scan has not found (yet)

    struct Span {
        int head = 0;
        int end = kOpen;
        std::int32_t id = 0;
        int before = -1; // see above; -1: none
        int after = -1;
    };

    // Rows from Row on changed, or rows came or went there. Any thread.
    void ChangedFrom(int Row) noexcept
    {
        Row = std::max(Row, 0);
        int seen = changedFrom_.load(std::memory_order_relaxed);
        while (Row < seen && !changedFrom_.compare_exchange_weak(seen, Row, std::memory_order_relaxed)) {
        }
    }

    // Applies the changes told since the last call.
    void Settle()
    {
        if (changedFrom_.load(std::memory_order_relaxed) == INT_MAX)
            return;
        CutBack(changedFrom_.exchange(INT_MAX, std::memory_order_relaxed));
    }

    // The rows above this one have been scanned.
    int ScannedTo() const { return scannedTo_; }
    // The scan, one row at a time from ScannedTo: first the ids that end on the row, then the
    // head on it (a row may end folds above and begin its own), then ScannedThrough.
    void Close(std::int32_t Id, int Row)
    {
        const auto found = openById_.find(Id);
        if (found == openById_.end())
            return;
        if (closedRow_ != Row) {
            closedRow_ = Row;
            lastClosedOnRow_ = -1;
        }
        for (int k : found->second) {
            Span& s = spans_[static_cast<std::size_t>(k)];
            s.end = Row;
            lastClosedOnRow_ = std::max(lastClosedOnRow_, k);
            open_.erase(k);
            const auto above = open_.lower_bound(k);
            s.after = above == open_.begin() ? -1 : *std::prev(above);
        }
        openById_.erase(found);
    }
    void Open(int Row, std::int32_t Id)
    {
        const int k = static_cast<int>(spans_.size());
        // A fold that ended on this very row encloses it too.
        const int before =
            std::max(open_.empty() ? -1 : *open_.rbegin(), closedRow_ == Row ? lastClosedOnRow_ : -1);
        spans_.push_back({Row, kOpen, Id, before, -1});
        open_.insert(open_.end(), k);
        openById_[Id].push_back(k);
    }
    void ScannedThrough(int Row) { scannedTo_ = Row + 1; }

    static constexpr int kEvery = INT_MAX; // Enclosing's From for every head at or above Row

    // How many times a change cut the index back: an entry number found before a cut may
    // name another head after it.
    std::uint64_t Cuts() const { return cuts_; }

    // The fold around Row among the heads up to entry From (kEvery: every head at or above Row):
    // the latest head whose end is at or below Row. Needs the rows through Row scanned. An open
    // head above Row may still end below it: then the answer waits for more rows (More is set,
    // -1 returned) unless the scan reached Count, the end of the rows, where an open head
    // encloses nothing. -1 when no fold encloses Row.
    int Enclosing(int Row, int From, int Count, bool& More) const
    {
        More = false;
        int k = From;
        if (k == kEvery) {
            const auto past = std::upper_bound(spans_.begin(), spans_.end(), Row,
                                               [](int r, const Span& s) { return r < s.head; });
            k = static_cast<int>(past - spans_.begin()) - 1;
        }
        while (k >= 0) {
            const Span& s = spans_[static_cast<std::size_t>(k)];
            if (s.end >= Row)
                return k;
            if (s.end != kOpen) {
                k = s.after;
                continue;
            }
            if (scannedTo_ < Count) {
                More = true;
                return -1;
            }
            k = s.before;
        }
        return -1;
    }
    // The entry of the head on Row, -1 when the scan found none there.
    int HeadAt(int Row) const
    {
        const auto at = std::lower_bound(spans_.begin(), spans_.end(), Row,
                                         [](const Span& s, int r) { return s.head < r; });
        return at != spans_.end() && at->head == Row ? static_cast<int>(at - spans_.begin()) : -1;
    }
    // The entry to go on from when the fold Enclosing found does not count (a hidden head):
    // every later-starting head above it ended before its head.
    int Outside(int k) const { return spans_[static_cast<std::size_t>(k)].before; }
    const Span& At(int k) const { return spans_[static_cast<std::size_t>(k)]; }
    std::size_t Size() const { return spans_.size(); }

    // What the index holds on the heap, in bytes (the containers' own bookkeeping estimated).
    std::size_t MemoryBytes() const
    {
        // The deque's blocks of 512 bytes, and a pointer to each.
        constexpr std::size_t perBlock = std::max<std::size_t>(1, 512 / sizeof(Span));
        const std::size_t blocks = spans_.size() / perBlock + 1;
        std::size_t bytes = blocks * (perBlock * sizeof(Span) + sizeof(void*));
        bytes += open_.size() * (sizeof(int) + 4 * sizeof(void*));
        bytes += openById_.bucket_count() * sizeof(void*);
        for (const auto& [id, list] : openById_)
            bytes += sizeof(id) + sizeof(list) + 2 * sizeof(void*) + list.capacity() * sizeof(int);
        return bytes;
    }

private:
    void CutBack(int Row)
    {
        if (Row >= scannedTo_)
            return;
        ++cuts_;
        scannedTo_ = Row;
        closedRow_ = -1;
        const auto past = std::lower_bound(spans_.begin(), spans_.end(), Row,
                                           [](const Span& s, int r) { return s.head < r; });
        spans_.erase(past, spans_.end());
        // The heads open at Row: those still open, and those whose end the cut took. Found by
        // the links from the last head above Row, as Enclosing walks.
        open_.clear();
        openById_.clear();
        std::vector<int> reopened;
        for (int k = static_cast<int>(spans_.size()) - 1; k >= 0;) {
            Span& s = spans_[static_cast<std::size_t>(k)];
            if (s.end != kOpen && s.end < Row) {
                k = s.after;
                continue;
            }
            s.end = kOpen;
            s.after = -1;
            reopened.push_back(k);
            k = s.before;
        }
        for (auto k = reopened.rbegin(); k != reopened.rend(); ++k) {
            open_.insert(open_.end(), *k);
            openById_[spans_[static_cast<std::size_t>(*k)].id].push_back(*k);
        }
    }

    // By head row. A deque: a million heads in a vector held as much again in room to grow.
    std::deque<Span> spans_;
    std::set<int> open_; // the entries of the heads the scan found no end for yet
    std::unordered_map<std::int32_t, std::vector<int>> openById_;
    int scannedTo_ = 0;
    std::uint64_t cuts_ = 0;
    // The row the scan last closed folds on, and the latest head of those it closed there.
    int closedRow_ = -1;
    int lastClosedOnRow_ = -1;
    std::atomic<int> changedFrom_{INT_MAX};
};

} // namespace zelvo
