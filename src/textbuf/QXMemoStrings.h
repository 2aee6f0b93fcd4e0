#pragma once
// The text of one document: rows of UTF-16 text, each with one row attribute.
//
// Memory. A row costs one 8-byte text handle plus its chars: a loaded row borrows them
// from the list's large text blocks, an edited one has a heap block of its own (none for
// an empty row). A row whose attribute was never written does not own one: it reads as one
// of the immutable shared defaults (one per line-break kind, which are exactly what
// CreateAttribute makes), and its break kind sits in two bits of its text handle; the array
// of slot words (see TElWideStringList) exists only once a row has more. The first write
// access (GetLineAttribute, Objects[], SetHiddenLine, SetLineAttribute, the thread accessor)
// gives the row its own copy. Reads that must not allocate (GetText, the hidden
// and wrapped tests, GetSpellList) look at the slot as it is. An attribute's strings and
// arrays are CompactArrays: eight bytes each, nothing allocated while empty.
// A highlighted document marks almost every row with its fold level, indentation and
// brackets, which repeat over many rows, and a command that rewrites every line gives each
// the same change marks: a row whose attribute differs from a fresh row's only in that shape
// and those marks reads an immutable attribute shared by every row of the same shape in the
// process (made on first use and kept, up to a bound), so the marks cost such a row nothing. The scans
// write those rows through a copy handed back with StoreLineAttribute; a write access
// gives the row its own copy as for a fresh row.
//
// TStyle. Every row holds its lexer state through a StyleRef (textbuf/LexerState.h) in an
// array beside the rows (made when the first state is stored), not in its attribute: two
// bytes a row (four once the process holds over 32767 states) for an immutable TStyle shared by
// reference count, copied on write. A copy behaves as a deep copy (a change to one row's
// state never shows in another row), while rows that end in equal states share one TStyle:
// SetLineStyle shares with the row above when the state is the same, and a cleared state
// holds nothing.
//
// Threads. The user-interface thread owns the buffer; the background thread reads rows
// through the ...FromThread accessors and stores lexer states with SetLineStyle, all under
// FLock (a recursive mutex). Every operation of this class that changes the row array or
// a row's text takes FLock as well, so a reader never sees a released text, and an attribute
// is freed or replaced only under it. The list operations inherited unchanged (Exchange,
// Move, Sort) do not; they run, as bulk rewrites do, with the background thread halted by
// the control. An attribute handed out by an accessor is guarded only while FLock is held:
// the background thread keeps none past its hold of the lock. The flag words and the few
// fields the user-interface thread writes without the lock (SharedField) are read and
// written atomically, so two threads writing different flags of one row lose nothing.
#include "textbuf/OwnedMutex.h"
#include "textbuf/CompactArray.h"
#include "textbuf/LexerState.h"
#include "textbuf/RowStartIndex.h"
#include "textbuf/QXUnicodeStrings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zelvo {
class FoldSpanIndex;
class HeldLines;
struct HeldPiece;
class MemoServices;
struct MemoTextHost;
class TextSink;
} // namespace zelvo
struct TPoint;
struct TDiffInfo;
class CodePageWriter;
enum TIgnoreSpaceMethod : std::uint8_t;

// One spelling error of a row.
struct TSpellRec {
    std::int32_t nl = 0; // length of the word in chars
    std::int32_t nx = 0; // 1-based char index where it starts
    std::int32_t x1 = 0; // underline start and end in pixels; negative = not measured
    std::int32_t x2 = 0;
    friend bool operator==(const TSpellRec&, const TSpellRec&) = default;
};
using TSpellList = zelvo::CompactArray<TSpellRec>;

namespace zelvo {
// A word of flag bits that two threads write bit by bit. Every access is one relaxed atomic
// step on the plain word, so that a bit written by one thread never undoes another's, while
// the word keeps its size and the attribute holding it stays copyable: a copy reads the word
// in one atomic step as well.
template <class Word> class FlagWord {
public:
    constexpr FlagWord(Word value = 0) noexcept : value_(value) {}
    FlagWord(const FlagWord& other) noexcept : value_(other.Load()) {}
    FlagWord& operator=(const FlagWord& other) noexcept
    {
        Store(other.Load());
        return *this;
    }
    operator Word() const noexcept { return Load(); }

    Word Load() const noexcept
    {
        return std::atomic_ref<Word>(const_cast<Word&>(value_)).load(std::memory_order_relaxed);
    }
    void Store(Word value) noexcept { std::atomic_ref<Word>(value_).store(value, std::memory_order_relaxed); }
    // Sets or clears bit (index and 31); bits past the word's width write nothing.
    void WriteBit(int index, bool value) noexcept
    {
        const int bit = index & 31;
        if (bit >= static_cast<int>(sizeof(Word) * 8))
            return;
        const Word mask = static_cast<Word>(Word{1} << bit);
        std::atomic_ref<Word> ref(value_);
        if (value)
            ref.fetch_or(mask, std::memory_order_relaxed);
        else
            ref.fetch_and(static_cast<Word>(~mask), std::memory_order_relaxed);
    }

private:
    alignas(std::atomic_ref<Word>::required_alignment) Word value_;
};
static_assert(sizeof(FlagWord<std::uint32_t>) == 4 && sizeof(FlagWord<std::uint16_t>) == 2);

// A field of a row's attribute that the user-interface thread writes without the buffer's lock
// (fold commands open and close folds row by row) while the background thread reads it under
// the lock (the fold scan keeps a fold's id and skips the rows a closed fold hides). Like the
// flag words, every access is one relaxed atomic step on the plain value, so the attribute
// keeps its size and stays copyable.
template <class T> class SharedField {
public:
    constexpr SharedField(T value = T{}) noexcept : value_(value) {}
    SharedField(const SharedField& other) noexcept : value_(other.Load()) {}
    SharedField& operator=(const SharedField& other) noexcept
    {
        Store(other.Load());
        return *this;
    }
    SharedField& operator=(T value) noexcept
    {
        Store(value);
        return *this;
    }
    operator T() const noexcept { return Load(); }

    T Load() const noexcept
    {
        return std::atomic_ref<T>(const_cast<T&>(value_)).load(std::memory_order_relaxed);
    }
    void Store(T value) noexcept { std::atomic_ref<T>(value_).store(value, std::memory_order_relaxed); }

private:
    alignas(std::atomic_ref<T>::required_alignment) T value_;
};
static_assert(sizeof(SharedField<bool>) == 1 && sizeof(SharedField<std::int32_t>) == 4);
} // namespace zelvo

// Generates the named accessors of one flag bit: Name() reads it, SetName(v) writes it.
#define ZELVO_ATTRIBUTE_FLAG(Name, Bit, Getter, Setter)                                                      \
    bool Name() const noexcept                                                                               \
    {                                                                                                        \
        return Getter(Bit);                                                                                  \
    }                                                                                                        \
    void Set##Name(bool Value) noexcept                                                                      \
    {                                                                                                        \
        Setter(Bit, Value);                                                                                  \
    }

namespace zelvo {
// A mark that stays with the object it was set on: a copy, or an object assigned from a
// marked one, starts unmarked.
class ObjectMark {
public:
    constexpr ObjectMark() noexcept = default;
    ObjectMark(const ObjectMark&) noexcept {}
    ObjectMark& operator=(const ObjectMark&) noexcept { return *this; }
    bool Get() const noexcept { return value_; }
    void Set() noexcept { value_ = true; }

private:
    bool value_ = false;
};
// The same for a number: a copy starts without (0).
class ObjectNumber {
public:
    constexpr ObjectNumber() noexcept = default;
    ObjectNumber(const ObjectNumber&) noexcept {}
    ObjectNumber& operator=(const ObjectNumber&) noexcept { return *this; }
    std::uint16_t Get() const noexcept { return value_; }
    void Set(std::uint16_t Value) noexcept { value_ = Value; }

private:
    std::uint16_t value_ = 0;
};
} // namespace zelvo

class TTextAttribute : public TObject {
    friend class TQXMemoStrings;

public:
    TTextAttribute() = default;
    TTextAttribute(const TTextAttribute&) = default;
    TTextAttribute& operator=(const TTextAttribute&) = default;
    ~TTextAttribute() override = default;

    // Bit (Index and 31) of flag word 1, and of flag word 2 (only bits 0-15 exist there).
    bool GetValue(int Index) const noexcept;
    void SetValue(int Index, bool Value) noexcept;
    bool GetValue2(int Index) const noexcept;
    void SetValue2(int Index, bool Value) noexcept;
    std::uint32_t Flags1() const noexcept;
    std::uint16_t Flags2() const noexcept;
    void SetFlags1(std::uint32_t Value) noexcept;
    void SetFlags2(std::uint16_t Value) noexcept;

