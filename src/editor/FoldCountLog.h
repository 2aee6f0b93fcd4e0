#pragma once
// The depth and the least depth a count of a block's begins and ends stood at on each row it
// counted, in the order counted. A count below the head of a longer count of the same
// definition goes as that one went less a constant for most of its rows: it borrows that
// one's stretch of rows instead of copying it. A file whose braces do not balance holds
// blocks of millions of rows with dozens of counts nested in them, and copies of the long
// count for each held hundreds of megabytes while the fold scan ran.
//
// Rows are kept in stores shared by every log that borrows from them or copies the log: rows
// counted after a copy go behind those the copy holds, and a store goes once no log holds it.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvo {

// Whole numbers, one a row over millions of rows, in two bytes each: INT_MAX (none) and the
// values that fit take a cell, the rare one that does not (tens of thousands of blocks open)
// is kept aside.
class NarrowInts {
public:
    std::size_t Size() const noexcept { return cells_.size(); }
    // The bytes its values take (the cells and those kept aside), for the measurements.
    std::size_t Bytes() const noexcept { return Size() * sizeof(std::int16_t) + wide_.size() * sizeof(int); }
    int At(std::size_t i) const
    {
        const std::int16_t cell = cells_[i];
        return cell == kNone ? INT_MAX : cell == kWide ? wide_.at(i) : cell;
    }
    void Set(std::size_t i, int Value)
    {
        if (cells_[i] == kWide)
            wide_.erase(i);
        cells_[i] = Cell(i, Value);
    }
    void Push(int Value)
    {
        cells_.push_back(kNone);
        Set(cells_.size() - 1, Value);
    }
    // Rows added hold none.
    void Resize(std::size_t Rows)
    {
        for (std::size_t i = Rows; i < cells_.size(); ++i)
            if (cells_[i] == kWide)
                wide_.erase(i);
        cells_.resize(Rows, kNone);
    }

private:
    static constexpr std::int16_t kNone = INT16_MAX;
    static constexpr std::int16_t kWide = INT16_MIN;
    std::int16_t Cell(std::size_t i, int Value)
    {
        if (Value == INT_MAX)
            return kNone;
        if (Value > kWide && Value < kNone)
            return static_cast<std::int16_t>(Value);
        wide_[i] = Value;
        return kWide;
    }
    std::vector<std::int16_t> cells_;
    std::unordered_map<std::size_t, int> wide_;
};

class FoldCountLog {
public:
    FoldCountLog() = default;
    // A copy shares the rows; what the copy counts goes to a store of its own.
    FoldCountLog(const FoldCountLog& Other) : runs_(Other.runs_), size_(Other.size_) {}
    FoldCountLog& operator=(const FoldCountLog& Other)
    {
        if (this != &Other) {
            runs_ = Other.runs_;
            size_ = Other.size_;
            own_.reset();
        }
        return *this;
    }
    FoldCountLog(FoldCountLog&& Other) noexcept
        : runs_(std::move(Other.runs_)), own_(std::move(Other.own_)), size_(std::exchange(Other.size_, 0))
    {
        Other.runs_.clear();
    }
    FoldCountLog& operator=(FoldCountLog&& Other) noexcept
    {
        if (this != &Other) {
            runs_ = std::move(Other.runs_);
            own_ = std::move(Other.own_);
            size_ = std::exchange(Other.size_, 0);
            Other.runs_.clear();
        }
        return *this;
    }

    std::size_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    // The bytes the values of the stores it reads take, each store once.
    std::size_t StoredBytes() const
    {
        std::vector<const Store*> seen;
        std::size_t bytes = 0;
        for (const Run& r : runs_)
            if (std::find(seen.begin(), seen.end(), r.store.get()) == seen.end()) {
                seen.push_back(r.store.get());
                bytes += r.store->depths.Bytes() + r.store->lows.Bytes();
            }
        return bytes;
    }
    int Depth(std::size_t i) const
    {
        const Run& r = RunOf(i);
        return r.store->depths.At(r.at + (i - r.start)) - r.minus;
    }
    int Low(std::size_t i) const
    {
        const Run& r = RunOf(i);
        return r.store->lows.At(r.at + (i - r.start)) - r.minus;
    }

