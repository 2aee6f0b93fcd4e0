#include "textbuf/HashUnit.h"

#include "textbuf/QXUniUtils.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

std::u16string ApplySpaceMethod(std::u16string_view s, TIgnoreSpaceMethod Method)
{
    if (Method == spAll) {
        std::u16string out;
        out.reserve(s.size());
        for (char16_t c : s)
            if (!WIsWhiteSpace(c))
                out.push_back(c);
        return out;
    }
    std::size_t begin = 0, end = s.size();
    if (Method == spLeading || Method == spTrim)
        while (begin < end && WIsWhiteSpace(s[begin]))
            ++begin;
    std::u16string_view breaks;
    if (Method == spTrailing || Method == spTrim) {
        // A line hashed with its break keeps the break; only the blanks before it go.
        std::size_t textEnd = end;
        while (textEnd > begin && (s[textEnd - 1] == u'\r' || s[textEnd - 1] == u'\n'))
            --textEnd;
        breaks = s.substr(textEnd, end - textEnd);
        end = textEnd;
        while (end > begin && WIsWhiteSpace(s[end - 1]))
            --end;
    }
    std::u16string out(s.substr(begin, end - begin));
    out.append(breaks);
    return out;
}

std::u16string LocaleUpper(std::u16string_view s)
{
    std::u16string out(s.size() + 8, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = u_strToUpper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                             reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
                             uloc_getDefault(), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), u'\0');
        err = U_ZERO_ERROR;
        n = u_strToUpper(reinterpret_cast<UChar*>(out.data()), n, reinterpret_cast<const UChar*>(s.data()),
                         static_cast<int32_t>(s.size()), uloc_getDefault(), &err);
    }
    if (U_FAILURE(err))
        return TQXUniUtils::QXWideUppercase(std::u16string(s));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace

namespace {

// The standard CRC-32 (reflected polynomial 0xEDB88320) eight bytes at a time through eight
// tables. Lines are short: zlib's call and set-up per line cost more than the bytes, and a
// compare hashes every row of two documents.
constexpr std::array<std::array<std::uint32_t, 256>, 8> Crc32Tables()
{
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t n = 0; n < 256; ++n)
        for (std::size_t k = 1; k < 8; ++k)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr auto kCrc32 = Crc32Tables();

#if defined(__x86_64__) && defined(__GNUC__)
#define ZELVO_CLMUL __attribute__((target("pclmul,sse4.1")))

// Sixteen bytes of the UTF-16LE form, from Wide bytes or widened from Narrow ones (eight
// chars of one byte each): Offset counts the UTF-16 bytes.
template <bool Narrow> ZELVO_CLMUL inline __m128i Load16(const unsigned char* p, std::size_t Offset)
{
    if constexpr (Narrow)
        return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + Offset / 2)));
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + Offset));
}

// The lane times the high and low halves of K (powers of x for the distance folded over),
// added to the lane that distance on.
ZELVO_CLMUL inline __m128i Fold(__m128i lane, __m128i k, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), _mm_clmulepi64_si128(lane, k, 0x00)), next);
}

// Carry-less multiplication folds the bytes 64 at a time into four 128-bit lanes, the lanes
// into one, and Barrett reduction takes that to the 32-bit remainder (the reflected form of
// the polynomial; the constants are powers of x modulo it). Takes the running register, as
// the tables keep it (complemented), and gives it back for the bytes that follow; Bytes is a
// multiple of 16, at least 64. Several times the tables' speed on the long rows of a large
// document, which a compare hashes twice over.
// Narrow, p holds one byte a char and the fold reads them widened, as the two-byte chars
// they stand for.
template <bool Narrow>
ZELVO_CLMUL std::uint32_t FoldCrc32(const unsigned char* p, std::size_t Bytes, std::uint32_t crc)
{
    __m128i a = _mm_xor_si128(Load16<Narrow>(p, 0), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i b = Load16<Narrow>(p, 16), c = Load16<Narrow>(p, 32), d = Load16<Narrow>(p, 48);
    std::size_t at = 64;
    // x^(512+64) and x^512 for the four lanes 64 bytes apart, x^(128+64) and x^128 for one.
    const __m128i k512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    for (; Bytes - at >= 64; at += 64) {
        a = Fold(a, k512, Load16<Narrow>(p, at));
        b = Fold(b, k512, Load16<Narrow>(p, at + 16));
        c = Fold(c, k512, Load16<Narrow>(p, at + 32));
        d = Fold(d, k512, Load16<Narrow>(p, at + 48));
    }
    const __m128i k128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    a = Fold(a, k128, b);
    a = Fold(a, k128, c);
    a = Fold(a, k128, d);
    for (; Bytes - at >= 16; at += 16)
        a = Fold(a, k128, Load16<Narrow>(p, at));
    // 128 bits to 64, then to the 32-bit remainder.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, k128, 0x10));
    const __m128i k64 = _mm_set_epi64x(0, 0x0163cd6124);
    a = _mm_xor_si128(_mm_srli_si128(a, 4), _mm_clmulepi64_si128(_mm_and_si128(a, low32), k64, 0x00));
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(a, t), 1));
}

