#pragma once
// The lexer state at the end of a row (TStyle and its parts), stored with every row. The
// text buffer only stores, copies and clears these records; what their flags mean is the
// highlighter's business.
//
// How a row holds its state: a TStyle is a plain value (its string and arrays are standard
// containers, so copying it is a deep copy). The text buffer holds each row's state through
// StyleRef, an immutable value shared by reference count, in an array beside the rows
// rather than in the row attributes, so that a highlighted row needs no attribute of its
// own: rows that end in equal states (most neighbouring rows do) share one copy, and a row
// that was never highlighted holds none. Equal states are kept once for the whole process
// (StyleRef looks a new state up in a shared table), so that a document's rows share the few
// thousand distinct states they end in. Reading gives a const TStyle; storing a new state
// on a row never shows in another row, exactly as with a deep copy. One row's state costs
// the number of its state's slot in that table: two bytes while the numbers fit, else four.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum TScriptType : std::uint8_t {
    scNone = 0,
    scASP = 1,
    scPHP = 2,
    scJS = 3,
    scVB = 4,
    scCSS = 5,
    scCF = 6,
    scHtml = 7,
    scSVG = 8,
    scHyperscript = 9
};

enum TCEListItemType : std::uint8_t {
    ceNone,
    ceStruct,
    ceEnum,
    ceClass,
    ceClassName,
    ceNS,
    ceFunction,
    ceMethod,
    ceConstructor,
    ceDestructor,
    ceProperty,
    ceLocalMethod,
    ceTag,
    ceTagStyle,
    ceTagScript,
    ceTagHead,
    ceTagBody,
    ceModule,
    ceUnknown,
    ceLine,
    ceDefine,
    ceRegion,
    ceSkip,
    ceFavorite,
    ceBookmark,
    ceNote,
    ceTodo
};

namespace zelvo {
// Bit (Index and 31) of a flag word; bits past the word's width read clear and write nothing.
template <class Word> constexpr bool GetFlagBit(Word word, int index) noexcept
{
    const int bit = index & 31;
    return bit < static_cast<int>(sizeof(Word) * 8) && ((word >> bit) & 1u) != 0;
}
template <class Word> constexpr void SetFlagBit(Word& word, int index, bool value) noexcept
{
    const int bit = index & 31;
    if (bit >= static_cast<int>(sizeof(Word) * 8))
        return;
    const Word mask = static_cast<Word>(Word{1} << bit);
    word = value ? static_cast<Word>(word | mask) : static_cast<Word>(word & ~mask);
}
} // namespace zelvo

struct TStyleProperties {
    // The flag bits of FBooleanArray; the segment bits are the paint tokenizer's.
    enum Bit : int {
        StringClosed = 0, // the last position scanned closed a string
        StringOpened = 1, // the last position scanned opened a string
        InComment = 2,
        SymbolSegment = 3,
        HexNumberSegment = 4,
        InTag = 5,
        KeywordSegment = 6,
        InLineComment = 7,
        StringToLineEnd = 8,
        NumberSegment = 9,
        InScript = 10,
        TagSegment = 11,
        UrlSegment = 12,
        VerbatimString = 13,
        InTagSaved = 14,
        DocComment = 15,
        InHyperscript = 16,
    };
    std::uint32_t FBooleanArray = 0;
    TScriptType ScriptType = scNone;
    TScriptType ScriptTypeOld = scNone;
    char16_t HyperscriptEnd = 0;
    std::int8_t BracketId = 0;
    std::int8_t CachedBracketId = 0;
    std::int8_t Index = 0;
    std::int8_t TagNr = 0;
    std::int8_t CommentStyle = 0;
    std::int8_t NestedCommentIndex = 0;
    std::int8_t ScriptStringId = 0;
    std::int32_t Brace1Level = 0;
    std::int32_t Brace2Level = 0;
    std::int32_t Brace3Level = 0;

    bool GetValue(int Index_) const noexcept { return zelvo::GetFlagBit(FBooleanArray, Index_); }
    void SetValue(int Index_, bool Value) noexcept { zelvo::SetFlagBit(FBooleanArray, Index_, Value); }
    friend bool operator==(const TStyleProperties&, const TStyleProperties&) = default;
};

struct TBlockStyle {
    std::u16string HereDocString;
    std::vector<std::int8_t> Cache;
    std::int8_t Id = 0;
    bool Force = false;
    bool IsLine = false;
    bool HighlightKeywords = false;
    bool HighlightSymbols = false;
    bool HighlightBlocks = false;
    bool HighlightNumbers = false;
    bool HighlightStrings = false;
    bool HighlightChars = false;
    friend bool operator==(const TBlockStyle&, const TBlockStyle&) = default;
};