    // A row counted here.
    void Push(int Depth, int Low)
    {
        if (!own_)
            own_ = std::make_shared<Store>();
        const std::size_t at = own_->depths.Size();
        own_->depths.Push(Depth);
        own_->lows.Push(Low);
        if (!runs_.empty()) {
            Run& last = runs_.back();
            if (last.store == own_ && last.minus == 0 && last.at + last.length == at) {
                ++last.length;
                ++size_;
                return;
            }
        }
        runs_.push_back({size_, own_, at, 0, 1});
        ++size_;
    }
    // The least depth of the last row counted here (Push), once its marks are counted; before
    // the log is copied.
    void SetLastLow(int Low) { own_->lows.Set(own_->lows.Size() - 1, Low); }

    // Rows At to At + Count of From, each less Minus. A short stretch is copied: a run of its
    // own would cost more than its rows.
    void Borrow(const FoldCountLog& From, std::size_t At, std::size_t Count, int Minus)
    {
        constexpr std::size_t kShortest = 16;
        if (Count < kShortest) {
            for (std::size_t i = At; i < At + Count; ++i)
                Push(From.Depth(i) - Minus, From.Low(i) - Minus);
            return;
        }
        std::size_t k = From.RunIndex(At);
        for (std::size_t i = At; i < At + Count; ++k) {
            const Run& r = From.runs_[k];
            const std::size_t n = std::min(r.start + r.length, At + Count) - i;
            runs_.push_back({size_, r.store, r.at + (i - r.start), r.minus + Minus, n});
            size_ += n;
            i += n;
        }
    }

    // The first row from At on, before Last, whose least depth less Minus is not above zero;
    // Last when none is.
    std::size_t FirstLowAtMost(std::size_t At, std::size_t Last, int Minus) const
    {
        if (At >= Last)
            return At;
        for (std::size_t k = RunIndex(At), i = At; i < Last; ++k) {
            const Run& r = runs_[k];
            const NarrowInts& lows = r.store->lows;
            const std::size_t end = std::min(r.start + r.length, Last);
            const int limit = Minus + r.minus;
            for (; i < end; ++i)
                if (lows.At(r.at + (i - r.start)) <= limit)
                    return i;
        }
        return Last;
    }

    // Calls Visit(i, depth, low) for every row from the last to the first.
    template <class F> void EachBackward(F&& Visit) const
    {
        for (auto r = runs_.rbegin(); r != runs_.rend(); ++r) {
            const NarrowInts& depths = r->store->depths;
            const NarrowInts& lows = r->store->lows;
            for (std::size_t j = r->length; j-- > 0;)
                Visit(r->start + j, depths.At(r->at + j) - r->minus, lows.At(r->at + j) - r->minus);
        }
    }

    // Forgets the rows; the room of a store no other log holds is kept for the next count.
    void Clear() noexcept
    {
        runs_.clear();
        size_ = 0;
        if (own_ && own_.use_count() == 1) {
            own_->depths.Resize(0);
            own_->lows.Resize(0);
        } else {
            own_.reset();
        }
    }

private:
    // Two bytes a row each: a count over the giant blocks of a file whose braces do not
    // balance logs nearly every row of the document, in several stores at once.
    struct Store {
        NarrowInts depths, lows;
    };
    struct Run {
        std::size_t start; // the first row's number in this log
        std::shared_ptr<Store> store;
        std::size_t at; // where it begins in the store
        int minus;
        std::size_t length;
    };

    std::size_t RunIndex(std::size_t i) const
    {
        const auto past = std::upper_bound(runs_.begin(), runs_.end(), i,
                                           [](std::size_t row, const Run& r) { return row < r.start; });
        return static_cast<std::size_t>(past - runs_.begin()) - 1;
    }
    const Run& RunOf(std::size_t i) const { return runs_[RunIndex(i)]; }

    std::vector<Run> runs_;
    std::shared_ptr<Store> own_; // where rows counted here go
    std::size_t size_ = 0;
};

// A depth for each row of a document, INT_MAX (none) where nothing was set: the fold scan
// keeps one such column for each kind of block it found open to the last row, over millions
// of rows.
class NarrowDepths {
public:
    std::size_t Size() const noexcept { return depths_.Size(); }
    // Rows added hold none.
    void Resize(std::size_t Rows) { depths_.Resize(Rows); }
    int At(std::size_t i) const { return depths_.At(i); }
    // The row's depth becomes Depth where that is less.
    void Lower(std::size_t i, int Depth)
    {
        if (Depth < depths_.At(i))
            depths_.Set(i, Depth);
    }

private:
    NarrowInts depths_;
};

} // namespace zelvo
