#pragma once
// Integer text as the settings and data files write it: optional blanks and sign, then
// decimal digits, or hexadecimal after "$" or "0x". Hexadecimal takes up to 32 bits and
// reads them as a signed value ("$FFFFFFFF" is -1), as colours and flags are stored.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvo {

std::optional<int32_t> StrToInt(std::u16string_view text);

// The value of one hexadecimal digit, -1 for any other character.
inline int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

inline int32_t StrToIntDef(std::u16string_view text, int32_t def)
{
    return StrToInt(text).value_or(def);
}

} // namespace zelvo
