#pragma once
// JSON text reformatted character by character, without parsing: text that is not valid JSON
// goes through as well. Strings are copied as they stand; outside them tab, LF, CR, space and
// U+00A0 count as white space.
#include <string>
#include <string_view>

namespace zelvo {

class NarrowLines;

// Every white-space character outside strings dropped.
std::u16string MinifyJSON(std::u16string_view Text);
// What FormatJSON wrote: its line breaks (each a CR LF), whether a TAB is in the text and the
// longest line, so that the text goes into rows without a pass to count or measure them.
// Known is false when a string copied as it stood holds a control character (a CR or LF in
// it would be a break the formatter did not write): the text must be counted.
struct FormattedLines {
    bool Known = true;
    std::size_t Breaks = 0;
    bool Tab = false;
    std::size_t Longest = 0;
};
// Every member and element on its own line, indented by TABs, lines ending in CR LF, one
// space after each colon. Closing brackets beyond the opening ones leave the lines after
// them without indentation until enough openings follow. Lines, when given, gets what was
// written.
std::u16string FormatJSON(std::u16string_view Text, FormattedLines* Lines = nullptr);
// The same text written into Out, where every char of Text lies below U+0100.
void FormatJSON(std::u16string_view Text, NarrowLines& Out, FormattedLines* Lines = nullptr);

} // namespace zelvo
