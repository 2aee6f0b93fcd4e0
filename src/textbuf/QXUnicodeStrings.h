#pragma once
// An ordered list of UTF-16 strings, each with an optional object that the list owns.
// TElWideStrings defines the list protocol over a few virtual primitives; TElWideStringList
// stores the items in one growable array and adds sorting and change events. The text
// buffer derives from TElWideStringList, so the virtual functions below keep their order
// and calling pattern: a descendant overrides InsertItem to take part in every insertion.
#include "textbuf/BaseObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The list error: bad index, operation on a sorted list, forbidden duplicate.
class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

namespace zelvo {

// A text in one 64-bit word: what a list's row (RowText) holds in a record when four bytes
// cannot name it, and the text a row hands on or is made from. The chars sit either in a heap
// block of the text's own ([length, capacity, chars], freed with the text) or, for text loaded
// in bulk, in a block of the list's that many rows share (TextBlocks): the text only borrows
// them and copies them into a block of its own before its first change. A borrowed text whose
// chars all lie below U+0100 may be narrow: one byte a char, half the memory of the loaded
// text. View widens such a text into a block of its own, once (the bytes stay where they were,
// so a reader that saw the narrow word still reads valid chars); Read widens it into the
// caller's room instead, for readers that walk every row. Two bits of the word are its owner's
// (the text buffer keeps a row's line-break kind there); every operation keeps them. The
// handle is trivially copyable so that the list shifts items with block moves; the owner
// releases it explicitly with Release().
//
// The word is read atomically: View on one thread may widen a text (one compare-exchange)
// while another reads it. Every other change comes from the thread that owns the list,
// under the lock its readers on other threads take.
class WideText {
public:
    // The longest text that can borrow its chars; longer texts get a block of their own.
    static constexpr std::size_t kMaxBorrowed = 0x3FFE;

    std::u16string_view View() const
    {
        std::uint64_t w = Load();
        while (IsNarrow(w))
            w = Widen(w);
        return ViewOf(w);
    }
    // The chars as View gives them, but a narrow text is widened into Scratch and stays
    // narrow: the answer lives as long as the text and Scratch both stay unchanged.
    std::u16string_view Read(std::u16string& Scratch) const;
    int Length() const noexcept
    {
        const std::uint64_t w = Load();
        const std::uint64_t len = (w >> kLengthShift) & kLengthMask;
        return len != kOwnBlock ? static_cast<int>(len) : BlockOf(w)->length;
    }
    bool Empty() const noexcept { return Length() == 0; }
    // The chars are borrowed from a block of the owner's (and there are some), two bytes a
    // char: a narrow text's bytes are never read as chars.
    bool Borrowed() const noexcept
    {
        const std::uint64_t w = Load();
        return !HasOwnBlock(w) && !IsNarrow(w) && ((w >> kLengthShift) & kLengthMask) > 0;
    }
    // The text borrows one byte a char (until View or a change widens it).
    bool Narrow() const noexcept { return IsNarrow(Load()); }
    // A narrow text's bytes where it borrows them; empty for any other text.
    std::string_view NarrowBytes() const noexcept
    {
        const std::uint64_t w = Load();
        if (!IsNarrow(w))
            return {};
        return {reinterpret_cast<const char*>(w & kPointerMask), (w >> kLengthShift) & kLengthMask};
    }
    // Replaces the text; the block is sized exactly (rows are mostly written once).
    void Assign(std::u16string_view s);
    // Inserts at pos (0-based, clamped to the length).
    void Insert(std::size_t pos, std::u16string_view s);
    // Removes up to n chars from pos (0-based); nothing when pos is past the end.
    void Erase(std::size_t pos, std::size_t n);
    // Writes s over the chars from pos, growing the text when s runs past its end.
    void Overwrite(std::size_t pos, std::u16string_view s);
    // Keeps the first n chars. A borrowed text, narrow or not, goes on borrowing them where
    // they lie: cutting a loaded row's end copies and widens nothing.
    void KeepFirst(std::size_t n);
    // Frees an own block; the text is empty afterwards (the owner's bits stay).
    void Release() noexcept;
    // Makes the text the n chars at chars (n <= kMaxBorrowed), which a block of the owner's
    // holds for as long as the text may be read. Releases what the text held.
    void Borrow(const char16_t* chars, std::size_t n);
    // The same for n chars of one byte each (U+0000 to U+00FF) at bytes.
    void BorrowNarrow(const char* bytes, std::size_t n);
    // Makes the text Source's n chars from From, borrowed where Source borrows them, one byte a
    // char when Source is narrow: a loaded row cut in pieces copies and widens nothing. False,
    // the text unchanged, when Source holds its chars in a block of its own (or the chars lie
    // past its end).
    bool BorrowPart(const WideText& Source, std::size_t From, std::size_t n);

