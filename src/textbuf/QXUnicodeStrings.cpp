/*
 * Stores lists of UTF-16 text compactly and gives them list operations: load, save, sort, search,
 * and objects tied to items. A WideText packs a pointer, a length and a few flag bits into one
 * 64-bit word. A RowText packs a row into 32 bits that name either bytes in a shared arena or a
 * WideText in the RowRecords table. Rows borrow chars from TextBlocks until an edit gives them a
 * block of their own, and narrow rows are widened at the first View. TElWideStrings builds its
 * operations on a few virtual calls, which TElWideStringList backs with parallel arrays of rows,
 * slot words and extra words. Readers may run beside one another, so words that a reader replaces
 * are exchanged atomically, and rows must be released before the blocks they borrow from are
 * freed.
 */
#include "textbuf/QXUnicodeStrings.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace zelvo {

namespace {

// Writes n narrow chars (one byte each) from bytes to out, widened.
void WidenNarrow(const void* bytes, std::size_t n, char16_t* out) noexcept
{
    // Read as unsigned char so that byte 0xE9 becomes 0x00E9; a signed char would be extended to
    // 0xFFE9.
    const auto* from = static_cast<const unsigned char*>(bytes);
    std::copy(from, from + n, out);
}

} // namespace

// Replaces everything in the word but the owner's bits, the narrow bit included. len is either a
// borrowed length or the mark kOwnBlock, which says that the address is a Block with its length in
// its header.
void WideText::SetWord(const void* p, std::uint64_t len)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    // The word keeps 48 bits of address: what the system hands a user process on every
    // machine this runs on. A wider address would be corrupted, so it is refused loudly.
    if (address & ~kPointerMask)
        throw std::bad_alloc();
    word_ = (word_ & kOwnerMask) | (len << kLengthShift) | address;
}

// Makes sure the text has a block of its own with room for n chars, keeping its present chars but
// not raising its length; callers write the chars first and set the length after. Any pointer from
// Chars() taken before the call may be stale after it.
void WideText::Reserve(std::size_t n, bool exact)
{
    if (n > static_cast<std::size_t>(INT32_MAX / 2))
        throw std::length_error("text row too long");
    if (HasOwnBlock()) {
        Block* block = OwnBlock();
        const auto cap = static_cast<std::size_t>(block->capacity);
        if (cap >= n)
            return;
        // Growth by half plus 8 keeps repeated inserts from reallocating each time: a full block
        // of 10 asked for 11 gets max(11, 23) = 23. An exact request gets just n.
        std::size_t newCap = exact ? n : std::max(n, cap + cap / 2 + 8);
        newCap = std::min(newCap, static_cast<std::size_t>(INT32_MAX / 2));
        void* p = std::realloc(block, sizeof(Block) + newCap * sizeof(char16_t));
        if (!p)
            throw std::bad_alloc();
        static_cast<Block*>(p)->capacity = static_cast<std::int32_t>(newCap);
        SetWord(p, kOwnBlock);
        return;
    }
    // Empty or borrowed: the first block of its own, holding the borrowed chars.
    const std::uint64_t w = word_;
    const auto oldLength = static_cast<std::size_t>((w >> kLengthShift) & kLengthMask);
    // The first block has no slack even when exact is false; the growth by half starts with the
    // next reallocation. It is never smaller than the borrowed text, which is copied whole.
    const std::size_t newCap = std::max(n, oldLength);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + newCap * sizeof(char16_t)));
    if (!block)
        throw std::bad_alloc();
    block->length = static_cast<std::int32_t>(oldLength);
    block->capacity = static_cast<std::int32_t>(newCap);
    if (IsNarrow(w)) {
        WidenNarrow(reinterpret_cast<const void*>(w & kPointerMask), oldLength,
                    reinterpret_cast<char16_t*>(block + 1));
    } else if (oldLength > 0) {
        std::memcpy(block + 1, ViewOf(w).data(), oldLength * sizeof(char16_t));
    }
    try {
        SetWord(block, kOwnBlock);
    } catch (...) {
        // SetWord throws before it writes, so the word still names the borrowed chars and the new
        // block has no other holder.
        std::free(block);
        throw;
    }
}

// Gives a narrow text a wide block while other readers may be doing the same, and returns the word
// that won. w is the word as the caller loaded it; the exchange succeeds only if the word has not
// changed since.
std::uint64_t WideText::Widen(std::uint64_t w) const
{
    const auto n = static_cast<std::size_t>((w >> kLengthShift) & kLengthMask);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + n * sizeof(char16_t)));
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    if (!block || (address & ~kPointerMask)) {
        std::free(block);
        throw std::bad_alloc();
    }
    block->length = static_cast<std::int32_t>(n);
    block->capacity = static_cast<std::int32_t>(n);
    WidenNarrow(reinterpret_cast<const void*>(w & kPointerMask), n, reinterpret_cast<char16_t*>(block + 1));
    // The new word is built aside, not with SetWord, because other threads may be loading word_:
    // they must find either the narrow word or the finished wide one. The release half of the
    // exchange makes the block's chars visible with it.
    const std::uint64_t wide = (w & kOwnerMask) | (kOwnBlock << kLengthShift) | address;
    std::uint64_t seen = w;
    if (std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word_))
            .compare_exchange_strong(seen, wide, std::memory_order_acq_rel, std::memory_order_acquire))
        return wide;
    std::free(block); // another reader widened it first: its block stays
    return seen;
}

// Reads without changing the text: a wide text is viewed where it lies, a narrow one is widened
// into Scratch. The view may point into Scratch, so it ends when Scratch is next changed.
std::u16string_view WideText::Read(std::u16string& Scratch) const
{
    const std::uint64_t w = Load();
    if (!IsNarrow(w))
        return ViewOf(w);
    Scratch.resize(static_cast<std::size_t>((w >> kLengthShift) & kLengthMask));
    WidenNarrow(reinterpret_cast<const void*>(w & kPointerMask), Scratch.size(), Scratch.data());
    return Scratch;
}

// Replaces the whole text. s must not lie in this text's own block, as that block may be freed
// before the copy; it may lie in chars the text merely borrows.
void WideText::Assign(std::u16string_view s)
{
    if (s.empty()) {
        Release();
        return;
    }
    // A shrinking text keeps its block unless it would waste more than half of it; a
    // borrowed text is dropped, not copied, as all of it is overwritten.
    if (!HasOwnBlock() || OwnBlock()->capacity < static_cast<std::int64_t>(s.size()) ||
        OwnBlock()->capacity > 2 * static_cast<std::int64_t>(s.size()) + 8) {
        Release();
    }
    Reserve(s.size(), true);
    std::memcpy(Chars(), s.data(), s.size() * sizeof(char16_t));
    OwnBlock()->length = static_cast<std::int32_t>(s.size());
}

// Opens a gap at pos and fills it; a pos past the end appends. s must not lie in this text's own
// block, since Reserve may move the block and the gap shifts its chars.
void WideText::Insert(std::size_t pos, std::u16string_view s)
{
    if (s.empty())
        return;
    const std::size_t len = static_cast<std::size_t>(Length());
    pos = std::min(pos, len);
    Reserve(len + s.size(), false);
    char16_t* c = Chars();
    // memmove, because the tail and its new place overlap whenever the tail is longer than s.
    std::memmove(c + pos + s.size(), c + pos, (len - pos) * sizeof(char16_t));
    std::memcpy(c + pos, s.data(), s.size() * sizeof(char16_t));
    OwnBlock()->length = static_cast<std::int32_t>(len + s.size());
}

// Removes up to n chars from pos. Erasing all of them goes back to the empty word and frees the
// block, so no block is kept for an empty text.
void WideText::Erase(std::size_t pos, std::size_t n)
{
    const std::size_t len = static_cast<std::size_t>(Length());
    if (pos >= len || n == 0)
        return;
    // Written as a comparison with len - pos, so a huge n meaning "to the end" cannot overflow a
    // sum.
    n = std::min(n, len - pos);
    if (n == len) {
        Release();
        return;
    }
    // For a text with its own block this changes nothing; a borrowed text is copied first, because
    // the chars it borrows are not its to shift.
    Reserve(len, true);
    char16_t* c = Chars();
    std::memmove(c + pos, c + pos + n, (len - pos - n) * sizeof(char16_t));
    OwnBlock()->length = static_cast<std::int32_t>(len - n);
}

// Writes s over the chars from pos, lengthening the text where s runs past its end: "abcd" with
// "XYZ" at 3 gives "abcXYZ". A pos past the end is pulled back to the end, so no gap of unset
// chars arises.
void WideText::Overwrite(std::size_t pos, std::u16string_view s)
{
    if (s.empty())
        return;
    const std::size_t len = static_cast<std::size_t>(Length());
    pos = std::min(pos, len);
    const std::size_t end = pos + s.size();
    // An overwrite that stays inside the text needs no slack; one that lengthens it is treated as
    // typing and gets the room for growth.
    Reserve(std::max(end, len), end <= len);
    std::memcpy(Chars() + pos, s.data(), s.size() * sizeof(char16_t));
    OwnBlock()->length = static_cast<std::int32_t>(std::max(len, end));
}

// Cuts the text to its first n chars without copying. A borrowed text stays borrowed with a
// smaller length, so cutting costs no block.
void WideText::KeepFirst(std::size_t n)
{
    const std::uint64_t w = Load();
    if (n >= static_cast<std::size_t>(Length()))
        return;
    if (n == 0) {
        Release();
    } else if (HasOwnBlock(w)) {
        OwnBlock()->length = static_cast<std::int32_t>(n);
    } else {
        // The same chars (one byte each when narrow), fewer of them; pointer, narrowness and the
        // owner's bits stay.
        word_ = (w & ~(kLengthMask << kLengthShift)) | (std::uint64_t{n} << kLengthShift);
    }
}

