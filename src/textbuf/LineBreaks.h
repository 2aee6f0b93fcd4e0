#pragma once
// Line breaks found in UTF-16 text eight units at a time: the texts split here (a document
// pasted or rewritten whole, an undo record's lines) are millions of lines.
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {

// The index of the first CR or LF in Text at or after From; Text.size() when there is none.
inline std::size_t FindLineBreak(std::u16string_view Text, std::size_t From)
{
    const char16_t* p = Text.data();
    const std::size_t n = Text.size();
    std::size_t at = From;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    for (; at + 8 <= n; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    }
#endif
    for (; at < n; ++at)
        if (p[at] == u'\r' || p[at] == u'\n')
            return at;
    return n;
}

// The index of the first CR LF pair in Text at or after From; npos when there is none.
inline std::size_t FindCrLf(std::u16string_view Text, std::size_t From)
{
    for (std::size_t at = FindLineBreak(Text, From); at < Text.size(); at = FindLineBreak(Text, at + 1))
        if (Text[at] == u'\r' && at + 1 < Text.size() && Text[at + 1] == u'\n')
            return at;
    return std::u16string_view::npos;
}

} // namespace zelvo