    unsigned OwnerBits() const noexcept { return static_cast<unsigned>(Load() >> kOwnerShift); }
    void SetOwnerBits(unsigned bits) noexcept
    {
        word_ = (word_ & ~kOwnerMask) | (std::uint64_t{bits & 3u} << kOwnerShift);
    }
    // A copy of the handle as it reads now (read whole, as View may widen it meanwhile): it
    // names the same chars and owns nothing of its own.
    WideText Snapshot() const noexcept
    {
        WideText copy;
        copy.word_ = Load();
        return copy;
    }
    bool HasBlockOfItsOwn() const noexcept { return HasOwnBlock(Load()); }

private:
    struct Block {
        std::int32_t length;
        std::int32_t capacity;
    };
    static constexpr unsigned kLengthShift = 48;
    static constexpr unsigned kOwnerShift = 62;
    static constexpr std::uint64_t kOwnerMask = std::uint64_t{3} << kOwnerShift;
    // A process's own addresses lie below 2^47 here; the bit above them marks a narrow text.
    static constexpr std::uint64_t kNarrowBit = std::uint64_t{1} << 47;
    static constexpr std::uint64_t kPointerMask = kNarrowBit - 1;
    static constexpr std::uint64_t kLengthMask = 0x3FFF;
    static constexpr std::uint64_t kOwnBlock = kLengthMask; // the length field of a text in its own block

    std::uint64_t Load() const noexcept
    {
        return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word_))
            .load(std::memory_order_acquire);
    }
    static bool HasOwnBlock(std::uint64_t w) noexcept
    {
        return ((w >> kLengthShift) & kLengthMask) == kOwnBlock;
    }
    static bool IsNarrow(std::uint64_t w) noexcept { return (w & kNarrowBit) != 0 && !HasOwnBlock(w); }
    static Block* BlockOf(std::uint64_t w) noexcept { return reinterpret_cast<Block*>(w & kPointerMask); }
    static std::u16string_view ViewOf(std::uint64_t w) noexcept
    {
        const std::uint64_t len = (w >> kLengthShift) & kLengthMask;
        if (len != kOwnBlock)
            return {reinterpret_cast<const char16_t*>(w & kPointerMask), len};
        const Block* b = BlockOf(w);
        return {reinterpret_cast<const char16_t*>(b + 1), static_cast<std::size_t>(b->length)};
    }
    bool HasOwnBlock() const noexcept { return HasOwnBlock(word_); }
    Block* OwnBlock() const noexcept { return BlockOf(word_); }
    char16_t* Chars() const noexcept { return reinterpret_cast<char16_t*>(OwnBlock() + 1); }
    // Points the word at p with the length field len, keeping the owner's bits.
    void SetWord(const void* p, std::uint64_t len);
    // An own block for at least n chars holding the current text.
    void Reserve(std::size_t n, bool exact);
    // Swaps the narrow word w for a block of its own holding its chars widened; the word now
    // held (another thread may have widened it first).
    std::uint64_t Widen(std::uint64_t w) const;

    std::uint64_t word_ = 0;
};

// The records of the rows whose text a four-byte RowText cannot name itself: a WideText each,
// numbered from 1 in chunks that never move, so that a reader finds a record from its number
// while a writer adds others. One table for the process: a RowText names its record without
// knowing its list.
class RowRecords {
public:
    static RowRecords& Table()
    {
        static RowRecords* const table = new RowRecords; // lives past every static list
        return *table;
    }
    // The last number a record can have.
    static constexpr std::uint32_t kMost = (std::uint32_t{1} << 28) - 1;
    // A number reaches a reader through the row that names it, published after the record
    // was written; the chunk that holds it was made before the number was handed out.
    static WideText& At(std::uint32_t Number) noexcept
    {
        return chunks_[Number >> kChunkBits][Number & kChunkMask];
    }
    // A record holding Text (a handle it takes over); throws bad_alloc. Thread-safe.
    std::uint32_t Add(const WideText& Text);
    // The record goes; what its text held must have been released or handed on.
    void Free(std::uint32_t Number) noexcept;
    // Records in use (for the tests and measurements).
    std::size_t InUse() const noexcept { return inUse_.load(std::memory_order_relaxed); }

private:
    RowRecords() = default;
    struct Batch;
    void Refill(Batch& b);
    void GiveBack(Batch& b) noexcept;
    static Batch& ThreadBatch() noexcept;
    static constexpr unsigned kChunkBits = 14;
    static constexpr std::uint32_t kChunkMask = (std::uint32_t{1} << kChunkBits) - 1;
    // Constant-initialised and never destroyed: rows are read through it until the process ends.
    static inline WideText* chunks_[(kMost >> kChunkBits) + 1] = {};
    std::uint32_t made_ = 1; // number 0 names no record
    std::vector<std::uint32_t> free_;
    std::atomic<std::size_t> inUse_{0};
    std::mutex lock_;
};