// Frees an own block, or just forgets borrowed chars, and leaves an empty text with the owner's
// bits intact. Calling it twice does nothing more.
void WideText::Release() noexcept
{
    if (HasOwnBlock())
        std::free(OwnBlock());
    word_ &= kOwnerMask;
}

// Names chars held by someone else, who must keep them in place for as long as this text or a copy
// of its word uses them. The length limit keeps a borrowed length from being read as the mark
// kOwnBlock, which sits in the same field.
void WideText::Borrow(const char16_t* chars, std::size_t n)
{
    if (n > kMaxBorrowed)
        throw std::length_error("borrowed text too long");
    Release();
    if (n > 0)
        SetWord(chars, n);
}

void WideText::BorrowNarrow(const char* bytes, std::size_t n)
{
    if (n > kMaxBorrowed)
        throw std::length_error("borrowed text too long");
    Release();
    if (n > 0) {
        SetWord(bytes, n);
        // Set after SetWord, which clears this bit along with everything but the owner's bits.
        word_ |= kNarrowBit;
    }
}

// Borrows n chars of Source where they lie. A source with its own block is refused with false,
// because that block moves or goes when the source is edited; so is a range outside the source.
// The caller must then copy.
bool WideText::BorrowPart(const WideText& Source, std::size_t From, std::size_t n)
{
    const std::uint64_t w = Source.Load();
    const auto length = static_cast<std::size_t>((w >> kLengthShift) & kLengthMask);
    // Comparing n with length - From, after From has been checked, cannot wrap as From + n could.
    if (HasOwnBlock(w) || From > length || n > length - From)
        return false;
    if (n == 0) {
        Release();
        return true;
    }
    // One narrow char is one byte, so From is a byte offset there; for wide text it counts 16-bit
    // units, hence the cast before the addition.
    const auto* chars = reinterpret_cast<const char*>(w & kPointerMask);
    if (IsNarrow(w))
        BorrowNarrow(chars + From, n);
    else
        Borrow(reinterpret_cast<const char16_t*>(chars) + From, n);
    return true;
}

// Numbers are handed to each thread a few dozen at a time: a load names millions of records
// from one thread, which then takes the table's lock once for each batch of them.
struct RowRecords::Batch {
    static constexpr int kSize = 64;
    std::uint32_t numbers[kSize];
    int count = 0;
    // A thread that ends hands its unused numbers back, or they would be lost to the other
    // threads.
    ~Batch()
    {
        if (count > 0)
            RowRecords::Table().GiveBack(*this);
    }
};

// Fills the batch with freed numbers first, then with new ones, so that the table grows only when
// no freed number is left in it. Numbers waiting in other threads' batches are not seen here.
void RowRecords::Refill(Batch& b)
{
    const std::lock_guard hold(lock_);
    while (b.count < Batch::kSize && !free_.empty()) {
        b.numbers[b.count++] = free_.back();
        free_.pop_back();
    }
    while (b.count < Batch::kSize && made_ <= kMost) {
        const std::uint32_t number = made_;
        const std::size_t chunk = number >> kChunkBits;
        // A chunk is made when its first number is handed out and is never moved, so a reference
        // from At stays good while other chunks are added.
        if (chunks_[chunk] == nullptr)
            chunks_[chunk] = new WideText[std::size_t{1} << kChunkBits];
        // Room to free every record made, taken first: a Free never allocates.
        if (free_.capacity() <= made_)
            free_.reserve(std::max<std::size_t>(made_ + 1, free_.capacity() * 2));
        // Counted after both allocations, so a throw above leaves the number to be made next time.
        ++made_;
        b.numbers[b.count++] = number;
    }
    // Reached with an empty batch once the table has made its last number and none is free.
    if (b.count == 0)
        throw std::bad_alloc();
}

// Cannot throw: Refill has reserved room in free_ for every number made before handing it out.
void RowRecords::GiveBack(Batch& b) noexcept
{
    const std::lock_guard hold(lock_);
    while (b.count > 0)
        free_.push_back(b.numbers[--b.count]);
}

RowRecords::Batch& RowRecords::ThreadBatch() noexcept
{
    thread_local Batch batch;
    return batch;
}

// Puts Text into a free record and returns its number; the lock is taken only when the thread's
// batch is empty. The record takes the word over, so a block of Text's own now belongs to the
// record, and the caller must not release it unless this throws.
std::uint32_t RowRecords::Add(const WideText& Text)
{
    Batch& batch = ThreadBatch();
    if (batch.count == 0)
        Refill(batch);
    const std::uint32_t number = batch.numbers[--batch.count];
    At(number) = Text;
    inUse_.fetch_add(1, std::memory_order_relaxed);
    return number;
}

// Makes a number available again. RowText::FreeRecord releases the record's text before it calls
// this.
void RowRecords::Free(std::uint32_t Number) noexcept
{
    At(Number) = WideText{};
    inUse_.fetch_sub(1, std::memory_order_relaxed);
    // Freed numbers wait in the thread's batch for its next records, so that a list of
    // millions of them is let go without a lock a row.
    Batch& batch = ThreadBatch();
    // A full batch of 64 goes back in one step and this number starts the next batch, so a long
    // run of frees takes the lock once per 64.
    if (batch.count == Batch::kSize)
        GiveBack(batch);
    batch.numbers[batch.count++] = Number;
}

namespace {

// The narrow arena: address space reserved once, unreadable until a span of it is handed out,
// so that it costs neither memory nor commit before it is used.
class NarrowArena {
public:
    static constexpr std::size_t kBytes = RowText::kArenaBytes;
    static NarrowArena& Get()
    {
        static NarrowArena* const arena = new NarrowArena; // lives past every static list
        return *arena;
    }
    char* Base() const noexcept { return base_; }
    // Returns the lowest free span that is large enough, made readable and writable, or null when
    // the arena could not be reserved or has no such span. Null is an ordinary answer: the caller
    // then maps room elsewhere.
    char* Take(std::size_t bytes)
    {
        const std::lock_guard hold(lock_);
        if (base_ == nullptr)
            return nullptr;
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->second < bytes)
                continue;
            const std::size_t at = it->first;
            const std::size_t left = it->second - bytes;
            if (::mprotect(base_ + at, bytes, PROT_READ | PROT_WRITE) != 0)
                return nullptr; // the span stays free; the caller maps room of its own
            // The span is cut from its front: 4096 bytes taken from a free span of 16384 at offset
            // 0 leave 12288 bytes at offset 4096.
            free_.erase(it);
            if (left > 0)
                free_.emplace(at + bytes, left);
            return base_ + at;
        }
        return nullptr;
    }
    // Returns a span and joins it with free neighbours. With 0..4096 and 12288..16384 free, giving
    // back 4096..12288 leaves one span of 16384 at offset 0; without the joining, large requests
    // would in time find no span.
    void Give(char* p, std::size_t bytes) noexcept
    {
        // Mapped anew, the span's pages go back to the system and it reads as nothing again.
        ::mmap(p, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
        const std::lock_guard hold(lock_);
        std::size_t at = static_cast<std::size_t>(p - base_);
        auto next = free_.lower_bound(at);
        if (next != free_.end() && at + bytes == next->first) {
            bytes += next->second;
            next = free_.erase(next);
        }
        if (next != free_.begin()) {
            auto before = std::prev(next);
            if (before->first + before->second == at) {
                at = before->first;
                bytes += before->second;
                free_.erase(before);
            }
        }
        free_.emplace(at, bytes);
    }

private:
    NarrowArena()
    {
        // If the reservation fails, base_ stays null and each Take answers null, so narrow rows
        // live in ordinary mappings instead.
        void* p = ::mmap(nullptr, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            base_ = static_cast<char*>(p);
            free_.emplace(0, kBytes);
        }
    }
    char* base_ = nullptr;
    std::map<std::size_t, std::size_t> free_; // offset -> bytes
    std::mutex lock_;
};

} // namespace

char* RowText::TakeArena(std::size_t Bytes)
{
    NarrowArena& arena = NarrowArena::Get();
    char* p = arena.Take(Bytes);
    // The base is published with the first span handed out; until then ArenaPayload sees null and
    // names nothing in the arena.
    if (p != nullptr && arenaBase_.load(std::memory_order_relaxed) == nullptr)
        arenaBase_.store(arena.Base(), std::memory_order_release);
    return p;
}

void RowText::GiveArena(char* p, std::size_t Bytes) noexcept
{
    NarrowArena::Get().Give(p, Bytes);
}

// Answers the payload that names n chars at bytes, or 0 if they do not lie in the arena right
// behind their stored length. A short row has one length byte before it; a longer one has the mark
// kLongRow, then the low and the high byte: 300 chars are stored as mark, 44, 1.
std::uint32_t RowText::ArenaPayload(const char* bytes, std::size_t n) noexcept
{
    const char* base = arenaBase_.load(std::memory_order_acquire);
    // Every take of narrow room starts behind bytes of its own that stay zero, so the length
    // looked for before bytes lies in the same take, written before the row was made.
    if (base == nullptr || n == 0 || n > kMaxBorrowed || bytes < base + 3 ||
        bytes >= base + NarrowArena::kBytes)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // The payload points at the length byte, not at the chars. A chance match does no harm, as the
    // payload then still names a length of n followed by these same bytes.
    if (n < kLongRow)
        return b[-1] == n ? kArenaFrom + static_cast<std::uint32_t>(bytes - 1 - base) : 0;
    return b[-3] == kLongRow && b[-2] == (n & 0xFF) && b[-1] == ((n >> 8) & 0xFF)
               ? kArenaFrom + static_cast<std::uint32_t>(bytes - 3 - base)
               : 0;
}