bool HasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#undef ZELVO_CLMUL
#endif

// The CRC-32 of the units as UTF-16LE bytes, low byte of each unit first. Char is char16_t,
// or unsigned char for chars of one byte each (read as the units they stand for).
template <typename Char> std::uint32_t Crc32OfUnits(const Char* p, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFFu;
#if defined(__x86_64__) && defined(__GNUC__)
    // Little-endian, the units are the bytes in the order the CRC reads them.
    if (n >= 32 && HasCarrylessMultiply()) {
        const std::size_t units = n & ~std::size_t{7};
        crc = FoldCrc32<sizeof(Char) == 1>(reinterpret_cast<const unsigned char*>(p), units * 2, crc);
        p += units;
        n -= units;
    }
#endif
    const auto unit = [&crc](char16_t c) {
        crc = (crc >> 8) ^ kCrc32[0][(crc ^ (c & 0xFF)) & 0xFF];
        crc = (crc >> 8) ^ kCrc32[0][(crc ^ (c >> 8)) & 0xFF];
    };
    if constexpr (std::endian::native == std::endian::little) {
        // Four units are eight bytes in the order the CRC reads them.
        for (; n >= 4; n -= 4, p += 4) {
            std::uint64_t word = 0;
            if constexpr (sizeof(Char) == 1)
                word = std::uint64_t{p[0]} | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 32 |
                       std::uint64_t{p[3]} << 48;
            else
                std::memcpy(&word, p, sizeof word);
            word ^= crc;
            crc = kCrc32[7][word & 0xFF] ^ kCrc32[6][(word >> 8) & 0xFF] ^ kCrc32[5][(word >> 16) & 0xFF] ^
                  kCrc32[4][(word >> 24) & 0xFF] ^ kCrc32[3][(word >> 32) & 0xFF] ^
                  kCrc32[2][(word >> 40) & 0xFF] ^ kCrc32[1][(word >> 48) & 0xFF] ^ kCrc32[0][word >> 56];
        }
    }
    for (; n > 0; --n, ++p)
        unit(static_cast<char16_t>(*p));
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

std::uint32_t HashLine(std::u16string_view Line, bool bIgnoreCase, bool bIgnoreBlanks,
                       TIgnoreSpaceMethod Method)
{
    // Only a line that a rule changes is copied.
    std::u16string changed;
    std::u16string_view s = Line;
    if (bIgnoreBlanks && Method != spNone) {
        changed = ApplySpaceMethod(s, Method);
        s = changed;
    }
    if (bIgnoreCase) {
        changed = LocaleUpper(s);
        s = changed;
    }
    return s.empty() ? 0 : Crc32OfUnits(s.data(), s.size());
}

std::uint32_t HashNarrowLine(std::string_view Line, bool bIgnoreCase, bool bIgnoreBlanks,
                             TIgnoreSpaceMethod Method)
{
    if (bIgnoreCase || (bIgnoreBlanks && Method != spNone)) {
        std::u16string wide(Line.size(), u'\0');
        std::transform(Line.begin(), Line.end(), wide.begin(),
                       [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        return HashLine(wide, bIgnoreCase, bIgnoreBlanks, Method);
    }
    return Line.empty() ? 0 : Crc32OfUnits(reinterpret_cast<const unsigned char*>(Line.data()), Line.size());
}