// The text of a list's row in four bytes, so that a loaded text of millions of short rows
// costs little besides its chars. A row that the load laid out one byte a char, right behind
// its length (PlaceNarrowRow), is named by where that length stands in the narrow arena: one
// reserved span of address space from which every list's narrow blocks are carved. Every
// other text (edited, wide, borrowed in part) lives as a WideText in a record of RowRecords
// that the row names. Empty rows name nothing. Two bits are the owner's, as in WideText; the
// operations mean what WideText's do, and the row, like WideText, is trivially copyable and
// released explicitly. View widens a row of the arena into a record of its own, once (one
// compare-exchange, as WideText does it); every other change comes from the thread that owns
// the list.
class RowText {
public:
    static constexpr std::size_t kMaxBorrowed = WideText::kMaxBorrowed;
    // The narrow arena's size: an offset in it is a payload from kArenaFrom on.
    static constexpr std::size_t kArenaBytes = std::size_t{3} << 28;

    std::u16string_view View() const;
    std::u16string_view Read(std::u16string& Scratch) const;
    int Length() const noexcept
    {
        const std::uint32_t p = Load() & kPayload;
        if (p >= kArenaFrom)
            return static_cast<int>(ArenaRow(p).size());
        return p != 0 ? RowRecords::At(p).Length() : 0;
    }
    bool Empty() const noexcept { return Length() == 0; }
    bool Borrowed() const noexcept
    {
        const std::uint32_t p = Load() & kPayload;
        return p != 0 && p < kArenaFrom && RowRecords::At(p).Borrowed();
    }
    bool Narrow() const noexcept
    {
        const std::uint32_t p = Load() & kPayload;
        return p >= kArenaFrom || (p != 0 && RowRecords::At(p).Narrow());
    }
    std::string_view NarrowBytes() const noexcept
    {
        const std::uint32_t p = Load() & kPayload;
        if (p >= kArenaFrom)
            return ArenaRow(p);
        return p != 0 ? RowRecords::At(p).NarrowBytes() : std::string_view();
    }
    void Assign(std::u16string_view s);
    void Insert(std::size_t pos, std::u16string_view s);
    void Erase(std::size_t pos, std::size_t n);
    void Overwrite(std::size_t pos, std::u16string_view s);
    void KeepFirst(std::size_t n);
    void Release() noexcept
    {
        const std::uint32_t w = word_;
        if (const std::uint32_t p = w & kPayload; p != 0 && p < kArenaFrom)
            FreeRecord(p);
        Store(w & ~kPayload);
    }
    void Borrow(const char16_t* chars, std::size_t n);
    void BorrowNarrow(const char* bytes, std::size_t n);
    bool BorrowPart(const RowText& Source, std::size_t From, std::size_t n);
    // Takes Text over (the block it may own, its owner's bits) without releasing what the row
    // held: for a row whose text was handed on.
    void Adopt(const WideText& Text);
    // The text as a WideText that names the same chars and owns nothing.
    WideText Snapshot() const;
    // The row names a record (for the tests and measurements).
    bool InRecord() const noexcept
    {
        const std::uint32_t p = Load() & kPayload;
        return p != 0 && p < kArenaFrom;
    }

    unsigned OwnerBits() const noexcept { return Load() >> kOwnerShift; }
    void SetOwnerBits(unsigned bits) noexcept { Store((word_ & kPayload) | ((bits & 3u) << kOwnerShift)); }

