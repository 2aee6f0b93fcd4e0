#include "textbuf/MarkupEscape.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {

std::u16string EscapeMarkup(std::u16string_view text, bool bAttribute)
{
    std::u16string out;
    out.reserve(text.size());
    AppendEscapedMarkup(out, text, bAttribute);
    return out;
}

namespace {

// One escape for UTF-16 and for UTF-8: the characters it looks for are ASCII, which UTF-8 never
// uses inside a sequence, so the bytes between them go as they stand.
template <class C>
void AppendEscaped(std::basic_string<C>& out, std::basic_string_view<C> text, bool bAttribute)
{
    // The text between two characters to escape goes in one piece: most text has none, and
    // the next one is looked for sixteen bytes at a time.
    constexpr std::size_t kStep = 16 / sizeof(C);
    const C* s = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < size; ++i) {
#if defined(__SSE2__)
        for (; i + kStep <= size; i += kStep) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const auto equal = [&units](C c) {
                if constexpr (sizeof(C) == 1)
                    return _mm_cmpeq_epi8(units, _mm_set1_epi8(static_cast<char>(c)));
                else
                    return _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c)));
            };
            const __m128i found = _mm_or_si128(_mm_or_si128(equal(C('&')), equal(C('<'))),
                                               _mm_or_si128(equal(C('>')), equal(C(bAttribute ? '"' : '&'))));
            if (const int mask = _mm_movemask_epi8(found); mask != 0) {
                i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / sizeof(C);
                break;
            }
        }
        if (i == size)
            break;
#endif
        std::string_view entity;
        switch (s[i]) {
        case C('&'):
            entity = "&amp;";
            break;
        case C('<'):
            entity = "&lt;";
            break;
        case C('>'):
            entity = "&gt;";
            break;
        case C('"'):
            if (bAttribute)
                entity = "&quot;";
            break;
        default:
            break;
        }
        if (entity.empty())
            continue;
        out.append(text.substr(from, i - from));
        out.append(entity.begin(), entity.end());
        from = i + 1;
    }
    out.append(text.substr(from));
}

} // namespace

void AppendEscapedMarkup(std::u16string& out, std::u16string_view text, bool bAttribute)
{
    AppendEscaped(out, text, bAttribute);
}

void AppendEscapedMarkup(std::string& out, std::string_view text, bool bAttribute)
{
    AppendEscaped(out, text, bAttribute);
}

} // namespace zelvo
