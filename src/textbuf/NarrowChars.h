#pragma once
// UTF-16 text whose chars all lie below U+0100, held one byte a char: the rows of a loaded
// file and of a text put in whole are mostly such lines, and a byte a char halves their room.
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {

// Every char of Text lies below U+0100.
inline bool FitsNarrow(std::u16string_view Text)
{
    const char16_t* p = Text.data();
    const std::size_t n = Text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    // The high byte of a unit is the odd byte of its lane.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) & 0xAAAA) != 0xAAAA)
        return false;
#endif
    char16_t high = 0;
    for (; i < n; ++i)
        high |= p[i];
    return high <= 0xFF;
}

// Writes the chars of Text, all below U+0100, to Out one byte each.
inline void PackNarrow(std::u16string_view Text, char* Out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= Text.size(); i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < Text.size(); ++i)
        Out[i] = static_cast<char>(Text[i]);
}

} // namespace zelvo
