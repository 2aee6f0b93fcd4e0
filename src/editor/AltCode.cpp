/*
 * Turns the digits of an Alt code into UTF-16 text. AltCodeText parses the number, then either
 * takes its low byte, drawn through OemChar when neither flag is set, or treats the whole value as
 * a code point. An empty string is the one answer for every rejected code.
 */
#include "editor/AltCode.h"

#include "textbuf/CharsetMap.h"

#include <array>
#include <cstdint>

namespace zelvo {

namespace {

// Code page 437's pictures of the control bytes 0x01..0x1F (and 0x7F below).
constexpr std::array<char16_t, 32> kOemGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Windows-1252's characters for the bytes 0x80..0x9F; its five unassigned bytes stay.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t OemChar(std::uint8_t b)
{
    if (b < 0x20)
        return kOemGlyphs[b];
    if (b == 0x7F)
        return 0x2302;
    if (b < 0x80)
        return b;
    const char byte = static_cast<char>(b);
    std::u16string s;
    // A byte that does not decode to exactly one UTF-16 unit gives 0, which the caller treats as
    // no character.
    if (CodePageBufferToWide(&byte, 1, s, 437) && s.size() == 1)
        return s[0];
    return 0;
}

} // namespace

std::u16string AltCodeText(std::u16string_view Digits, bool bBinary, bool bOem)
{
    constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
    if (Digits.empty())
        return {};
    std::uint32_t v = 0;
    for (char16_t d : Digits) {
        if (d < u'0' || d > u'9')
            return {};
        v = v * 10 + (d - u'0');
        // Checking after each digit keeps v small enough that the next multiplication by 10 cannot
        // overflow 32 bits, however many digits come.
        if (v > kMaxCodePoint)
            return {};
    }
    char16_t c = 0;
    // Leading zeros count as digits: 0200 is U+00C8, while 200 is looked up in code page 437. A
    // short code past 255 wraps, so 300 becomes 44, a comma.
    if (v < 32 || Digits.size() < 4) {
        const auto b = static_cast<std::uint8_t>(v & 0xFF);
        c = bBinary || bOem ? b : OemChar(b);
        if (c == 0 && !bBinary)
            return {};
        return std::u16string(1, c);
    }
    if (v > 0xFFFF) {
        // For 128512 (U+1F600) u is 0xF600, which gives the pair D83D DE00.
        const std::uint32_t u = v - 0x10000;
        return {static_cast<char16_t>(0xD800 + (u >> 10)), static_cast<char16_t>(0xDC00 + (u & 0x3FF))};
    }
    if (v >= 0xD800 && v <= 0xDFFF)
        return {};
    if (v >= 0x80 && v <= 0x9F && !bOem)
        return std::u16string(1, kWindows1252High[v - 0x80]);
    return std::u16string(1, static_cast<char16_t>(v));
}

} // namespace zelvo