struct TNodeStyle {
    std::uint16_t FBooleanArray = 0;
    std::int32_t EndBegin = 0;
    std::int32_t nIndent = 0;
    std::int32_t nr = 0;
    std::u16string sTag;
    TCEListItemType ceListItem = ceNone;
    TScriptType scType = scNone;
    std::int32_t NodeEndBefore = 0;
    std::int32_t Id = 0;
    std::int32_t Start = 0;
    std::int32_t Stop = 0;
    friend bool operator==(const TNodeStyle&, const TNodeStyle&) = default;
};

struct TRegionStyle {
    std::int32_t nBegin = 0;
    std::int32_t nEnd = 0;
    std::int8_t nr = 0;
    bool NodeHead = false;
    bool NodeEnd = false;
    friend bool operator==(const TRegionStyle&, const TRegionStyle&) = default;
};

// Bit 0 of the flag word (Cached) marks a state stored on a row as still valid.
struct TStyle {
    std::uint16_t FBooleanArray = 0;
    std::int32_t NodeSection = 0;
    TStyleProperties Properties;
    TBlockStyle Block;
    std::vector<TNodeStyle> NodeStyles;
    std::vector<TRegionStyle> RegionStyles;

    bool GetValue(int Index) const noexcept { return zelvo::GetFlagBit(FBooleanArray, Index); }
    void SetValue(int Index, bool Value) noexcept { zelvo::SetFlagBit(FBooleanArray, Index, Value); }
    friend bool operator==(const TStyle&, const TStyle&) = default;
};

namespace zelvo {

class StyleRef {
public:
    StyleRef() noexcept = default; // the cleared state
    StyleRef(const TStyle& value);
    StyleRef(const StyleRef& other) noexcept : node_(other.node_) { Retain(); }
    StyleRef(StyleRef&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    StyleRef& operator=(const StyleRef& other) noexcept;
    StyleRef& operator=(StyleRef&& other) noexcept;
    ~StyleRef() { Release(); }

    // The cleared state: TStyle{} after Reset(s, true).
    static const TStyle& Cleared() noexcept;
    // s reset as a row's state is when its line must be highlighted again; with bFolding
    // also its fold part (NodeStyles, RegionStyles).
    static TStyle Reset(const TStyle& s, bool bFolding);

    // The state as one 32-bit word, so that an array of rows can hold states in four bytes a
    // row and move them with block copies: ToWord hands this holder's share to the word (the
    // holder is left cleared), FromWord takes a word's share back, Peek reads a word without a
    // share. A word names its state's slot in the process's table of states; its lowest bit is
    // always clear: its holder may use it.
    using Word = std::uint32_t;
    Word ToWord() noexcept
    {
        const Word word = node_ ? node_->slot << 1 : 0;
        node_ = nullptr;
        return word;
    }
    static StyleRef FromWord(Word word) noexcept
    {
        StyleRef r;
        r.node_ = NodeOf(word);
        return r;
    }
    static const TStyle& Peek(Word word) noexcept { return word ? NodeOf(word)->value : Cleared(); }
    // A share of the state a word holds, the word keeping its own.
    static StyleRef Share(Word word) noexcept
    {
        StyleRef r = FromWord(word);
        r.Retain();
        return r;
    }

    // Equal states are held once: two references to equal states hold the same share.
    friend bool operator==(const StyleRef& A, const StyleRef& B) noexcept { return A.node_ == B.node_; }

    // The distinct states held in the whole process (for measurements and tests).
    static std::size_t DistinctStates();

private:
    struct Node {
        std::atomic<int> refs{1};
        std::size_t hash = 0;
        Word slot = 0; // from 1 on
        TStyle value;
    };
    struct Table;
    // The slots of the states, in chunks made as the table grows and never moved or freed, so
    // that a word is read without the table's lock (a row's word is published under the
    // buffer's lock, after its slot was filled).
    static constexpr unsigned kSlotChunkBits = 16;
    static constexpr std::size_t kSlotChunks = std::size_t{1} << 14;
    static inline std::atomic<std::atomic<Node*>*> slotChunks_[kSlotChunks]{};
    static Node* NodeOf(Word word) noexcept
    {
        if (!word)
            return nullptr;
        const Word slot = word >> 1;
        const std::atomic<Node*>* chunk = slotChunks_[slot >> kSlotChunkBits].load(std::memory_order_acquire);
        return chunk[slot & ((Word{1} << kSlotChunkBits) - 1)].load(std::memory_order_relaxed);
    }
    void Retain() const noexcept
    {
        if (node_)
            node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept;

    Node* node_ = nullptr;
};

} // namespace zelvo