    // A narrow row of n chars (n <= kMaxBorrowed) laid out for BorrowNarrow to name in four
    // bytes: NarrowRowRoom(n) bytes, of which PlaceNarrowRow writes the length and answers
    // where the n chars go. The room must come from TextBlocks::TakeNarrow.
    static std::size_t NarrowRowRoom(std::size_t n) noexcept { return n + (n < kLongRow ? 1 : 3); }
    static char* PlaceNarrowRow(char* Room, std::size_t n) noexcept
    {
        auto* b = reinterpret_cast<unsigned char*>(Room);
        if (n < kLongRow) {
            b[0] = static_cast<unsigned char>(n);
            return Room + 1;
        }
        b[0] = kLongRow;
        b[1] = static_cast<unsigned char>(n & 0xFF);
        b[2] = static_cast<unsigned char>((n >> 8) & 0xFF);
        return Room + 3;
    }
    // The Bytes bytes at Room lie in the narrow arena.
    static bool InArena(const char* Room, std::size_t Bytes) noexcept
    {
        const char* base = arenaBase_.load(std::memory_order_acquire);
        return base != nullptr && Room >= base && Bytes <= kArenaBytes &&
               static_cast<std::size_t>(Room - base) <= kArenaBytes - Bytes;
    }
    // The row, empty, names the row PlaceNarrowRow laid out at Room, which lies in the arena:
    // for rows put by the thousand, whose room was asked of InArena once.
    void NamePlaced(const char* Room) noexcept
    {
        const char* base = arenaBase_.load(std::memory_order_relaxed);
        Store(word_ | (kArenaFrom + static_cast<std::uint32_t>(Room - base)));
    }
    // Room for bytes in the narrow arena (page-sized multiples), or null when it is full;
    // given back with GiveArena. Thread-safe.
    static char* TakeArena(std::size_t Bytes);
    static void GiveArena(char* p, std::size_t Bytes) noexcept;

private:
    static constexpr unsigned kOwnerShift = 30;
    static constexpr std::uint32_t kPayload = (std::uint32_t{1} << kOwnerShift) - 1;
    // Payloads from here on name a place in the arena; below, a record.
    static constexpr std::uint32_t kArenaFrom = std::uint32_t{1} << 28;
    static_assert(kArenaFrom + kArenaBytes - 1 <= kPayload);
    static constexpr unsigned char kLongRow = 0xFF;
    static inline std::atomic<const char*> arenaBase_{nullptr};

    std::uint32_t Load() const noexcept
    {
        return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word_))
            .load(std::memory_order_acquire);
    }
    void Store(std::uint32_t w) noexcept
    {
        std::atomic_ref<std::uint32_t>(word_).store(w, std::memory_order_release);
    }
    static std::string_view ArenaRow(std::uint32_t p) noexcept
    {
        const auto* b = reinterpret_cast<const unsigned char*>(arenaBase_.load(std::memory_order_relaxed)) +
                        (p - kArenaFrom);
        if (b[0] != kLongRow)
            return {reinterpret_cast<const char*>(b + 1), b[0]};
        return {reinterpret_cast<const char*>(b + 3), static_cast<std::size_t>(b[1] | (b[2] << 8))};
    }
    // The payload naming n narrow chars at bytes where PlaceNarrowRow laid them out; 0 when
    // they do not stand so.
    static std::uint32_t ArenaPayload(const char* bytes, std::size_t n) noexcept;
    // The payload for Text, taken over: its place in the arena, a new record, or none.
    static std::uint32_t PayloadOf(const WideText& Text);
    // Releases what the row held and takes over Text, which owns no block: a borrowed text
    // of the arena is named there, any other by a record.
    void Become(const WideText& Text);
    // The record's text, made first for a row of the arena or an empty one.
    WideText& Writable();
    // An emptied record goes.
    void Settle() noexcept;
    static void FreeRecord(std::uint32_t p) noexcept;

    std::uint32_t word_ = 0;
};