// Finds the smallest way to name a text: arena bytes in place, 0 for an empty one, and otherwise a
// new record. A record made here takes over a block of Text's own.
std::uint32_t RowText::PayloadOf(const WideText& Text)
{
    if (!Text.HasBlockOfItsOwn()) {
        const std::string_view narrow = Text.NarrowBytes();
        if (const std::uint32_t p = narrow.empty() ? 0 : ArenaPayload(narrow.data(), narrow.size()))
            return p;
        if (Text.Length() == 0)
            return 0;
    }
    WideText stored = Text;
    // The row keeps the owner's bits in its own word, so the record's copy is cleared of them.
    stored.SetOwnerBits(0);
    return RowRecords::Table().Add(stored);
}

// Returns the row's chars as UTF-16. An arena row cannot be viewed in place, being one byte a
// char, so its first View turns it into a record with a wide block; Read avoids that lasting cost.
std::u16string_view RowText::View() const
{
    for (;;) {
        const std::uint32_t w = Load();
        const std::uint32_t p = w & kPayload;
        if (p == 0)
            return {};
        if (p < kArenaFrom)
            return RowRecords::At(p).View();
        // Widened for good into a record of the row's own, which the row names from now on.
        const std::string_view bytes = ArenaRow(p);
        WideText wide;
        wide.BorrowNarrow(bytes.data(), bytes.size());
        // Called for its effect: it widens the local text into a block of its own, so the record
        // below is wide from the start.
        wide.View();
        std::uint32_t number = 0;
        try {
            number = RowRecords::Table().Add(wide);
        } catch (...) {
            wide.Release();
            throw;
        }
        std::uint32_t seen = w;
        // Only the payload changes; the owner's bits come from the word as loaded. If the word has
        // changed in any way, the exchange fails, the new record is freed and the loop starts from
        // the current word.
        if (std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word_))
                .compare_exchange_strong(seen, (w & ~kPayload) | number, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            return RowRecords::At(number).View();
        // Another reader widened it first: its record stays.
        FreeRecord(number);
    }
}

std::u16string_view RowText::Read(std::u16string& Scratch) const
{
    const std::uint32_t p = Load() & kPayload;
    if (p == 0)
        return {};
    if (p < kArenaFrom)
        return RowRecords::At(p).Read(Scratch);
    const std::string_view bytes = ArenaRow(p);
    Scratch.resize(bytes.size());
    WidenNarrow(bytes.data(), bytes.size(), Scratch.data());
    return Scratch;
}

// A WideText that stands for the row as it is now, with the owner's bits moved from the row's
// layout to the text's. An arena row comes out as a narrow borrowed text, so nothing is widened or
// allocated for it.
WideText RowText::Snapshot() const
{
    const std::uint32_t w = Load();
    const std::uint32_t p = w & kPayload;
    WideText copy;
    if (p >= kArenaFrom) {
        const std::string_view bytes = ArenaRow(p);
        copy.BorrowNarrow(bytes.data(), bytes.size());
    } else if (p != 0) {
        copy = RowRecords::At(p).Snapshot();
    }
    copy.SetOwnerBits(w >> kOwnerShift);
    return copy;
}

// The way to every edit: returns the row's record, making one if the row is empty or lies in the
// arena. A new record still borrows the arena bytes; the edit itself copies them if it must. For
// the writer alone, as word_ is read and replaced without an exchange.
WideText& RowText::Writable()
{
    const std::uint32_t w = word_;
    const std::uint32_t p = w & kPayload;
    if (p != 0 && p < kArenaFrom)
        return RowRecords::At(p);
    WideText text;
    if (p != 0) {
        const std::string_view bytes = ArenaRow(p);
        text.BorrowNarrow(bytes.data(), bytes.size());
    }
    const std::uint32_t number = RowRecords::Table().Add(text);
    Store((w & ~kPayload) | number);
    return RowRecords::At(number);
}

// Frees the record of a row whose text has become empty, so that an empty row goes back to payload
// 0. Erase needs it, as WideText::Erase empties the text but leaves the record.
void RowText::Settle() noexcept
{
    const std::uint32_t p = word_ & kPayload;
    if (p != 0 && p < kArenaFrom && RowRecords::At(p).Length() == 0)
        Release();
}

void RowText::Assign(std::u16string_view s)
{
    if (s.empty()) {
        Release();
        return;
    }
    // The record is reused when there is one, so that its block may be kept for the new text.
    Writable().Assign(s);
}

void RowText::Insert(std::size_t pos, std::u16string_view s)
{
    if (!s.empty())
        Writable().Insert(pos, s);
}

void RowText::Erase(std::size_t pos, std::size_t n)
{
    if (n == 0 || pos >= static_cast<std::size_t>(Length()))
        return;
    Writable().Erase(pos, n);
    Settle();
}

void RowText::Overwrite(std::size_t pos, std::u16string_view s)
{
    if (!s.empty())
        Writable().Overwrite(pos, s);
}

void RowText::KeepFirst(std::size_t n)
{
    if (n >= static_cast<std::size_t>(Length()))
        return;
    if (n == 0) {
        Release();
        return;
    }
    Writable().KeepFirst(n);
}

// Releases the text before the number is freed; once free, the number may be handed out for
// another row.
void RowText::FreeRecord(std::uint32_t p) noexcept
{
    RowRecords::At(p).Release();
    RowRecords::Table().Free(p);
}

// Replaces the row's text and keeps its owner's bits. Release comes first because the new payload
// is merged in with an or, which needs the old payload bits to be zero. Text must therefore not
// use a block that this row owns.
void RowText::Become(const WideText& Text)
{
    Release();
    Store(word_ | PayloadOf(Text));
}

void RowText::Borrow(const char16_t* chars, std::size_t n)
{
    WideText text;
    text.Borrow(chars, n); // refuses a text too long before the row lets go of its own
    Become(text);
}

void RowText::BorrowNarrow(const char* bytes, std::size_t n)
{
    // Bytes laid out behind their length are named where they lie, with no text to make.
    if (const std::uint32_t p = ArenaPayload(bytes, n)) {
        Release();
        Store(word_ | p);
        return;
    }
    WideText text;
    text.BorrowNarrow(bytes, n);
    Become(text);
}

bool RowText::BorrowPart(const RowText& Source, std::size_t From, std::size_t n)
{
    // The snapshot is taken before Become lets go of this row's record, so a row may borrow a part
    // of its own borrowed chars.
    const WideText source = Source.Snapshot();
    WideText part;
    if (!part.BorrowPart(source, From, n))
        return false;
    // The part borrows the chars where they lie, never a block of the source's own.
    Become(part);
    return true;
}

// Writes the whole word, payload and two owner bits from Text. Unlike Become it does not release
// what the row held, so it is meant for a row that holds no record.
void RowText::Adopt(const WideText& Text)
{
    const std::uint32_t p = PayloadOf(Text);
    Store(p | ((Text.OwnerBits() & 3u) << kOwnerShift));
}

// ---------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kPage = 4096;
// Arrays and reservations from this size on come straight from the system.
constexpr std::size_t kSystemBlockFrom = std::size_t{4} << 20;
constexpr std::size_t kFirstReservation = std::size_t{1} << 20;
constexpr std::size_t kLargestReservation = std::size_t{256} << 20;
// Covers the three bytes that ArenaPayload may look back at, and as a multiple of 8 keeps the
// chars on the 8-byte steps of TakeFrom.
constexpr std::size_t kNarrowGuard = 8;

std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// Plain pages, not advised for huge ones: where the system compacts memory to find a huge
// page at the fault (its setting for advised memory), a load of hundreds of megabytes spent
// more time there than the huge pages gave back, and the thread that wrote the rows stalled
// at its faults.
void* MapBlock(std::size_t bytes)
{
    void* p =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

} // namespace

std::atomic<const TObject*> SharedItemObjects::table_[SharedItemObjects::kMost + 1];

// Registers an object that many items may share and returns its number, from 1 up. 0 says that the
// table is full; StoreObjectQuietly takes a shared number of 0 as "not shared" and uses a record.
std::uint32_t SharedItemObjects::Add(const TObject* Obj)
{
    static std::mutex lock;
    static std::uint32_t count = 0;
    const std::lock_guard hold(lock);
    if (count == kMost)
        return 0;
    table_[++count].store(Obj, std::memory_order_release);
    return count;
}

