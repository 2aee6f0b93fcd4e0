#pragma once
// The lexer state at the end of a row (TStyle and its parts), stored by value in every
// row attribute. The text buffer only stores, copies and clears these records; what
// their flags mean is the highlighter's business.
//
// Held as plain values: TStyle owns its string and arrays through standard containers,
// so a copy is a deep copy (a later change to one copy never shows in the other) and
// clearing or destroying it releases them. Nothing is shared by reference.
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
    ceNone, ceStruct, ceEnum, ceClass, ceClassName, ceNS, ceFunction, ceMethod, ceConstructor,
    ceDestructor, ceProperty, ceLocalMethod, ceTag, ceTagStyle, ceTagScript, ceTagHead, ceTagBody,
    ceModule, ceUnknown, ceLine, ceDefine, ceRegion, ceSkip, ceFavorite, ceBookmark, ceNote, ceTodo
};

namespace zelvo {
// Bit (Index and 31) of a flag word; bits past the word's width read clear and write nothing.
template <class Word>
constexpr bool GetFlagBit(Word word, int index) noexcept {
    const int bit = index & 31;
    return bit < static_cast<int>(sizeof(Word) * 8) && ((word >> bit) & 1u) != 0;
}
template <class Word>
constexpr void SetFlagBit(Word& word, int index, bool value) noexcept {
    const int bit = index & 31;
    if (bit >= static_cast<int>(sizeof(Word) * 8)) return;
    const Word mask = static_cast<Word>(Word{1} << bit);
    word = value ? static_cast<Word>(word | mask) : static_cast<Word>(word & ~mask);
}
} // namespace zelvo

struct TStyleProperties {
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