// The blocks that loaded rows borrow their chars from. Space is handed out by a bump
// pointer over large reservations of address space, so that only the chars written become
// resident; threads may take space at once.
class TextBlocks {
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    ~TextBlocks() { Free(); }
    // Room for n chars, valid until Free. Thread-safe.
    char16_t* Take(std::size_t n);
    // Room for n narrow chars (one byte each), apart from the chars' blocks so that no
    // holder of chars ever reads them, valid until Free. Thread-safe.
    char* TakeNarrow(std::size_t n);
    // Gives back all blocks; no borrowed text may be read afterwards.
    void Free() noexcept;
    bool Empty() const noexcept;
    // The n chars at p lie in one of the blocks or lent texts, where they stay until Free.
    bool Holds(const char16_t* p, std::size_t n) const;
    // The whole of the block or lent text that holds the n chars at p (null when none does):
    // whatever else lies in it is held as well, so a million pieces of one text are looked
    // for once.
    std::u16string_view HolderOf(const char16_t* p, std::size_t n) const;
    // Keeps Text (unchanged from now on) until Free, so that rows may borrow its chars as they
    // borrow the blocks'. Lent texts for which Unread answers true are let go first.
    void Lend(std::shared_ptr<const std::u16string> Text,
              const std::function<bool(const std::u16string& Lent)>& Unread);
    // Keeps every char handed out or lent so far where it is for as long as the answer is
    // held, a Free or the end of this object notwithstanding: chars once handed out are never
    // written again, so a holder may read them as they were.
    std::shared_ptr<const void> Keep() const;
    // What keeps the n chars at p (which the blocks hold) where they are for as long as it
    // lives, also past Free and past the lending of other texts, with the span of memory it
    // keeps ([From, To)); null when the blocks do not hold them. An undo record keeps the
    // chars of the rows a command replaced this way rather than a copy of them.
    std::shared_ptr<const void> Keep(const char16_t* p, std::size_t n, const char16_t*& From,
                                     const char16_t*& To) const;
    // The same for n narrow chars at p (which TakeNarrow handed out).
    std::shared_ptr<const void> KeepNarrow(const char* p, std::size_t n, const char*& From,
                                           const char*& To) const;
    // The n narrow chars at p lie in a block TakeNarrow handed them out of.
    bool HoldsNarrow(const char* p, std::size_t n) const;

private:
    struct Reservation;
    // What holds the n chars at p: its owner, the part of it handed out so far and the whole
    // span it keeps; an empty owner when nothing does. The caller holds grow_.
    struct Holding {
        std::shared_ptr<const void> owner;
        std::u16string_view handed;
        std::u16string_view whole;
    };
    Holding FindHolder(const char16_t* p, std::size_t n) const;
    // The reservation of Blocks whose handed-out bytes hold the n bytes at p; null when none.
    static const std::shared_ptr<Reservation>*
    FindReservation(const std::vector<std::shared_ptr<Reservation>>& Blocks, const char* p, std::size_t n);
    // Room for bytes from the reservations all, current the last of them.
    char* TakeFrom(std::atomic<Reservation*>& current, std::vector<std::shared_ptr<Reservation>>& all,
                   std::size_t bytes);

    std::atomic<Reservation*> current_{nullptr};
    std::atomic<Reservation*> narrowCurrent_{nullptr};
    mutable std::mutex grow_;
    std::vector<std::shared_ptr<Reservation>> all_;
    std::vector<std::shared_ptr<Reservation>> narrow_;
    std::vector<std::shared_ptr<const std::u16string>> lent_;
};

// Memory for arrays that may grow to hundreds of megabytes: small ones from the heap,
// large ones straight from the system and grown by remapping rather than copying. Returns
// the new block (null for 0 bytes); throws bad_alloc. With sparse the bytes past oldBytes
// read as zero.
void* ResizeArray(void* p, std::size_t oldBytes, std::size_t newBytes, bool sparse = false);

// Objects that the items of many lists share and that live as long as the process, numbered
// so that an item names one in its slot word (see TElWideStringList) without a pointer of its
// own. At most kMost of them; numbers from 1.
class SharedItemObjects {
public:
    static constexpr std::uint32_t kMost = 0xFFFF;
    // The number Obj gets (0: the table is full). Thread-safe.
    static std::uint32_t Add(const TObject* Obj);
    static TObject* At(std::uint32_t Number) noexcept
    {
        return const_cast<TObject*>(table_[Number].load(std::memory_order_acquire));
    }

private:
    static std::atomic<const TObject*> table_[kMost + 1];
};