// Stores an object and a side word and returns the record's number. Free records form a list
// threaded through their side fields, so reusing one needs no memory.
std::uint32_t ItemRecords::Add(TObject* Obj, std::uint64_t Side)
{
    const std::lock_guard hold(lock_);
    std::uint32_t number = firstFree_;
    if (number != kNoFree) {
        Record& r = At(number);
        firstFree_ = static_cast<std::uint32_t>(r.side.load(std::memory_order_relaxed));
    } else {
        // A slot word stores the number shifted left by one with a mark bit below it, so 31 bits
        // are all it can have.
        if (made_ >= (std::uint32_t{1} << 31) - 1)
            throw std::bad_alloc();
        number = made_;
        const std::size_t chunk = number >> kChunkBits;
        Record** dir = dir_.load(std::memory_order_relaxed);
        if (chunk >= dirCapacity_) {
            // A larger directory; readers may still hold the old one, kept until Reset.
            const std::size_t capacity = std::max<std::size_t>(64, dirCapacity_ * 2);
            auto grown = std::make_unique<Record*[]>(capacity);
            std::copy(dir, dir + dirCapacity_, grown.get());
            // Room for the old directory is made while unique_ptr still holds the new one: a throw
            // here leaks nothing, and the push_back below cannot fail.
            retired_.reserve(retired_.size() + 1);
            if (dir)
                retired_.push_back(dir);
            dir = grown.release();
            // The release store comes after the old chunk pointers are copied, so a reader sees
            // either the old directory or a filled new one.
            dir_.store(dir, std::memory_order_release);
            dirCapacity_ = capacity;
        }
        if ((number & kChunkMask) == 0)
            dir[chunk] = new Record[std::size_t{1} << kChunkBits];
        ++made_;
    }
    Record& r = At(number);
    r.object.store(Obj, std::memory_order_relaxed);
    r.side.store(Side, std::memory_order_relaxed);
    inUse_.fetch_add(1, std::memory_order_relaxed);
    return number;
}

// Puts the record at the head of the free list; the object itself is not deleted. The slot that
// names the record must be cleared first, or a reader could follow it into a reused record.
void ItemRecords::Free(std::uint32_t Number) noexcept
{
    const std::lock_guard hold(lock_);
    Record& r = At(Number);
    r.object.store(nullptr, std::memory_order_relaxed);
    r.side.store(firstFree_, std::memory_order_relaxed);
    firstFree_ = Number;
    inUse_.fetch_sub(1, std::memory_order_relaxed);
}

// Drops all records at once. No item may name a record and no reader may be running, because the
// chunks and the retired directories go too.
void ItemRecords::Reset() noexcept
{
    const std::lock_guard hold(lock_);
    Record** dir = dir_.load(std::memory_order_relaxed);
    // Testing made_ > 0 keeps made_ - 1 from wrapping on an empty table. Chunks are freed through
    // the current directory alone, since the retired ones hold copies of the same pointers.
    for (std::uint32_t c = 0; made_ > 0 && c <= (made_ - 1) >> kChunkBits; ++c)
        delete[] dir[c];
    delete[] dir;
    for (Record** old : retired_)
        delete[] old;
    retired_.clear();
    dir_.store(nullptr, std::memory_order_release);
    dirCapacity_ = 0;
    made_ = 0;
    firstFree_ = kNoFree;
    inUse_.store(0, std::memory_order_relaxed);
}

// The address room a system-made array of this size holds: its size to the next power of
// two. An array grows in place inside it; a growth past it may move the array to other
// addresses, and a moved page costs a fault again at its next touch on some virtual machines
// (the row array of a huge document moved at every growth during its load, and the first key
// that moved the rows then paid for every one of its pages: most of a tenth of a second).
// Room not yet written costs no memory.
std::size_t ArrayRoom(std::size_t bytes)
{
    return std::bit_ceil(RoundUp(bytes, kPage));
}

// Grows, shrinks, makes (p null) or frees (newBytes 0) an array. oldBytes must be the size last
// given for p: it alone tells whether p came from malloc or the system, and how much to unmap.
// With sparse set, bytes beyond the old size read as zeros.
void* ResizeArray(void* p, std::size_t oldBytes, std::size_t newBytes, bool sparse)
{
    const bool oldMapped = p && oldBytes >= kSystemBlockFrom;
    const bool newMapped = newBytes >= kSystemBlockFrom;
    if (newBytes == 0) {
        if (oldMapped)
            ::munmap(p, ArrayRoom(oldBytes));
        else
            std::free(p);
        return nullptr;
    }
    if (!oldMapped && !newMapped) {
        void* q = std::realloc(p, newBytes);
        if (!q)
            throw std::bad_alloc();
        // realloc leaves the added bytes unset, while the sparse arrays take zero to mean "nothing
        // stored".
        if (sparse && newBytes > oldBytes)
            std::memset(static_cast<char*>(q) + oldBytes, 0, newBytes - oldBytes);
        return q;
    }
    if (oldMapped && newMapped) {
        const std::size_t oldPages = RoundUp(oldBytes, kPage);
        const std::size_t newPages = RoundUp(newBytes, kPage);
        // Whole pages a shrink leaves go back to the system and read as zeros again; the old
        // last page past oldBytes may still hold what a larger array left there.
        if (newPages < oldPages)
            ::madvise(static_cast<char*>(p) + newPages, oldPages - newPages, MADV_DONTNEED);
        // Only the rest of the old last page needs clearing: from 5,000,000 bytes that is up to
        // 5,001,216, at most 1,216 bytes. Pages beyond it are untouched or were given back, and
        // read as zeros.
        if (sparse && newBytes > oldBytes)
            std::memset(static_cast<char*>(p) + oldBytes, 0, std::min(oldPages, newBytes) - oldBytes);
        const std::size_t from = ArrayRoom(oldBytes);
        const std::size_t to = ArrayRoom(newBytes);
        // 5 MiB and 7 MiB both have a room of 8 MiB, so growing from one to the other keeps the
        // address. Going from 7 to 9 MiB needs a room of 16 MiB and may move the array.
        if (from == to)
            return p;
        void* q = ::mremap(p, from, to, MREMAP_MAYMOVE);
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        return q;
    }
    // Memory fresh from the system reads as zeros without being written: a large array
    // made for a first object costs no time until its pages are used.
    void* q = newMapped ? MapBlock(ArrayRoom(newBytes)) : std::malloc(newBytes);
    if (!q)
        throw std::bad_alloc();
    if (p)
        std::memcpy(q, p, std::min(oldBytes, newBytes));
    if (sparse && !newMapped && newBytes > oldBytes)
        std::memset(static_cast<char*>(q) + oldBytes, 0, newBytes - oldBytes);
    if (oldMapped)
        ::munmap(p, ArrayRoom(oldBytes));
    else
        std::free(p);
    return q;
}

// One mapping that text is handed out from, front to back, with nothing taken back singly. The
// shared_ptrs to it decide when it is unmapped, so it can outlive the TextBlocks that made it.
struct TextBlocks::Reservation {
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    // Narrow chars come from the rows' arena where it has room, so that their rows are named
    // in four bytes.
    Reservation(std::size_t bytes, bool narrow)
        : base(narrow ? RowText::TakeArena(bytes) : nullptr), size(bytes), inArena(base != nullptr)
    {
        // inArena was settled before this line, so a mapping made as a fallback is later unmapped
        // and not given to the arena.
        if (base == nullptr)
            base = static_cast<char*>(MapBlock(bytes));
    }
    ~Reservation()
    {
        if (inArena)
            RowText::GiveArena(base, size);
        else
            ::munmap(base, size);
    }
    char* base = nullptr;
    std::size_t size = 0;
    bool inArena = false;
    std::atomic<std::size_t> used{0};
};

// Room for n chars that stays in place until the blocks are freed. A request for 0 chars still
// takes room, so each caller gets an address of its own.
char16_t* TextBlocks::Take(std::size_t n)
{
    return reinterpret_cast<char16_t*>(
        TakeFrom(current_, all_, std::max<std::size_t>(n, 1) * sizeof(char16_t)));
}

char* TextBlocks::TakeNarrow(std::size_t n)
{
    // Each take starts behind bytes that stay zero: what a row looks for before its chars
    // (RowText::PlaceNarrowRow) never lies in another take, written by another thread.
    return TakeFrom(narrowCurrent_, narrow_, n + kNarrowGuard) + kNarrowGuard;
}

// Hands out n bytes, rounded up to 8, from the newest reservation. The usual case is one atomic
// addition without a lock; only a full reservation leads to the lock and a new one.
char* TextBlocks::TakeFrom(std::atomic<Reservation*>& current, std::vector<std::shared_ptr<Reservation>>& all,
                           std::size_t n)
{
    const std::size_t bytes = RoundUp(n, 8);
    for (;;) {
        if (Reservation* r = current.load(std::memory_order_acquire)) {
            // The addition is not undone when the request does not fit, so used may pass size.
            // Code that reads used therefore limits it to size.
            const std::size_t at = r->used.fetch_add(bytes, std::memory_order_relaxed);
            if (at + bytes <= r->size)
                return r->base + at;
        }
        std::lock_guard lock(grow_);
        Reservation* r = current.load(std::memory_order_acquire);
        if (r && r->used.load(std::memory_order_relaxed) + bytes <= r->size)
            continue; // another thread grew it
        // Each reservation is as large as all before it together: a small file stays in
        // one small block, a large one needs few.
        std::size_t taken = 0;
        for (const auto& old : all)
            taken += old->size;
        // Starting from nothing the sizes run 1, 1, 2, 4, 8 MiB and so on up to 256 MiB; a request
        // larger than that step gets a reservation of its own size.
        const std::size_t size =
            RoundUp(std::max(bytes, std::clamp(taken, kFirstReservation, kLargestReservation)), kPage);
        // The list that was passed in tells which kind is wanted: reservations for narrow_ try the
        // arena first. The list owns the reservation before current points to it.
        all.push_back(std::make_shared<Reservation>(size, &all == &narrow_));
        current.store(all.back().get(), std::memory_order_release);
    }
}

// Lets go of all text at once. Rows that borrow from here must have been released, and no Take may
// be running, since TakeFrom uses the current reservation without the lock.
void TextBlocks::Free() noexcept
{
    std::lock_guard lock(grow_);
    lent_.clear();
    // A block that a holder of Keep's answer still reads goes when that holder lets it go.
    all_.clear();
    narrow_.clear();
    current_.store(nullptr, std::memory_order_release);
    narrowCurrent_.store(nullptr, std::memory_order_release);
}

