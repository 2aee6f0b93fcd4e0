#pragma once
// A question that names what it asks about, from a language text written without the name.
#include <string>
#include <string_view>

namespace zelvo {

// The question with Name standing in the sentence: in place of a "%s" when the text has one,
// else quoted just before its closing question mark ("Save changes made to file ?" becomes
// `Save changes made to file "a.txt"?`), else after the text.
std::u16string QuestionNaming(std::u16string_view Question, std::u16string_view Name);

} // namespace zelvo