// The records of the few items of a list that need more than their slot word says: an object
// of their own, or a side word. Numbered from 0 in chunks that never move while the table
// lives, so that a reader without the list's lock finds an item's record from its number
// while a writer adds records; a record is freed only where its item goes (or the reader is
// the thread freeing it), and its fields are read and written whole.
class ItemRecords {
public:
    struct Record {
        std::atomic<TObject*> object{nullptr};
        std::atomic<std::uint64_t> side{0};
    };
    ItemRecords() = default;
    ItemRecords(const ItemRecords&) = delete;
    ItemRecords& operator=(const ItemRecords&) = delete;
    ~ItemRecords() { Reset(); }
    // A record holding Obj and Side; throws bad_alloc. Thread-safe.
    std::uint32_t Add(TObject* Obj, std::uint64_t Side);
    void Free(std::uint32_t Number) noexcept;
    Record& At(std::uint32_t Number) const noexcept
    {
        Record* const* dir = dir_.load(std::memory_order_acquire);
        return dir[Number >> kChunkBits][Number & kChunkMask];
    }
    // Records in use (for the invariants and measurements).
    std::size_t InUse() const noexcept { return inUse_.load(std::memory_order_relaxed); }
    // Gives every chunk back; no record may be in use.
    void Reset() noexcept;

private:
    static constexpr unsigned kChunkBits = 12;
    static constexpr std::uint32_t kChunkMask = (std::uint32_t{1} << kChunkBits) - 1;
    static constexpr std::uint32_t kNoFree = 0xFFFFFFFFu;
    std::atomic<Record**> dir_{nullptr};
    std::size_t dirCapacity_ = 0;
    std::uint32_t made_ = 0;            // records handed out at least once
    std::uint32_t firstFree_ = kNoFree; // freed records, each naming the next in its side word
    std::atomic<std::size_t> inUse_{0};
    std::vector<Record**> retired_; // directories outgrown, kept for readers until Reset
    std::mutex lock_;
};

} // namespace zelvo

// One array element: the string. The items' objects live in a parallel array of slot words
// that the list makes when the first object arrives, so that a list without objects (a loaded
// document) costs only the text handles.
struct TWideStringItem {
    zelvo::RowText FString;
};

class TElWideStrings : public TObject {
public:
    TElWideStrings() = default;
    TElWideStrings(const TElWideStrings&) = delete;
    TElWideStrings& operator=(const TElWideStrings&) = delete;
    ~TElWideStrings() override = default;

    // Virtual operations in their fixed order.
    virtual void AssignTo(TObject* Dest);
    virtual void Assign(TObject* Source);
    virtual std::u16string Get(int Index) const = 0;
    virtual int GetCapacity() const;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index);
    virtual std::u16string GetTextStr() const;
    virtual void Put(int Index, const std::u16string& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void SetCapacity(int NewCapacity);
    virtual void SetTextStr(std::u16string_view Value);
    virtual void SetUpdateState(bool Updating);
    virtual int Add(const std::u16string& S);
    virtual int AddObject(const std::u16string& S, TObject* AObject);
    virtual void AddStrings(TElWideStrings* Strings);
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Exchange(int Index1, int Index2);
    virtual std::u16string GetText();
    virtual int IndexOf(const std::u16string& S);
    virtual int IndexOfName(std::u16string_view Name);
    virtual void Insert(int Index, const std::u16string& S) = 0;
    virtual void LoadFromFile(const std::string& FileName);
    virtual void LoadFromStream(std::istream& Stream);
    virtual void Move(int CurIndex, int NewIndex);
    virtual void SaveToFile(const std::string& FileName);
    virtual void SaveToStream(std::ostream& Stream);
    virtual void SetText(const char16_t* Text);

    void BeginUpdate();
    void EndUpdate();
    int IndexOfObject(const TObject* AObject);
    void InsertObject(int Index, const std::u16string& S, TObject* AObject);

    // The properties.
    int Count() const { return GetCount(); }
    int Capacity() const { return GetCapacity(); }
    std::u16string Strings(int Index) const { return Get(Index); }
    TObject* Objects(int Index) { return GetObject(Index); }
    std::u16string Text() const { return GetTextStr(); }
    bool SaveUnicode() const { return FSaveUnicode; }
    void SetSaveUnicode(bool Value) { FSaveUnicode = Value; }
    bool Saved() const { return FSaved; }

protected:
    // Empties an item's object slot without freeing the object (Move carries it along).
    virtual void DetachObject(int Index);

    int FUpdateCount = 0;
    bool FSaveUnicode = false;
    bool FSaved = false;
};

class TElWideStringList;
using TElWideStringListSortCompare = std::function<int(TElWideStringList* List, int Index1, int Index2)>;

class TElWideStringList : public TElWideStrings {
public:
    TElWideStringList() = default;
    ~TElWideStringList() override;

