#pragma once
// JSON text reformatted character by character, without parsing: text that is not valid JSON
// goes through as well. Strings are copied as they stand; outside them tab, LF, CR, space and
// U+00A0 count as white space.
#include <string>
#include <string_view>

namespace zelvo {

// Every white-space character outside strings dropped.
std::u16string MinifyJSON(std::u16string_view Text);
// Every member and element on its own line, indented by TABs, lines ending in CR LF, one
// space after each colon. Closing brackets beyond the opening ones leave the lines after
// them without indentation until enough openings follow.
std::u16string FormatJSON(std::u16string_view Text);

} // namespace zelvo
