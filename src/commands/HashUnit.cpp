#include "commands/HashUnit.h"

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

// The CRC-32 of the units as UTF-16LE bytes, low byte of each unit first.
std::uint32_t Crc32OfUnits(std::u16string_view s)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    const char16_t* p = s.data();
    std::size_t n = s.size();
    const auto unit = [&crc](char16_t c) {
        crc = (crc >> 8) ^ kCrc32[0][(crc ^ (c & 0xFF)) & 0xFF];
        crc = (crc >> 8) ^ kCrc32[0][(crc ^ (c >> 8)) & 0xFF];
    };
    if constexpr (std::endian::native == std::endian::little) {
        // Four units are eight bytes in the order the CRC reads them.
        for (; n >= 4; n -= 4, p += 4) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            word ^= crc;
            crc = kCrc32[7][word & 0xFF] ^ kCrc32[6][(word >> 8) & 0xFF] ^ kCrc32[5][(word >> 16) & 0xFF] ^
                  kCrc32[4][(word >> 24) & 0xFF] ^ kCrc32[3][(word >> 32) & 0xFF] ^
                  kCrc32[2][(word >> 40) & 0xFF] ^ kCrc32[1][(word >> 48) & 0xFF] ^ kCrc32[0][word >> 56];
        }
    }
    for (; n > 0; --n, ++p)
        unit(*p);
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
    return s.empty() ? 0 : Crc32OfUnits(s);
}