    std::u16string Get(int Index) const override;
    int GetCapacity() const override;
    int GetCount() const override;
    TObject* GetObject(int Index) override;
    // As the inherited one, read straight from the items without copying each string.
    std::u16string GetTextStr() const override;
    void Put(int Index, const std::u16string& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void SetCapacity(int NewCapacity) override;
    void SetUpdateState(bool Updating) override;
    int Add(const std::u16string& S) override;
    void Clear() override;
    void Delete(int Index) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const std::u16string& S) override;
    void Insert(int Index, const std::u16string& S) override;

    virtual void SetSorted(bool Value);
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int Index, const std::u16string& S);
    virtual void CustomSort(const TElWideStringListSortCompare& Compare);
    virtual bool Find(const std::u16string& S, int& Index);
    virtual void Sort();

    bool Sorted() const { return FSorted; }
    // Read access to an item's text without a copy; valid until the item changes.
    std::u16string_view View(int Index) const;
    // The same without widening a narrow item for good: its chars are widened into Scratch.
    std::u16string_view Read(int Index, std::u16string& Scratch) const;

    bool FCaseSensitive = false; // kept only: no comparison depends on it
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    static constexpr const char* kIndexError = "List index out of bounds (%d)";
    static constexpr const char* kSortedError = "Operation not allowed on sorted list";
    static constexpr const char* kDuplicateError = "String list does not allow duplicates";
    // Raises the list error with the message Format formatted with Data.
    [[noreturn]] static void ListError(const char* Format, int Data);
    // Raises "List index out of bounds (%d)" unless 0 <= Index < Count.
    void CheckIndex(int Index) const;
    // Makes room for one more item with the list's growth rule.
    void Grow();
    // The item's object (null when none); safe against a concurrent StoreObject.
    TObject* ObjectAt(int Index) const noexcept;
    // Sets the item's object slot without freeing what it held.
    void StoreObject(int Index, TObject* Obj);
    // The same for an object that reads as the old one did in everything the list's indexes
    // of items depend on: no change of items is counted.
    void StoreObjectQuietly(int Index, TObject* Obj);
    // Moves n items (texts, objects and extra words) from From to To; the ranges may overlap.
    void MoveItems(int To, int From, int n) noexcept;
    // Empties the object and extra-word slots of n items from From without releasing what
    // they held: slots a move left behind, or slots of new items.
    void ClearSlots(int From, int n) noexcept;
    // The same without reporting a change.
    void ClearWords(int From, int n) noexcept;
    // A second word per item that a descendant may keep (the text buffer keeps a row's lexer
    // state there), in a parallel array made on first use and moved with the items. The list
    // hands a word that leaves with its item to ReleaseExtra. Four bytes, kept in two while
    // every word stored fits there (the states a document's rows end in are a few hundred):
    // on a document of millions of rows a wider word would cost more than the states it names.
    // The array is read and widened under the descendant's lock.
    using ExtraWord = std::uint32_t;
    ExtraWord ExtraAt(int Index) const noexcept
    {
        if (!FExtras)
            return 0;
        return FWideExtras ? static_cast<const ExtraWord*>(FExtras)[Index]
                           : static_cast<const NarrowExtra*>(FExtras)[Index];
    }
    void StoreExtra(int Index, ExtraWord Word);
    virtual void ReleaseExtra(ExtraWord) noexcept {}
    // A wider word per item, kept as the extra word is (made on first use, moved with the
    // items, empty in new items), that asks for no release: what a descendant keeps there
    // must mean something without a block of its own. An item's word is read and written
    // whole, so that a reader on another thread never sees half of it.
    using SideWord = std::uint64_t;
    SideWord SideAt(int Index) const noexcept
    {
        const SlotWord word = SlotAt(Index);
        return (word & 1u) != 0 ? FRecords.At(word >> 1).side.load(std::memory_order_relaxed) : 0;
    }
    void StoreSide(int Index, SideWord Word);
    // The number a descendant gives an object that many items share (registered with
    // SharedItemObjects), which an item's slot word then holds; 0 for an object of the item's
    // own.
    virtual std::uint32_t SharedNumberOf(const TObject* /*Obj*/) const noexcept { return 0; }
    // The item's record goes (it leaves the list, its slot is about to be written over or
    // emptied); its slot word is emptied. Every path that takes items out calls it first.
    void DropSlot(int Index) noexcept;
    // Records in use against the items holding one: equal in a sound list (an empty string),
    // else what is wrong.
    std::string CheckSlotRecords() const;
    // Items from From on changed text or object, moved, came or went. The list's item helpers
    // (moving, placing, swapping, releasing, slots and objects) report every such change; a
    // descendant that writes an item's text directly reports its own.
    virtual void ItemsChangedFrom(int /*From*/) noexcept {}
    // Items from From on moved: an item came or went there.
    virtual void ItemsMovedFrom(int /*From*/) noexcept {}
    // Puts a new item (text S, object Obj) at Index, growing when full; no events, no checks.
    void PlaceItem(int Index, std::u16string_view S, TObject* Obj);
    // Frees an item's object. A descendant that hands out shared objects overrides it;
    // the list's own destructor frees directly, so such a descendant empties the list first.
    virtual void ReleaseObject(TObject* Obj);
    void DetachObject(int Index) override;
    // Swaps two items without events or checks.
    void ExchangeItems(int Index1, int Index2) noexcept;
    // Frees the texts and objects of items [From, To) from the last to the first.
    void ReleaseItems(int From, int To);

    bool FSorted = false;
    int FCapacity = 0;
    int FCount = 0;
    TWideStringItem* FList = nullptr;
    // An item's object and side word in four bytes: 0 for neither; an even word names a
    // shared object by its number (word >> 1) with no side word; an odd word names the item's
    // record in FRecords (word >> 1). On a document of millions of rows where most rows share
    // one of a few thousand objects and a fifth keep a side word, this costs four bytes a row
    // and a record for that fifth, where an object pointer and a side word a row cost sixteen.
    using SlotWord = std::uint32_t;
    SlotWord SlotAt(int Index) const noexcept
    {
        SlotWord* words =
            std::atomic_ref<SlotWord*>(const_cast<SlotWord*&>(FSlots)).load(std::memory_order_acquire);
        return words ? std::atomic_ref<SlotWord>(words[Index]).load(std::memory_order_acquire) : 0;
    }
    // Makes the slot array when there is none.
    void MakeSlots();
    // Copies item From's slot and extra words to item To (the item at To must hold no record
    // of its own), leaving From's as they are: a pass that moves rows one by one.
    void CopySlots(int To, int From) noexcept;
    SlotWord* FSlots = nullptr; // parallel to FList; null until an item has an object or side word
    // The extra words, parallel to FList (null until an item has one): NarrowExtra each until
    // a word needs more (FWideExtras).
    using NarrowExtra = std::uint16_t;
    std::size_t ExtraWidth() const noexcept { return FWideExtras ? sizeof(ExtraWord) : sizeof(NarrowExtra); }
    // Empties the extra words of n items from From without releasing them.
    void ClearExtras(int From, int n) noexcept;
    void* FExtras = nullptr;
    bool FWideExtras = false;
    // Every slot and extra word at or past this item is zero, to the end of the arrays. Both
    // arrays are made whole for the first row that needs a word, and their pages cost nothing
    // until first written; a move or a clearing of the items past this bound leaves those pages
    // alone. On a document of millions of rows whose background scan has not reached its end,
    // a row put in near the top would otherwise write every page of both arrays at once, the
    // first write to each a page fault, for nothing but zeros (most of a second of the key).
    // Any write of a word that may not be zero raises it first (NoteWord); it only falls when
    // the arrays shrink under it. Atomic: a scan may set words beside a reader of the list.
    std::atomic<int> FWordsEnd{0};
    void NoteWord(int Index) noexcept
    {
        int end = FWordsEnd.load(std::memory_order_relaxed);
        while (end <= Index && !FWordsEnd.compare_exchange_weak(end, Index + 1, std::memory_order_relaxed)) {
        }
    }
    // The part of n items from From that may hold words.
    int WordsIn(int From, int n) const noexcept
    {
        return std::clamp(FWordsEnd.load(std::memory_order_relaxed) - From, 0, n);
    }
    zelvo::ItemRecords FRecords;   // see SlotWord
    zelvo::TextBlocks FTextBlocks; // what loaded rows borrow their chars from

private:
    void QuickSort(int L, int R, const TElWideStringListSortCompare& Compare);
};

namespace zelvo {
// The locale-aware, case-insensitive comparison of whole strings that Find and Sort use.
int CompareTextLocale(std::u16string_view a, std::u16string_view b);
} // namespace zelvo
