#pragma once
// Where a row cut into a line's text may fall: every wrap of a line into rows passes its cuts
// through here, so no row ever holds half a character.
#include <algorithm>
#include <string>
#include <string_view>

namespace zelvo {

// Rows never get narrower than this many columns; the view scrolls sideways instead.
inline constexpr int kMinWrapColumns = 12;

// The chars of a row when lines wrap at a fixed column: the column asked for, but never
// fewer than the narrowest row's columns and one; every layout of a line takes it from here.
inline int WrapAtColumnChars(int Column)
{
    return std::max(Column - 1, kMinWrapColumns) + 1;
}

// The end (exclusive) of a row of s that starts at from and would end at end: at least one
// grapheme, never between the two halves of a surrogate pair, never past the text.
int SoundRowEnd(std::u16string_view s, int from, int end);

// s with every TAB replaced by letters h up to its stop, so that a measure that knows no TABs
// sees the row's visual columns.
std::u16string TabsAsLetters(std::u16string_view s, int tabSize);

} // namespace zelvo
