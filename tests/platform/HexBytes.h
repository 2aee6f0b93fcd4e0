#pragma once
// Bytes as upper-case hexadecimal digits, two a byte, for the messages of the code-page tests.
#include <string>
#include <string_view>

namespace zelvo::test {

inline std::string HexBytes(std::string_view bytes)
{
    std::string hex;
    for (const unsigned char b : bytes) {
        hex += "0123456789ABCDEF"[b >> 4];
        hex += "0123456789ABCDEF"[b & 15];
    }
    return hex;
}

} // namespace zelvo::test
