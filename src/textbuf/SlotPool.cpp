#include "textbuf/SlotPool.h"

#include "platform/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace zelvo {

namespace {
constexpr bool kFromHeap = ZELVO_ADDRESS_SANITIZER != 0;
} // namespace

// A slab's own record, in its first slot; the slab is aligned to its size, so a block's slab
// is its address rounded down.
struct SlotPool::Slab {
    Slab* prev = nullptr; // in room_, while the slab has a free slot
    Slab* next = nullptr;
    void* free = nullptr;  // slots given back, each holding the next
    std::size_t fresh = 1; // slots from here on were never taken
    std::size_t used = 0;
    bool inRoom = false;
};

SlotPool::SlotPool(std::size_t Slot) : slot_(Slot)
{
    if (Slot < 64 || Slot > 1024 || Slot % 16 != 0 || sizeof(Slab) > Slot)
        throw std::invalid_argument("slot size");
    slots_ = kSlabBytes / Slot;
}

void* SlotPool::Allocate()
{
    if constexpr (kFromHeap)
        return ::operator new(slot_);
    std::lock_guard guard(lock_);
    Slab* slab = room_;
    if (!slab) {
        void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!memory)
            throw std::bad_alloc();
        slab = new (memory) Slab;
        slab->inRoom = true;
        room_ = slab;
        ++slabs_;
    }
    void* block = nullptr;
    if (slab->free) {
        block = slab->free;
        slab->free = *static_cast<void**>(block);
    } else {
        block = reinterpret_cast<unsigned char*>(slab) + slab->fresh++ * slot_;
    }
    if (++slab->used == slots_ - 1) {
        room_ = slab->next;
        if (room_)
            room_->prev = nullptr;
        slab->next = slab->prev = nullptr;
        slab->inRoom = false;
    }
    return block;
}

void SlotPool::Free(void* Block) noexcept
{
    if (!Block)
        return;
    if constexpr (kFromHeap) {
        ::operator delete(Block);
        return;
    }
    std::lock_guard guard(lock_);
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(Block) & ~(kSlabBytes - 1));
    *static_cast<void**>(Block) = slab->free;
    slab->free = Block;
    --slab->used;
    if (!slab->inRoom) {
        slab->next = room_;
        if (room_)
            room_->prev = slab;
        room_ = slab;
        slab->inRoom = true;
    }
    // An empty slab goes while another has room, so that freeing and taking one block in turn
    // at a slab's edge never makes and frees a slab each time.
    if (slab->used == 0 && (slab->prev || slab->next)) {
        if (slab->prev)
            slab->prev->next = slab->next;
        else
            room_ = slab->next;
        if (slab->next)
            slab->next->prev = slab->prev;
        slab->~Slab();
        std::free(slab);
        --slabs_;
    }
}

bool SlotPool::Pooled() noexcept
{
    return !kFromHeap;
}

std::size_t SlotPool::Slabs() const
{
    std::lock_guard guard(lock_);
    return slabs_;
}

} // namespace zelvo
