#pragma once
// The row-level rules of the highlight marks that the line painter draws over a row's text:
// where an entry's text occurs, when an occurrence counts as a whole word, which part of it
// the current selection leaves, and the colours of the word and selection marks.
#include "platform/SurfaceTypes.h"

#include <cstddef>
#include <functional>
#include <string_view>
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
bool IsWholeHighlightWord(std::u16string_view Row, std::size_t Start, std::size_t End,
                          const std::function<bool(char16_t)>& IsWordDelimiter);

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

// The mark colour of entry K of the words or selections: the base blended half with the
// background, its hue turned by a step of its own for each entry.
TColor RotatedHighlightColor(TColor Base, TColor Background, int K);
// The hue (degrees, 0 up to 360) of entry K's mark, from the blended base's hue.
double TurnedHighlightHue(double Hue, int K);
// White on a dark background (lightness 40 of 100 or less), else black.
TColor HighlightTextColorOn(TColor Background);

} // namespace zelvo