    ZELVO_ATTRIBUTE_FLAG(Changed, 0, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(ChangeSaved, 1, GetValue, SetValue)
    // Hidden is written only by the buffer's SetHiddenLine, which keeps the visible-row count.
    bool Hidden() const noexcept { return GetValue(2); }
    ZELVO_ATTRIBUTE_FLAG(Linemark, 3, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(NodeBegin, 4, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(NodeClosed, 5, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(NodeComment, 6, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(NodeEnd, 7, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(NodeHead, 8, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(Rgn_Begin, 9, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(Rgn_Closed, 10, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(Rgn_End, 11, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(SelNodeClosed, 12, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(SelNodeEnd, 13, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(SelNodeHead, 14, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(SpellCheck, 15, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(Tag, 16, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempNodeBegin, 17, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempNodeClosed, 18, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempNodeComment, 19, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempNodeEnd, 20, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempNodeHead, 21, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempRgn_Begin, 22, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempRgn_Closed, 23, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempRgn_End, 24, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempSelNodeClosed, 25, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempSelNodeEnd, 26, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempSelNodeHead, 27, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TempTag, 28, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(TodoItem, 29, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(URL, 30, GetValue, SetValue)
    ZELVO_ATTRIBUTE_FLAG(Wrapped, 31, GetValue, SetValue)

    ZELVO_ATTRIBUTE_FLAG(NodeEndBefore, 0, GetValue2, SetValue2)
    ZELVO_ATTRIBUTE_FLAG(TempNodeEndBefore, 1, GetValue2, SetValue2)
    ZELVO_ATTRIBUTE_FLAG(LinefeedCR, 2, GetValue2, SetValue2)
    ZELVO_ATTRIBUTE_FLAG(LinefeedLF, 3, GetValue2, SetValue2)

    zelvo::FlagWord<std::uint32_t> FBooleanArray = 0;
    zelvo::FlagWord<std::uint16_t> FBooleanArray2 = 0;
    std::int8_t Bookmark = -1;
    zelvo::SharedField<bool> Enabled = true; // see SharedField
    bool ExpandingClip = false;
    std::int8_t FindId = 0;
    std::int8_t FindWrapLen = 0;
    std::int8_t FindWrapPos = 0;
    std::int8_t TextDiffKind = 0;

private:
    // Set on the immutable attributes that many rows read as theirs (see TQXMemoStrings).
    zelvo::ObjectMark FSharedByRows;

public:
    bool SharedByRows() const noexcept { return FSharedByRows.Get(); }
    // The dictionary state the row's spelling marks were made under (0: never checked). It
    // and the mark above fill the padding before the 32-bit fields.
    std::uint16_t SpellGeneration = 0;
    std::int32_t BookmarkOffset = -1;
    std::int32_t ChangeHistory = 0;
    std::int32_t ChangeLastSavedAt = 0;
    std::int32_t Indent = 0;
    std::int32_t LineNr = 0;
    std::int32_t SelNodeTopIdNr = 0;
    std::int32_t TodoId = 0;
    std::int32_t UndoNr = 0;
    TSpellList SpellList;
};

class TAttribute : public TTextAttribute {
public:
    TAttribute() = default;
    TAttribute(const TAttribute&) = default;
    TAttribute& operator=(const TAttribute&) = default;

    // The rows of a highlighted document own hundreds of thousands of these (every head and end
    // row of a fold): they come from slabs of equal slots rather than each from the heap.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;

    zelvo::CompactArray<char16_t> Braces1;
    zelvo::CompactArray<char16_t> Braces2;
    zelvo::CompactArray<char16_t> Braces3;
    zelvo::CompactArray<std::int32_t> NodeTopIdNrList;
    zelvo::CompactArray<std::int32_t> TempNodeTopIdNrList;
    zelvo::SharedField<std::int32_t> NodeTopIdNr = 0; // see SharedField
    std::int32_t TempNodeTopIdNr = 0;
    std::int32_t TagId = 0;
    TCEListItemType ceListItem = ceNone;
    TCEListItemType ceTempListItem = ceNone;
    std::int8_t NodeLevel = 0;
    std::int8_t TempNodeLevel = 0;
    std::int8_t Rgn_Level = 0;
    std::int8_t TempRgn_Level = 0;

private:
    friend class TQXMemoStrings;
    // The number (SharedItemObjects) by which rows name a shared attribute (SharedByRows), in
    // the padding at the end; 0 on every other.
    zelvo::ObjectNumber FSharedNumber;
};

#undef ZELVO_ATTRIBUTE_FLAG

enum TSysTextType : std::uint8_t { sttWindows, sttUnix, sttMac, sttMixedWindows, sttMixedUnix, sttMixedMac };

using TDateTime = double;
using TDetectCPEvent = std::function<void(TObject* Sender, std::uint32_t& cp, const TElWideStrings& ls,
                                          const std::string& Filename)>;
// Loading progress: i bytes of len done; (-1, 0) when the load ends.
using TProgressEvent = std::function<void(std::int64_t i, std::int64_t len)>;
// The row is lent where it lies, once for each hit sought on it: a handler matches it in
// place and keeps nothing of it after the call.
using TRegExMemoFindEvent =
    std::function<void(std::u16string_view sFind, std::u16string_view sBuf, int lenBuf, int index,
                       std::u16string& sFindExpr, int& nFindPos)>;

// How the buffer writes its text back: the encoding and its mark, the line-break kind, and
// the odd byte a UTF-16 file ended with. The buffer inherits this part so its member code
// names the fields directly; callers read it through TQXMemoStrings::SaveFormat() and change
// it through the buffer's setters. The UTF flags follow the code page: every load and save
// sets them from it.
struct MemoSaveFormat {
    std::uint32_t FCodePage = 0;
    bool FUseBOM = false;
    // The encoding of the buffer's own loads and saves; distinct from the list's
    // SaveUnicode, which only steers the list's generic stream reader and writer.
    bool FSaveUnicode = false;
    bool FSaveBigUnicode = false;
    bool FSaveUTF = false;
    bool FSaveCodePage = false;
    TSysTextType FSysTextType = sttWindows;
    // The odd last byte of the UTF-16 file last loaded (empty when there was none): no unit
    // of the text, written back after it while the document is saved as UTF-16.
    std::string FOddLastByte;
};

// The rows of a buffer as they stood at one moment, kept by a record that may have to put
// them back. The chars of rows that borrow them from the buffer's blocks are not copied: the
// snapshot keeps those blocks, which nobody writes again, for as long as it lives. Neither are
// the attributes many rows share (immutable and kept for the process): a row reads a copy made
// once per shared attribute. Only rows with chars or an attribute of their own are copied.
class TRowsSnapshot {
public:
    int Count() const { return static_cast<int>(FRows.size()); }
    // The text as GetText gave it then: rows joined by CR LF, a wrapped row without a break.
    // At most Most units.
    std::u16string Text(std::size_t Most = std::u16string::npos) const;
    // Whether Other holds the same text as this, compared span by span without making it.
    bool SameText(const TRowsSnapshot& Other) const;
    // A copy of the text attribute row Index had; null when the snapshot was taken without
    // attributes.
    const TTextAttribute* Attribute(int Index) const;
    // A row's chars where they were: two bytes a char, or one (narrow: a loaded row's bytes,
    // which a snapshot of a whole document does not widen).
    struct Row {
        const void* data = nullptr;
        std::uint32_t size = 0;
        bool narrow = false;
    };

private:
    friend class TQXMemoStrings;
    std::shared_ptr<const void> FKept;
    std::vector<Row> FRows;
    std::vector<bool> FWrapped;
    std::u16string FOwnChars; // the chars of the rows that had their own
    std::vector<const TTextAttribute*> FAttributes;
    std::deque<TTextAttribute> FOwnAttributes;
};

// The buffer's events; assigned through TQXMemoStrings::Events().
struct MemoStringsEvents {
    TDetectCPEvent FOnDetectCP;
    TProgressEvent FOnProgress;
    TRegExMemoFindEvent FOnRegExFind;
};

class TQXMemoStrings : public TElWideStringList, protected MemoSaveFormat, protected MemoStringsEvents {
public:
    const MemoSaveFormat& SaveFormat() const { return *this; }
    // The code page the next save writes (and the next load reads; 50001 detects).
    void SetCodePage(std::uint32_t Value) { FCodePage = Value; }
    void SetUseBOM(bool Value) { FUseBOM = Value; }
    MemoStringsEvents& Events() { return *this; }

    explicit TQXMemoStrings(zelvo::MemoServices* memo = nullptr);
    ~TQXMemoStrings() override;

    // List overrides.
    void Assign(TObject* Source) override;
    std::u16string Get(int Index) const override;
    TObject* GetObject(int Index) override;
    void PutObject(int Index, TObject* AObject) override;
    void Put(int Index, const std::u16string& S) override;
    void SetUpdateState(bool Updating) override;
    int Add(const std::u16string& S) override;
    void AddStrings(TElWideStrings* Strings) override;
    void Clear() override;
    void Delete(int Index) override;
    std::u16string GetText() override;
    void Insert(int Index, const std::u16string& S) override;
    void InsertItem(int Index, const std::u16string& S) override;

    int GetRealCount();
    int RealCount() { return GetRealCount(); }
    // FVisibleCount, recounted first when it is negative.
    int VisibleCount();
    // The count as kept, without a recount: negative when it is to be counted anew.
    int KnownVisibleCount() const { return FVisibleCount; }
    // The count is dropped, and made again when next asked for.
    void ForgetVisibleCount() { FVisibleCount = -1; }
    // Counts the shown rows anew, for a caller that wrote rows' Hidden flags directly.
    void RecountVisible() { FVisibleCount = CountVisible(); }

    // Row attributes.
    void ResetAttribute(TTextAttribute* A) const;
    std::unique_ptr<TAttribute> CreateAttribute() const;
    std::unique_ptr<TAttribute> CopyAttribute(const TObject* Source) const;
    // The row's own attribute; outside the buffer (or on a row without one) a fresh reset
    // attribute that belongs to no row and that the caller does not free (one per thread,
    // reset at every such call).
    TAttribute* GetLineAttribute(int Index);
    std::unique_ptr<TAttribute> GetLineAttributeObject(int Index);
    void SetLineAttribute(int Index, const TTextAttribute* Value);
    int GetSpellList(int Index, TSpellList& aSpellList) const;
    void ClearSSA();

    // Row primitives: no notification, no undo.
    int DoAdd(const std::u16string& S);
    void DoInsert(int Index, const std::u16string& S);
    void InsertSilent(int Index, const std::u16string& S) { DoInsert(Index, S); }
    void DoDelete(int Index);
    void DeleteSilent(int Index, bool IncludeWrapped);
    void DeleteLinesSilent(int startLine, int endLine, bool IncludeWrapped);
    // Many places at once, each row moved once: a whole-document rewrite that adds or takes
    // rows here and there must not move the rows below for every one of them. Gaps are
    // (Index, Count) pairs, Count empty rows opened before row Index; Ranges are (First, Last)
    // rows taken out. Both are in ascending order, in the numbering before the call.
    void InsertEmptyRows(const std::vector<std::pair<int, int>>& Gaps);
    void RemoveRowRanges(const std::vector<std::pair<int, int>>& Ranges);
    void InsertPaddedLine(int Index, const std::u16string& S);
    void AddLine(const std::u16string& s, std::unique_ptr<TAttribute> A);
    void PrepareLines(int Index, int nCount);
    // Empties the row and detaches its attribute; without bFreeObject the attribute is
    // handed to the caller (null when the row had none of its own).
    std::unique_ptr<TAttribute> ClearLine(int index, bool bFreeObject);
    void ClearQuick();
    void SetAt(int line, const std::u16string& S);
    // Row line takes S, chars the list's text blocks hold (a piece of a row's borrowed text):
    // it borrows them where they are, with no copy and no fresh memory. Chars anywhere else
    // are copied as SetAt copies them.
    void SetAtShared(int line, std::u16string_view S);
    // Rows First, First + 1, ... take the pieces Ends cuts Text into (piece k runs from
    // Ends[k - 1], or 0, up to Ends[k]) as SetAtShared gives them, under one hold of the lock
    // and told as one change: the rows of a text of millions of lines put in one pass.
    void SetRowsCut(int First, std::u16string_view Text, const std::vector<std::size_t>& Ends);
    // Rows First, First + 1, ... take Rows' texts as SetAtShared gives them (with bShared) or
    // as SetAt copies them, under one hold of the lock and told as one change: an undo puts
    // back a million one-row lines.
    void SetRows(int First, std::span<const std::u16string_view> Rows, bool bShared);
    // The same for lines an undo record held: with bShared a narrow one borrows its bytes
    // again where the text blocks hold them, as the load left it.
    void SetRows(int First, std::span<const zelvo::HeldPiece> Rows, bool bShared);
    // The same for the lines of Text, each ended by a line break (CR LF, CR or LF), put in
    // rows First, First + 1, ... as they are found: Count lines, Text holding exactly Count
    // breaks (a line as long as the row it replaces is then cut where that row ended, with no
    // search). Returns the number (from 0) of the longest line.
    int SetRowsToLines(int First, std::u16string_view Text, int Count);
    // Count new rows opened before row First, holding the lines of Text (each ended by a line
    // break, Count breaks in all) as SetAtShared gives them, in one pass over the rows: what
    // PrepareLines(First, Count + 1) and SetRowsToLines(First, Text, Count) leave, each row
    // written once instead of opened empty and written again. Returns the number (from 0) of
    // the longest line.
    int InsertRowsOfLines(int First, std::u16string_view Text, int Count);
    // The same for the lines of Pieces, which lie in this buffer's narrow blocks one byte a
    // char, each ended by its break, with a byte before each piece that no line holds (what
    // NarrowLines::Cut gives): each row names its line where it lies, its length written in
    // the byte before it.
    int InsertRowsOfPlacedLines(int First, std::span<const std::string_view> Pieces, int Count);
    // The blocks this buffer's rows may name their chars in.
    zelvo::TextBlocks& Blocks() noexcept { return FTextBlocks; }
    // The same for Count lines of a text made as the spans of Shape are (each line as long as
    // its own there, a change of case of them), lines From, From + 1, ... of Shape, each cut
    // where Shape places it: no search for line breaks.
    int SetRowsToShape(int First, std::u16string_view Text, const zelvo::HeldLines& Shape, std::size_t From,
                       int Count);
    // The row's chars lie in the list's text blocks (it borrows them), where they stay
    // unchanged until the document is emptied, whatever becomes of the row.
    bool SharesChars(int line) const;
    // The same, or the row borrows them one byte a char (narrow): its chars cost the row
    // nothing, and reading it through Read widens nothing.
    bool BorrowsChars(int line) const;
    // The row's chars where it borrows them one byte a char (as a load leaves most rows), read
    // without widening; empty for any other row.
    std::string_view NarrowChars(int line) const;
    // Rows First, First + 1, ... keep the first Lengths[k] chars they hold, under one hold of
    // the lock and told as one change: a row that borrows its chars, narrow or not, goes on
    // borrowing the ones it keeps (cutting the blanks off a million loaded rows' ends copies
    // none of them).
    void KeepRowStarts(int First, std::span<const std::size_t> Lengths);
    // Row Index borrows the narrow chars Bytes (one byte a char) where the text blocks hold
    // them, as a load leaves it; False, the row unchanged, where they do not.
    bool BorrowNarrowRow(int Index, std::string_view Bytes);
    // Row Index made Tail longer without a copy, where it borrows its chars (narrow or not),
    // the text blocks hold the chars right after them and those are Tail's: blanks a trim cut
    // off a loaded row's end still stand there. False, the row unchanged, otherwise.
    bool ExtendRowInPlace(int Index, std::u16string_view Tail);
    // Row First's text cut at Ends (ascending, the last its length) into rows First, First + 1,
    // ..., under one hold of the lock and told as one change: row First + k takes the chars
    // from Ends[k - 1] (or 0) up to Ends[k]. A row that borrows its chars, narrow or not, lends
    // them to its pieces where they lie; chars of its own are copied as SetAt copies them.
    // False, with nothing changed, when Ends do not cut the row's text or run past the rows.
    bool CutRowInto(int First, std::span<const std::size_t> Ends);
    // Rows First .. Last as lines kept where the text blocks hold them (the first from char
    // From, the last up to char To), added to Out; a row with chars of its own is copied.
    // With bNarrow a row that borrows one byte a char is held as those bytes (for a caller that
    // reads Out's lines as pieces, not as views that outlive the next line); without, it is
    // copied, widened. False, with Out left unfinished, when a row is too long to hold.
    bool HoldRows(int First, int Last, std::size_t From, std::size_t To, zelvo::HeldLines& Out,
                  bool bNarrow = false) const;
    // Rows First, First + 1, ... hold Lines' lines, one each, under one hold of the lock: a row
    // that borrows a line's chars where the line lies is not compared.
    bool RowsMatch(int First, const zelvo::HeldLines& Lines) const;
    // Rows may borrow Text's chars through SetAtShared: the buffer keeps Text until it is
    // emptied, or until a later lending finds no row reading it any more (a text lent again
    // is kept once).
    void LendText(std::shared_ptr<const std::u16string> Text);
    // The number of lines from which a text is worth lending rather than copying row by row:
    // each lending looks for every text lent before among the rows, and a few lines are copied
    // quicker than a large document's rows are looked through.
    static constexpr int kLendLinesFrom = 1024;
    // While on, SetAt puts a row's chars in the text blocks, as a load does, rather than in
    // a heap block of the row's own: a whole-document rewrite of millions of rows then
    // touches few fresh pages. The chars stay there until the document is emptied, also
    // once the row changes again. Returns the setting before.
    bool SetPackedWrites(bool Value) noexcept
    {
        const bool before = FPackedWrites;
        FPackedWrites = Value;
        return before;
    }
    // SetPackedWrites for the holder's scope, the setting before put back at its end.
    class PackedWritesScope {
    public:
        PackedWritesScope(TQXMemoStrings& Rows, bool Value)
            : rows_(Rows), before_(Rows.SetPackedWrites(Value))
        {
        }
        ~PackedWritesScope() { rows_.SetPackedWrites(before_); }
        PackedWritesScope(const PackedWritesScope&) = delete;
        PackedWritesScope& operator=(const PackedWritesScope&) = delete;

    private:
        TQXMemoStrings& rows_;
        bool before_;
    };
    void SetLineString(int Index, const std::u16string& S);
    std::u16string GetLineString(int index) const;
    int GetLineLength(int Index) const;
    int GetBuffer(int Index, std::u16string& s) const;
    // Row Index's chars where they lie, a narrow row's as its bytes, for a caller that holds
    // the lock (Guard()) for as long as it reads them: a walk over many rows that only looks
    // at them copies and widens none.
    zelvo::HeldPiece PieceAt(int Index) const;
    TWideStringItem* GetPointerToListItem(int index);
    void CopyLineTo(int sourceline, int destline);
    int InsertAt(int line, const std::u16string& S, int index);
    int DeleteAt(int line, int index, int len);
    void OverWriteAt(int line, const std::u16string& S, int index);
    void SwapLines(int IndexA, int IndexB, bool bTriggerChanged);
    // Rows First .. First + From.size() - 1 put in the order where place k holds the row that
    // stood at First + From[k], each with its attribute, under one hold of the lock and
    // without notification: a sort's order put in as SwapLines would put it, in one pass.
    // Nothing moves when From is not an order of those rows.
    void PermuteRows(int First, const std::vector<int>& From);
    void InitSetText();
    bool GetHiddenLine(int index) const;
    void SetHiddenLine(int index, bool value);
    bool GetWrapped(int index) const;
    // The length of the longest row when every row is a whole line shorter than Below (no row
    // but the first continues the one above), else -1: asked of every row in one pass under one
    // hold of the lock. The rows SkipFirst..SkipLast, whole lines the caller has measured, are
    // passed over.
    int LongestLineBelow(int Below, int SkipFirst = 0, int SkipLast = -1) const;
    // The row's Enabled field (false outside the rows), read without giving the row an
    // attribute of its own.
    bool GetLineEnabled(int index) const;
    // The row's attribute for reading, without giving the row one of its own: a row that has
    // none reads its break kind's shared default. Valid until the row changes.
    const TAttribute& ReadLineAttribute(int index) const;
    // The same with the row's fold ids: a row without an attribute of its own keeps them
    // beside the attribute it shares (which reads none), and reads as Whole, filled with both.
    // What reads or copies a row's fold ids reads it here.
    const TAttribute& ReadLineAttribute(int index, TAttribute& Whole) const;
    // Whether the row keeps fold ids beside the attribute it shares (ReadLineAttribute
    // without Whole reads none of them).
    bool HasFoldIdsBeside(int index) const
    {
        return ValidIndex(index) && !HasOwnAttribute(index) && SideAt(index) != 0;
    }
    // Whether the row has an attribute of its own (false outside the rows).
    bool HasOwnAttribute(int index) const;
    // Value becomes the row's attribute: a shared one when the row has none of its own and
    // Value differs from a fresh row's only in its shape and change marks (see above), else
    // the row's own.
    void StoreLineAttribute(int Index, const TAttribute& Value);
    // Changes the row's attribute through Edit (called with FLock held; it may not change
    // Hidden). A row without an attribute of its own keeps none when the changed one is a
    // shape's: a command that changes every line marks each without a heap block of its own.
    template <class Edit> void EditLineAttribute(int Index, Edit&& edit)
    {
        EditLineAttributeWith(
            Index,
            [](void* Context, TAttribute& A) { (*static_cast<std::remove_reference_t<Edit>*>(Context))(A); },
            &edit, 0);
    }
    // The same for an edit whose result depends on nothing but the attribute it changes, one
    // kind of edit for each Kind (not 0): a row that reads a shared attribute takes the shared
    // result the same kind of edit of that attribute gave last, with no copy and no look-up.
    template <class Edit> void EditLineAttributeOfKind(int Index, unsigned Kind, Edit&& edit)
    {
        EditLineAttributeWith(
            Index,
            [](void* Context, TAttribute& A) { (*static_cast<std::remove_reference_t<Edit>*>(Context))(A); },
            &edit, Kind);
    }
    // EditLineAttributeOfKind for rows First .. Last, under one hold of the lock: a command that
    // changes a million rows does not take it a million times.
    template <class Edit> void EditLineAttributesOfKind(int First, int Last, unsigned Kind, Edit&& edit)
    {
        EditLineAttributesWith(
            First, Last,
            [](void* Context, TAttribute& A) { (*static_cast<std::remove_reference_t<Edit>*>(Context))(A); },
            &edit, Kind);
    }
    // The row's own attribute given up for the shared one of its shape when it holds nothing
    // else; true when the row then has none of its own. The caller must not keep the row's
    // attribute across it.
    bool ShareLineAttribute(int Index);

    // Holds the buffer's lock for the caller's scope, so that several reads and writes of
    // rows form one step the background thread never sees half done. The lock is recursive:
    // the buffer's own operations may be called while it is held.
    [[nodiscard]] std::unique_lock<zelvo::OwnedRecursiveMutex> Guard() const
    {
        return std::unique_lock(FLock);
    }
    // Whether the calling thread holds the buffer's lock (then it must not wait for the
    // background thread, which may be waiting for the lock).
    bool LockHeldHere() const { return FLock.HeldHere(); }
    // For a walk of many rows under one hold of the lock (Guard()): when another thread waits
    // for the lock, lets it have the lock and takes it back. False when rows came, went or
    // changed meanwhile: rows the walk found by number may have moved, and it must start over.
    // Does nothing unless the calling thread holds the lock exactly once, as the lock would
    // stay held anyway.
    bool GiveWayToWaiters() const;
    // The index of the folds' heads and ends (textbuf/FoldSpanIndex.h), for a reader that
    // holds the lock. Every change of rows and every write of a row's attribute cuts it back
    // to that row: it knows only what no change touched since it read it.
    zelvo::FoldSpanIndex& FoldSpans() const { return *FFoldSpans; }
    // Rows from Row on may carry other fold marks (or rows came or went there). Any thread.
    void FoldMarksChangedFrom(int Row) const noexcept;
    // The longest the user-interface thread waited for the lock since the last reset (ns).
    std::int64_t LongestLockWaitNs() const noexcept { return FLock.LongestWaitNs(); }
    void ResetLongestLockWait() const noexcept { FLock.ResetLongestWait(); }
    // Positive while the list is in an update (from the outermost BeginUpdate to its
    // EndUpdate); the control does not repaint single rows meanwhile.
    std::int32_t LockCount() const noexcept { return FLockCount; }

    // Accessors for the background thread (they take FLock).
    TAttribute* GetLineAttributeFromThread(int Index);
    // The row's own attribute, made on first use, for a writer on any thread that changes
    // neither its Wrapped nor its Hidden flag: the indexes of row starts stay as they are.
    TAttribute* OwnLineAttribute(int Index) { return GetLineAttributeFromThread(Index); }
    std::u16string GetLineStringFromThread(int index) const;
    std::u16string GetUnwrappedLineFromThread(int index, int& nLines) const;
    // Stores the row's state and marks it valid. A state stored on the first row without a
    // valid state counts as the one its row ends in (it was computed from the valid state
    // above): when it is the state the row held already and no row below it changed since
    // the rows' states were last all valid, every row below holds a valid state again.
    void SetLineStyle(int Index, const TStyle& Value);
    // The lexer state stored at the end of the row (the cleared state when none is stored,
    // also outside the rows), without its valid mark (see LineStyleCached). The reference
    // lasts until the row's state changes: read it under Guard() while the background thread
    // may store states.
    const TStyle& GetLineStyle(int Index) const;
    // A share of the state stored at the end of the row (the cleared state when none), to
    // tell later whether the row holds the same state (StyleRef's ==). Takes FLock.
    zelvo::StyleRef LineStyleShare(int Index) const;
    // Whether the row's stored state is still valid: stored, and above the first row whose
    // state may have changed since (FirstInvalidLineStyle).
    bool LineStyleCached(int Index) const;
    // The attributes of up to Limit rows from Row on, Step (1 or -1) apart, as
    // ReadLineAttribute reads them, each handed to Visit in turn until it answers true; the
    // number of rows it answered false for. The run ends before a row outside the rows or
    // whose stored state is not valid (LineStyleCached): what its last scan recorded is not
    // to be trusted. One hold of FLock for the run: a walk passing thousands of rows by
    // what their scan recorded paid a lock, a call and a check of the row for each row, more
    // than reading the row's records.
    template <class Visitor> int VisitScannedRows(int Row, int Step, int Limit, Visitor&& Visit) const
    {
        std::lock_guard lock(FLock);
        for (int i = 0; i < Limit; ++i) {
            const int row = Row + i * Step;
            if (!StyleCachedLocked(row))
                return i;
            if (Visit(static_cast<const TAttribute&>(*PeekAttribute(row))))
                return i;
        }
        return Limit;
    }
    // Each row's attribute as ReadLineAttribute reads it, with its row, handed to Visit in
    // order, under one hold of FLock. Rows that read one attribute (the shared ones) hand the
    // same object: a walk over millions of rows for what a few of them mark may pass the
    // rest by its address.
    template <class Visitor> void VisitRowAttributes(Visitor&& Visit) const
    {
        std::lock_guard lock(FLock);
        for (int row = 0; row < FCount; ++row)
            Visit(row, static_cast<const TAttribute&>(*PeekAttribute(row)));
    }
    // Marks the stored states of rows Index (negative: 0) to the last invalid, whatever the
    // rows below the changed ones hold (what no row records changed: the syntax, its
    // options). The states themselves stay, for a rescan that may start from one.
    void InvalidateLineStylesFrom(int Index);
    // Marks the stored states from row Index (negative: 0) on invalid as far as rows changed:
    // the rows below the last changed row keep theirs, valid again once a rescan from Index
    // stores the state a row below the changed ones held already. Neither call writes a
    // row: an edit costs the same at the top of millions of rows as at their end.
    void RecheckLineStylesFrom(int Index);
    // The first row whose state is not valid (Count() when none).
    int FirstInvalidLineStyle();
    // Counts every change of rows or of a row's text (ItemsChangedFrom): rows found by
    // number before a change may have moved when it differs.
    std::uint64_t RowChanges() const noexcept { return FRowChanges.load(std::memory_order_relaxed); }
    // The rows that changed since TakeChangedRows last took them: the first changed row
    // (INT_MAX when none) and how many rows at the end stayed as they were (they are the same
    // rows as then, counted from the end: rows came or went above them). A change of a row's
    // text, a row inserted or deleted is told exactly; any other change of rows counts every
    // row from its first as changed. For the fold scan, which keeps its results on the rows
    // and rescans only the rows between.
    struct ChangedRows {
        int First = std::numeric_limits<int>::max();
        int KeptAtEnd = std::numeric_limits<int>::max();
        std::uint64_t Mark = 0;
    };
    ChangedRows GetChangedRows() const noexcept;
    // The rows changed, which count as unchanged from then on (under FLock, as every change
    // of rows is, so that none is half taken).
    ChangedRows TakeChangedRows();
    // What TakeChangedRows took counts as changed again, with the rows changed since.
    void RestoreChangedRows(const ChangedRows& Rows);
    // Row's inputs of the fold scan changed (its fold twins written from outside the scan).
    void RowInputsChanged(int Row) noexcept;
    // The rows written since TakeWrittenRows last took them, told as GetChangedRows tells
    // them (Mark unused): for the control, which measures them against the forced wrap width
    // once an edit or a replay ends, without walking the rows no edit touched.
    ChangedRows TakeWrittenRows();
    // The rows changed since TakeTodoRows last took them, told as GetChangedRows tells them,
    // with the rows the thread's row scan went through again since (TodoRowScanned): the
    // rows whose TODO marks may differ. The TODO list reads only these again and moves the
    // entries of the rows below them.
    ChangedRows TakeTodoRows();
    // Row was scanned again by the thread's rescan, which sets its TODO mark anew. Under FLock.
    void TodoRowScanned(int Row) noexcept;
    // The rows changed since TakeLoggedRows last took them, for the language server's change
    // log, which keeps no copy of the text: told as GetChangedRows tells them, in two kinds.
    // A row whose text alone changed leaves the line breaks as they were; a row that came,
    // went or took another Wrapped flag or break kind may have changed the break in front of
    // it, which ends the line above.
    struct LoggedRows {
        int TextFrom = std::numeric_limits<int>::max();  // the first row whose text changed
        int BreakFrom = std::numeric_limits<int>::max(); // the first row placed anew
        int KeptAtEnd = std::numeric_limits<int>::max();
    };
    bool HasLoggedRows() const noexcept;
    LoggedRows TakeLoggedRows();
    // Counts the invalidations: a state computed from rows read before one must not be
    // stored after it. Under FLock.
    std::uint64_t LineStylesGeneration() const;
    // SetLineStyle, when no invalidation came since Generation; false (nothing stored) else.
    bool SetLineStyleFromThread(int Index, const TStyle& Value, std::uint64_t Generation);
    // Whether two rows hold one shared copy of their state (no copy per row for equal states).
    bool LineStylesShared(int IndexA, int IndexB) const;

    // Reading text.
    std::u16string GetUnwrappedLine(int Index, int& nLines) const;
    std::u16string GetText(int starty, int endy, int startx, int endx, bool bBinaryMode, bool bOnlyCRLF,
                           bool bHexTextData, bool bOnlyLF) const;

    // Empty when the structure is sound, else what is wrong with it.
    std::string CheckInvariants() const;

    // === Rows, lines and positions (QXMemoStringsPositions.cpp) =========================
    // Rows differ from logical lines only under word wrap or forced wrap (without hard
    // wrap); then every row after a line's first carries Wrapped. Char offsets into the
    // whole text count 2 per line break and nothing between the rows of one line.
    bool IsLineWrapped(int Index) const { return GetWrapped(Index); }
    int GetWrappedLineCount(int line) const;
    int GetWrappedMainLineNumber(int line) const;
    // The first row of logical line Index; walks from the cached (FRealLine, FWrapLine).
    int GetWrapIndex(int Index);
    int GetRealLine(int line) const;
    // The first row where rows came or went since TopLineCounted (see FRowsMovedFrom).
    int RowsMovedFrom() const noexcept { return FRowsMovedFrom.load(std::memory_order_relaxed); }
    // The view has counted its top row's line from the rows as they are now.
    void TopLineCounted() noexcept
    {
        FRowsMovedFrom.store(std::numeric_limits<int>::max(), std::memory_order_relaxed);
    }
    // The first row where rows came or went since the last call (INT_MAX when none): rows
    // above it stand where they stood, rows from it on may stand anywhere below it. Rows
    // added or removed at the end move none. For the fold hand-over, which keeps rows by
    // number from one look to the next (one reader; TopLineCounted's record is the view's).
    int TakeRowsMovedFrom() noexcept
    {
        return FRowsMovedSince.exchange(std::numeric_limits<int>::max(), std::memory_order_relaxed);
    }
    // The same for the fold scan, which reads rows by number while it runs: whatever it read
    // from this row on since the last take may have been another row's.
    int TakeRowsMovedForScan() noexcept
    {
        return FRowsMovedForScan.exchange(std::numeric_limits<int>::max(), std::memory_order_relaxed);
    }
    int RowsMovedForScan() const noexcept { return FRowsMovedForScan.load(std::memory_order_relaxed); }
    void GetWrappedPos(int& cx, int& cy) const;
    void GetUnwrappedPos(int& cx, int& cy) const;
    void GetCharPosFromXY(int x, int y, int& pos) const;
    // The row-start totals the index behind GetCharPosFromXY keeps (a cut-back index holds
    // fewer, and the next offset below the cut walks the rows again).
    std::size_t CharOffsetTotalsKept() const;
    // Adds up to Rows rows to that index, under the buffer's lock; true once it reaches the
    // last row. For the background thread: the first offset asked near the end of millions of
    // rows (the status bar's, after an edit near the top) finds the totals made; a load makes
    // them as it places the rows.
    bool ExtendCharOffsets(int Rows) const;
    // With bStartFromXY the walk starts at (x, y), whose offset is nStartPos (so that
    // increasing offsets convert without walking from the top each time).
    void GetXYFromCharPos(int pos, int& x, int& y, bool bStartFromXY, int nStartPos) const;
    int SelectionLength(const zelvo::MemoServices* aMemo, bool bIncludeCRLF, bool bRealCRLF) const;
    int GetVisualIndent(int Index, int TabSize, bool bInPixels, bool SkipBlankLines) const;
    // Removing and inserting whole logical lines (no notification, no undo).
    void DeleteLineFromReal(int Index);
    void InsertLineFromReal(int Index, const std::u16string& ws);

    // === Hex units and hex rows (QXMemoStringsHex.cpp) ==================================
    // Every char is one unit; a line break is one more unit (CR 13, LF 10, CR LF 12), none
    // in binary mode.
    int TotalHexCount() const { return FTotalHexCount; }
    void SetTotalHexCount(int Value) { FTotalHexCount = Value; }
    int GetHexCount();
    int GetHexPos(int ACurY, int ACurX) const;
    int GetTextPosFromHexPos(int APos, int& APosX, int& APosY, bool bBinaryMode) const;
    // One hex-view row of len units from unit startByte (1-based; found from it when nPos.Y
    // is negative, else nPos is the position the previous row left). sBuffer grows to hold
    // the row: nStringLength chars of row text, then the raw units. Returns the units shown.
    int GetHexBuffer(std::u16string& sBuffer, int startByte, int len, int& nStringLength, TPoint& nPos,
                     int nHexChars, bool bAscii) const;

    // === Row queries, display forms, searches and conversions (QXMemoStringsQueries.cpp,
    // QXMemoStringsConvert.cpp). Row indexes 0-based, char indexes 1-based.
    char16_t GetCharAt(int line, int index) const;
    std::u16string GetStringAt(int line, int index, int len, bool bTrim) const;
    std::u16string GetTabExpanded(int Index) const;
    bool IsLineBlank(int line) const;
    bool IsAnsiBetween(int line, int ns, int ne) const;
    bool IsTextComplex(int Line) const;
    static bool IsTextComplex(const std::u16string& s);
    bool CompareLines(int line1, int line2) const;
    std::u16string RemoveTrailingBlanks(int line, bool bSpacesOnly);
    std::u16string GetVisual(int Index, bool bShowTabs, bool bShowLinebreaks, bool bShowSpaces,
                             bool bTabExpanded, bool bSubCtrl) const;
    // The display form into the re-used s; returns its length (s is sized to it).
    int GetVisualBuffer(std::u16string& s, int Index, bool bShowTabs, bool bShowLinebreaks, bool bShowSpaces,
                        bool bTabExpanded, bool bSubCtrl);
    int WPosAt(int line, const std::u16string& SubStr, int index, bool bWildcards) const;
    int WNCPosAt(int line, const std::u16string& Sub, int index) const;
    int WRPosAt(int line, const std::u16string& SubStr, int index) const;
    int WTextPosAt(int line, const std::u16string& sub, int index, int max, bool bLowerCase) const;
    // Through FOnRegExFind; -1 (and sx empty) without a handler or for an empty or missing row.
    int WRegexPosAt(int line, const std::u16string& Sub, int index, std::u16string& sx) const;
    // The same in Row, a row's text the caller holds: a search of one row from several places
    // copies nothing.
    int WRegexPosIn(std::u16string_view Row, std::u16string_view Sub, int index, std::u16string& sx) const;
    void ConvertAnsiLinesToAnsi(std::uint32_t cp);
    void LineConvertAnsiToAnsi(int index, std::uint32_t nCodepage);
    void ConvertStringLinesToAnsi(std::uint32_t cp);
    void ConvertStringLinesToAscii(std::uint32_t cp);
    void ConvertAsciiLinesToString();
    // --- Wrapping a line into rows (QXMemoStringsWrap.cpp) --------------------------------
    // A logical line wider than the wrap width becomes a first row and continuation rows
    // marked Wrapped; the control's settings come from its MemoTextHost.
    // Appends ws as one logical line (its first row Wrapped on request); returns Count.
    int AddQuickLine(const std::u16string& ws, bool bSetFirstLineAsWrapped);
    // Inserts ws as one logical line whose first row is Index.
    void InsertQuickLine(int Index, const std::u16string& ws);
    // Replaces the logical line whose first row is Index, re-using its rows; returns the
    // row after the line.
    int PutQuickLine(int Index, const std::u16string& ws);
    // Row writers of the whole-document re-wrap. x is 1-based.
    void PutWrapped(int Index, const std::u16string& S, bool bCopy);
    void PutWrappedFirst(int Index, const std::u16string& S, const TTextAttribute* A);
    void PutWrappedBuffer(int Index, const std::u16string& S, int x, int len);
    void PutWrappedFirstBuffer(int Index, const std::u16string& S, int x, int len);
    // Pixel width and text of the leading blanks of the logical line that row line is in.
    int GetMainLineIndent(int line) const;
    std::u16string GetMainLineIndentString(int line) const;
    // The same of a line's own text.
    int IndentPixelsOf(std::u16string_view Line) const;
    static std::u16string_view LeadingBlanksOf(std::u16string_view Line);

    // --- Laying lines out again as rows (QXMemoStringsRelay.cpp) ------------------------
    // The logical line whose first row is First laid out as rows of the given lengths (each
    // at least 1 but for an empty line, together the line's length). Row k of the line keeps
    // its place and attribute and takes the k-th piece (Wrapped from the second row on);
    // pieces beyond the line's rows become new continuation rows; rows left over go. A row
    // whose text changes is marked for a spelling pass (SpellCheck, list cleared, Enabled).
    // No notification, no undo. Returns the change in the number of rows; 0 and nothing done
    // when the lengths do not fit the line.
    int RelayLine(int First, const std::vector<int>& RowLengths);
    // Every logical line laid out again: Layout gives the row lengths of a line's text, each
    // line as RelayLine would take them (lengths that do not fit keep the line's rows). The
    // rows stream through the row arrays once, front to back, so the whole document costs
    // one pass however many rows come or go.
    using TLineLayout = std::function<void(std::u16string_view Line, std::vector<int>& RowLengths)>;
    void RelayAllLines(const TLineLayout& Layout);

    // --- Parsing text into rows (QXMemoStringsParse.cpp) ---------------------------------
    // Quoted fields may span lines: CSV handling is on (or there is no control) and the
    // file is a .csv, .psv or .tsv file.
    bool IsCSVFile() const;
    // The main parser: cuts Text at CR LF, CR, LF, U+2028 and U+2029 into lines, wraps
    // them into rows and classifies the line-break kind. Position feeds progress only.
    void ParseText(std::u16string_view Text, bool bSkipLeadingBreak, std::int64_t Position);
    void SetTextStr(std::u16string_view Value) override;
    // The parsers of the pieces of large files (UTF-16 units; bytes of the system code page).
    void ParseWideChunk(const char16_t* Text, int CharCount, std::int64_t Position);
    void ParseByteChunk(const char* Bytes, int ByteCount, std::int64_t Position);
    // Rewrites the buffer in place, re-using rows; new lines are marked changed.
    void SetText(const char16_t* Text) override;
    void SetText(std::u16string_view value);
    // Replaces the text without wrapping; line marks and bookmarks stay on their row numbers.
    void SetTextStrSilent(std::u16string_view Value);

    // --- Loading text files (QXMemoStringsLoad.cpp) --------------------------------------
    // One char per byte with the byte's value; len < 0 takes all of S.
    static std::u16string BinaryToString(std::string_view S, int len);
    void LoadFromFile(const std::string& FileName) override;
    // Loads AStream when given, else the file (nothing when it does not exist); the
    // encoding comes from FCodePage (50001 = detect) and the control's settings. Failures
    // to open or read throw with a message naming the file.
    void LoadFromFile(const std::string& FileName, bool bClearUndo, std::istream* AStream);
    // From the stream's position to its end, replacing all rows.
    void LoadFromStream(std::istream& Stream) override;
    // Threads that decode and cut the pieces of a large file; 0 = one per processor.
    void SetLoadThreads(int Value) { FLoadThreads = Value; }
    int LoadThreads() const { return FLoadThreads; }
    // The bytes of the file the last load read.
    std::int64_t LoadedSize() const { return FSize; }

    // --- Compare mode (textbuf/QXMemoStringsDiff.cpp) --------------------------------------
    // One line hash per row, the row's text followed by the break its flags name unless
    // bIgnoreNewline; the white-space method applies unless it is spNone.
    void FillHashList(std::vector<std::uint32_t>& hashlist, bool bIgnoreCase,
                      TIgnoreSpaceMethod IgnoreBlanksMethod, bool bIgnoreNewline);
    // Entry i of the rows' kinds (a TChangeKind each) becomes row i: the left document gets a
    // placeholder row (empty, Enabled false, never saved) for every add, the right one for
    // every delete; the other rows take the entry's kind.
    void EnterTextDiffMode(const std::vector<std::int8_t>& RowKinds, bool bLeft, bool bInvalidate);
    // A new comparison over the rows without their placeholders (ClearTextDiff first).
    void UpdateTextDiff(const std::vector<std::int8_t>& RowKinds, bool bLeft);
    // Takes the placeholder rows out and every row's kind off.
    void ClearTextDiff();
    // One entry per row with a kind or a placeholder.
    void GetDiffLines(std::vector<TDiffInfo>& aList) const;
    // The rows as they stand now, with their attributes when bAttributes.
    std::shared_ptr<const TRowsSnapshot> Snapshot(bool bAttributes) const;
    // Some row may be a placeholder (saving and line numbers then look at every row).
    bool HasTextDiffRows() const { return FTextDiffRows; }
    void NoteTextDiffRows() { FTextDiffRows = true; }

    // --- Saving text files (QXMemoStringsSave.cpp) ---------------------------------------
    // Writes AStream when given, else replaces the file through a new file beside it, so
    // that a failed save leaves the file as it was. False with FLastError on failure.
    bool SaveToFile(const std::string& FileName, std::ostream* AStream);
    void SaveToFile(const std::string& FileName) override; // throws on failure
    bool SaveTextToStream(std::ostream& Stream);
    void SaveToStream(std::ostream& Stream) override; // throws on failure
    // The line-break kind (an EditorConfig end_of_line wins); SetNewlineType also rewrites
    // every row's break flags.
    void SetNewlineType(TSysTextType Value);
    void SetSysTextType(TSysTextType Value);
    // Text the code page cannot hold: by default the save stops and reports it (CharsLost()
    // set, nothing written); the caller may allow the loss ("?" in place of the chars).
    void SetAllowCharLoss(bool Value) { FAllowCharLoss = Value; }
    bool CharsLost() const { return FCharsLost; }
    // Why the last save failed.
    const std::string& LastError() const { return FLastError; }

    // The file the rows come from and are saved to, its name in the system's encoding.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string Value) { FFileName = std::move(Value); }
    // The file's time and size when it was read or written last (size -1: not known), and
    // the time of its crash-recovery copy.
    TDateTime FileDateTime() const { return FFileDateTime; }
    void SetFileDateTime(TDateTime Value) { FFileDateTime = Value; }
    std::int64_t FileSize() const { return FFileSize; }
    void SetFileSize(std::int64_t Value) { FFileSize = Value; }
    TDateTime TempFileDateTime() const { return FTempFileDateTime; }
    void SetTempFileDateTime(TDateTime Value) { FTempFileDateTime = Value; }
    // A followed log file: parsed text keeps the rows' styles as they are.
    void SetMonitorLogFile(bool Value) { FMonitorLogFile = Value; }
    // The next text parsed continues the last row rather than starting a row of its own (text
    // come to a followed log file, a later piece of one load); the parse clears it.
    void SetAddToLastLine(bool Value) { FAddToLastLine = Value; }
    // The next texts parsed are added to the rows there are, as pieces of one load.
    void SetAddToStringList(bool Value) { FAddToStringList = Value; }

protected:
    // The base list has a flag of its own by this name (see MemoSaveFormat).
    using MemoSaveFormat::FSaveUnicode;
    void ReleaseObject(TObject* Obj) override;
    std::uint32_t SharedNumberOf(const TObject* Obj) const noexcept override;
    // A row's extra word is its lexer state (a StyleRef's share).
    void ReleaseExtra(ExtraWord Word) noexcept override;
    // Every change of rows cuts the index of hex row starts back to it, and may take the
    // first row of a line that GetWrapIndex remembers elsewhere.
    void ItemsChangedFrom(int From) noexcept override;
    void ItemsMovedFrom(int From) noexcept override;
    // Rows from First on changed, and the rows from Through + 1 on are those that followed
    // the changed ones before (see GetChangedRows).
    // Kind says what changed: the rows themselves (Rows), a row's text in place (Text), or
    // only what the fold scan reads from a row (Inputs).
    enum class RowChange { Rows, Text, Inputs };
    void RowsChanged(int First, int Through, RowChange Kind = RowChange::Rows) noexcept;
    void RowTextChanged(int Row) noexcept; // the text of one row, in place
    // What a change of a row's attribute may alter (its Wrapped flag): the indexes of row
    // starts and the remembered first rows of lines; the rows stay where they are.
    void RowMayChange(int Row) noexcept;
    // Rows from From on may start lines elsewhere (the remembered first rows of lines).
    void WrapMayChangeFrom(int From) noexcept;

private:
    bool FAllowCharLoss = false;
    bool FCharsLost = false;
    std::string FLastError;
    std::u16string FWST;
    bool FAddToLastLine = false;
    bool FAddToStringList = false;
    std::int64_t FCurrentStreamPos = 0;
    TDateTime FFileDateTime = 0;
    std::int64_t FFileSize = -1;
    std::string FFileName;
    bool FMonitorLogFile = false;
    std::int32_t FVisibleCount = 0;
    zelvo::MemoServices* FMemo = nullptr;
    bool FIllegalControlCodes = false;
    bool FPackedWrites = false; // see SetPackedWrites
    // The shared attributes the last edits of a kind made of shared attributes (under FLock):
    // both live as long as the process, so a pair once seen always holds.
    struct KindEdit {
        const TTextAttribute* Source = nullptr;
        unsigned Kind = 0;
        const TAttribute* Result = nullptr;
    };
    static constexpr std::size_t kKindEdits = 64;
    std::array<KindEdit, kKindEdits> FKindEdits{};
    KindEdit& KindEditOf(const TTextAttribute* Source, unsigned Kind)
    {
        return FKindEdits[(reinterpret_cast<std::uintptr_t>(Source) / alignof(TAttribute) + Kind) %
                          kKindEdits];
    }
    bool FInString = false;
    std::int64_t FSize = 0;
    TDateTime FTempFileDateTime = 0;
    int FLoadThreads = 0;

    // A line and its first row, where GetWrapIndex walks from, and the same for the line
    // before it. FWrapChangedFrom is the first row a change touched since: rows added,
    // removed, moved or made continuations at or in front of a remembered row leave it naming
    // another line, even when the row count comes out the same.
    std::int32_t FRealLine = 0;
    std::int32_t FWrapLine = 0;
    // The row count when GetWrapIndex cached its pair: rows added or removed since make
    // the pair start over.
    std::int32_t FWrapCount = 0;
    std::int32_t FPrevRealLine = 0;
    std::int32_t FPrevWrapLine = 0;
    std::atomic<int> FWrapChangedFrom{std::numeric_limits<int>::max()};
    // The units of the whole document when last counted (GetHexCount), or as the hex view set it.
    std::int32_t FTotalHexCount = 0;
    // The first row where rows came or went since the view last counted its top row's line:
    // a row added or removed at or above the top row leaves the line the view keeps for it
    // naming another line, and rows are counted from row 0 instead until it counts again.
    std::atomic<int> FRowsMovedFrom{std::numeric_limits<int>::max()};
    // The same since TakeRowsMovedFrom.
    std::atomic<int> FRowsMovedSince{std::numeric_limits<int>::max()};
    // The same since TakeRowsMovedForScan.
    std::atomic<int> FRowsMovedForScan{std::numeric_limits<int>::max()};
    std::int32_t FLockCount = 0;
    mutable zelvo::OwnedRecursiveMutex FLock;
    std::uint64_t FStylesGeneration = 0; // see LineStylesGeneration; under FLock
    // Rows before it hold valid states (see FirstInvalidLineStyle); lowered by every
    // invalidation and every change of rows, raised by the states stored from it on.
    std::atomic<int> FStylesValidBelow{0};
    // While rows from FStylesValidBelow on wait for their states: how many rows at the end
    // hold the states they were given, each as computed from the state stored on the row
    // above it (rows whose text changed, rows after rows that came or went and rows after a
    // state that changed are not among them). A state found there that agrees with the one
    // stored makes every row below it valid again. All rows when every state is valid.
    std::atomic<int> FStylesKeptAtEnd{0};
    void StylesChangedFrom(int Row) noexcept;
    void StyleStored(int Index, bool Same) noexcept; // see SetLineStyle; under FLock
    static void LowerTo(std::atomic<int>& Record, int Value) noexcept;
    std::atomic<std::uint64_t> FRowChanges{0};
    // Shared only to be destroyed where its type is known (QXMemoStrings.cpp).
    std::shared_ptr<zelvo::FoldSpanIndex> FFoldSpans;
    // See GetChangedRows. While FExactChange is above 0 an operation that tells its rows
    // exactly runs: the changes of rows it makes on the way widen only the first row.
    std::atomic<int> FChangedFrom{std::numeric_limits<int>::max()};
    std::atomic<int> FKeptAtEnd{std::numeric_limits<int>::max()};
    std::atomic<std::uint64_t> FChangedMark{0};
    int FExactChange = 0;
    // An operation that tells the rows it changes itself (RowsChanged), whatever changes of
    // rows it makes on the way.
    class ExactChange {
    public:
        explicit ExactChange(TQXMemoStrings& Strings) : strings_(Strings) { ++strings_.FExactChange; }
        ~ExactChange() { --strings_.FExactChange; }
        ExactChange(const ExactChange&) = delete;
        ExactChange& operator=(const ExactChange&) = delete;

    private:
        TQXMemoStrings& strings_;
    };
    // The first row changed and the rows kept at the end since a reader last took them.
    struct RowsSince {
        std::atomic<int> from{std::numeric_limits<int>::max()};
        std::atomic<int> keptAtEnd{std::numeric_limits<int>::max()};
    };
    void Lower(RowsSince& Rows, int First, long long Kept) noexcept;
    ChangedRows Take(RowsSince& Rows);
    RowsSince FWritten;  // see TakeWrittenRows
    RowsSince FTodoRows; // see TakeTodoRows
    // See TakeLoggedRows.
    std::atomic<int> FLoggedTextFrom{std::numeric_limits<int>::max()};
    std::atomic<int> FLoggedBreakFrom{std::numeric_limits<int>::max()};
    std::atomic<int> FLoggedKeptAtEnd{std::numeric_limits<int>::max()};
    // Row's Wrapped flag or break kind changed, which leaves its text alone.
    void RowPlaceChanged(int Row) noexcept;
    // RelayLine's work, which tells no rows; newRows: the rows the line has then; touched:
    // whether any row changed.
    int RelayLineRows(int First, const std::vector<int>& RowLengths, int& newRows, bool& touched);

    // === Helpers of rows and lines, hex units and row queries ============================
    bool RowsAreLines() const; // no wrap, or hard wrap: every row is a line
    bool BinaryRows() const;   // the control is in binary mode
    // A line ends after row (the next row exists and is not Wrapped), binary mode aside.
    bool LineEndsAfter(int row) const;
    char16_t BreakUnitBefore(int row) const; // the hex unit of the break ending before row
    int HexUnitsOfRow(int row) const;        // chars plus the break unit, if any
    int HexUnitsOfRow(int row, bool binary) const;
    // The first row whose units reach unit Need (1-based), with the units before it; FCount
    // and the document's units when none does. Through the index, under FLock.
    int HexRowReaching(std::int64_t Need, bool binary, std::int64_t& Before) const;
    std::int64_t HexUnitsBefore(int row) const;
    // The units before every 32nd row, for the offset and row conversions.
    mutable zelvo::RowStartIndex FHexRows;
    // The chars before every 32nd row, a line break counting two, for GetCharPosFromXY.
    mutable zelvo::RowStartIndex FCharRows;
    // A row's chars with the break that ends its line (none in binary rows), as FCharRows
    // counts them.
    int CharsWithBreak(int Row, bool Breaks) const;
    // Adds up to Rows totals of rows before Count (FCount or short of it) to that index (under
    // FLock); true once they reach Count.
    bool FillCharOffsets(int Count, int Rows) const;
    bool LineBreakMarked(int Index) const; // the display form ends in a pilcrow
    bool SubstituteControls() const;       // control chars get display glyphs
    int TabStop() const;

    // The slot's attribute as it is (a row's own or a shared default); null when none.
    const TTextAttribute* PeekAttribute(int Index) const;
    // The row's own attribute, made from the shared default on first use. Under FLock.
    TAttribute* Materialize(int Index);
    // The shared default of the row's break kind (what a row without its own attribute reads).
    const TAttribute* RowDefault(int Index) const;
    // Gives a row without its own attribute the break kind of Default.
    void SetRowBreak(int Index, const TTextAttribute* Default);
    // Appends a row without its own attribute, the break (cr, lf) before it; counts it visible.
    void AppendRow(std::u16string_view S, bool cr, bool lf);
    const TAttribute* DefaultAttribute() const;
    static bool IsSharedDefault(const TObject* Obj);
    // The object of a row's slot is shared by rows: never freed or written through the row.
    static bool SharedSlot(const TObject* Obj) noexcept;
    // The shared attribute that reads as Value: its break kind's fresh row when Value is one,
    // else the one of its shape (change marks included); null when Value differs from a fresh
    // row in more.
    // With IdsBeside the fold ids do not count: the row keeps them in its side word.
    static const TAttribute* SharedShapeOf(const TAttribute& Value, bool IdsBeside = false);
    // A row without an attribute of its own keeps its fold ids (live and as the scan found
    // them, each with its list when that holds the id alone) in its side word; false when
    // they do not fit there. The side word of a row with an attribute of its own means
    // nothing: every change of a row to a shared attribute sets it.
    static bool PackFoldIds(const TAttribute& A, SideWord& Word) noexcept;
    static void UnpackFoldIds(SideWord Word, TAttribute& A);
    // The row, which has no attribute of its own, reads the shape of Value with Value's fold
    // ids beside it; false (nothing changed) when Value has no shape or its ids do not fit.
    bool PlaceSharedWithIds(int Index, const TAttribute& Value);
    // SetAt's work; with bShared chars the text blocks hold are borrowed where they stand.
    void WriteRow(int line, std::u16string_view S, bool bShared);
    // EditLineAttribute's work, with Edit called as Edit(Context, attribute); Kind as for
    // EditLineAttributeOfKind, 0 for an edit that may depend on more.
    void EditLineAttributeWith(int Index, void (*Edit)(void* Context, TAttribute& A), void* Context,
                               unsigned Kind);
    void EditLineAttributesWith(int First, int Last, void (*Edit)(void* Context, TAttribute& A),
                                void* Context, unsigned Kind);
    // EditLineAttributeWith's work on one row, FLock held.
    void EditLineAttributeLocked(int Index, void (*Edit)(void* Context, TAttribute& A), void* Context,
                                 unsigned Kind);
    // WriteRow's work on one row, FLock held, without telling the change.
    void WriteRowLocked(int line, std::u16string_view S, bool bShared);
    // One row of a cut text (bHeld: the blocks hold that text) and the change the cut tells.
    void PutCutRowLocked(int line, std::u16string_view Row, bool bHeld);
    // Lines (at most 64: consecutive lines of one text, the breaks between them left out) into
    // the empty rows from First on; Done counts the rows put, so that a throw leaves the rest
    // to the caller.
    void PutFreshRowsLocked(int First, std::span<const std::u16string_view> Lines, bool bHeld, int& Done);
    // Count empty rows opened before row First, PutRows(From, k) writing them under the lock
    // (From the first of them, k the rows written so far, for a throw to leave the rest empty)
    // and answering the number of the longest.
    template <typename Writer> int OpenRowsWith(int First, int Count, Writer&& PutRows);
    void RowsCutChanged(int First, int Last);
    // The row, which has no attribute of its own, reads Shared (from SharedShapeOf), with
    // the fold ids Ids beside it.
    void PlaceShared(int Index, const TAttribute* Shared, SideWord Ids);
    // PlaceShared for a row whose fold ids stay as they are.
    void PlaceSharedKeepingIds(int Index, const TAttribute* Shared);
    TAttribute* OrphanAttribute() const;
    bool ValidIndex(int Index) const { return Index >= 0 && Index < FCount; }
    // The valid mark of a row's stored lexer state, in its extra word.
    static constexpr ExtraWord kStyleValid = 1;
    // LineStyleCached's answer with FLock held.
    bool StyleCachedLocked(int Index) const
    {
        return ValidIndex(Index) && Index < FStylesValidBelow.load() && (ExtraAt(Index) & kStyleValid) != 0;
    }
    std::u16string TabsExpanded(const std::u16string& S, bool bBinaryCounts) const;
    void OpenSlots(int Index, int n);
    void InsertRow(int Index, const std::u16string& S);
    void RemoveRows(int first, int last);
    void RemoveRowRangesLocked(const std::vector<std::pair<int, int>>& Ranges);
    void AdjustVisible(int delta);
    void RecountVisibleIfNeeded();
    int CountVisible() const;

    // --- Wrapping a line into rows (QXMemoStringsWrap.cpp) --------------------------------
    zelvo::MemoTextHost* TextHost() const;
    // The settings that decide whether a line is one row, taken at one moment so that
    // loader threads can decide without reading the control.
    struct TRowFit {
        bool hasHost = false;
        bool wordWrap = false;
        bool forceWrap = false;
        int forceLength = 0;
        bool keepTabs = true; // TABs stay in the text (else lines with TABs are expanded)
    };
    TRowFit CurrentRowFit() const;
    // The line becomes one row whatever the wrap settings (short, or no wrap needed).
    bool FitsOneRow(std::u16string_view line) const;
    static bool FitsOneRow(std::size_t length, const TRowFit& Fit);
    // The rows one line is cut into: appended by the loaders (bAppend) or inserted, put over
    // an existing line (bPut); continuedRow >= 0 when the line continues that row.
    std::vector<std::u16string> WrapRows(const std::u16string& ws, bool bAppend, bool bPut,
                                         int continuedRow) const;
    // Puts a row of text at Index (empty rows fill any gap up to it), a continuation row
    // when asked; SpellCheck set on request.
    void PlaceRow(int Index, std::u16string_view S, bool bWrapped, bool bSpellCheck);
    // The shared fresh attribute whose break flags are (cr, lf).
    static const TAttribute* BreakDefaultAttribute(bool cr, bool lf);

    // --- Parsing text into rows (QXMemoStringsParse.cpp) ---------------------------------
    // A parse or load of more chars or bytes than this tells its progress.
    static constexpr std::int64_t kProgressAbove = 100000;
    // The line-break counts and the TAB flag of the text parsed since the buffer was last
    // cleared by a parser, so that the pieces of one load are judged together.
    struct TBreakTally {
        std::int64_t crOnly = 0;
        std::int64_t lfOnly = 0;
        std::int64_t crlf = 0;
        bool tabs = false;
    };
    TBreakTally FBreakTally;
    // The break of the line before row Index: (CR seen, LF seen).
    void SetBreakFlags(int Index, bool cr, bool lf);
    void ParseWide(std::u16string_view Text, bool bSkipLeadingBreak, std::int64_t Position, bool bClear,
                   bool bSeparators, bool bEveryPiece);
    // Where placing lines stands: the break before the next line, the longest line so far.
    struct TPlaceState {
        bool cr = false;
        bool lf = false;
        bool first = true;
        bool skipLeadingBreak = false;
        TRowFit fit;
        std::size_t longest = 80;
    };
    // Appends the rows of one line (brk: how it ended); packed = its chars sit in the text
    // blocks, so a row of it as it stands borrows them.
    void PlaceLine(TPlaceState& st, std::u16string_view line, unsigned brk, bool lineTab, bool packed);
    // What placing a line does after its rows are in: the break it ended with, the longest line.
    void EndPlacedLine(TPlaceState& st, std::size_t length, unsigned brk);
    void FinishPlacing(TPlaceState& st, bool endedWithBreak);
    // Appends an empty row ended by the break cr, lf, for the caller to give its chars. bTold:
    // the caller told a change from this row on already, under the hold of the lock it appends
    // under (a load places a piece's thousands of rows with one).
    zelvo::RowText& AppendEmptyRow(bool cr, bool lf, bool bTold = false);
    // Appends a row whose chars stay where they are (in the text blocks).
    void AppendBorrowedRow(std::u16string_view S, bool cr, bool lf);

public:
    // One piece of a large file cut into lines apart from the list (any thread may do it for
    // its own piece), then placed in order. Lines that will be rows as they stand are copied
    // into the text blocks: their rows borrow them, one byte a char where every char of the
    // line lies below U+0100 (narrow), which halves the memory of a loaded text.
    struct TLineSpan {
        const void* chars; // char16_t units, or bytes when narrow
        std::uint32_t length;
        std::uint8_t brk;
        bool tab;
        bool packed;
        bool narrow;
        std::u16string_view Wide() const { return {static_cast<const char16_t*>(chars), length}; }
    };
    struct TParsedPiece {
        std::vector<TLineSpan> lines;
        bool endedWithBreak = false;
    };
    // Thread-safe against other ParsePiece calls; Text must outlive the placing. In a CSV
    // file (bCSV) a quoted field carries over from piece to piece through InString, so
    // the pieces are cut in order.
    void ParsePiece(std::u16string_view Text, const TRowFit& Fit, bool bCSV, bool& InString,
                    TParsedPiece& Out);
    // The same for the bytes of a piece outside CSV files in an encoding that writes ASCII as
    // itself (UTF-8, single-byte pages), ending in no cut sequence and no CR (the next piece
    // takes those): a line of ASCII alone is cut and packed from the bytes as they are, with
    // no UTF-16 text between; a line with other bytes is turned into text by Decode (units
    // written, never more than bytes read) and cut as ParsePiece cuts it. Room, at least one
    // unit a byte, holds the text of the lines that stay wide and must outlive the placing.
    using TBytesDecoder = std::function<std::size_t(const char* Bytes, std::size_t n, char16_t* Out)>;
    void ParseBytePiece(std::string_view Bytes, const TRowFit& Fit, const TBytesDecoder& Decode,
                        char16_t* Room, TParsedPiece& Out);
    // bFirst: the piece starts the text; else its first line continues the last row.
    void PlacePiece(const TParsedPiece& Piece, bool bFirst);

private:
    void ClassifyBreaks();

    // --- Saving text files (QXMemoStringsSave.cpp) ---------------------------------------
    // Appends text in the save encoding; clears lossless when a char could not be held.
    // A code page is written through pages, made at its first use and kept for the whole
    // save, so that a stateful page's shift state runs on from one piece to the next.
    void EncodeText(std::u16string_view text, std::string& out, bool& lossless,
                    std::unique_ptr<CodePageWriter>& pages) const;
    bool WriteText(zelvo::TextSink& sink);
    bool FTextDiffRows = false;
};
