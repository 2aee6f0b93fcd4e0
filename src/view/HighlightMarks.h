#pragma once
// The row-level rules of the highlight marks that the line painter draws over a row's text:
// where an entry's text occurs, when an occurrence counts as a whole word, which part of it
// the current selection leaves, and the colours of the word and selection marks.
#include "platform/SurfaceTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvo {

// How an entry's text is matched.
enum class HighlightRule { Exact, Caseless, RegEx };

// One text to mark, with its rule and colours (none: the kind draws nothing).
struct HighlightEntry {
    std::u16string_view text;
    HighlightRule rule = HighlightRule::Exact;
    bool wholeWord = false;
    TColor bk = clNone;
    TColor fg = clNone;
};

// The text an entry is matched with: an instant entry (ending in U+007F) without its mark.
std::u16string_view HighlightEntryText(std::u16string_view Entry);

// Where What occurs in Row from From on, as written or with both sides case-folded; npos
// when nowhere.
std::size_t FindHighlightText(std::u16string_view Row, std::u16string_view What, std::size_t From,
                              bool CaseSensitive);

// Row[Start, End) is a whole tag ("<" to ">"), or has a word delimiter or the row's edge on
// either side.
template <class IsDelimiter>
bool IsWholeHighlightWord(std::u16string_view Row, std::size_t Start, std::size_t End,
                          const IsDelimiter& IsWordDelimiter)
{
    if (Start >= End || End > Row.size())
        return false;
    if (Row[Start] == u'<' && Row[End - 1] == u'>')
        return true;
    return (Start == 0 || IsWordDelimiter(Row[Start - 1])) &&
           (End == Row.size() || IsWordDelimiter(Row[End]));
}

// Where each of several entries occurs in a row, found in one pass over the row rather than
// one search of the row per entry: a screen of rows with a dozen highlighted words is
// searched a dozen times less. Entries with a regular expression are left to their own
// search (they get no starts here). The entries' tables are kept from row to row while the
// entries stay the same.
class HighlightTextScan {
public:
    // The occurrences of Entries[0, Count) in Row.
    void Run(std::u16string_view Row, const HighlightEntry* Entries, std::size_t Count);
    // The same for entries its caller knows to be those of the last Run: their texts are not
    // compared again.
    void Scan(std::u16string_view Row);
    // Where entry K begins, ascending, overlapping occurrences too: what FindHighlightText
    // finds from each start on.
    const std::vector<int>& Starts(std::size_t K) const { return starts_[K]; }

private:
    // Which entries may begin at a place of the row, by its first two characters (five bits
    // of each) or, for a one-character entry, its first: a bit per entry, 64 entries to a
    // group. The row's characters as written for exact entries, case-folded for the others.
    static constexpr std::size_t kGroup = 64, kPairs = 1024, kSingles = 256;
    struct Tables {
        std::vector<std::uint64_t> pairs;   // kPairs per group
        std::vector<std::uint64_t> singles; // kSingles per group
        // Whether any entry of any group may begin with a pair: kPairs, a one-character
        // entry marking every pair it begins.
        std::vector<std::uint8_t> anyPair;
        // For each pair, the third characters (five bits) its entries go on with: every one
        // for an entry of one or two characters.
        std::vector<std::uint32_t> thirds;
        bool any = false, anySingle = false;
    };
    bool SameEntries(const HighlightEntry* Entries, std::size_t Count) const;
    void Build(const HighlightEntry* Entries, std::size_t Count);
    void ScanWith(const Tables& t, std::u16string_view Row);
    static std::size_t PairOf(char16_t a, char16_t b) { return (a & 31u) | (b & 31u) << 5; }

    std::vector<std::u16string> texts_; // the entries as given, to see whether they changed
    std::vector<HighlightRule> rules_;
    std::vector<std::u16string> keys_; // the texts as matched (case-folded for Caseless)
    Tables exact_, folded_;
    std::vector<std::vector<int>> starts_;
    std::u16string foldedRow_;
    std::vector<std::uint16_t> pairsOfRow_; // the pair that begins at each place of the row
    std::vector<std::uint32_t> places_;     // where some entry may begin
};

// The selected columns of one row: From..To (exclusive); ToRowEnd when the selection runs on
// past the row; FirstRow when the row is the selection's first (the block's rows all are).
struct RowSelection {
    int From = 0;
    int To = 0;
    bool ToRowEnd = false;
    bool FirstRow = false;
};

// What becomes of a hit Start..End (exclusive) beside the row's selection.
struct HitPieces {
    int Count = 0; // pieces to draw: 0, 1 or 2
    int Start[2] = {};
    int End[2] = {};
    int ResumeAt = -1;    // where the search goes on, when not at the hit's end
    bool EndsRow = false; // nothing after it on this row is marked
};
HitPieces CutBySelection(int Start, int End, const RowSelection* Selection);

// One mark of a row: columns Start..End (exclusive) drawn in Bk behind and Fg (clNone: the
// editor's font colour).
struct HighlightPiece {
    int Start = 0;
    int End = 0;
    TColor Bk = clNone;
    TColor Fg = clNone;
};

// The mark colour of entry K of the words or selections: the base blended half with the
// background, its hue turned by a step of its own for each entry.
TColor RotatedHighlightColor(TColor Base, TColor Background, int K);
// The colours of RotatedHighlightColor, each worked out once for as long as the base and
// the background stay: every row painted asks for them again.
class TurnedHighlightColors {
public:
    TColor Of(TColor Base, TColor Background, int K)
    {
        const auto k = static_cast<std::size_t>(K);
        if (Base == base_ && Background == background_ && k < colors_.size() && colors_[k] != clNone)
            return colors_[k]; // every hit of every painted row asks: kept here, not called for
        return WorkOut(Base, Background, K);
    }

private:
    TColor WorkOut(TColor Base, TColor Background, int K);

    TColor base_ = clNone, background_ = clNone;
    std::vector<TColor> colors_; // clNone: not worked out yet
};
// The hue (degrees, 0 up to 360) of entry K's mark, from the blended base's hue.
double TurnedHighlightHue(double Hue, int K);
// White on a dark background (lightness 40 of 100 or less), else black.
TColor HighlightTextColorOn(TColor Background);

// The entries of a list kind (the words, the selections) as the painter handed them to its
// scan, kept from row to row: they are listed again only when the list changed (its stamp),
// or the rule or the background they were made with.
struct KeptHighlightEntries {
    bool valid = false;
    std::uint64_t stamp = 0;
    HighlightRule rule = HighlightRule::Exact;
    TColor background = clNone;
    std::vector<HighlightEntry> entries; // the texts are views of the list's items
    std::size_t count = 0;               // those before the first empty one
    bool scanned = false;                // the kind's scan holds them
};

// What the painter of the marks reuses from row to row rather than allocating again.
struct HighlightRowBuffers {
    std::vector<HighlightEntry> entries;
    std::vector<std::pair<int, int>> hits, findHits;
    std::vector<HighlightPiece> pieces; // the row's marks of every kind, in drawing order
    std::vector<int> columns;
    std::u16string text;
    std::u16string matched; // a regular expression's hit
    // One scan for each kind of literal entries: the smart word, words, selections, expressions.
    HighlightTextScan scans[4];
    KeptHighlightEntries words, selections;
    // Whether an ASCII character is a word delimiter on the row: 1 yes, 0 no, -1 not asked yet.
    signed char delimiters[128];
    TurnedHighlightColors wordColors, selectionColors;
};

} // namespace zelvo