// Returns one handle that keeps the blocks and lent texts of this moment alive, even past Free. It
// holds copies of the lists, so a block added later is not covered.
std::shared_ptr<const void> TextBlocks::Keep() const
{
    struct Kept {
        std::vector<std::shared_ptr<Reservation>> blocks;
        std::vector<std::shared_ptr<Reservation>> narrow;
        std::vector<std::shared_ptr<const std::u16string>> lent;
    };
    std::lock_guard lock(grow_);
    return std::make_shared<const Kept>(Kept{all_, narrow_, lent_});
}

// Keeps alive just the block or lent text that holds these n chars, and sets From and To to the
// whole of it, so a caller can tell which other texts the same handle covers. Without a holder it
// returns null and leaves From and To as they were.
std::shared_ptr<const void> TextBlocks::Keep(const char16_t* p, std::size_t n, const char16_t*& From,
                                             const char16_t*& To) const
{
    std::lock_guard lock(grow_);
    Holding held = FindHolder(p, n);
    if (held.owner) {
        From = held.whole.data();
        To = held.whole.data() + held.whole.size();
    }
    return std::move(held.owner); // a reservation is unmapped when its last holder lets it go
}

const std::shared_ptr<TextBlocks::Reservation>*
TextBlocks::FindReservation(const std::vector<std::shared_ptr<Reservation>>& Blocks, const char* p,
                            std::size_t n)
{
    for (const auto& r : Blocks) {
        // Only what was handed out holds text; the whole reservation is kept, as chars
        // handed out later lie in it too.
        const char* end = r->base + std::min(r->used.load(std::memory_order_relaxed), r->size);
        // p is checked against end first, so end - p is not negative and the length test cannot
        // wrap.
        if (p >= r->base && p <= end && n <= static_cast<std::size_t>(end - p))
            return &r;
    }
    return nullptr;
}

// Looks in the reservations, then in the lent texts; the caller holds grow_. The answer names the
// owner, the part handed out so far and the whole range. For a lent text both ranges are the full
// text.
TextBlocks::Holding TextBlocks::FindHolder(const char16_t* p, std::size_t n) const
{
    if (const auto* found = FindReservation(all_, reinterpret_cast<const char*>(p), n * sizeof(char16_t))) {
        const Reservation& r = **found;
        const auto* base = reinterpret_cast<const char16_t*>(r.base);
        const std::size_t handed = std::min(r.used.load(std::memory_order_relaxed), r.size);
        return {*found, {base, handed / sizeof(char16_t)}, {base, r.size / sizeof(char16_t)}};
    }
    for (const auto& text : lent_)
        if (p >= text->data() && p <= text->data() + text->size() &&
            n <= static_cast<std::size_t>(text->data() + text->size() - p))
            return {text, *text, *text};
    return {};
}

std::shared_ptr<const void> TextBlocks::KeepNarrow(const char* p, std::size_t n, const char*& From,
                                                   const char*& To) const
{
    std::lock_guard lock(grow_);
    const auto* found = FindReservation(narrow_, p, n);
    if (found == nullptr)
        return nullptr;
    From = (*found)->base;
    To = (*found)->base + (*found)->size;
    return *found;
}

bool TextBlocks::HoldsNarrow(const char* p, std::size_t n) const
{
    std::lock_guard lock(grow_);
    return FindReservation(narrow_, p, n) != nullptr;
}

bool TextBlocks::Empty() const noexcept
{
    return current_.load(std::memory_order_acquire) == nullptr &&
           narrowCurrent_.load(std::memory_order_acquire) == nullptr;
}

bool TextBlocks::Holds(const char16_t* p, std::size_t n) const
{
    // A missing holder shows as a null data pointer, not as a length of 0.
    return HolderOf(p, n).data() != nullptr;
}

std::u16string_view TextBlocks::HolderOf(const char16_t* p, std::size_t n) const
{
    std::lock_guard lock(grow_);
    return FindHolder(p, n).handed;
}

// Keeps Text alive for rows that borrow from it and drops lent texts that Unread reports as no
// longer read. Text itself is never dropped or listed twice, and a null Text just prunes. Unread
// runs while grow_ is held, so it must not call back into methods that take that lock.
void TextBlocks::Lend(std::shared_ptr<const std::u16string> Text,
                      const std::function<bool(const std::u16string& Lent)>& Unread)
{
    std::lock_guard lock(grow_);
    std::erase_if(lent_, [&](const auto& lent) { return lent != Text && Unread(*lent); });
    if (Text && std::find(lent_.begin(), lent_.end(), Text) == lent_.end())
        lent_.push_back(std::move(Text));
}

// Compares by the user's collation and returns -1, 0 or 1. Letter case does not count: "a" and "A"
// give 0, while "a" and "á" differ. Sort and Find must both use it, since a binary search works
// only in the order the list was sorted by.
int CompareTextLocale(std::u16string_view a, std::u16string_view b)
{
    // One collator per thread: a collator is cheap to keep and its use is not shared.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C/POSIX locale's collation is code-point order; those users get the root order.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::strcmp(locale.getVariant(), "POSIX") == 0)
            locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (c)
            c->setStrength(icu::Collator::SECONDARY); // letter case is a tertiary difference
        return c;
    }();
    if (!collator) { // no collation data at all: fall back to an ordinal comparison
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                 static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

} // namespace zelvo

namespace {

// dest must not be null, as its type is read for the message; source may be, and is then called
// nil.
[[noreturn]] void AssignError(const TObject* source, const TObject* dest)
{
    const std::string from = source ? typeid(*source).name() : "nil";
    throw std::invalid_argument("Cannot assign a " + from + " to a " + typeid(*dest).name());
}

// Runs f between BeginUpdate and EndUpdate; the counter is restored also when f throws.
template <class F> void WithinUpdate(TElWideStrings& list, F&& f)
{
    list.BeginUpdate();
    try {
        f();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

std::u16string AnsiToWide(std::string_view bytes)
{
    std::u16string out;
    zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), bytes.data(), bytes.size(), out);
    return out;
}

std::string WideToAnsi(std::u16string_view text)
{
    std::string out;
    zelvo::WideToMultiByte(zelvo::SystemAnsiCodePage(), text.data(), text.size(), out);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TElWideStrings

void TElWideStrings::AssignTo(TObject* Dest)
{
    if (auto* list = dynamic_cast<TElWideStrings*>(Dest)) {
        list->Assign(this);
        return;
    }
    // With no target to name, the message names this list in its place.
    AssignError(this, Dest ? Dest : this);
}

// Copies strings and object pointers from another list within one update, so that listeners hear
// of a single change. Any other source, null included, is refused before the list is touched.
void TElWideStrings::Assign(TObject* Source)
{
    if (auto* source = dynamic_cast<TElWideStrings*>(Source)) {
        WithinUpdate(*this, [&] {
            Clear();
            AddStrings(source);
        });
        return;
    }
    AssignError(Source, this);
}

int TElWideStrings::GetCapacity() const
{
    return GetCount();
}

TObject* TElWideStrings::GetObject(int)
{
    return nullptr;
}

// Joins the items with a CR LF after each, the last included: "a" and "b" give 6 chars. Items are
// fetched once and kept, because Get returns a copy, and the size is summed for a single
// allocation.
std::u16string TElWideStrings::GetTextStr() const
{
    const int count = GetCount();
    std::vector<std::u16string> items;
    items.reserve(static_cast<std::size_t>(count));
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        items.push_back(Get(i));
        size += items.back().size() + 2;
    }
    std::u16string result;
    result.reserve(size);
    for (const auto& item : items) {
        result += item;
        result += u"\r\n";
    }
    return result;
}

// Replaces a string by deleting and inserting its item, carrying the object over. A descendant
// whose Delete frees objects needs a Put of its own, as TElWideStringList has.
void TElWideStrings::Put(int Index, const std::u16string& S)
{
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

void TElWideStrings::PutObject(int, TObject*) {}

void TElWideStrings::SetCapacity(int) {}

// Splits text into items at CR, LF or CR LF. "a", CR LF, CR LF, "b" gives "a", "" and "b"; a break
// at the very end adds no empty item, so what GetTextStr joins is split back into the same items.
void TElWideStrings::SetTextStr(std::u16string_view Value)
{
    WithinUpdate(*this, [&] {
        Clear();
        // The text ends at its end or at the first NUL.
        const std::size_t end = std::min(Value.size(), Value.find(u'\0'));
        std::size_t p = 0;
        while (p < end) {
            const std::size_t start = p;
            while (p < end && Value[p] != u'\r' && Value[p] != u'\n')
                ++p;
            Add(std::u16string(Value.substr(start, p - start)));
            // CR and then LF are tested in turn, so the pair counts as one break; LF followed by
            // CR counts as two.
            if (p < end && Value[p] == u'\r')
                ++p;
            if (p < end && Value[p] == u'\n')
                ++p;
        }
    });
}

void TElWideStrings::SetUpdateState(bool) {}

int TElWideStrings::Add(const std::u16string& S)
{
    const int index = GetCount();
    Insert(index, S);
    return index;
}

// Uses the index that Add returns, not the end: a sorted list places the item elsewhere, and with
// dupIgnore the index is that of the item already there, whose object is then replaced.
int TElWideStrings::AddObject(const std::u16string& S, TObject* AObject)
{
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TElWideStrings::AddStrings(TElWideStrings* Strings)
{
    WithinUpdate(*this, [&] {
        // Read before the loop, so adding a list to itself stops after its original number of
        // items.
        const int count = Strings->GetCount();
        for (int i = 0; i < count; ++i)
            AddObject(Strings->Get(i), Strings->GetObject(i));
    });
}

// Text and object of the first item are saved before it is overwritten, as the second item needs
// them afterwards.
void TElWideStrings::Exchange(int Index1, int Index2)
{
    WithinUpdate(*this, [&] {
        const std::u16string text = Get(Index1);
        TObject* object = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, text);
        PutObject(Index2, object);
    });
}

std::u16string TElWideStrings::GetText()
{
    return GetTextStr();
}

// Linear and exact, so letter case counts here. TElWideStringList uses the collation instead while
// it is sorted.
int TElWideStrings::IndexOf(const std::u16string& S)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (Get(i) == S)
            return i;
    return -1;
}

// Finds the first item of the form Name=..., where the name ends at the first '='. Items without
// '=' are passed over, and the match is exact in case and blanks.
int TElWideStrings::IndexOfName(std::u16string_view Name)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::u16string item = Get(i);
        const std::size_t eq = item.find(u'=');
        if (eq != std::u16string::npos && std::u16string_view(item).substr(0, eq) == Name)
            return i;
    }
    return -1;
}

