#pragma once
// Line breaks found in UTF-16 text eight units at a time: the texts split here (a document
// pasted or rewritten whole, an undo record's lines) are millions of lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {

// The index of the first CR or LF in Text at or after From; Text.size() when there is none.
// Without bCr only an LF is a break (a text joined with LF, whose lines may hold a CR).
inline std::size_t FindLineBreak(std::u16string_view Text, std::size_t From, bool bCr = true)
{
    const char16_t* p = Text.data();
    const std::size_t n = Text.size();
    const char16_t other = bCr ? u'\r' : u'\n';
    std::size_t at = From;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(static_cast<short>(other)), lf = _mm_set1_epi16(u'\n');
    for (; at + 8 <= n; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    }
#endif
    for (; at < n; ++at)
        if (p[at] == other || p[at] == u'\n')
            return at;
    return n;
}

// The same in UTF-8 bytes (a CR or LF byte is never part of a longer sequence), by memchr:
// an LF first, then a CR before it, which few texts hold.
inline std::size_t FindLineBreak(std::string_view Text, std::size_t From)
{
    const std::size_t lf = std::min(Text.find('\n', From), Text.size());
    const void* cr = std::memchr(Text.data() + From, '\r', lf - From);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - Text.data()) : lf;
}

// The line breaks of a text (a CR LF pair, a lone CR or a lone LF each one break) and whether it
// holds a TAB, counted in one pass eight units at a time: a text of millions of lines can then
// be put into rows opened for it at once, with no list of where each line ends.
struct LineBreakCount {
    std::size_t breaks = 0;
    bool tab = false;
    // The longest line's length, where the maker of the text knew it (the count does not
    // measure it): the rows its lines go into need not be measured again.
    std::size_t longest = static_cast<std::size_t>(-1);
};

inline LineBreakCount CountLineBreaks(std::u16string_view Text)
{
    const char16_t* p = Text.data();
    const std::size_t n = Text.size();
    LineBreakCount count;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), tab = _mm_set1_epi16(u'\t');
    __m128i tabs = _mm_setzero_si128();
    // Each lane counts its breaks (a found break is -1 in its lane), summed before a lane can
    // overflow. The unit after each is read too: a CR counts only where no LF follows it.
    while (at + 9 <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 0x7FFF && at + 9 <= n; ++step, at += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
            const __m128i breaks =
                _mm_or_si128(_mm_cmpeq_epi16(units, lf),
                             _mm_andnot_si128(_mm_cmpeq_epi16(next, lf), _mm_cmpeq_epi16(units, cr)));
            lanes = _mm_sub_epi16(lanes, breaks);
            tabs = _mm_or_si128(tabs, _mm_cmpeq_epi16(units, tab));
        }
        alignas(16) std::uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (const std::uint16_t sum : sums)
            count.breaks += sum;
    }
    count.tab = _mm_movemask_epi8(tabs) != 0;
#endif
    for (; at < n; ++at) {
        if (p[at] == u'\n' || (p[at] == u'\r' && !(at + 1 < n && p[at + 1] == u'\n')))
            ++count.breaks;
        count.tab = count.tab || p[at] == u'\t';
    }
    return count;
}

// FindLineBreak for a walk that asks for the breaks of a text one after another (a text of
// millions of short lines cut into rows): the breaks of 64 units are found at once and kept
// as a mask, so that a line of a dozen units costs no search of its own. Next may be asked
// for any From; it is quickest when each From lies just past the break before. The units are
// UTF-16 or, for a text held one byte a char, bytes.
template <typename Unit> class BasicLineBreakScanner {
public:
    explicit BasicLineBreakScanner(std::basic_string_view<Unit> Text) : FText(Text) {}

    // The index of the first CR or LF at or after From; Text.size() when there is none.
    std::size_t Next(std::size_t From)
    {
        const std::size_t n = FText.size();
        if (From >= n)
            return n;
        if (From < FBase || From >= FBase + kWindow)
            Load(From);
        std::uint64_t mask = FMask & (~std::uint64_t{0} << (From - FBase));
        while (mask == 0) {
            if (FBase + kWindow >= n)
                return n;
            Load(FBase + kWindow);
            mask = FMask;
        }
        return FBase + static_cast<std::size_t>(__builtin_ctzll(mask));
    }

private:
    static constexpr std::size_t kWindow = 64;

    // The breaks of the window that starts at Base (units past the text's end are none).
    void Load(std::size_t Base)
    {
        FBase = Base;
        const Unit* p = FText.data() + Base;
        const std::size_t left = FText.size() - Base;
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        if (left >= kWindow) {
            // Sixteen units a mask of 16 bits.
            const auto quarter = [p](std::size_t at) {
                __m128i found;
                if constexpr (sizeof(Unit) == 1) {
                    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
                    found = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
                } else {
                    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
                    const auto breaks = [&](std::size_t from) {
                        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
                        return _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf));
                    };
                    found = _mm_packs_epi16(breaks(at), breaks(at + 8));
                }
                return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(found)));
            };
            FMask = quarter(0) | quarter(16) << 16 | quarter(32) << 32 | quarter(48) << 48;
            return;
        }
#endif
        for (std::size_t i = 0; i < kWindow && i < left; ++i)
            if (p[i] == Unit{'\r'} || p[i] == Unit{'\n'})
                mask |= std::uint64_t{1} << i;
        FMask = mask;
    }

    std::basic_string_view<Unit> FText;
    // No window yet: the first From lies below it.
    std::size_t FBase = ~std::size_t{0} >> 1;
    std::uint64_t FMask = 0;
};

using LineBreakScanner = BasicLineBreakScanner<char16_t>;

// The index of the first CR LF pair in Text at or after From; npos when there is none.
inline std::size_t FindCrLf(std::u16string_view Text, std::size_t From)
{
    for (std::size_t at = FindLineBreak(Text, From); at < Text.size(); at = FindLineBreak(Text, at + 1))
        if (Text[at] == u'\r' && at + 1 < Text.size() && Text[at + 1] == u'\n')
            return at;
    return std::u16string_view::npos;
}

} // namespace zelvo
