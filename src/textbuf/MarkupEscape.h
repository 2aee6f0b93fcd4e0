#pragma once
// Text put into markup: what would start an element (and, in an attribute value, what would
// end the value) written as an entity, so text from outside cannot add markup of its own.
#include <string>
#include <string_view>

namespace zelvo {

std::u16string EscapeMarkup(std::u16string_view text, bool bAttribute = false);
// The same appended to out, which then needs no text of its own.
void AppendEscapedMarkup(std::u16string& out, std::u16string_view text, bool bAttribute = false);
// The same for UTF-8: the bytes of any sequence, valid or not, go as they stand.
void AppendEscapedMarkup(std::string& out, std::string_view text, bool bAttribute = false);

} // namespace zelvo
