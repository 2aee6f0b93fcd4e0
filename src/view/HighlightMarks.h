#pragma once
// Where a row shows the texts the user highlights: the smart-highlight word, the highlighted
// words and selections. The occurrences are found in the row's text, so that a document of
// any kind shows them, however its highlighter cuts the row into segments.
#include "platform/SurfaceTypes.h"

#include <functional>
#include <string_view>
#include <vector>

namespace zelvo {

struct HighlightEntry {
    std::u16string_view text; // an entry ending in U+007F (an instant one) is matched without it
    bool wholeWords = false;  // only occurrences between word delimiters, or a whole tag
    bool caseSensitive = true;
    TColor bk = clNone;
    TColor fg = clNone; // none: the text keeps its colour
};

// Columns start..end (exclusive) of a row in one entry's colours.
struct HighlightMark {
    int start = 0;
    int end = 0;
    TColor bk = clNone;
    TColor fg = clNone;
};

// The marks of Row, in column order without overlaps: a later entry's occurrence covers an
// earlier one's, and the selected columns SelFrom..SelTo (exclusive) take none.
std::vector<HighlightMark> FindHighlightMarks(std::u16string_view Row,
                                              const std::vector<HighlightEntry>& Entries,
                                              const std::function<bool(char16_t)>& IsWordDelimiter,
                                              int SelFrom, int SelTo);

} // namespace zelvo