void TElWideStrings::LoadFromFile(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in) {
        throw std::system_error(errno, std::generic_category(), "Cannot open file \"" + FileName + "\"");
    }
    LoadFromStream(in);
}

// Replaces the items with the text from the stream's position to its end. The stream must be
// seekable, because the size is found by going to the end and back. The list is cleared first, so
// after a failed read it is empty.
void TElWideStrings::LoadFromStream(std::istream& Stream)
{
    WithinUpdate(*this, [&] {
        Clear();
        const std::streamoff pos = Stream.tellg();
        Stream.seekg(0, std::ios::end);
        const std::streamoff size = Stream.tellg();
        Stream.seekg(pos);
        if (pos < 0 || size < 0 || !Stream)
            throw std::runtime_error("Stream read error");
        const std::streamoff remaining = size - pos;
        if (remaining < 0)
            throw std::runtime_error("Invalid string header read from the stream");
        if (remaining == 0)
            return;

        std::string bytes(static_cast<std::size_t>(remaining), '\0');
        if (!Stream.read(bytes.data(), remaining))
            throw std::runtime_error("Stream read error");

        const bool littleMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        const bool bigMark = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
        // A byte order mark outweighs the setting: marked text is read as UTF-16 even when
        // FSaveUnicode is off. Only unmarked text with the setting off goes through the system's
        // code page.
        if (!FSaveUnicode && !littleMark && !bigMark) {
            SetTextStr(AnsiToWide(bytes));
            return;
        }
        const std::size_t skip = (littleMark || bigMark) ? 2 : 0;
        std::u16string text; // a final odd byte is no text
        // Unmarked text with FSaveUnicode on is read as little-endian. For example, FF FE 41 00
        // skips two bytes and gives "A", as does FE FF 00 41 with the units swapped.
        zelvo::AppendUtf16Units(text, std::string_view(bytes).substr(skip), bigMark);
        std::size_t marks = 0;
        // Marks that follow the first one, in either byte order, are dropped too, so they do not
        // become part of the first item.
        while (marks < text.size() && (text[marks] == 0xFEFF || text[marks] == 0xFFFE))
            ++marks;
        SetTextStr(std::u16string_view(text).substr(marks));
    });
}

// NewIndex counts after the item has been taken out: moving 1 to 3 in a, b, c, d gives a, c, d, b.
void TElWideStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    WithinUpdate(*this, [&] {
        const std::u16string text = Get(CurIndex);
        TObject* object = GetObject(CurIndex);
        // Detached first, because a Delete that frees the item's object would destroy the one that
        // is inserted again below.
        DetachObject(CurIndex);
        Delete(CurIndex);
        InsertObject(NewIndex, text, object);
    });
}

void TElWideStrings::DetachObject(int Index)
{
    PutObject(Index, nullptr);
}

void TElWideStrings::SaveToFile(const std::string& FileName)
{
    // Written beside the target and renamed over it, so that a failure leaves the old file.
    std::ostringstream out;
    SaveToStream(out);
    const std::string bytes = out.str();
    zelvo::ReplacingFile file(FileName);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
        throw std::runtime_error(file.Error());
}

// Writes all items with CR LF ends, as little-endian UTF-16 behind a mark or in the system's code
// page. FSaved is false until the write has succeeded, so an exception leaves it false. With
// FSaveUnicode an empty list still writes its two mark bytes.
void TElWideStrings::SaveToStream(std::ostream& Stream)
{
    FSaved = false;
    const std::u16string text = GetTextStr();
    std::string bytes;
    if (FSaveUnicode) {
        bytes.reserve(2 + text.size() * 2);
        bytes += "\xFF\xFE";
        zelvo::AppendUtf16Bytes(bytes, text, false);
    } else {
        bytes = WideToAnsi(text);
    }
    if (!bytes.empty() && !Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("Stream write error");
    }
    FSaved = true;
}

void TElWideStrings::SetText(const char16_t* Text)
{
    SetTextStr(Text ? std::u16string_view(Text) : std::u16string_view());
}

// Updates nest, and only the outermost one signals. SetUpdateState runs before the count rises, as
// Changing calls its handler only while the count is 0; EndUpdate lowers the count first for the
// same reason.
void TElWideStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TElWideStrings::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

// Compares addresses, so searching for null finds the first item without an object.
int TElWideStrings::IndexOfObject(const TObject* AObject)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TElWideStrings::InsertObject(int Index, const std::u16string& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

// ---------------------------------------------------------------------------------------
// TElWideStringList

TElWideStringList::~TElWideStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    for (int i = FCount - 1; i >= 0; --i) {
        FList[i].FString.Release();
        // Shared objects are a descendant's, which empties the list first.
        if (const SlotWord word = SlotAt(i); (word & 1u) != 0)
            delete FRecords.At(word >> 1).object.load(std::memory_order_relaxed);
    }
    zelvo::ResizeArray(FList, static_cast<std::size_t>(FCapacity) * sizeof(TWideStringItem), 0);
    zelvo::ResizeArray(FSlots, static_cast<std::size_t>(FCapacity) * sizeof(SlotWord), 0);
    zelvo::ResizeArray(FExtras, static_cast<std::size_t>(FCapacity) * ExtraWidth(), 0);
}

// Creates the slot array when the first word is needed, so a list without objects or side words
// pays nothing for it. It reads as zeros, meaning no object, and is published with release for
// readers that hold no lock.
void TElWideStringList::MakeSlots()
{
    if (FSlots)
        return;
    auto* words = static_cast<SlotWord*>(
        zelvo::ResizeArray(nullptr, 0, static_cast<std::size_t>(FCapacity) * sizeof(SlotWord), true));
    std::atomic_ref<SlotWord*>(FSlots).store(words, std::memory_order_release);
}

// Sets an item's side word. Side words live in records, so an item without one gets a record the
// first time, and any object it had, shared ones included, moves into it. Storing 0 where there is
// no record does nothing.
void TElWideStringList::StoreSide(int Index, SideWord Word)
{
    const SlotWord word = SlotAt(Index);
    if ((word & 1u) != 0) {
        FRecords.At(word >> 1).side.store(Word, std::memory_order_relaxed);
        return;
    }
    if (!Word)
        return;
    MakeSlots();
    // The row's record, filled before the slot names it: a reader that finds the record finds
    // the object the row held with it.
    const std::uint32_t number = FRecords.Add(ObjectAt(Index), Word);
    NoteWord(Index);
    std::atomic_ref<SlotWord>(FSlots[Index]).store(number << 1 | 1u, std::memory_order_release);
}

// Empties an item's slot and frees its record, but leaves the object to the caller, who must read
// it beforehand. The slot is cleared first, so that it does not lead to a record already on the
// free list.
void TElWideStringList::DropSlot(int Index) noexcept
{
    const SlotWord word = SlotAt(Index);
    if (!word)
        return;
    std::atomic_ref<SlotWord>(FSlots[Index]).store(0, std::memory_order_release);
    if ((word & 1u) != 0)
        FRecords.Free(word >> 1);
}

// Copies the slot and extra words as they are, so both items name the same record afterwards. The
// caller must clear or overwrite one of them, as a record may have just one item.
void TElWideStringList::CopySlots(int To, int From) noexcept
{
    if (WordsIn(From, 1) == 0) {
        ClearWords(To, 1);
        return;
    }
    NoteWord(To);
    if (FSlots)
        FSlots[To] = FSlots[From];
    if (FExtras) {
        const std::size_t width = ExtraWidth();
        std::memcpy(static_cast<char*>(FExtras) + static_cast<std::size_t>(To) * width,
                    static_cast<const char*>(FExtras) + static_cast<std::size_t>(From) * width, width);
    }
}

// Checks that each record in use belongs to exactly one item, and returns an empty string or a
// description of the first mismatch. A final count that differs means a record was lost or freed
// too early.
std::string TElWideStringList::CheckSlotRecords() const
{
    std::size_t held = 0;
    std::vector<bool> seen;
    for (int i = 0; i < FCount; ++i) {
        const SlotWord word = SlotAt(i);
        if ((word & 1u) == 0) {
            if (word && !zelvo::SharedItemObjects::At(word >> 1))
                return "item " + std::to_string(i) + " names a shared object that does not exist";
            continue;
        }
        const std::uint32_t number = word >> 1;
        if (seen.size() <= number)
            seen.resize(number + 1);
        if (seen[number])
            return "item " + std::to_string(i) + " holds a record another item holds";
        seen[number] = true;
        ++held;
    }
    if (held != FRecords.InUse())
        return std::to_string(FRecords.InUse()) + " records in use, " + std::to_string(held) +
               " held by items";
    return {};
}

