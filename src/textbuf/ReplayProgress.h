#pragma once
// The progress of a replay over many lines, told to the editor (UndoHost::WorkProgress) so
// that the window can show it as it shows a load: (0, Total) first, then every kStep items,
// and (-1, 0) when the replay ends, also through an exception. A replay of fewer than
// kAbove items tells nothing.
#include "textbuf/UndoHost.h"

#include <cstddef>

namespace zelvo {

class ReplayProgress {
public:
    static constexpr std::ptrdiff_t kAbove = 100'000;
    static constexpr std::ptrdiff_t kStep = 1 << 16;

    ReplayProgress(UndoHost* Host, std::ptrdiff_t Total)
        : host_(Total >= kAbove ? Host : nullptr), total_(Total)
    {
        if (host_)
            host_->WorkProgress(0, total_);
    }
    ~ReplayProgress()
    {
        if (host_)
            host_->WorkProgress(-1, 0);
    }
    ReplayProgress(const ReplayProgress&) = delete;
    ReplayProgress& operator=(const ReplayProgress&) = delete;

    // Done items of the whole, told once a step more is done.
    void At(std::ptrdiff_t Done)
    {
        if (host_ && Done - told_ >= kStep) {
            told_ = Done;
            host_->WorkProgress(Done, total_);
        }
    }

private:
    UndoHost* host_;
    std::ptrdiff_t total_;
    std::ptrdiff_t told_ = 0;
};

} // namespace zelvo
