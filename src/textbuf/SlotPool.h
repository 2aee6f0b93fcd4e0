#pragma once
// Blocks of one size for objects that a document holds by the million (the rows' own
// attributes): they are cut from slabs of equal slots, without the heap's header of each block
// and its rounding, which cost an eighth of a 128-byte attribute. A slab that empties goes back
// to the heap while another one has room. Safe for any thread. Under AddressSanitizer the
// blocks come from the heap, so that a use after free is still found.
#include <cstddef>
#include <mutex>

namespace zelvo {

class SlotPool {
public:
    // Slot is the size of every block: a multiple of 16, from 64 up to 1,024.
    explicit SlotPool(std::size_t Slot);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    // Blocks still taken are left to the process's end, as the heap's would be.
    ~SlotPool() = default;

    void* Allocate();
    void Free(void* Block) noexcept;

    // Whether blocks come from slabs (not under AddressSanitizer).
    static bool Pooled() noexcept;
    // The slabs held (for measurements and tests).
    std::size_t Slabs() const;
    static constexpr std::size_t kSlabBytes = std::size_t{1} << 16;

private:
    struct Slab;
    std::size_t slot_;
    std::size_t slots_ = 0; // per slab, the first holding the slab's own record
    Slab* room_ = nullptr;  // slabs with a free slot
    std::size_t slabs_ = 0;
    mutable std::mutex lock_;
};

} // namespace zelvo