// Stores an item's extra word in an array made at the first nonzero word. It starts with narrow
// elements and changes to wide ones when a word does not fit; from then on each access must go by
// FWideExtras.
void TElWideStringList::StoreExtra(int Index, ExtraWord Word)
{
    const auto count = static_cast<std::size_t>(FCapacity);
    if (!FExtras) {
        if (!Word)
            return;
        FWideExtras = Word > std::numeric_limits<NarrowExtra>::max();
        FExtras = zelvo::ResizeArray(nullptr, 0, count * ExtraWidth(), true);
    } else if (!FWideExtras && Word > std::numeric_limits<NarrowExtra>::max()) {
        // A word that does not fit: every word takes four bytes from now on.
        auto* wide = static_cast<ExtraWord*>(zelvo::ResizeArray(nullptr, 0, count * sizeof(ExtraWord), true));
        const auto* narrow = static_cast<const NarrowExtra*>(FExtras);
        // Only FCount elements are copied; the rest of the new array already reads as zeros.
        std::copy(narrow, narrow + FCount, wide);
        zelvo::ResizeArray(FExtras, count * sizeof(NarrowExtra), 0);
        FExtras = wide;
        FWideExtras = true;
    }
    if (Word)
        NoteWord(Index);
    if (FWideExtras)
        static_cast<ExtraWord*>(FExtras)[Index] = Word;
    else
        static_cast<NarrowExtra*>(FExtras)[Index] = static_cast<NarrowExtra>(Word);
}

void TElWideStringList::ClearExtras(int From, int n) noexcept
{
    n = WordsIn(From, n);
    if (FExtras && n > 0)
        std::memset(static_cast<char*>(FExtras) + static_cast<std::size_t>(From) * ExtraWidth(), 0,
                    static_cast<std::size_t>(n) * ExtraWidth());
}

// A slot word of 0 means no object. With its low bit set it holds a record number above that bit,
// and otherwise a shared object's number: record 5 is stored as 11, shared object 5 as 10.
TObject* TElWideStringList::ObjectAt(int Index) const noexcept
{
    const SlotWord word = SlotAt(Index);
    if ((word & 1u) != 0)
        return FRecords.At(word >> 1).object.load(std::memory_order_acquire);
    return word ? zelvo::SharedItemObjects::At(word >> 1) : nullptr;
}

void TElWideStringList::StoreObject(int Index, TObject* Obj)
{
    ItemsChangedFrom(Index);
    StoreObjectQuietly(Index, Obj);
}

// Sets an item's object without noting a change to the items. It does not delete the previous
// object, which is the caller's to release. Shared objects need no record, just their number in
// the slot.
void TElWideStringList::StoreObjectQuietly(int Index, TObject* Obj)
{
    const SlotWord word = SlotAt(Index);
    if ((word & 1u) != 0) {
        // The record stays the row's (a reader without the lock may be reading it).
        FRecords.At(word >> 1).object.store(Obj, std::memory_order_release);
        return;
    }
    if (!Obj && !word)
        return;
    MakeSlots();
    SlotWord now = 0;
    if (Obj) {
        if (const std::uint32_t shared = SharedNumberOf(Obj))
            now = shared << 1;
        else
            now = FRecords.Add(Obj, 0) << 1 | 1u;
        NoteWord(Index);
    }
    // Stored last with release, so a reader that sees the new word also finds the record filled
    // in.
    std::atomic_ref<SlotWord>(FSlots[Index]).store(now, std::memory_order_release);
}

// Sets slot and extra words to zero without freeing the records they name. It is for places whose
// words have moved elsewhere, such as the last one after Delete; use DropSlot while the item still
// owns its record.
void TElWideStringList::ClearSlots(int From, int n) noexcept
{
    if (n <= 0)
        return;
    ItemsChangedFrom(From);
    ClearWords(From, n);
}

void TElWideStringList::ClearWords(int From, int n) noexcept
{
    n = WordsIn(From, n);
    if (FSlots && n > 0)
        std::fill(FSlots + From, FSlots + From + n, 0);
    ClearExtras(From, n);
}

// Moves n items with their slot and extra words, like memmove. The places left behind still hold
// their old contents, so the caller must overwrite them or put them beyond FCount; releasing them
// would free texts that the moved items use.
void TElWideStringList::MoveItems(int To, int From, int n) noexcept
{
    if (n <= 0 || To == From)
        return;
    ItemsChangedFrom(std::min(To, From));
    ItemsMovedFrom(std::min(To, From));
    std::memmove(FList + To, FList + From, static_cast<std::size_t>(n) * sizeof(TWideStringItem));
    // Only the words that may be set move; the rest of the source reads as zeros, which the
    // destination then holds.
    const int live = WordsIn(From, n);
    if (live > 0) {
        // Noted before the words move, so that the range of places that may hold words covers the
        // new ones.
        NoteWord(To + live - 1);
        if (FSlots)
            std::memmove(FSlots + To, FSlots + From, static_cast<std::size_t>(live) * sizeof(SlotWord));
        if (FExtras) {
            const std::size_t width = ExtraWidth();
            std::memmove(static_cast<char*>(FExtras) + static_cast<std::size_t>(To) * width,
                         static_cast<const char*>(FExtras) + static_cast<std::size_t>(From) * width,
                         static_cast<std::size_t>(live) * width);
        }
    }
    if (live < n)
        ClearWords(To + live, n - live);
}

void TElWideStringList::ListError(const char* Format, int Data)
{
    char message[96];
    std::snprintf(message, sizeof message, Format, Data);
    throw EStringListError(message);
}

void TElWideStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= FCount)
        ListError(kIndexError, Index);
}

// Widens a narrow item for good, and the view lasts until that item is changed. Read with a
// scratch string suits a single pass over many items.
std::u16string_view TElWideStringList::View(int Index) const
{
    CheckIndex(Index);
    return FList[Index].FString.View();
}

std::u16string_view TElWideStringList::Read(int Index, std::u16string& Scratch) const
{
    CheckIndex(Index);
    return FList[Index].FString.Read(Scratch);
}

std::u16string TElWideStringList::Get(int Index) const
{
    // A copy is made anyway: a narrow item is widened into it, not for good.
    std::u16string copy;
    const std::u16string_view text = Read(Index, copy);
    // Read has filled copy itself if the item was narrow; otherwise the view points at the item's
    // own chars and they are copied here.
    if (text.data() != copy.data())
        copy.assign(text);
    return copy;
}

int TElWideStringList::GetCapacity() const
{
    return FCapacity;
}

int TElWideStringList::GetCount() const
{
    return FCount;
}

TObject* TElWideStringList::GetObject(int Index)
{
    CheckIndex(Index);
    return ObjectAt(Index);
}

// Gives the same text as the base version, but reads rows in place instead of copying each one
// first. Narrow rows go through one scratch string and stay narrow.
std::u16string TElWideStringList::GetTextStr() const
{
    std::size_t size = 0;
    for (int i = 0; i < FCount; ++i)
        size += static_cast<std::size_t>(FList[i].FString.Length()) + 2;
    std::u16string result;
    result.reserve(size);
    std::u16string scratch;
    for (int i = 0; i < FCount; ++i) {
        result += FList[i].FString.Read(scratch);
        result += u"\r\n";
    }
    return result;
}

// Replaces the text in place, so the item keeps its object and extra word, unlike in the base
// version. A sorted list refuses it, because the new text might belong at another index.
void TElWideStringList::Put(int Index, const std::u16string& S)
{
    if (FSorted)
        ListError(kSortedError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString.Assign(S);
    ItemsChangedFrom(Index);
    Changed();
}

void TElWideStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    TObject* old = ObjectAt(Index);
    StoreObject(Index, AObject);
    // The old object is released after the slot has its new value, so ReleaseObject does not run
    // while the list still points to it. Setting the same object again must not free it.
    if (old && old != AObject)
        ReleaseObject(old);
    Changed();
}

// Resizes the three parallel arrays together, or none of them. Slot and extra arrays that do not
// exist yet are left out; MakeSlots and StoreExtra make them at the current capacity when needed.
void TElWideStringList::SetCapacity(int NewCapacity)
{
    // Fewer slots than items would drop items: refuse instead.
    if (NewCapacity < FCount)
        ListError("List capacity out of bounds (%d)", NewCapacity);
    if (NewCapacity == FCapacity)
        return;
    const auto oldSlots = static_cast<std::size_t>(FCapacity);
    const auto newSlots = static_cast<std::size_t>(NewCapacity);
    // The arrays keep one capacity: when one cannot grow, those grown already go back.
    struct Array {
        void* p;
        std::size_t width;
    };
    Array arrays[] = {{FList, sizeof(TWideStringItem)}, {FSlots, sizeof(SlotWord)}, {FExtras, ExtraWidth()}};
    auto adopt = [&] {
        FList = static_cast<TWideStringItem*>(arrays[0].p);
        std::atomic_ref<SlotWord*>(FSlots).store(static_cast<SlotWord*>(arrays[1].p),
                                                 std::memory_order_release);
        FExtras = arrays[2].p;
        // With the extra array gone, the next one may start with narrow elements again.
        if (!FExtras)
            FWideExtras = false;
    };
    std::size_t done = 0;
    try {
        for (; done < std::size(arrays); ++done) {
            Array& a = arrays[done];
            if (a.p || done == 0)
                a.p = zelvo::ResizeArray(a.p, oldSlots * a.width, newSlots * a.width, done > 0);
        }
    } catch (...) {
        // Back to the old size; back to no array at all when there was none.
        for (std::size_t i = 0; i < done; ++i) {
            Array& a = arrays[i];
            if (a.p)
                a.p = zelvo::ResizeArray(a.p, newSlots * a.width, oldSlots * a.width, i > 0);
        }
        adopt();
        throw;
    }
    adopt();
    // Set last, since the byte sizes of the arrays, which ResizeArray needs to be exact, are
    // worked out from FCapacity.
    FCapacity = NewCapacity;
    if (FWordsEnd.load(std::memory_order_relaxed) > NewCapacity)
        FWordsEnd.store(NewCapacity, std::memory_order_relaxed);
}

void TElWideStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

// Appends, or in a sorted list inserts where Find points. A text that is already there is judged
// by FDuplicates: dupIgnore returns the existing index without a signal, dupError throws, and
// otherwise the new item goes before its equals.
int TElWideStringList::Add(const std::u16string& S)
{
    int index = FCount;
    if (FSorted) {
        if (Find(S, index)) {
            if (FDuplicates == dupIgnore)
                return index;
            if (FDuplicates == dupError)
                ListError(kDuplicateError, 0);
        }
    }
    InsertItem(index, S);
    return index;
}

void TElWideStringList::ReleaseObject(TObject* Obj)
{
    delete Obj;
}

// Takes the object off an item without freeing it, so ownership passes to the caller. Move relies
// on this.
void TElWideStringList::DetachObject(int Index)
{
    CheckIndex(Index);
    StoreObject(Index, nullptr);
}

// Frees what the items From up to, not including, To hold: objects, records, texts and extra
// words. It neither signals nor closes the gap; the caller must move the items behind it and
// adjust FCount.
void TElWideStringList::ReleaseItems(int From, int To)
{
    if (From < To)
        ItemsChangedFrom(From);
    for (int i = To - 1; i >= From; --i) {
        TObject* object = ObjectAt(i);
        // The object was read first because this frees the record that holds it, and it is
        // released afterwards, when the item no longer names it.
        DropSlot(i);
        if (object)
            ReleaseObject(object);
    }
    for (int i = From; i < To; ++i)
        FList[i].FString.Release();
    if (FExtras) {
        for (int i = From; i < To; ++i) {
            const ExtraWord word = ExtraAt(i);
            ClearExtras(i, 1);
            if (word)
                ReleaseExtra(word);
        }
    }
}

// Empties the list and gives back its memory. The order counts: SetCapacity(0) is refused until
// FCount is 0, the records go after the slots that name them, and the text blocks after the rows
// that borrow from them. An empty list returns at once, without signals.
void TElWideStringList::Clear()
{
    if (FCount == 0)
        return;
    Changing();
    ReleaseItems(0, FCount);
    FCount = 0;
    SetCapacity(0);
    FRecords.Reset();
    FTextBlocks.Free();
    Changed();
}

// Removes an item. Its object and extra word are read first and released last, once the list is
// whole again without it.
void TElWideStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    TObject* object = ObjectAt(Index);
    const ExtraWord extra = ExtraAt(Index);
    FList[Index].FString.Release();
    ItemsChangedFrom(Index);
    DropSlot(Index);
    MoveItems(Index, Index + 1, FCount - Index - 1);
    --FCount;
    // MoveItems leaves the old last place with a copy of words that now belong to the item before
    // it. Deleting item 2 of 5 moves 3 and 4 down and clears place 4 here.
    ClearSlots(FCount, 1);
    if (extra)
        ReleaseExtra(extra);
    ReleaseObject(object);
    Changed();
}

// Swaps two items with all their words; records and text blocks stay where they are and only their
// names trade places. It does not signal, so a sort can call it many times within one change.
void TElWideStringList::ExchangeItems(int Index1, int Index2) noexcept
{
    ItemsChangedFrom(std::min(Index1, Index2));
    // Two rows that trade places move the rows between them to other lines where one is a
    // line's first row and the other a continuation row.
    ItemsMovedFrom(std::min(Index1, Index2));
    std::swap(FList[Index1], FList[Index2]);
    // A word set at the lower index lands at the higher one, so the noted range must reach that
    // far.
    if (WordsIn(std::min(Index1, Index2), 1) + WordsIn(std::max(Index1, Index2), 1) > 0)
        NoteWord(std::max(Index1, Index2));
    if (FSlots)
        std::swap(FSlots[Index1], FSlots[Index2]);
    if (FWideExtras)
        std::swap(static_cast<ExtraWord*>(FExtras)[Index1], static_cast<ExtraWord*>(FExtras)[Index2]);
    else if (FExtras)
        std::swap(static_cast<NarrowExtra*>(FExtras)[Index1], static_cast<NarrowExtra*>(FExtras)[Index2]);
}

void TElWideStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    ExchangeItems(Index1, Index2);
    Changed();
}

int TElWideStringList::IndexOf(const std::u16string& S)
{
    // The sorted search ignores letter case, as the collation does, so "ABC" may find "abc"; the
    // unsorted one is exact.
    if (!FSorted)
        return TElWideStrings::IndexOf(S);
    int index = -1;
    return Find(S, index) ? index : -1;
}

void TElWideStringList::Insert(int Index, const std::u16string& S)
{
    if (FSorted)
        ListError(kSortedError, 0);
    if (Index < 0 || Index > FCount)
        ListError(kIndexError, Index);
    InsertItem(Index, S);
}

// From 0 the capacity goes to 16, 32 and so on up to 2048, then on to 2112 in steps of 64.
void TElWideStringList::Grow()
{
    // Linear growth: callers that add many items set Capacity beforehand.
    SetCapacity(FCapacity + (FCapacity < 2048 ? 16 : 64));
}

// Inserts an item at Index without signalling or checking the index. The text is made before the
// list is touched, so a throw there or in Grow leaves the items as they were.
void TElWideStringList::PlaceItem(int Index, std::u16string_view S, TObject* Obj)
{
    zelvo::RowText text;
    text.Assign(S);
    try {
        if (FCount == FCapacity)
            Grow();
    } catch (...) {
        text.Release();
        throw;
    }
    MoveItems(Index + 1, Index, FCount - Index);
    ItemsChangedFrom(Index);
    FList[Index] = TWideStringItem{text};
    // After the move this place still has the words of the item now at Index + 1; clearing them
    // gives the new item an empty slot and leaves the record with its owner.
    ClearSlots(Index, 1);
    ++FCount;
    if (Obj)
        StoreObject(Index, Obj);
}

void TElWideStringList::InsertItem(int Index, const std::u16string& S)
{
    Changing();
    PlaceItem(Index, S, nullptr);
    Changed();
}

// Sort runs while FSorted is still false, because CustomSort returns at once for a sorted list.
// Turning the flag off leaves the order as it is.
void TElWideStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    if (Value)
        Sort();
    FSorted = Value;
}

void TElWideStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TElWideStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(this);
}

// Sorts by a caller's comparison, which gets two indexes and looks the items up itself. It must
// leave the list unchanged and return 0 for an item compared with itself, as the scans in
// QuickSort stop at the pivot.
void TElWideStringList::CustomSort(const TElWideStringListSortCompare& Compare)
{
    if (FSorted || FCount < 2)
        return;
    Changing();
    QuickSort(0, FCount - 1, Compare);
    Changed();
}

// Partitions around the middle item, recurses into the left part and loops on the right. Items 3,
// 1, 2 with pivot 1 become 1, 3, 2; the next round swaps the last two to give 1, 2, 3. Equal items
// may change their order.
void TElWideStringList::QuickSort(int L, int R, const TElWideStringListSortCompare& Compare)
{
    int I = 0;
    do {
        I = L;
        int J = R;
        int P = (L + R) >> 1;
        do {
            while (Compare(this, I, P) < 0)
                ++I;
            while (Compare(this, J, P) > 0)
                --J;
            if (I <= J) {
                ExchangeItems(I, J);
                // Compare works on indexes, so P must follow the pivot when a swap moves it;
                // otherwise the scans would go on against another item.
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(L, J, Compare);
        L = I;
    } while (I < R);
}

// Binary search by CompareTextLocale; the list must already be in that order. Index gets the place
// of the first item not below S, which is also where S would be inserted when the result is false.
// The rows it compares are widened for good by View.
bool TElWideStringList::Find(const std::u16string& S, int& Index)
{
    bool result = false;
    int L = 0;
    int H = FCount - 1;
    while (L <= H) {
        const int I = (L + H) >> 1;
        const int C = zelvo::CompareTextLocale(FList[I].FString.View(), S);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                result = true;
                // If duplicates are accepted, the search goes on to the first equal item: for b in
                // a, b, b, b, c it ends at 1. Otherwise the first hit, here 2, ends the loop,
                // because H is already I - 1.
                if (FDuplicates != dupAccept)
                    L = I;
            }
        }
    }
    Index = L;
    return result;
}

// Sorts in the order that Find expects. View widens each narrow row once, where Read would widen
// it again at every comparison.
void TElWideStringList::Sort()
{
    CustomSort([](TElWideStringList* list, int a, int b) {
        return zelvo::CompareTextLocale(list->FList[a].FString.View(), list->FList[b].FString.View());
    });
}
