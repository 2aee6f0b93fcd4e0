#pragma once
// ASCII texts between the narrow strings a test writes and the UTF-16 the editor holds, a code
// unit for a byte each way (a code unit past 0xFF is cut: a test that must see one escaped uses
// zelvo::fuzz::Narrow). Shared so that the tests of a suite, compiled together, do not each
// define their own of the same name.
#include <string>
#include <string_view>

namespace zelvo::test {

inline std::string Ascii(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

inline std::u16string Wide(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace zelvo::test
