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

void AppendEscapedMarkup(std::u16string& out, std::u16string_view text, bool bAttribute)
{
    // The text between two characters to escape goes in one piece: most text has none, and
    // the next one is looked for eight characters at a time.
    const char16_t* s = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < size; ++i) {
#if defined(__SSE2__)
        const __m128i amp = _mm_set1_epi16(u'&'), lt = _mm_set1_epi16(u'<'), gt = _mm_set1_epi16(u'>');
        const __m128i quote = _mm_set1_epi16(static_cast<short>(bAttribute ? u'"' : u'&'));
        for (; i + 8 <= size; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i found =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, amp), _mm_cmpeq_epi16(units, lt)),
                             _mm_or_si128(_mm_cmpeq_epi16(units, gt), _mm_cmpeq_epi16(units, quote)));
            if (const int mask = _mm_movemask_epi8(found); mask != 0) {
                i += static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
                break;
            }
        }
        if (i == size)
            break;
#endif
        std::u16string_view entity;
        switch (s[i]) {
        case u'&':
            entity = u"&amp;";
            break;
        case u'<':
            entity = u"&lt;";
            break;
        case u'>':
            entity = u"&gt;";
            break;
        case u'"':
            if (bAttribute)
                entity = u"&quot;";
            break;
        default:
            break;
        }
        if (entity.empty())
            continue;
        out.append(text.substr(from, i - from));
        out.append(entity);
        from = i + 1;
    }
    out.append(text.substr(from));
}

} // namespace zelvo
